// The POST module from a deck: the component codes and titles its SOLUTION level hands to the
// plots, the array it plots, the STRESSES and DISPLAC levels, the listings and errors, the
// command log, and a replay request at any depth. The plots are recording fakes.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/window.hpp"
#include "bostra/plots/post/post.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/card.hpp"
#include "ffld/services.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/evaluator.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace post_test {

struct PostRun {
    std::string terminal, listing, log;
    int status = 0;
};

struct PostModule : ::testing::Test {
    std::vector<std::string> plots;
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cpostsol = {};
        bostra::post_services() = {};
        bostra::flow_services() = {};
        bostra::post_services().mapc3d = [this](rt::fmat<const double> U, int ICODE) { record("mapc3d", U, ICODE); };
        bostra::flow_services().drprof = [this](rt::fmat<const double> U, int ICODE) { record("drprof", U, ICODE); };
        bostra::post_services().graphd = [this](rt::fvec<const double> UX, rt::fvec<const double>) {
            plots.push_back(std::string("graphd ") + (UX.data() == &bostra::cunew.UNEW(1, 1) ? "UNEW" : "?"));
            test::take_card();
        };
    }
    void TearDown() override {
        bostra::post_services() = {};
        bostra::flow_services() = {};
    }
    // One call: the plot, the array, the code and the title it was handed.
    void record(const char* name, rt::fmat<const double> U, int ICODE) {
        std::ostringstream s;
        const char* array = U.data() == &bostra::cunew.UNEW(1, 1) ? "UNEW" : U.data() == &bostra::cuold.UOLD(1, 1) ? "UOLD" : "?";
        s << name << " " << array << " " << ICODE << " [" << ffld::ctitle.TITLE.trimmed() << "]";
        plots.push_back(s.str());
        test::take_card();
        // The title block of a plot draws the title and blanks it.
        ffld::ctitle.TITLE.clear();
    }

    // The problem NPROB (1 ELASTICITY, 2 HEAT), with a current solution unless CURRENT is false.
    int nprob = 2;
    bool current = true;
    int mode = 0;  // 1: MENU mode
    void problem(int NPROB, bool CURRENT = true) {
        nprob = NPROB;
        current = CURRENT;
    }

    // POST with the deck DECK (after the POST line; the terminal when it is empty) and the
    // terminal TYPED; in MENU mode WINDOW holds the lines typed into the menu window.
    PostRun run(const std::string& deck, const std::string& typed = "", const std::vector<std::string>& WINDOW = {}) const {
        test::Project p("case1", deck);
        std::optional<test::WindowLines> window;
        if (mode == 1) window.emplace(WINDOW);
        if (deck.empty()) ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::cmode.NPROB = bostra::cmode.IPROB = nprob;
        bostra::cmode.MODE = mode;
        bostra::ceqsys.NREQNS = nprob == 1 ? 2 : 1;
        bostra::ceqsys.MAXNREQNS = nprob == 1 ? 4 : 2;
        bostra::cflags.IFLAG(1) = current ? 1 : 0;
        test::parse_card("POST");
        ffld::iodati.CLINE(1) = rt::Text80("POST");
        ffld::iodati.NLINE = 1;
        ffld::iodati.INDENT = 1;
        rt::TerminalRedirect term(typed);
        PostRun r;
        r.status = test::stop_status([] { bostra::post(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view()); });
        rt::units().flush_all();
        r.terminal = term.output();
        r.listing = test::read_file("decks/case1.err");
        r.log = test::read_file("decks/case1.out");
        return r;
    }
};

// Each plot line of a choice draws; the choice's own line does not. (The plot lines are lines
// of the plot's options, LASER=A, SCALE=1 at DISPLAC: a line of a plot's level is taken against
// the plot's options, and the lines A and B these tests drew with before are refused.)
TEST_F(PostModule, ComponentCodesAndTitlesOfTheSolutionLevel) {
    problem(2);
    const PostRun r = run(
        "SOLUTION\nTRIDIM,COMPONENT=2\nLASER=A\nLASER=B\nEND\nTRIDIM\nLASER=A\nEND\nTRIDIM,COMPONENT=2,USER\nLASER=A\nEND\nUSER,TRIDIM\nLASER=A\nEND\n"
        "TRIDIM,COMPONENT=5\nLASER=A\nEND\nTRIDIM,COMPONENT=-3\nLASER=A\nEND\nTRIDIM,COMPONENT=0\nLASER=A\nEND\nTRIDIM,COMPONENT=SPEED\nLASER=A\nEND\n"
        "PROFILE,TITLE=WING\nLASER=A\nEND\nPROFILE,TITLE=WINGLOADS\nLASER=A\nEND\nTWODIM,PROFILE,TITLE=WING,OLDSOL,COMPONENT=1\nLASER=A\nEND\n"
        "END\nEND\n",
        "go\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(plots, (std::vector<std::string>{
                         "mapc3d UNEW -2 [SECOND COMPONENT]", "mapc3d UNEW -2 []", "mapc3d UNEW -2 [SECOND COMPONENT]",
                         "mapc3d UNEW -102 [SECOND COMPONENT]", "mapc3d UNEW -202 []",
                         // Numbers outside the problem's equations, and an unknown name: component 1.
                         "mapc3d UNEW -1 [FIRST COMPONENT]", "mapc3d UNEW -1 [FIRST COMPONENT]",
                         "mapc3d UNEW -1 [FIRST COMPONENT]", "mapc3d UNEW -1 [FIRST COMPONENT]",
                         "drprof UNEW -1 [WING]", "drprof UNEW -1 [WINGLOADS]", "drprof UOLD -1 [WING]"}))
        << r.terminal;
    EXPECT_EQ(r.listing, " **UNKNOWN COMPONENT\n");
    EXPECT_EQ(r.log,
              "POST\n   SOLUTION\n      TRIDIM,COMPONENT=2\n         LASER=A\n         LASER=B\n      END\n      TRIDIM\n         LASER=A\n"
              "      END\n      TRIDIM,COMPONENT=2,USER\n         LASER=A\n      END\n      USER,TRIDIM\n         LASER=A\n      END\n"
              "      TRIDIM,COMPONENT=5\n         LASER=A\n      END\n      TRIDIM,COMPONENT=-3\n         LASER=A\n      END\n"
              "      TRIDIM,COMPONENT=0\n         LASER=A\n      END\n      TRIDIM,COMPONENT=SPEED\n         LASER=A\n      END\n"
              "      PROFILE,TITLE=WING\n         LASER=A\n      END\n      PROFILE,TITLE=WINGLOADS\n         LASER=A\n      END\n"
              "      TWODIM,PROFILE,TITLE=WING,OLDSOL,COMPONENT=1\n         LASER=A\n      END\n   END\nEND\n");
}

TEST_F(PostModule, ElasticityTitlesANamedComponentAndTheVectorTitle) {
    problem(1);
    test::reset_evaluator();
    // Components 3 and 4 of the elasticity problem; USER takes 100 off the code.
    {
        // The definition is logged as a command line, through the window's services.
        bostra::install_window_services();
        rt::TerminalRedirect quiet;
        evalexp::evpack("FX=X*Y");
    }
    const int fx = evalexp::ifcompo("FX", 2);
    const PostRun r = run("SOLUTION\nTRIDIM,COMPONENT=2\nLASER=A\nEND\nCOMPONENT=FX,PROFILE\nLASER=A\nEND\nOLDSOL,TRIDIM,COMPONENT=1\nLASER=A\n"
                          "END\nTRIDIM,COMPONENT=3,USER\nLASER=A\nEND\nUSER,TRIDIM\nLASER=A\nEND\nVECTOR,TITLE=WING\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    // For a problem with stresses OLDSOL does not change the array.
    EXPECT_EQ(plots, (std::vector<std::string>{"mapc3d UNEW -2 [Y DISPLACEMENTS]", "drprof UNEW " + std::to_string(fx) + " []",
                                               "mapc3d UNEW -1 [X DISPLACEMENTS]", "mapc3d UNEW -103 []", "mapc3d UNEW -203 []"}));
    // The vector plot's title wins over TITLE=.
    EXPECT_EQ(ffld::ctitle.TITLE.trimmed(), "VELOCITY VECTORS");
}

TEST_F(PostModule, LinesWithoutAPlotKindListThem) {
    problem(2);
    const PostRun r = run("", "SOLUTION\nOLDSOL\nFOO\nEND\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, "VALID OPTIONS ARE\n \n TWODIM   CONTOUR PLOT\n TRIDIM   3 DIMENSIONAL PLOT\n"
                                         " PROFILE  PROFILE PLOT\n VECTOR   VELOCITY PLOT\n"),
              2)
        << r.terminal;
    EXPECT_EQ(r.log, "POST\n   SOLUTION\n   END\nEND\n");
}

TEST_F(PostModule, ListingsOfHeatAndElasticity) {
    problem(2);
    PostRun r = run("", "FOO\nSTRESSES\nEND\n");
    const std::string head = "VALID OPTIONS ARE\n \n SOLUTION  DISPLAY SOLUTION\n MESH      DISPLAY MESH\n";
    const std::string tail = " ERROR     DISPLAY ERROR ESTIMATE\n END       EXIT POST PROCESSING\n";
    EXPECT_EQ(test::count_of(r.terminal, head + tail), 2) << r.terminal;
    EXPECT_EQ(r.log, "POST\nEND\n");

    problem(1);
    r = run("", "FOO\nEND\n");
    EXPECT_EQ(test::count_of(r.terminal, head + " STRESSES  DISPLAY STRESSES\n DISPLAC   DISPLAY DISPLACEMENTS\n" + tail), 1)
        << r.terminal;

    // A customised problem named DEFORM has stresses too.
    bostra::reset_run_state();
    bostra::custo.ncust = 1;
    bostra::custo.name(1) = "DEFORM";
    bostra::cmode.NPROB = 3;
    EXPECT_TRUE(bostra::post_stress_problem());
    bostra::custo.name(1) = "FLOW";
    EXPECT_FALSE(bostra::post_stress_problem());
}

TEST_F(PostModule, StressesAndDisplacements) {
    problem(1, false);
    const PostRun r = run("",
                          "STRESSES\ngo\nTRIDIM\nLASER=A\nEND\nSIGMA-XY,MEAN,TRIDIM,SIGMA-Y\nLASER=A\nEND\nL2,TRIDIM\ngo\nSIGMA-X,PROFILE\nLASER=A\n"
                          "END\nFOO\nEND\nDISPLAC\ngo\nSCALE=1\nSCALE=2\nEND\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(plots, (std::vector<std::string>{"mapc3d UNEW -101 [    MEAN STRESSES]", "mapc3d UNEW -103 [ SIGMA-Y STRESSES]",
                                               "drprof UNEW -102 [ SIGMA-X STRESSES]", "graphd UNEW", "graphd UNEW"}));
    EXPECT_EQ(r.listing,
              " *** WARNING: SOLUTION IS NOT CURRENT ***\nPOST: UNEXPECTED\n *** WARNING: SOLUTION IS NOT CURRENT ***\n");
    EXPECT_TRUE(test::has(r.terminal, " SOLUTION SHOULD BE RECALCULATED BEFORE\n ATTEMPTING TO PLOT STRESSES\n")) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " SOLUTION SHOULD BE RECALCULATED BEFORE\n ATTEMPTING TO PLOT DISPLACEMENTS\n"))
        << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, "VALID OPTIONS ARE\n \n TWODIM   CONTOUR PLOT\n TRIDIM   3 DIMENSIONAL PLOT\n"
                                      " PROFILE  PROFILE PLOT\n")) << r.terminal;
    // The refused L2 line is not logged.
    EXPECT_EQ(r.log,
              "POST\n   STRESSES\n      TRIDIM\n         LASER=A\n      END\n      SIGMA-XY,MEAN,TRIDIM,SIGMA-Y\n         LASER=A\n      END\n"
              "      SIGMA-X,PROFILE\n         LASER=A\n      END\n   END\n   DISPLAC\n      SCALE=1\n      SCALE=2\n   END\nEND\n");
}

TEST_F(PostModule, ErrorChoiceWaitsForTheOperator) {
    problem(2);
    const PostRun r = run("ERROR\nEND\n", "x\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, "IN FAKE PICKEST\n")) << r.terminal;
}

// In MENU mode a line no choice takes is an error, not a listing; DEFAULT is passed over.
TEST_F(PostModule, UnknownLinesInMenuMode) {
    problem(2);
    auto& w = ffld::window_services();
    const auto saved = w;
    w.menu_mode = [] { return true; };
    w.message = [](int, std::string_view, bool) {};
    w.xghelp = [](std::string_view, int) {};
    w.ring_add = [](std::string_view) {};
    w.show_logged = [](bool) {};
    w.drmenu = [](int) {};
    mode = 1;
    PostRun r = run("", "go\ngo\ngo\ngo\n", {"FOO", "DEFAULT", "SOLUTION", "OLDSOL", "END", "END"});
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_FALSE(test::has(r.terminal, "VALID OPTIONS")) << r.terminal;
    EXPECT_EQ(r.listing, "*** UNKNOWN OPTION ***\n*** UNKNOWN OPTION ***\n");
    // The same lines of the deck: the two are named with their lines; DEFAULT is taken.
    r = run("FOO\nDEFAULT\nSOLUTION\nOLDSOL\nEND\nEND\n", "go\ngo\ngo\ngo\n");
    w = saved;
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.listing, "*** UNKNOWN COMMAND FOO ***\n LINE 1 OF decks/case1.com: FOO\n"
                         "*** UNKNOWN COMMAND OLDSOL ***\n LINE 4 OF decks/case1.com: OLDSOL\n");
}

// A replay request at any depth returns through every level at once, logging nothing more.
TEST_F(PostModule, ReplayLeavesEveryLevel) {
    problem(2);
    for (const std::string lines : {"H,-1\n", "SOLUTION\nH,-1\n", "SOLUTION\nTRIDIM\nH,-1\n"}) {
        SCOPED_TRACE(lines);
        bostra::reset_run_state();
        plots.clear();
        const PostRun r = run(lines + "NEVER\nEND\nEND\nEND\n");
        EXPECT_EQ(r.status, -1) << r.terminal;
        EXPECT_EQ(ffld::cbinrec.IUNWIND, 1);
        EXPECT_TRUE(plots.empty());
        EXPECT_FALSE(test::has(r.log, "END")) << r.log;
    }
}

}  // namespace post_test
