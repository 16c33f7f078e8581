// inidof4, inidof2_h, inidof2_v written against the table entries: the tables hold random
// "symbols", read here by their flat positions, and the sons' entries must be the sums the
// transfer rules give (halves of a father's side, table values, the other son of an interior
// side), with every P entry of a new node 0.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/crrrem.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using zc = std::complex<double>;
using Orders = std::vector<int>;

// The one-dimensional coefficients by their positions in crrr (counted from 1).
double at1(int pos) { return narvel::crrr.RR1.data()[pos - 1]; }
double c1() { return at1(1); }
double c2() { return at1(2); }
double m(int l) { return at1(3 * l); }
double F(int i, int l) { return at1(3 * (l + 8) + 72 * (i - 1)); }
double S(int i, int l) { return at1(3 * (l + 16) + 72 * (i - 1)); }
// The transfer tables by their positions (counted from 0).
double RRTEM(int c, int d, int n, int k) {
    return narvel::crrrtemp.RRTEM.data()[(c - 1) + 4 * (d - 1) + 320 * (n - 1) + 2240 * (k - 1)];
}
double RRQHEM(int c, int d, int n, int k) {
    return narvel::crrrqhem.RRQHEM.data()[(c - 1) + 5 * (d - 1) + 900 * (n - 1) + 2700 * (k - 1)];
}
double RRQVEM(int c, int d, int n, int k) {
    return narvel::crrrqvem.RRQVEM.data()[(c - 1) + 5 * (d - 1) + 900 * (n - 1) + 2700 * (k - 1)];
}

template <class A>
void randomize(A& a, std::mt19937& g) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (std::size_t i = 0; i < a.size(); ++i) a.data()[i] = u(g);
}

class Inidof : public ::testing::Test {
protected:
    void SetUp() override {
        std::mt19937 g(5);
        randomize(narvel::crrr.RR1, g);
        randomize(narvel::crrrtemp.RRTEM, g);
        randomize(narvel::crrrqhem.RRQHEM, g);
        randomize(narvel::crrrqvem.RRQVEM, g);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        z.resize(200);
        for (zc& v : z) v = {u(g), u(g)};
    }
    std::vector<zc> z;  // the father's vector; z(j) is its column j
    zc Z(int j) const { return z[static_cast<std::size_t>(j - 1)]; }

    std::vector<zc> sons;
    std::vector<int> orders;
    // Column J of son S's vector.
    zc son(int s, int j) const { return sons[static_cast<std::size_t>(cols_ * (s - 1) + j - 1)]; }

    void inidof4(const Orders& o) {
        cols_ = narvel::kSonColsTri;
        sons.assign(static_cast<std::size_t>(cols_ * 4), zc(77, 77));
        orders.assign(16, 0);
        narvel::inidof4(rt::fvec<const int>(o.data(), 4), 1, rt::fmat<const zc>(z.data(), 1, 200),
                        rt::fmat<int>(orders.data(), 4, 4), rt::farr3<zc>(sons.data(), 1, cols_, 4));
    }
    void inidof2(const Orders& o, int kind) {
        cols_ = narvel::kSonColsQuad;
        sons.assign(static_cast<std::size_t>(cols_ * 2), zc(77, 77));
        orders.assign(10, 0);
        const rt::fvec<const int> nord(o.data(), 5);
        const rt::fmat<const zc> ZS(z.data(), 1, 200);
        const rt::fmat<int> NS(orders.data(), 5, 2);
        const rt::farr3<zc> out(sons.data(), 1, cols_, 2);
        if (kind == 1) {
            narvel::inidof2_h(nord, 1, ZS, NS, out);
        } else {
            narvel::inidof2_v(nord, 1, ZS, NS, out);
        }
    }
    // Son S's columns FROM..FROM + N - 1 against WANT.
    void expect_block(int s, int from, const std::vector<zc>& want, const std::string& what) const {
        for (std::size_t k = 0; k < want.size(); ++k) {
            const zc got = son(s, from + static_cast<int>(k));
            EXPECT_NEAR(std::abs(got - want[k]), 0.0, 1e-14) << what << " entry " << k + 1 << ": " << got << " vs " << want[k];
        }
    }

private:
    int cols_ = 0;
};

// The value of son node N, E entry K, from the table T over the father's E entries: the
// listed (c, d, column) triples.
struct Entry {
    int c, d, col;
};
template <class T>
zc table(const T& t, const std::vector<Entry>& entries, int n, int k, const std::vector<zc>& z) {
    zc v = 0.0;
    for (const Entry& e : entries) v += t(e.c, e.d, n, k) * z[static_cast<std::size_t>(e.col - 1)];
    return v;
}

TEST_F(Inidof, TriangleOfOrderOne) {
    // 12 columns per son: vertices 1-3, sides at 4-6, 7-9, 10-12, no middle entries.
    inidof4({1, 1, 1, 1});
    EXPECT_EQ(orders, std::vector<int>(16, 1));
    const std::vector<Entry> e = {{1, 1, 4}, {1, 2, 5}, {2, 1, 7}, {2, 2, 8}, {3, 1, 10}, {3, 2, 11}};
    auto t = [&](int n, int k) { return table(RRTEM, e, n, k, z); };
    auto mu = [&](int a) { return 0.5 * (c1() * Z(a) + c2() * Z(a + 1)); };
    const zc O = 0.0;
    // Son 1: side 1 the first half of side 1, side 2 interior, side 3 the second half of side 3.
    expect_block(1, 1, {O, O, O, 0.5 * Z(4), mu(4), O, t(1, 1), t(1, 2), O, mu(10), 0.5 * Z(11), O}, "son 1");
    expect_block(2, 1, {O, O, O, mu(4), 0.5 * Z(5), O, 0.5 * Z(7), mu(7), O, t(2, 1), t(2, 2), O}, "son 2");
    expect_block(3, 1, {O, O, O, t(3, 1), t(3, 2), O, mu(7), 0.5 * Z(8), O, 0.5 * Z(10), mu(10), O}, "son 3");
    // Son 4: each interior side run the other way.
    expect_block(4, 1, {O, O, O, -t(3, 2), -t(3, 1), O, -t(1, 2), -t(1, 1), O, -t(2, 2), -t(2, 1), O}, "son 4");
}

TEST_F(Inidof, TriangleOfOrdersTwoThreeTwoThree) {
    // Father: sides at 3 (2), 8 (3), 15 (2), middle node at 20: 8 E entries 21-28, then 3 P.
    inidof4({2, 3, 2, 3});
    EXPECT_EQ(orders, (std::vector<int>{2, 3, 2, 3, 2, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3}));
    // Son 2 (2, 3, 3, 3): sides at 3, 8, 15, middle at 22. Its side 2 is the first half of the
    // father's side 2 (order 3).
    expect_block(2, 9,
                 {0.5 * Z(9), 0.5 * (c1() * Z(9) + c2() * Z(10) + m(1) * Z(11) + m(2) * Z(12)),
                  0.5 * (F(1, 1) * Z(11) + F(1, 2) * Z(12)), 0.5 * (F(2, 1) * Z(11) + F(2, 2) * Z(12)), 0.0, 0.0, 0.0},
                 "son 2 side 2");
    // The middle node of son 3 (n = 6): its E entries e get the table's entries k = ID(e), the
    // father's middle entries enter with d = ID(e), ID = 1, 2, 4, 5, 7, 8, 10, 11.
    const std::vector<int> ID = {1, 2, 4, 5, 7, 8, 10, 11};
    std::vector<Entry> e;
    for (int d = 1; d <= 3; ++d) e.push_back({1, d, 3 + d});
    for (int d = 1; d <= 4; ++d) e.push_back({2, d, 8 + d});
    for (int d = 1; d <= 3; ++d) e.push_back({3, d, 15 + d});
    for (int k = 0; k < 8; ++k) e.push_back({4, ID[static_cast<std::size_t>(k)], 21 + k});
    std::vector<zc> want;
    for (int k = 0; k < 8; ++k) want.push_back(table(RRTEM, e, 6, ID[static_cast<std::size_t>(k)], z));
    want.insert(want.end(), 3, 0.0);
    // Son 3 (3, 3, 2, 3): sides at 3, 10, 17, middle at 22.
    expect_block(3, 23, want, "son 3 middle node");
}

TEST_F(Inidof, MiddleNodeNumbersOfTheTables) {
    // Each middle E entry of the father alone, through a table whose middle entries hold their
    // own number d: the son's first middle entry shows the number the entry is read with.
    struct Case {
        Orders orders;
        std::vector<int> ID;
    };
    const Case cases[] = {
        {{2, 2, 2, 2}, {1, 4, 7}},
        {{3, 3, 3, 3}, {1, 2, 4, 5, 7, 8, 10, 11}},
        {{4, 4, 4, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {{1, 1, 1, 1, 11}, {1, 5, 9, 13}},
        {{2, 3, 2, 3, 23}, {1, 2, 5, 6, 7, 9, 10, 13, 14, 15, 17, 18, 19, 29, 30, 32, 33}},
        {{4, 2, 4, 2, 42}, {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 17, 18, 21, 22, 25, 26, 29, 32, 35, 38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.orders));
        const bool tri = c.orders.size() == 4;
        narvel::crrrtemp.RRTEM.fill(0.0);
        narvel::crrrqhem.RRQHEM.fill(0.0);
        for (int d = 1; d <= 40; ++d)
            for (int n = 1; n <= 7; ++n) {
                if (n <= 3) narvel::crrrqhem.RRQHEM(5, d, n, 1) = d;
                narvel::crrrtemp.RRTEM(4, d, n, 1) = d;
            }
        // The middle node's first column in the father's vector and in son 1's.
        int na = tri ? 3 : 4;
        for (std::size_t i = 0; i + 1 < c.orders.size(); ++i) na += 2 * c.orders[i] + 1;
        const int na1 = na;  // a quadrilateral's son 1 of a horizontal break keeps the father's orders
        int nas = 3;
        if (tri) nas += 2 * (c.orders[0] + 2 * c.orders[3]) + 3;  // son 1 (p1, p4, p3 = p4, p4)
        for (std::size_t e = 0; e < c.ID.size(); ++e) {
            std::fill(z.begin(), z.end(), zc(0, 0));
            z[static_cast<std::size_t>(na + static_cast<int>(e))] = 1.0;
            if (tri) {
                inidof4(c.orders);
                EXPECT_EQ(son(1, nas + 1), zc(c.ID[e], 0)) << "entry " << e + 1;
            } else {
                inidof2(c.orders, 1);
                EXPECT_EQ(son(1, na1 + 1), zc(c.ID[e], 0)) << "entry " << e + 1;
            }
        }
    }
}

TEST_F(Inidof, QuadrilateralBrokenHorizontally) {
    // Orders 2, 3, 2, 3, 23: sides at 4 (2), 9 (3), 16 (2), 21 (3), middle at 28 (17 E, 6 P);
    // both sons keep these orders (the cut takes NORDH = 2 = the order of sides 1 and 3).
    const Orders o = {2, 3, 2, 3, 23};
    inidof2(o, 1);
    EXPECT_EQ(orders, (std::vector<int>{2, 3, 2, 3, 23, 2, 3, 2, 3, 23}));
    const zc mu4 = 0.5 * (c1() * Z(22) + c2() * Z(23) + m(1) * Z(24) + m(2) * Z(25));
    auto half = [&](double (*coef)(int, int), int i) { return 0.5 * (coef(i, 1) * Z(24) + coef(i, 2) * Z(25)); };
    // Side 4 runs from vertex 4 to vertex 1: its first half in son 2, its second in son 1.
    expect_block(2, 22, {0.5 * Z(22), mu4, half(F, 1), half(F, 2), 0.0, 0.0, 0.0}, "son 2 side 4");
    expect_block(1, 22, {mu4, 0.5 * Z(23), half(S, 1), half(S, 2), 0.0, 0.0, 0.0}, "son 1 side 4");
    const zc mu2 = 0.5 * (c1() * Z(10) + c2() * Z(11) + m(1) * Z(12) + m(2) * Z(13));
    expect_block(1, 10, {0.5 * Z(10), mu2}, "son 1 side 2");
    expect_block(2, 10, {mu2, 0.5 * Z(11)}, "son 2 side 2");
    // Kept: son 1 vertices 1, 2 and side 1; son 2 vertices 3, 4 and side 3 (E and P); the new
    // vertices hold 0.
    expect_block(1, 1, {Z(1), Z(2), 0.0, 0.0, Z(5), Z(6), Z(7), Z(8), Z(9)}, "son 1 vertices, side 1");
    expect_block(2, 1, {0.0, 0.0, Z(3), Z(4)}, "son 2 vertices");
    expect_block(2, 17, {Z(17), Z(18), Z(19), Z(20), Z(21)}, "son 2 side 3");
    // The cut: son 2's side 1 by the table (n = 1), son 1's side 3 run the other way.
    std::vector<Entry> e;
    const int nas[4] = {4, 9, 16, 21};
    for (int c = 1; c <= 4; ++c)
        for (int d = 1; d <= o[static_cast<std::size_t>(c - 1)] + 1; ++d) e.push_back({c, d, nas[c - 1] + d});
    const std::vector<int> ID = {1, 2, 5, 6, 7, 9, 10, 13, 14, 15, 17, 18, 19, 29, 30, 32, 33};
    for (int k = 0; k < 17; ++k) e.push_back({5, ID[static_cast<std::size_t>(k)], 29 + k});
    const zc t1 = table(RRQHEM, e, 1, 1, z), t2 = table(RRQHEM, e, 1, 2, z), t3 = table(RRQHEM, e, 1, 3, z);
    expect_block(2, 5, {t1, t2, t3, 0.0, 0.0}, "son 2 side 1");
    expect_block(1, 17, {-t2, -t1, -t3, 0.0, 0.0}, "son 1 side 3");
    // Middle nodes: son 1 n = 2, son 2 n = 3; their P entries 0.
    for (int s = 1; s <= 2; ++s) {
        std::vector<zc> want;
        for (int k = 0; k < 17; ++k) want.push_back(table(RRQHEM, e, 1 + s, ID[static_cast<std::size_t>(k)], z));
        want.insert(want.end(), 6, 0.0);
        expect_block(s, 29, want, "middle node of son " + std::to_string(s));
    }
}

TEST_F(Inidof, QuadrilateralBrokenVertically) {
    // Orders 3, 1, 2, 2, 32: sides at 4 (3), 11 (1), 14 (2), 19 (2), middle at 24 (17 E, 6 P).
    // The cut (vertical order 2) is son 1's side 2 and son 2's side 4.
    const Orders o = {3, 1, 2, 2, 32};
    inidof2(o, 2);
    EXPECT_EQ(orders, (std::vector<int>{3, 2, 2, 2, 32, 3, 1, 2, 2, 32}));
    // Son 1 (3, 2, 2, 2): sides at 4, 11, 16, 21, middle at 26; son 2 (3, 1, 2, 2): as the father.
    const zc mu1 = 0.5 * (c1() * Z(5) + c2() * Z(6) + m(1) * Z(7) + m(2) * Z(8));
    auto half = [&](double (*coef)(int, int), int i) { return 0.5 * (coef(i, 1) * Z(7) + coef(i, 2) * Z(8)); };
    expect_block(1, 5, {0.5 * Z(5), mu1, half(F, 1), half(F, 2), 0.0, 0.0, 0.0}, "son 1 side 1");
    expect_block(2, 5, {mu1, 0.5 * Z(6), half(S, 1), half(S, 2), 0.0, 0.0, 0.0}, "son 2 side 1");
    // Side 3 runs from vertex 3 to vertex 4: its first half in son 2, its second in son 1.
    const zc mu3 = 0.5 * (c1() * Z(15) + c2() * Z(16) + m(1) * Z(17));
    expect_block(2, 15, {0.5 * Z(15), mu3, 0.5 * F(1, 1) * Z(17), 0.0, 0.0}, "son 2 side 3");
    expect_block(1, 17, {mu3, 0.5 * Z(16), 0.5 * S(1, 1) * Z(17), 0.0, 0.0}, "son 1 side 3");
    // Kept: son 1 vertices 1, 4 and side 4; son 2 vertices 2, 3 and side 2.
    expect_block(1, 1, {Z(1), 0.0, 0.0, Z(4)}, "son 1 vertices");
    expect_block(1, 22, {Z(20), Z(21), Z(22), Z(23), Z(24)}, "son 1 side 4");
    expect_block(2, 1, {0.0, Z(2), Z(3), 0.0}, "son 2 vertices");
    expect_block(2, 12, {Z(12), Z(13), Z(14)}, "son 2 side 2");
    std::vector<Entry> e;
    const int na[4] = {4, 11, 14, 19};
    for (int c = 1; c <= 4; ++c)
        for (int d = 1; d <= o[static_cast<std::size_t>(c - 1)] + 1; ++d) e.push_back({c, d, na[c - 1] + d});
    const std::vector<int> ID = {1, 2, 3, 5, 6, 9, 10, 11, 13, 14, 17, 18, 21, 22, 29, 32, 35};
    for (int k = 0; k < 17; ++k) e.push_back({5, ID[static_cast<std::size_t>(k)], 25 + k});
    const zc t1 = table(RRQVEM, e, 1, 1, z), t2 = table(RRQVEM, e, 1, 2, z), t3 = table(RRQVEM, e, 1, 3, z);
    expect_block(1, 12, {t1, t2, t3, 0.0, 0.0}, "son 1 side 2");
    expect_block(2, 20, {-t2, -t1, -t3, 0.0, 0.0}, "son 2 side 4");
    std::vector<zc> want;
    for (int k = 0; k < 17; ++k) want.push_back(table(RRQVEM, e, 3, ID[static_cast<std::size_t>(k)], z));
    want.insert(want.end(), 6, 0.0);
    expect_block(2, 25, want, "middle node of son 2");
}

TEST_F(Inidof, WrongInput) {
    struct Case {
        Orders orders;
        std::string out;
    };
    const Case cases[] = {
        {{2, 2, 3, 2}, " inidof4: WRONG INPUT !! Norder = 2 2 3 2\n"},
        {{5, 5, 5, 5}, " inidof4: WRONG INPUT !! Norder = 5 5 5 5\n"},  // past the tables
        {{0, 1, 1, 1}, " inidof4: WRONG INPUT !! Norder = 0 1 1 1\n"},
        {{5, 5, 5, 5, 55}, " inidof2: WRONG INPUT !! Norder = 5 5 5 5 55\n"},
        {{4, 4, 4, 4, 45}, " inidof2: WRONG INPUT !! Norder = 4 4 4 4 45\n"},
    };
    for (const Case& c : cases) {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] {
                      if (c.orders.size() == 4) {
                          inidof4(c.orders);
                      } else {
                          inidof2(c.orders, 2);
                      }
                  }),
                  1);
        EXPECT_EQ(term.output(), c.out);
        for (const zc& v : sons) EXPECT_EQ(v, zc(77, 77));
    }
}

}  // namespace
