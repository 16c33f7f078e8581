// The solution transfer to sons: the stages' arrays for a bilinear father and for a lone side
// bubble, sides and interiors without functions, and the exactness of the whole transfer: a
// random father up to order 8, written into its sons by wrsons, is the same function on every
// son, for the isotropic break and both split types, each array from its own values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "nodes.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/text_search.hpp"
#include "runtime/units.hpp"

namespace {

using bostra::celem;
using bostra::cnode;
using bostra::Ucentr;
using bostra::Ucorn;
using bostra::Uedge;
using test::kIcolu;
using test::uold;
using test::unew;

struct Arrays {
    Ucorn UCORN;
    Uedge UEDGE;
    Ucentr UCENTR;
};

using Stage = void (*)(int, rt::fmat<const double>, int, Ucorn&, Uedge&, Ucentr&);
const Stage kStages[3][3] = {{bostra::breakin1, bostra::breakin2, bostra::breakin3},
                             {bostra::breaki01, bostra::breaki02, bostra::breaki03},
                             {bostra::breaki11, bostra::breaki12, bostra::breaki13}};

// The three stages of break ITYPE (0 isotropic, 1 and 2 the split types) on array U.
void transfer(int ITYPE, int NEL, rt::fmat<double> U, Arrays& a) {
    const rt::fmat<const double> Uc(U.data(), U.ld(), 4);
    for (Stage s : kStages[ITYPE]) s(NEL, Uc, kIcolu, a.UCORN, a.UEDGE, a.UCENTR);
}

// The node at local position J of element 1's row, with the value V at its first location
// (component c gets c times V).
void set_first(int J, double V) {
    const int L = cnode.NADRES(celem.nick(J, 1) / 100);
    for (int c = 1; c <= 4; ++c) uold()(L, c) = c * V;
}

struct Transfer : ::testing::Test {
    void SetUp() override { test::reset_nodes(); }
    // A unit square whose sides and interior have nodes of the given orders (0: none).
    static void father(int side, int interior) {
        auto m = test::BostraMesh::rectangle(1, 1, {.side = side, .interior = interior});
        m.hand_over();
    }
    // Garbage in the arrays, which the vertex stage must clear.
    static void dirty(Arrays& a) {
        a.UCORN.fill(99);
        a.UEDGE.fill(99);
        a.UCENTR.fill(99);
    }
};

// Everything but the listed entries of component c is 0.
void expect_only(const Arrays& a, const std::vector<std::pair<int, double>>& corners,
                 const std::vector<std::tuple<int, int, double>>& edges, int c) {
    for (int p = 1; p <= 9; ++p) {
        double want = 0;
        for (auto [q, v] : corners)
            if (q == p) want = v;
        EXPECT_NEAR(a.UCORN(p, c), c * want, 1e-14) << "point " << p << " component " << c;
    }
    for (int e = 1; e <= 12; ++e)
        for (int i = 1; i <= 7; ++i) {
            double want = 0;
            for (auto [f, k, v] : edges)
                if (f == e && k == i) want = v;
            EXPECT_NEAR(a.UEDGE(i, e, c), c * want, 1e-14) << "edge " << e << " dof " << i << " component " << c;
        }
    for (int C = 1; C <= 4; ++C)
        for (int i2 = 1; i2 <= 7; ++i2)
            for (int i1 = 1; i1 <= 7; ++i1) EXPECT_EQ(a.UCENTR(i1, i2, C, c), 0.0);
}

TEST_F(Transfer, BilinearFatherWithVertexValuesOneToFour) {
    for (int ITYPE = 0; ITYPE <= 2; ++ITYPE) {
        SCOPED_TRACE(ITYPE);
        SetUp();
        father(0, 0);
        for (int m = 1; m <= 4; ++m) set_first(m, m);
        Arrays a;
        dirty(a);
        transfer(ITYPE, 1, uold(), a);
        const std::vector<std::vector<std::pair<int, double>>> want = {
            {{1, 1}, {3, 2}, {9, 3}, {7, 4}, {2, 1.5}, {6, 2.5}, {8, 3.5}, {4, 2.5}, {5, 2.5}},
            {{1, 1}, {2, 2}, {6, 3}, {5, 4}, {3, 2.5}, {4, 2.5}},
            {{1, 1}, {3, 2}, {6, 3}, {4, 4}, {2, 1.5}, {5, 3.5}},
        };
        for (int c = 1; c <= 4; ++c) expect_only(a, want[static_cast<std::size_t>(ITYPE)], {}, c);
    }
}

// The quadratic bubble along side 1 (T2 - 1 = 2t^2 - 2): -2 at the middle, and 1/4 of each
// half's own quadratic bubble; half of it at the cut line eta = 0.
TEST_F(Transfer, ALoneSideOneBubble) {
    struct Case {
        int ITYPE;
        std::vector<std::pair<int, double>> corners;
        std::vector<std::tuple<int, int, double>> edges;
    };
    const std::vector<Case> cases = {
        {0, {{2, -2.0}, {5, -1.0}}, {{1, 1, 0.25}, {2, 1, 0.25}, {6, 1, 0.125}, {7, 1, 0.125}}},
        {1, {}, {{1, 1, 1.0}, {4, 1, 0.5}}},  // D1 keeps it, the cut D4 half of it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ITYPE);
        SetUp();
        father(2, 0);
        set_first(5, 1.0);
        Arrays a;
        dirty(a);
        transfer(k.ITYPE, 1, uold(), a);
        for (int c = 1; c <= 4; ++c) expect_only(a, k.corners, k.edges, c);
    }
}

// Sides of order 1 and an interior of order 1 have a location but no functions; a missing
// interior has neither: their values add nothing.
TEST_F(Transfer, SidesOfOrderOneAndAMissingInteriorAddNothing) {
    for (int interior : {0, 1})
        for (int ITYPE = 0; ITYPE <= 2; ++ITYPE) {
            SCOPED_TRACE(ITYPE + 10 * interior);
            SetUp();
            father(1, interior);
            for (int j = 5; j <= 8 + interior; ++j) set_first(j, 5.0);
            Arrays a;
            dirty(a);
            transfer(ITYPE, 1, uold(), a);
            for (int c = 1; c <= 4; ++c) expect_only(a, {}, {}, c);
        }
}

// Traced, each stage announces its kinds of contribution; a switch of -NEL traces that father
// only.
TEST_F(Transfer, TracesAnnounceEachKindOfContribution) {
    struct Case {
        int ITYPE;
        const char* name;
        int sw;
        std::vector<std::string> headings;
    };
    const std::vector<Case> cases = {
        {0, "BREAKIN1", -1, {"CORNER COINCIDING WITH J00", "CORNERS - CENTERS OF BIG EDGES", "CORNER - CENTER OF BIG ELEMENT"}},
        {0, "BREAKIN2", 1, {"SMALL CORNERS AT BIG EDGES...", "COLINEAR SMALL EDGES...", "CENTRAL CORNER...",
                            "TWO SMALL EDGES INSIDE..."}},
        {0, "BREAKIN3", 1, {"ON THIS WALL:", "MIDWALL CORNER:", "EDGES ON THIS WALL:", "CENTROIDS ON THIS WALL:"}},
        {1, "BREAKIN2", 1, {"SAME EDGE...", "EDGE PARALLEL INSIDE...", "SMALL CORNERS AT BIG EDGES...",
                            "COLINEAR SMALL EDGES..."}},
        {2, "BREAKIN3", 1, {"ON THIS WALL:", "CENTROID TO CENTRAL EDGE...", "CENTROIDS ON THIS WALL:"}},
        {0, "BREAKIN1", -2, {}},  // another element's switch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.ITYPE << " " << c.sw);
        SetUp();
        father(3, 3);
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = rt::Text8(c.name);
        gutil::cdbg.IPRINT(1 + 12) = c.sw;
        rt::TerminalRedirect term;
        Arrays a;
        transfer(c.ITYPE, 1, uold(), a);
        const std::string out = term.output();
        if (c.headings.empty()) {
            EXPECT_FALSE(test::has(out, "CORNER")) << out;
        } else {
            EXPECT_TRUE(test::in_order(out, c.headings));
        }
    }
}

// ---- exactness ---------------------------------------------------------------------------

// The element vector of NEL in component c of U.
std::vector<double> element_vector(int NEL, rt::fmat<double> U, int c) {
    int NDOF = 0;
    rt::Arr1<int, 9> LOC;
    rt::Arr1<double, bostra::kMaxElementDofs> UE;
    bostra::solelm(NEL, NDOF, LOC, UE, rt::fvec<const double>(&U(1, c), U.ld()));
    return std::vector<double>(UE.data(), UE.data() + NDOF);
}

// Every side and interior node of the active elements brought to order 8, the nicknames with it.
void raise_to_eight(const test::BostraMesh& m) {
    const auto elems = m.active();
    for (int e : elems)
        for (int j = 5; j <= 9; ++j) {
            const int R = m.row(e), nick = celem.nick(j, R);
            if (nick <= 0 || nick % 100 == 8) continue;
            int NICK = nick;
            bostra::modnod(nick / 100, 8, j == 9 ? 2 : 1, NICK, uold(), unew(), kIcolu);
            for (int f : elems)
                for (int k = 5; k <= 9; ++k)
                    if (celem.nick(k, m.row(f)) == nick) celem.nick(k, m.row(f)) = 100 * (nick / 100) + 8;
        }
}

void same_function_on_every_son(Transfer& fixture) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int ITYPE = 0; ITYPE <= 2; ++ITYPE)
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "break " << ITYPE << " seed " << seed);
            fixture.SetUp();
            auto m = test::BostraMesh::rectangle(1, 1, {.random_max = 8, .seed = seed});
            m.hand_over();
            std::mt19937 rng(seed);
            std::uniform_real_distribution<double> mag(0.5, 1.5);
            for (int L = 1; L <= bostra::kMaxDofs; ++L)
                for (int c = 1; c <= 4; ++c) {
                    uold()(L, c) = (rng() % 2 ? 1 : -1) * mag(rng);
                    unew()(L, c) = (rng() % 2 ? 1 : -1) * mag(rng);
                }
            const auto IDGF = test::own_orders(1);
            std::vector<std::vector<double>> fold, fnew;
            for (int c = 1; c <= 4; ++c) {
                fold.push_back(element_vector(1, uold(), c));
                fnew.push_back(element_vector(1, unew(), c));
            }

            // Each array is transferred from its own values: the other holds NaN meanwhile.
            Arrays aold, anew;
            const auto keep_new = bostra::cunew;
            bostra::cunew.UNEW.fill(nan);
            transfer(ITYPE, 1, uold(), aold);
            bostra::cunew = keep_new;
            const auto keep_old = bostra::cuold;
            bostra::cuold.UOLD.fill(nan);
            transfer(ITYPE, 1, unew(), anew);
            bostra::cuold = keep_old;

            ASSERT_TRUE(ITYPE == 0 ? m.split4(1) : m.split(1, ITYPE));
            raise_to_eight(m);
            const std::vector<int> sons = ITYPE == 0 ? std::vector<int>{4, 5, 6, 7} : std::vector<int>{2, 3};
            bostra::wrsons(ITYPE, sons, uold(), kIcolu, aold.UCORN, aold.UEDGE, aold.UCENTR);
            bostra::wrsons(ITYPE, sons, unew(), kIcolu, anew.UCORN, anew.UEDGE, anew.UCENTR);
            ASSERT_EQ(test::check_dbase({.area = 1.0}), "");

            std::uniform_real_distribution<double> unit(0.0, 1.0);
            for (int son : sons) {
                const test::Rect& r = m.rect(son);
                const auto IDGS = test::own_orders(son);
                for (int c = 1; c <= 4; ++c) {
                    const auto sold = element_vector(son, uold(), c), snew = element_vector(son, unew(), c);
                    for (int k = 0; k < 25; ++k) {
                        const double xs = 2 * unit(rng) - 1, ys = 2 * unit(rng) - 1;
                        const double x = r.x0 + (xs + 1) / 2 * (r.x1 - r.x0), y = r.y0 + (ys + 1) / 2 * (r.y1 - r.y0);
                        const double xf = 2 * x - 1, yf = 2 * y - 1;
                        const double want_old = test::expansion(IDGF, fold[static_cast<std::size_t>(c - 1)], xf, yf);
                        const double want_new = test::expansion(IDGF, fnew[static_cast<std::size_t>(c - 1)], xf, yf);
                        EXPECT_NEAR(test::expansion(IDGS, sold, xs, ys), want_old, 1e-12 * std::max(1.0, std::fabs(want_old)))
                            << "son " << son << " component " << c;
                        EXPECT_NEAR(test::expansion(IDGS, snew, xs, ys), want_new, 1e-12 * std::max(1.0, std::fabs(want_new)))
                            << "son " << son << " component " << c;
                    }
                }
            }
        }
}

TEST_F(Transfer, RandomFathersUpToOrderEightAreTheSameFunctionOnEverySon) { same_function_on_every_son(*this); }

// The same with the element library's own shape functions and constraint coefficients.
TEST_F(Transfer, RandomFathersAreTheSameFunctionOnEverySonWithTheLibrarysFunctions) {
    test::LibraryBubbles library;
    same_function_on_every_son(*this);
}

}  // namespace
