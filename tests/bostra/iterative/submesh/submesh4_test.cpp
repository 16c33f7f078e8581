// The fourth pass: the record of an element left as one quart, the side codes and corner
// codes, a constrained point on a side shared with a coarser initial element (nodes, hanging
// flags and activity words against the geometry), the rebuild's rules, and the messages and
// limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gutil/dbg.hpp"
#include "runtime/format.hpp"
#include "submesh_fixture.hpp"
#include "support/stop_status.hpp"

namespace {

using test::IBox;
using test::kS0;
using Ints = std::vector<int>;

class Submesh4 : public ::testing::Test {
protected:
    void SetUp() override { test::reset_submesh(); }
    void TearDown() override { rt::units().close(bostra::kSubdomainUnit); }
    // The quartering and reconciliation passes.
    static void quarter(int K2, int L2) {
        bostra::submesh1(K2, L2, 14);
        bostra::submesh2(14);
        bostra::submesh3(K2, L2, 14);
        bostra::submesh2(14);
    }
    static std::unique_ptr<bostra::Subrec> rec(int e) {
        auto r = std::make_unique<bostra::Subrec>();
        bostra::subrec_get(14, e, *r);
        return r;
    }
    // Replaces the side-point list of side S of record NEL.
    static void put_side(int nel, int s, const Ints& l) {
        rt::Arr1<int, 4> nd;
        rt::Arr2<int, 60, 4> list;
        bostra::subrec_read(14, nel, nd.view(), list.view());
        nd(s) = static_cast<int>(l.size());
        for (std::size_t i = 0; i < l.size(); ++i) list(static_cast<int>(i) + 1, s) = l[i];
        bostra::subrec_write(14, nel, nd.view(), list.view());
    }
    rt::TerminalRedirect term;
};

IBox quart_box(int code) {
    int a = 0, b = 0, c = 0, d = 0, s = 0;
    bostra::decquart(19, code, a, b, c, d, s);
    return {a, b, c, d};
}

std::array<long, 2> corner(const IBox& b, int v) { return {v == 1 || v == 4 ? b.x0 : b.x1, v <= 2 ? b.y0 : b.y1}; }

// Nibble INOD0 of an activity word from the corners POS(1..4) of an element, for the patch whose
// active subdomain vertices are ACT in subdomain box Q: a corner is inside when it lies nearer
// than the subdomain's width and height to an active subdomain vertex; vertex INOD0 always is.
int nibble(const std::array<std::array<long, 2>, 4>& pos, const IBox& q, const std::set<int>& act, int inod0) {
    int bits = 1 << (inod0 - 1);
    for (int v = 1; v <= 4; ++v)
        for (int c : act) {
            const auto sc = corner(q, c);
            if (std::abs(pos[v - 1][0] - sc[0]) < q.x1 - q.x0 && std::abs(pos[v - 1][1] - sc[1]) < q.y1 - q.y0)
                bits |= 1 << (v - 1);
        }
    return bits << (4 * (inod0 - 1));
}

TEST_F(Submesh4, AnElementLeftAsOneQuart) {
    // Four elements of half the size with K2 = 2: the root is final at once.
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    mesh.split4(1);
    quarter(2, 2);
    bostra::submesh4(2, 2, 14);
    const auto r = rec(1);
    EXPECT_EQ(r->NRELEMQ, 1);
    EXPECT_EQ(r->NRSUBT, 1);
    EXPECT_EQ(r->NODTOT, 4);
    EXPECT_EQ(r->ICODSUB(1), 1);
    const int sides[4][2] = {{1, 2}, {2, 3}, {4, 3}, {1, 4}};
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(r->ND1(s), 2);
        EXPECT_EQ((Ints{r->LISTNOD1(1, s), r->LISTNOD1(2, s)}), (Ints{sides[s - 1][0], sides[s - 1][1]}));
    }
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(r->NODGLOB(n, 1), -n);
        EXPECT_EQ(r->IFBOUND(n), n);
        EXPECT_EQ(r->NRSUBNOD(n), 1);
        EXPECT_EQ(r->LSUBNOD(r->IPSUBNOD(n)), 10 + n);
    }
    // Only the patch's own vertex is active in the quart: each element's word holds, for every
    // corner of the quart, the element corners nearer than the quart's size to it.
    ASSERT_EQ(r->NRELEMI, 4);
    const IBox q{0, kS0, 0, kS0};
    for (int k = 1; k <= 4; ++k) {
        const IBox b = test::frame_box(mesh, r->LELSUB(k));
        const std::array<std::array<long, 2>, 4> pos{corner(b, 1), corner(b, 2), corner(b, 3), corner(b, 4)};
        int want = 0;
        for (int c = 1; c <= 4; ++c) want += nibble(pos, q, {c}, c);
        EXPECT_EQ(r->IACTPK(k), want) << "element " << r->LELSUB(k);
    }
    // The whole initial element as one quart: only INOD0 is active, no vertex hangs.
    std::array<int, 4> iact{};
    bostra::actsides4(1, 1, 3, bostra::csubm4.NODSUB.view(), rt::fvec<int>(iact.data(), 4));
    EXPECT_EQ(iact, (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_EQ(bostra::cactside4.A1 + bostra::cactside4.A2, 0);
}

TEST_F(Submesh4, SideAndCornerCodes) {
    // Four quarts: the side midpoints get 10 k + s, the corners 1, 2, 3, 4, the centre 0.
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    test::refine_uniformly(mesh, 2);
    quarter(1, 2);
    bostra::submesh4(1, 2, 14);
    const auto r = rec(1);
    ASSERT_EQ(r->NRELEMQ, 4);
    EXPECT_EQ(r->NODTOT, 9);
    std::map<std::array<long, 2>, int> code;
    for (int m = 1; m <= 4; ++m)
        for (int j = 1; j <= 4; ++j) code[corner(quart_box(r->ICODSUB(m)), j)] = r->IFBOUND(-r->NODGLOB(j, m));
    const long h = kS0 / 2;
    const std::map<std::array<long, 2>, int> want{{{0, 0}, 1},  {{kS0, 0}, 2},  {{kS0, kS0}, 3}, {{0, kS0}, 4},
                                                  {{h, 0}, 21}, {{kS0, h}, 22}, {{h, kS0}, 23},  {{0, h}, 24},
                                                  {{h, h}, 0}};
    EXPECT_EQ(code, want);
    // Each side lists its three nodes from its start corner.
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(r->ND1(s), 3);
    EXPECT_EQ(r->IFBOUND(r->LISTNOD1(1, 3)), 4);
    EXPECT_EQ(r->IFBOUND(r->LISTNOD1(3, 3)), 3);
}

TEST_F(Submesh4, AConstrainedSidePointTakesTheEndsOfTheLongerSide) {
    // Left initial element in four quarts, right one a single quart: the left element's point
    // (S0, S0/2) on the shared side is constrained.
    auto mesh = test::BostraMesh::rectangle(2, 1, {1, 0});
    mesh.hand_over();
    test::refine_where(mesh, [](const test::Rect& r) { return r.x1 <= 1.0; }, 0.25);
    quarter(1, 2);
    bostra::submesh4(1, 2, 14);
    const auto r = rec(1);
    ASSERT_EQ(r->NRELEMQ, 4);
    ASSERT_EQ((Ints{r->ICODSUB(1), r->ICODSUB(2), r->ICODSUB(3), r->ICODSUB(4)}), (Ints{11, 21, 31, 41}));
    EXPECT_EQ(rec(2)->NRELEMQ, 1);
    // Quart 21 (index 2) and quart 31 (index 3) both have the two ends of the right side.
    EXPECT_EQ(r->NODGLOB(3, 2), r->NODGLOB(3, 3));
    EXPECT_EQ(r->NODGLOB(2, 3), r->NODGLOB(2, 2));
    EXPECT_EQ(r->ND1(2), 2);
    EXPECT_EQ((Ints{r->LISTNOD1(1, 2), r->LISTNOD1(2, 2)}), (Ints{-r->NODGLOB(2, 2), -r->NODGLOB(3, 3)}));
    // The point's own node is left without subdomains; the others are numbered 1 to 9.
    EXPECT_EQ(r->NODTOT, 9);
    int empty = 0;
    for (int n = 1; n <= r->NODTOT; ++n) empty += r->NRSUBNOD(n) == 0 ? 1 : 0;
    EXPECT_EQ(empty, 1);
    // Position digit and hanging flags: the vertex at the point hangs in both quarts.
    EXPECT_EQ((Ints{r->ISIDSUB(1), r->ISIDSUB(2), r->ISIDSUB(3), r->ISIDSUB(4)}), (Ints{100, 210, 301, 400}));

    // Activity words of the two quarts at the right side's ends, against the geometry: element
    // corners on the shared side at S0/4 or 3 S0/4 hang, and count at the far end of the
    // right element's side.
    struct Patch {
        int m, inod0;
        std::set<int> act;
    };
    const Patch patches[] = {{2, 2, {2, 3}}, {2, 3, {3}}, {3, 2, {2}}, {3, 3, {3, 2}}};
    for (const Patch& p : patches) {
        const IBox q = quart_box(r->ICODSUB(p.m));
        for (int k = r->IPELSUB(p.m); k < r->IPELSUB(p.m) + r->NRELSUB(p.m); ++k) {
            const IBox b = test::frame_box(mesh, r->LELSUB(k));
            std::array<std::array<long, 2>, 4> pos{corner(b, 1), corner(b, 2), corner(b, 3), corner(b, 4)};
            for (auto& c : pos)
                if (c[0] == kS0 && c[1] % (kS0 / 2) != 0) {
                    const long lo = c[1] / (kS0 / 2) * (kS0 / 2), hi = lo + kS0 / 2;
                    c[1] = (b.y0 == lo || b.y1 == lo) ? hi : lo;
                }
            EXPECT_EQ(r->IACTPK(k) & (15 << (4 * (p.inod0 - 1))), nibble(pos, q, p.act, p.inod0))
                << "quart " << r->ICODSUB(p.m) << " vertex " << p.inod0 << " element " << r->LELSUB(k);
        }
    }
}

TEST_F(Submesh4, TracesShowTheListsNodesAndActivity) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {1, 0});
    mesh.hand_over();
    test::refine_where(mesh, [](const test::Rect& r) { return r.x1 <= 1.0; }, 0.25);
    quarter(1, 2);
    const char* names[] = {"SUBMESH4", "ESTABNOD", "ACTSIDES", "ACTNODES"};
    gutil::cdbg1.NRBREAKS = 4;
    for (int k = 1; k <= 4; ++k) {
        gutil::cdbg1.LPRNAME(k) = rt::Text8(names[k - 1]);
        gutil::cdbg.IPRINT(k + 12) = 1;
    }
    term.clear_output();
    bostra::submesh4(1, 2, 14);
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    const std::string out = term.output();
    // The first initial element's headings, in order.
    std::size_t p = 0;
    for (const char* h :
         {" BEFORE REMOVING FORBIDDEN NODES...\n", " AFTER REMOVING FORBIDDEN NODES...\n",
          " AFTER MARKING CONSTRAINED NODES...\n", " ESTABNODE:    ISUB, nod1,...,nod4\n", " REMOVE CONSTRAINED NODES ON BOUNDARY...\n", " SECOND NODE...\n", " FIRST NODE...\n",
          " LISTS OF ACTIVE BOUNDARY NODES:\n", " TEST  A C T I V E NODES OF ELEMENTS\n", " BEFORE...PERP Y\n",
          " AFTER...\n"}) {
        const std::size_t q = out.find(h, p);
        EXPECT_NE(q, std::string::npos) << h;
        if (q != std::string::npos) p = q;
    }
    EXPECT_NE(out.find(" ACTSIDES:A1             = 1\n"), std::string::npos);
    // One activity line per element of a patch: "(1x,a8,i4,4i2)".
    const std::size_t a = out.find(" nel,iac=");
    ASSERT_NE(a, std::string::npos);
    EXPECT_EQ(out.substr(a, out.find('\n', a) - a).size(), 1u + 8 + 4 + 8);
}

TEST_F(Submesh4, RebuildFollowsTheQuarteringRules) {
    // A quart waiting behind its bigger neighbour stays whole when that neighbour is final: the
    // fourth pass rebuilds the quarts of the second quartering pass.
    {
        auto mesh = test::BostraMesh::rectangle(1, 1);
        mesh.hand_over();
        mesh.split4(1);
        test::refine_where(
            mesh, [](const test::Rect& r) { return r.x0 <= 0.4 && r.x1 > 0.4 && r.y0 <= 0.9 && r.y1 > 0.9; }, 1.0 / 32);
        quarter(1, 4);
        std::vector<IBox> second = test::final_quarts();
        bostra::submesh4(1, 4, 14);
        const auto r = rec(1);
        std::vector<IBox> got;
        for (int m = 1; m <= r->NRELEMQ; ++m) got.push_back(quart_box(r->ICODSUB(m)));
        EXPECT_EQ(got, second);
        EXPECT_NE(std::find(got.begin(), got.end(), IBox{kS0 / 4, kS0 / 2, 3 * kS0 / 4, kS0}), got.end());
    }
    // A boundary midpoint stored as a forbidden point stops the quart that would make it.
    test::reset_submesh();
    {
        auto mesh = test::BostraMesh::rectangle(1, 1);
        mesh.hand_over();
        test::refine_uniformly(mesh, 3);
        quarter(1, 2);
        EXPECT_EQ(rec(1)->NRELEMQ, 0);  // still the side points only
        put_side(1, 1, {0, -kS0 / 4, kS0 / 2, 3 * kS0 / 4, kS0});
        bostra::submesh4(1, 2, 14);
        const auto r = rec(1);
        EXPECT_EQ(r->NRELEMQ, 13);
        EXPECT_EQ(r->ICODSUB(1), 11);
        EXPECT_EQ(r->NRELSUB(1), 16);
        // The forbidden point is carried in group A and is no boundary node.
        EXPECT_EQ(r->LISTNOD0(2, 1), -kS0 / 4);
        EXPECT_EQ(r->ND1(1), 4);
    }
}

TEST_F(Submesh4, AnEmptyQuartStaysWholeAndItsWideElementIsRefused) {
    // A rectangle over the left half, the right half in two squares. With K2 = 8, L2 = 1 the
    // root breaks; its left sons hold no element and stay whole, so the rectangle lies in no
    // subdomain: the pass stops before writing anything.
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split(1, 2));
    int right = 0;
    for (int e : mesh.active())
        if (mesh.rect(e).x0 == 0.5) right = e;
    ASSERT_TRUE(mesh.split(right, 1));
    quarter(8, 1);
    const auto before = test::read_lists(1);
    term.clear_output();
    EXPECT_EQ(test::stop_status([] { bostra::submesh4(8, 1, 14); }), 1);
    const auto q = test::final_quarts();
    EXPECT_EQ(q.size(), 4u);
    EXPECT_NE(term.output().find("OF INITIAL ELEMENT 1 LIES IN NO SUBDOMAIN"), std::string::npos) << term.output();
    EXPECT_EQ(test::read_lists(1).s[0], before.s[0]);
    EXPECT_EQ(rec(1)->NRELEMQ, 0);
}

TEST_F(Submesh4, QuartCodesBeyond32BitsAreStoredAsZero) {
    // Elements down to 1/2048 at the origin: quarts of level 10 have codes of 11 digits.
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    test::refine_where(mesh, [](const test::Rect& r) { return r.x0 == 0 && r.y0 == 0; }, 1.0 / 2048);
    quarter(1, 1);
    const auto q = test::final_quarts();
    bostra::submesh4(1, 1, 14);
    const auto r = rec(1);
    ASSERT_EQ(r->NRELEMQ, static_cast<int>(q.size()));
    // The code of a quart box: 1, then one digit per level from the tens upwards (1 lower-left,
    // 2 lower-right, 3 upper-right, 4 upper-left).
    const auto code_of = [](const IBox& b) {
        long long code = 1, p = 10;
        for (long size = kS0 / 2; size >= b.x1 - b.x0; size /= 2, p *= 10) {
            const bool right = (b.x0 / size) % 2 == 1, up = (b.y0 / size) % 2 == 1;
            code += p * (up ? (right ? 3 : 4) : (right ? 2 : 1));
        }
        return code;
    };
    int wide = 0;
    for (int m = 1; m <= r->NRELEMQ; ++m) {
        const long long code = code_of(q[static_cast<std::size_t>(m - 1)]);
        EXPECT_EQ(r->ICODSUB(m), code <= 2147483647LL ? code : 0) << m;
        wide += code > 2147483647LL ? 1 : 0;
    }
    EXPECT_GE(wide, 4);
}

TEST_F(Submesh4, IrregularNeighbourListsPause) {
    // Two own points between common points on the left element's side 2 against none on the
    // right element's side 4: message 2 for the left element, message 1 for the right one.
    auto mesh = test::BostraMesh::rectangle(2, 1, {1, 0});
    mesh.hand_over();
    quarter(1, 1);
    put_side(1, 2, {0, kS0 / 4, kS0 / 2, kS0});
    term.feed("go\ngo\n");
    bostra::submesh4(1, 1, 14);
    const std::string pause = " PAUSE - type go to continue, anything else ends the run\n";
    EXPECT_EQ(term.output(), " SUBMESH4:1-IRR TEST FAILED...2\n" + pause + " SUBMESH4:1-IRR TEST FAILED...1\n" + pause);
    EXPECT_EQ(rec(2)->NRELEMQ, 1);
    // Any other answer ends the run.
    term.clear_output();
    term.feed("stop\n");
    EXPECT_EQ(test::stop_status([] { bostra::submesh4(1, 1, 14); }), 1);
}

TEST_F(Submesh4, AQuartVertexMissingFromTheSideList) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    test::refine_uniformly(mesh, 2);
    quarter(1, 2);
    put_side(1, 1, {0, kS0});
    term.feed("go\ngo\n");
    bostra::submesh4(1, 2, 14);
    const std::string pause = " PAUSE - type go to continue, anything else ends the run\n";
    const std::string lines = " NELINIT= 1\n IS,ICOOR= 1 262144\n LISTNODB= 0 524288\n";
    EXPECT_EQ(term.output(),
              " SUBMESH4: UNEXPECTED NODE...2\n" + lines + pause + " SUBMESH4: UNEXPECTED NODE...1\n" + lines + pause);
    // The point is no boundary node.
    EXPECT_EQ(rec(1)->ND1(1), 2);
}


TEST_F(Submesh4, CapacitiesOfOneInitialElement) {
    const std::string pause = " PAUSE - type go to continue, anything else ends the run\n";
    {
        // 496 quarts with 500 or more corner nodes.
        auto mesh = test::graded({{0, 0, 0.5}, {0.5, 0, 0.25}});
        quarter(1, 1);
        term.clear_output();
        EXPECT_EQ(test::stop_status([] { bostra::submesh4(1, 1, 14); }), 1);
        EXPECT_EQ(bostra::datasq.NRELEMQ, 496);
        EXPECT_EQ(term.output().substr(0, 30), " SUBMESH4: NODTOT TOO BIG...\n ") << term.output();
        EXPECT_EQ(rec(1)->NRELEMQ, 0);
    }
    test::reset_submesh();
    {
        // 544 quarts.
        auto mesh = test::graded({{0, 0, 0.5}, {0.5, 0, 0.25}, {0.75, 0, 0.25}});
        quarter(1, 1);
        term.clear_output();
        EXPECT_EQ(test::stop_status([] { bostra::submesh4(1, 1, 14); }), 1);
        EXPECT_EQ(term.output(), " SUBMESH4: INITIAL ELEMENT 1 HAS 544 SUBDOMAINS, MORE THAN 500 - STOP\n");
        EXPECT_EQ(rec(1)->NRELEMQ, 0);
    }
    test::reset_submesh();
    {
        // 32 x 32 elements with a block of 11 x 11 split once more: 364 quarts with L2 = 2 and
        // 1387 elements make a record of more than 7500 items.
        auto mesh = test::graded({{0, 0, 11.0 / 32}}, 5);
        quarter(1, 2);
        term.clear_output();
        term.feed("go\n");
        bostra::submesh4(1, 2, 14);
        const auto r = rec(1);
        EXPECT_EQ(r->NRELEMI, 1387);
        EXPECT_EQ(r->NRELEMQ, 364);
        const int isum = bostra::subrec_isum(*r);
        EXPECT_GT(isum, 7500);
        EXPECT_EQ(term.output(), rt::fmt::free("SUBMESH4: ISUM TOO BIG - NELINIT,ISUM", 1, isum) + "\n" + pause);
    }
}

}  // namespace
