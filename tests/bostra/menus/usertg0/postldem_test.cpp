// The flow post-processor against recording plots: its listing, the plot each line draws with
// its code, array and title, the quantities the plots do not offer, the difference of the
// solutions, SWITCH, "@", NEL and END.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "ffld/card.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_saved_dump.hpp"
#include "support/flow_post_fakes.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace flow_postldem_test {

using bostra::cunew;
using bostra::cuold;

rt::fmat<double> uold() { return cuold.UOLD.view(); }
rt::fmat<double> unew() { return cunew.UNEW.view(); }

struct PostRun {
    int status = 0;
    std::string terminal, log;
};

struct FlowPost : ::testing::Test {
    test::FlowPostFakes fakes;
    std::vector<std::string>& calls = fakes.calls;  // each plot: its name, array, code and title
    std::vector<double>& captured = fakes.captured;

    void SetUp() override {
        bostra::reset_run_state();
        fakes.titles = true;
        fakes.install();
    }
    void TearDown() override { bostra::flow_services() = {}; }

    // Runs the menu with the lines TYPED at the terminal and the command deck DECK, on a mesh of
    // two elements, after the line that called it; BEFORE runs just before the menu.
    PostRun run(const std::string& typed, const std::string& deck = "", const std::function<void()>& BEFORE = {}) {
        test::Project p("case1", deck);
        ffld::cinout.IN = ffld::cinout.ITERM;
        auto mesh = test::BostraMesh::rectangle(2, 1);
        mesh.hand_over();
        test::fill_flow_states();
        bostra::ceqsys.NREQNS = 2;
        ffld::iodati.INDENT = 1;
        test::parse_card("POST");
        ffld::iodati.CLINE(1) = rt::Text80("POST");
        ffld::iodati.NLINE = 1;
        calls.clear();
        rt::TerminalRedirect term(typed);
        PostRun r;
        if (BEFORE) BEFORE();
        r.status = test::stop_status([&] { bostra::postldem(uold(), unew()); });
        rt::units().flush_all();
        r.terminal = term.output();
        r.log = test::read_file("decks/case1.out");
        return r;
    }
};

// The listing, written before every line; END returns (NREQNS 4 from the entry on), the
// calling line and END logged at the caller's indentation.
TEST_F(FlowPost, ListingAndEnd) {
    const PostRun r = run("END\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bostra::ceqsys.NREQNS, 4);
    EXPECT_EQ(r.log, "POST\nEND\n");
    EXPECT_TRUE(test::in_order(
        r.terminal,
        {" SET:\n", " TRIDIM/TWODIM/PROFILE/MESH/VECTOR/NEL/END/SWITCH\n", "                                 DUMPPROF/DRPLOT\n",
         " NEWSOL/OLDSOL/NEWSOL-OLDSOL2\n", " ICASE\n", "       1. LOCAL MACH NUMBER\n",
         "       2. PRESSURE COEFFICIENT\n", "       3. SKIN FRICTION COEFFICIENT\n", "       4. HEAT FLUX COEFFICIENT\n",
         "       5. DENSITY\n", "       6. U - VELOCITY\n", "       7. V - VELOCITY\n", "       8. PRESSURE\n",
         "       9. M - MOMENTUM\n", "      10. N - MOMENTUM\n", "      11. TOTAL ENERGY\n", "      12. TEMPERATURE\n",
         "      13. POST-PROCESSED HEAT FLUX\n", " SOME OF THE DEFAULT VALUES ARE:\n", "       TWODIM\n",
         "           DIVISION = 3      (0,...,5)\n", "           EYE      = 1,1,1           \n", "       NEWSOL\n",
         "       ICASE=5 - DENSITY\n"}))
        << r.terminal;
    EXPECT_EQ(test::count_of(run("DIVISION=4\nDRPLOT\nEND\n").terminal, " SET:\n"), 3);
}

// Every quantity reaches its plot with its code, the array of the solution chosen and its title.
TEST_F(FlowPost, EachQuantityWithItsCodeAndTitle) {
    const std::vector<std::pair<int, const char*>> table = {
        {-101, "LOCAL MACH NUMBER"}, {-102, "PRESSURE COEFFICIENT"}, {-103, "SKIN FRICTION COEFFICIENT"},
        {-104, "HEAT FLUX COEFFICIENT"}, {-1, "DENSITY"}, {-106, "U - VELOCITY"}, {-107, "V - VELOCITY"},
        {-108, "PRESSURE"}, {-2, "M - MOMENTUM"}, {-3, "N - MOMENTUM"}, {-4, "TOTAL ENERGY"},
        {-112, "TEMPERATURE"}, {-113, "post-processed heat flux"}};
    std::string typed;
    std::vector<std::string> want;
    for (int i = 1; i <= 13; ++i) {
        const auto& [code, title] = table[static_cast<std::size_t>(i - 1)];
        typed += "TRIDIM,OLDSOL,ICASE=" + std::to_string(i) + "\n";
        want.push_back("mapc3dwr UOLD " + std::to_string(code) + " " + title);
    }
    // The profile also draws 14 to 18, with the title of the last quantity.
    for (int i = 14; i <= 18; ++i) {
        typed += "PROFILE,NEWSOL,ICASE=" + std::to_string(i) + "\n";
        want.push_back("drprof UNEW " + std::to_string(-100 - i) + " post-processed heat flux");
    }
    const PostRun r = run(typed + "END\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(calls, want);
}

// What each kind of line draws, lines after one another within one visit.
TEST_F(FlowPost, LinesAndTheirPlots) {
    struct Case {
        const char* typed;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        // On entry: the contour map of the density of the new solution.
        {"DIVISION=4\n", {"mapcnc UNEW -1 DENSITY"}},
        // TWODIM is looked for after TRIDIM; PROFILE2 is not PROFILE.
        {"TRIDIM,TWODIM\n", {"mapcnc UNEW -1 DENSITY"}},
        {"PROFILE2\nPROFILE\n", {"drprof2 UOLD UNEW -1", "drprof UNEW -1 DENSITY"}},
        {"ICASE=9,PROFILE2,OLDSOL\n", {"drprof2 UOLD UNEW -2"}},
        // The arrows of the new solution, whatever the line says of the solution.
        {"VECTOR,OLDSOL\n", {"mapvec UNEW"}},
        {"DUMPPROF,ICASE=8,OLDSOL\nDUMPPROF,ICASE=10\n", {"dumpprof UNEW -108 PRESSURE", "dumpprof UNEW -3 N - MOMENTUM"}},
        {"DRPLOT\nMESH\n", {"drplot", "meshwr UOLD UNEW MESH"}},
        // NEL shows the error display with the element as a refinement entry (100 times the
        // element); the next line repeats the last plot kind. An element that is none shows
        // nothing.
        {"NEL=2\nDIVISION=2\n", {"diserr1 0 1 200", "mapcnc UNEW -1 DENSITY"}},
        // NEL keeps the line's plot kind. An element that is none refuses its line, plot kind
        // and all (until the menu's lines were declared, the TRIDIM of such a line stayed):
        // the refusal halts, go goes on.
        {"TRIDIM,NEL=2\nICASE=11\n", {"diserr1 0 1 200", "mapc3dwr UNEW -4 TOTAL ENERGY"}},
        {"TRIDIM,NEL=3\ngo\nICASE=11\n", {"mapcnc UNEW -4 TOTAL ENERGY"}},
        // ICASE left off, empty or followed by a word of the line keeps the quantity; a word
        // no quantity is refuses the line (it kept the quantity silently until the menu's lines
        // were declared).
        {"ICASE=8\nICASE\nICASE=\nICASE,TRIDIM\n",
         {"mapcnc UNEW -108 PRESSURE", "mapcnc UNEW -108 PRESSURE", "mapcnc UNEW -108 PRESSURE",
          "mapc3dwr UNEW -108 PRESSURE"}},
        {"ICASE=8\nICASE=X\ngo\n", {"mapcnc UNEW -108 PRESSURE"}},
    };
    for (const Case& c : cases) {
        const PostRun r = run(std::string(c.typed) + "END\n");
        EXPECT_EQ(r.status, -1) << c.typed << r.terminal;
        EXPECT_EQ(calls, c.calls) << c.typed;
    }
    // The refusal of an element that is none is an error message (a help halt follows), said
    // before anything of the line is done: no " DISPLAY NEL =" line (it came first until the
    // menu's lines were declared).
    PostRun r = run("NEL=12\ngo\nEND\n");
    EXPECT_TRUE(test::in_order(r.terminal, {"NEL = 12 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED\n", "HELP - type go"}))
        << r.terminal;
    EXPECT_FALSE(test::has(r.terminal, "DISPLAY NEL")) << r.terminal;
    // A derived contour map writes the first five total energies of UNEW, after the plot of
    // UOLD and before the plot of UNEW.
    r = run("ICASE=8,OLDSOL\nNEWSOL\nEND\n");
    std::ostringstream energies;
    for (int L = 1; L <= 5; ++L) energies << cunew.UNEW(L, 4) << " ";
    EXPECT_EQ(test::count_of(r.terminal, " unew in postlem:\n"), 2) << r.terminal;
    std::istringstream in(r.terminal.substr(r.terminal.find(" unew in postlem:\n") + 18));
    for (int L = 1; L <= 5; ++L) {
        double v = 0;
        in >> v;
        EXPECT_EQ(v, cunew.UNEW(L, 4)) << L;
    }
}

// A quantity outside the table, or one the plot kind of the line does not offer, refuses the
// line with a message (an error: the help halt follows, go goes on): nothing of it is done, the
// plot kind, the solution and the quantity of before stay. Until the menu's lines were declared
// the line drew the quantity of before (or nothing) after the message: a picture of another
// quantity than the one asked for is no answer.
TEST_F(FlowPost, QuantitiesNotOffered) {
    struct Case {
        const char* typed;
        std::vector<std::string> calls;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"ICASE=0\ngo\n", {}, "ICASE = 0 IS NO QUANTITY: ICASE = 5 KEPT"},
        {"ICASE=-3\ngo\n", {}, "ICASE = -3 IS NO QUANTITY: ICASE = 5 KEPT"},
        {"ICASE=19\ngo\n", {}, "ICASE = 19 IS NO QUANTITY: ICASE = 5 KEPT"},
        {"ICASE=15\ngo\n", {}, "ICASE = 15 IS NOT OFFERED BY THIS PLOT: ICASE = 5 KEPT"},
        {"ICASE=8,PROFILE2\ngo\n", {}, "ICASE = 8 IS NOT OFFERED BY THIS PLOT: ICASE = 5 KEPT"},
        {"DUMPPROF,ICASE=14\ngo\n", {}, "ICASE = 14 IS NOT OFFERED BY THIS PLOT: ICASE = 5 KEPT"},
        // 15 taken by the profile, then not offered by the contour map: nothing drawn.
        {"PROFILE,ICASE=15\nTWODIM\ngo\n", {"drprof UNEW -115 "}, "ICASE = 15 IS NOT OFFERED BY THIS PLOT: NOTHING DRAWN"},
        {"ICASE=8\nPROFILE2\ngo\n", {"mapcnc UNEW -108 PRESSURE"}, "ICASE = 8 IS NOT OFFERED BY THIS PLOT: NOTHING DRAWN"},
        // Nothing of a refused line is done: the next line draws with the settings of before it.
        {"OLDSOL,ICASE=8\nTRIDIM,NEWSOL,ICASE=40\ngo\nDIVISION=2\n",
         {"mapcnc UOLD -108 PRESSURE", "mapcnc UOLD -108 PRESSURE"}, "ICASE = 40 IS NO QUANTITY: ICASE = 8 KEPT"},
        {"PROFILE2,ICASE=9,OLDSOL\nTWODIM,ICASE=15,NEWSOL\ngo\nDIVISION=2\n",
         {"drprof2 UOLD UNEW -2", "drprof2 UOLD UNEW -2"}, "ICASE = 15 IS NOT OFFERED BY THIS PLOT: ICASE = 9 KEPT"},
    };
    for (const Case& c : cases) {
        const PostRun r = run(std::string(c.typed) + "END\n");
        EXPECT_EQ(r.status, -1) << c.typed << r.terminal;
        EXPECT_EQ(calls, c.calls) << c.typed;
        EXPECT_TRUE(test::in_order(r.terminal, {std::string(c.message) + "\n", "HELP - type go"})) << c.typed << r.terminal;
        EXPECT_EQ(test::count_of(r.terminal, " IS NO"), 1) << c.typed << r.terminal;
    }
}

// The difference of the solutions: a component is drawn from a copy (UNEW and UOLD stay bit
// for bit, as after two SWITCHes); a derived quantity is refused, again on the next line.
TEST_F(FlowPost, DifferenceAndSwitch) {
    PostRun r = run("NEWSOL-OLDSOL,ICASE=11,TRIDIM\nEND\n");
    ASSERT_EQ(calls, std::vector<std::string>{"mapc3dwr OTHER -4 TOTAL ENERGY"});
    const auto after_old = cuold.UOLD, after_new = cunew.UNEW;
    test::fill_flow_states();
    EXPECT_TRUE(after_new == cunew.UNEW);
    EXPECT_TRUE(after_old == cuold.UOLD);
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        ASSERT_EQ(captured[static_cast<std::size_t>(L - 1)], cunew.UNEW(L, 4) - cuold.UOLD(L, 4)) << L;

    // A derived quantity of the difference draws nothing: the line is refused with the help halt
    // (from a script with its place, and the run fails; it was said with status 0), and nothing
    // of it is done: the next line draws the density of the new solution.
    r = run("NEWSOL-OLDSOL,ICASE=1\ngo\nTWODIM\nEND\n");
    EXPECT_EQ(calls, std::vector<std::string>{"mapcnc UNEW -1 DENSITY"}) << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, "\nCANNOT DISPLAY FUNCTIONS FOR THE DIFFERENCE OF SOLUTIONS\nFAKE HELP...\n"), 1)
        << r.terminal;

    // SWITCH interchanges the arrays; a second SWITCH brings them back. SWITCH takes nothing
    // more: SWITCH,TWODIM is refused and interchanges nothing (it interchanged the arrays and
    // dropped the TWODIM until the menu's lines were declared).
    r = run("SWITCH\nEND\n");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(test::in_order(r.terminal, {" *** INTERCHANGING UNEW & UOLD ***\n",
                                            " *** BE SURE YOU WANT THAT !!! ***\n"}));
    const auto swapped_new = cunew.UNEW;
    test::fill_flow_states();
    EXPECT_EQ(swapped_new(1, 1), cuold.UOLD(1, 1));
    r = run("SWITCH,TWODIM\ngo\nEND\n");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(test::in_order(r.terminal, {"*** UNKNOWN NAME TWODIM ***", "HELP - type go"})) << r.terminal;
    EXPECT_FALSE(test::has(r.terminal, "INTERCHANGING")) << r.terminal;
    const auto kept_new = cunew.UNEW;
    test::fill_flow_states();
    EXPECT_TRUE(kept_new == cunew.UNEW);
    r = run("SWITCH\nSWITCH\nEND\n");
    const auto old2 = cuold.UOLD, new2 = cunew.UNEW;
    test::fill_flow_states();
    EXPECT_TRUE(old2 == cuold.UOLD);
    EXPECT_TRUE(new2 == cunew.UNEW);
}

// The plots of the difference and SWITCH twice leave the data base and both solutions as they
// were: a SAVE after the menu writes, in both forms, the very file a SAVE before it wrote.
TEST_F(FlowPost, DumpsBeforeAndAfterAreTheSame) {
    struct Session {
        std::string typed;
        std::size_t plots;  // the plots the session draws
    };
    const std::vector<Session> sessions = {
        // (ICASE=1 of the difference is refused with the help halt: go goes on.)
        {"NEWSOL-OLDSOL,ICASE=11,TRIDIM\nICASE=5,TWODIM\nICASE=9,PROFILE\nICASE=10,TRIDIM\nICASE=1\ngo\nEND\n", 4},
        // (SWITCH,TWODIM here until SWITCH took nothing more on its card.)
        {"SWITCH\nSWITCH\nEND\n", 0},
        {"SWITCH\nNEWSOL-OLDSOL,ICASE=11,TRIDIM\nSWITCH\nEND\n", 1},
    };
    for (const auto& [typed, plots] : sessions) {
        std::string text_before, binary_before;
        const PostRun r = run(typed, "", [&] {
            bostra::ceqsys.NREQNS = 4;  // as the flow run has it
            text_before = test::saved_dump(1);
            binary_before = test::saved_dump(0);
        });
        ASSERT_EQ(r.status, -1) << typed << r.terminal;
        EXPECT_EQ(calls.size(), plots) << typed << r.terminal;
        ASSERT_NE(text_before, "SAVE FAILED") << typed;
        ASSERT_NE(binary_before, "SAVE FAILED") << typed;
        EXPECT_EQ(test::dump_difference(test::saved_dump(1), text_before), "") << typed;
        EXPECT_EQ(test::dump_difference(test::saved_dump(0), binary_before), "") << typed;
    }
}

// "@" typed at the terminal reads the next line from the deck, without the listing.
TEST_F(FlowPost, AtSwitchesToTheDeck) {
    const PostRun r = run("@\n", "VECTOR\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " *** READING SWITCHED ***\n"));
    EXPECT_EQ(calls, std::vector<std::string>{"mapvec UNEW"});
    EXPECT_EQ(test::count_of(r.terminal, " SET:\n"), 2);
    EXPECT_EQ(ffld::cinout.IN, ffld::kDeckUnit);
}

// The end of the terminal's input ends the run with status 1.
TEST_F(FlowPost, EndOfInputEndsTheRun) {
    const PostRun r = run("TWODIM\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"mapcnc UNEW -1 DENSITY"});
}

}  // namespace flow_postldem_test
