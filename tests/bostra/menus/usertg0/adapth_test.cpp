// The older h-adaptation step with its thresholds, with a fake estimator: the order of its
// lines and calls, the largest error, the marks that A1 and A2 give, the unrefinements of both
// kinds and the errors of merged and new elements, a skipped mark, the questions asked again,
// the pauses, smoothing and the limits of the lists; after every run the data base is whole
// and the fields carried over.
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
#include "bostra/menus/usertg0/adapth.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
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

namespace adapth_thresholds_test {

using bostra::cdata;
using bostra::cnode;
using bostra::cuold;
using bostra::cunew;
using bostra::cwrksp;

using namespace test::adapt;

// The number of active elements with two neighbours across three or four sides.
int crowded() {
    int n = 0;
    for (int NEL : actives()) {
        rt::Arr1<int, 8> NEIG;
        bostra::neigbr(NEL, NEIG.view());
        int twice = 0;
        for (int s = 5; s <= 8; ++s) twice += NEIG(s) > 0 ? 1 : 0;
        if (twice >= 3) ++n;
    }
    return n;
}

struct AdaptRun {
    int status = 0;
    std::string terminal;
};

struct Adapth : ::testing::Test {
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
        auto w = cwrksp.WRKSP.view();
        std::fill(w.data(), w.data() + w.size(), 0.0);
        bostra::cmat1 = {};
        bostra::cmat1.W(2) = 0.4;
        bostra::elem_services() = {};
        bostra::install_elem_services();
        test::fill_crrr();
        auto& fs = bostra::flow_services();
        fs = {};
        bostra::install_usertg0_services();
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
            std::ostringstream s;
            if (W.data() == bostra::cpost.POST.view().data())
                s << "diserr cpost";
            else
                s << "diserr cwrksp+" << (W.data() - cwrksp.WRKSP.view().data());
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
        fs.postldem = [this](rt::fmat<double> A, rt::fmat<double> B) {
            calls.push_back(A.data() == cuold.UOLD.view().data() && B.data() == cunew.UNEW.view().data()
                                ? "postldem"
                                : "postldem ?");
        };
    }
    void TearDown() override {
        bostra::flow_services() = {};
        bostra::elem_services() = {};
        project.reset();
    }

    // nx x ny linear squares, both arrays holding the linear states.
    static test::BostraMesh linear(int nx, int ny) {
        auto m = test::BostraMesh::rectangle(nx, ny, {.side = 0, .interior = 0});
        m.hand_over();
        bostra::ceqsys.NREQNS = 4;
        set_states();
        return m;
    }

    // The step as flow_services() reaches it, with the answers TYPED at the terminal.
    AdaptRun run(const std::string& typed) {
        calls.clear();
        rt::TerminalRedirect term(typed);
        AdaptRun r;
        r.status = test::stop_status([] { bostra::flow_services().adapth(uold(), unew()); });
        rt::units().flush_all();
        r.terminal = term.output();
        return r;
    }
};

// The answers of one pass without displays: A1, A2, no list display, carry out.
std::string thresholds(double A1, double A2) {
    std::ostringstream s;
    s << "IWS=0\nA1=" << A1 << "\nA2=" << A2 << "\nIWS=0\nIWS=2\n";
    return s.str();
}

// A2 = 0 marks every element with a positive error; A1 = 0 no family, however small its
// error. The largest error (element 1's) is replaced by the second largest before the
// thresholds, so ERRMAX is the second largest and element 1 hands that on to its new elements.
TEST_F(Adapth, TheStepRunsInItsOrderAndA2ZeroMarksEveryPositiveError) {
    linear(4, 1);
    bostra::refine(4, uold(), unew(), bostra::kMaxDofs);
    set_states();
    const std::vector<int> family = grandsons(4);
    estimate = [&family](int NEL) {
        if (std::find(family.begin(), family.end(), NEL) != family.end()) return 1e-6;
        return NEL == 1 ? 0.9 : NEL == 2 ? 0.3 : 0.0;  // element 3 has no error and no mark
    };
    const AdaptRun r = run(thresholds(0, 0));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(calls, (std::vector<std::string>{"postproc cpost", "errestbj", "postldem"}));
    EXPECT_TRUE(test::in_order(
        r.terminal, {" CORRECTING NEGATIVE PRESSURES...\n", " CORRECTING COMPETED...\n",
                     " ESTIMATION FOR EULER STEP COMPLETED\n", " DISPLAY ERRORS ? (IWS = 0/1\n",
                     " SET:  A1=?  FOR UNREFINEMENTS\n", " SET:  A2=?  FOR REFINEMENTS\n", " erradm= 0.0\n",
                     " ELEMENTS TO BE UNREFINED = 0\n", " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  6 0 0\n",
                     " DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)\n", " MODIFY A1,A2 or RE-UNREFINE, IWS=1/2\n",
                     " ELEMENTS TO BE SMOOTHED = 0\n", " THE FINAL MESH...\n"}))
        << r.terminal;
    EXPECT_FALSE(test::has(r.terminal, "have been unrefined"));
    EXPECT_NE(first_son(1), 0);
    EXPECT_NE(first_son(2), 0);
    for (int G : grandsons(1)) EXPECT_EQ(error_of(G), 0.3 / 2);
    for (int G : grandsons(2)) EXPECT_EQ(error_of(G), 0.3 / 2);
    for (int G : family) EXPECT_NE(first_son(G), 0);
    EXPECT_EQ(bostra::ceqsys.NREQNS, 4);
    EXPECT_EQ(bostra::control.ICONTROL, 1);
    EXPECT_EQ(crowded(), 0);
    EXPECT_EQ(test::check_dbase({.area = 4}), "");
    EXPECT_LT(departure(), 1e-14);
}

// Families whose root-sum-square error is below A1 ERRMAX (ERRMAX 1 here) are listed and
// merged: four grandsons as a positive entry through unrefi, two sons as a negative entry
// through unrefixy; the father gets the root of its members' summed squared errors. Elements
// above A2 ERRMAX are refined.
TEST_F(Adapth, SmallFamiliesAreMergedAndTheFatherGetsTheirRootSumSquare) {
    struct Case {
        const char* name;
        bool four;
        const char* lists;
    };
    for (const Case& c : {Case{"four grandsons", true, "diserr1 1 / 200 300"},
                          Case{"two sons", false, "diserr1 -1 / 200 300"}}) {
        SetUp();
        linear(3, 1);
        if (c.four)
            bostra::refine(1, uold(), unew(), bostra::kMaxDofs);
        else
            bostra::refinexy(1, 1, uold(), unew(), bostra::kMaxDofs);
        set_states();
        const std::vector<int> family = c.four ? grandsons(1) : std::vector<int>{first_son(1), first_son(1) + 1};
        const std::vector<double> small = c.four ? std::vector<double>{0.001, 0.002, 0.002, 0.004}
                                                 : std::vector<double>{0.003, 0.004};
        estimate = [&](int NEL) {
            for (std::size_t i = 0; i < family.size(); ++i)
                if (family[i] == NEL) return small[i];
            return 1.0;
        };
        const AdaptRun r = run("IWS=0\nA1=0.01\nA2=0.5\nIWS=1\nIWS=0\nIWS=2\n");
        ASSERT_EQ(r.status, -1) << c.name << r.terminal;
        EXPECT_EQ(calls, (std::vector<std::string>{"postproc cpost", "errestbj", c.lists, "postldem"})) << c.name;
        EXPECT_TRUE(test::in_order(r.terminal, {" erradm= 0.5\n", " ELEMENTS TO BE UNREFINED = 1\n",
                                                " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  2 0 0\n",
                                                " 1 have been unrefined\n", " THE FINAL MESH...\n"}))
            << c.name << r.terminal;
        EXPECT_EQ(test::has(r.terminal, " DIRECTIONAL UNREFINEMENT, nfather= -1\n"), !c.four) << c.name;
        EXPECT_EQ(test::has(r.terminal, " UNREFI: NEL = "), c.four) << c.name;
        EXPECT_EQ(first_son(1), 0) << c.name;
        EXPECT_DOUBLE_EQ(error_of(1), 0.005) << c.name;
        for (int NEL : {2, 3})
            for (int G : grandsons(NEL)) EXPECT_EQ(error_of(G), 0.5) << c.name;
        EXPECT_EQ(test::check_dbase({.area = 3}), "") << c.name;
        EXPECT_LT(departure(), 1e-14) << c.name;
        TearDown();
    }
}

// One entry of a refinement list by its kind: into four, each new element with half the
// error, or cut in direction 1 or 2, each son with the error over 1.41 in single precision.
TEST_F(Adapth, ARefinementEntryDividesTheErrorByItsKind) {
    struct Case {
        int kind;
        int elements;  // active elements after the refinement of element 2
        double divisor;
    };
    for (const Case& c : {Case{0, 6, 2.0}, Case{1, 4, 1.409999966621399}, Case{2, 4, 1.409999966621399}}) {
        SetUp();
        linear(3, 1);
        cwrksp.WRKSP(row_of(2)) = 0.7;
        bostra::adapth_refine_entry(200 + c.kind, uold(), unew());
        ASSERT_EQ(cdata.NRELEM, c.elements) << c.kind;
        const int S = first_son(2);
        const std::vector<int> made = c.kind == 0 ? grandsons(2) : std::vector<int>{S, S + 1};
        for (int NEL : made) EXPECT_EQ(error_of(NEL), 0.7 / c.divisor) << c.kind;
        if (c.kind != 0) {
            // The cut runs across the direction asked for: along eta = 0 for 1, xi = 0 for 2.
            rt::Arr2<double, 2, 9> XNOD;
            bostra::nodcor(S, XNOD.view());
            EXPECT_EQ(XNOD(1, 3) - XNOD(1, 1), c.kind == 1 ? 1.0 : 0.5) << c.kind;
            EXPECT_EQ(XNOD(2, 3) - XNOD(2, 1), c.kind == 1 ? 0.5 : 1.0) << c.kind;
        }
        // An element refined already is passed over.
        bostra::adapth_refine_entry(200, uold(), unew());
        EXPECT_EQ(cdata.NRELEM, c.elements) << c.kind;
        EXPECT_EQ(test::check_dbase({.area = 3}), "") << c.kind;
        EXPECT_LT(departure(), 1e-14) << c.kind;
        TearDown();
    }
}

// Element 1 is in four; its grandson beside element 2 comes first in tree order and is
// refined first, which refines element 2 (its larger neighbour) too: the mark of element 2 is
// then passed over, so its new elements do not get half its error and are not refined again.
TEST_F(Adapth, AMarkRefinedMeanwhileAsANeighbourIsSkipped) {
    linear(3, 1);
    bostra::refine(1, uold(), unew(), bostra::kMaxDofs);
    set_states();
    const int G2 = grandsons(1)[1];
    estimate = [G2](int NEL) { return NEL == G2 || NEL == 2 ? 1.0 : 0.0; };
    const AdaptRun r = run(thresholds(0, 0.5));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  2 0 0\n")) << r.terminal;
    ASSERT_NE(first_son(2), 0);
    for (int G : grandsons(2)) {
        EXPECT_NE(error_of(G), 0.5) << G;  // the first keeps element 2's error, its row being 2's
        EXPECT_EQ(first_son(G), 0) << G;
    }
    for (int G : grandsons(G2)) EXPECT_EQ(error_of(G), 0.5) << G;
    EXPECT_EQ(crowded(), 0);
    EXPECT_EQ(test::check_dbase({.area = 3}), "");
    EXPECT_LT(departure(), 1e-14);
}

// The error displays show the arrays asked for and ask again after any other answer; IWS=1 at
// the last question goes back to them and to new thresholds, and the lists are made again
// from the same errors.
TEST_F(Adapth, TheQuestionsAskAgainAndModifyRebuildsTheLists) {
    linear(3, 1);
    estimate = [](int NEL) { return NEL == 1 ? 0.9 : NEL == 2 ? 0.6 : 0.2; };
    const AdaptRun r = run(
        "IWS=1\nIWS=2\nIWS=3\nIWS=4\nIWS=5\nIWS=6\nIWS=-1\nIWS=0\nA1=0\nA2=0.5\nIWS=1\nIWS=0\nIWS=1\n"
        "IWS=0\nA1=0\nA2=0.1\nIWS=1\nIWS=0\nIWS=2\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(calls, (std::vector<std::string>{"postproc cpost", "errestbj", "diserr cwrksp+0", "diserr cpost",
                                               "diserr cwrksp+16000", "diserr cwrksp+8000", "diserr cwrksp+32000",
                                               "diserr1 / 100 200", "diserr1 / 100 200 300", "postldem"}));
    EXPECT_EQ(test::count_of(r.terminal, " DISPLAY ERRORS ? (IWS = 0/1\n"), 9);
    EXPECT_EQ(test::count_of(r.terminal, " SET:  A1=?  FOR UNREFINEMENTS\n"), 2);
    EXPECT_EQ(test::count_of(r.terminal, " MODIFY A1,A2 or RE-UNREFINE, IWS=1/2\n"), 2);
    // The second pass starts from the errors of the first: ERRMAX 0.6 both times.
    EXPECT_TRUE(test::in_order(r.terminal, {" erradm= 0.3\n", " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  2 0 0\n",
                                            " erradm= 0.06", " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  3 0 0\n"}))
        << r.terminal;
    for (int NEL : {1, 2, 3}) EXPECT_NE(first_son(NEL), 0) << NEL;
    EXPECT_EQ(test::check_dbase({.area = 3}), "");
}

// A listed family that can no longer be merged when its turn comes pauses the step: go goes on
// with the rest, any other answer ends the run.
TEST_F(Adapth, AFamilyThatCanNoLongerGoPausesTheStep) {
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
            // The list display changes the mesh: a member of the listed family is refined.
            on_lists = [&c] {
                const int S = c.directional ? first_son(1) : grandsons(1)[0];
                bostra::refine(S, uold(), unew(), bostra::kMaxDofs);
            };
            const AdaptRun r = run(std::string("IWS=0\nA1=0.1\nA2=2\nIWS=1\nIWS=0\nIWS=2\n") + answer);
            EXPECT_TRUE(test::in_order(r.terminal, {c.message, " PAUSE - type go"})) << r.terminal;
            if (std::string(answer) == "go\n") {
                ASSERT_EQ(r.status, -1) << r.terminal;
                EXPECT_NE(first_son(1), 0);
                EXPECT_TRUE(test::has(r.terminal, " THE FINAL MESH...\n"));
                EXPECT_EQ(crowded(), 0);
                EXPECT_EQ(test::check_dbase({.area = 3}), "");
                EXPECT_LT(departure(), 1e-14);
            } else {
                EXPECT_EQ(r.status, 1);
                EXPECT_FALSE(test::has(r.terminal, " THE FINAL MESH...\n"));
            }
            TearDown();
        }
    }
}

TEST_F(Adapth, SmoothingLeavesNoElementWithTwoNeighboursOnThreeSides) {
    linear(3, 3);
    // Element 5 in the middle: its neighbours below (2), left (4) and right (6) are in four.
    for (int NEL : {2, 4, 6}) bostra::refine(NEL, uold(), unew(), bostra::kMaxDofs);
    set_states();
    ASSERT_EQ(crowded(), 1);
    const AdaptRun r = run(thresholds(0, 2));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::in_order(r.terminal, {" ELEMENTS TO BE SMOOTHED = 1\n", " SMOOTHING NEL = 5\n",
                                            " ELEMENTS TO BE SMOOTHED = 0\n", " THE FINAL MESH...\n"}));
    EXPECT_NE(first_son(5), 0);
    EXPECT_EQ(crowded(), 0);
    EXPECT_EQ(test::check_dbase({.area = 9}), "");
    EXPECT_LT(departure(), 1e-14);
}

// The end of the terminal's input at a question ends the run with status 1.
TEST_F(Adapth, TheEndOfTheInputEndsTheRun) {
    linear(2, 1);
    estimate = [](int) { return 1.0; };
    for (const char* typed : {"", "IWS=0\nA1=0\n", "IWS=0\nA1=0\nA2=0\nIWS=0\n"}) {
        const AdaptRun r = run(typed);
        EXPECT_EQ(r.status, 1) << typed << r.terminal;
        EXPECT_FALSE(test::has(r.terminal, "THE FINAL MESH")) << typed;
    }
}

// 4001 elements all above A2 ERRMAX: the 4001st mark ends the run in ADAPT.
TEST_F(Adapth, MoreThanFourThousandMarksStopTheRun) {
    auto m = linear(20, 25);
    four_thousand_and_one(m);
    ASSERT_EQ(cdata.NRELEM, 4001);
    estimate = [](int) { return 1.0; };
    const AdaptRun r = run(thresholds(0, 0.5));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(test::has(r.terminal, "***** ERROR IN ROUTINE ADAPT")) << r.terminal.substr(0, 2000);
    EXPECT_FALSE(test::has(r.terminal, "ELEMENTS TO BE REFINED"));
}

// A column of 500 strips, each cut twice across: 1000 families of two sons; the four elements
// of strip 100 cut once more: 1002 families that may go. One of them holds the largest errors,
// so 1001 qualify: the first 1000 are listed and merged, and one line says one was left.
TEST_F(Adapth, MoreThanAThousandCandidatesKeepTheFirstThousand) {
    auto m = linear(1, 500);
    std::vector<std::pair<int, int>> cuts;
    for (int pass = 0; pass < 2; ++pass) {
        cuts.clear();
        for (int NEL : m.active()) cuts.emplace_back(NEL, 1);
        m.split_all(cuts);
    }
    cuts.clear();
    for (int NEL : m.active())
        if (m.ancestor(NEL) == 100) cuts.emplace_back(NEL, 1);
    m.split_all(cuts);
    ASSERT_EQ(cdata.NRFAM, 1504);
    set_states();
    const int big = m.active()[10];
    const int partner = big % 2 == 1 ? big + 1 : big - 1;
    estimate = [big, partner](int NEL) { return NEL == big || NEL == partner ? 1.0 : 1e-4; };
    const AdaptRun r = run(thresholds(0.01, 0.5));
    ASSERT_EQ(r.status, -1) << r.terminal.substr(0, 2000);
    EXPECT_TRUE(test::has(r.terminal, " ELEMENTS TO BE UNREFINED = 1000\n")) << r.terminal.substr(0, 2000);
    EXPECT_EQ(test::count_of(r.terminal, "UNREFINEMENT LIST FULL: 1 MORE FAMILIES NOT UNREFINED\n"), 1);
    EXPECT_TRUE(test::has(r.terminal, " 1000 have been unrefined\n"));
    EXPECT_EQ(test::check_dbase({.area = 500}), "");
    EXPECT_LT(departure(), 1e-12);
}

}  // namespace adapth_thresholds_test
