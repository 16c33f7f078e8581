// Fixture of the mesh menus on a real X server: the menu window fixture with a mesh of two unit
// squares [0, 2] x [0, 1] (element 1 on the left) in the data base, the MESH line as the reader
// leaves it, and the plot scale of a mesh plot, so that world point (x, y) is pixel
// (100 + 100 x, 100 + 100 y) from the bottom left (the plots themselves are fakes).
//
// Include this after every other project header: the glue's header brings in Xlib's macros.
#pragma once

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "support/bostra_mesh.hpp"
#include "window_x_fixture.hpp"

namespace test {

class MeshPickX : public MenuWindowX {
protected:
    void SetUp() override {
        MenuWindowX::SetUp();
        mesh.hand_over();
        bostra::ceqsys.NREQNS = 1;
        bostra::install_elem_services();
        bostra::iscaler.SCALE = 100;
        bostra::iscaler.XOFF = 100;
        bostra::iscaler.YOFF = 100;
        bostra::iscaler.SX = bostra::iscaler.SY = 100;
        test::parse_card("MESH");
        ffld::iodati.CLINE(1) = rt::Text80("MESH");
        ffld::iodati.NLINE = 1;
        ffld::iodati.INDENT = 1;
    }
    void click_world(double x, double y) {
        click_pixel(static_cast<int>(100 + 100 * x), 450 - static_cast<int>(100 + 100 * y));
    }

    BostraMesh mesh = BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
};

}  // namespace test
