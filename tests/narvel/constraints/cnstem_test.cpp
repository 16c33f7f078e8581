// The father-to-son transfer tables of the E degrees of freedom: the collocation identity at
// arbitrary son points, the layout of the stored tables, entries known in closed form, the
// traces and the zero-pivot report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/constraints/cnstem.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrrem.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/units.hpp"
#include "support/shapeem.hpp"
#include "support/text_search.hpp"

namespace {

using emtest::Em;

// A son: father point x = o + s * (scale) componentwise; its new nodes as (c, first son
// function, count) for the table. Written here from the refinement rules, independently of
// the tables under test.
struct NewNode {
    int c, offset, count;
};
struct Son {
    const char* name;
    bool tri;
    std::array<double, 2> o, scale;
    std::vector<NewNode> nodes;
    int table;  // 0 RRTEM, 1 RRQHEM, 2 RRQVEM
};

const std::vector<Son>& sons() {
    static const std::vector<Son> s = {
        {"triangle son 1", true, {0, 0}, {0.5, 0.5}, {{1, 5, 5}, {4, 15, 15}}, 0},
        {"triangle son 2", true, {0.5, 0}, {0.5, 0.5}, {{2, 10, 5}, {5, 15, 15}}, 0},
        {"triangle son 3", true, {0, 0.5}, {0.5, 0.5}, {{3, 0, 5}, {6, 15, 15}}, 0},
        {"triangle son 4", true, {0.5, 0.5}, {-0.5, -0.5}, {{7, 15, 15}}, 0},
        {"lower son", false, {0, 0}, {1, 0.5}, {{2, 20, 40}}, 1},
        {"upper son", false, {0, 0.5}, {1, 0.5}, {{1, 0, 5}, {3, 20, 40}}, 1},
        {"left son", false, {0, 0}, {0.5, 1}, {{1, 5, 5}, {2, 20, 40}}, 2},
        {"right son", false, {0.5, 0}, {0.5, 1}, {{3, 20, 40}}, 2},
    };
    return s;
}

// The collocation of son K (0-based in sons()).
narvel::CnstemWork& work(std::size_t k) {
    static std::vector<narvel::CnstemWork> w(8);
    static std::vector<bool> done(8, false);
    if (!done[k]) {
        const int is = static_cast<int>(k % 4) + 1;
        if (k < 4)
            narvel::cnst1em_son(is, w[k]);
        else
            narvel::cnst2em_son(is, w[k]);
        done[k] = true;
    }
    return w[k];
}

double entry(int table, int a, int b, int c, int d) {
    if (table == 0) return narvel::crrrtemp.RRTEM(a, b, c, d);
    if (table == 1) return narvel::crrrqhem.RRQHEM(a, b, c, d);
    return narvel::crrrqvem.RRQVEM(a, b, c, d);
}

class TransferTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        narvel::install_profile();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::crrrtemp.RRTEM.fill(0.0);
        narvel::crrrqhem.RRQHEM.fill(0.0);
        narvel::crrrqvem.RRQVEM.fill(0.0);
        rt::TerminalRedirect term;
        narvel::cnst1em();
        narvel::cnst2em();
        output() = term.output();
    }
    static std::string& output() {
        static std::string s;
        return s;
    }
};

TEST_F(TransferTables, RunSilently) { EXPECT_EQ(output(), ""); }

TEST_F(TransferTables, FatherFunctionsAreTheSonCombinationsEverywhere) {
    // Random son points, off the collocation grids (on the triangles partly outside the son).
    std::mt19937 g(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (std::size_t k = 0; k < sons().size(); ++k) {
        const Son& son = sons()[k];
        SCOPED_TRACE(son.name);
        const emtest::Orders nord = son.tri ? emtest::Orders{4, 4, 4, 4} : emtest::Orders{4, 4, 4, 4, 44};
        const narvel::CnstemWork& W = work(k);
        double worst = 0;
        for (int i = 0; i < 25; ++i) {
            const double s1 = u(g), s2 = u(g);
            const Em small = emtest::em(nord, s1, s2);
            const Em big = emtest::em(nord, son.o[0] + son.scale[0] * s1, son.o[1] + son.scale[1] * s2);
            ASSERT_EQ(small.nE, son.tri ? 30 : 60);
            for (int j = 1; j <= big.nE; ++j) {
                for (int m = 1; m <= 2; ++m) {
                    double sum = 0;
                    for (int n = 1; n <= small.nE; ++n) sum += W.R(n, j) * small.E(m, n) / son.scale[m - 1];
                    worst = std::max(worst, std::fabs(sum - big.E(m, j)));
                }
            }
        }
        EXPECT_LT(worst, son.tri ? 1e-14 : 1e-12);
    }
}

TEST_F(TransferTables, TablesHoldTheRowsOfTheNewNodesAndZerosElsewhere) {
    // Every entry of all three tables: the coefficient of the new node's son function in the
    // father function, or 0 (other new nodes of the table, dofs beyond order 4).
    struct Dims {
        int na, nb, nc, nd;
    };
    const Dims dims[3] = {{4, 80, 7, 80}, {5, 180, 3, 180}, {5, 180, 3, 180}};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE("table " + std::to_string(t));
        std::vector<double> expect(static_cast<std::size_t>(dims[t].na * dims[t].nb * dims[t].nc * dims[t].nd), 0.0);
        auto at = [&](int a, int b, int c, int d) -> double& {
            return expect[static_cast<std::size_t>(
                (a - 1) + dims[t].na * ((b - 1) + dims[t].nb * ((c - 1) + dims[t].nc * (d - 1))))];
        };
        const int nsides = t == 0 ? 3 : 4;
        const int nmiddle = t == 0 ? 15 : 40;
        for (std::size_t k = 0; k < sons().size(); ++k) {
            const Son& son = sons()[k];
            if (son.table != t) continue;
            const narvel::CnstemWork& W = work(k);
            for (int a = 1; a <= nsides + 1; ++a) {
                const int nb = a <= nsides ? 5 : nmiddle;
                for (int b = 1; b <= nb; ++b) {
                    const int j = a <= nsides ? 5 * (a - 1) + b : 5 * nsides + b;
                    for (const NewNode& n : son.nodes)
                        for (int d = 1; d <= n.count; ++d) at(a, b, n.c, d) = W.R(n.offset + d, j);
                }
            }
        }
        int bad = 0;
        for (int d = 1; d <= dims[t].nd; ++d)
            for (int c = 1; c <= dims[t].nc; ++c)
                for (int b = 1; b <= dims[t].nb; ++b)
                    for (int a = 1; a <= dims[t].na; ++a)
                        if (entry(t, a, b, c, d) != at(a, b, c, d) && ++bad <= 5)
                            ADD_FAILURE() << "(" << a << "," << b << "," << c << "," << d << ") = " << entry(t, a, b, c, d)
                                          << ", expected " << at(a, b, c, d);
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(TransferTables, TriangleEntriesKnownInClosedForm) {
    const auto& T = narvel::crrrtemp.RRTEM;
    constexpr double tol = 1e-14;
    // The interior side of son 1 from the parallel father side 2.
    const double side[5] = {1.0 / 4, 1.0 / 4, 1.0 / 8, 1.0 / 16, 1.0 / 32};
    for (int m = 1; m <= 5; ++m)
        for (int d = 1; d <= 5; ++d) EXPECT_NEAR(T(2, m, 1, d), d == m ? side[m - 1] : 0.0, tol) << m << "," << d;

    // Father side functions 1-3 never reach a son's middle node; functions 4 and 5 of the
    // sides that meet at a son's corner do, and nothing from a side the son does not touch.
    const std::vector<std::vector<int>> touching = {{1, 3}, {1, 2}, {2, 3}, {1, 2, 3}};
    for (int son = 1; son <= 4; ++son) {
        const int c = 3 + son;
        for (int a = 1; a <= 3; ++a) {
            const bool touches = std::find(touching[son - 1].begin(), touching[son - 1].end(), a) != touching[son - 1].end();
            double low = 0, high = 0;
            for (int d = 1; d <= 15; ++d) {
                for (int b = 1; b <= 3; ++b) low = std::max(low, std::fabs(T(a, b, c, d)));
                for (int b = 4; b <= 5; ++b) high = std::max(high, std::fabs(T(a, b, c, d)));
            }
            EXPECT_LT(low, tol) << "son " << son << ", father side " << a;
            if (touches)
                EXPECT_GT(high, 1e-3) << "son " << son << ", father side " << a;
            else
                EXPECT_LT(high, tol) << "son " << son << ", father side " << a;
        }
    }
    EXPECT_NEAR(T(3, 4, 6, 1), -1.0 / 32, tol);
    EXPECT_NEAR(T(3, 5, 6, 1), 1.0 / 256, tol);
    EXPECT_NEAR(T(3, 5, 6, 2), 1.0 / 128, tol);
    EXPECT_NEAR(T(3, 5, 6, 11), -3.0 / 256, tol);

    // The middle node of son 1 from the father's, and of the turned son 4.
    const double diag[15] = {8, 16, 32, 8, 16, 32, 8, 16, 32, 16, 16, 32, 32, 32, 32};
    const int flip[15] = {1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1};
    for (int b = 1; b <= 15; ++b) {
        EXPECT_NEAR(T(4, b, 4, b), 1.0 / diag[b - 1], tol) << b;
        EXPECT_NEAR(T(4, b, 7, b), (flip[b - 1] ? -1.0 : 1.0) / diag[b - 1], tol) << b;
    }
}

TEST_F(TransferTables, QuadrilateralEntriesKnownInClosedForm) {
    constexpr double tol = 1e-12;  // the 60 x 60 collocations round a little more
    const auto& H = narvel::crrrqhem.RRQHEM;
    const auto& V = narvel::crrrqvem.RRQVEM;
    // From the parallel father side on the same half (H side 1, V side 2): 1/2 on the
    // diagonal; from the other parallel side (H side 3, V side 4): ends swapped and negated,
    // then -, +, - (the cut runs against that side).
    const double other[5][5] = {{0, -0.5, 0, 0, 0}, {-0.5, 0, 0, 0, 0}, {0, 0, -0.5, 0, 0}, {0, 0, 0, 0.5, 0},
                                {0, 0, 0, 0, -0.5}};
    for (int m = 1; m <= 5; ++m) {
        for (int d = 1; d <= 5; ++d) {
            EXPECT_NEAR(H(1, m, 1, d), m == d ? 0.5 : 0.0, tol) << m << "," << d;
            EXPECT_NEAR(V(2, m, 1, d), m == d ? 0.5 : 0.0, tol) << m << "," << d;
            EXPECT_NEAR(H(3, m, 1, d), other[m - 1][d - 1], tol) << m << "," << d;
            EXPECT_NEAR(V(4, m, 1, d), other[m - 1][d - 1], tol) << m << "," << d;
            // The perpendicular sides give the cut nothing.
            for (int a : {2, 4}) EXPECT_NEAR(H(a, m, 1, d), 0.0, tol);
            for (int a : {1, 3}) EXPECT_NEAR(V(a, m, 1, d), 0.0, tol);
        }
    }
    // From the father's middle node each dof of the cut has one entry, of magnitude 1/4:
    // the first-kind function of the parallel sides (the first dof, from the far side's
    // function with reversed sign) and the second-kind functions across the cut.
    const int hfrom[5] = {13, 5, 17, 21, 25}, vfrom[5] = {1, 9, 29, 30, 31};
    for (int d = 1; d <= 5; ++d) {
        for (int b = 1; b <= 40; ++b) {
            const double hs = b == hfrom[d - 1] ? (d == 1 ? -0.25 : 0.25) : 0.0;
            const double vs = b == vfrom[d - 1] ? (d == 1 ? -0.25 : 0.25) : 0.0;
            EXPECT_NEAR(H(5, b, 1, d), hs, tol) << "cut dof " << d << " from middle dof " << b;
            EXPECT_NEAR(V(5, b, 1, d), vs, tol) << "cut dof " << d << " from middle dof " << b;
        }
    }
    // No father side function reaches a son's middle node.
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int c = 2; c <= 3; ++c)
                for (int d = 1; d <= 40; ++d) {
                    EXPECT_NEAR(H(a, b, c, d), 0.0, tol);
                    EXPECT_NEAR(V(a, b, c, d), 0.0, tol);
                }
}

// ---- Traces and the zero pivot -----------------------------------------------------------

// Switches on the given breakpoint names (in this order) with terminal answers to the stops.
void switch_on(std::initializer_list<const char*> names) {
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    int k = 0;
    for (const char* n : names) {
        gutil::cdbg1.LPRNAME(++k) = n;
        gutil::cdbg.IPRINT(12 + k) = 1;
    }
    gutil::cdbg1.NRBREAKS = k;
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
}

using test::count_of;
using test::in_order;

TEST(TransferTraces, TriangleTracesOfTheFirstSon) {
    narvel::install_profile();
    switch_on({"CNST1", "CNST11"});
    std::string answers;
    for (int i = 0; i < 100; ++i) answers += "G\n";
    rt::TerminalRedirect term(answers);
    narvel::cnst1em();
    const std::string out = term.output();
    EXPECT_TRUE(in_order(out, {"CNST1   :MAXP", "CNST1   :MAXP", "CNST1   :NORD", "CNST11  :XISMA", "CNST11  :XIBIG",
                               "CNST11  :N", "CNST11  :ICL", "CNST11  :VSHAPSMA", "CNST11  :VSHAPBIG",
                               " BEFORE TRANSPOSING...", "CNST1   :VSHAPSMA", "CNST1   :VSHAPBIG", " AFTER TRANSPOSING...",
                               "CNST1   :VSHAPSMA", "CNST1   :VSHAPBIG", "CNST1   :R", "CNST1   :RRTEM"}))
        << out.substr(0, 2000);
    // Son 1 only: 15 points, one set of matrices.
    EXPECT_EQ(count_of(out, "CNST11  :XISMA"), 30);  // two coordinates per point
    EXPECT_EQ(count_of(out, "BEFORE TRANSPOSING..."), 1);
    EXPECT_EQ(count_of(out, "CNST1   :RRTEM"), 2);
    EXPECT_NEAR(narvel::crrrtemp.RRTEM(2, 1, 1, 1), 0.25, 1e-14);
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

TEST(TransferTraces, QuadrilateralTracesOfTheLowerAndLeftSons) {
    narvel::install_profile();
    switch_on({"CNST2", "CNST21"});
    std::string answers;
    for (int i = 0; i < 300; ++i) answers += "G\n";
    rt::TerminalRedirect term(answers);
    narvel::cnst2em();
    const std::string out = term.output();
    EXPECT_TRUE(in_order(out, {"CNST2   :MAXP", "CNST2   :NORD", "CNST21  :XISMA", "CNST21  :XIBIG",
                               " BEFORE TRANSPOSING...", "CNST2   :ICL", "CNST2   :VSHAPSMA", " AFTER TRANSPOSING...",
                               "CNST2   :R", "CNST2   :RRQHEM", "CNST21  :XISMA", " BEFORE TRANSPOSING...",
                               "CNST2   :R", "CNST2   :RRQVEM"}))
        << out.substr(0, 2000);
    EXPECT_EQ(count_of(out, "CNST21  :XISMA"), 2 * 2 * 60);
    EXPECT_EQ(count_of(out, "BEFORE TRANSPOSING..."), 2);
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

TEST(TransferTraces, ZeroPivotIsReportedAndTheRunGoesOn) {
    narvel::install_profile();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    {
        rt::TerminalRedirect term("\n");
        narvel::cnstem_check_flag("CNST1", 1);
        EXPECT_EQ(term.output(), " CNST1: IFLAG= 1\nPAUSE - type anything\n");
    }
    {
        rt::TerminalRedirect term;
        narvel::cnstem_check_flag("CNST1", 0);
        EXPECT_EQ(term.output(), "");
    }
    // A collocation at one repeated point: the matrix has equal rows.
    std::array<narvel::CnstemPoint, 30> same;
    same.fill(narvel::CnstemPoint{{0.25, 0.25}, 1, 1});
    for (std::size_t i = 15; i < 30; ++i) same[i].K1 = same[i].K2 = 2;
    const std::array<int, 4> nord = {4, 4, 4, 4};
    // The factorisation stops at the zero pivot; the son then keeps no coefficients rather than
    // solving with pivot rows that were never set.
    narvel::CnstemWork W;
    W.R.fill(7.0);
    rt::TerminalRedirect term("\n\n\n");
    narvel::cnstem_collocate({{0, 0}, {0.5, 0.5}}, same, narvel::cnstem_shape_t, nord, narvel::CnstemTrace{"CNST1"}, W);
    EXPECT_TRUE(in_order(term.output(), {"K,PIVOT=", "PAUSE - type anything", " CNST1: IFLAG= 1", "PAUSE - type anything"}))
        << term.output();
    for (int j = 1; j <= 30; ++j)
        for (int m = 1; m <= 30; ++m) ASSERT_EQ(W.R(m, j), 0.0) << m << "," << j;
}

}  // namespace
