// cpdoft, cpdofq: one node's values out of an element's geometry and solution vectors.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using zc = std::complex<double>;
using Orders = std::vector<int>;

constexpr int kCols = 140;  // more than any element's columns
constexpr int kRows = 2;    // two right-hand sides: every row is converted alike

// Element vectors of labels: XNOD(i, j) = 100 j + i, ZSOL(r, j) = (j, r j); the node buffers
// start with a sentinel.
struct Vectors {
    std::vector<double> xnod = std::vector<double>(3 * kCols), xnoda = std::vector<double>(3 * kCols, -7.0);
    std::vector<zc> zsol = std::vector<zc>(kRows * kCols), zsola = std::vector<zc>(kRows * kCols, zc(-7, -7));
    Vectors() {
        for (int j = 1; j <= kCols; ++j) {
            for (int i = 1; i <= 3; ++i) xnod[static_cast<std::size_t>(3 * (j - 1) + i - 1)] = 100.0 * j + i;
            for (int r = 1; r <= kRows; ++r) zsol[static_cast<std::size_t>(kRows * (j - 1) + r - 1)] = zc(j, r * j);
        }
    }
    void run(const Orders& o, int node, int orient) {
        const rt::fvec<const int> nord(o.data(), static_cast<long>(o.size()));
        const rt::fmat<const double> X(xnod.data(), 3, kCols);
        const rt::fmat<const zc> Z(zsol.data(), kRows, kCols);
        const rt::fmat<double> XA(xnoda.data(), 3, kCols);
        const rt::fmat<zc> ZA(zsola.data(), kRows, kCols);
        if (o.size() == 4) {
            narvel::cpdoft(nord, node, orient, X, 3, Z, kRows, XA, ZA);
        } else {
            narvel::cpdofq(nord, node, orient, X, 3, Z, kRows, XA, ZA);
        }
    }
    // The node buffers as signed labels (column c of the element vector, negative when the
    // value changed sign), 0 past the written columns.
    std::vector<int> geometry() const {
        std::vector<int> r;
        for (int j = 1; j <= kCols; ++j) {
            const double x = xnoda[static_cast<std::size_t>(3 * (j - 1))];
            if (x == -7.0) break;
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(xnoda[static_cast<std::size_t>(3 * (j - 1) + i - 1)], x + (x > 0 ? i - 1 : 1 - i));
            r.push_back(static_cast<int>((x > 0 ? x - 1 : x + 1) / 100));
        }
        return r;
    }
    std::vector<int> solution() const {
        std::vector<int> r;
        for (int j = 1; j <= kCols; ++j) {
            const zc z = zsola[static_cast<std::size_t>(kRows * (j - 1))];
            if (z == zc(-7, -7)) break;
            EXPECT_EQ(zsola[static_cast<std::size_t>(kRows * (j - 1) + 1)], zc(z.real(), 2 * z.real()));
            r.push_back(static_cast<int>(z.real()));
        }
        return r;
    }
    int written_after(int n) const {  // columns past the first N that are no longer sentinels
        int count = 0;
        for (int j = n + 1; j <= kCols; ++j) {
            if (xnoda[static_cast<std::size_t>(3 * (j - 1))] != -7.0) ++count;
            if (zsola[static_cast<std::size_t>(kRows * (j - 1))] != zc(-7, -7)) ++count;
        }
        return count;
    }
};

std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int j = from; j <= to; ++j) r.push_back(j);
    return r;
}

TEST(Cpdof, NodesOfEachKindAndOrder) {
    struct Case {
        Orders orders;
        int node, orient;
        std::vector<int> geometry, solution;
    };
    const Case cases[] = {
        // Side of order 1: E1, E2, P1; reversed -E2, -E1, P1.
        {{1, 1, 1, 1}, 4, 1, {}, {4, 5, 6}},
        {{1, 1, 1, 1}, 4, -1, {}, {-5, -4, 6}},
        // Side 2 of order 3 of 2, 3, 4, 4: geometry columns 5, 6, solution 9..15; reversed
        // (g1, -g2) and (-E2, -E1, -E3, E4, P1, -P2, P3).
        {{2, 3, 4, 4}, 5, 1, {5, 6}, range(9, 15)},
        {{2, 3, 4, 4}, 5, 0, {5, 6}, range(9, 15)},
        {{2, 3, 4, 4}, 5, -1, {5, -6}, {-10, -9, -11, 12, 13, -14, 15}},
        // Its middle node: geometry 10..12, solution 25..45, whatever the orientation.
        {{2, 3, 4, 4}, 7, -1, {10, 11, 12}, range(25, 45)},
        {{2, 3, 4, 1}, 7, 1, {}, {}},
        {{2, 2, 2, 2}, 7, 1, {}, range(19, 22)},
        {{3, 3, 3, 3}, 7, 0, {10}, range(25, 35)},
        // Quadrilateral middle nodes 11, 23 and 44; sides of order 4 and 1, reversed.
        {{1, 1, 1, 1, 11}, 9, 1, {}, range(17, 21)},
        {{2, 3, 2, 3, 23}, 9, 1, {11, 12}, range(29, 51)},
        {{4, 4, 4, 4, 44}, 9, -1, range(17, 25), range(41, 96)},
        {{1, 1, 1, 1, 11}, 5, -1, {}, {-6, -5, 7}},
        {{2, 3, 2, 4, 23}, 8, -1, {9, -10, 11}, {-23, -22, -24, 25, -26, 27, -28, 29, -30}},
        // Vertices: column NODE into column NODE.
        {{2, 2, 2, 2}, 2, -1, {-100, 2}, {-100, 2}},
        // The supported maxima: triangle 7 (side 3 and the middle node), quadrilateral 5.
        {{7, 7, 7, 7}, 6, 1, range(16, 21), range(34, 48)},
        {{7, 7, 7, 7}, 7, 1, range(22, 36), range(49, 117)},
        {{5, 5, 5, 5, 55}, 8, 1, range(17, 20), range(38, 48)},
        {{5, 5, 5, 5, 55}, 9, 1, range(21, 36), range(49, 133)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.orders) + " node " + std::to_string(c.node) + " orient " +
                     std::to_string(c.orient));
        Vectors v;
        if (!c.geometry.empty() && c.geometry[0] == -100) {
            // A vertex lands in its own column: column 1 stays a sentinel.
            v.run(c.orders, c.node, c.orient);
            EXPECT_EQ(v.xnoda[0], -7.0);
            EXPECT_EQ(v.xnoda[3], 201.0);
            EXPECT_EQ(v.zsola[kRows], zc(2, 2));
            EXPECT_EQ(v.zsola[kRows + 1], zc(2, 4));
            EXPECT_EQ(v.written_after(2), 0);
            continue;
        }
        v.run(c.orders, c.node, c.orient);
        EXPECT_EQ(v.geometry(), c.geometry);
        EXPECT_EQ(v.solution(), c.solution);
        EXPECT_EQ(v.written_after(static_cast<int>(c.solution.size())), 0);
    }
}

TEST(Cpdof, ReversingTwiceGivesTheValuesBack) {
    // For every side order 1 to 4 (and the maxima 7 and 5): the reversed copy, put back into an
    // element vector and reversed again, is the plain copy.
    for (const bool tri : {true, false}) {
        for (int p : {1, 2, 3, 4, tri ? 7 : 5}) {
            SCOPED_TRACE(std::string(tri ? "triangle" : "quadrilateral") + " order " + std::to_string(p));
            const Orders o = tri ? Orders{p, p, p, p} : Orders{p, p, p, p, 11 * p};
            const int node = tri ? 5 : 6;  // side 2
            Vectors once;
            once.run(o, node, -1);
            Vectors twice;
            // The reversed node back in its place: side 2 starts after geometry column
            // 3 (4) + p - 1 and solution column 3 (4) + 2p + 1.
            const int g0 = (tri ? 3 : 4) + p - 1, s0 = (tri ? 3 : 4) + 2 * p + 1;
            for (int j = 1; j <= p - 1; ++j)
                for (int i = 0; i < 3; ++i)
                    twice.xnod[static_cast<std::size_t>(3 * (g0 + j - 1) + i)] =
                        once.xnoda[static_cast<std::size_t>(3 * (j - 1) + i)];
            for (int j = 1; j <= 2 * p + 1; ++j)
                for (int r = 0; r < kRows; ++r)
                    twice.zsol[static_cast<std::size_t>(kRows * (s0 + j - 1) + r)] =
                        once.zsola[static_cast<std::size_t>(kRows * (j - 1) + r)];
            twice.run(o, node, -1);
            Vectors plain;
            plain.run(o, node, 1);
            EXPECT_EQ(twice.xnoda, plain.xnoda);
            EXPECT_EQ(twice.zsola, plain.zsola);
            EXPECT_NE(once.zsola, plain.zsola);
        }
    }
}

TEST(Cpdof, Failures) {
    struct Case {
        Orders orders;
        int node;
        std::string out;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, 8, " cpdoft: ERROR !! Node = 8\n"},
        {{1, 1, 1, 1}, 0, " cpdoft: ERROR !! Node = 0\n"},
        {{1, 1, 1, 1}, -3, " cpdoft: ERROR !! Node = -3\n"},
        {{1, 1, 1, 1, 11}, 10, " cpdofq: ERROR !! Node = 10\n"},
        {{1, 1, 1, 1, 11}, 0, " cpdofq: ERROR !! Node = 0\n"},
        {{2, -1, 3, 3}, 5, " cpdoft: ERROR !! \n cpdoft: Node = 5\n cpdoft: Norder =   2 -1  3  3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        Vectors v;
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { v.run(c.orders, c.node, -1); }), 1);
        EXPECT_EQ(term.output(), c.out);
        EXPECT_EQ(v.written_after(0), 0);
    }
}

}  // namespace
