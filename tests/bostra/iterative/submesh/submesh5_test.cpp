// The fifth pass on hand-made records: one element, two elements across a side, four around
// a point, a corner without a diagonal neighbour, and a neighbour list naming a subdomain the
// neighbour imported itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/dbg.hpp"
#include "submesh_fixture.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

class Submesh5 : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_submesh();
        test::open_subdomain_unit();
    }
    void TearDown() override {
        rt::units().close(bostra::kSubdomainUnit);
        bostra::cdata = {};
        bostra::cneig = {};
    }
    // Initial elements of a grid of NX x NY unit squares numbered row by row, each left as one
    // subdomain holding one mesh element (number 100 + initial element).
    void grid(int nx, int ny) {
        bostra::cdata.nrelin = nx * ny;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int e = j * nx + i + 1;
                auto& N = bostra::cneig.NEIG;
                N(1, e) = j > 0 ? e - nx : -1;
                N(2, e) = i < nx - 1 ? e + 1 : -2;
                N(3, e) = j < ny - 1 ? e + nx : -3;
                N(4, e) = i > 0 ? e - 1 : -4;
                bostra::subrec_put(14, e, *one_quart(100 + e));
            }
    }
    static std::unique_ptr<bostra::Subrec> one_quart(int el) {
        auto r = std::make_unique<bostra::Subrec>();
        const int side[4][2] = {{1, 2}, {2, 3}, {4, 3}, {1, 4}};
        for (int s = 1; s <= 4; ++s) {
            r->ND0(s) = 2, r->LISTNOD0(1, s) = 0, r->LISTNOD0(2, s) = bostra::kFrameSize;
            r->ND1(s) = 2, r->LISTNOD1(1, s) = side[s - 1][0], r->LISTNOD1(2, s) = side[s - 1][1];
        }
        r->NODTOT = 4;
        for (int n = 1; n <= 4; ++n) {
            r->IFBOUND(n) = n, r->IPSUBNOD(n) = n, r->NRSUBNOD(n) = 1, r->LSUBNOD(n) = 10 + n;
            r->NODGLOB(n, 1) = -n;
        }
        r->NRSUBT = r->NRELEMQ = r->NRELEMI = 1;
        r->IPELSUB(1) = r->NRELSUB(1) = 1;
        r->LELSUB(1) = el;
        r->IACTPK(1) = 0x1248 + el;
        r->ICODSUB(1) = 1;
        return r;
    }
    // One quart holding mesh element EL whose node 1 also lists, at vertex C, a second
    // subdomain (mesh element FOREIGN) that the record imported itself.
    static std::unique_ptr<bostra::Subrec> with_foreign(int el, int foreign, int c) {
        auto r = one_quart(el);
        r->NRSUBT = 2, r->NRELEMI = 2;
        r->IPELSUB(2) = 2, r->NRELSUB(2) = 1, r->LELSUB(2) = foreign;
        r->NRSUBNOD(1) = 2, r->LSUBNOD(2) = 20 + c;
        for (int n = 2; n <= 4; ++n) r->IPSUBNOD(n) = n + 1, r->LSUBNOD(n + 1) = 10 + n;
        return r;
    }
    static std::unique_ptr<bostra::Subrec> rec(int e) {
        auto r = std::make_unique<bostra::Subrec>();
        bostra::subrec_get(14, e, *r);
        return r;
    }
    // The (mesh element, vertex) pairs listed at node N of record R.
    static std::set<std::pair<int, int>> patch(const bostra::Subrec& R, int n) {
        std::set<std::pair<int, int>> out;
        for (int i = 0; i < R.NRSUBNOD(n); ++i) {
            const int v = R.LSUBNOD(R.IPSUBNOD(n) + i), q = v / 10;
            EXPECT_EQ(R.NRELSUB(q), 1);
            EXPECT_TRUE(out.insert({R.LELSUB(R.IPELSUB(q)), v % 10}).second) << "listed twice";
        }
        return out;
    }
    rt::TerminalRedirect term;
};

TEST_F(Submesh5, OneElementGetsFourCornersAndBandFour) {
    grid(1, 1);
    bostra::submesh5(14);
    EXPECT_EQ(term.output(), " SUBMESH5: NRCORN,NBAND= 4 4\n SUBMESH5: NRCORN,NBAND= 4 4\n");
    EXPECT_EQ(bostra::subm5.NHBAND, 3);
    const auto r = rec(1);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(r->NODGLOB(j, 1), j);
    EXPECT_EQ(r->NRSUBT, 1);
}

TEST_F(Submesh5, TraceShowsListsRunsAndActivityDigits) {
    grid(1, 1);
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("SUBMESH5");
    gutil::cdbg.IPRINT(1 + 12) = 1;
    bostra::submesh5(14);
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    const std::string out = term.output();
    const std::size_t a = out.find(" SUBMESH5: SUBDOMAINS CONNECTED TO NODES:\n");
    const std::size_t b = out.find(" SUBMESH5: ELEMENTS IN SUBDOMAINS: ISUB,NELs\n", a);
    const std::size_t c = out.find(" INFORMATION ABOUT ACTIVE NODES...\n", b);
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    // 0x1248 + 101 = 4781: bits 0, 2, 3, 5, 7, 9 and 12.
    EXPECT_NE(out.find(" nel,iac= 101 1 0 1 1 0 1 0 1 0 1 0 0 1 0 0 0\n", c), std::string::npos) << out;
}

TEST_F(Submesh5, TwoElementsAcrossASide) {
    grid(2, 1);
    bostra::submesh5(14);
    EXPECT_EQ(bostra::subm5.NRCORN, 6);
    EXPECT_EQ(term.output(), " SUBMESH5: NRCORN,NBAND= 6 6\n SUBMESH5: NRCORN,NBAND= 6 6\n");
    const auto a = rec(1), b = rec(2);
    // The right element's subdomain is imported once, listed at both nodes of the side.
    EXPECT_EQ(a->NRSUBT, 2);
    EXPECT_EQ(a->NRELEMI, 2);
    EXPECT_EQ(a->LELSUB(2), 102);
    EXPECT_EQ(a->IACTPK(2), 0x1248 + 102);
    EXPECT_EQ(patch(*a, 2), (std::set<std::pair<int, int>>{{101, 2}, {102, 1}}));
    EXPECT_EQ(patch(*a, 3), (std::set<std::pair<int, int>>{{101, 3}, {102, 4}}));
    EXPECT_EQ(patch(*a, 1), (std::set<std::pair<int, int>>{{101, 1}}));
    // In the higher record: the side's nodes negated, their global numbers the lower's.
    EXPECT_EQ((std::vector<int>{b->IFBOUND(1), b->IFBOUND(2), b->IFBOUND(3), b->IFBOUND(4)}),
              (std::vector<int>{-1, 2, 3, -4}));
    EXPECT_EQ((std::vector<int>{b->NODGLOB(1, 1), b->NODGLOB(2, 1), b->NODGLOB(3, 1), b->NODGLOB(4, 1)}),
              (std::vector<int>{2, 5, 6, 3}));
    EXPECT_EQ(b->NRSUBT, 1);
    // Groups A and B travel unchanged.
    EXPECT_EQ(b->ND0, one_quart(0)->ND0);
    EXPECT_EQ(b->ND1, one_quart(0)->ND1);
}

TEST_F(Submesh5, FourElementsAroundOnePoint) {
    grid(2, 2);  // 1 2 below, 3 4 above; the centre is vertex 3, 4, 2, 1 of elements 1, 2, 3, 4
    bostra::submesh5(14);
    EXPECT_EQ(bostra::subm5.NRCORN, 9);
    const auto r1 = rec(1);
    EXPECT_EQ(patch(*r1, 3), (std::set<std::pair<int, int>>{{101, 3}, {102, 4}, {103, 2}, {104, 1}}));
    const int centre = r1->NODGLOB(3, 1);
    const int vertex[5] = {0, 3, 4, 2, 1};
    for (int e = 2; e <= 4; ++e) {
        const auto r = rec(e);
        EXPECT_LT(r->IFBOUND(vertex[e]), 0) << e;
        EXPECT_EQ(r->NODGLOB(vertex[e], 1), centre) << e;
    }
    // Every point of the 3 x 3 grid is the centre of exactly one patch, and every patch names
    // every element with a corner there.
    std::vector<std::set<std::pair<int, int>>> centres;
    std::set<int> numbers;
    for (int e = 1; e <= 4; ++e) {
        const auto r = rec(e);
        for (int n = 1; n <= r->NODTOT; ++n)
            if (r->IFBOUND(n) >= 0 && r->NRSUBNOD(n) > 0) centres.push_back(patch(*r, n));
        for (int j = 1; j <= 4; ++j) numbers.insert(r->NODGLOB(j, 1));
    }
    EXPECT_EQ(centres.size(), 9u);
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::multiset<std::size_t> sizes;
    for (const auto& c : centres) sizes.insert(c.size());
    EXPECT_EQ(sizes, (std::multiset<std::size_t>{1, 1, 1, 1, 2, 2, 2, 2, 4}));
}

TEST_F(Submesh5, ACornerWithoutADiagonalNeighbourImportsOnlyAcrossItsSides) {
    // An L of three elements: 1 2 below, 3 above 1; element 2 and 3 touch only at a point,
    // and there is no element above 2.
    grid(2, 2);
    bostra::cdata.nrelin = 3;
    bostra::cneig.NEIG(3, 2) = -3;
    bostra::cneig.NEIG(2, 3) = -2;
    bostra::submesh5(14);
    EXPECT_EQ(bostra::subm5.NRCORN, 8);
    const auto r1 = rec(1);
    EXPECT_EQ(patch(*r1, 3), (std::set<std::pair<int, int>>{{101, 3}, {102, 4}, {103, 2}}));
}

TEST_F(Submesh5, UnexpectedImportedSubdomainsPause) {
    // Element 2 lists, at its node 1 and at its corner 4, a subdomain it imported itself.
    grid(2, 2);
    const auto r2 = with_foreign(102, 999, 3);
    bostra::subrec_put(14, 2, *r2);
    bostra::subrec_put(14, 4, *with_foreign(104, 998, 2));
    term.feed("go\ngo\n");
    bostra::submesh5(14);
    const std::string out = term.output();
    EXPECT_NE(out.find(" SUBMESH5: UNEXPEC\n"), std::string::npos);
    EXPECT_NE(out.find(" SUBMESH5: UNEXP\n"), std::string::npos);
    // The imports go on: both foreign subdomains are in element 1's patches.
    const auto r1 = rec(1);
    EXPECT_TRUE(patch(*r1, 2).count({999, 3}));
    EXPECT_TRUE(patch(*r1, 3).count({998, 2}));
    // Any other answer ends the run.
    grid(2, 2);
    bostra::subrec_put(14, 2, *r2);
    term.feed("no\n");
    EXPECT_EQ(test::stop_status([] { bostra::submesh5(14); }), 1);
}

TEST_F(Submesh5, ALongRecordPausesAfterItIsWritten) {
    // One element with every list at its limit: 10528 items.
    grid(1, 1);
    auto r = one_quart(101);
    r->NODTOT = bostra::kMaxRecNodes;
    for (int n = 1; n <= r->NODTOT; ++n) r->IFBOUND(n) = 0, r->IPSUBNOD(n) = 4 * n - 3, r->NRSUBNOD(n) = 4;
    r->NRSUBT = r->NRELEMQ = bostra::kMaxRecSubdomains;
    r->NRELEMI = bostra::kMaxRecElements;
    for (int q = 1; q <= r->NRSUBT; ++q) {
        r->IPELSUB(q) = 3 * q - 2, r->NRELSUB(q) = 3;
        for (int j = 1; j <= 4; ++j) r->NODGLOB(j, q) = -((q + j) % 500 + 1);
    }
    bostra::subrec_put(14, 1, *r);
    term.feed("go\n");
    bostra::submesh5(14);
    EXPECT_NE(term.output().find(" SUBMESH5: ISUM TOO BIG - 10528\n"), std::string::npos) << term.output();
    EXPECT_EQ(bostra::subm5.NRCORN, 500);
    EXPECT_GT(rec(1)->NODGLOB(1, 1), 0);
    grid(1, 1);
    bostra::subrec_put(14, 1, *r);
    term.feed("stop\n");
    EXPECT_EQ(test::stop_status([] { bostra::submesh5(14); }), 1);
}

TEST_F(Submesh5, ListsBeyondTheRecordsCapacityStop) {
    // 2 x 1 elements; the right one holds 1500 mesh elements in its one subdomain, so the left
    // one cannot import it beside its own.
    grid(2, 1);
    auto r2 = one_quart(102);
    r2->NRELEMI = r2->NRELSUB(1) = bostra::kMaxRecElements;
    for (int k = 1; k <= r2->NRELEMI; ++k) r2->LELSUB(k) = 1000 + k;
    bostra::subrec_put(14, 2, *r2);
    EXPECT_EQ(test::stop_status([] { bostra::submesh5(14); }), 1);
    EXPECT_NE(term.output().find("INITIAL ELEMENT 1 NEED MORE THAN 500 SUBDOMAINS, 1500 ELEMENTS OR 2000 NODE-LIST"),
              std::string::npos)
        << term.output();
    // Record 2 was not touched.
    EXPECT_EQ(rec(2)->IFBOUND(1), 1);
}

}  // namespace
