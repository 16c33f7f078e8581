// The half-plane diffraction field: the chain H -> A -> F -> B -> C, S -> f, g and the
// Cartesian field E, checked against the equations it satisfies, against an independent
// high-precision evaluation of H's integral form, and against its far-field limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <sstream>
#include <string>

#include "ffld/narvel_cards.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite/dfren1.hpp"
#include "narvel/infinite/fresnel.hpp"
#include "support/narvel_dir.hpp"
#include "narvel/infinite/references.hpp"
#include "runtime/units.hpp"

namespace {

using zc = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kPhi0 = kPi / 2;
constexpr zc kI(0, 1);

struct Field {
    std::array<zc, 2> E{}, Ex{}, Ey{};
};

Field field(double x, double y) {
    Field f;
    narvel::fresnel(x, y, kPhi0, rt::fvec<zc>(f.E), rt::fvec<zc>(f.Ex), rt::fvec<zc>(f.Ey));
    return f;
}

struct H {
    zc h, hr, hrr, hf, hff, hrf;
};

H hfield(double ak, double r, double phi) {
    H v;
    narvel::hderivat(kPhi0, ak, r, phi, v.h, v.hr, v.hrr, v.hf, v.hff, v.hrf);
    return v;
}

struct HalfPlane : ::testing::Test {
    void SetUp() override {
        narvel::cdfren1 = {};
        narvel::comega.OMEGA = ref::kFieldK;
    }
    void TearDown() override { narvel::comega = {}; }
};

TEST_F(HalfPlane, ZerosAtTheEdge) {
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1e-11, -5e-11}, {-7e-11, 0.0}}) {
        Field f;
        f.E = f.Ex = f.Ey = {zc(9, 9), zc(9, 9)};
        narvel::fresnel(x, y, kPhi0, rt::fvec<zc>(f.E), rt::fvec<zc>(f.Ex), rt::fvec<zc>(f.Ey));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(f.E[i], zc(0)) << x << " " << y;
            EXPECT_EQ(f.Ex[i], zc(0));
            EXPECT_EQ(f.Ey[i], zc(0));
        }
    }
}

TEST_F(HalfPlane, AgreesWithTheIntegralFormAllAroundTheEdge) {
    for (const auto& r : ref::kFieldRef) {
        const Field f = field(r.x, r.y);
        const zc want[6] = {r.E1.z(), r.E2.z(), r.E1x.z(), r.E2x.z(), r.E1y.z(), r.E2y.z()};
        const zc got[6] = {f.E[0], f.E[1], f.Ex[0], f.Ex[1], f.Ey[0], f.Ey[1]};
        const double scale_e = std::max(std::abs(want[0]), std::abs(want[1]));
        double scale_d = 0;
        for (int k = 2; k < 6; ++k) scale_d = std::max(scale_d, std::abs(want[k]));
        for (int k = 0; k < 6; ++k)
            EXPECT_LE(std::abs(got[k] - want[k]), 5e-14 * (k < 2 ? scale_e : scale_d))
                << "component " << k << " at (" << r.x << ", " << r.y << "): " << got[k] << " vs " << want[k];
    }
}

// The identities hold at random points to round-off: Helmholtz for H, div E = 0, the curl of
// E is -i OMEGA H. The chain's terms grow like U^2 = O(AK R) and cancel, so round-off grows
// in proportion.
TEST_F(HalfPlane, IdentitiesAtRandomPoints) {
    std::mt19937 gen(20240537);
    std::uniform_real_distribution<double> logr(std::log(0.01), std::log(30.0)), ang(-kPi, kPi);
    for (double ak : {1.0, 5.0, 20.0}) {
        narvel::comega.OMEGA = ak;
        for (int n = 0; n < 60; ++n) {
            const double r = std::exp(logr(gen)), phi = ang(gen);
            const H v = hfield(ak, r, phi);
            const zc terms[4] = {v.hrr, v.hr / r, v.hff / (r * r), ak * ak * v.h};
            double scale = 0;
            for (const zc& t : terms) scale = std::max(scale, std::abs(t));
            const double tol = 2e-14 * (1 + ak * r);
            EXPECT_LE(std::abs(terms[0] + terms[1] + terms[2] + terms[3]), tol * scale)
                << "Helmholtz at R=" << r << " PHI=" << phi << " AK=" << ak;

            const double x = r * std::cos(phi), y = r * std::sin(phi);
            if (std::abs(y) < 1e-12) continue;
            const Field f = field(x, y);
            const double dscale = std::max({std::abs(f.Ex[0]), std::abs(f.Ex[1]), std::abs(f.Ey[0]), std::abs(f.Ey[1])});
            EXPECT_LE(std::abs(f.Ex[0] + f.Ey[1]), tol * dscale) << "div E at (" << x << ", " << y << ")";
            // E and H at the same point: curl E = -i OMEGA H.
            const H w = hfield(ak, r, std::atan2(y, x));
            EXPECT_LE(std::abs(f.Ex[1] - f.Ey[0] + kI * ak * w.h), tol * std::max(dscale, ak * std::abs(w.h)))
                << "curl E at (" << x << ", " << y << ")";
        }
    }
}

// On the faces U1 = U2 and their PHI-derivatives are opposite, up to the rounding of U1 and
// U2 (of order U eps), which F'' ~ U^2 turns into a residual of order (AK R)^2 eps.
TEST_F(HalfPlane, TangentialFieldVanishesOnBothFacesOfTheScreen) {
    for (double ak : {1.0, 5.0, 20.0}) {
        narvel::comega.OMEGA = ak;
        for (double r : {0.01, 0.3, 1.0, 7.5, 40.0, 200.0}) {
            const double akr = ak * r;
            for (double phi : {kPi, -kPi}) {
                const H v = hfield(ak, r, phi);
                EXPECT_LE(std::abs(v.hf), 1e-16 * (1 + akr) * (1 + akr) * (std::abs(v.h) + std::abs(v.hr) * r))
                    << r << " " << phi;
            }
            // A point on the screen's line is on its lower face: E along the screen is 0 (the
            // incident wave has amplitude 1).
            const Field f = field(-r, 0.0);
            EXPECT_LE(std::abs(f.E[0]), 1e-15 * (1 + akr)) << r;
            EXPECT_GT(std::abs(f.E[1]), 1e-3) << r;
        }
    }
}

// Far from the edge the field becomes the incident wave in the lit region, plus the wave
// reflected by the screen below it, and vanishes in the shadow above it; the diffracted part
// decays like 1/sqrt(AK R).
TEST_F(HalfPlane, FarFieldLimits) {
    const double ak = 5.0;
    narvel::comega.OMEGA = ak;
    for (double r : {50.0, 800.0}) {
        const double tol = 1 / std::sqrt(ak * r);
        for (double phi : {-2.6, -2.2, -1.0, -0.3, 0.0, 0.7, 1.0, 2.3, 2.7}) {
            const double x = r * std::cos(phi), y = r * std::sin(phi);
            zc h = 0, e1 = 0;
            if (phi < kPi / 2) {  // incident wave e^(-i AK y) and its E = (-e^(-i AK y), 0)
                h += std::exp(-kI * ak * y);
                e1 -= std::exp(-kI * ak * y);
            }
            if (phi < -kPi / 2) {  // reflected wave e^(i AK y) and its E = (e^(i AK y), 0)
                h += std::exp(kI * ak * y);
                e1 += std::exp(kI * ak * y);
            }
            const H v = hfield(ak, r, phi);
            EXPECT_LE(std::abs(v.h - h), tol) << "H at R=" << r << " PHI=" << phi;
            const Field f = field(x, y);
            EXPECT_LE(std::abs(f.E[0] - e1), tol) << "E1 at R=" << r << " PHI=" << phi;
            EXPECT_LE(std::abs(f.E[1]), tol) << "E2 at R=" << r << " PHI=" << phi;
        }
    }
}

// The derivatives of every level of the chain are those of its values (central differences).
TEST_F(HalfPlane, ChainDerivativesMatchDifferences) {
    const double d = 1e-4;
    auto check = [&](auto eval, double u, const char* what) {
        zc v0, v1, v2, dummy1, dummy2, dm, dp;
        eval(u, v0, v1, v2);
        eval(u - d, dm, dummy1, dummy2);
        eval(u + d, dp, dummy1, dummy2);
        const double scale = std::max({std::abs(v0), std::abs(v1), std::abs(v2), 1.0});
        // The differences' own errors: d^2 times third or fourth derivatives, which grow
        // like powers of u; a wrong formula is off by O(scale).
        const double grow = 1 + u * u;
        EXPECT_LE(std::abs(v1 - (dp - dm) / (2 * d)), 1e-6 * grow * scale) << what << " first derivative at " << u;
        EXPECT_LE(std::abs(v2 - (dp - 2.0 * v0 + dm) / (d * d)), 1e-4 * grow * scale)
            << what << " second derivative at " << u;
    };
    for (double u : {-6.0, -2.3, -1.0, -0.2, 0.0, 0.4, 1.3, 1.7, 2.2, 3.1, 9.0}) {
        check([](double w, zc& a, zc& b, zc& c) { zc x, y, z; narvel::fgderivat(w, a, b, c, x, y, z); }, u, "f");
        check([](double w, zc& a, zc& b, zc& c) { zc x, y, z; narvel::fgderivat(w, x, y, z, a, b, c); }, u, "g");
        check([](double w, zc& a, zc& b, zc& c) { zc x, y, z; narvel::csderivat(w, a, b, c, x, y, z); }, u, "C");
        check([](double w, zc& a, zc& b, zc& c) { zc x, y, z; narvel::csderivat(w, x, y, z, a, b, c); }, u, "S");
        check([](double w, zc& a, zc& b, zc& c) { narvel::bderivat(w, a, b, c); }, u, "B");
        check([](double w, zc& a, zc& b, zc& c) { narvel::fderivat(w, a, b, c); }, u, "F");
    }
    // C' and S' are cos and sin of pi W^2/2.
    for (double w : {-2.0, 0.5, 1.9, 3.3}) {
        zc c, cw, cww, s, sw, sww;
        narvel::csderivat(w, c, cw, cww, s, sw, sww);
        EXPECT_NEAR(cw.real(), std::cos(kPi * w * w / 2), 1e-14);
        EXPECT_NEAR(sw.real(), std::sin(kPi * w * w / 2), 1e-14);
        EXPECT_NEAR(c.real(), narvel::dfrenc(w), 1e-15);
        EXPECT_EQ(c.imag(), 0.0);
    }
}

// The trace value of PHI printed by fresnel for a point.
double traced_phi(double x, double y) {
    test::NarvelDir dir("G\nG\nG\nG\nG\nG\nG\n");
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "FRESNEL";
    gutil::cdbg.IPRINT(13) = 1;
    rt::TerminalRedirect term("\n");
    (void)field(x, y);
    std::istringstream lines(term.output());
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(":PHI ") != std::string::npos) return std::stod(line.substr(line.find('=') + 1));
    }
    ADD_FAILURE() << "no PHI line in\n" << term.output();
    return 0;
}

TEST_F(HalfPlane, PolarAngleIsExactOnTheAxesAndMinusPiOnTheScreen) {
    EXPECT_EQ(traced_phi(0.0, 2.0), 1.5707963267948966);
    EXPECT_EQ(traced_phi(0.0, -2.0), -1.5707963267948966);
    EXPECT_EQ(traced_phi(3.0, 0.0), 0.0);
    EXPECT_EQ(traced_phi(-2.0, 0.0), -3.141592653589793);
    EXPECT_EQ(traced_phi(-2.0, -0.0), -3.141592653589793);
    EXPECT_NEAR(traced_phi(1.0, 1.0), 0.7853981633974483, 2e-16);
    EXPECT_NEAR(traced_phi(-1.0, 1e-9), 3.141592653589793, 2e-9);
    EXPECT_NEAR(traced_phi(-1.0, 3.0), std::atan2(3.0, -1.0), 1e-15);
    EXPECT_NEAR(traced_phi(-3.0, -1.0), std::atan2(-1.0, -3.0), 1e-15);
}

// With every switch of the chain on, each routine prints its groups in the calling order,
// each group ending in the breakpoint loop (fresnel's mapping group in a pause instead).
TEST_F(HalfPlane, TracesOfTheChain) {
    std::string cards;
    for (int i = 0; i < 40; ++i) cards += "G\n";
    test::NarvelDir dir(cards);
    const char* names[] = {"FRESNEL", "HDERIVAT", "ADERIVAT", "FDERIVAT", "BDERIVAT", "CSDERIVA", "FGDERIVA"};
    gutil::cdbg1.NRBREAKS = 7;
    for (int k = 1; k <= 7; ++k) {
        gutil::cdbg1.LPRNAME(k) = names[k - 1];
        gutil::cdbg.IPRINT(k + 12) = 1;
    }
    rt::TerminalRedirect term("\n");
    (void)field(1.0, -0.5);
    const std::string out = term.output();
    const char* order[] = {
        "FRESNEL :X ", "FRESNEL :PHI0", "FRESNEL :R ", "FRESNEL :OMEGA",
        "HDERIVAT:PHI0", "HDERIVAT:PHI ", "ADERIVAT:PHI0",
        "FDERIVAT:U ", "BDERIVAT:U ", "CSDERIVA:W ", "FGDERIVA:W ", "FGDERIVA:ZG ", "FGDERIVA:ZFWW",
        "CSDERIVA:ZC ", "CSDERIVA:ZSWW", "BDERIVAT:ZB ", "BDERIVAT:ZBUU", "FDERIVAT:ZF ", "FDERIVAT:ZFUU",
        "FDERIVAT:U ", "FGDERIVA:ZFWW", "FDERIVAT:ZFUU",
        "ADERIVAT:ZA ", "ADERIVAT:ZARF", "HDERIVAT:ZH ", "HDERIVAT:ZHRF",
        "FRESNEL :ZH ", "FRESNEL :ZHRF", "FRESNEL :ZHT ", "FRESNEL :ZHTT", "FRESNEL :DXDXI",
        "FRESNEL :DXIDX", "FRESNEL :I ", "FRESNEL :DXDDXI", "FRESNEL :I ", "FRESNEL :DXDDXI",
        " FRESNEL: type a line to continue", "FRESNEL :ZHD ", "FRESNEL :ZHDD"};
    std::size_t pos = 0;
    for (const char* o : order) {
        const std::size_t at = out.find(o, pos);
        ASSERT_NE(at, std::string::npos) << "missing, in order: " << o << "\n" << out;
        pos = at + 1;
    }
    for (int k = 1; k <= 7; ++k)
        EXPECT_NE(out.find("INITIALIZE DBGPRINT  " + std::string(names[k - 1]) + " " + std::to_string(k)),
                  std::string::npos);
    // 26 groups end in the breakpoint loop, each taking one card of the 40.
    EXPECT_EQ(rt::units().lines_read(ffld::narvel::kDebugUnit), 26);
}

}  // namespace
