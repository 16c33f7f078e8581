// The h-adaptation step of the flow run with a fake estimator: the largest error and ERRMAX,
// the unrefinement candidates and the rules that drop them, the errors of new and merged
// elements, smoothing, the displays, the pauses and the limits of the lists; after every run
// the data base is whole and the fields carried over.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/flow/usertg1/post_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "gutil/dbg.hpp"
#include "runtime/format.hpp"
#include "support/bostra_adapt.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace adapth_test {

using bostra::cdata;
using bostra::cnode;
using bostra::cnu;
using bostra::cuold;
using bostra::cunew;
using bostra::cwrksp;

using namespace test::adapt;

struct AdaptRun {
    int status = 0;
    std::string terminal;
};

struct AdaptStep : ::testing::Test {
    std::unique_ptr<test::Project> project;
    std::function<double(int NEL)> estimate = [](int) { return 0.0; };
    std::function<void()> on_lists = [] {};
    std::vector<std::string> calls;

    void SetUp() override {
        project = std::make_unique<test::Project>("case1", "");
        ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::cpreso = {};
        bostra::cdec = {};
        bostra::cdec.IDEC = 1;
        bostra::cpost = {};
        bostra::cmat1 = {};
        bostra::cmat1.W(2) = 0.4;
        bostra::elem_services() = {};
        bostra::install_elem_services();
        test::fill_crrr();
        auto& fs = bostra::flow_services();
        fs = {};
        fs.postproc = [this](rt::fmat<double>, rt::fmat<double>, rt::fvec<double> POST) {
            calls.push_back(POST.data() == bostra::cpost.POST.view().data() ? "postproc cpost" : "postproc ?");
        };
        fs.errestbj = [this](rt::fmat<double> A, rt::fmat<double> B, rt::fvec<double> W) {
            calls.push_back(A.data() == cuold.UOLD.view().data() && B.data() == cunew.UNEW.view().data()
                                ? "errestbj"
                                : "errestbj ?");
            for (int NEL : actives()) W(row_of(NEL)) = estimate(NEL);
        };
        fs.diserr = [this](rt::fvec<const double> W) {
            const double* base = cwrksp.WRKSP.view().data();
            std::ostringstream s;
            if (W.data() == bostra::cpost.POST.view().data())
                s << "diserr cpost";
            else
                s << "diserr cwrksp+" << (W.data() - base);
            calls.push_back(s.str());
        };
        fs.diserr1 = [this](rt::fvec<const int> RUN, int NUN, rt::fvec<const int> RE, int NRE) {
            std::ostringstream s;
            s << "diserr1";
            for (int i = 1; i <= NUN; ++i) s << " " << RUN(i);
            s << " /";
            for (int i = 1; i <= NRE; ++i) s << " " << RE(i);
            calls.push_back(s.str());
            on_lists();
        };
    }
    void TearDown() override {
        bostra::flow_services() = {};
        bostra::elem_services() = {};
        project.reset();
    }

    // A mesh of nx x ny linear squares (vertex nodes only), both arrays holding the linear state.
    static test::BostraMesh linear(int nx, int ny) {
        auto m = test::BostraMesh::rectangle(nx, ny, {.side = 0, .interior = 0});
        m.hand_over();
        bostra::ceqsys.NREQNS = 4;
        set_states();
        return m;
    }

    // The adaptation step with the answers TYPED at the terminal, then the menu's SOLVE.
    AdaptRun run(const std::string& typed) {
        calls.clear();
        rt::TerminalRedirect term(typed + "SOLVE\n");
        AdaptRun r;
        r.status = test::stop_status([] { bostra::adapth_stud(uold(), unew()); });
        rt::units().flush_all();
        r.terminal = term.output();
        return r;
    }
};

TEST_F(AdaptStep, OneElementRefinesNothingAndTheStepRunsInItsOrder) {
    linear(1, 1);
    // A vertex of UNEW with a negative pressure is repaired first; UOLD has none.
    const int L = cnode.NADRES(bostra::celem.nick(3, row_of(1)) / 100);
    cunew.UNEW(L, 1) = 1;
    cunew.UNEW(L, 2) = 1;
    cunew.UNEW(L, 3) = 0;
    cunew.UNEW(L, 4) = 0.4;
    const auto old_before = cuold.UOLD;
    estimate = [](int) { return 1.0; };
    const AdaptRun r = run("0\n0\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(cdata.NRELEM, 1);
    EXPECT_EQ(error_of(1), 0.0);  // the largest error replaced by the second, which is none
    EXPECT_EQ(calls, (std::vector<std::string>{"postproc cpost", "errestbj"}));
    EXPECT_TRUE(test::in_order(r.terminal, {" CORRECTING NEGATIVE PRESSURES...\n", " CORRECTING COMPETED...\n",
                                            " ESTIMATION FOR EULER STEP COMPLETED\n", " DISPLAY ERRORS ? 0/1\n",
                                            " erradm= 0", " ELEMENTS TO BE UNREFINED = 0\n",
                                            " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=", " 0 0 0\n",
                                            " DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1\n",
                                            " ELEMENTS TO BE SMOOTHED = 0\n",
                                            " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ \n",
                                            " S E E   F I N A L   M E S H ...\n",
                                            " ________________________________ \n", " SET:####"}));
    EXPECT_TRUE(test::in_order(r.terminal, {" CORRECTING NEGATIVE PRESSURES...\n", " TRANSFC - NEL,NOD=",
                                            " TRANSFC ACTIVATED:", " CORRECTING COMPETED...\n"}));
    EXPECT_EQ(test::count_of(r.terminal, "TRANSFC - NEL,NOD="), 1);
    EXPECT_NEAR(cunew.UNEW(L, 1), 1.03813, 5e-6);
    EXPECT_NEAR(cunew.UNEW(L, 4), 0.482115, 5e-7);
    EXPECT_TRUE(old_before == cuold.UOLD);
    EXPECT_EQ(bostra::ceqsys.NREQNS, 4);
    EXPECT_EQ(bostra::control.ICONTROL, 1);
}

// The first row with the largest error takes the second largest; elements above 0.05 ERRMAX
// are refined and hand half their error to each of their four new elements.
TEST_F(AdaptStep, TheLargestErrorIsReplacedAndRefinementHalvesIt) {
    struct Case {
        std::vector<double> errors;  // of elements 1, 2, 3
        double ERRMAX;
    };
    for (const Case& c : {Case{{0.9, 0.3, 0.01}, 0.3}, Case{{0.5, 0.5, 0.01}, 0.5}}) {
        SetUp();
        linear(3, 1);
        estimate = [&c](int NEL) { return c.errors[static_cast<std::size_t>(NEL - 1)]; };
        const AdaptRun r = run("0\n0\n");
        ASSERT_EQ(r.status, -1) << r.terminal;
        std::ostringstream erradm;
        erradm << " erradm= " << rt::fmt::real(0.05 * c.ERRMAX);
        EXPECT_TRUE(test::has(r.terminal, erradm.str())) << r.terminal;
        EXPECT_TRUE(test::has(r.terminal, " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  2 0 0\n")) << r.terminal;
        ASSERT_EQ(cdata.NRELEM, 9);
        for (int NEL : {1, 2})
            for (int G : grandsons(NEL)) EXPECT_EQ(error_of(G), c.ERRMAX / 2) << NEL << " " << G;
        EXPECT_EQ(error_of(3), 0.01);
        EXPECT_EQ(test::check_dbase({.area = 3}), "");
        EXPECT_LT(departure(), 1e-14);
        TearDown();
    }
}

// The family of four grandsons of element 1 with errors 0.001, 0.002, 0.002, 0.004 (0.005 in
// all) and ERRMAX = 1 is unrefined unless a grandson has a node of order 2 or a neighbour
// refined beyond it; the cut into two with errors 0.003 and 0.004 likewise.
TEST_F(AdaptStep, SmallFamiliesAreUnrefinedUnlessARuleKeepsThem) {
    struct Case {
        const char* name;
        std::function<std::vector<int>()> prepare;  // the elements of the family
        bool unrefined;
        double father_error;
    };
    const std::vector<Case> cases = {
        {"grandsons", [] { bostra::refine(1, uold(), unew(), bostra::kMaxDofs); return grandsons(1); }, true, 0.005},
        {"an order-2 node",
         [] {
             bostra::refine(1, uold(), unew(), bostra::kMaxDofs);
             bostra::enrichol(grandsons(1)[0], 2, uold(), unew(), bostra::kMaxDofs);
             return grandsons(1);
         },
         false, 0},
        {"a refined neighbour",
         [] {
             bostra::refine(1, uold(), unew(), bostra::kMaxDofs);
             bostra::refine(2, uold(), unew(), bostra::kMaxDofs);
             bostra::refine(grandsons(2)[0], uold(), unew(), bostra::kMaxDofs);  // beside element 1's
             return grandsons(1);
         },
         false, 0},
        {"a cut into two",
         [] {
             bostra::refinexy(1, 1, uold(), unew(), bostra::kMaxDofs);
             const int S = first_son(1);
             return std::vector<int>{S, S + 1};
         },
         true, 0.005},
    };
    for (const Case& c : cases) {
        SetUp();
        linear(3, 1);
        const std::vector<int> family = c.prepare();
        set_states();
        const std::vector<double> small = family.size() == 4 ? std::vector<double>{0.001, 0.002, 0.002, 0.004}
                                                             : std::vector<double>{0.003, 0.004};
        estimate = [&](int NEL) {
            for (std::size_t i = 0; i < family.size(); ++i)
                if (family[i] == NEL) return small[i];
            int LEVX = 0, LEVY = 0, NELIN = 0;
            bostra::findlvxy(NEL, LEVX, LEVY, NELIN);
            return NELIN == 1 ? 0.0 : 1.0;
        };
        const AdaptRun r = run("0\n0\n");
        ASSERT_EQ(r.status, -1) << c.name << r.terminal;
        EXPECT_EQ(test::has(r.terminal, " ELEMENTS TO BE UNREFINED = 1\n"), c.unrefined) << c.name << r.terminal;
        EXPECT_EQ(test::has(r.terminal, " 1 have been unrefined\n"), c.unrefined) << c.name;
        EXPECT_EQ(first_son(1) == 0, c.unrefined) << c.name;
        if (c.unrefined) {
            EXPECT_DOUBLE_EQ(error_of(1), c.father_error) << c.name;
        }
        EXPECT_EQ(test::has(r.terminal, " DIRECTIONAL UNREFINEMENT, nfather= -1\n"), family.size() == 2) << c.name;
        EXPECT_EQ(test::check_dbase({.area = 3}), "") << c.name;
        EXPECT_LT(departure(), 1e-14) << c.name;
        TearDown();
    }
}

TEST_F(AdaptStep, SmoothingRefinesAnElementWithTwoNeighboursOnThreeSides) {
    linear(3, 3);
    // Element 5 in the middle: its neighbours below (2), left (4) and right (6) refined.
    for (int NEL : {2, 4, 6}) bostra::refine(NEL, uold(), unew(), bostra::kMaxDofs);
    set_states();
    const AdaptRun r = run("0\n0\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::in_order(r.terminal, {" ELEMENTS TO BE SMOOTHED = 1\n", " SMOOTHING NEL = 5\n",
                                            " ELEMENTS TO BE SMOOTHED = 0\n"}));
    EXPECT_NE(first_son(5), 0);
    EXPECT_EQ(cdata.NRELEM, 9 + 4 * 3);
    EXPECT_EQ(test::check_dbase({.area = 9}), "");
    EXPECT_LT(departure(), 1e-14);
}

TEST_F(AdaptStep, TheDisplaysShowTheArraysAskedFor) {
    linear(3, 1);
    estimate = [](int NEL) { return NEL == 1 ? 1.0 : NEL == 2 ? 1.0 : 0.0; };
    const AdaptRun r = run("1\n2\n3\n4\n5\n7\n0\n1\n1\n0\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(calls, (std::vector<std::string>{"postproc cpost", "errestbj", "diserr cwrksp+0", "diserr cpost",
                                               "diserr cwrksp+16000", "diserr cwrksp+8000", "diserr cwrksp+32000",
                                               "diserr1 / 100 200", "diserr1 / 100 200"}));
    EXPECT_EQ(test::count_of(r.terminal, " DISPLAY ERRORS ? 0/1\n"), 7);
    EXPECT_EQ(test::count_of(r.terminal, " DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1\n"), 3);
}

// A listed family that can no longer be unrefined when its turn comes pauses the step: go goes
// on with the next entry, any other answer ends the run.
TEST_F(AdaptStep, AFamilyThatCanNoLongerGoPausesTheStep) {
    struct Case {
        bool directional;
        const char* message;
    };
    for (const Case& c : {Case{false, " 4-UNREFINEMENT NO LONGER POSSIBLE !!!\n"},
                          Case{true, " 2-UNREFINEMENT NO LONGER POSSIBLE !!!\n"}}) {
        for (const char* answer : {"go\n", "no\n"}) {
            SetUp();
            linear(3, 1);
            if (c.directional)
                bostra::refinexy(1, 1, uold(), unew(), bostra::kMaxDofs);
            else
                bostra::refine(1, uold(), unew(), bostra::kMaxDofs);
            set_states();
            estimate = [](int NEL) { return NEL == 2 || NEL == 3 ? 1.0 : 0.001; };
            // The list display changes the mesh: a son of the listed family is refined.
            on_lists = [&c] {
                const int S = c.directional ? first_son(1) : grandsons(1)[0];
                bostra::refine(S, uold(), unew(), bostra::kMaxDofs);
            };
            const AdaptRun r = run(std::string("0\n1\n0\n") + answer);
            EXPECT_TRUE(test::in_order(r.terminal, {c.message, " PAUSE - type go"})) << r.terminal;
            if (std::string(answer) == "go\n") {
                ASSERT_EQ(r.status, -1) << r.terminal;
                EXPECT_NE(first_son(1), 0);
                EXPECT_TRUE(test::has(r.terminal, " ELEMENTS TO BE SMOOTHED = 0\n"));
                EXPECT_EQ(test::check_dbase({.area = 3}), "");
                EXPECT_LT(departure(), 1e-14);
            } else {
                EXPECT_EQ(r.status, 1);
            }
            TearDown();
        }
    }
}

TEST_F(AdaptStep, MoreThanFourThousandElementsToRefineStopTheRun) {
    auto m = linear(20, 25);
    four_thousand_and_one(m);
    ASSERT_EQ(cdata.NRELEM, 4001);
    set_states();
    estimate = [](int) { return 1.0; };
    const AdaptRun r = run("0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(test::has(r.terminal, "ERROR IN ROUTINE ADAPT")) << r.terminal;
    EXPECT_FALSE(test::has(r.terminal, "ELEMENTS TO BE REFINED"));
}

// A column of 500 strips, each cut twice across (1000 families of two unrefined sons), two of
// them once more (four more): 1004 families may go, one of them holds the largest errors, and
// the list keeps the first 1000 of the other 1003.
TEST_F(AdaptStep, MoreThanAThousandCandidatesKeepTheFirstThousand) {
    auto m = linear(1, 500);
    std::vector<std::pair<int, int>> cuts;
    for (int NEL : m.active()) cuts.emplace_back(NEL, 1);
    m.split_all(cuts);
    cuts.clear();
    for (int NEL : m.active()) cuts.emplace_back(NEL, 1);
    m.split_all(cuts);
    cuts.clear();
    for (int NEL : m.active()) {
        int LEVX = 0, LEVY = 0, NELIN = 0;
        bostra::findlvxy(NEL, LEVX, LEVY, NELIN);
        if (NELIN == 100 || NELIN == 300) cuts.emplace_back(NEL, 1);
    }
    m.split_all(cuts);
    ASSERT_EQ(cdata.NRFAM, 1508);
    set_states();
    // Two sons of one family (sons nrelin + 2F - 1 and nrelin + 2F) get the largest errors.
    const int big = m.active()[10];
    const int partner = big % 2 == 1 ? big + 1 : big - 1;
    estimate = [big, partner](int NEL) { return NEL == big || NEL == partner ? 1.0 : 1e-4; };
    const AdaptRun r = run("0\n0\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " ELEMENTS TO BE UNREFINED = 1000\n")) << r.terminal.substr(0, 2000);
    EXPECT_TRUE(test::has(r.terminal, " UNREFINEMENT LIST FULL: 3 MORE FAMILIES NOT UNREFINED\n"));
    EXPECT_TRUE(test::has(r.terminal, " 1000 have been unrefined\n"));
    EXPECT_EQ(test::check_dbase({.area = 500}), "");
    EXPECT_LT(departure(), 1e-12);
}

}  // namespace adapth_test
