// The flow mesh menu in MENU mode on a real X server: elements picked on the plot are refined,
// enriched and unrefined as typed ones are, logged as the typed commands, and the mesh is drawn
// again after each change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/menus/usertg0/meshwr.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/tempdir.hpp"
#include "bostra/display/window/mesh_pick_x_fixture.hpp"

namespace meshwr_x_test {

class MeshwrX : public test::MeshPickX {
protected:
    void SetUp() override {
        MeshPickX::SetUp();
        bostra::ceqsys.NREQNS = 4;
        bostra::post_services() = {};
        bostra::post_services().graphwr = [this](int IPLOT, int, int, rt::fmat<const double>, int, int&) {
            plots.push_back(IPLOT);
        };
    }
    void TearDown() override {
        bostra::post_services() = {};
        MeshPickX::TearDown();
    }
    std::string run_meshwr() {
        bostra::meshwr(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        rt::units().flush_all();
        return test::read_file("decks/case1.out");
    }

    std::vector<int> plots;
};

TEST_F(MeshwrX, PicksAreLoggedAsTypedCommands) {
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
    click_world(1.2, 0.2);  // a grandson of element 2: the element refined into four
    click_world(2.5, 0.5);
    type("foo\r");          // in MENU mode nothing is said
    type("end\r");
    const std::string log = run_meshwr();
    EXPECT_EQ(log, "MESH\n   REFINE,2\n   ENRICH,1,ORDER=3\n   UNREFINE,2\nEND\n");
    EXPECT_EQ(bostra::cdata.NRELEM, 2);
    EXPECT_EQ(test::read_file("decks/case1.err"), "");
    int row = 0;
    bostra::findno(1, row);
    EXPECT_EQ(bostra::celem.nick(9, row) % 100, 3);
    EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
    // The mesh at entry, then after each change.
    EXPECT_EQ(plots, (std::vector<int>{1, 0, 0, 0}));
}

}  // namespace meshwr_x_test
