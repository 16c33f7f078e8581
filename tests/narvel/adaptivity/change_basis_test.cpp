// The change-of-basis tool: the new 1D and quadrilateral families against closed forms and
// against the element technology's families, the tables of old_new and "TAPE40" of
// old_new_1d against the exact change of basis computed in rational arithmetic
// (fixtures/change_basis.py), and the refusals and pauses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/adaptivity/change_basis.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace {

using Row = std::array<double, 12>;

std::string fixture(const char* name) {
    std::ifstream f(std::string(FE2D_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

class ChangeBasis : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto& c = narvel::constraint_services();
        c.setcnstr = c.setcnstrt = c.setcnstrq = [] {};
        rt::TerminalRedirect quiet;
        narvel::const_();
        c = {};
    }
    void SetUp() override {
        narvel::install_profile();
        narvel::cr = {};
    }
    test::TempDir dir;
};

TEST_F(ChangeBasis, Shape1eClosedFormsAndDerivatives) {
    // shape1e(x, 1) = {1}; order 2 adds x - 1/2; order 3 adds (3/2) t^2 - 1/8; every function
    // is -1/2 d/dx [x(1 - x) t^(k-1)], and DV is the derivative of V.
    for (double x : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        const double t = x - 0.5;
        for (int N = 1; N <= 3; ++N) {
            Row V{}, DV{};
            narvel::shape1e(x, N, V, DV);
            EXPECT_EQ(V[0], 1.0);
            EXPECT_EQ(DV[0], 0.0);
            if (N >= 2) {
                EXPECT_NEAR(V[1], t, 1e-15);
                EXPECT_NEAR(DV[1], 1.0, 1e-15);
            }
            if (N >= 3) {
                EXPECT_NEAR(V[2], 1.5 * t * t - 0.125, 1e-15);
                EXPECT_NEAR(DV[2], 3.0 * t, 1e-15);
            }
        }
        Row V{}, DV{};
        narvel::shape1e(x, 8, V, DV);
        for (int k = 1; k <= 7; ++k) {
            // d/dx [x(1 - x) t^(k-1)] = -2t t^(k-1) + (1/4 - t^2)(k-1) t^(k-2)
            const double d = -2.0 * std::pow(t, k) + (k > 1 ? (0.25 - t * t) * (k - 1) * std::pow(t, k - 2) : 0.0);
            EXPECT_NEAR(V[static_cast<std::size_t>(k)], -0.5 * d, 1e-14) << "k " << k << " x " << x;
        }
    }
    // Derivatives against central differences, inside the interval.
    for (double x : {0.21, 0.5, 0.83}) {
        Row V{}, DV{}, Vp{}, Vm{}, D{};
        const double h = 1e-6;
        narvel::shape1e(x, 8, V, DV);
        narvel::shape1e(x + h, 8, Vp, D);
        narvel::shape1e(x - h, 8, Vm, D);
        for (int k = 0; k < 8; ++k) EXPECT_NEAR(DV[static_cast<std::size_t>(k)], (Vp[static_cast<std::size_t>(k)] - Vm[static_cast<std::size_t>(k)]) / (2 * h), 1e-8);
    }
}

TEST_F(ChangeBasis, Shape1NewEqualsShape1) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> xs{0.0, 0.5, 1.0};
    for (int i = 0; i < 20; ++i) xs.push_back(u(gen));
    for (int N = 1; N <= 9; ++N)
        for (double x : xs) {
            Row a{}, da{}, b{}, db{};
            narvel::shape1(x, N, a, da);
            narvel::shape1_new(x, N, b, db);
            for (int k = 0; k <= N; ++k) {
                EXPECT_NEAR(b[static_cast<std::size_t>(k)], a[static_cast<std::size_t>(k)], 1e-15) << N << " " << x;
                EXPECT_NEAR(db[static_cast<std::size_t>(k)], da[static_cast<std::size_t>(k)], 1e-14) << N << " " << x;
            }
        }
}

TEST_F(ChangeBasis, QuadrilateralFamiliesCountsAndDerivatives) {
    const std::array<int, 5> norder{3, 3, 3, 3, 33};
    rt::Arr1<double, 40> V, Vp, Vm;
    rt::Arr2<double, 2, 40> DV, D;
    rt::Arr2<double, 2, 40> E, Ep, Em;
    rt::Arr3<double, 2, 2, 40> DE, DD;
    int n = 0, ne = 0;
    const std::array<double, 2> xi{0.3, 0.65};
    narvel::shape2q_new(xi, norder, n, V.view(), DV.view());
    narvel::shape2qe(xi, norder, ne, E.view(), DE.view());
    EXPECT_EQ(n, 16);
    EXPECT_EQ(ne, 24);
    // Closed forms of a few functions: vertex 3 = x y; side 3's second function carries the
    // sign -1 in shape2q_new; side 3's first E function is (-1 * 1 * y, 0) in shape2qe.
    const double x = xi[0], y = xi[1];
    EXPECT_NEAR(V(3), x * y, 1e-15);
    EXPECT_NEAR(V(4 + 2 + 2 + 2), -(x * (1 - x) * (x - 0.5)) * y, 1e-15);
    EXPECT_NEAR(E(1, 2 * 3 + 1), -y, 1e-15);
    EXPECT_EQ(E(2, 2 * 3 + 1), 0.0);
    // Derivatives by central differences: DV(d, k) and DE(c, d, k) = d E_k,c / d xi_d.
    const double h = 1e-6;
    for (int d = 1; d <= 2; ++d) {
        std::array<double, 2> p = xi, m = xi;
        p[static_cast<std::size_t>(d - 1)] += h;
        m[static_cast<std::size_t>(d - 1)] -= h;
        int k1 = 0;
        narvel::shape2q_new(p, norder, k1, Vp.view(), D.view());
        narvel::shape2q_new(m, norder, k1, Vm.view(), D.view());
        for (int k = 1; k <= 16; ++k) EXPECT_NEAR(DV(d, k), (Vp(k) - Vm(k)) / (2 * h), 1e-8);
        narvel::shape2qe(p, norder, k1, Ep.view(), DD.view());
        narvel::shape2qe(m, norder, k1, Em.view(), DD.view());
        for (int k = 1; k <= 24; ++k)
            for (int c = 1; c <= 2; ++c) EXPECT_NEAR(DE(c, d, k), (Ep(c, k) - Em(c, k)) / (2 * h), 1e-8);
    }
}

TEST_F(ChangeBasis, OldNewTablesReproduceTheNewFamilies) {
    rt::TerminalRedirect term("\n\n\n");
    ASSERT_EQ(test::stop_status([] { narvel::old_new(); }), -1) << term.output();
    const std::string out = term.output();
    EXPECT_TRUE(test::in_order(out, {" for 1D shape functions:", "PAUSE - type anything", "PAUSE - type anything",
                                     "start for P, nrdofP,nrdofP_new= 16 16", " at 1", " at 2", " at 3",
                                     "PAUSE - type anything"}));
    // The 1D table, as the exact rational computation gives it.
    EXPECT_TRUE(test::has(out, fixture("old_new_1d.expected")));

    // cr: the E table and the multiplier table, zeros elsewhere.
    const auto& CR = narvel::cr.CR;
    for (int j = 1; j <= 100; ++j)
        for (int i = 1; i <= 100; ++i) {
            const bool e = i <= 24 && j <= 24, p = i > 24 && i <= 40 && j > 24 && j <= 40;
            if (!e && !p) {
                ASSERT_EQ(CR(i, j), 0.0) << i << " " << j;
            }
        }

    // Both families span the same polynomials: sum_i R(i, j) old_i = new_j at random points.
    const std::array<int, 5> old{2, 2, 2, 2, 22}, nw{3, 3, 3, 3, 33};
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int s = 0; s < 10; ++s) {
        const std::array<double, 2> xi{u(gen), u(gen)};
        rt::Arr1<double, narvel::kMaxShapeG> VG;
        rt::Arr2<double, 2, narvel::kMaxShapeG> DVG;
        rt::Arr1<double, narvel::kMaxShapeP> VP;
        rt::Arr2<double, 2, narvel::kMaxShapeP> DVP;
        rt::Arr2<double, 2, narvel::kMaxShapeE> VE;
        rt::Arr3<double, 2, 2, narvel::kMaxShapeE> DVE;
        int g = 0, p = 0, e = 0, et = 0, en = 0, eb = 0;
        narvel::shape2qem(xi, old, g, VG.view(), DVG.view(), p, VP.view(), DVP.view(), e, et, en, eb, VE.view(), DVE.view());
        ASSERT_EQ(e, 24);
        ASSERT_EQ(p, 16);
        rt::Arr2<double, 2, 40> NE;
        rt::Arr3<double, 2, 2, 40> DNE;
        rt::Arr1<double, 40> NP;
        rt::Arr2<double, 2, 40> DNP;
        int ne = 0, np = 0;
        narvel::shape2qe(xi, nw, ne, NE.view(), DNE.view());
        narvel::shape2q_new(xi, nw, np, NP.view(), DNP.view());
        for (int j = 1; j <= 24; ++j)
            for (int c = 1; c <= 2; ++c) {
                double sum = 0.0;
                for (int i = 1; i <= 24; ++i) sum += CR(i, j) * VE(c, i);
                EXPECT_NEAR(sum, NE(c, j), 1e-11) << "E function " << j;
            }
        for (int j = 1; j <= 16; ++j) {
            double sum = 0.0;
            for (int i = 1; i <= 16; ++i) sum += CR(24 + i, 24 + j) * VP(i);
            EXPECT_NEAR(sum, NP(j), 1e-11) << "multiplier function " << j;
        }
    }
}

TEST_F(ChangeBasis, Tape40IsTheExactTableInItsLayout) {
    // Written anew by every call: a longer file from before is replaced.
    test::write_file("TAPE40", std::string(5000, 'x') + "\n");
    rt::TerminalRedirect term("\n");
    ASSERT_EQ(test::stop_status([] { narvel::old_new_1d(); }), -1) << term.output();
    const std::string tape = test::read_file("TAPE40");
    const std::string expected = fixture("tape40.expected");
    EXPECT_EQ(tape, expected);
    EXPECT_EQ(split_lines(tape).size(), 24u);
    // Round-off leaves tiny values of either sign where the exact table has zeros.
    EXPECT_FALSE(test::has(tape, "-0.00000000E+00"));
    EXPECT_TRUE(test::in_order(term.output(), {" for 1D shape functions:", " i=           1", " i=           8",
                                               "PAUSE - type anything"}));
}

TEST_F(ChangeBasis, SmallCoefficientsBecomePlainZeros) {
    // Identity Gram matrix: R = BLOAD, then entries below 1e-10 (of either sign) become +0.
    rt::Arr2<double, 3, 3> A, B, R;
    rt::Arr1<int, 3> ip;
    for (int i = 1; i <= 3; ++i) A(i, i) = 1.0;
    B(1, 1) = -1e-12;
    B(2, 1) = -0.0;
    B(3, 1) = -2e-10;
    narvel::cnst_solve(3, 1, A.view(), B.view(), R.view(), ip.view());
    EXPECT_EQ(rt::fmt::E(R(1, 1), 16, 8), "  0.00000000E+00");
    EXPECT_EQ(rt::fmt::E(R(2, 1), 16, 8), "  0.00000000E+00");
    EXPECT_EQ(R(3, 1), -2e-10);
}

TEST_F(ChangeBasis, BadInput) {
    Row V{}, DV{}, DDV{};
    // Orders outside 2..8 end the run.
    for (int N : {1, 9}) {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::shape0e(0.5, N, V, DV, DDV); }), 1);
        EXPECT_TRUE(test::has(term.output(), "shape0: ERROR !!  Norder,NPMAX = " + rt::fmt::I(N, 3) + "  8"))
            << term.output();
    }
    // A point outside [0, 1] is reported with a pause; the values come anyway.
    {
        rt::TerminalRedirect term("\n");
        EXPECT_EQ(test::stop_status([&] { narvel::shape0e(1.5, 4, V, DV, DDV); }), -1);
        EXPECT_TRUE(test::in_order(term.output(), {"shape0:  WARNING !!  Xi =  0.15000E+01", "PAUSE - type anything"}))
            << term.output();
        EXPECT_DOUBLE_EQ(V[2], 1.0);
        EXPECT_DOUBLE_EQ(DDV[2], 2.0);
    }
    // A singular Gram matrix: reported, a pause, and the solves go on.
    {
        rt::Arr2<double, 2, 2> A, B, R;
        rt::Arr1<int, 2> ip;
        A(1, 1) = 1.0;
        B(1, 1) = 3.0;
        // The factorisation pauses at the small pivot, then the report pauses.
        rt::TerminalRedirect term("\n\n");
        EXPECT_EQ(test::stop_status([&] { narvel::cnst_solve(2, 1, A.view(), B.view(), R.view(), ip.view()); }), -1);
        EXPECT_TRUE(test::in_order(term.output(), {"PIVOT=", "CNST: IFLAG= 1", "CNST: type a line to go on"}))
            << term.output();
    }
}

}  // namespace
