// The interactive driver of the iterative solver on the test element's system, with a
// post-processing menu that only says it ran, and the placeholders' halts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi_fixture.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/iterative/userbj/userbj.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/bostra_patch_system.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace solve4_test {

std::vector<double> unew() {
    const auto& U = bostra::cunew.UNEW;
    return std::vector<double>(U.data(), U.data() + static_cast<std::size_t>(test::kPatchLd) * 4);
}

double unew_norm() {
    double s = 0;
    for (double v : unew()) s += std::fabs(v);
    return s;
}

struct Solve4 : ::testing::Test {
    std::vector<double> menu_norms;  // |UNEW| at each visit of the menu
    std::unique_ptr<test::PatchProblem> pp;  // the element stays installed while the test runs
    void SetUp() override { test::reset_bjacobi(200000); }
    void TearDown() override {
        rt::units().close(bostra::kSubdomainUnit);
        rt::units().close(bostra::kFactorUnit);
        bostra::flow_services() = {};
    }
    // The problem with NRQ equations; UNEW is filled with ones so that the zeroing shows.
    void problem(int NRQ) {
        pp = std::make_unique<test::PatchProblem>(test::PatchProblem{test::BostraMesh::rectangle(2, 2, {1, 0}), {}});
        test::step_element(pp->elem);
        bostra::csymet.ISYM = 2;
        test::make_patch_problem(*pp, 6, 31, NRQ, 2, 2);
        std::fill(bostra::cunew.UNEW.data(), bostra::cunew.UNEW.data() + test::kPatchLd * 4, 1.0);
        bostra::flow_services().postldem = [this](rt::fmat<double>, rt::fmat<double>) {
            menu_norms.push_back(unew_norm());
            rt::term_write(" <menu>");
        };
    }
    struct Run {
        int status;
        std::string out;
    };
    static Run run(const std::string& terminal = "") {
        rt::TerminalRedirect term(terminal);
        const int st = test::stop_status([] { bostra::solve4(); });
        return {st, term.output()};
    }
};

// Zeroed UNEW, the menu and the prompts in order; MAXITER = 0 asks for new subdomains;
// IACCEL 0 and 1 leave UNEW alone; IACCEL 2 solves; QUIT ends the run with status 0.
TEST_F(Solve4, CycleOfSubdomainsSolveAndMenu) {
    // IWS: the subdomain display is not asked for.
    test::Project proj("case1", "IWS=0\nK2=1\nL2=1\nIWS=0\nMAXITER=0\nK2=2\nL2=2\nIWS=0\nMAXITER=5\nIACCEL=0\nMAXITER=5\nIACCEL=1\n"
                                "MAXITER=20\nIACCEL=2\nQUIT\n");
    problem(1);
    const Run r = run();
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(menu_norms.size(), 5u) << r.out;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(menu_norms[k], 0.0) << k;
    EXPECT_GT(menu_norms[4], 0.0);
    EXPECT_TRUE(test::in_order(r.out, {" <menu>", " SOLVE4: SET K2,L2=1,2,4...", " CALLIN BLOCK-JACOBI...MAXITER=?",
                                       " <menu>", " SOLVE4: SET K2,L2=1,2,4...", " CALLIN BLOCK-JACOBI...MAXITER=?",
                                       " JACOBI - CG - GMRES,  IACCEL=0,1,2 ?", " <menu>",
                                       " CALLIN BLOCK-JACOBI...MAXITER=?", " JACOBI - CG - GMRES,  IACCEL=0,1,2 ?",
                                       " <menu>", " CALLIN BLOCK-JACOBI...MAXITER=?",
                                       " JACOBI - CG - GMRES,  IACCEL=0,1,2 ?", " <menu>",
                                       " CALLIN BLOCK-JACOBI...MAXITER=?"}))
        << r.out;
    EXPECT_EQ(r.out.find("CG for scalar case only"), std::string::npos);

    // The solve matches the frontal solver's.
    const test::GlobalSystem g = test::assemble_global();
    const auto it = test::get_unknowns(g, unew());
    bostra::cunew = {};
    {
        rt::TerminalRedirect term;
        bostra::solve1(2, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
    }
    EXPECT_LT(test::rel_diff(it, test::get_unknowns(g, unew())), 1e-8);
}

// CG with several equations says it is for the scalar case and halts: go goes on (and changes
// nothing), anything else ends the run; the end of the input ends it with status 1.
TEST_F(Solve4, ScalarOnlyCgHaltAndEndOfInput) {
    struct Case {
        const char* terminal;
        int status;
        int menus;
    };
    for (const Case c : {Case{"go\n", 1, 2}, Case{"no\n", 1, 1}}) {
        SetUp();
        test::Project proj("case1", "IWS=0\nK2=1\nL2=1\nIWS=0\nMAXITER=5\nIACCEL=1\n");
        menu_norms.clear();
        problem(2);
        const Run r = run(c.terminal);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" JACOBI - CG - GMRES,  IACCEL=0,1,2 ?", " CG for scalar case only...",
                                           " PAUSE - type go to continue"}))
            << r.out;
        EXPECT_EQ(static_cast<int>(menu_norms.size()), c.menus) << r.out;
        for (double n : menu_norms) EXPECT_EQ(n, 0.0);
        TearDown();
    }
}

TEST(Placeholders, WriteTheirLineAndHalt) {
    struct Case {
        void (*routine)();
        const char* line;
    };
    const Case cases[] = {{bostra::bjacocg, " BJACOCG: FAKE...\n"},
                          {bostra::bjacoer, " BJACOER: FAKE\n"},
                          {bostra::cg, " CG: FAKE...\n"},
                          {bostra::globstif, " GLOBSTFF: FAKE...\n"}};
    for (const auto& c : cases) {
        test::Project proj;
        {
            rt::TerminalRedirect term("go\n");
            EXPECT_EQ(test::stop_status(c.routine), -1);
            EXPECT_TRUE(test::in_order(term.output(), {c.line, " PAUSE - type go to continue"})) << term.output();
        }
        rt::TerminalRedirect term("stop\n");
        EXPECT_EQ(test::stop_status(c.routine), 1);
    }
}

}  // namespace solve4_test
