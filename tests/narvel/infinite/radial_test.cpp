// The closed-form radial integrals of the infinite elements against the table of their values
// and against a Gauss quadrature of their integrands over [ARAD, infinity) (mapped to
// g = ARAD / r in (0, 1], where every integrand is a polynomial), and the one-dimensional
// angular functions.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "gauss.hpp"
#include "narvel/infinite/radial.hpp"

namespace {

using zc = std::complex<double>;
using narvel::Rinfelm;

double f32(double v) { return static_cast<double>(static_cast<float>(v)); }

struct Routine {
    const char* name;
    narvel::RadialIntegral* fn;
    bool single;  // a real integral whose bracket is single precision
};

const Routine kRoutines[] = {
    {"01", narvel::rdintg01em, true},  {"02", narvel::rdintg02em, true},  {"03", narvel::rdintg03em, false},
    {"04", narvel::rdintg04em, false}, {"05", narvel::rdintg05em, false}, {"06", narvel::rdintg06em, false},
    {"07", narvel::rdintg07em, true},  {"08", narvel::rdintg08em, true},  {"09", narvel::rdintg09em, false},
    {"10", narvel::rdintg10em, true},  {"21", narvel::rdintg21em, true},  {"22", narvel::rdintg22em, true},
    {"25", narvel::rdintg25em, false}, {"29", narvel::rdintg29em, false},
};

zc call(const Routine& r, int m, int n, double A, zc zd) {
    Rinfelm R;
    R.ARAD = A;
    zc res(99.0, 99.0);
    r.fn(m, n, R, zd, res);
    return res;
}

// Radial family k (1, 2, 3) of index n at r, and its derivative in r.
// With a factor g^h (h = 0: the plain families).
struct Radial {
    double A;
    double value(int k, int n, double r, double h = 0) const {
        const double g = A / r;
        return (std::pow(g, n + k) - (n >= 1 ? std::pow(g, k) : 0.0)) * std::pow(g, h);
    }
    double derivative(int k, int n, double r, double h = 0) const {
        const double g = A / r;
        const double d = -(n + k) / A * std::pow(g, n + k + 1) + (n >= 1 ? k / A * std::pow(g, k + 1) : 0.0);
        return d * std::pow(g, h) - h / r * value(k, n, r, h);
    }
};

// The integrand of integral NAME at r, straight from its definition; the solution functions
// (index n) carry the factor g^HS, the weighting functions (index m) g^HW.
zc integrand(const std::string& name, int m, int n, double A, zc zd, double r, double hs = 0, double hw = 0) {
    const Radial R{A};
    const zc z = zd / A;
    auto Cp = [&](int k, int i, double h) { return R.value(k, i, r, h) / r + R.derivative(k, i, r, h) + z * R.value(k, i, r, h); };
    auto Cm = [&](int k, int i, double h) { return R.value(k, i, r, h) / r + R.derivative(k, i, r, h) - z * R.value(k, i, r, h); };
    auto v = [&](int k, int i, double h) { return R.value(k, i, r, h); };
    auto d = [&](int k, int i, double h) { return R.derivative(k, i, r, h); };
    if (name == "01") return v(2, m, hw) * v(2, n, hs) / r;
    if (name == "02") return v(2, m, hw) * v(2, n, hs) * r;
    if (name == "03") return v(2, m, hw) * Cp(1, n, hs);
    if (name == "04") return v(2, m, hw) * (d(1, n, hs) + z * v(1, n, hs)) * r;
    if (name == "05") return v(2, n, hs) * Cm(3, m, hw);
    if (name == "06") return Cm(3, m, hw) * Cp(1, n, hs) * r;
    if (name == "07") return v(3, m, hw) * v(1, n, hs) * r;
    if (name == "08") return v(3, m, hw) * v(1, n, hs);
    if (name == "09") return v(2, n, hs) * (d(2, m, hw) - z * v(2, m, hw)) * r;
    if (name == "10") return v(2, m, hw) * v(1, n, hs);
    if (name == "21") return v(2, m, hw) * v(3, n, hs) / r;
    if (name == "22") return v(2, m, hw) * v(3, n, hs) * r;
    if (name == "25") return v(3, n, hs) * Cm(3, m, hw);
    if (name == "29") return v(3, n, hs) * (d(2, m, hw) - z * v(2, m, hw)) * r;
    ADD_FAILURE() << name;
    return 0.0;
}

// The integral over [A, infinity) as an integral over g in (0, 1], dr = A / g^2 dg, and the
// integral of the modulus (the scale of its round-off).
std::pair<zc, double> quadrature(const std::string& name, int m, int n, double A, zc zd, double hs = 0,
                                 double hw = 0) {
    static const auto rule = gausstest::legendre01(30);
    zc s = 0.0;
    double a = 0.0;
    for (const auto& [g, w] : rule) {
        const zc v = w * integrand(name, m, n, A, zd, A / g, hs, hw) * (A / (g * g));
        s += v;
        a += std::abs(v);
    }
    return {s, a};
}

const double kRadii[] = {1.0, 2.5};

// The power of ARAD that multiplies the bracket of a real integral.
double factor(const std::string& name, double A) {
    if (name == "01" || name == "21") return 1.0;
    if (name == "08" || name == "10") return A;
    return A * A;
}
const zc kZd[] = {zc(0.0, 3.7), zc(-30.0, 60.0)};

TEST(RadialIntegrals, TableOfValues) {
    using V = std::function<zc(double A, zc zd)>;
    struct Row {
        const char* name;
        V v00, v10, v01, v21;
    };
    const Row rows[] = {
        {"01", [](double, zc) { return zc(1.0 / 4); }, [](double, zc) { return zc(-1.0 / 20); },
         [](double, zc) { return zc(-1.0 / 20); }, [](double, zc) { return zc(11.0 / 420); }},
        {"02", [](double A, zc) { return zc(A * A / 2); }, [](double A, zc) { return zc(-A * A / 6); },
         [](double A, zc) { return zc(-A * A / 6); }, [](double A, zc) { return zc(7 * A * A / 60); }},
        {"03", [](double, zc z) { return z / 2.0; }, [](double, zc z) { return -z / 6.0; },
         [](double, zc z) { return -0.25 - z / 6.0; }, [](double, zc z) { return 1.0 / 12 + 7.0 * z / 60.0; }},
        {"04", [](double A, zc z) { return A * (z - 0.5); }, [](double A, zc z) { return A * (1.0 / 6 - z / 2.0); },
         [](double A, zc z) { return -A * (1.0 / 6 + z / 2.0); },
         [](double A, zc z) { return A * (1.0 / 60 + 5.0 * z / 12.0); }},
        {"05", [](double, zc z) { return -2.0 / 5 - z / 4.0; }, [](double, zc z) { return -1.0 / 10 + z / 20.0; },
         [](double, zc z) { return 1.0 / 15 + z / 20.0; }, [](double, zc z) { return 1.0 / 210 - 11.0 * z / 420.0; }},
        {"06", [](double, zc z) { return -2.0 * z / 3.0 - z * z / 2.0; },
         [](double, zc z) { return -z / 12.0 + z * z / 6.0; },
         [](double, zc z) { return 2.0 / 5 + 5.0 * z / 12.0 + z * z / 6.0; },
         [](double, zc z) { return 6.0 / 35 - 7.0 * z / 60.0 - 7.0 * z * z / 60.0; }},
        {"07", [](double A, zc) { return zc(A * A / 2); }, [](double A, zc) { return zc(-A * A / 6); },
         [](double A, zc) { return zc(-A * A / 6); }, [](double A, zc) { return zc(7 * A * A / 60); }},
        {"08", [](double A, zc) { return zc(A / 3); }, [](double A, zc) { return zc(-A / 12); },
         [](double A, zc) { return zc(-A / 12); }, [](double A, zc) { return zc(A / 20); }},
        {"09", [](double A, zc z) { return -A * (2.0 / 3 + z / 2.0); },
         [](double A, zc z) { return A * (-1.0 / 12 + z / 6.0); }, [](double A, zc z) { return A * (1.0 / 6 + z / 6.0); },
         [](double A, zc z) { return -A * (1.0 / 30 + 7.0 * z / 60.0); }},
        {"10", [](double A, zc) { return zc(A / 2); }, [](double A, zc) { return zc(-A / 6); },
         [](double A, zc) { return zc(-A / 6); }, [](double A, zc) { return zc(7 * A / 60); }},
        {"21", [](double, zc) { return zc(1.0 / 5); }, [](double, zc) { return zc(-1.0 / 30); },
         [](double, zc) { return zc(-1.0 / 30); }, [](double, zc) { return zc(13.0 / 840); }},
        {"22", [](double A, zc) { return zc(A * A / 3); }, [](double A, zc) { return zc(-A * A / 12); },
         [](double A, zc) { return zc(-A * A / 12); }, [](double A, zc) { return zc(A * A / 20); }},
        {"25", [](double, zc z) { return -1.0 / 3 - z / 5.0; }, [](double, zc z) { return -2.0 / 21 + z / 30.0; },
         [](double, zc z) { return 1.0 / 21 + z / 30.0; }, [](double, zc z) { return 1.0 / 126 - 13.0 * z / 840.0; }},
        {"29", [](double A, zc z) { return -A * (0.5 + z / 3.0); },
         [](double A, zc z) { return A * (-1.0 / 10 + z / 12.0); }, [](double A, zc z) { return A * (1.0 / 10 + z / 12.0); },
         [](double A, zc z) { return -A * (1.0 / 210 + z / 20.0); }},
    };
    ASSERT_EQ(std::size(rows), std::size(kRoutines));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Routine& r = kRoutines[i];
        ASSERT_EQ(std::string(r.name), rows[i].name);
        for (double A : kRadii)
            for (zc zd : kZd) {
                SCOPED_TRACE(std::string(r.name) + " A=" + std::to_string(A) + " zd=" + std::to_string(zd.real()) + "," +
                             std::to_string(zd.imag()));
                const std::pair<int, int> mn[] = {{0, 0}, {1, 0}, {0, 1}, {2, 1}};
                const V* want[] = {&rows[i].v00, &rows[i].v10, &rows[i].v01, &rows[i].v21};
                for (int c = 0; c < 4; ++c) {
                    const zc got = call(r, mn[c].first, mn[c].second, A, zd);
                    const zc ref = (*want[c])(A, zd);
                    // Single-precision brackets and constants: 1e-7 relative; the rest round-off.
                    const bool single = r.single || (mn[c] == std::pair<int, int>{0, 0});
                    EXPECT_NEAR(std::abs(got - ref), 0.0, (single ? 1e-7 : 1e-14) * std::abs(ref) * 10)
                        << "m,n = " << mn[c].first << "," << mn[c].second << " got " << got << " want " << ref;
                }
            }
    }
}

TEST(RadialIntegrals, ClosedFormsAgreeWithQuadrature) {
    for (const Routine& r : kRoutines)
        for (double A : kRadii)
            for (zc zd : kZd)
                for (int m = 0; m <= 4; ++m)
                    for (int n = 0; n <= 4; ++n) {
                        const zc got = call(r, m, n, A, zd);
                        const auto [ref, scale] = quadrature(r.name, m, n, A, zd);
                        // Round-off of the double forms; the single-precision brackets, and the
                        // single-precision (0, 0) constants of 05, 09, 25, carry 6e-8 relative.
                        // A single-precision bracket is a sum of four terms of at most 1/2 each,
                        // formed in a few float operations: its error is absolute.
                        const bool single = r.single || (m == 0 && n == 0);
                        const double tol = r.single ? 5e-7 * factor(r.name, A) : (single ? 2e-7 : 1e-12) * scale;
                        EXPECT_LE(std::abs(got - ref), tol)
                            << r.name << " A=" << A << " zd=" << zd << " m,n=" << m << "," << n << " got " << got
                            << " quadrature " << ref;
                        if (r.single) {
                            EXPECT_EQ(got.imag(), 0.0) << r.name;
                        }
                    }
}

// The single-precision values that the (0, 0) cases carry: 1/4 exactly, 1/5, 2/5, 1/3, 2/3.
// The term-by-term integrals of the families with the decay factors: without the factors they
// are the closed forms 01 to 10; with them, the quadrature of the integrands of 01 to 10 whose
// solution functions carry g^(-1/2) and weighting functions g^(1/2).
TEST(RadialIntegrals, TermByTermIntegralsWithTheDecayFactors) {
    for (double A : kRadii)
        for (zc zd : kZd)
            for (int num = 1; num <= 10; ++num) {
                const Routine& r = kRoutines[num - 1];
                for (int m = 0; m <= 4; ++m)
                    for (int n = 0; n <= 4; ++n) {
                        const zc closed = call(r, m, n, A, zd);
                        const zc plain = narvel::rdintg2d(num, m, n, A, zd, 0.0, 0.0);
                        EXPECT_LE(std::abs(plain - closed), 1e-6 * std::max(1.0, std::abs(closed)))  // single-precision constants
                            << r.name << " " << m << " " << n;
                        const auto [ref, scale] =
                            quadrature(r.name, m, n, A, zd, narvel::kSolutionDecay, narvel::kWeightingDecay);
                        const zc with = narvel::rdintg2d(num, m, n, A, zd, narvel::kSolutionDecay, narvel::kWeightingDecay);
                        EXPECT_LE(std::abs(with - ref), 1e-11 * scale) << r.name << " " << m << " " << n << " " << with;
                    }
            }
}

TEST(RadialIntegrals, SinglePrecisionConstants) {
    const double A = 2.5;
    const zc zd(0.0, 3.7);
    EXPECT_EQ(call(kRoutines[0], 0, 0, A, zd), zc(0.25));
    EXPECT_EQ(call(kRoutines[10], 0, 0, A, zd), zc(f32(0.2)));
    EXPECT_EQ(call(kRoutines[4], 0, 0, A, zd).real(), -f32(0.4));
    EXPECT_EQ(call(kRoutines[12], 0, 0, A, zd).real(), -f32(1.0 / 3.0));
    EXPECT_EQ(call(kRoutines[8], 0, 0, A, zd).real(), -A * f32(2.0 / 3.0));
    // A bracket formed in single precision: 11/420 of 01 at (2, 1) is not the double value.
    const double b = call(kRoutines[0], 2, 1, A, zd).real();
    EXPECT_EQ(b, static_cast<double>(static_cast<float>(b)));
    EXPECT_NE(b, 11.0 / 420);
}

TEST(Shapeoned, Functions) {
    std::vector<double> v(10, 7.0), d(10, 7.0);
    narvel::shapeoned(0.3, 1, rt::fvec<double>(v), rt::fvec<double>(d));
    EXPECT_DOUBLE_EQ(v[0], 0.7);
    EXPECT_DOUBLE_EQ(v[1], 0.3);
    EXPECT_EQ(d[0], -1.0);
    EXPECT_EQ(d[1], 1.0);
    EXPECT_EQ(v[2], 7.0) << "order 1 fills two functions";

    narvel::shapeoned(0.5, 8, rt::fvec<double>(v), rt::fvec<double>(d));
    EXPECT_EQ(v[2], 0.25);
    for (int k = 4; k <= 9; ++k) EXPECT_EQ(v[static_cast<std::size_t>(k - 1)], 0.0) << k;

    // Values and derivatives at a general point against x(1 - x)(x - 1/2)^(j-3) and a
    // central difference.
    const double x = 0.37, h = 1e-6;
    std::vector<double> vp(10), vm(10), dd(10);
    narvel::shapeoned(x, 8, rt::fvec<double>(v), rt::fvec<double>(d));
    narvel::shapeoned(x + h, 8, rt::fvec<double>(vp), rt::fvec<double>(dd));
    narvel::shapeoned(x - h, 8, rt::fvec<double>(vm), rt::fvec<double>(dd));
    for (int j = 3; j <= 9; ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        EXPECT_NEAR(v[i], x * (1 - x) * std::pow(x - 0.5, j - 3), 1e-15) << j;
        EXPECT_NEAR(d[i], (vp[i] - vm[i]) / (2 * h), 1e-8) << j;
    }
}

}  // namespace
