// The error against the exact solution and the solution norm (error_, error_t, error_q), the
// point evaluation of the solution (soleval_em_t, soleval_em_q) and the weighted norm of
// cal_err_q, on meshes whose nodes hold a field of the element spaces: the discrete solution
// is then the field itself, whose integrals are known in closed form.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "../infinite/gauss.hpp"
#include "errest_fixture.hpp"
#include "narvel/adaptivity/estimator_detail.hpp"
#include "narvel/adaptivity/hp_strategies.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/quadrature/quadrature.hpp"

namespace {

using etest::HpMesh;
using etest::Pt;
using etest::zc;

// The constant of the fields of problems 5 and 8.
const zc kC(1.0, 0.5);

// Every actual node holds the values of VALUES (E dofs), its other dofs 0.
void exact_set_all_zdofs(const std::map<std::pair<int, int>, zc>& values) {
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k) {
        auto& node = ds.NODES(k);
        for (int j = 1; j <= node.zdofs.cols(); ++j) {
            const auto it = values.find({k, j});
            node.zdofs(1, j) = it == values.end() ? zc(0.0) : it->second;
        }
    }
}

// The integral over [0, W] x [0, 1] of F(x, y) by a 12 x 12 Gauss rule (exact for the
// polynomials used here).
template <class F>
double integrate_box(double W, F f) {
    double s = 0;
    for (const auto& [x, wx] : gausstest::legendre01(12))
        for (const auto& [y, wy] : gausstest::legendre01(12)) s += W * wx * wy * f(W * x, y);
    return s;
}

// Triangles on the unit square (the lower one broken into four) and a square on [1, 2] x
// [0, 1] cut into a lower and an upper half: hanging nodes of both kinds.
void exact_mixed_hanging(HpMesh& hp) {
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    const int C = hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
    hp.refine(A, 4);
    hp.refine(C, 1);
    hp.link();
}

class ErrorExact : public etest::Estimator {
protected:
    void SetUp() override {
        Estimator::SetUp();
        narvel::cnorm = {};
        narvel::cder1 = {};
    }
    void TearDown() override {
        narvel::cnorm = {};
        narvel::cder1 = {};
        Estimator::TearDown();
    }

    // The nodes of the mesh hold the field of problem IPROB (which must lie in the spaces).
    void put_field(HpMesh& hp, int IPROB) {
        narvel::cexactem.IPROB = IPROB;
        std::map<std::pair<int, int>, zc> values;
        ASSERT_LT(stest::exact_node_values(hp, values), 1e-11);
        exact_set_all_zdofs(values);
    }

    // The sums of error_ over the active elements.
    void sums(int NP, double& erre, double& errcurl) {
        erre = errcurl = 0;
        for (int e : HpMesh::active()) {
            double a = -1, b = -1;
            narvel::error_(e, NP, a, b);
            erre += a;
            errcurl += b;
        }
    }
};

// In norm mode the two parts are the integrals of |E1h|^NP + |E2h|^NP and |curl Eh|^NP: for the
// field of problem 8, c (x^2 + y^2, -2xy) with curl -4cy, summed over a mesh of [0, 2] x [0, 1]
// with hanging nodes, they are its integrals; NP = 4 raises each component to the fourth power
// (not the square of |E|^2). cder1 is left zeroed. Against the exact solution the same field
// has no error.
TEST_F(ErrorExact, NormOfTheSolutionAndErrorOfAFieldOfTheSpace) {
    HpMesh hp(40, 400);
    exact_mixed_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(3));
    put_field(hp, 8);
    if (HasFatalFailure()) return;
    const double c2 = std::norm(kC);
    struct Case {
        int NP;
        double field, curl;
    };
    const Case cases[] = {
        {2, integrate_box(2, [&](double x, double y) { return c2 * (std::pow(x * x + y * y, 2) + 4 * x * x * y * y); }),
         integrate_box(2, [&](double, double y) { return 16 * c2 * y * y; })},
        {4,
         integrate_box(2, [&](double x, double y) { return c2 * c2 * (std::pow(x * x + y * y, 4) + 16 * std::pow(x * y, 4)); }),
         integrate_box(2, [&](double, double y) { return 256 * c2 * c2 * std::pow(y, 4); })},
    };
    narvel::cnorm.ICNORM = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("NP = " + std::to_string(c.NP));
        for (int k = 1; k <= 8; ++k) narvel::cder1.ZDER(k) = zc(3.0, 4.0);
        double erre = 0, errcurl = 0;
        sums(c.NP, erre, errcurl);
        EXPECT_NEAR(erre, c.field, 1e-12 * c.field);
        EXPECT_NEAR(errcurl, c.curl, 1e-12 * c.curl);
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(narvel::cder1.ZDER(k), zc(0.0)) << k;
    }
    // The error against problem 8's own field: round-off only (the exact field is asked of
    // exactem, which the menu does not interrupt: the problem is chosen).
    narvel::cnorm.ICNORM = 0;
    for (int e : HpMesh::active()) {
        double erre = -1, errcurl = -1;
        narvel::error_(e, 2, erre, errcurl);
        EXPECT_LT(erre, 1e-24 * cases[0].field) << e;
        EXPECT_LT(errcurl, 1e-24 * cases[0].curl) << e;
        EXPECT_GE(erre, 0.0);
    }
    // Another value than 1 is not norm mode either.
    narvel::cnorm.ICNORM = 2;
    double erre = 0, errcurl = 0;
    sums(2, erre, errcurl);
    EXPECT_LT(erre, 1e-20 * cases[0].field);
}

// The rules: a triangle's follows its middle order only (sides 3, 3, 3 and middle 2: the rule
// of order 4, 16 points), a quadrilateral with middle code 23 takes 5 x 6 Gauss points (5 in
// xi1). The field c (x, -y) of problem 5 lies in both spaces; with NP = 10 no rule of those
// sizes integrates |E|^10 exactly, so the result is the rule's own sum of the field at its
// points, which the neighbouring rules miss.
TEST_F(ErrorExact, QuadratureRulesFollowTheOrders) {
    const double c10 = std::pow(std::abs(kC), 10);
    auto f10 = [&](double x, double y) { return c10 * (std::pow(x, 10) + std::pow(y, 10)); };
    {
        SCOPED_TRACE("triangle 3, 3, 3 middle 2");
        HpMesh hp(10, 40);
        const std::vector<Pt> v = {{0.2, 0.1}, {1.3, 0.4}, {0.5, 1.2}};
        const int nel = hp.add_initial("trian", v, 1);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::split(3, 2, 22));
        put_field(hp, 5);
        if (HasFatalFailure()) return;
        const double det = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
        auto rule_sum = [&](int r) {
            double s = 0;
            for (int l = 1; l <= narvel::cintr.NPTRI(r); ++l) {
                const double a = narvel::cintr.XIGAUSS(2, l, r), b = narvel::cintr.XIGAUSS(3, l, r);
                const double x = v[0].x + a * (v[1].x - v[0].x) + b * (v[2].x - v[0].x);
                const double y = v[0].y + a * (v[1].y - v[0].y) + b * (v[2].y - v[0].y);
                s += 0.5 * narvel::cintr.WAGAUSS(l, r) * det * f10(x, y);
            }
            return s;
        };
        const int r = narvel::cintr.IRULTRI(4);
        EXPECT_EQ(narvel::cintr.NPTRI(r), 16);
        narvel::cnorm.ICNORM = 1;
        double erre = 0, errcurl = 0;
        narvel::error_(nel, 10, erre, errcurl);
        const double want = rule_sum(r), other = rule_sum(narvel::cintr.IRULTRI(5));
        EXPECT_GT(std::abs(want - other), 1e-9 * want);
        EXPECT_NEAR(erre, want, 1e-13 * want);
        EXPECT_LT(errcurl, 1e-20);
    }
    {
        SCOPED_TRACE("quadrilateral, middle 23");
        HpMesh hp(10, 40);
        const double x0 = 0.3, x1 = 1.5, y0 = 0.2, y1 = 0.9;
        const int nel = hp.add_initial("quadr", {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 1);
        hp.link();
        meshfix::NodeOrders o;
        o.side = [](int, int s, int) { return s % 2 == 1 ? 2 : 3; };
        o.middle = [](int) { return 23; };
        hp.build_nodes(o);
        put_field(hp, 5);
        if (HasFatalFailure()) return;
        auto rule_sum = [&](int n1, int n2) {
            double s = 0;
            for (const auto& [a, wa] : gausstest::legendre01(n1))
                for (const auto& [b, wb] : gausstest::legendre01(n2))
                    s += wa * wb * (x1 - x0) * (y1 - y0) * f10(x0 + a * (x1 - x0), y0 + b * (y1 - y0));
            return s;
        };
        narvel::cnorm.ICNORM = 1;
        double erre = 0, errcurl = 0;
        narvel::error_(nel, 10, erre, errcurl);
        const double want = rule_sum(5, 6);
        EXPECT_GT(std::abs(want - rule_sum(6, 5)), 1e-9 * want);
        EXPECT_GT(std::abs(want - rule_sum(6, 6)), 1e-9 * want);
        EXPECT_NEAR(erre, want, 1e-13 * want);
    }
}

// The point evaluation: the mapped point, the Jacobian determinant, E, p and the curl of the
// field at a master point; with IFLAG = 0 only the point, the other results untouched.
TEST_F(ErrorExact, PointEvaluationOfBothShapes) {
    struct Case {
        const char* type;
        std::vector<Pt> v;
    };
    const Case cases[] = {{"trian", {{0.2, 0.1}, {1.3, 0.4}, {0.5, 1.2}}}, {"quadr", {{0.1, 0.0}, {1.2, 0.3}, {1.4, 1.3}, {0.3, 1.0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        HpMesh hp(10, 40);
        const int nel = hp.add_initial(c.type, c.v, 1);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::uniform(3));
        put_field(hp, 8);
        if (HasFatalFailure()) return;
        std::array<int, 5> nord{};
        narvel::findap(nel, nord);
        rt::Arr2<double, 3, narvel::kMaxGeometryDofs> XNOD;
        narvel::nodcor(nel, XNOD.view());
        std::vector<zc> Z(200);
        narvel::solelmem(nel, Z);
        const bool tri = c.v.size() == 3;
        auto eval = tri ? &narvel::soleval_em_t : &narvel::soleval_em_q;
        const std::array<double, 2> XI = {0.3, 0.25};
        // The bilinear (or affine) map of the vertices.
        const Pt P = tri ? Pt{c.v[0].x + XI[0] * (c.v[1].x - c.v[0].x) + XI[1] * (c.v[2].x - c.v[0].x),
                              c.v[0].y + XI[0] * (c.v[1].y - c.v[0].y) + XI[1] * (c.v[2].y - c.v[0].y)}
                         : Pt{(1 - XI[0]) * (1 - XI[1]) * c.v[0].x + XI[0] * (1 - XI[1]) * c.v[1].x + XI[0] * XI[1] * c.v[2].x +
                                  (1 - XI[0]) * XI[1] * c.v[3].x,
                              (1 - XI[0]) * (1 - XI[1]) * c.v[0].y + XI[0] * (1 - XI[1]) * c.v[1].y + XI[0] * XI[1] * c.v[2].y +
                                  (1 - XI[0]) * XI[1] * c.v[3].y};
        std::array<double, 3> X{};
        double RJAC = 99;
        std::array<zc, 3> ZS = {zc(7), zc(8), zc(9)};
        zc ZCURL = 6;
        const rt::fvec<const int> NORD(nord.data(), tri ? 4 : 5);
        eval(XI, NORD, std::as_const(XNOD).view(), rt::fvec<const zc>(Z.data(), 200), 0, X, RJAC, ZS, ZCURL);
        EXPECT_NEAR(X[0], P.x, 1e-14);
        EXPECT_NEAR(X[1], P.y, 1e-14);
        EXPECT_EQ(X[2], 0.0);
        EXPECT_EQ(RJAC, 99);
        EXPECT_EQ(ZS[0], zc(7));
        EXPECT_EQ(ZS[2], zc(9));
        EXPECT_EQ(ZCURL, zc(6));

        eval(XI, NORD, std::as_const(XNOD).view(), rt::fvec<const zc>(Z.data(), 200), 1, X, RJAC, ZS, ZCURL);
        const double x = P.x, y = P.y;
        EXPECT_LT(std::abs(ZS[0] - kC * (x * x + y * y)), 1e-12);
        EXPECT_LT(std::abs(ZS[1] - kC * (-2 * x * y)), 1e-12);
        EXPECT_LT(std::abs(ZCURL - kC * (-4 * y)), 1e-12);
        EXPECT_EQ(ZS[2], zc(0.0));  // the nodes hold no multiplier
        double det = 0;
        if (tri) {
            det = (c.v[1].x - c.v[0].x) * (c.v[2].y - c.v[0].y) - (c.v[2].x - c.v[0].x) * (c.v[1].y - c.v[0].y);
        } else {
            const double dxa = (1 - XI[1]) * (c.v[1].x - c.v[0].x) + XI[1] * (c.v[2].x - c.v[3].x);
            const double dya = (1 - XI[1]) * (c.v[1].y - c.v[0].y) + XI[1] * (c.v[2].y - c.v[3].y);
            const double dxb = (1 - XI[0]) * (c.v[3].x - c.v[0].x) + XI[0] * (c.v[2].x - c.v[1].x);
            const double dyb = (1 - XI[0]) * (c.v[3].y - c.v[0].y) + XI[0] * (c.v[2].y - c.v[1].y);
            det = dxa * dyb - dxb * dya;
        }
        EXPECT_NEAR(RJAC, det, 1e-13);
    }
}

// cal_err_q at the element's own orders and coefficients: the integral of (|E1|^NP + |E2|^NP)
// / Re(ZMU) + Re(ZEPS) |curl E|^NP with the real parts of the material only. The same
// coefficients laid out at higher orders (zero for the new functions) give the same value.
TEST_F(ErrorExact, WeightedNormOfCoefficients) {
    HpMesh hp(10, 40);
    const double x0 = 0.5, x1 = 1.5, y0 = 0.0, y1 = 0.5;
    const int nel = hp.add_initial("quadr", {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 1);
    hp.link();
    hp.build_nodes(meshfix::NodeOrders::uniform(3));
    put_field(hp, 8);
    if (HasFatalFailure()) return;
    const zc mu(2.0, 0.7), eps(3.0, -0.4);
    material(1, 1, mu, eps, 0.2), material(1, 2, mu, eps, 0.2);
    std::vector<zc> Z(300);
    narvel::solelmem(nel, Z);
    const std::array<int, 5> own = {3, 3, 3, 3, 33};

    const double c2 = std::norm(kC);
    double want = 0;
    for (const auto& [a, wa] : gausstest::legendre01(12))
        for (const auto& [b, wb] : gausstest::legendre01(12)) {
            const double x = x0 + a * (x1 - x0), y = y0 + b * (y1 - y0);
            const double e = c2 * (std::pow(x * x + y * y, 2) + 4 * x * x * y * y), curl = 16 * c2 * y * y;
            want += wa * wb * (x1 - x0) * (y1 - y0) * (e / 2.0 + 3.0 * curl);
        }
    double ERRM = -1;
    narvel::cal_err_q(2, nel, rt::fvec<const int>(own.data(), 5), rt::fvec<const zc>(Z.data(), 300), ERRM);
    EXPECT_NEAR(ERRM, want, 1e-12 * want);

    // Orders 4, 5, 4, 5 and middle 45: the E coefficients moved to their places there.
    const std::array<int, 5> up = {4, 5, 4, 5, 45};
    std::array<int, 200> MAP{};
    narvel::errest_detail::e_embedding(false, rt::fvec<const int>(own.data(), 5), rt::fvec<const int>(up.data(), 5),
                                       rt::fvec<int>(MAP.data(), 200));
    int g = 0, np = 0, ne = 0;
    narvel::celndofem("quadr", rt::fvec<const int>(own.data(), 5), g, np, ne);
    std::vector<zc> ZM(400, 0.0);
    for (int k = 1; k <= ne; ++k) ZM[static_cast<std::size_t>(MAP[static_cast<std::size_t>(k - 1)] - 1)] = Z[static_cast<std::size_t>(k - 1)];
    double ERRUP = -1;
    narvel::cal_err_q(2, nel, rt::fvec<const int>(up.data(), 5), rt::fvec<const zc>(ZM.data(), 400), ERRUP);
    EXPECT_NEAR(ERRUP, want, 1e-12 * want);
}

// error_ on a slot that is neither a triangle nor a quadrilateral ends the run with status 1.
TEST_F(ErrorExact, OtherElementTypeStops) {
    HpMesh hp(10, 40);
    const int nel = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.link();
    hp.build_nodes();
    HpMesh::E(nel + 1).type = "infin";
    rt::TerminalRedirect term;
    double a = 0, b = 0;
    EXPECT_EQ(test::stop_status([&] { narvel::error_(nel + 1, 2, a, b); }), 1);
    EXPECT_NE(term.output().find("NEITHER A TRIANGLE NOR A QUADRILATERAL"), std::string::npos) << term.output();
    EXPECT_EQ(test::stop_status([&] { narvel::error_(nel, 2, a, b); }), -1);
}

}  // namespace
