// The quart tree: boxes of codes, breaks, rows, the depth-first walk and the neighbours, on the
// tree of the worked example and on random trees checked against their geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using bostra::datasq;
using bostra::Qcode;

constexpr int S0 = 524288;

struct Box {
    int x0, x1, y0, y1;
    int size() const { return std::max(x1 - x0, y1 - y0); }
    friend bool operator==(const Box&, const Box&) = default;
};

Box box_of(Qcode code) {
    Box b{};
    int s = 0;
    bostra::decquart(19, code, b.x0, b.x1, b.y0, b.y1, s);
    EXPECT_EQ(s, b.size());
    return b;
}

// Son k of box B, by its position (1 lower-left, 2 lower-right, 3 upper-right, 4 upper-left).
Box son_box(const Box& b, int k) {
    const int xm = (b.x0 + b.x1) / 2, ym = (b.y0 + b.y1) / 2;
    switch (k) {
        case 1: return {b.x0, xm, b.y0, ym};
        case 2: return {xm, b.x1, b.y0, ym};
        case 3: return {xm, b.x1, ym, b.y1};
        default: return {b.x0, xm, ym, b.y1};
    }
}

void reset_tree() {
    datasq = {};
    for (int f = 1; f <= 200; ++f) datasq.NTREEQ(2, f) = f < 200 ? f + 1 : 0;
    datasq.NFREEQ = 1;
    datasq.NRELINQ = 1;
    datasq.NRELEMQ = 1;
}

// A quart tree grown by breaks, with its facts kept on the side: every quart's box, code, son
// position path and first son.
struct Tree {
    std::map<int, Box> box{{1, Box{0, S0, 0, S0}}};
    std::map<int, Qcode> code{{1, 1}};
    std::map<int, int> son1;  // quart -> its first son, for broken quarts
    Tree() { reset_tree(); }
    bool active(int q) const { return box.count(q) != 0 && son1.count(q) == 0; }
    void brk(int q) {
        Qcode sons[4];
        bostra::brequart(q, code.at(q), rt::fvec<Qcode>(sons, 4));
        const int f = datasq.NRFAMQ;  // families are taken in order while nothing is freed
        const int first = 1 + 4 * (f - 1) + 1;
        son1[q] = first;
        for (int k = 1; k <= 4; ++k) {
            box[first + k - 1] = son_box(box.at(q), k);
            code[first + k - 1] = sons[k - 1];
        }
    }
    std::vector<int> dfs() const {
        std::vector<int> out;
        std::vector<int> st{1};
        while (!st.empty()) {
            const int q = st.back();
            st.pop_back();
            if (active(q)) {
                out.push_back(q);
                continue;
            }
            const int f = son1.at(q);
            for (int k = 4; k >= 1; --k) st.push_back(f + k - 1);
        }
        return out;
    }
    // The neighbours by geometry: the smallest quart whose side holds side s of Q; the two sons
    // along the side when that quart has Q's size and is broken.
    std::array<int, 8> neighbours(int q) const {
        std::array<int, 8> n{};
        const Box b = box.at(q);
        for (int s = 1; s <= 4; ++s) {
            int best = 0;
            for (const auto& [r, c] : box) {
                bool holds = false;
                if (s == 1) holds = c.y1 == b.y0 && c.x0 <= b.x0 && c.x1 >= b.x1;
                if (s == 2) holds = c.x0 == b.x1 && c.y0 <= b.y0 && c.y1 >= b.y1;
                if (s == 3) holds = c.y0 == b.y1 && c.x0 <= b.x0 && c.x1 >= b.x1;
                if (s == 4) holds = c.x1 == b.x0 && c.y0 <= b.y0 && c.y1 >= b.y1;
                if (holds && (best == 0 || c.size() < box.at(best).size())) best = r;
            }
            if (best == 0) continue;
            if (box.at(best).size() == b.size() && !active(best)) {
                // The sons of BEST at Q's vertex s and at vertex s mod 4 + 1.
                const int vx[5] = {0, b.x0, b.x1, b.x1, b.x0}, vy[5] = {0, b.y0, b.y0, b.y1, b.y1};
                auto son_at = [&](int v) {
                    const int f = son1.at(best);
                    for (int k = 0; k < 4; ++k) {
                        const Box c = box.at(f + k);
                        const bool on = (s == 1 || s == 3) ? (vx[v] >= c.x0 && vx[v] <= c.x1 && (vx[v] == c.x0 || vx[v] == c.x1) &&
                                                              (s == 1 ? c.y1 == b.y0 : c.y0 == b.y1))
                                                           : (vy[v] >= c.y0 && vy[v] <= c.y1 && (vy[v] == c.y0 || vy[v] == c.y1) &&
                                                              (s == 2 ? c.x0 == b.x1 : c.x1 == b.x0));
                        if (on) return f + k;
                    }
                    return -1;
                };
                n[static_cast<std::size_t>(s - 1)] = son_at(s);
                n[static_cast<std::size_t>(s + 3)] = son_at(s % 4 + 1);
            } else {
                n[static_cast<std::size_t>(s - 1)] = best;
            }
        }
        return n;
    }
};

std::array<int, 8> neigbrq(int q) {
    std::array<int, 8> n{};
    bostra::neigbrq(q, rt::fvec<int>(n.data(), 8));
    return n;
}

int row_of(int q) {
    int r = 0;
    bostra::findnoq(q, r);
    return r;
}

class Quart : public ::testing::Test {
protected:
    rt::TerminalRedirect term;
};

TEST_F(Quart, BoxesAndSonCodes) {
    EXPECT_EQ(box_of(1), (Box{0, S0, 0, S0}));
    EXPECT_EQ(box_of(321), (Box{3 * S0 / 4, S0, S0 / 4, S0 / 2}));
    // 19 digits: a quart of level 18, two units wide, in the lower-left corner.
    EXPECT_EQ(box_of(1111111111111111111LL), (Box{0, 2, 0, 2}));
    reset_tree();
    datasq.NRSONQ = 0;
    Qcode sons[4];
    bostra::brequart(1, 1, rt::fvec<Qcode>(sons, 4));
    bostra::brequart(3, 21, rt::fvec<Qcode>(sons, 4));
    EXPECT_EQ(std::vector<Qcode>(sons, sons + 4), (std::vector<Qcode>{121, 221, 321, 421}));
    bostra::brequart(9, 421, rt::fvec<Qcode>(sons, 4));
    EXPECT_EQ(sons[3], 4421);
    // Codes beyond 32 bits: a quart of level 9 and its sons.
    bostra::brequart(10, 1111111111LL, rt::fvec<Qcode>(sons, 4));
    EXPECT_EQ(sons[3], 41111111111LL);
}

TEST_F(Quart, TheWorkedExample) {
    Tree t;
    t.brk(1);
    t.brk(3);
    EXPECT_EQ(datasq.NRFAMQ, 2);
    EXPECT_EQ(datasq.NRELEMQ, 7);
    const std::map<int, int> rows = {{2, 1}, {4, 3}, {5, 4}, {6, 2}, {7, 5}, {8, 6}, {9, 7}};
    for (auto [q, r] : rows) EXPECT_EQ(row_of(q), r) << q;
    std::vector<int> order;
    int q = 0;
    for (int i = 0; i < datasq.NRELEMQ; ++i) order.push_back(q = bostra::nelconq(q));
    EXPECT_EQ(order, (std::vector<int>{2, 6, 7, 8, 9, 4, 5}));
    EXPECT_EQ(neigbrq(2), (std::array<int, 8>{0, 6, 5, 0, 0, 9, 0, 0}));
    EXPECT_EQ(test::stop_status([&] { bostra::nelconq(5); }), 1);
    EXPECT_EQ(term.output(), " ERROR IN NELCONQ\n");
}

TEST_F(Quart, TheLastFamilyIsNeverTaken) {
    Tree t;
    std::mt19937 rng(200);
    for (int b = 1; b <= 199; ++b) {
        std::vector<int> act;
        for (int q : t.dfs())
            if (t.box.at(q).size() > 64) act.push_back(q);
        t.brk(act[rng() % act.size()]);
    }
    EXPECT_EQ(datasq.NRFAMQ, 199);
    const int q = t.dfs().front();
    Qcode sons[4];
    EXPECT_EQ(test::stop_status([&] { bostra::brequart(q, t.code.at(q), rt::fvec<Qcode>(sons, 4)); }), 1);
    EXPECT_EQ(term.output(), " BREAQUART: NO ENTRY IN NTREEQ AVAILABLE - STOP\n");
}

TEST_F(Quart, NoBreakBelowLevel18) {
    Tree t;
    int q = 1;
    for (int level = 0; level < 18; ++level) {
        t.brk(q);
        q = t.son1.at(q) + 2;  // always the upper-right son
    }
    EXPECT_EQ(t.box.at(q), (Box{S0 - 2, S0, S0 - 2, S0}));
    EXPECT_EQ(box_of(t.code.at(q)), t.box.at(q));
    Qcode sons[4];
    EXPECT_EQ(test::stop_status([&] { bostra::brequart(q, t.code.at(q), rt::fvec<Qcode>(sons, 4)); }), 1);
    EXPECT_NE(term.output().find("BREAQUART"), std::string::npos);
    EXPECT_EQ(datasq.NRFAMQ, 18);
}

TEST_F(Quart, RandomTreesAgreeWithTheirGeometry) {
    std::mt19937 rng(106);
    for (int trial = 0; trial < 25; ++trial) {
        Tree t;
        const int breaks = static_cast<int>(rng() % 60);
        for (int b = 0; b < breaks; ++b) {
            const auto act = t.dfs();
            t.brk(act[rng() % act.size()]);
        }
        const auto act = t.dfs();
        ASSERT_EQ(datasq.NRELEMQ, static_cast<int>(act.size()));
        // The walk visits the active quarts once each, depth first.
        std::vector<int> walk;
        int q = 0;
        for (int i = 0; i < datasq.NRELEMQ; ++i) walk.push_back(q = bostra::nelconq(q));
        EXPECT_EQ(walk, act);
        // The rows fill 1..1 + 3 NRFAMQ without gaps.
        std::set<int> rows;
        for (int a : act) rows.insert(row_of(a));
        EXPECT_EQ(static_cast<int>(rows.size()), 1 + 3 * datasq.NRFAMQ);
        EXPECT_EQ(*rows.begin(), 1);
        EXPECT_EQ(*rows.rbegin(), 1 + 3 * datasq.NRFAMQ);
        for (const auto& [qq, c] : t.code) {
            EXPECT_EQ(box_of(c), t.box.at(qq)) << c;
            if (t.active(qq)) {
                EXPECT_EQ(neigbrq(qq), t.neighbours(qq)) << "trial " << trial << " quart " << qq;
            }
        }
    }
    EXPECT_EQ(term.output(), "");
}

}  // namespace
