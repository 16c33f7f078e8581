// The BOUNDARY level in MENU mode on a real X server: a line card "IJ" alone takes its bounds
// from two picks of generator nodes on the grid plot.
#include <gtest/gtest.h>

#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/display/window/window_x_fixture.hpp"

namespace {

class BoundaryX : public test::MenuWindowX {
protected:
    void SetUp() override {
        MenuWindowX::SetUp();
        bostra::ccon = {};
        bostra::cnodet = {};
        bostra::cnodix = {};
        bostra::cbcons = {};
        bostra::idfc = {};
        bostra::locals = {};
        bostra::init_node_store();
        bostra::cregion();
        bostra::install_generator_services();
        // The grid plot is not drawn here: the test sets its scaling, world point (x, y) at
        // pixel (100 + 100 x, 100 + 100 y) from the bottom left.
        bostra::plot_services() = {};
        bostra::plot_services().graphm = [this](int mode) { plots.push_back(mode); };
        bostra::iscaler.SCALE = 100;
        bostra::iscaler.XOFF = 100;
        bostra::iscaler.YOFF = 100;
        bostra::iscaler.SX = bostra::iscaler.SY = 100;
        // Nodes at x = i - 1, y = j - 1 of a 3 x 2 lattice; two elements.
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 3; ++i) bostra::frame::define(i, j, i - 1, j - 1);
        for (int e = 1; e <= 2; ++e) {
            ++bostra::ccon.NGELEM;
            bostra::ccon2.NPEL(e) = 4;
            bostra::celem.nick(1, e) = bostra::frame::find(e, 1);
            bostra::celem.nick(2, e) = bostra::frame::find(e + 1, 1);
            bostra::celem.nick(3, e) = bostra::frame::find(e + 1, 2);
            bostra::celem.nick(4, e) = bostra::frame::find(e, 2);
        }
    }
    void TearDown() override {
        bostra::plot_services() = {};
        bostra::generator_services() = {};
        MenuWindowX::TearDown();
    }
    void click_world(double x, double y) {
        click_pixel(static_cast<int>(100 + 100 * x), 450 - static_cast<int>(100 + 100 * y));
    }
    std::vector<int> plots;
};

TEST_F(BoundaryX, IjAloneTakesItsBoundsFromTwoPickedNodes) {
    type("boundary,1\r");
    type("ij\r");
    click_world(2.1, 0.05);  // node (3, 1) first: the bounds are put in order
    click_world(-0.1, 0.1);  // node (1, 1)
    type("ij,3,1,3,2\rij,1,2,3,2\rij,1,1,1,2\rend\r");
    bostra::bcons();
    ASSERT_EQ(bostra::cbcons.NBLINE, 4);
    EXPECT_EQ((std::vector<int>{bostra::cbcons.IBMIN(1), bostra::cbcons.JBMIN(1), bostra::cbcons.IBMAX(1),
                                bostra::cbcons.JBMAX(1)}),
              (std::vector<int>{1, 1, 3, 1}));
    EXPECT_EQ(bostra::cbcons.NBLN(1), -1);
    EXPECT_EQ(bostra::idfc.NEIGH(1, 1), -1);
    EXPECT_EQ(bostra::idfc.NEIGH(2, 1), 2);
    // The grid at entry and after each line.
    EXPECT_EQ(plots, (std::vector<int>{1, 1, 1, 1, 1}));
}

}  // namespace
