// setgeom: the GEOMETRY level, where an initial mesh is built step by step.
#include <string_view>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kGeometryMenu = 1;
// The words of the level's cards (END,GRID=name names the grid file).
constexpr menu::Word kGeometryWords[] = {
    {"NODES"}, {"ELEMENT"}, {"PLOT"}, {"SETS"}, {"BOUNDARY"}, {"MESH"}, {"FILE", menu::Takes::word},
    {"END"}, {"GRID", menu::Takes::word}};

void geometry_options() {
    menu::list({"CURRENT OPTIONS ARE:", " ", "   NODES      GENERATE A BLOCK OF NODES",
                "   ELEMENT    GENERATE A BLOCK OF ELEMENTS", "   PLOT       PLOT EXISTING GRID",
                "   BOUNDARY   DEFINE BOUNDARY NUMBERS", "   MESH       ADAPT MESH AND DUMP DATA"});
}

void nodes_command() {
    auto& g = csetgeom;
    if (g.ifl == 1) {
        menu::refuse(106, "***CANNOT GENERATE NODES WHEN MESH MODIFICATIONS HAVE BEEN PERFORMED");
    } else if (g.ibound == 1) {
        menu::refuse(178, "*** INITIAL MESH HAS ALREADY BEENDEFINED ***");
        menu::refuse(178, "NO MORE NODES MAY BE GENERATED");
    } else {
        rnode(g.iblockn);
    }
}

void element_command() {
    const auto& g = csetgeom;
    if (g.iblockn == 0) {
        menu::refuse(107, "***CANNOT GENERATE ELEMENTS BEFORE NODES***");
        ffld::ffldou(0, 5, "***");
    } else if (g.ifl == 1) {
        menu::refuse(108, "***CANNOT GENERATE ELEMENTS WHEN MESH MODIFICATIONS HAVE BEEN PERFORMED");
    } else {
        relem(csetgeom.iblocke);
    }
}

void plot_command() {
    const auto& g = csetgeom;
    if (g.iblocke == 0) {
        menu::refuse(109, "*** CANNOT PLOT THE GRID UNTIL ELEMENTS ARE DEFINED");
        ffld::ffldou(0, 5, "***");
    } else if (g.ifl == 1) {
        menu::refuse(0, "*** MESH MODIFICATIONS HAVE BEEN PERFORMED");
        menu::refuse(110, "*** USE PLOT IN \"MESH\" TO SEE THE MESH");
    } else {
        plot_services().graphm(0);
    }
}

void sets_command() {
    if (csetgeom.iblocke == 0) {
        menu::refuse(111, "*** CANNOT DEFINE SETS UNTIL ELEMENTS ARE DEFINED");
        ffld::ffldou(0, 5, "***");
    } else {
        genset();
    }
}

void boundary_command() {
    const auto& g = csetgeom;
    if (g.iblocke == 0) {
        menu::refuse(113, "***CANNOT DEFINE BOUNDARIES UNTIL ELEMENTS ARE DEFINED");
        menu::refuse(3, "***");
    } else if (g.ibound == 1) {
        menu::refuse(114, "*** BOUNDARIES ARE ALREADY DEFINED");
    } else {
        bcons();
        csetgeom.ibound = 1;
    }
}

void mesh_command() {
    auto& g = csetgeom;
    if (g.ibound == 0) {
        menu::refuse(115, "***CANNOT PERFORM MESH MODIFICATIONS UNTIL BOUNDARIES ARE DEFINED");
        return;
    }
    // A mesh the data base cannot hold stays with the generator.
    if (g.ifl != 1 && !transit()) return;
    g.ifl = 1;
    mesh(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU);
}

void file_command() {
    if (!frame::word(2)) {
        // FILE with no name: refused as a name that cannot be read, with the card's line.
        rt::note_failure();
        ffld::ffldou_at(0, " GRID FILE NAME UNREADABLE", "** NO FILE NAME: FILE=NAME READS data/name",
                        ffld::card_from_file() ? ffld::card_place() : std::string());
        return;
    }
    if (!logrid()) return;
    auto& g = csetgeom;
    g.ifl = 1;
    g.ibound = 1;
    g.igrid = 1;
}

// The mesh is handed over unless that happened before, then written. The generator's element
// rows become nicknames in the hand-over, so the build counts as handed over from then on. A
// mesh the data base cannot hold is not written.
void end_actions() {
    auto& g = csetgeom;
    if (g.ifl == 0) {
        if (!transit()) return;
        g.ifl = 1;
    }
    writf(g.igrid == 1 ? 0 : g.iblocke);
}

}  // namespace

void setgeom(int& IFIRST) {
    auto& g = csetgeom;
    if (IFIRST == 0) {
        g = {};
        idfc.NEIGH.fill(0);
        cbcons.NBLINE = 0;
        ccon.NGNOD = 0;
        ccon.NGELEM = 0;
    }
    IFIRST = 1;
    menu::log();
    ffld::iodati.INDENT += 3;
    trans.ITRANS.fill(0);
    if (!menu_mode()) geometry_options();
    for (;;) {
        const int ierr = menu::read(kGeometryMenu, menu::Numbers::finite);
        menu::level_words(kGeometryWords);
        if (menu::field1("?")) continue;  // answered by the reader
        if (menu::field1("END")) {
            end_actions();
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        if (menu::field1("H")) {
            ffld::history();
            if (menu::unwinding()) return;
            continue;
        }
        if (menu::field1("FILE")) {
            file_command();
        } else if (menu::field1("NODES")) {
            nodes_command();
        } else if (menu::field1("ELEMENT")) {
            element_command();
        } else if (menu::field1("PLOT")) {
            plot_command();
        } else if (menu::field1("SETS")) {
            sets_command();
        } else if (menu::field1("BOUNDARY")) {
            boundary_command();
        } else if (menu::field1("MESH")) {
            mesh_command();
        } else {
            menu::no_option(ierr, geometry_options);
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
