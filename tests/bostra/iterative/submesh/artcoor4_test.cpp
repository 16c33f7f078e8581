// The integer frame of an initial element: boxes that tile the frame and agree with the
// geometry of randomly refined meshes, the data base left as it was, the limits, and the
// pause when an element has no placed vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase21.hpp"
#include "submesh_fixture.hpp"
#include "support/stop_status.hpp"

namespace {

using test::IBox;
using test::kS0;

// Owns the output arrays of artcoor4 and lends them as 1-based Fortran-style views. The capacities
// stored here also go into the call, so a test reaches a limit by choosing maxnod or maxel.
struct Frame {
    std::vector<int> ixynod, ixy, neli;
    int maxnod, maxel, nrelemi = 0;
    Frame(int mn = 1500, int me = 1500)
        : ixynod(2 * static_cast<std::size_t>(mn)), ixy(8 * static_cast<std::size_t>(me)), neli(static_cast<std::size_t>(me)),
          maxnod(mn), maxel(me) {}
    void map(int NELINIT) {
        bostra::artcoor4(NELINIT, 19, rt::fmat<int>(ixynod.data(), 2, maxnod), maxnod,
                         rt::farr4<int>(ixy.data(), 2, 2, 2, maxel), maxel, rt::fvec<int>(neli.data(), maxel), nrelemi);
    }
    // The first index of the view picks x (1) or y (2), and the next two pick a corner. Corners
    // (1,1) and (2,2) lie on a diagonal, so these four entries fix the whole box.
    IBox box(int e) const {
        rt::farr4<const int> a(ixy.data(), 2, 2, 2, maxel);
        return {a(1, 1, 1, e), a(1, 2, 2, e), a(2, 1, 1, e), a(2, 2, 2, e)};
    }
};

class Artcoor4 : public ::testing::Test {
protected:
    void SetUp() override { test::reset_submesh(); }
    rt::TerminalRedirect term;
};

TEST_F(Artcoor4, BoxesTileTheFrameAndMapOntoTheElements) {
    std::mt19937 rng(804);
    for (int trial = 0; trial < 8; ++trial) {
        // SetUp runs once per test, so each trial has to clear the shared data base itself before
        // handing over a new mesh.
        test::reset_submesh();
        auto mesh = test::BostraMesh::rectangle(2, 2, {1, 0});
        // A parallelogram mesh: the data base's nodes are an affine image of the builder's.
        mesh.hand_over(test::maps::affine(1.0, 0.5, 0.25, 1.5, 3.0, -1.0));
        mesh.refine_randomly(rng, 25);
        // Taken after the refinement and compared once all initial elements are mapped, so a
        // change left behind by any of the calls shows up.
        const auto nadres = bostra::cnode.NADRES;
        for (int init = 1; init <= mesh.nrelin(); ++init) {
            Frame f;
            f.map(init);
            std::vector<int> want;
            for (int e : mesh.active())
                if (mesh.ancestor(e) == init) want.push_back(e);
            // Checks order as well as membership. It must be fatal, since the loop below pairs box
            // i with want[i - 1].
            ASSERT_EQ(std::vector<int>(f.neli.begin(), f.neli.begin() + f.nrelemi), want);
            const test::Rect& c = mesh.rect(init);
            long area = 0;
            for (int i = 1; i <= f.nrelemi; ++i) {
                const IBox b = f.box(i);
                EXPECT_EQ(b, test::frame_box(mesh, want[static_cast<std::size_t>(i - 1)])) << "element " << want[i - 1];
                area += b.area();
                // Each pair is compared once. No overlap, together with the area sum below, shows
                // that the boxes leave no gap.
                for (int j = 1; j < i; ++j) EXPECT_FALSE(b.overlaps(f.box(j)));
                // The initial element's affine map takes the box to the element's vertices.
                rt::Arr2<double, 2, 9> xnod;
                bostra::nodcor(want[static_cast<std::size_t>(i - 1)], xnod.view());
                // Corners run counterclockwise from the lower left, the order in which nodcor's
                // first four columns are compared. Dividing by kS0 turns frame units into
                // fractions of the initial element, which has side 1 in the builder's coordinates.
                const long bx[4] = {b.x0, b.x1, b.x1, b.x0}, by[4] = {b.y0, b.y0, b.y1, b.y1};
                for (int k = 0; k < 4; ++k) {
                    const auto p = mesh.place(c.x0 + static_cast<double>(bx[k]) / kS0, c.y0 + static_cast<double>(by[k]) / kS0);
                    EXPECT_NEAR(xnod(1, k + 1), p[0], 1e-12);
                    EXPECT_NEAR(xnod(2, k + 1), p[1], 1e-12);
                }
            }
            // The frame is 2^19 units on a side, so its area is 2^38.
            EXPECT_EQ(area, 1L << 38);
        }
        EXPECT_EQ(bostra::cnode.NADRES, nadres);
    }
    EXPECT_EQ(term.output(), "");
}

TEST_F(Artcoor4, MoreThan999VertexNodesKeepTheirPlaces) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {0, 0});
    mesh.hand_over();
    test::refine_uniformly(mesh, 5);  // 32 x 32 elements, 33 x 33 vertex nodes
    const auto nadres = bostra::cnode.NADRES;
    Frame f;
    f.map(1);
    ASSERT_EQ(f.nrelemi, 1024);
    for (int i = 1; i <= f.nrelemi; ++i) ASSERT_EQ(f.box(i), test::frame_box(mesh, f.neli[static_cast<std::size_t>(i - 1)])) << i;
    // Every vertex node sits at its own place of the frame.
    for (int n = 1; n <= 1089; ++n) {
        // Node n has its x and y at offsets 2(n - 1) and 2(n - 1) + 1; node 1089 reads entries
        // 2176 and 2177.
        const int x = f.ixynod[2 * static_cast<std::size_t>(n - 1)], y = f.ixynod[2 * static_cast<std::size_t>(n - 1) + 1];
        EXPECT_EQ(x % (kS0 / 32), 0);
        EXPECT_EQ(y % (kS0 / 32), 0);
        // A position on the 1/32 grid is not enough: the builder must also have a vertex node
        // there.
        EXPECT_GT(mesh.vertex_node(static_cast<double>(x) / kS0, static_cast<double>(y) / kS0), 0);
    }
    EXPECT_EQ(bostra::cnode.NADRES, nadres);
}

TEST_F(Artcoor4, Limits) {
    {
        // 1024 elements, then 160 of them split into four: 1504 elements.
        auto mesh = test::BostraMesh::rectangle(1, 1, {0, 0});
        mesh.hand_over();
        test::refine_uniformly(mesh, 5);
        std::vector<std::pair<int, int>> cuts;
        const auto act = mesh.active();
        // Every fifth element is cut, so the 160th cut comes at index 795 of 1024. Each cut adds
        // three elements: 1024 + 3 * 160 = 1504.
        for (std::size_t i = 0; i < act.size() && cuts.size() < 160; i += 5) cuts.push_back({act[i], 4});
        mesh.split_all(cuts);
        ASSERT_GT(mesh.active().size(), 1500u);
        // Room for 4000 nodes keeps the node limit out of the way, so the 1501st element is what
        // stops the run.
        Frame f(4000, 1500);
        EXPECT_EQ(test::stop_status([&] { f.map(1); }), 1);
        EXPECT_EQ(term.output(), " TOO BIG NEL0= 1501\n");
    }
    // The output is compared whole, so the first message must go before the second case runs.
    term.clear_output();
    {
        // A strip of 512 x 2 elements has 513 x 3 = 1539 vertex nodes.
        test::reset_submesh();
        auto mesh = test::BostraMesh::rectangle(1, 1, {0, 0});
        mesh.hand_over();
        for (int l = 0; l < 10; ++l) {
            std::vector<std::pair<int, int>> cuts;
            // The first pass halves y and the nine later ones halve x, giving 2 rows of 2^9 = 512.
            // The 1024 elements fit in 1500, so only the node limit is exceeded.
            for (int e : mesh.active()) cuts.push_back({e, l == 0 ? 1 : 2});
            mesh.split_all(cuts);
        }
        ASSERT_EQ(mesh.active().size(), 1024u);
        Frame f;
        EXPECT_EQ(test::stop_status([&] { f.map(1); }), 1);
        EXPECT_EQ(term.output(), " TOO BIG NODCOUNT= 1501\n");
    }
}

// Only the answer "go" lets the call return, seen as status -1; the other two end in a stop with
// status 1.
TEST_F(Artcoor4, AnElementWithoutAPlacedVertexPausesAndStartsAgain) {
    for (const char* answer : {"go\n", "no\n", ""}) {
        SCOPED_TRACE(answer);
        test::reset_submesh();
        term.clear_output();
        auto mesh = test::BostraMesh::rectangle(1, 1, {0, 0});
        mesh.hand_over();
        ASSERT_TRUE(mesh.split(1, 1));
        const auto act = mesh.active();
        // The second element of the walk gets nicknames of nodes the first has not placed.
        int r1 = 0, r2 = 0;
        // The columns of nick are indexed by row, not by element number, so findno has to
        // translate first.
        bostra::findno(act[0], r1);
        bostra::findno(act[1], r2);
        int fresh = 0;
        for (int k = 1; k <= 4 && fresh == 0; ++k) {
            const int n = bostra::celem.nick(k, r2);
            bool shared = false;
            // Nicknames are compared without their last two digits, which leaves the node number.
            for (int j = 1; j <= 4; ++j) shared = shared || bostra::celem.nick(j, r1) / 100 == n / 100;
            if (!shared) fresh = n;
        }
        ASSERT_NE(fresh, 0);
        // With all four vertices naming the same unplaced node, no vertex of the second element
        // can tie it to the first.
        for (int k = 1; k <= 4; ++k) bostra::celem.nick(k, r2) = fresh;
        // The answer must be waiting before the call, because the pause reads it while map is
        // running.
        term.feed(answer);
        Frame f;
        const int status = test::stop_status([&] { f.map(1); });
        EXPECT_NE(term.output().find(" ARTCOOR4: ERROR!!! NELINIT,NEL= 1 " + std::to_string(act[1])), std::string::npos)
            << term.output();
        if (std::string(answer) == "go\n") {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(f.box(2), (IBox{0, kS0, 0, kS0 / 2}));  // placed as the first element
            EXPECT_EQ(f.ixynod[0], 0);
            EXPECT_EQ(f.ixynod[1], 0);
        } else {
            EXPECT_EQ(status, 1);
        }
    }
}

}  // namespace
