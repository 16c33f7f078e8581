// Flow runs on meshes that the tests' mesh builder SAVEs and bostra RECOVERs before EXECUTE:
// the run's dump holds the builder's nodes where its point map put them, and the boundary
// numbers of the rectangle's sides reach the flow run (the wall's vertices start at rest).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/bostra_mesh.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_mesh_save.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace bostra_flow_mesh_save_e2e {

namespace {

// A fresh start of one step of a Mach 2 stream with text dumps, after the cards that RECOVER
// the mesh.
std::string deck(const test::FlowMeshFile& file) {
    return "CUSTOM\nFLOW\n" + file.recover_cards() +
           "EXECUTE\nNRBREAKS=0\nIUNFOR=1\nPROBLEM=MESH\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\n"
           "ITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\n"
           "CFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\nEND\nMAXTIME=1\nEPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\n"
           "END\nMAXTIME=0\nEND\nEND\nEND\n";
}

// The dump the run's last " STORING IN TAPEn" line names.
std::string last_dump(const std::string& out) {
    std::string last;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12);
    return last;
}

struct Case {
    const char* name;
    test::FlowMesh mesh;
    test::FlowMeshFile file;
    int wall_side;  // index into SIDES of the side numbered 2 (the wall)
};

// The point of POINTS within 1e-12 of (x, y) (the dump keeps 15 digits), or POINTS' end.
std::vector<std::array<double, 2>>::const_iterator near(const std::vector<std::array<double, 2>>& POINTS, double x,
                                                       double y) {
    for (auto it = POINTS.begin(); it != POINTS.end(); ++it)
        if (std::fabs((*it)[0] - x) <= 1e-12 && std::fabs((*it)[1] - y) <= 1e-12) return it;
    return POINTS.end();
}

// Which side of the builder's rectangle [0, nx] x [0, ny] the point (x, y) lies on.
bool on_side(const test::FlowMesh& m, int side, double x, double y) {
    switch (side) {
        case 0: return y == 0;
        case 1: return x == m.nx;
        case 2: return y == m.ny;
        default: return x == 0;
    }
}

}  // namespace

// Each mesh is SAVEd by the builder, RECOVERed by bostra and run for one step. The dump holds
// exactly the builder's vertex nodes at their mapped places (a hanging vertex has none), and
// the first step started from the initial state the boundary numbers ask for: the old state
// (the initial one) is the free stream at every node except the wall's, where the gas is at rest.
TEST(BostraFlowMeshSave, RecoveredMeshesCarryNodesAndBoundaryNumbersIntoTheFlowRun) {
    using test::maps::geometric;
    using test::maps::tensor;
    const std::vector<Case> cases = {
        {"scaled, project dump, direct access",
         {4, 2, {2, 1, 1, 1}, test::maps::stretched(0.5, 0.5), {}},
         {"flow", "", 0},
         0},
        {"graded towards the wall, own file name, text",
         {3, 4, {2, 1, 1, 1}, tensor(geometric(3, 3, 1), geometric(4, 1, 1.5)), {}},
         {"flow", "GRADED", 1},
         0},
        {"bilinear, split locally, wall on top",
         {4, 3, {1, 1, 2, 5}, test::maps::distorted(0.05),
          [](test::BostraMesh& b) {
              ASSERT_TRUE(b.split4(6));
              ASSERT_TRUE(b.refine(b.active().back(), 1));
          }},
         {"flow", "SPLIT", 0},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::BostraDir dir(test::verify::kFlowConfig);
        const test::BostraMesh built = test::save_flow_mesh(c.mesh, c.file);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The builder's vertex nodes: every point of a grid finer than any split.
        std::vector<std::array<double, 2>> want, wall;
        const int fine = 8;
        for (int i = 0; i <= fine * c.mesh.nx; ++i)
            for (int j = 0; j <= fine * c.mesh.ny; ++j) {
                const double x = double(i) / fine, y = double(j) / fine;
                if (built.vertex_node(x, y) == 0) continue;
                const auto p = built.place(x, y);
                want.push_back(p);
                if (on_side(c.mesh, c.wall_side, x, y)) wall.push_back(p);
            }
        ASSERT_GT(wall.size(), 1u);

        test::write_file("decks/flow.com", deck(c.file));
        const auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 60);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string tape = last_dump(r.out);
        ASSERT_FALSE(tape.empty()) << r.out;
        double TIME = 0;
        const auto nodes = test::dump_nodes(tape, TIME);
        EXPECT_GT(TIME, 0);
        // Every node of the dump is a vertex of the builder's, each met once.
        EXPECT_EQ(nodes.size(), want.size());
        // The free stream of Mach number 2 with the density, speed and temperature 1.
        const double E = 1 / (test::verify::kGamma * (test::verify::kGamma - 1) * 4) + 0.5;
        for (const auto& n : nodes) {
            const auto w = near(want, n.x, n.y);
            ASSERT_NE(w, want.end()) << n.x << " " << n.y;
            want.erase(w);
            if (near(wall, n.x, n.y) != wall.end()) {
                EXPECT_EQ(n.Uold[1], 0) << n.x << " " << n.y;
                EXPECT_EQ(n.Uold[2], 0) << n.x << " " << n.y;
            } else {
                const std::array<double, 4> stream{1, 1, 0, E};
                for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(n.Uold[k], stream[k], 1e-12) << n.x << " " << n.y;
            }
        }
        EXPECT_TRUE(want.empty());
    }
}

}  // namespace bostra_flow_mesh_save_e2e
