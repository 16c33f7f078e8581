// Point evaluation (interp): fields of the element space on straight and curved triangles and
// quadrilaterals up to the largest orders against their closed form, every component code,
// the plane-wave and cylinder codes, the infinite-element path through test doubles and
// through the stand-ins, the order refusal and the trace.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "narvel/elements/integrals_fixture.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/infinite_services.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"
#include "narvel/shapes/elmap.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/shapeem.hpp"
#include "support/stop_status.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace interp_test {

namespace {

using zc = std::complex<double>;
using meshfix::Pt;
const zc kI(0.0, 1.0);

// A field of an element's space in master coordinates: E = (E1, E2) and p, polynomials with
// random complex coefficients. Triangles (orders o, q the smallest): E of total degree q, p of
// total degree q + 1. Quadrilaterals: E1 of degree q in xi1 and q + 1 in xi2, E2 the other way
// round, p of degree q + 1 in each.
struct MasterField {
    bool tri = true;
    int q = 1;
    std::vector<zc> c1, c2, cp;  // coefficients by (a, b), a the power of xi1

    static int lim(bool tri, int total, int a) { return tri ? total - a : total; }
    MasterField(const std::vector<int>& o, unsigned seed) {
        tri = o.size() == 4;
        q = 100;
        for (std::size_t i = 0; i < o.size(); ++i) {
            if (!tri && i == 4) {
                q = std::min({q, o[i] / 10, o[i] % 10});
            } else {
                q = std::min(q, o[i]);
            }
        }
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int k = 0; k < 12 * 12; ++k) {
            c1.push_back({u(gen), u(gen)});
            c2.push_back({u(gen), u(gen)});
            cp.push_back({u(gen), u(gen)});
        }
    }
    // Sum over a <= A, b <= B (triangles a + b <= A) of c(a, b) x^a y^b.
    zc poly(const std::vector<zc>& c, int A, int B, double x, double y) const {
        zc s = 0;
        for (int a = 0; a <= A; ++a)
            for (int b = 0; b <= (tri ? A - a : B); ++b)
                s += c[static_cast<std::size_t>(12 * a + b)] * std::pow(x, a) * std::pow(y, b);
        return s;
    }
    zc E1(double x, double y) const { return tri ? poly(c1, q, q, x, y) : poly(c1, q, q + 1, x, y); }
    zc E2(double x, double y) const { return tri ? poly(c2, q, q, x, y) : poly(c2, q + 1, q, x, y); }
    zc p(double x, double y) const { return poly(cp, q + 1, q + 1, x, y); }
};

// Master points inside the element.
std::vector<std::array<double, 2>> sample(bool tri, int m) {
    std::vector<std::array<double, 2>> r;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const double x = (i + 0.37) / m, y = (j + 0.21) / m;
            if (!tri || x + y < 1) r.push_back({x, y});
        }
    return r;
}

// The local dofs of F: least-squares fits of the E functions to E and of the P functions to p
// in master coordinates (exact for a field of the space). Returns the larger relative residual.
double local_dofs(const std::vector<int>& o, const MasterField& F, std::vector<zc>& z) {
    const bool tri = o.size() == 4;
    const auto pts = sample(tri, 15);
    std::vector<std::vector<double>> AE, AP;
    std::vector<double> ere, eim, pre, pim;
    int ne = 0, np = 0;
    for (const auto& x : pts) {
        const emtest::Em s = emtest::em(o, x[0], x[1]);
        ne = s.nE;
        np = s.nP;
        for (int m = 1; m <= 2; ++m) {
            std::vector<double> row;
            for (int k = 1; k <= s.nE; ++k) row.push_back(s.E(m, k));
            AE.push_back(row);
            const zc v = m == 1 ? F.E1(x[0], x[1]) : F.E2(x[0], x[1]);
            ere.push_back(v.real());
            eim.push_back(v.imag());
        }
        std::vector<double> row;
        for (int k = 1; k <= s.nP; ++k) row.push_back(s.P(k));
        AP.push_back(row);
        pre.push_back(F.p(x[0], x[1]).real());
        pim.push_back(F.p(x[0], x[1]).imag());
    }
    const auto er = itest::least_squares(AE, ere), ei = itest::least_squares(AE, eim);
    const auto pr = itest::least_squares(AP, pre), pi = itest::least_squares(AP, pim);
    z.clear();
    for (int k = 0; k < ne; ++k) z.push_back({er[static_cast<std::size_t>(k)], ei[static_cast<std::size_t>(k)]});
    for (int k = 0; k < np; ++k) z.push_back({pr[static_cast<std::size_t>(k)], pi[static_cast<std::size_t>(k)]});
    auto resid = [](const std::vector<std::vector<double>>& A, const std::vector<double>& x, const std::vector<double>& b) {
        double r = 0, n = 0;
        for (std::size_t i = 0; i < A.size(); ++i) {
            double s = 0;
            for (std::size_t k = 0; k < x.size(); ++k) s += A[i][k] * x[k];
            r = std::max(r, std::abs(s - b[i]));
            n = std::max(n, std::abs(b[i]));
        }
        return r / n;
    };
    return std::max({resid(AE, er, ere), resid(AE, ei, eim), resid(AP, pr, pre), resid(AP, pi, pim)});
}

// An element map: the vertices, and on a curved element the coefficient B of the first G
// function of side 1 (l1 l2 on the triangle, xi1 (1 - xi1)(1 - xi2) on the quadrilateral).
struct Map {
    std::vector<Pt> v;
    Pt b{0, 0};
    bool tri() const { return v.size() == 3; }
    // x(xi) and the Jacobian J(i, j) = dx_i / dxi_j.
    void at(double s, double t, Pt& x, double J[2][2]) const {
        double f[4], d1[4], d2[4], g, g1, g2;
        if (tri()) {
            const double l1 = 1 - s - t;
            f[0] = l1, f[1] = s, f[2] = t;
            d1[0] = -1, d1[1] = 1, d1[2] = 0;
            d2[0] = -1, d2[1] = 0, d2[2] = 1;
            g = l1 * s, g1 = l1 - s, g2 = -s;
        } else {
            f[0] = (1 - s) * (1 - t), f[1] = s * (1 - t), f[2] = s * t, f[3] = (1 - s) * t;
            d1[0] = -(1 - t), d1[1] = 1 - t, d1[2] = t, d1[3] = -t;
            d2[0] = -(1 - s), d2[1] = -s, d2[2] = s, d2[3] = 1 - s;
            g = s * (1 - s) * (1 - t), g1 = (1 - 2 * s) * (1 - t), g2 = -s * (1 - s);
        }
        x = {b.x * g, b.y * g};
        J[0][0] = b.x * g1, J[0][1] = b.x * g2, J[1][0] = b.y * g1, J[1][1] = b.y * g2;
        for (std::size_t k = 0; k < v.size(); ++k) {
            x.x += v[k].x * f[k];
            x.y += v[k].y * f[k];
            J[0][0] += v[k].x * d1[k], J[0][1] += v[k].x * d2[k];
            J[1][0] += v[k].y * d1[k], J[1][1] += v[k].y * d2[k];
        }
    }
    // Geometry dofs as nodcor gives them: the vertices, then B as side 1's first function.
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> xnod() const {
        rt::Arr2<double, 3, narvel::kMaxGeometryDofs> X;
        for (std::size_t k = 0; k < v.size(); ++k) {
            X(1, static_cast<long>(k + 1)) = v[k].x;
            X(2, static_cast<long>(k + 1)) = v[k].y;
        }
        X(1, static_cast<long>(v.size() + 1)) = b.x;
        X(2, static_cast<long>(v.size() + 1)) = b.y;
        return X;
    }
};

// The physical field at master point XI: E = J^-T E_master (covariant), p unchanged.
struct Physical {
    Pt x;
    zc E1, E2, p;
};
Physical physical(const Map& m, const MasterField& F, double s, double t) {
    Physical r;
    double J[2][2];
    m.at(s, t, r.x, J);
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    const zc e1 = F.E1(s, t), e2 = F.E2(s, t);
    r.E1 = (J[1][1] * e1 - J[1][0] * e2) / det;
    r.E2 = (-J[0][1] * e1 + J[0][0] * e2) / det;
    r.p = F.p(s, t);
    return r;
}

// The incident plane wave of direction A (radians), from its definition.
struct PlaneWave {
    double a = 0.7;
    std::array<zc, 2> E(double x, double y) const {
        const zc e = std::exp(kI * narvel::comega.OMEGA * (x * std::cos(a) + y * std::sin(a)));
        return {std::sin(a) * e, -std::cos(a) * e};
    }
    void install() const {
        narvel::infinite_services().planew = [w = *this](double x, double y, zc& ZH, zc& ZE1, zc& ZE2, zc& ZE1X,
                                                         zc& ZE1Y, zc& ZE2X, zc& ZE2Y) {
            const auto E = w.E(x, y);
            ZE1 = E[0];
            ZE2 = E[1];
            ZH = ZE1X = ZE1Y = ZE2X = ZE2Y = 0.0;
        };
    }
};

class Interp : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        narvel::comega.OMEGA = 1.7;
    }
    void TearDown() override { reset(); }
    static void reset() {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::comega = {};
        narvel::rinfelm = {};
        narvel::infelm = {};
        narvel::cexactcyl = {};
        narvel::infinite_services() = {};
    }
    int add(const Map& m) { return mesh.add_initial(m.tri() ? "trian" : "quadr", m.v); }

    // interp at XI; the code the caller sees afterwards in ICOMP_AFTER.
    struct Out {
        std::array<double, 2> XY{};
        double value = 0;
        int icomp_after = 0;
    };
    static Out call(int nel, int icomp, std::array<double, 2> xi, const std::vector<int>& o,
                    const rt::Arr2<double, 3, narvel::kMaxGeometryDofs>& X, const std::vector<zc>& z) {
        Out r;
        r.icomp_after = icomp;
        narvel::interp(nel, r.icomp_after, xi, o, X.view(), z, r.XY, r.value);
        return r;
    }

    meshfix::TestMesh mesh{40, 10};
};

struct ElementCase {
    const char* name;
    Map map;
    std::vector<int> orders;
};
const std::vector<ElementCase>& element_cases() {
    static const std::vector<ElementCase> c = {
        {"straight triangle, order 1", {{{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}}, {1, 1, 1, 1}},
        {"straight triangle, mixed orders", {{{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}}, {3, 5, 2, 6}},
        {"straight triangle, order 7", {{{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}}, {7, 7, 7, 7}},
        {"curved triangle, mixed orders", {{{0, 0}, {1, 0}, {0, 1}}, {0.3, -0.6}}, {2, 3, 4, 4}},
        {"curved triangle, order 7", {{{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}, {-0.2, -0.5}}, {7, 7, 7, 7}},
        {"straight quadrilateral, order 1", {{{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}}, {1, 1, 1, 1, 11}},
        {"straight quadrilateral, mixed orders", {{{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}}, {2, 4, 3, 5, 43}},
        {"straight quadrilateral, order 5", {{{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}}, {5, 5, 5, 5, 55}},
        {"curved quadrilateral, mixed orders", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0.2, -0.8}}, {3, 2, 4, 3, 34}},
        {"curved quadrilateral, order 5", {{{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}, {0.3, -0.7}}, {5, 5, 5, 5, 55}},
    };
    return c;
}

// Every code on fields of the element space: the parts of E and p, E2 for the other codes,
// the total field with the plane wave; the caller's code is never changed; XY is the mapped
// point and maps back to XI.
TEST_F(Interp, FieldsOfTheElementSpaceOnStraightAndCurvedElements) {
    const PlaneWave wave;
    wave.install();
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0.02, 0.98);
    unsigned seed = 1;
    for (const ElementCase& c : element_cases()) {
        SCOPED_TRACE(c.name);
        const int nel = add(c.map);
        const MasterField F(c.orders, seed++);
        std::vector<zc> z;
        ASSERT_LT(local_dofs(c.orders, F, z), 1e-10) << "the field is not in the element's space";
        const auto X = c.map.xnod();
        for (int k = 0; k < 5; ++k) {
            std::array<double, 2> xi = {u(gen), u(gen)};
            if (c.map.tri() && xi[0] + xi[1] > 1) xi = {1 - xi[0], 1 - xi[1]};
            const Physical f = physical(c.map, F, xi[0], xi[1]);
            const auto inc = wave.E(f.x.x, f.x.y);
            const double scale = 1 + std::abs(f.E1) + std::abs(f.E2) + std::abs(f.p);
            struct Code {
                int icomp;
                double want;
            };
            const Code codes[] = {
                {1, f.E1.real()},
                {-1, f.E1.imag()},
                {2, f.E2.real()},
                {-2, f.E2.imag()},
                {3, f.p.real()},
                {-3, f.p.imag()},
                {0, f.E2.imag()},
                {9, f.E2.real()},
                {-12, f.E2.imag()},
                {6, (f.E1 + inc[0]).real()},
                {-6, (f.E1 + inc[0]).imag()},
                {7, (f.E2 + inc[1]).real()},
                {-7, (f.E2 + inc[1]).imag()},
                {8, std::sqrt(std::norm(f.E1 + inc[0]) + std::norm(f.E2 + inc[1]))},
            };
            for (const Code& code : codes) {
                SCOPED_TRACE("ICOMP " + std::to_string(code.icomp));
                const Out o = call(nel, code.icomp, xi, c.orders, X, z);
                EXPECT_NEAR(o.value, code.want, 1e-10 * scale);
                EXPECT_EQ(o.icomp_after, code.icomp);
                EXPECT_NEAR(o.XY[0], f.x.x, 1e-13);
                EXPECT_NEAR(o.XY[1], f.x.y, 1e-13);
            }
            const Out o = call(nel, 1, xi, c.orders, X, z);
            std::array<double, 2> back{};
            narvel::invmap(c.map.tri() ? "trian" : "quadr", c.orders, X.view(), nel, {o.XY[0], o.XY[1], 0.0}, back);
            // invmap stops its Newton steps below 1.0e-4: quadratic convergence leaves ~1e-8.
            EXPECT_NEAR(back[0], xi[0], 1e-8);
            EXPECT_NEAR(back[1], xi[1], 1e-8);
        }
    }
}

// The cases of the component codes that stand apart.
TEST_F(Interp, CylinderFieldZeroMultiplierAndModulus) {
    const Map m{{{0.6, 0.1}, {1.5, 0.3}, {0.8, 0.9}}, {0.1, -0.3}};
    const std::vector<int> o = {3, 3, 3, 3};
    const int nel = add(m);
    const auto X = m.xnod();
    const std::array<double, 2> xi = {0.3, 0.25};
    Pt x;
    double J[2][2];
    m.at(xi[0], xi[1], x, J);

    // 4 and -5: the cylinder field at XY, whatever the solution (here all zero).
    narvel::rinfelm.XMIU = 1.0;
    narvel::rinfelm.EPSILON = 2.0;
    const std::vector<zc> zero(30 + 15, 0.0);
    for (int icomp : {4, -4, 5, -5}) {
        SCOPED_TRACE(icomp);
        double want = 0;
        const std::array<double, 2> at = {x.x, x.y};
        narvel::exactcyl(icomp, at, want);
        const Out r = call(nel, icomp, xi, o, X, zero);
        EXPECT_NEAR(r.value, want, 1e-13);
        EXPECT_NE(want, 0.0);
        EXPECT_NEAR(r.XY[0], x.x, 1e-14);
        EXPECT_NEAR(r.XY[1], x.y, 1e-14);
        EXPECT_EQ(r.icomp_after, icomp);
    }

    // 3 and -3 with a field but no multiplier values: 0.
    const MasterField F(o, 3);
    std::vector<zc> z;
    ASSERT_LT(local_dofs(o, F, z), 1e-10);
    // A triangle of order 3: 20 E dofs, then the P dofs.
    for (std::size_t k = 20; k < z.size(); ++k) z[k] = 0.0;
    EXPECT_EQ(call(nel, 3, xi, o, X, z).value, 0.0);
    EXPECT_EQ(call(nel, -3, xi, o, X, z).value, 0.0);
    EXPECT_NE(call(nel, 1, xi, o, X, z).value, 0.0);

    // 8 where the computed field cancels the incident wave: a modulus of 0, never negative.
    const Physical f = physical(m, F, xi[0], xi[1]);
    narvel::infinite_services().planew = [&](double, double, zc&, zc& ZE1, zc& ZE2, zc&, zc&, zc&, zc&) {
        ZE1 = -f.E1;
        ZE2 = -f.E2;
    };
    const double v = call(nel, 8, xi, o, X, z).value;
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1e-12);
}

// Infinite elements through test doubles of the ring's routines: the ring position, the side
// order handed to the geometry functions, the physical point from them, the codes handed on
// (6 and 7 as 1 and 2, 8 as 1 and 2), the parts taken and the plane wave added.
TEST_F(Interp, InfiniteElementsThroughTheRingRoutines) {
    const PlaneWave wave;
    wave.install();
    narvel::infelm.NRINFELEM = 3;
    narvel::infelm.INFINF(1, 2) = 4;
    narvel::infelm.INFINF(5, 2) = -9;
    auto& inf = narvel::infinite_services();
    std::vector<int> asked;
    int nord_seen = 0;
    inf.infelnum = [](int NEL) { return NEL == -9 ? 2 : 0; };
    inf.shapeinf = [&](const std::array<double, 2>& XI, int NORD, int& NRDOFG, rt::fvec<double> V) {
        nord_seen = NORD;
        NRDOFG = NORD + 3;
        for (int k = 1; k <= NRDOFG; ++k) V(k) = k == 1 ? 1 - XI[0] : k == 2 ? XI[0] : 0.0;
    };
    // E1 = 1 + 2i, E2 = 3 - i, p = -4 + 5i at every point; other codes end the run.
    inf.interpinf = [&](int NINFEL, int ICOMP, const std::array<double, 2>&, rt::fvec<const zc>,
                        const std::array<double, 2>&, zc& Z) {
        EXPECT_EQ(NINFEL, 2);
        asked.push_back(ICOMP);
        const int m = ICOMP < 0 ? -ICOMP : ICOMP;
        if (m == 1) Z = {1, 2};
        else if (m == 2) Z = {3, -1};
        else if (m == 3) Z = {-4, 5};
        else rt::fail_run(rt::fmt::free("INTERPINF: invalid icompo = ", ICOMP));
    };
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> X;
    X(1, 1) = 2.0, X(2, 1) = 0.5, X(1, 2) = 4.0, X(2, 2) = 1.5;
    const std::array<double, 2> xi = {0.25, 0.6};
    const Pt x = {2.5, 0.75};
    const auto w = wave.E(x.x, x.y);
    struct Case {
        int icomp;
        double want;
        std::vector<int> asked;
    };
    const Case cases[] = {
        {1, 1, {1}},
        {-1, 2, {-1}},
        {-2, -1, {-2}},
        {3, -4, {3}},
        {-3, 5, {-3}},
        {6, 1 + w[0].real(), {1}},
        {-7, -1 + w[1].imag(), {-2}},
        {8, std::sqrt(std::norm(zc(1, 2) + w[0]) + std::norm(zc(3, -1) + w[1])), {1, 2}},
    };
    const std::vector<zc> z(10, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icomp);
        asked.clear();
        const Out r = call(-9, c.icomp, xi, {}, X, z);
        EXPECT_NEAR(r.value, c.want, 1e-14);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r.icomp_after, c.icomp);
        EXPECT_EQ(nord_seen, 4);
        EXPECT_NEAR(r.XY[0], x.x, 1e-15);
        EXPECT_NEAR(r.XY[1], x.y, 1e-15);
    }
    // A code the ring does not know ends the run there.
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { call(-9, 0, xi, {}, X, z); }), 1);
    EXPECT_NE(term.output().find("INTERPINF: invalid icompo = "), std::string::npos);
}

// Bad input: an infinite element on a mesh without a ring stops in the ring lookup; orders
// above the largest stop before any shape function is evaluated.
TEST_F(Interp, RefusalsEndTheRun) {
    const int tri = add({{{0, 0}, {1, 0}, {0, 1}}});
    const int quad = add({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    narvel::install_infinite_services();
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> X;
    const std::vector<zc> z(200, 0.0);
    struct Case {
        const char* name;
        int nel;
        std::vector<int> orders;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"infinite element without a ring", -tri, {}, {"INFELNUM: wrong, NEL -" + std::to_string(tri)}},
        {"triangle of order 8", tri, {7, 7, 7, 8}, {"INTERP: ELEMENT", "ORDER 8 OF THE MIDDLE NODE IS ABOVE 7"}},
        {"quadrilateral of orders 6 x 5", quad, {5, 5, 5, 5, 65}, {"INTERP: ELEMENT", "IS ABOVE 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { call(c.nel, 1, {0.2, 0.2}, c.orders, X, z); }), 1);
        for (const auto& line : c.lines) EXPECT_NE(term.output().find(line), std::string::npos) << term.output();
    }
}

std::size_t count(const std::string& s, const std::string& t) {
    std::size_t n = 0;
    for (std::size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1)) ++n;
    return n;
}

// The trace at the largest orders: every value in its place, every shape function printed.
TEST_F(Interp, TraceFollowsTheSteps) {
    PlaneWave().install();
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "INTERP";
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    const Map m{{{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}, {0.3, -0.7}};
    const std::vector<int> o = {5, 5, 5, 5, 55};
    const int nel = add(m);
    const auto X = m.xnod();
    const std::vector<zc> z(84 + 49, zc(0.5, -0.25));
    auto run = [&](int icomp) {
        std::string answers;
        for (int k = 0; k < 10; ++k) answers += "G\n";
        rt::TerminalRedirect term(answers);
        gutil::cdbg.IPRINT(13) = 1;
        call(nel, icomp, {0.3, 0.4}, o, X, z);
        return term.output();
    };
    (void)run(1);  // registers the name
    const std::string out = run(6);
    const std::vector<std::string> order = {"INTERP  :XI",     "INTERP  :XNOD",  "INTERP  :VSHAP ", "INTERP  :VSHAPP",
                                            "INTERP  :VSHAPE ", "INTERP  :XY",    "INTERP  :ICOMP", "INTERP  :ISAVE",
                                            "INTERP  :UIMPOS", "INTERP  :DXDXI", "INTERP  :DXIDX", "INTERP  :VSHAPEA",
                                            " IN 1",           "INTERP  :XS"};
    std::size_t at = 0;
    for (const auto& label : order) {
        const std::size_t p = out.find(label, at);
        ASSERT_NE(p, std::string::npos) << label << "\n" << out.substr(0, 2000);
        at = p + 1;
    }
    EXPECT_EQ(count(out, "INTERP  :VSHAPP"), 49u);
    EXPECT_EQ(count(out, "INTERP  :VSHAPEA"), 2u * 84u);
    // The modulus forms no single value; the cylinder field returns after the point.
    const std::string modulus = run(8), cylinder = [&] {
        narvel::rinfelm.XMIU = narvel::rinfelm.EPSILON = 1.0;
        return run(4);
    }();
    EXPECT_NE(modulus.find("INTERP  :VSHAPEA"), std::string::npos);
    EXPECT_EQ(modulus.find(" IN 1"), std::string::npos);
    EXPECT_NE(cylinder.find("INTERP  :XY"), std::string::npos);
    EXPECT_EQ(cylinder.find("INTERP  :ICOMP"), std::string::npos);
}

}  // namespace

}  // namespace interp_test
