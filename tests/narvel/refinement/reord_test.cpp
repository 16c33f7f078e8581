// reordtem, reordqem, reordem: element vectors from field-blocked order into node order.
#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "narvel/blocks/profile.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using zc = std::complex<double>;
using Orders = std::vector<int>;

// The node-order labels of an element, written from the node blocks: each vertex its P entry,
// each side of order n its n + 1 E then n P entries, the middle node its E then P entries;
// E entries are numbered 1.. in the order sides, middle node, P entries after all E entries in
// the order vertices, sides, middle node.
std::vector<int> expected(const Orders& o) {
    const bool tri = o.size() == 4;
    const int nv = tri ? 3 : 4;
    int midE = 0, midP = 0;
    if (tri) {
        const int p = o[3];
        midE = p * p - 1;
        midP = p * (p - 1) / 2;
    } else {
        const int h = o[4] / 10, v = o[4] % 10;
        midE = h * (v + 1) + v * (h + 1);
        midP = h * v;
    }
    int nE = midE;
    for (int i = 0; i < nv; ++i) nE += o[static_cast<std::size_t>(i)] + 1;
    int e = 1, p = nE + 1;
    std::vector<int> r;
    for (int v = 0; v < nv; ++v) r.push_back(p++);
    for (int i = 0; i < nv; ++i) {
        for (int k = 0; k <= o[static_cast<std::size_t>(i)]; ++k) r.push_back(e++);
        for (int k = 0; k < o[static_cast<std::size_t>(i)]; ++k) r.push_back(p++);
    }
    for (int k = 0; k < midE; ++k) r.push_back(e++);
    for (int k = 0; k < midP; ++k) r.push_back(p++);
    return r;
}

// Runs the routine of the orders' kind on a vector of ROWS rows and N + 3 columns whose row 1
// holds the labels 1..N (as complex j - j i), row 2 and the last three columns sentinels.
struct Result {
    std::vector<int> row1;  // labels of row 1, columns 1..N
    bool rest_untouched = true;
};
Result convert(const Orders& o, int n, int rows) {
    const int cols = n + 3;
    std::vector<zc> z(static_cast<std::size_t>(rows * cols));
    const rt::fmat<zc> Z(z.data(), rows, cols);
    for (int j = 1; j <= cols; ++j) {
        Z(1, j) = zc(j, -j);
        for (int r = 2; r <= rows; ++r) Z(r, j) = zc(1000 * r + j, 0);
    }
    const rt::fvec<const int> nord(o.data(), static_cast<long>(o.size()));
    if (o.size() == 4) {
        narvel::reordtem(nord, Z);
    } else {
        narvel::reordqem(nord, Z);
    }
    Result res;
    for (int j = 1; j <= n; ++j) {
        EXPECT_EQ(Z(1, j).imag(), -Z(1, j).real());
        res.row1.push_back(static_cast<int>(Z(1, j).real()));
    }
    for (int j = 1; j <= cols; ++j) {
        if (j > n && Z(1, j) != zc(j, -j)) res.rest_untouched = false;
        for (int r = 2; r <= rows; ++r)
            if (Z(r, j) != zc(1000 * r + j, 0)) res.rest_untouched = false;
    }
    return res;
}

TEST(Reord, ExamplesEntryForEntry) {
    struct Case {
        Orders orders;
        std::vector<int> node_order;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, {7, 8, 9, 1, 2, 10, 3, 4, 11, 5, 6, 12}},
        {{2, 1, 1, 2}, {11, 12, 13, 1, 2, 3, 14, 15, 4, 5, 16, 6, 7, 17, 8, 9, 10, 18}},
        {{1, 1, 1, 1, 11}, {13, 14, 15, 16, 1, 2, 17, 3, 4, 18, 5, 6, 19, 7, 8, 20, 9, 10, 11, 12, 21}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.node_order.size());
        const Result r = convert(c.orders, n, 1);
        EXPECT_EQ(r.row1, c.node_order);
        EXPECT_TRUE(r.rest_untouched);
    }
    // The real variant gives the quadrilateral the same order.
    std::vector<double> d(21);
    for (int j = 0; j < 21; ++j) d[static_cast<std::size_t>(j)] = j + 1;
    const Orders q = {1, 1, 1, 1, 11};
    narvel::reordem(rt::fvec<const int>(q.data(), 5), rt::fmat<double>(d.data(), 1, 21));
    EXPECT_EQ(std::vector<int>(d.begin(), d.end()), cases[2].node_order);
}

TEST(Reord, WholeVectorsUpToTheMaximalOrders) {
    // Counts, the node blocks, two rows (the second untouched) and untouched columns past the
    // element's entries; order 4 fills the 51 and 96 entries of the refinement's vectors, the
    // supported maxima 117 (triangle 7) and 133 (quadrilateral 5).
    struct Case {
        Orders orders;
        int n;
    };
    const Case cases[] = {
        {{4, 4, 4, 4}, 51}, {{4, 4, 4, 4, 44}, 96}, {{7, 7, 7, 7}, 117}, {{5, 5, 5, 5, 55}, 133},
        {{2, 3, 2, 3, 23}, 51}, {{3, 1, 2, 3, 32}, 49}, {{1, 2, 3, 4}, 39}, {{7, 1, 6, 7}, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.orders));
        const std::vector<int> want = expected(c.orders);
        ASSERT_EQ(static_cast<int>(want.size()), c.n);
        const Result r = convert(c.orders, c.n, 2);
        EXPECT_EQ(r.row1, want);
        EXPECT_TRUE(r.rest_untouched);
    }
}

TEST(Reord, RealVariantLeavesLongVectorsAlone) {
    // 5, 5, 5, 5, 55 has 133 entries, more than the real variant's 100: it says so, pauses, and
    // the vector comes back as it was (never read or written past entry 100: the sanitizer
    // build checks the exact-size vector).
    narvel::install_profile();
    const Orders q = {5, 5, 5, 5, 55};
    std::vector<double> d(133);
    for (int j = 0; j < 133; ++j) d[static_cast<std::size_t>(j)] = j + 1;
    rt::TerminalRedirect term("\n");
    narvel::reordem(rt::fvec<const int>(q.data(), 5), rt::fmat<double>(d.data(), 1, 133));
    EXPECT_EQ(term.output(), " REORD: nrdofE,nrdofP,nrdof= 84 49 133\nPAUSE - type anything\n");
    for (int j = 0; j < 133; ++j) EXPECT_EQ(d[static_cast<std::size_t>(j)], j + 1);

    // Order 4 (96 entries) is converted as by the complex variant.
    const Orders q4 = {4, 4, 4, 4, 44};
    std::vector<double> d4(96);
    for (int j = 0; j < 96; ++j) d4[static_cast<std::size_t>(j)] = j + 1;
    narvel::reordem(rt::fvec<const int>(q4.data(), 5), rt::fmat<double>(d4.data(), 1, 96));
    EXPECT_EQ(std::vector<int>(d4.begin(), d4.end()), expected(q4));
}

TEST(Reord, OrdersPastTheMaximaEndTheRun) {
    const Orders t = {8, 8, 8, 8}, q = {6, 6, 6, 6, 66};
    std::vector<zc> z(400);
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { narvel::reordtem(rt::fvec<const int>(t.data(), 4), rt::fmat<zc>(z.data(), 1, 400)); }), 1);
    EXPECT_EQ(test::stop_status([&] { narvel::reordqem(rt::fvec<const int>(q.data(), 5), rt::fmat<zc>(z.data(), 1, 400)); }), 1);
    EXPECT_EQ(term.output(),
              " REORDTEM: ORDERS TOO HIGH, nrdofE,nrdofP,nrdof= 90 55 145\n"
              " REORDQEM: ORDERS TOO HIGH, nrdofE,nrdofP,nrdof= 112 64 176\n");
    for (const zc& v : z) EXPECT_EQ(v, zc(0, 0));
}

}  // namespace
