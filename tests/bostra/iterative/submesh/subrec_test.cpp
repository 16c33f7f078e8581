// The whole subdomain record: a round trip, its byte layout, the reader's refusal of a record
// whose counts overrun the lists, and the digits of an activity word.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/units.hpp"
#include "submesh_fixture.hpp"
#include "support/stop_status.hpp"

namespace {

class Subrec : public ::testing::Test {
protected:
    void SetUp() override {
        test::open_subdomain_unit();
        bostra::csubact = {};
        bostra::csubrec = {};
    }
    void TearDown() override {
        rt::units().close(bostra::kSubdomainUnit);
        bostra::csubact = {};
        bostra::csubrec = {};
    }
    rt::TerminalRedirect term;
};

// A record of two own subdomains (one imported), two nodes with lists of 2 and 1 entries.
std::unique_ptr<bostra::Subrec> sample() {
    auto r = std::make_unique<bostra::Subrec>();
    r->ND0(1) = 2, r->LISTNOD0(1, 1) = 0, r->LISTNOD0(2, 1) = 524288;
    r->ND0(2) = 3, r->LISTNOD0(1, 2) = 0, r->LISTNOD0(2, 2) = -262144, r->LISTNOD0(3, 2) = 524288;
    r->ND0(3) = 2, r->LISTNOD0(1, 3) = 0, r->LISTNOD0(2, 3) = 524288;
    r->ND0(4) = 2, r->LISTNOD0(1, 4) = 0, r->LISTNOD0(2, 4) = 524288;
    r->ND1(1) = 2, r->LISTNOD1(1, 1) = 1, r->LISTNOD1(2, 1) = 2;
    r->ND1(2) = 0;
    r->ND1(3) = 1, r->LISTNOD1(1, 3) = 2;
    r->ND1(4) = 0;
    r->NODTOT = 2;
    r->IFBOUND(1) = 1, r->IFBOUND(2) = -22;
    r->IPSUBNOD(1) = 1, r->IPSUBNOD(2) = 3;
    r->NRSUBNOD(1) = 2, r->NRSUBNOD(2) = 1;
    r->LSUBNOD(1) = 11, r->LSUBNOD(2) = 32, r->LSUBNOD(3) = 24;
    r->NRSUBT = 3;
    r->IPELSUB(1) = 1, r->IPELSUB(2) = 2, r->IPELSUB(3) = 4;
    r->NRELSUB(1) = 1, r->NRELSUB(2) = 2, r->NRELSUB(3) = 1;
    r->NRELEMI = 4;
    const std::array<int, 4> el{7, 8, 9, 12}, ac{1, 65535, 18, 0};
    for (int k = 1; k <= 4; ++k) r->LELSUB(k) = el[k - 1], r->IACTPK(k) = ac[k - 1];
    r->NRELEMQ = 2;
    r->ICODSUB(1) = 21, r->ICODSUB(2) = 0;
    r->ISIDSUB(1) = 110, r->ISIDSUB(2) = 201;
    for (int j = 1; j <= 4; ++j) r->NODGLOB(j, 1) = -j, r->NODGLOB(j, 2) = 10 + j;
    return r;
}

std::vector<std::int32_t> raw(int rec, std::size_t n) {
    std::vector<std::int32_t> v(bostra::kSubdomainRecl / 4);
    EXPECT_EQ(rt::units().read_record(bostra::kSubdomainUnit, rec, std::as_writable_bytes(std::span(v))),
              rt::IoStat::ok);
    v.resize(n);
    return v;
}

TEST_F(Subrec, RoundTripKeepsEveryGroupAndFollowsTheLayout) {
    const auto r = sample();
    const int isum = bostra::subrec_put(14, 3, *r);
    // 9 counts + 9 side points + 3 active side nodes + 3*2 + 3 node entries + 7 + 9 + 13.
    EXPECT_EQ(isum, 59);
    EXPECT_EQ(bostra::subrec_isum(*r), isum);
    auto back = std::make_unique<bostra::Subrec>();
    bostra::subrec_get(14, 3, *back);
    EXPECT_EQ(back->ND0, r->ND0);
    EXPECT_EQ(back->ND1, r->ND1);
    for (int s = 1; s <= 4; ++s) {
        for (int i = 1; i <= r->ND0(s); ++i) EXPECT_EQ(back->LISTNOD0(i, s), r->LISTNOD0(i, s));
        for (int i = 1; i <= r->ND1(s); ++i) EXPECT_EQ(back->LISTNOD1(i, s), r->LISTNOD1(i, s));
    }
    EXPECT_EQ(back->IFBOUND, r->IFBOUND);
    EXPECT_EQ(back->IPSUBNOD, r->IPSUBNOD);
    EXPECT_EQ(back->NRSUBNOD, r->NRSUBNOD);
    EXPECT_EQ(back->LSUBNOD, r->LSUBNOD);
    EXPECT_EQ(back->IPELSUB, r->IPELSUB);
    EXPECT_EQ(back->NRELSUB, r->NRELSUB);
    EXPECT_EQ(back->LELSUB, r->LELSUB);
    EXPECT_EQ(back->IACTPK, r->IACTPK);
    EXPECT_EQ(back->ICODSUB, r->ICODSUB);
    EXPECT_EQ(back->ISIDSUB, r->ISIDSUB);
    EXPECT_EQ(back->NODGLOB, r->NODGLOB);
    EXPECT_EQ((std::array{back->NODTOT, back->NRSUBT, back->NRELEMI, back->NRELEMQ}), (std::array{2, 3, 4, 2}));

    const std::vector<std::int32_t> want{
        2, 0, 524288, 3, 0, -262144, 524288, 2, 0, 524288, 2, 0, 524288,  // A
        2, 1, 2, 0, 1, 2, 0,                                                // B
        2, 1, -22, 1, 3, 2, 1, 11, 32, 24,                                  // C
        3, 1, 2, 4, 1, 2, 1,                                                // D
        4, 7, 8, 9, 12, 1, 65535, 18, 0,                                    // E
        2, 21, 0, 110, 201, -1, -2, -3, -4, 11, 12, 13, 14};                // F
    EXPECT_EQ(raw(3, want.size()), want);
}

TEST_F(Subrec, ReaderRefusesCountsBeyondItsLists) {
    // Each case spoils one item of the sample's record: a side count, NODTOT, a node list that
    // does not follow the one before, NRSUBT, a run past the element list, NRELEMI, NRELEMQ.
    const std::vector<std::pair<int, std::int32_t>> cases{
        {0, 61}, {20, 501}, {25, 4}, {30, 501}, {36, 2}, {37, 1501}, {46, -1}};
    for (const auto& [at, value] : cases) {
        bostra::subrec_put(14, 1, *sample());
        auto v = raw(1, bostra::kSubdomainRecl / 4);
        v[static_cast<std::size_t>(at)] = value;
        ASSERT_TRUE(rt::units().write_record(14, 1, std::as_bytes(std::span<const std::int32_t>(v))));
        term.clear_output();
        auto back = std::make_unique<bostra::Subrec>();
        EXPECT_EQ(test::stop_status([&] { bostra::subrec_get(14, 1, *back); }), 1) << "item " << at;
        EXPECT_EQ(term.output(), " SUBMESH: RECORD 1 OF THE SUBDOMAIN FILE (UNIT 14) COULD NOT BE READ - RUN ENDED\n");
    }
}

TEST_F(Subrec, ListsFilledToTheirLimitsFitTheRecord) {
    auto r = std::make_unique<bostra::Subrec>();
    r->NODTOT = bostra::kMaxRecNodes;
    for (int n = 1; n <= r->NODTOT; ++n) r->IPSUBNOD(n) = 4 * (n - 1) + 1, r->NRSUBNOD(n) = 4;
    r->NRSUBT = r->NRELEMQ = bostra::kMaxRecSubdomains;
    r->NRELEMI = bostra::kMaxRecElements;
    for (int q = 1; q <= r->NRSUBT; ++q) r->IPELSUB(q) = 3 * (q - 1) + 1, r->NRELSUB(q) = 3;
    const int isum = bostra::subrec_put(14, 2, *r);
    EXPECT_EQ(isum, bostra::subrec_isum(*r));
    EXPECT_EQ(isum, 9 + 1500 + 2000 + 1001 + 3001 + 3001);
    auto back = std::make_unique<bostra::Subrec>();
    bostra::subrec_get(14, 2, *back);
    EXPECT_EQ(back->NRELEMI, bostra::kMaxRecElements);
    // A record that is not there cannot be read.
    EXPECT_EQ(test::stop_status([&] { bostra::subrec_get(15, 2, *back); }), 1);
}

TEST(Decode16, DigitsOfTheActivityWord) {
    struct Case {
        int ival;
        std::array<int, 16> digits;
    };
    const std::array<Case, 4> cases{{
        {0, {}},
        {65535, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {18, {0, 1, 0, 0, 1}},
        {65536 * 3 + 5, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6}},  // excess kept in IDIG(16)
    }};
    for (const Case& c : cases) {
        rt::Arr1<int, 16> d;
        bostra::decode16(c.ival, d.view());
        EXPECT_EQ(d.a, c.digits) << c.ival;
    }
}

// Once the subdomains are made, the solver's reads come from the records kept in memory, which
// hold what was last written: the file changed behind them is not seen, a record written anew
// is, and making the subdomains again reads the file afresh.
TEST_F(Subrec, RecordsReadOnceTheSubdomainsAreMadeFollowEveryWrite) {
    auto r = sample();
    bostra::subrec_put(14, 1, *r);
    bostra::csubact.made = 1;
    auto got = std::make_unique<bostra::Subrec>();
    bostra::subrec_get(14, 1, *got);
    EXPECT_EQ(got->LSUBNOD(2), 32);
    // The file's copy spoilt: the kept record still answers.
    std::vector<std::int32_t> zero(bostra::kSubdomainRecl / 4, 0);
    ASSERT_TRUE(rt::units().write_record(14, 1, std::as_bytes(std::span(zero))));
    bostra::subrec_get(14, 1, *got);
    EXPECT_EQ(got->LSUBNOD(2), 32);
    EXPECT_EQ(got->NODGLOB(4, 2), 14);
    // Written anew through the writer: read again.
    r->LSUBNOD(2) = 33;
    bostra::subrec_put(14, 1, *r);
    bostra::subrec_get(14, 1, *got);
    EXPECT_EQ(got->LSUBNOD(2), 33);
    // While the subdomains are being made, nothing is kept.
    bostra::csubact.made = 0;
    bostra::csubrec = {};
    bostra::subrec_get(14, 1, *got);
    EXPECT_TRUE(bostra::csubrec.REC.empty());
}

}  // namespace
