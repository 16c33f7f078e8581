// The tools beside the generator: two cyclic boundaries made one (revise, with the transition
// codes of setitr), the element renumbering of chgidf and the range tools.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace cyclic_test {

using bostra::ccon;
using bostra::celem;
using bostra::idfc;

// A channel of 3 x 2 unit squares on [0, 3] x [0, 2]: node (i, j) is i + 4 (j - 1), element
// (i, j) is i + 3 (j - 1), counter-clockwise from its lower left corner. The bottom sides carry
// BOTTOM, the top sides TOP, the ends boundary 1.
void channel(int BOTTOM, int TOP) {
    bostra::reset_run_state();
    idfc = {};
    bostra::trans = {};
    ccon.NGNOD = 12;
    ccon.NGELEM = 6;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 4; ++i) {
            bostra::cnodet.XNOD(i + 4 * (j - 1)) = i - 1;
            bostra::cnodet.YNOD(i + 4 * (j - 1)) = j - 1;
        }
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 3; ++i) {
            const int e = i + 3 * (j - 1), n = i + 4 * (j - 1);
            const int v[4] = {n, n + 1, n + 5, n + 4};
            for (int p = 1; p <= 9; ++p) celem.nick(p, e) = p <= 4 ? v[p - 1] : 0;
            idfc.NEIGH(1, e) = j == 1 ? -BOTTOM : e - 3;
            idfc.NEIGH(2, e) = i == 3 ? -1 : e + 1;
            idfc.NEIGH(3, e) = j == 2 ? -TOP : e + 3;
            idfc.NEIGH(4, e) = i == 1 ? -1 : e - 1;
        }
}

struct Tables {
    std::vector<int> rows, neigh;
    std::vector<double> xy;
    int ngnod;
    friend bool operator==(const Tables&, const Tables&) = default;
};

Tables tables() {
    Tables t{{}, {}, {}, ccon.NGNOD};
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int k = 1; k <= 4; ++k) {
            t.rows.push_back(celem.nick(k, e));
            t.neigh.push_back(idfc.NEIGH(k, e));
        }
    for (int n = 1; n <= ccon.NGNOD; ++n) {
        t.xy.push_back(bostra::cnodet.XNOD(n));
        t.xy.push_back(bostra::cnodet.YNOD(n));
    }
    return t;
}

struct ReviseRun {
    int ncyc = 7, ierr = -1, status = -1;
    double shift = -1;
    std::string terminal, stop;
};

// Runs F; the status and text of the stop it ends in (-1 and "" when it returns).
std::pair<int, std::string> stop_of(const std::function<void()>& F) {
    try {
        F();
    } catch (const rt::RunStop& s) {
        return {s.status(), s.what()};
    }
    return {-1, ""};
}

ReviseRun run_revise() {
    test::Project p("case1");
    rt::TerminalRedirect term(test::go_lines(3));
    rt::Arr2<double, 2, 2000> B;
    ReviseRun r;
    std::tie(r.status, r.stop) = stop_of([&r, &B] { bostra::revise(r.ncyc, r.shift, r.ierr, B.view()); });
    r.terminal = term.output();
    return r;
}

TEST(Revise, WithoutCyclicBoundariesNothingChanges) {
    channel(2, 3);
    const Tables before = tables();
    const ReviseRun r = run_revise();
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.ncyc, 7);
    EXPECT_EQ(tables(), before);
}

TEST(Revise, TheBottomOfAChannelBecomesItsTop) {
    channel(10, 9);
    bostra::trans.ITRANS(5) = 150;  // a transition element counts in NCYC
    const ReviseRun r = run_revise();
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.shift, 2.0);
    EXPECT_EQ(r.ncyc, 8);
    // The bottom row's nodes are gone: eight nodes numbered 1 to 8, each where it was.
    ASSERT_EQ(ccon.NGNOD, 8);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(bostra::cnodet.XNOD(n), (n - 1) % 4) << n;
        EXPECT_EQ(bostra::cnodet.YNOD(n), 1 + (n - 1) / 4) << n;
    }
    // The bottom elements reach up to the top nodes, and face the top elements across them.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ((std::array<int, 4>{celem.nick(1, i), celem.nick(2, i), celem.nick(3, i), celem.nick(4, i)}),
                  (std::array<int, 4>{i + 4, i + 5, i + 1, i}))
            << i;
        EXPECT_EQ((std::array<int, 4>{celem.nick(1, i + 3), celem.nick(2, i + 3), celem.nick(3, i + 3), celem.nick(4, i + 3)}),
                  (std::array<int, 4>{i, i + 1, i + 5, i + 4}))
            << i;
        EXPECT_EQ(idfc.NEIGH(1, i), i + 3);
        EXPECT_EQ(idfc.NEIGH(3, i + 3), i);
        EXPECT_EQ(idfc.NEIGH(3, i), i + 3);
    }
}

TEST(Revise, BoundariesThatDoNotMatchAreRefused) {
    struct Case {
        std::string name;
        std::vector<std::array<int, 3>> sides;  // NEIGH(side, element) = value
        std::string counts;
    };
    const Case cases[] = {
        // Three sides against two.
        {"sides", {{3, 6, -1}}, "ISUM9,ISUM10= 3 2"},
        // Two sides each, but four nodes against three (the mend of an unchecked count).
        {"nodes", {{1, 3, -1}, {3, 5, -1}}, "ISUM9,ISUM10= 3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel(9, 10);
        for (const auto& [k, e, v] : c.sides) idfc.NEIGH(k, e) = v;
        const Tables before = tables();
        const ReviseRun r = run_revise();
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.ierr, 1);
        EXPECT_TRUE(test::has(r.terminal, "CYCLIC ELEMENTS DO NOT MATCH\n")) << r.terminal;
        EXPECT_TRUE(test::has(r.terminal, c.counts)) << r.terminal;
        EXPECT_EQ(tables(), before);
    }
}

TEST(Revise, NodesWithoutPartnersStopTheRun) {
    struct Case {
        std::string name, message;
        int node;
        double x, y;
    };
    const Case cases[] = {
        {"shift", "INCONSISTENT CYCLIC NODES", 10, 1.0, 2.001},
        // The x order pairs node 2 with node 11, which no element of boundary 9 shares with 9.
        {"no element", "NO CYCLIC ELEMENT MATCH FOUND", 11, 0.5, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel(10, 9);
        idfc.NEIGH(1, 2) = -1;  // bottom: elements 1 and 3
        idfc.NEIGH(3, 5) = -1;  // top: elements 4 and 6
        bostra::cnodet.XNOD(c.node) = c.x;
        bostra::cnodet.YNOD(c.node) = c.y;
        if (c.name == "no element") bostra::cnodet.XNOD(10) = 2.5;
        const ReviseRun r = run_revise();
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(test::has(r.terminal, c.message)) << r.terminal;
        EXPECT_TRUE(test::has(r.stop, "REVISE")) << r.stop;
    }
}

TEST(Setitr, TheCodesAlongBoundaryTen) {
    channel(10, 9);
    auto& t = bostra::trans.ITRANS;
    t(1) = 100;
    t(3) = 10;
    t(4) = 10;
    t(5) = -10;
    rt::Arr2<int, 2, 2> list;
    list(1, 1) = 1;
    list(2, 1) = 1;
    list(1, 2) = 2;
    list(2, 2) = 1;
    rt::Arr2<int, 3, 10> out;
    int nout = -1;
    bostra::setitr(2, list.view(), nout, out.view());
    // Marks of opposite sign across a side grow tenfold; a side of the list adds its number to
    // a code of 100; the element after side (2, 1) holds its first node at corner 1.
    EXPECT_EQ((std::vector<int>{t(1), t(2), t(3), t(4), t(5), t(6)}), (std::vector<int>{101, 0, 5, 100, -100, 0}));
    ASSERT_EQ(nout, 1);
    EXPECT_EQ((std::array<int, 3>{out(1, 1), out(2, 1), out(3, 1)}), (std::array<int, 3>{3, 3, 1}));
}

TEST(Chgidf, TransitionElementsGoLast) {
    channel(1, 1);
    rt::Arr1<int, 6> num;
    const auto neigh = idfc.NEIGH;
    bostra::chgidf(num.view());
    EXPECT_EQ((std::vector<int>{num(1), num(2), num(3), num(4), num(5), num(6)}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(idfc.NEIGH == neigh);

    auto& t = bostra::trans.ITRANS;
    t(2) = 100;
    t(4) = -150;
    t(5) = 99;
    t(6) = 98;
    bostra::chgidf(num.view());
    EXPECT_EQ((std::vector<int>{num(1), num(2), num(3), num(4), num(5), num(6)}), (std::vector<int>{1, 4, 2, 5, 0, 3}));
    // Element 1 faces 2 (now 4) and 4 (now 5); boundary sides stay.
    EXPECT_EQ((std::array<int, 4>{idfc.NEIGH(1, 1), idfc.NEIGH(2, 1), idfc.NEIGH(3, 1), idfc.NEIGH(4, 1)}),
              (std::array<int, 4>{-1, 4, 5, -1}));
}

TEST(RangeTools, ShiftScaleAndAZeroMaximum) {
    std::vector<double> a{5, 7, 6};
    bostra::transl(rt::fvec<double>(a.data(), 3), 3);
    EXPECT_EQ(a, (std::vector<double>{0, 2, 1}));
    std::vector<double> b{-4, 2};
    double factor = 0;
    bostra::scale(rt::fvec<const double>(b.data(), 2), 2, 1.0, factor);
    EXPECT_EQ(factor, 0.5);  // by the largest value, not the largest magnitude

    test::Project p("case1");
    rt::TerminalRedirect term(test::go_lines(2));
    std::vector<double> z{-3, 0};
    const auto [status, stop] = stop_of([&] { bostra::scale(rt::fvec<const double>(z.data(), 2), 2, 1.0, factor); });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(test::has(term.output(), "MAXIMUM ARRAY VALUE IS ZERO")) << term.output();
    EXPECT_TRUE(test::has(stop, "SCALE")) << stop;
}

}  // namespace cyclic_test
