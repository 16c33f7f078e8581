// The older flow driver navsto1, which no command reaches: its own prompts and its calls of the
// older menu and adaptation step (fakes here), on a small mesh with steps that solve nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/flow/usertg1/flow_driver.hpp"
#include "bostra/flow/usertg1/flow_end.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "gutil/dbg.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/evaluator.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace flow_driver_test {

const std::string kHead =
    "NRBREAKS=0\nIUNFOR=0\nPROBLEM=CHANNEL\nREYNOLD=1E10\nRMACH=0.5\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\nITIP=0\n"
    "LENBUF=1000\n";
const std::string kStepParameters =
    "ALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\n";
// Steps that solve nothing (ISOLVER 3): the driver's own work is under test.
std::string loop(int MAXTIME) {
    return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=1E-6\nISOLVER=3\nGMRESEPS=1E-6\nIAVE=0\n";
}

struct Navsto1 : ::testing::Test {
    static void SetUpTestSuite() {
        rt::TerminalRedirect term;
        bostra::cnst();
        bostra::cnsti();
        bostra::cnsti1d();
    }

    std::vector<std::string> calls;  // the fakes' calls in order

    // Runs navsto1 in a fresh project on a 2 x 1 mesh of open boundaries with the deck DECK
    // (and TAPE1 when given); the exit status (-1 when it returns) and the terminal's output.
    struct Run {
        int status;
        std::string out;
    };
    // With DIALOGUE, the shared driver runs with that dialogue instead of navsto1.
    Run run(const std::string& deck, const std::string& TAPE1 = "", const bostra::FlowDialogue* DIALOGUE = nullptr,
            const std::string& TYPED = "") {
        bostra::reset_run_state();
        test::Project p("case1", deck);
        if (!TAPE1.empty()) test::write_file("TAPE1", TAPE1);
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        test::reset_evaluator();  // no user variables left by another test (ALPHA would scale the state)
        bostra::cflags = {};
        bostra::cdec = {};
        bostra::cstep2 = {};
        bostra::ctime_ = {};
        bostra::ciunfor = {};
        bostra::elem_services() = {};
        bostra::dbase_services() = {};
        bostra::coeff_services() = {};
        bostra::flow_services() = {};
        bostra::install_dbase_services();
        bostra::install_constrained_services();
        bostra::install_elem_services();
        bostra::install_flow_problem();
        auto& fs = bostra::flow_services();
        fs.postldem = [this](rt::fmat<double>, rt::fmat<double>) { calls.push_back("postldem"); };
        fs.adapth = [this](rt::fmat<double>, rt::fmat<double>) { calls.push_back("adapth"); };
        fs.testep4 = [this] { calls.push_back("testep4"); };
        test::BostraMesh::rectangle(2, 1, {0, 0}, {1, 1, 1, 1}).hand_over();
        rt::TerminalRedirect term(TYPED);
        calls.clear();
        const int status = test::stop_status([DIALOGUE] {
            if (DIALOGUE != nullptr)
                bostra::run_flow_dialogue(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), *DIALOGUE);
            else
                bostra::navsto1(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        });
        rt::units().flush_all();
        Run r{status, term.output()};
        if (TAPE1.empty()) tape1 = test::read_file("TAPE1");
        return r;
    }
    std::string tape1;
};

TEST_F(Navsto1, AsksWithItsOwnPromptsAndCallsTheOlderMenuAndAdaptation) {
    // A fresh start: one pass of the older menu, the step count asked for, two steps, the menu
    // again (it reports no choice, so nothing stops), no more steps.
    Run r = run(kHead + "IANS=0\nINIREF=0\n" + kStepParameters + loop(2) + "MAXTIME=0\n");
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" DTNEW=", " SET NUMBER OF ITERATIONS: MAXTIME=?\n MAXTIME = 2\n",
                                       " TIME STEP NUMBER = 2", " STORING IN TAPE1\n MORE ITERATIONS ? (maxtime=?)\n"}))
        << r.out;
    EXPECT_FALSE(test::has(r.out, "type @"));
    EXPECT_EQ(calls, (std::vector<std::string>{"postldem", "postldem"}));
    ASSERT_FALSE(tape1.empty());

    // A restart that adapts and keeps going: IADAPT and IUPDT asked with their own prompts, the
    // store question with IST.
    r = run(kHead + "IANS=1\n" + kStepParameters + "IREFIN=0\nIADAPT=1\nIST=0\nIUPDT=1\n" + loop(0) + "MAXTIME=0\n", tape1);
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" INITIAL CONVERGENCE TEST...", " IREFIN = 0\n ADAPT OR PROCEED: IADAPT=(1/0)\n IADAPT = 1\n",
                                       " STORE NEW MESH: IST=(1/0)\n IST = 0\n",
                                       " update timestep ? (IUPDT=1 - yes)\n IUPDT = 1\n DTOLD=", " DTNEW=",
                                       " SET NUMBER OF ITERATIONS: MAXTIME=?\n MAXTIME = 0\n"}))
        << r.out;
    EXPECT_EQ(calls, (std::vector<std::string>{"postldem", "adapth", "postldem"}));

    // IST = 1 stores the adapted mesh and ends the run (status 0).
    r = run(kHead + "IANS=1\n" + kStepParameters + "IREFIN=0\nIADAPT=1\nIST=1\n", tape1);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" IST = 1\n STORING IN TAPE1\n"})) << r.out;
    EXPECT_EQ(calls, (std::vector<std::string>{"postldem", "adapth"}));
}

// The refinements in a box of a fresh start are stored on the question the dialogue asks after
// those of a restart: for bostra's a bare number, which a named field of the deck does not
// answer (named, and the run ends there); the older driver keeps its own question.
TEST_F(Navsto1, InitialRefinementsAreStoredOnTheDialoguesStoreQuestion) {
    bostra::FlowDialogue d = bostra::flow_dialogue_stud();
    d.menu = [](rt::fmat<double>, rt::fmat<double>) { return 0; };
    Run r = run(kHead + "IANS=0\nINIREF=1\n1\n", "", &d);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" INIREF = 1\n STORE NEW MESH? 0/1\n", " INITIATING SOLUTION VECTOR...\n",
                                       " STORING IN TAPE1...\n"}))
        << r.out;
    EXPECT_EQ(calls, (std::vector<std::string>{"testep4"}));
    EXPECT_FALSE(tape1.empty());

    r = run(kHead + "IANS=0\nINIREF=1\nIWS=1\n1\n", "", &d, "go\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" STORE NEW MESH? 0/1\nIWS IS NOT A NUMBER\n*** UNKNOWN NAME IWS ***\n LINE 13 OF decks/case1.com: IWS=1\n",
                                       " *** RUN TERMINATED IN READI0"}))
        << r.out;
    EXPECT_TRUE(tape1.empty());

    // Any other answer goes on to the fresh start.
    r = run(kHead + "IANS=0\nINIREF=1\n0\n" + kStepParameters + loop(0) + "MAXTIME=0\n", "", &d);
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" STORE NEW MESH? 0/1\n SET: ALPHA=?"})) << r.out;

    r = run(kHead + "IANS=0\nINIREF=1\nIWS=1\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" STORE THE MESH ? IWS=0/1\n IWS = 1\n INITIATING SOLUTION VECTOR...\n"})) << r.out;
    EXPECT_EQ(calls, (std::vector<std::string>{"postldem", "testep4", "postldem"}));
}

// What the judgement of the run's end saw of TAPE1 when it was asked.
struct Navsto1Judgement {
    bool asked = false;
    bool tape1 = false;  // recorded as written by this run
    std::string held_by;  // the dump recorded as holding the state the run ends on
};
Navsto1Judgement navsto1_judgement;
// Keeps what the judgement saw the first time it was asked: the stop may ask it again later, when
// a dump written after the first judgement would be recorded already.
bool navsto1_judge() {
    if (!navsto1_judgement.asked) navsto1_judgement = {true, bostra::cflowend.DUMPS[0].written, bostra::cflowend.HELD_BY};
    return bostra::flow_end_judge();
}

// A branch that stores TAPE1 and stops the run (the store question answered 1 after a
// restart's adaptation, and after the initial refinements of a fresh start) records the dump
// before the stop asks the judgement of what the run leaves: the judgement sees TAPE1 written by
// this run and holding the state the run ends on, and the file is there.
TEST_F(Navsto1, TheBranchesThatStoreTape1AndStopRecordItBeforeTheJudgement) {
    const auto installed = rt::run_end().judge;
    rt::run_end().judge = navsto1_judge;
    // A first run writes TAPE1 for the restart (two steps: TAPE2, then TAPE1).
    Run r = run(kHead + "IANS=0\nINIREF=0\n" + kStepParameters + loop(2) + "MAXTIME=0\n");
    ASSERT_FALSE(tape1.empty()) << r.out;
    const std::string first = tape1;
    struct Case {
        const char* what;
        std::string deck, TAPE1;
        bool dialogue;
    };
    const Case cases[] = {
        {"IST=1 after a restart's adaptation", kHead + "IANS=1\n" + kStepParameters + "IREFIN=0\nIADAPT=1\nIST=1\n", first, false},
        {"1 after the initial refinements", kHead + "IANS=0\nINIREF=1\n1\n", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bostra::FlowDialogue d = bostra::flow_dialogue_stud();
        d.menu = [](rt::fmat<double>, rt::fmat<double>) { return 0; };
        navsto1_judgement = {};
        r = run(c.deck, c.TAPE1, c.dialogue ? &d : nullptr);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(test::has(r.out, "STORING IN TAPE1")) << r.out;
        EXPECT_TRUE(navsto1_judgement.asked);
        EXPECT_TRUE(navsto1_judgement.tape1);
        EXPECT_EQ(navsto1_judgement.held_by, "TAPE1");
        if (c.TAPE1.empty()) {
            EXPECT_FALSE(tape1.empty());
        }
    }
    rt::run_end().judge = installed;
}

}  // namespace flow_driver_test
