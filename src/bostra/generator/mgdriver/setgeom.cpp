// setgeom: the GEOMETRY level, where an initial mesh is built step by step.
#include <span>
#include <string>
#include <string_view>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kGeometryMenu = 1;
using ffld::CardShape;
using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::ValueKind;

// FILE=name: the grid file's name (data/name). A card without a name, or with a number, names no
// file: the level refuses it with its own two lines.
constexpr Field kGridFile[] = {{"FILE", Declared{ValueKind::word, {}, Empty::blank, {}, false}}};
// END,GRID=name writes name.grid; GRID followed by a number, or by nothing, writes output.grid.
constexpr Field kGridName[] = {{"GRID", Declared{ValueKind::word, {}, Empty::blank, {}, false}}};
constexpr Option kEndOptions[] = {Option{"GRID", kGridName, 0}};

constexpr CardShape plain(std::string_view COMMAND, std::span<const Option> MORE = {}) {
    return CardShape{COMMAND, {}, {}, MORE, {}, {}, 0, nullptr, nullptr};
}

constexpr CardShape kGeometryCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    CardShape{"END", {}, kEndOptions, {}, {}, {}, 0, nullptr, nullptr},
    CardShape{"FILE", Option{"", kGridFile, 0}, {}, {}, {}, {}, 0, nullptr, nullptr},
    plain("NODES"),
    plain("ELEMENT"),
    // The grid plot reads its options from the line after PLOT.
    plain("PLOT"),
    plain("SETS"),
    // At the terminal BOUNDARY draws the grid at once, with the options of its own card.
    plain("BOUNDARY", plotcards::kGraphmOptions),
    plain("MESH"),
};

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
    const ffld::Value& name = ffld::taken().value("");
    if (!name.GIVEN || name.NUMBER) {
        // FILE with no name: refused as a name that cannot be read, with the card's line.
        rt::note_failure();
        ffld::ffldou_at(0, " GRID FILE NAME UNREADABLE", "** NO FILE NAME: FILE=NAME READS data/name",
                        ffld::card_from_file() ? ffld::card_place() : std::string());
        return;
    }
    if (!logrid(name.word.trimmed())) return;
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
    // GRID=name names the file; GRID followed by a number or by nothing leaves output.grid.
    std::string name = "output";
    const ffld::Taken& card = ffld::taken();
    if (card.has("GRID") && card.given_value("GRID") && !card.number("GRID")) name = std::string(card.word("GRID").trimmed());
    writf(name, g.igrid == 1 ? 0 : g.iblocke);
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
        const std::span<const CardShape> cards = geometry_cards();
        const CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (!card) {
            menu::no_option(ierr, geometry_options);
            continue;
        }
        // A card the reader refused (with its place from a script) does nothing.
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(cards, "END")) {
            end_actions();
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        if (ffld::is_command(cards, "FILE")) {
            file_command();
        } else if (ffld::is_command(cards, "NODES")) {
            nodes_command();
        } else if (ffld::is_command(cards, "ELEMENT")) {
            element_command();
        } else if (ffld::is_command(cards, "PLOT")) {
            plot_command();
        } else if (ffld::is_command(cards, "SETS")) {
            sets_command();
        } else if (ffld::is_command(cards, "BOUNDARY")) {
            boundary_command();
        } else if (ffld::is_command(cards, "MESH")) {
            mesh_command();
        }
        if (menu::unwinding()) return;
    }
}

std::span<const ffld::CardShape> geometry_cards() { return kGeometryCards; }

}  // namespace bostra
