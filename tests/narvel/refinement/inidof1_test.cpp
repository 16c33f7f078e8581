// The carry-over of an element's solution vector to new orders: the worked examples (old
// positions as labels, 0 where a new entry starts), identity and round trips over every order
// pair, several rows, and the refusals.
#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <string>
#include <vector>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using zc = std::complex<double>;

// One element record of the given type (element 1).
void one_element(const char* type) {
    auto& ds = narvel::data_structure2D;
    ds = {};
    ds.MAXELES = 1;
    ds.ELEMS = rt::Vec1<narvel::Element>(1);
    ds.ELEMS(1).type = type;
}

// Entries of a node-ordered vector, counted from the orders (not from the routines' tables).
int count(const std::vector<int>& o) {
    const bool tri = o.size() == 4;
    const int nv = tri ? 3 : 4;
    int n = nv;
    for (int i = 0; i < nv; ++i) n += 2 * o[static_cast<std::size_t>(i)] + 1;
    if (tri) {
        const int p = o[3];
        return n + p * p - 1 + p * (p - 1) / 2;
    }
    const int h = o[4] / 10, v = o[4] % 10;
    return n + h * (v + 1) + v * (h + 1) + h * v;
}

// The new vector for the old vector of labels 1, 2, ... (label k = (k, -k)), with ROWS rows.
std::vector<zc> carry(const std::vector<int>& from, const std::vector<int>& to, const std::vector<zc>& old, int rows = 1) {
    std::vector<zc> out(static_cast<std::size_t>(rows * count(to)) + 5, zc(99.0, 99.0));
    narvel::inidof1(1, rt::fvec<const int>(from.data(), static_cast<long>(from.size())),
                    rt::fvec<const int>(to.data(), static_cast<long>(to.size())), rows,
                    rt::fmat<const zc>(old.data(), rows, count(from)), rt::fmat<zc>(out.data(), rows, count(to)));
    // Nothing is written past the new vector.
    for (std::size_t j = static_cast<std::size_t>(rows * count(to)); j < out.size(); ++j) EXPECT_EQ(out[j], zc(99.0, 99.0));
    out.resize(static_cast<std::size_t>(rows * count(to)));
    return out;
}

std::vector<zc> labels(int n) {
    std::vector<zc> v;
    for (int k = 1; k <= n; ++k) v.push_back(zc(k, -k));
    return v;
}

std::vector<zc> expect(const std::vector<int>& l) {
    std::vector<zc> v;
    for (int k : l) v.push_back(k == 0 ? zc(0.0) : zc(k, -k));
    return v;
}

// The labels 1..N followed by L.
std::vector<int> then(int n, std::vector<int> l) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(k);
    v.insert(v.end(), l.begin(), l.end());
    return v;
}

TEST(Inidof1, WorkedExamples) {
    struct Case {
        const char* name;
        std::vector<int> from, to, result;
    };
    // Quadrilateral middle blocks behind sides of order 1 (4 vertices + 4 x 3 side entries).
    const int q = 16;
    auto Q = [&](std::vector<int> mid) {
        for (int& k : mid) k = k == 0 ? 0 : k + q;
        return then(q, mid);
    };
    const Case cases[] = {
        {"triangle 1111 -> 2222", {1, 1, 1, 1}, {2, 2, 2, 2}, {1, 2, 3, 4, 5, 0, 6, 0, 7, 8, 0, 9, 0, 10, 11, 0, 12, 0, 0, 0, 0, 0}},
        {"triangle middle 3 -> 4", {1, 1, 1, 3}, {1, 1, 1, 4},
         then(12, {13, 14, 0, 15, 16, 0, 17, 18, 0, 19, 20, 0, 0, 0, 0, 21, 22, 23, 0, 0, 0})},
        {"triangle 2222 -> 1111", {2, 2, 2, 2}, {1, 1, 1, 1}, {1, 2, 3, 4, 5, 7, 9, 10, 12, 14, 15, 17}},
        {"quadrilateral middle 11 -> 21", {1, 1, 1, 1, 11}, {1, 1, 1, 1, 21}, Q({1, 0, 2, 3, 0, 4, 0, 5, 0})},
        {"quadrilateral middle 22 -> 23", {1, 1, 1, 1, 22}, {1, 1, 1, 1, 23},
         Q({1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 0, 11, 0, 12, 0, 13, 14, 0, 15, 16, 0})},
        {"quadrilateral middle 22 -> 32", {1, 1, 1, 1, 22}, {1, 1, 1, 1, 32},
         Q({1, 2, 0, 3, 4, 5, 6, 0, 7, 8, 9, 10, 0, 0, 11, 12, 0, 13, 14, 15, 16, 0, 0})},
        {"quadrilateral middle 33 -> 22", {1, 1, 1, 1, 33}, {1, 1, 1, 1, 22},
         Q({1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 19, 21, 25, 26, 28, 29})},
        {"quadrilateral sides and middle", {2, 1, 3, 1, 22}, {1, 2, 3, 1, 22},
         then(4, {5, 6, 8, 10, 11, 0, 12, 0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                  31, 32, 33, 34, 35, 36, 37, 38})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        one_element(c.from.size() == 4 ? "trian" : "quadr");
        ASSERT_EQ(static_cast<int>(c.result.size()), count(c.to));
        EXPECT_EQ(carry(c.from, c.to, labels(count(c.from))), expect(c.result));
    }
}

// Every pair of orders the element may carry: the same orders copy the vector; a raise then
// the lowering back restores it; a lowering then the raise back keeps each entry or zeroes it,
// and then holds exactly the lowered vector's entries. Two rows move together.
TEST(Inidof1, OrderPairsRoundTrips) {
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> tri_order(1, narvel::kMaxOrderTri), quad_order(1, narvel::kMaxOrderQuad);
    for (int n = 0; n < 300; ++n) {
        const bool tri = n % 2 == 0;
        one_element(tri ? "trian" : "quadr");
        auto draw = [&] { return tri ? tri_order(gen) : quad_order(gen); };
        std::vector<int> lo(tri ? 4 : 5), hi(tri ? 4 : 5);
        for (std::size_t i = 0; i + (tri ? 0 : 1) < lo.size(); ++i) {
            const int a = draw(), b = draw();
            lo[i] = std::min(a, b), hi[i] = std::max(a, b);
        }
        if (!tri) {
            const int h1 = draw(), h2 = draw(), v1 = draw(), v2 = draw();
            lo[4] = 10 * std::min(h1, h2) + std::min(v1, v2);
            hi[4] = 10 * std::max(h1, h2) + std::max(v1, v2);
        }
        SCOPED_TRACE("case " + std::to_string(n));
        const int rows = 2;
        std::vector<zc> z(static_cast<std::size_t>(rows * count(hi)));
        for (std::size_t j = 0; j < z.size(); ++j) z[j] = zc(double(j + 1), 0.5 * double(j));
        EXPECT_EQ(carry(hi, hi, z, rows), z);
        const std::vector<zc> low = carry(hi, lo, z, rows);
        const std::vector<zc> back = carry(lo, hi, low, rows);
        std::size_t kept = 0;
        for (std::size_t j = 0; j < z.size(); ++j) {
            EXPECT_TRUE(back[j] == z[j] || back[j] == zc(0.0)) << j;
            kept += back[j] == z[j];
            // Rows move together: an entry of row 2 is kept exactly when row 1's is.
            if (j % 2 == 1) {
                EXPECT_EQ(back[j] == z[j], back[j - 1] == z[j - 1]);
            }
        }
        EXPECT_EQ(kept, low.size());
        EXPECT_EQ(carry(hi, lo, back, rows), low);
        std::vector<zc> zl(static_cast<std::size_t>(rows * count(lo)));
        for (std::size_t j = 0; j < zl.size(); ++j) zl[j] = zc(-double(j + 1), 2.0);
        EXPECT_EQ(carry(hi, lo, carry(lo, hi, zl, rows), rows), zl);
    }
}

TEST(Inidof1, RefusalsStop) {
    struct Case {
        const char* type;
        std::vector<int> from, to;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"trian", {1, 0, 1, 1}, {1, 1, 1, 1}, {" inidof1: ERROR !! \n", "          i,Nordold,Nordnew =   2  0  1\n"}},
        {"quadr", {1, 1, 1, 1, 11}, {1, 1, 1, 0, 11}, {" inidof1: ERROR !! \n", "          i,Nordold,Nordnew =   4  1  0\n"}},
        {"quadr", {1, 1, 1, 1, 10}, {1, 1, 1, 1, 0}, {"          nordhold,nordvold =   1  0\n"}},
        {"quadr", {1, 1, 1, 1, 11}, {1, 1, 1, 1, 1}, {"          nordhnew,nordvnew =   0  1\n"}},
        {"quadr", {1, 1, 1, 1, 12}, {1, 1, 1, 1, 21}, {" INIDOF1: enrich in h, unrich in v not available\n"}},
        {"quadr", {1, 1, 1, 1, 21}, {1, 1, 1, 1, 12}, {" INIDOF1: enrich in v, unrich in h not available\n"}},
        {"xxxxx", {1, 1, 1, 1}, {1, 1, 1, 1}, {" inidof1: ERROR !! ELEMS(Nel)%type = xxxxx\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        one_element(c.type);
        std::vector<zc> z(200), out(200);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] {
                      narvel::inidof1(1, rt::fvec<const int>(c.from.data(), static_cast<long>(c.from.size())),
                                      rt::fvec<const int>(c.to.data(), static_cast<long>(c.to.size())), 1,
                                      rt::fmat<const zc>(z.data(), 1, 200), rt::fmat<zc>(out.data(), 1, 200));
                  }),
                  1);
        EXPECT_TRUE(test::in_order(term.output(), c.lines)) << term.output();
    }
}

}  // namespace
