// The post-processing menu of the flow run, against recording plots: its listing, what each
// kind of line draws (and with which code), the difference of the two solutions, SWITCH, the
// input switch, the replay and the ways the menu returns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "ffld/card.hpp"
#include "ffld/reader.hpp"
#include "runtime/stop.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/flow_post_fakes.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace postldem_test {

using bostra::cunew;
using bostra::cuold;

rt::fmat<double> uold() { return cuold.UOLD.view(); }
rt::fmat<double> unew() { return cunew.UNEW.view(); }

struct MenuRun {
    int IADAPT = -7;
    int status = 0;
    std::string terminal, log;
};

struct PostMenu : ::testing::Test {
    test::FlowPostFakes fakes;
    std::vector<std::string>& calls = fakes.calls;
    std::vector<double>& captured = fakes.captured;

    void SetUp() override {
        bostra::reset_run_state();
        fakes.install();
    }
    void TearDown() override { bostra::flow_services() = {}; }

    // Runs the menu with the lines TYPED at the terminal and the command deck DECK, on a mesh of
    // two elements, after the EXECUTE line that called it.
    MenuRun run(const std::string& typed, const std::string& deck = "") {
        test::Project p("case1", deck);
        ffld::cinout.IN = ffld::cinout.ITERM;
        auto mesh = test::BostraMesh::rectangle(2, 1);
        mesh.hand_over();
        test::fill_flow_states();
        ffld::iodati.INDENT = 1;
        test::parse_card("EXECUTE");
        ffld::iodati.CLINE(1) = rt::Text80("EXECUTE");
        ffld::iodati.NLINE = 1;
        calls.clear();
        rt::TerminalRedirect term(typed);
        MenuRun r;
        r.status = test::stop_status([&] { bostra::postldem_stud(uold(), unew(), r.IADAPT); });
        rt::units().flush_all();
        r.terminal = term.output();
        r.log = test::read_file("decks/case1.out");
        return r;
    }
};

TEST_F(PostMenu, ListsItsSeventeenLinesAndEndsWithEnd) {
    const MenuRun r = run("END\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.IADAPT, 0);
    EXPECT_TRUE(test::in_order(r.terminal, {" SET:############################################################\n",
                                            " comp= 1: local Mach number\n", " comp= 5: density\n",
                                            " comp= 6: u - velocity\n", " comp= 7: v - velocity\n",
                                            " comp= 8: pressure\n", " comp= 9: m - momentum\n",
                                            " comp=10: n - momentum\n", " comp=11: total energy\n",
                                            " comp=12: temperature\n",
                                            " ----------------------------------------------------\n",
                                            " MESH..........................show/modify mesh\n",
                                            " TWODIM.................draw 2D map of solution\n",
                                            " TRIDIM.........draw 3D perspective of solution\n",
                                            " SOLVE............................solve problem\n",
                                            " ADAPTH............................h-adapt mesh\n",
                                            " END.......................................exit\n"}));
    EXPECT_TRUE(calls.empty());
    // The calling line and END in the log, at the indentation of the caller.
    EXPECT_EQ(r.log, "EXECUTE\nEND\n");
}

TEST_F(PostMenu, TheTwinListingWithoutEndStillTakesEnd) {
    test::Project p("case1", "");
    ffld::cinout.IN = ffld::cinout.ITERM;
    rt::TerminalRedirect term("END\n");
    int IADAPT = -1;
    bostra::postldem_menu(uold(), unew(), IADAPT, bostra::PostldemDialogue{.list_end = false});
    EXPECT_EQ(IADAPT, 0);
    EXPECT_TRUE(test::has(term.output(), " ADAPTH............................h-adapt mesh\n"));
    EXPECT_FALSE(test::has(term.output(), "END......"));
}

// How the menu returns: SOLVE before ADAPTH, and ADAPTH whatever else the line holds; a line
// with NEL shows its display and goes on reading.
TEST_F(PostMenu, SolveAndAdapthReturnTheirChoice) {
    struct Case {
        const char* typed;
        int IADAPT;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"SOLVE\n", 0, {}},
        {"ADAPTH\n", 1, {}},
        {"TRIDIM,COMP,8,ADAPTH\n", 1, {}},
        {"ADAPTH,SOLVE\n", 0, {}},
        {"NEL,2,ADAPTH\nSOLVE\n", 0, {"diserr1 0 1 200"}},
        {"TWODIM\nEND\n", 0, {"mapcnc UNEW -1"}},
    };
    for (const Case& c : cases) {
        const MenuRun r = run(c.typed);
        EXPECT_EQ(r.status, -1) << c.typed << r.terminal;
        EXPECT_EQ(r.IADAPT, c.IADAPT) << c.typed;
        EXPECT_EQ(calls, c.calls) << c.typed;
    }
}

// What a line draws, line after line within one call (the settings carry over).
TEST_F(PostMenu, EachLineDrawsWithTheCodeOfItsQuantity) {
    struct Case {
        const char* typed;
        std::vector<std::string> calls;
        const char* title;
    };
    const std::vector<Case> cases = {
        // A first line of options only: the contour map of the density of UNEW.
        {"LASER=P1\n", {"mapcnc UNEW -1"}, "DENSITY"},
        {"COMP,11\n", {"mapcnc UNEW -4"}, "TOTAL ENERGY"},
        // Derived quantities go as -(100 + ICASE); the contour map also shows UNEW's energies.
        {"COMP,6\n", {"mapcnc UNEW -106"}, "U - VELOCITY"},
        {"COMP,2,OLDSOL\n", {"mapcnc UOLD -102"}, "PRESSURE COEFFICIENT"},
        {"TRIDIM,COMP,12\n", {"mapc3dwr UNEW -112"}, "TEMPERATURE"},
        {"PROFILE,COMP,15\n", {"drprof UNEW -115"}, ""},
        // PROFILE is looked for after TRIDIM; a word of the line after COMP keeps the quantity
        // (a word that nothing knows refuses the line: below).
        {"COMP,9\nTRIDIM,PROFILE,COMP,NEWSOL\n", {"mapcnc UNEW -2", "drprof UNEW -2"}, "M - MOMENTUM"},
        {"VECTOR\nDRPLOT\n", {"mapvec UNEW", "drplot"}, "DENSITY"},
        {"DUMPPROF,COMP,7\nCOMP,10\n", {"dumpprof UNEW -107", "dumpprof UNEW -3"}, "N - MOMENTUM"},
        // PROFILE2 takes the component index of the last component chosen.
        {"COMP,9\nPROFILE2,COMP,6\n", {"mapcnc UNEW -2", "drprof2 UOLD UNEW -2"}, "U - VELOCITY"},
        {"MESH\n", {"meshwr UOLD UNEW title MESH"}, "MESH"},
        // A quantity code beyond the table refuses its line, which draws nothing (it drew the
        // quantity of before until the menu's lines were read against their declarations); the
        // refusal halts, and go goes on.
        {"COMP,11\nCOMP,40\ngo\n", {"mapcnc UNEW -4"}, "TOTAL ENERGY"},
        // NEL: the element as a refinement entry (100 times the element); an element that is
        // none refuses its line and shows nothing.
        {"NEL,2\n", {"diserr1 0 1 200"}, ""},
        {"NEL,17\ngo\n", {}, ""},
        // A word nothing knows refuses the line: nothing of it is drawn, nor is its quantity kept.
        {"COMP,9\nTRIDIM,COMP,8,XYZ\ngo\nPROFILE\n", {"mapcnc UNEW -2", "drprof UNEW -2"}, "M - MOMENTUM"},
    };
    for (const Case& c : cases) {
        const MenuRun r = run(std::string(c.typed) + "SOLVE\n");
        EXPECT_EQ(r.status, -1) << c.typed << r.terminal;
        EXPECT_EQ(calls, c.calls) << c.typed;
        EXPECT_EQ(std::string(ffld::ctitle.TITLE.trimmed()), c.title) << c.typed;
    }
    const MenuRun r = run("COMP,6,OLDSOL\nSOLVE\n");
    EXPECT_TRUE(test::has(r.terminal, " unew in postlem:\n")) << r.terminal;
    // The refusals are error messages (a help halt follows each), said before anything of the
    // line is done: no " DISPLAY NEL =" line.
    const std::string nel = run("NEL,17\ngo\nSOLVE\n").terminal;
    EXPECT_TRUE(test::in_order(nel, {"NEL = 17 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED\n", "HELP - type go"})) << nel;
    EXPECT_FALSE(test::has(nel, "DISPLAY NEL")) << nel;
    EXPECT_TRUE(test::in_order(run("COMP,40\ngo\nSOLVE\n").terminal,
                               {"COMP = 40 IS NO QUANTITY: COMP = 5 KEPT\n", "HELP - type go"}));
}

TEST_F(PostMenu, TheDifferenceIsDrawnFromACopyAndUnewStaysBitForBit) {
    // Derived quantities of the difference are refused as the line's other faults are (the help
    // halt; from a script with the line's place, and the run fails): a picture of nothing is no
    // success.
    MenuRun r = run("TWODIM,COMP,8,NEWSOL-OLDSOL\ngo\nSOLVE\n");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(test::has(r.terminal, "\nCANNOT DISPLAY FUNCTIONS FOR THE DIFFERENCE OF SOLUTIONS\nFAKE HELP...\n")) << r.terminal;

    r = run("TWODIM,COMP,9,NEWSOL-OLDSOL\nSOLVE\n");
    ASSERT_EQ(calls, std::vector<std::string>{"mapcnc OTHER -2"});
    ASSERT_EQ(captured.size(), static_cast<std::size_t>(bostra::kMaxDofs));
    const auto before_old = cuold.UOLD, before_new = cunew.UNEW;
    test::fill_flow_states();
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        ASSERT_EQ(captured[static_cast<std::size_t>(L - 1)], cunew.UNEW(L, 2) - cuold.UOLD(L, 2)) << L;
    EXPECT_TRUE(before_new == cunew.UNEW);
    EXPECT_TRUE(before_old == cuold.UOLD);

    // A plot that ends the run leaves UNEW as it was too.
    bostra::flow_services().mapc3dwr = [](rt::fmat<const double>, int) { rt::fail_run(" PLOT FAILED"); };
    r = run("TRIDIM,COMP,11,NEWSOL-OLDSOL\n");
    EXPECT_EQ(r.status, 1);
    const auto after = cunew.UNEW;
    test::fill_flow_states();
    EXPECT_TRUE(after == cunew.UNEW);
}

TEST_F(PostMenu, SwitchInterchangesTheArraysAndTwiceRestoresThem) {
    MenuRun r = run("SWITCH\nSOLVE\n");
    EXPECT_TRUE(test::in_order(r.terminal, {" *** INTERCHANGING UNEW & UOLD ***\n",
                                            " *** BE SURE YOU WANT THAT !!! ***\n"}));
    const auto swapped_old = cuold.UOLD, swapped_new = cunew.UNEW;
    test::fill_flow_states();
    // The locations of the mesh's nodes changed places; the others stayed.
    int moved = 0;
    for (int L = 1; L <= bostra::kMaxDofs; ++L) {
        const bool used = L <= bostra::cdata.nrdof;
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(swapped_old(L, k), used ? cunew.UNEW(L, k) : cuold.UOLD(L, k)) << L;
            EXPECT_EQ(swapped_new(L, k), used ? cuold.UOLD(L, k) : cunew.UNEW(L, k)) << L;
        }
        moved += used;
    }
    EXPECT_GT(moved, 6);

    r = run("SWITCH\nSWITCH\nSOLVE\n");
    const auto old2 = cuold.UOLD, new2 = cunew.UNEW;
    test::fill_flow_states();
    EXPECT_TRUE(old2 == cuold.UOLD);
    EXPECT_TRUE(new2 == cunew.UNEW);
    EXPECT_EQ(test::count_of(r.terminal, " SET:####"), 3);
}

TEST_F(PostMenu, AtSwitchesToTheDeckWithoutListingAgain) {
    const MenuRun r = run("@\n", "ADAPTH\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.IADAPT, 1);
    EXPECT_TRUE(test::has(r.terminal, " *** READING SWITCHED ***\n"));
    EXPECT_EQ(test::count_of(r.terminal, " SET:####"), 1);
    EXPECT_EQ(ffld::cinout.IN, ffld::kDeckUnit);
}

TEST_F(PostMenu, AReplayRequestReturnsAtOnce) {
    ffld::cbinrec = {};
    const MenuRun r = run("H,-1\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.IADAPT, 0);
    EXPECT_EQ(ffld::cbinrec.IUNWIND, 1);
}

TEST_F(PostMenu, TheEndOfTerminalInputEndsTheRun) {
    const MenuRun r = run("TWODIM\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"mapcnc UNEW -1"});
}

}  // namespace postldem_test
