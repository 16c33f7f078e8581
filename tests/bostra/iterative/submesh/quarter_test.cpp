// The quartering and reconciliation passes: the worked cases, the balance rule's waiting, the
// forbidden midpoints of the second pass, and the properties of the final quarts on random
// meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "submesh_fixture.hpp"
#include "support/stop_status.hpp"

namespace {

using test::IBox;
using test::kS0;
using Ints = std::vector<int>;

class Quarter : public ::testing::Test {
protected:
    void SetUp() override { test::reset_submesh(); }
    void TearDown() override { rt::units().close(bostra::kSubdomainUnit); }
    rt::TerminalRedirect term;
};

// Checks the final quarts of the last quartered initial element of MESH (K2 as quartered).
void check_quarts(const test::BostraMesh& mesh, int init, int K2) {
    const auto q = test::final_quarts();
    long area = 0;
    for (std::size_t i = 0; i < q.size(); ++i) {
        area += q[i].area();
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(q[i].overlaps(q[j]));
            // Quarts that share a side differ by at most one level.
            const bool touch_x = (q[i].x1 == q[j].x0 || q[j].x1 == q[i].x0) && q[i].y0 < q[j].y1 && q[j].y0 < q[i].y1;
            const bool touch_y = (q[i].y1 == q[j].y0 || q[j].y1 == q[i].y0) && q[i].x0 < q[j].x1 && q[j].x0 < q[i].x1;
            if (touch_x || touch_y) {
                const long a = q[i].x1 - q[i].x0, b = q[j].x1 - q[j].x0;
                EXPECT_LE(std::max(a, b), 2 * std::min(a, b));
            }
        }
    }
    EXPECT_EQ(area, 1L << 38);
    if (K2 != 1) return;
    for (int e : mesh.active()) {
        if (mesh.ancestor(e) != init) continue;
        const IBox b = test::frame_box(mesh, e);
        int holders = 0;
        for (const IBox& c : q) holders += b.inside(c) ? 1 : 0;
        EXPECT_EQ(holders, 1) << "element " << e;
    }
}

TEST_F(Quarter, UnrefinedElementIsOneQuart) {
    for (auto [K2, L2] : {std::pair{1, 1}, {1, 2}, {2, 2}, {4, 1}}) {
        test::reset_submesh();
        auto mesh = test::BostraMesh::rectangle(1, 1);
        mesh.hand_over();
        bostra::submesh1(K2, L2, 14);
        EXPECT_EQ(bostra::datasq.NRELEMQ, 1);
        const auto l = test::read_lists(1);
        for (const auto& s : l.s) EXPECT_EQ(s, (Ints{0, kS0}));
    }
}

TEST_F(Quarter, TwiceRefinedElementMakesFourSubdomains) {
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    test::refine_uniformly(mesh, 2);
    bostra::submesh1(1, 2, 14);
    EXPECT_EQ(bostra::datasq.NRELEMQ, 4);
    const auto l = test::read_lists(1);
    for (const auto& s : l.s) EXPECT_EQ(s, (Ints{0, kS0 / 2, kS0}));
    check_quarts(mesh, 1, 1);
}

TEST_F(Quarter, AQuartWaitsForItsBiggerNeighbour) {
    // Fine elements near (0.4, 0.9) under the upper-left quadrant, and a coarse upper-right
    // quadrant: quart 8 (the upper-right son of the upper-left quart) waits for quart 4, the
    // upper-right quadrant, and stays whole once quart 4 is final.
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    mesh.split4(1);
    test::refine_where(mesh, [](const test::Rect& r) { return r.x0 <= 0.4 && r.x1 > 0.4 && r.y0 <= 0.9 && r.y1 > 0.9; },
                       1.0 / 32);
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("SUBMESH");
    gutil::cdbg.IPRINT(1 + 12) = 1;
    bostra::submesh1(1, 4, 14);
    const std::string out = term.output();
    // The decisions, in order: quart 8 first waits for quart 4, then stays whole.
    std::vector<std::string> steps;
    std::size_t p = 0;
    while ((p = out.find('\n', p)) != std::string::npos) {
        const std::size_t e = out.find('\n', p + 1);
        const std::string line = out.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
        if (line.find("NELQ           =") != std::string::npos) steps.push_back(line.substr(line.find('=') + 2));
        if (line.find("SHIFT NELQ") != std::string::npos) steps.push_back("waits");
        if (line.find("REMOVE NELQ") != std::string::npos) steps.push_back("final");
        if (line.find("AFTER BREAKNG") != std::string::npos) steps.push_back("broken");
        ++p;
    }
    const auto at = [&](const std::vector<std::string>& seq) { return std::search(steps.begin(), steps.end(), seq.begin(), seq.end()) - steps.begin(); };
    const long wait8 = at({"8", "waits"}), final4 = at({"4", "final"}), final8 = at({"8", "final"});
    EXPECT_LT(wait8, final4);
    EXPECT_LT(final4, final8);
    EXPECT_LT(final8, static_cast<long>(steps.size()));
    const auto q = test::final_quarts();
    EXPECT_NE(std::find(q.begin(), q.end(), IBox{kS0 / 4, kS0 / 2, 3 * kS0 / 4, kS0}), q.end());
    EXPECT_NE(std::find(q.begin(), q.end(), IBox{kS0 / 2, kS0, kS0 / 2, kS0}), q.end());
    check_quarts(mesh, 1, 1);
}

TEST_F(Quarter, ReconciliationExamples) {
    // Two initial elements side by side; the records are written by hand: the left element's
    // side 2 faces the right element's side 4.
    auto mesh = test::BostraMesh::rectangle(2, 1);
    mesh.hand_over();
    bostra::submesh1(1, 1, 14);
    struct Case {
        Ints own, theirs, want;
    };
    const Case cases[] = {
        {{0, kS0 / 4, kS0 / 2, 3 * kS0 / 4, kS0}, {0, kS0}, {0, -kS0 / 4, kS0 / 2, -3 * kS0 / 4, kS0}},
        {{0, kS0}, {0, kS0 / 2, kS0}, {0, kS0}},
        {{0, kS0 / 2, kS0}, {0, kS0}, {0, kS0 / 2, kS0}},
    };
    for (const Case& c : cases) {
        auto put = [](int nel, int side, const Ints& l) {
            rt::Arr1<int, 4> nd;
            rt::Arr2<int, 60, 4> list;
            for (int s = 1; s <= 4; ++s) {
                nd(s) = 2;
                list(1, s) = 0;
                list(2, s) = kS0;
            }
            nd(side) = static_cast<int>(l.size());
            for (std::size_t i = 0; i < l.size(); ++i) list(static_cast<int>(i) + 1, side) = l[i];
            bostra::subrec_write(14, nel, nd.view(), list.view());
        };
        put(1, 2, c.own);
        put(2, 4, c.theirs);
        bostra::submesh2(14);
        EXPECT_EQ(test::read_lists(1).s[1], c.want);
    }
}

TEST_F(Quarter, SecondPassRefusesAForbiddenMidpointAndKeepsIt) {
    // One element refined uniformly twice; K2 = 1, L2 = 4 breaks the root and its sons. The
    // midpoint S0/4 of side 1 is forbidden: quart 11's break is refused there.
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    test::refine_uniformly(mesh, 3);
    bostra::submesh1(1, 2, 14);
    const auto first = test::read_lists(1);
    EXPECT_EQ(first.s[0], (Ints{0, kS0 / 4, kS0 / 2, 3 * kS0 / 4, kS0}));
    // Mark S0/4 on side 1 as forbidden, as the reconciliation would.
    rt::Arr1<int, 4> nd;
    rt::Arr2<int, 60, 4> list;
    bostra::subrec_read(14, 1, nd.view(), list.view());
    list(2, 1) = -kS0 / 4;
    bostra::subrec_write(14, 1, nd.view(), list.view());
    bostra::submesh3(1, 2, 14);
    const auto second = test::read_lists(1);
    EXPECT_EQ(second.s[0], (Ints{0, kS0 / 4, kS0 / 2, 3 * kS0 / 4, kS0}));
    EXPECT_EQ(second.s[1], first.s[1]);
    // The lower-left quadrant stayed whole; the others are broken as before.
    const auto q = test::final_quarts();
    EXPECT_NE(std::find(q.begin(), q.end(), IBox{0, kS0 / 2, 0, kS0 / 2}), q.end());
    EXPECT_EQ(q.size(), 13u);
}

TEST_F(Quarter, RandomMeshesGiveBalancedCoveringQuarts) {
    std::mt19937 rng(1106);
    for (int trial = 0; trial < 8; ++trial) {
        test::reset_submesh();
        auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
        mesh.hand_over();
        mesh.refine_randomly(rng, 10 + static_cast<int>(rng() % 30));
        const int ks[3] = {1, 2, 4};
        const int K2 = ks[rng() % 3], L2 = ks[rng() % 3];
        SCOPED_TRACE(testing::Message() << "trial " << trial << " K2 " << K2 << " L2 " << L2);
        bostra::submesh1(K2, L2, 14);
        check_quarts(mesh, 1, K2);
        bostra::submesh2(14);
        bostra::submesh3(K2, L2, 14);
        check_quarts(mesh, 1, K2);
    }
    // Several initial elements: the passes run over all of them and keep the side lists increasing.
    for (int trial = 0; trial < 4; ++trial) {
        test::reset_submesh();
        auto mesh = test::BostraMesh::rectangle(3, 2, {1, 0});
        mesh.hand_over();
        mesh.refine_randomly(rng, 40);
        bostra::submesh1(1, 2, 14);
        bostra::submesh2(14);
        bostra::submesh3(1, 2, 14);
        bostra::submesh2(14);
        for (int e = 1; e <= 6; ++e) {
            const auto l = test::read_lists(e);
            for (const auto& s : l.s) {
                ASSERT_GE(s.size(), 2u);
                EXPECT_EQ(s.front(), 0);
                EXPECT_EQ(s.back(), kS0);
                for (std::size_t i = 1; i < s.size(); ++i) EXPECT_LT(std::abs(s[i - 1]), std::abs(s[i]));
            }
        }
    }
}

TEST_F(Quarter, ACornerAtLevelTenGivesCodesBeyond32Bits) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    test::refine_where(mesh, [](const test::Rect& r) { return r.x0 == 0 && r.y0 == 0; }, 1.0 / 2048);
    bostra::submesh1(1, 1, 14);
    const auto q = test::final_quarts();
    EXPECT_NE(std::find(q.begin(), q.end(), IBox{0, kS0 >> 10, 0, kS0 >> 10}), q.end());
    check_quarts(mesh, 1, 1);
    const auto l = test::read_lists(1);
    EXPECT_EQ(l.s[0][1], kS0 >> 10);
}

TEST_F(Quarter, BadRatiosAndTooManySidePoints) {
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    EXPECT_EQ(test::stop_status([] { bostra::submesh1(0, 1, 14); }), 1);
    EXPECT_EQ(test::stop_status([] { bostra::submesh1(1, 0, 14); }), 1);
    // A side with 64 elements along it: quarts of level 6 put 63 points on each side.
    term.clear_output();
    test::reset_submesh();
    auto fine = test::BostraMesh::rectangle(1, 1, {0, 0});
    fine.hand_over();
    test::refine_where(fine, [](const test::Rect& r) { return r.y0 == 0; }, 1.0 / 64);
    EXPECT_EQ(test::stop_status([] { bostra::submesh1(1, 1, 14); }), 1);
    EXPECT_EQ(term.output(), " SUBMESH: MORE THAN 60 POINTS ON SIDE 1 OF INITIAL ELEMENT 1 - STOP\n");
}

}  // namespace

namespace {


TEST_F(Quarter, TreesNearTheBreakLimit) {
    // 16 x 16 elements take 1 + 4 + 16 + 64 = 85 breaks; a quadrant split once more adds 64,
    // a block of a quarter of a quadrant 16.
    {
        auto mesh = test::graded({{0, 0, 0.5}, {0.5, 0, 0.25}, {0.75, 0, 0.25}, {0.5, 0.25, 0.25}});
        bostra::submesh1(1, 1, 14);
        EXPECT_EQ(bostra::datasq.NRFAMQ, 197);
        check_quarts(mesh, 1, 1);
        bostra::submesh2(14);
        bostra::submesh3(1, 1, 14);
        EXPECT_EQ(bostra::datasq.NRFAMQ, 197);
    }
    test::reset_submesh();
    term.clear_output();
    {
        auto mesh = test::graded({{0, 0, 0.5}, {0.5, 0.5, 0.5}});  // 85 + 2 x 64 breaks
        EXPECT_EQ(test::stop_status([] { bostra::submesh1(1, 1, 14); }), 1);
        EXPECT_EQ(term.output(), " BREAQUART: NO ENTRY IN NTREEQ AVAILABLE - STOP\n");
        EXPECT_EQ(bostra::datasq.NRFAMQ, 200);
    }
}

}  // namespace
