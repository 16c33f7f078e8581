// The problem menus and the module menu: the equation system and the problem words they set,
// the command-log indent, and what each module entry reaches. Commands come from a deck.
#include <gtest/gtest.h>

#include <string>

#include "bostra/menus/standard/standard.hpp"
#include "support/project.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/stop_status.hpp"

namespace {

using bostra::ceqsys;
using bostra::cmode;
using bostra::csymet;
using bostra::custo;

struct ProblemMenus : ::testing::Test {
    void SetUp() override { bostra::reset_run_state(); }
};

void expect_problem(int icust, int iprob, int nprob) {
    EXPECT_EQ(cmode.ICUST, icust);
    EXPECT_EQ(cmode.IPROB, iprob);
    EXPECT_EQ(cmode.NPROB, nprob);
}

TEST_F(ProblemMenus, ElasticityThenHeatKeepTheCouplingMatrix) {
    test::Project p("case1", "ELASTICITIES\nEND\nEND\nHEAT\nEND\nEND\n");
    rt::TerminalRedirect term;
    ceqsys.icoupl(1, 2) = 7;
    ffld::iodati.INDENT = 1;
    bostra::standard();
    EXPECT_EQ(ceqsys.NREQNS, 2);
    EXPECT_EQ(ceqsys.MAXNREQNS, 4);
    EXPECT_EQ(csymet.ISYM, 1);
    expect_problem(0, 1, 1);
    EXPECT_EQ(ffld::iodati.INDENT, 1);
    bostra::standard();
    EXPECT_EQ(ceqsys.NREQNS, 1);
    EXPECT_EQ(ceqsys.MAXNREQNS, 2);
    EXPECT_EQ(csymet.ISYM, 2);
    expect_problem(0, 2, 2);
    EXPECT_EQ(ceqsys.icoupl(1, 2), 7);
    EXPECT_EQ(ffld::iodati.INDENT, 1);
}

// Three customised problems: the first two share a name, the third is written in lower case.
void three_problems() {
    custo.nstd = 2;
    custo.ncust = 3;
    custo.name(1) = "TWIN";
    custo.name(2) = "TWIN";
    custo.name(3) = "lower";
    const int neq[3] = {3, 1, 2};
    for (int i = 1; i <= 3; ++i) {
        custo.neq(i) = neq[i - 1];
        custo.isym(i) = i;
        for (int J = 1; J <= 4; ++J)
            for (int K = 1; K <= 4; ++K) custo.couple(i, J, K) = 100 * i + 10 * J + K;
    }
}

TEST_F(ProblemMenus, CustomisedProblemSetsTheEquationSystem) {
    three_problems();
    test::Project p("case1", "TWIN\nEND\nLOWER\nEND\nEND\n");
    rt::TerminalRedirect term;
    ceqsys.icoupl.fill(-1);
    bostra::custom();
    // The second LOWER problem has two equations: only the 2 x 2 corner is copied.
    EXPECT_EQ(ceqsys.NREQNS, 2);
    EXPECT_EQ(ceqsys.MAXNREQNS, 2);
    EXPECT_EQ(csymet.ISYM, 3);
    expect_problem(1, 3, 5);
    EXPECT_EQ(ceqsys.icoupl(1, 1), 311);
    EXPECT_EQ(ceqsys.icoupl(2, 1), 321);
    EXPECT_EQ(ceqsys.icoupl(1, 2), 312);
    EXPECT_EQ(ceqsys.icoupl(2, 2), 322);
    EXPECT_EQ(ceqsys.icoupl(3, 3), 133);  // left by the first (three-equation) choice
    EXPECT_EQ(ceqsys.icoupl(4, 4), -1);
}

TEST_F(ProblemMenus, TwoProblemsWithOneNameTheFirstIsChosen) {
    three_problems();
    test::Project p("case1", "TWIN\nEND\nEND\n");
    rt::TerminalRedirect term;
    bostra::custom();
    expect_problem(1, 1, 3);
    EXPECT_EQ(ceqsys.NREQNS, 3);
    EXPECT_EQ(ceqsys.MAXNREQNS, 3);
    EXPECT_EQ(csymet.ISYM, 1);
}

TEST_F(ProblemMenus, ModuleMenuRaisesTheIndentAndRestoresItOnEnd) {
    test::Project p("case1", "GEOMETRY\nEND\nGEOMETRY\nEND\nEND\n");
    rt::TerminalRedirect term;
    cmode.ICUST = 0;
    cmode.IPROB = cmode.NPROB = 1;
    ffld::iodati.INDENT = 4;
    // END of GEOMETRY hands its (empty) mesh over; with the data base's own equation count
    // that says nothing.
    ceqsys.MAXNREQNS = 4;
    bostra::process();
    EXPECT_EQ(ffld::iodati.INDENT, 4);
    // Every GEOMETRY of the visit opens the generator's level, one deeper; END is logged at the
    // caller's indent.
    EXPECT_EQ(term.output(), "");
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.out"), "      GEOMETRY\n      END\n      GEOMETRY\n      END\n   END\n");
}

TEST_F(ProblemMenus, ReplayReturnsWithoutRestoringTheIndent) {
    test::Project p("case1", "STANDARD\nHEAT\nH,1\nNEVER\n");
    rt::TerminalRedirect term;
    ffld::iodati.INDENT = 1;
    // The main menu's STANDARD line is logged by the STANDARD menu: two records before H.
    test::read_command(18, "STANDARD");
    bostra::standard();
    EXPECT_EQ(ffld::cbinrec.IUNWIND, 1);
    EXPECT_EQ(ffld::iodati.INDENT, 4);
    EXPECT_EQ(ffld::cbinrec.LASTREC, 1);
}

TEST_F(ProblemMenus, ParamsAndBcondsReachTheProblemsOwnRoutines) {
    struct Case {
        int icust, iprob, nprob;
        std::string expected;
    };
    const Case cases[] = {
        {0, 1, 1, "IN fake SETPARAM1\npause - type anything\nIN fake SETBCS1\npause - type anything\n"},
        {0, 2, 2, "IN fake SETPARAM2\npause - type anything\nIN fake SETBCS2\npause - type anything\n"},
    };
    for (const Case& c : cases) {
        test::Project p("case1", "PARAMS\nBCONDS\nEND\n");
        rt::TerminalRedirect term("a\nb\n");
        cmode.ICUST = c.icust;
        cmode.IPROB = c.iprob;
        cmode.NPROB = c.nprob;
        bostra::process();
        EXPECT_EQ(term.output(), c.expected);
    }
    // A customised problem has no PARAMS: from the deck it is a command the menu does not know,
    // named with its line. Its BCONDS is the boundary-condition menu.
    test::Project p("case1", "PARAMS\nBCONDS\nEND\nEND\n");
    rt::TerminalRedirect term("go\n");
    cmode.ICUST = 1;
    cmode.IPROB = 1;
    cmode.NPROB = 3;
    bostra::process();
    // Nothing is listed while the deck is read.
    EXPECT_EQ(term.output(), "*** UNKNOWN COMMAND PARAMS ***\n LINE 1 OF decks/case1.com: PARAMS\nFAKE HELP...\n"
                             " HELP - type go to continue, anything else ends the run\n");
    EXPECT_TRUE(rt::crunfail.FAILED);
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.out"), "   BCONDS\n   END\nEND\n");
}

}  // namespace
