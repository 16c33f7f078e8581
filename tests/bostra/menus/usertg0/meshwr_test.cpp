// The flow mesh menu on a small mesh of the data base: single, picked-list and bulk REFINE,
// REFINEX, REFINEY, UNREFINE and ENRICH, the options that choose elements, COMPONENT= and PLOT,
// the messages, the listing and the command log. After every run the data base is checked
// whole, and a field of the element space set into both solution arrays keeps its values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/window.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/meshwr.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/readers.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_saved_dump.hpp"
#include "support/evaluator.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"

namespace meshwr_test {

using bostra::cdata;

struct MeshwrRun {
    std::string terminal, listing, log;
    int status = 0;
};

// Two fields of the element space of a first-order mesh of squares, one in each solution array.
double meshwr_old_field(double x, double y) { return 1 + x + 2 * y; }
double meshwr_new_field(double x, double y) { return 3 * x - y + 0.5 * x * y; }

// VISIT(location, x, y) for every vertex node of the active elements.
void meshwr_each_vertex(const std::function<void(int, double, double)>& VISIT) {
    int nel = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        nel = bostra::nelcon(nel);
        int row = 0;
        bostra::findno(nel, row);
        for (int v = 1; v <= 4; ++v) {
            const int nick = bostra::celem.nick(v, row);
            if (nick <= 0) continue;
            const int node = nick / 100;
            VISIT(bostra::cnode.NADRES(node), bostra::cnode.XNODE(1, node), bostra::cnode.XNODE(2, node));
        }
    }
}

// Every vertex node of the active elements holds the values of the two fields at its place.
std::string meshwr_fields_kept() {
    std::ostringstream bad;
    meshwr_each_vertex([&bad](int L, double x, double y) {
        if (std::abs(bostra::cuold.UOLD(L, 1) - meshwr_old_field(x, y)) > 1e-12 ||
            std::abs(bostra::cunew.UNEW(L, 1) - meshwr_new_field(x, y)) > 1e-12)
            bad << "location " << L << " at " << x << "," << y << "; ";
    });
    return bad.str();
}

// Sets the two fields at the vertices (the mesh is of first order: they are the whole vectors).
void meshwr_set_fields() {
    meshwr_each_vertex([](int L, double x, double y) {
        bostra::cuold.UOLD(L, 1) = meshwr_old_field(x, y);
        bostra::cunew.UNEW(L, 1) = meshwr_new_field(x, y);
    });
}

// The lines the menu passes to the command line, as the reader leaves the entering line.
void meshwr_card() {
    test::parse_card("MESH");
    ffld::iodati.CLINE(1) = rt::Text80("MESH");
    ffld::iodati.NLINE = 1;
}

struct MeshwrMenu : ::testing::Test {
    std::vector<std::string> plots;
    void SetUp() override {
        bostra::reset_run_state();
        bostra::post_services() = {};
        bostra::post_services().graphwr = [this](int IPLOT, int NODLAB, int ELELAB, rt::fmat<const double>, int ICOLU,
                                                 int& ICOMP) {
            std::ostringstream s;
            s << "graphwr " << IPLOT << " " << NODLAB << " " << ELELAB << " " << ICOLU << " " << ICOMP << " set "
              << bostra::csetf.ISETC;
            plots.push_back(s.str());
            int hits = 0, next = 0;
            ffld::findop("RESET", hits, next);
            if (hits > 0) ICOMP = 0;
        };
    }
    void TearDown() override { bostra::post_services() = {}; }

    // A rectangle of 4 x 3 first-order squares (elements 1 to 4 along the bottom, 9 to 12 along
    // the top); the bottom is boundary 1, the right side 2 (named WALL), the top 3, the left 4.
    // Set 2 "LOW" is the bottom row. The fields are set into both arrays.
    static void build() {
        auto m = test::BostraMesh::rectangle(4, 3, {.side = 0, .interior = 0});
        m.hand_over();
        bostra::ceqsys.NREQNS = 4;
        bostra::cbcons.NBLINE = 4;
        bostra::cbcons1.BNAME(2) = rt::Text8("WALL");
        bostra::csets();
        ASSERT_TRUE(test::take_declared("ELSET=LOW", test::kNamingOptions));
        int mode = bostra::kSetCreate;
        bostra::fset(ffld::taken().value("ELSET"), mode);
        for (int e = 1; e <= 4; ++e) bostra::addset(e);
        bostra::csetf.ISETC = 1;
        meshwr_set_fields();
    }

    // Runs the menu on the lines TYPED at the terminal (the deck is DECK) after BUILD made the
    // mesh; the program's meshwr unless a VARIANT is given.
    static MeshwrRun run(const std::string& typed, const std::function<void()>& BUILD = build,
                         const std::string& deck = "", const bostra::MeshwrVariant* VARIANT = nullptr) {
        test::Project p("case1", deck);
        if (deck.empty()) ffld::cinout.IN = ffld::cinout.ITERM;
        BUILD();
        bostra::install_elem_services();
        ffld::iodati.INDENT = 1;
        meshwr_card();
        rt::TerminalRedirect term(typed);
        MeshwrRun r;
        r.status = test::stop_status([VARIANT] {
            if (VARIANT)
                bostra::meshwr_menu(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), *VARIANT);
            else
                bostra::meshwr(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        });
        rt::units().flush_all();
        r.terminal = term.output();
        r.listing = test::read_file("decks/case1.err");
        r.log = test::read_file("decks/case1.out");
        return r;
    }
};

// The order of element NEL (its interior node's).
int order_of(int NEL) {
    int row = 0;
    bostra::findno(NEL, row);
    return bostra::celem.nick(9, row) % 100;
}

std::string sons_line(int FIRST) {
    std::ostringstream s;
    s << "ITS SONS ARE : " << std::setw(4) << FIRST << std::setw(4) << FIRST + 1 << std::setw(4) << FIRST + 2
      << std::setw(4) << FIRST + 3 << "\n";
    return s.str();
}

TEST_F(MeshwrMenu, RefineOneElementAndTheRefusals) {
    // Element 0 (a pick taken back) is passed over without a word.
    const MeshwrRun r = run("REFINE,12\nREFINE,12\ngo\nREFINE,0\nREFINE,900\ngo\nREFINE\ngo\nFOO\ngo\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 12 + 3);
    EXPECT_EQ(test::check_dbase({.area = 12.0}), "");
    EXPECT_EQ(meshwr_fields_kept(), "");
    EXPECT_EQ(bostra::cdec.IDEC, 1);
    const int s = bostra::ctree.nrson(12);
    ASSERT_NE(s, 0);
    EXPECT_EQ(r.log, "MESH\n   REFINE,12\nEND\n");
    EXPECT_EQ(r.listing,
              "THIS ELEMENT HAS ALREADY BEEN REFINED\n SUCH AN ELEMENT DOES NOT EXIST!\n"
              "*** ELEMENT NUMBER UNREADABLE ***\n** UNKNOWN OPTION ***\n");
    EXPECT_TRUE(test::has(r.terminal, sons_line(s))) << r.terminal;
    // The listing before every line but the first "go" answers; its COMMAND-mode part.
    EXPECT_EQ(test::count_of(r.terminal, " *********************************\n         IN ROUTINE MESH          \n"
                                         " *********************************\n PLOT\n REFINE,GLOBAL\n"
                                         " ENRICH,GLOBAL,ORDER=\n END\nACTION:\n \n{REFINE,UNREFINE,ENRICH}\n"),
              7)
        << r.terminal;
    EXPECT_TRUE(plots.empty());
}

TEST_F(MeshwrMenu, DirectionalRefinementIsLoggedAsTyped) {
    const MeshwrRun r = run("REFINEX,6\nREFINEY,7\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 12 + 2);
    EXPECT_EQ(cdata.NRFAM, 2);
    // REFINEX halves between sides 1 and 3: its sons lie one above the other.
    int F = 0, K = 0;
    bostra::faminf(bostra::ctree.nrson(6), F, K);
    EXPECT_EQ(bostra::ctree.family(4, F), 1);
    bostra::faminf(bostra::ctree.nrson(7), F, K);
    EXPECT_EQ(bostra::ctree.family(4, F), 2);
    EXPECT_EQ(test::check_dbase({.area = 12.0}), "");
    EXPECT_EQ(meshwr_fields_kept(), "");
    EXPECT_EQ(r.log, "MESH\n   REFINEX,6\n   REFINEY,7\nEND\n");
}

TEST_F(MeshwrMenu, BoundariesAndSetsChooseTheElements) {
    // The right column.
    MeshwrRun r = run("REFINE,GLOBAL,BOUNDARY=WALL\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    for (int e = 1; e <= 12; ++e) EXPECT_EQ(bostra::ctree.nrson(e) != 0, e % 4 == 0) << e;
    EXPECT_EQ(test::check_dbase({.area = 12.0}), "");
    EXPECT_EQ(meshwr_fields_kept(), "");
    EXPECT_EQ(r.log, "MESH\n   REFINE,GLOBAL,BOUNDARY=WALL\nEND\n");

    // A set and a boundary: the bottom row's element on the right.
    r = run("REFINEX,ELSET=LOW,BOUNDARY=2\nEND\n");
    for (int e = 1; e <= 12; ++e) EXPECT_EQ(bostra::ctree.nrson(e) != 0, e == 4) << e;
    // In bulk the directional commands refine into four.
    EXPECT_EQ(cdata.NRELEM, 12 + 3);

    // An unknown boundary name, and sets that do not exist: nothing changes, nothing is logged.
    for (const char* line : {"REFINE,GLOBAL,BOUNDARY=INLET", "REFINE,ELSET=NOSUCH", "UNREFINE,ELSET=NOSUCH",
                             "ENRICH,ELSET=NOSUCH,ORDER=2", "ENRICH,ELSET=9,ORDER=2"}) {
        r = run(std::string(line) + "\ngo\nEND\n");
        EXPECT_EQ(cdata.NRELEM, 12) << line;
        for (int e = 1; e <= 12; ++e) EXPECT_EQ(order_of(e), 0) << line;
        EXPECT_EQ(r.log, "MESH\nEND\n") << line;
    }
    EXPECT_EQ(r.listing, "** UNKNOWN SET **\n");
}

TEST_F(MeshwrMenu, UnrefineOneElement) {
    const MeshwrRun r = run("UNREFINE,5\ngo\nREFINE,5\nREFINEX,8\nUNREFINE,5\nUNREFINE,8\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 12);
    EXPECT_EQ(cdata.NRFAM, 0);
    EXPECT_EQ(test::check_dbase({.area = 12.0}), "");
    EXPECT_EQ(meshwr_fields_kept(), "");
    EXPECT_EQ(r.listing, "ELEMENT    5 HAS NOT BEEN REFINED YET!\n");
    EXPECT_EQ(r.log, "MESH\n   REFINE,5\n   REFINEX,8\n   UNREFINE,5\n   UNREFINE,8\nEND\n");
}

TEST_F(MeshwrMenu, GlobalUnrefinementUndoesTwoGlobalRefinementsInOneCommand) {
    const MeshwrRun r = run("REFINE,GLOBAL\nREFINE,GLOBAL\nUNREFINE,GLOBAL\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 12) << r.terminal;
    EXPECT_EQ(cdata.NRFAM, 0);
    EXPECT_EQ(test::check_dbase({.area = 12.0}), "");
    EXPECT_EQ(meshwr_fields_kept(), "");
    EXPECT_FALSE(test::has(r.terminal, "NONEXISTENT")) << r.terminal;
    EXPECT_FALSE(test::has(r.terminal, "COULD NOT BE UNREFINED")) << r.terminal;
    EXPECT_EQ(r.listing, "");
}

TEST_F(MeshwrMenu, EnrichSetsOrAddsTheOrder) {
    // The first ENRICH of the visit says no order; then order 3 twice; an increment that would
    // go below first order; the increment is kept for a line that gives none.
    const MeshwrRun r = run(
        "ENRICH,3\ngo\nENRICH,7,ORDER=3\nENRICH,7,ORDER=3\ngo\nENRICH,2,ORDER=2\nENRICH,2,INCREMENT=-5\ngo\n"
        "ENRICH,9,INCREMENT=1\nENRICH,10\nENRICH,4,ORDER=X\ngo\nENRICH,4,INCREMENT=Y\ngo\nENRICH,5,ORDER=23322\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(order_of(3), 0);
    EXPECT_EQ(order_of(7), 3);
    EXPECT_EQ(order_of(2), 0);  // first order: no interior node
    EXPECT_EQ(order_of(9), 2);
    EXPECT_EQ(order_of(10), 2);
    // A five-digit code: an order for each side and the interior.
    EXPECT_EQ(order_of(5), 2);
    EXPECT_EQ(test::check_dbase({.area = 12.0, .side_orders = true}), "");
    EXPECT_EQ(meshwr_fields_kept(), "");
    EXPECT_EQ(r.listing,
              "*** ORDER UNREADABLE  ***\n*** ELEMENT    7 HAS ALREADY GOT\nWARNING: REQUEST IMPOSSIBLE\n"
              "*** ORDER UNREADABLE  ***\n*** INCREMENT UNREADABLE  ***\n");
    EXPECT_TRUE(test::has(r.terminal, "\n*** THIS ORDER OF APPROXIMATION\n")) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, "ELEMENT    2 IS ASSIGNED FIRST ORDER\n")) << r.terminal;
    // Each card that changed an element is logged as it was read: ENRICH,10 takes the increment
    // of the card before it again when the log is replayed.
    EXPECT_EQ(r.log,
              "MESH\n   ENRICH,7,ORDER=3\n   ENRICH,2,ORDER=2\n   ENRICH,2,INCREMENT=-5\n   ENRICH,9,INCREMENT=1\n"
              "   ENRICH,10\n   ENRICH,5,ORDER=23322\nEND\n");
}

TEST_F(MeshwrMenu, EnrichOfARefinedElementAndInBulk) {
    MeshwrRun r = run("REFINE,1\nREFINE,6\nENRICH,1,ORDER=2\ngo\nENRICH,GLOBAL,ORDER=2\nENRICH,GLOBAL,INCREMENT=9\ngo\n"
                      "ENRICH,GLOBAL,ORDER=8\ngo\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(order_of(bostra::nelcon(0)), 8);
    EXPECT_EQ(test::check_dbase({.area = 12.0, .side_orders = true}), "");
    EXPECT_EQ(meshwr_fields_kept(), "");
    EXPECT_EQ(r.listing,
              "THIS ELEMENT HAS ALREADY BEEN REFINED\n WARNING:   18 ELEMENTS\n"
              " WARNING:   18 ELEMENTS WERE UNCHANGED\n")
        << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, sons_line(bostra::ctree.nrson(1)))) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " HAD TO BE DECREASED TO EIGHTH ORDER\n")) << r.terminal;

    r = run("ENRICH,GLOBAL,ORDER=2\nENRICH,GLOBAL,INCREMENT=-9\ngo\nEND\n");
    for (int e = 1; e <= 12; ++e) EXPECT_EQ(order_of(e), 0) << e;
    EXPECT_TRUE(test::has(r.terminal, " HAD TO BE INCREASED TO FIRST ORDER\n")) << r.terminal;
}

TEST_F(MeshwrMenu, ComponentsAndPlots) {
    test::reset_evaluator();
    {
        // The definition is logged as a command line, through the window's services.
        bostra::install_window_services();
        rt::TerminalRedirect quiet;
        evalexp::evpack("FX=X*Y");
    }
    const int fx = evalexp::ifcompo("FX", 2);
    ASSERT_GT(fx, 0);
    // Only the solution's components 1 to 4 are drawn: other numbers draw the bare mesh.
    const MeshwrRun r = run(
        "PLOT,COMPONENT=2\nPLOT\nPLOT,RESET\nPLOT,COMPONENT=5\ngo\nPLOT,COMPONENT=3\nPLOT,COMPONENT=-3\ngo\n"
        "PLOT,COMPONENT=0\ngo\nPLOT,COMPONENT=FX\nPLOT,COMPONENT=SPEED\ngo\nPLOT\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.listing, " **UNKNOWN COMPONENT\n **UNKNOWN COMPONENT\n **UNKNOWN COMPONENT\n **UNKNOWN COMPONENT\n");
    EXPECT_EQ(plots, (std::vector<std::string>{"graphwr 1 0 0 8000 -2 set 1", "graphwr 1 0 0 8000 -2 set 1",
                                               "graphwr 1 0 0 8000 -2 set 1", "graphwr 1 0 0 8000 0 set 1",
                                               "graphwr 1 0 0 8000 -3 set 1", "graphwr 1 0 0 8000 0 set 1",
                                               "graphwr 1 0 0 8000 0 set 1",
                                               "graphwr 1 0 0 8000 " + std::to_string(fx) + " set 1",
                                               "graphwr 1 0 0 8000 0 set 1"}));
    // bostra's PLOT asks for no labels; plot lines are not logged.
    EXPECT_FALSE(test::has(r.terminal, "LABEL:")) << r.terminal;
    EXPECT_EQ(r.log, "MESH\nEND\n");
}

TEST_F(MeshwrMenu, TheLabelledPlotReadsItsOwnLine) {
    const bostra::MeshwrVariant labelled{bostra::meshwr_labelled_plot};
    const MeshwrRun r =
        run("REFINE,ELSET=LOW,GLOBAL\nPLOT,COMPONENT=1\nELEMENT,NODE\nPLOT\n?\ngo\nNO-LABEL,ELSET=LOW\nEND\n", build, "",
            &labelled);
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(plots, (std::vector<std::string>{"graphwr 1 1 1 8000 -1 set 1", "graphwr 1 0 0 8000 -1 set 2"}));
    EXPECT_EQ(test::count_of(r.terminal, "LABEL: ELEMENT  - ELEMENT NUMBER\n       NODE     - NODE NUMBER\n       NO-LABEL\n"),
              3)
        << r.terminal;
}

TEST_F(MeshwrMenu, ReplayAndQuestionsAtTheMenu) {
    // H with a replay request returns at once, the menu depth left raised.
    const MeshwrRun r = run("?\ngo\nH,-1\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(ffld::cbinrec.IUNWIND, 1);
    EXPECT_EQ(ffld::iodati.INDENT, 4);
    EXPECT_TRUE(test::has(r.terminal, "FAKE HELP...")) << r.terminal;
    // After "?" the listing is not shown again.
    EXPECT_EQ(test::count_of(r.terminal, "IN ROUTINE MESH"), 1) << r.terminal;
}

// In MENU mode a line typed into the window that names no operation is passed over in silence;
// such a card of the deck is named with its line.
TEST_F(MeshwrMenu, UnknownCardsOfTheDeckAreNamedInMenuMode) {
    const MeshwrRun r = run("go\n", [] {
        build();
        bostra::cmode.MODE = 1;
    }, "FOO\nREFINE,3\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.listing, "*** UNKNOWN COMMAND FOO ***\n LINE 1 OF decks/case1.com: FOO\n");
    EXPECT_EQ(cdata.NRELEM, 15);
    // From a deck nothing is drawn, and the COMMAND-mode part of the listing is not shown.
    EXPECT_TRUE(plots.empty());
    EXPECT_FALSE(test::has(r.terminal, "ACTION:")) << r.terminal;
}

TEST_F(MeshwrMenu, TheLogOfASessionRebuildsTheMesh) {
    const std::string session =
        "REFINEX,3\nREFINE,GLOBAL,BOUNDARY=1\nENRICH,6,ORDER=4\nENRICH,7,INCREMENT=2\nREFINEY,8\nUNREFINE,8\n"
        "REFINE,11\nUNREFINE,GLOBAL,BOUNDARY=3\nREFINE,10\nEND\n";
    const MeshwrRun first = run(session);
    ASSERT_EQ(first.listing, "") << first.terminal;
    ASSERT_EQ(test::check_dbase({.area = 12.0}), "");
    ASSERT_EQ(meshwr_fields_kept(), "");
    const auto nicks = bostra::celem.nick;
    const auto xnode = bostra::cnode.XNODE;
    const auto tree = bostra::ctree.family;
    const auto uold = bostra::cuold.UOLD;
    const auto unew = bostra::cunew.UNEW;
    const int nrelem = cdata.NRELEM;
    const std::string text_dump = test::saved_dump(1), binary_dump = test::saved_dump(0);
    ASSERT_NE(text_dump, "SAVE FAILED");
    ASSERT_NE(binary_dump, "SAVE FAILED");
    // The log, less its first line (MESH) and indentation, as a deck.
    std::istringstream in(first.log);
    std::string line, deck;
    std::getline(in, line);
    while (std::getline(in, line)) deck += line.substr(line.find_first_not_of(' ')) + "\n";
    EXPECT_EQ(deck, "REFINEX,3\nREFINE,GLOBAL,BOUNDARY=1\nENRICH,6,ORDER=4\nENRICH,7,INCREMENT=2\nREFINEY,8\nUNREFINE,8\n"
                    "REFINE,11\nUNREFINE,GLOBAL,BOUNDARY=3\nREFINE,10\nEND\n");
    bostra::reset_run_state();
    plots.clear();
    const MeshwrRun again = run("", build, deck);
    ASSERT_EQ(again.status, -1) << deck << again.terminal;
    EXPECT_EQ(cdata.NRELEM, nrelem);
    EXPECT_TRUE(bostra::celem.nick == nicks);
    EXPECT_TRUE(bostra::cnode.XNODE == xnode);
    EXPECT_TRUE(bostra::ctree.family == tree);
    EXPECT_TRUE(bostra::cuold.UOLD == uold);
    EXPECT_TRUE(bostra::cunew.UNEW == unew);
    // A SAVE of the replayed data base writes the session's own dump, byte for byte, in both forms.
    EXPECT_EQ(test::dump_difference(test::saved_dump(1), text_dump), "");
    EXPECT_EQ(test::dump_difference(test::saved_dump(0), binary_dump), "");
}

}  // namespace meshwr_test
