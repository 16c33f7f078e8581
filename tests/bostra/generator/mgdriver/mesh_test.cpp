// The MESH level on the mesh of the data base: single and bulk REFINE, UNREFINE and ENRICH,
// the options that choose elements (ELSET=, GLOBAL, BOUNDARY=), COMPONENT= and PLOT, the
// messages and the command log; after every run the data base is checked whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"

namespace mesh_test {

using bostra::cdata;

// The MESH line that enters the level, as the reader leaves it.
void mesh_card() {
    test::parse_card("MESH");
    ffld::iodati.CLINE(1) = rt::Text80("MESH");
    ffld::iodati.NLINE = 1;
}

struct MeshRun {
    std::string terminal, listing, log;
    int status = 0;
};

struct MeshLevel : ::testing::Test {
    std::vector<std::string> plots;
    void SetUp() override {
        bostra::reset_run_state();
        bostra::plot_services() = {};
        bostra::plot_services().graph = [this](int IFLAG, int NODES, int ELEMENTS, rt::fmat<const double>, int ICOLU,
                                               int& ICOMP) {
            std::ostringstream s;
            s << "graph " << IFLAG << " " << NODES << " " << ELEMENTS << " " << ICOLU << " " << ICOMP << " set "
              << bostra::csetf.ISETC;
            plots.push_back(s.str());
        };
    }
    void TearDown() override { bostra::plot_services() = {}; }

    // A rectangle of 4 x 2 LINEAR squares (elements 1 to 4 along the bottom), its sides on the
    // boundaries 1 (bottom), 2 (right), 3 (top) and 4 (left), as the generator hands it over.
    static test::BostraMesh linear_mesh() {
        auto m = test::BostraMesh::rectangle(4, 2, {.side = 0, .interior = 0});
        m.hand_over();
        bostra::ceqsys.NREQNS = 1;
        return m;
    }

    // Runs MESH with the lines TYPED at the terminal (the deck is empty), after BUILD made the
    // mesh.
    static MeshRun run(const std::string& typed, const std::function<void()>& BUILD = [] { linear_mesh(); }) {
        test::Project p("case1", "");
        ffld::cinout.IN = ffld::cinout.ITERM;
        BUILD();
        bostra::install_elem_services();
        ffld::iodati.INDENT = 1;
        mesh_card();
        rt::TerminalRedirect term(typed);
        MeshRun r;
        r.status = test::stop_status(
            [] { bostra::mesh(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kMaxDofs); });
        rt::units().flush_all();
        r.terminal = term.output();
        r.listing = test::read_file("decks/case1.err");
        r.log = test::read_file("decks/case1.out");
        return r;
    }
};

// The active elements in tree order.
std::vector<int> actives() {
    std::vector<int> v;
    int nel = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) v.push_back(nel = bostra::nelcon(nel));
    return v;
}

// The order of element NEL (its interior node's).
int order_of(int NEL) {
    int row = 0;
    bostra::findno(NEL, row);
    return bostra::celem.nick(9, row) % 100;
}

TEST_F(MeshLevel, RefineOneElementThenAgain) {
    const MeshRun r = run("REFINE,5\nREFINE,5\ngo\nREFINE,0\ngo\nREFINE,300\ngo\nREFINE\ngo\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 8 + 3);
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");
    EXPECT_EQ(bostra::cflags.IFLAG(1), 0);
    EXPECT_EQ(bostra::cdec.IDEC, 1);
    const int s = bostra::ctree.nrson(5);
    ASSERT_NE(s, 0);
    // The log holds the canonical line once (the log packs its blanks), between MESH and END,
    // indented by 3.
    EXPECT_EQ(r.log, "MESH\n   REFINE,5\nEND\n");
    EXPECT_EQ(r.listing,
              "THIS ELEMENT HAS ALREADY BEEN REFINED\n** UNKNOWN OPTION ***\n SUCH AN ELEMENT DOES NOT EXIST!\n"
              "*** ELEMENT NUMBER UNREADABLE ***\n");
    std::ostringstream sons;
    sons << "ITS SONS ARE : " << std::setw(4) << s << std::setw(4) << s + 1 << std::setw(4) << s + 2 << std::setw(4)
         << s + 3 << "\n";
    EXPECT_TRUE(test::has(r.terminal, "THIS ELEMENT HAS ALREADY BEEN REFINED\n")) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, sons.str())) << r.terminal;
    // The menu in command mode; no plot there but the PLOT command's.
    EXPECT_TRUE(test::has(r.terminal, "ACTION:\n \n{REFINE,UNREFINE,ENRICH}\n")) << r.terminal;
    EXPECT_TRUE(plots.empty());
}

TEST_F(MeshLevel, GlobalRefinementQuadruplesAndGlobalUnrefinementRestores) {
    const MeshRun r = run("REFINE,GLOBAL\nEND\n");
    EXPECT_EQ(cdata.NRELEM, 32);
    EXPECT_EQ(cdata.NRFAM, 3 * 8);
    // No son was refined in the pass: every initial element has exactly four grandsons.
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");
    for (int e : actives()) {
        int row = 0;
        bostra::findno(e, row);
        for (int k = 1; k <= 4; ++k) EXPECT_GT(bostra::celem.nick(k, row), 0) << e;  // no hanging vertex
    }
    EXPECT_EQ(r.log, "MESH\n   REFINE,GLOBAL\nEND\n");

    // Refined twice in places: two passes take it back to the initial mesh, and no element
    // that a merge removed is offered again.
    const MeshRun u = run("UNREFINE,GLOBAL\nEND\n", [] {
        linear_mesh();
        const auto uold = bostra::cuold.UOLD.view(), unew = bostra::cunew.UNEW.view();
        bostra::install_elem_services();
        rt::TerminalRedirect quiet("");
        bostra::refine(1, uold, unew, bostra::kMaxDofs);
        bostra::refine(6, uold, unew, bostra::kMaxDofs);
        bostra::refine(actives()[1], uold, unew, bostra::kMaxDofs);
        bostra::refine(actives()[0], uold, unew, bostra::kMaxDofs);
    });
    EXPECT_EQ(u.status, -1) << u.terminal;
    EXPECT_EQ(cdata.NRELEM, 8) << u.terminal;
    EXPECT_EQ(cdata.NRFAM, 0);
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");
    EXPECT_FALSE(test::has(u.terminal, "NONEXISTENT")) << u.terminal;
    EXPECT_FALSE(test::has(u.terminal, "COULD NOT BE UNREFINED")) << u.terminal;
    EXPECT_EQ(u.listing, "");
    EXPECT_EQ(u.log, "MESH\n   UNREFINE,GLOBAL\nEND\n");
}

TEST_F(MeshLevel, UnrefineOneElement) {
    const MeshRun r = run("UNREFINE,5\ngo\nREFINE,5\nUNREFINE,5\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 8);
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");
    EXPECT_EQ(r.listing, "ELEMENT    5 HAS NOT BEEN REFINED YET!\n");
    EXPECT_EQ(r.log, "MESH\n   REFINE,5\n   UNREFINE,5\nEND\n");

    // A son refined again: the refusal changes nothing, keeps the solution flags and is not
    // logged.
    const MeshRun refused = run("UNREFINE,5\ngo\nEND\n", [] {
        linear_mesh();
        bostra::install_elem_services();
        rt::TerminalRedirect quiet("");
        bostra::refine(5, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kMaxDofs);
        const int son = bostra::ctree.nrson(5);
        int first = 0;
        bostra::findfs(son, first);
        bostra::refine(first != 0 ? first : son, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kMaxDofs);
        bostra::cflags.IFLAG(1) = 1;
    });
    const int families = cdata.NRFAM;
    EXPECT_GT(families, 3);
    EXPECT_EQ(refused.listing, "THIS ELEMENT CANNOT BE UNREFINED DUE\n") << refused.terminal;
    EXPECT_TRUE(test::has(refused.terminal, "\nTO THE MESH REGULARITY ASSUMPTIONS\n")) << refused.terminal;
    EXPECT_EQ(bostra::cflags.IFLAG(1), 1);
    EXPECT_EQ(refused.log, "MESH\nEND\n");
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");
}

TEST_F(MeshLevel, EnrichSetsTheOrderAndLogsWhatWasAsked) {
    const MeshRun r = run(
        "ENRICH,3\ngo\nENRICH,3,ORDER=1\ngo\nENRICH,3,ORDER=3\nENRICH,4,ORDER=8\nENRICH,4,INCREMENT=1\ngo\n"
        "ENRICH,2,INCREMENT=-5\ngo\nENRICH,2,ORDER=X\ngo\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(order_of(3), 3);
    EXPECT_EQ(order_of(4), 8);
    EXPECT_EQ(order_of(2), 0);  // clipped to its own order: nothing changed
    EXPECT_EQ(test::check_dbase({.area = 8.0, .side_orders = true}), "");
    EXPECT_EQ(r.listing,
              "*** ORDER UNREADABLE  ***\n*** ELEMENT    3 HAS ALREADY GOT\nWARNING: REQUEST IMPOSSIBLE\n"
              "WARNING: REQUEST IMPOSSIBLE\n*** ORDER UNREADABLE  ***\n");
    EXPECT_TRUE(test::has(r.terminal, "\n*** THIS ORDER OF APPROXIMATION\n")) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, "ELEMENT    4 IS ASSIGNED EIGHTH ORDER\n")) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, "ELEMENT    2 IS ASSIGNED FIRST ORDER\n")) << r.terminal;
    EXPECT_EQ(r.log,
              "MESH\n   ENRICH,3,ORDER=3\n   ENRICH,4,ORDER=8\n   ENRICH,4,INCREMENT=1\n   ENRICH,2,INCREMENT=-5\nEND\n");
}

TEST_F(MeshLevel, BulkEnrichCountsWhatItCouldNotDo) {
    const MeshRun r = run("ENRICH,GLOBAL,ORDER=2\nENRICH,GLOBAL,INCREMENT=9\ngo\nENRICH,GLOBAL,ORDER=8\ngo\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    for (int e = 1; e <= 8; ++e) EXPECT_EQ(order_of(e), 8) << e;
    EXPECT_EQ(test::check_dbase({.area = 8.0, .side_orders = true}), "");
    EXPECT_EQ(r.listing, " WARNING:    8 ELEMENTS\n WARNING:    8 ELEMENTS WERE UNCHANGED\n") << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " WARNING:    8 ELEMENTS\n")) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " HAD TO BE DECREASED TO EIGHTH ORDER\n")) << r.terminal;
}

TEST_F(MeshLevel, TheRemainingWarningsOfTheBulkForms) {
    // Orders raised to 1; INCREMENT without a number.
    MeshRun r = run("ENRICH,GLOBAL,ORDER=3\nENRICH,GLOBAL,INCREMENT=-9\ngo\nENRICH,2,INCREMENT=X\ngo\nEND\n");
    for (int e = 1; e <= 8; ++e) EXPECT_LE(order_of(e), 1) << e;  // first order: no interior node
    EXPECT_EQ(r.listing, " WARNING:    8 ELEMENTS\n*** INCREMENT UNREADABLE  ***\n");
    EXPECT_TRUE(test::has(r.terminal, " HAD TO BE INCREASED TO FIRST ORDER\n")) << r.terminal;
    EXPECT_EQ(test::check_dbase({.area = 8.0, .side_orders = true}), "");

    // Element 1 refined into four beside element 5 refined twice along their common side: the
    // grandsons of 1 have smaller neighbours, and the refinements above are off boundary 1.
    r = run("UNREFINE,BOUNDARY=1\nEND\n", [] {
        linear_mesh();
        const auto uold = bostra::cuold.UOLD.view(), unew = bostra::cunew.UNEW.view();
        bostra::install_elem_services();
        rt::TerminalRedirect quiet("");
        bostra::refine(1, uold, unew, bostra::kMaxDofs);
        bostra::refine(5, uold, unew, bostra::kMaxDofs);
        const auto before = actives();
        for (int e : before) {
            int F = 0, K = 0;
            if (e <= cdata.nrelin) continue;
            bostra::faminf(e, F, K);
            int f = bostra::ctree.family(1, F);
            while (f > cdata.nrelin) {
                bostra::faminf(f, F, K);
                f = bostra::ctree.family(1, F);
            }
            const auto now = actives();
            if (f == 5 && std::find(now.begin(), now.end(), e) != now.end()) bostra::refine(e, uold, unew, bostra::kMaxDofs);
        }
    });
    const int families = cdata.NRFAM;
    EXPECT_GT(families, 6);
    EXPECT_TRUE(test::has(r.terminal, " WARNING: ELEMENTS COULD NOT BE UNREFINED\n")) << r.terminal;
    EXPECT_NE(bostra::ctree.nrson(1), 0);
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");
}

TEST_F(MeshLevel, BoundariesAndSetsChooseTheElements) {
    auto named = [] {
        linear_mesh();
        // Boundary lines 1 to 4; the left and right sides share the name WALL.
        bostra::cbcons.NBLINE = 4;
        bostra::cbcons1.BNAME(2) = rt::Text8("WALL");
        bostra::cbcons1.BNAME(4) = rt::Text8("WALL");
        bostra::csets();
        // Set 2 "LOW": the bottom row.
        ASSERT_TRUE(test::take_declared("ELSET=LOW", test::kNamingOptions));
        int m = bostra::kSetCreate;
        bostra::fset(ffld::taken().value("ELSET"), m);
        for (int e = 1; e <= 4; ++e) bostra::addset(e);
    };
    // The higher number of the name: the left column only.
    MeshRun r = run("REFINE,BOUNDARY=WALL\nEND\n", named);
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 8 + 2 * 3);
    EXPECT_NE(bostra::ctree.nrson(1), 0);
    EXPECT_NE(bostra::ctree.nrson(5), 0);
    EXPECT_EQ(bostra::ctree.nrson(4), 0);
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");

    // A set and a boundary: the bottom row's elements on the left; the set lasts for the line.
    r = run("REFINE,ELSET=LOW,BOUNDARY=4\nREFINE,BOUNDARY=2\nEND\n", named);
    EXPECT_NE(bostra::ctree.nrson(1), 0);
    EXPECT_EQ(bostra::ctree.nrson(5), 0);
    EXPECT_NE(bostra::ctree.nrson(4), 0);
    EXPECT_NE(bostra::ctree.nrson(8), 0);
    EXPECT_EQ(test::check_dbase({.area = 8.0}), "");

    // Unknown names, no value, a set that does not exist: nothing is done.
    r = run("REFINE,BOUNDARY=INLET\ngo\nREFINE,BOUNDARY\ngo\nREFINE,BOUNDARY=0\ngo\nREFINE,ELSET=NONE\ngo\nEND\n", named);
    EXPECT_EQ(cdata.NRELEM, 8);
    EXPECT_EQ(r.listing, " BOUNDARY  UNREADABLE\n BOUNDARY  UNREADABLE\n BOUNDARY  UNREADABLE\n** UNKNOWN SET **\n");
    EXPECT_EQ(r.log, "MESH\nEND\n");
}

TEST_F(MeshLevel, ComponentsAndPlots) {
    const MeshRun r = run(
        "COMPONENT=SIGMA-X\ngo\nCOMPONENT=7\ngo\nPLOT,COMPONENT=2\nNODE,ELEMENT\nPLOT\n?\ngo\nNO-LABEL\n"
        "PLOT,COMPONENT=U\ngo\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.listing, " **UNKNOWN COMPONENT\n **UNKNOWN COMPONENT\n **UNKNOWN COMPONENT\n");
    EXPECT_EQ(plots, (std::vector<std::string>{"graph 1 1 1 8000 -2 set 1", "graph 1 0 0 8000 -2 set 1"}));
    EXPECT_TRUE(test::has(r.terminal, "LABEL: ELEMENT  - ELEMENT NUMBER\n       NODE     - NODE NUMBER\n       NO-LABEL\n"))
        << r.terminal;
    // Neither PLOT lines nor lines that only set a component are logged.
    EXPECT_EQ(r.log, "MESH\nEND\n");
}

TEST_F(MeshLevel, TheLogOfASessionRebuildsTheMesh) {
    const std::string session =
        "REFINE,3\nREFINE,GLOBAL,BOUNDARY=1\nENRICH,6,ORDER=4\nENRICH,7,INCREMENT=2\nREFINE,8\nUNREFINE,8\nREFINE,5\nEND\n";
    const MeshRun first = run(session);
    ASSERT_EQ(first.listing, "") << first.terminal;
    const auto nicks = bostra::celem.nick;
    const auto xnode = bostra::cnode.XNODE;
    const int nrelem = cdata.NRELEM;
    ASSERT_EQ(test::check_dbase({.area = 8.0}), "");
    const std::string& log = first.log;
    // The log, less its first line (MESH) and indentation, as a deck.
    std::istringstream in(log);
    std::string line, deck;
    std::getline(in, line);
    while (std::getline(in, line)) deck += line.substr(line.find_first_not_of(' ')) + "\n";
    bostra::reset_run_state();
    test::Project p("case1", deck);
    linear_mesh();
    bostra::install_elem_services();
    mesh_card();
    rt::TerminalRedirect quiet("");
    ASSERT_EQ(test::stop_status([] { bostra::mesh(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kMaxDofs); }),
              -1)
        << deck << quiet.output();
    EXPECT_EQ(cdata.NRELEM, nrelem);
    EXPECT_TRUE(bostra::celem.nick == nicks);
    EXPECT_TRUE(bostra::cnode.XNODE == xnode);
}

}  // namespace mesh_test
