// The MESH level in MENU mode on a real X server: elements picked on the plot are refined,
// enriched and unrefined as typed ones are, and logged as the typed commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/tempdir.hpp"
#include "bostra/display/window/mesh_pick_x_fixture.hpp"

namespace mesh_x_test {

class MeshX : public test::MeshPickX {
protected:
    void SetUp() override {
        MeshPickX::SetUp();
        bostra::plot_services() = {};
        bostra::plot_services().graph = [this](int IFLAG, int, int, rt::fmat<const double>, int, int&) {
            plots.push_back(IFLAG);
        };
    }
    void TearDown() override {
        bostra::plot_services() = {};
        MeshPickX::TearDown();
    }
    std::string run_mesh() {
        bostra::mesh(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kMaxDofs);
        rt::units().flush_all();
        return test::read_file("decks/case1.out");
    }

    std::vector<int> plots;
};

TEST_F(MeshX, PicksAreLoggedAsTypedCommands) {
    type("refine\r");
    click_world(1.5, 0.5);  // element 2
    click_world(0.5, 0.5);  // element 1
    click_world(0.5, 0.5);  // element 1 again: taken back
    click_world(2.5, 0.5);  // outside the mesh: the end of the picks
    type("enrich\r");
    click(38, 23.5);        // order 3 in the legend
    click_world(0.5, 0.5);  // element 1
    click_world(2.5, 0.5);
    type("unrefine\r");
    click_world(1.2, 0.2);  // a son of element 2: its father
    type("refine,0\r");     // nothing to do, and in MENU mode nothing said
    type("end\r");
    const std::string log = run_mesh();
    EXPECT_EQ(log, "MESH\n   REFINE,2\n   ENRICH,1,ORDER=3\n   UNREFINE,2\nEND\n");
    EXPECT_EQ(bostra::cdata.NRELEM, 2);
    EXPECT_EQ(test::read_file("decks/case1.err"), "");
    int row = 0;
    bostra::findno(1, row);
    EXPECT_EQ(bostra::celem.nick(9, row) % 100, 3);
    EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
    // The mesh at entry, then after each line's list (REFINE,0's too).
    EXPECT_EQ(plots, (std::vector<int>{1, 0, 0, 0, 0}));
}

}  // namespace mesh_x_test
