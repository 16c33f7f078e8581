// The boundary-layer adaptation: the wall values against the viscosity and conduction laws, the
// indicators, the selection and its three kinds, the exclusion set, the refinement with the
// halved indicators, the dialogue and its guarded answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "support/flow_tools_fixture.hpp"
#include "support/text_search.hpp"

namespace adaptb_test {

using bostra::cwrksp;
using test::flow_actives;
using test::flow_row;

rt::fmat<double> uold() { return bostra::cuold.UOLD.view(); }
rt::fmat<double> unew() { return bostra::cunew.UNEW.view(); }

// The answers of one pass through the dialogue, up to the refinement.
struct Answers {
    std::string TAUREF = "0", HFLUXREF = "0", IWD = "1";
    std::string display = "IWS=0\n";  // the indicator display loop
    std::string A2 = "1.0E30", B31 = "1", B32 = "1";
    std::string candidates = "IWS=0\n";  // the candidate display loop
    std::string modify = "2";
    std::string elset = "MESH";
    std::string further = "0";
};
std::string head(const Answers& a) {
    return "TAUREF=" + a.TAUREF + "\nHFLUXREF=" + a.HFLUXREF + "\nIWD=" + a.IWD + "\n";
}
std::string cycle(const Answers& a) {
    return a.display + "A1=0\nA2=" + a.A2 + "\nB31=" + a.B31 + "\nB32=" + a.B32 + "\n" + a.candidates +
           "IWS=" + a.modify + "\n" + (a.modify == "1" ? "" : "ELSET=" + a.elset + "\nIWS=" + a.further + "\n");
}
std::string script(const Answers& a) { return head(a) + cycle(a); }

double word(int NEL, int IWS) { return cwrksp.WRKSP((IWS - 1) * 8000 + flow_row(NEL)); }

// The wall elements of the active mesh.
std::vector<int> wall_elements() {
    std::vector<int> v;
    for (int NEL : flow_actives()) {
        bostra::WallPoint P;
        bostra::adaptb_wall(NEL, bostra::cunew.UNEW.view(), P);
        if (P.S != 0) v.push_back(NEL);
    }
    return v;
}

struct Adaptb : test::FlowToolTest {
    test::ToolRun adapt(const std::string& typed) {
        return run(typed, [] { bostra::adaptb(uold(), unew()); });
    }
};

constexpr double kGm1 = test::kGamma - 1;

// ---- The wall values ----

// On states that the bilinear vertex values hold exactly: a uniform state has no shear and no
// flux; a shear flow linear in the wall distance has the shear mu a of the viscosity law at the
// wall temperature, and a temperature linear in the wall distance the flux -kappa dT/dn, on
// walls of every side of the element and a rotated mesh.
TEST_F(Adaptb, WallValuesFollowTheViscosityAndConductionLaws) {
    struct Case {
        const char* what;
        std::array<int, 4> SIDES;  // bottom, right, top, left
        double angle;
    };
    for (const Case c : {Case{"bottom wall", {2, 1, 1, 1}, 0.0}, Case{"right wall", {1, 2, 1, 1}, 0.0},
                         Case{"top wall", {1, 1, 2, 1}, 0.0}, Case{"left wall, rotated", {1, 1, 1, 2}, 0.4}}) {
        SCOPED_TRACE(c.what);
        linear(2, 2, c.SIDES, test::maps::rotated(c.angle));
        // The wall's line and its normal into the domain, in the placed mesh.
        const double ct = std::cos(c.angle), st = std::sin(c.angle);
        auto rot = [&](double x, double y) { return std::array<double, 2>{ct * x - st * y, st * x + ct * y}; };
        std::array<double, 2> n{}, p0{};
        if (c.SIDES[0] == 2) n = rot(0, 1), p0 = rot(0, 0);
        if (c.SIDES[1] == 2) n = rot(-1, 0), p0 = rot(2, 0);
        if (c.SIDES[2] == 2) n = rot(0, -1), p0 = rot(0, 2);
        if (c.SIDES[3] == 2) n = rot(1, 0), p0 = rot(0, 0);
        auto dist = [&](double x, double y) { return (x - p0[0]) * n[0] + (y - p0[1]) * n[1]; };
        const double t[2] = {-n[1], n[0]};

        // Uniform.
        test::set_flow([](double, double) { return test::conservative(1.2, 0.3, -0.2, 0.9); });
        for (int NEL : wall_elements()) {
            bostra::WallPoint P;
            bostra::adaptb_wall(NEL, bostra::cunew.UNEW.view(), P);
            EXPECT_NEAR(P.TAUT, 0, 1e-14);
            EXPECT_NEAR(P.Q, 0, 1e-14);
            EXPECT_NEAR(P.RNX, n[0], 1e-14);
            EXPECT_NEAR(P.RNY, n[1], 1e-14);
        }
        ASSERT_EQ(wall_elements().size(), 2u);

        // Shear: velocity a s along the wall tangent (-n_y, n_x), density 1, pressure pw; the
        // traction along the tangent is mu a. The energy is quadratic
        // in s but only its wall value enters the shear.
        const double a = 0.7, pw = 1.1;
        test::set_flow([&](double x, double y) {
            const double s = dist(x, y);
            return test::conservative(1, a * s * t[0], a * s * t[1], pw);
        });
        double RMU = 0, RLAM = 0;
        bostra::getvisc(bostra::cmat21.W(2) * pw / kGm1, RMU, RLAM);
        for (int NEL : wall_elements()) {
            bostra::WallPoint P;
            bostra::adaptb_wall(NEL, bostra::cunew.UNEW.view(), P);
            EXPECT_NEAR(P.TAUT, RMU * a, 1e-12 * RMU * a) << NEL;
        }

        // Conduction: gas at rest, density 1, pressure (so temperature) linear in s.
        const double b = 0.3;
        test::set_flow([&](double x, double y) { return test::conservative(1, 0, 0, pw + b * dist(x, y)); });
        for (int NEL : wall_elements()) {
            bostra::WallPoint P;
            bostra::adaptb_wall(NEL, bostra::cunew.UNEW.view(), P);
            const double Tw = bostra::cmat21.W(2) * pw / kGm1;
            bostra::getvisc(Tw, RMU, RLAM);
            const double kappa = RMU / bostra::cmat21.W(1);
            EXPECT_NEAR(P.Q, -kappa * bostra::cmat21.W(2) * b / kGm1, 1e-12) << NEL;
            EXPECT_NEAR(P.TAUT, 0, 1e-14);
        }
    }
}

// ---- The dialogue ----

// A uniform state: the largest wall values are 0, every indicator and direction 0 (no
// component has an error in direction 1, so the ratio has none to compare), A2 = 0 proposes
// every wall element in both directions, and the dialogue runs in its order.
TEST_F(Adaptb, UniformStateHasNoIndicatorsAndA2ZeroProposesEveryWallElement) {
    linear(3, 2, {2, 1, 1, 1});
    test::set_flow([](double, double) { return test::conservative(1, 0.5, 0, 0.8); });
    for (int NEL : flow_actives())
        for (int IWS = 1; IWS <= 4; ++IWS) cwrksp.WRKSP((IWS - 1) * 8000 + flow_row(NEL)) = -5;
    Answers a;
    a.A2 = "0";
    a.candidates = "IWS=1\nIWS=0\n";
    a.elset = "MESH";
    const auto r = adapt(script(a));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::in_order(
        r.terminal,
        {" MESH BEFORE RE- UNREFINEMENTS...\n", " FIND MAX DU/DN...,MAXIMUM FLUXES...\n", " TAUMAX,HFLUXMAX = ",
         " *************************************\n", " CAUTION !!! SKIN FRICTION = 2 * TAU\n",
         " *************************************\n", " SET TAUREF=?\n", " SET HFLUXREF=?\n",
         " DIRIND BASED ON H-1 / L-2 NORM ? IWD=1/2\n", " NELMAX,IEQMAX,cvecmax,dudnma,hym,errmax=",
         " DISPLAY ERRORS...\n", " IWS=1,...,4\n", " SET A1 FOR UNREFINEMENTS, A1=?\n",
         " SET A2 FOR   REFINEMENTS, A2=?\n", " SET B31 FOR ISOTROPIC/HORIZONTAL, B31=?\n",
         " SET B32 FOR ISOTROPIC/VERTICAL  , B32=?\n", " ELEMENTS TO BE REFINED: irefi,irefh,irefv=",
         " DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)\n", " NRUNREF=", " MODIFY A1,A2 or REFINE, IWS=1/2\n",
         " EXCLUDE REFINEMENTS IN ELSET=?\n", " MESH AFTER RE- UNREFINEMENTS...\n",
         " FURTHER REFINEMENTS ? IWS=0/1\n"}));
    EXPECT_EQ(test::numbers_after(r.terminal, "TAUMAX,HFLUXMAX = "), (std::vector<double>{0, 0}));
    // The element of the largest indicator (the first wall element) and 0 for the values the
    // step never computes.
    EXPECT_EQ(test::numbers_after(r.terminal, "errmax="), (std::vector<double>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(test::numbers_after(r.terminal, "irefi,irefh,irefv="), (std::vector<double>{3, 0, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"postldem", "diserr1 0", "postldem"}));
    ASSERT_EQ(shown_lists.size(), 1u);
    EXPECT_EQ(shown_lists[0], (std::vector<int>{100, 200, 300}));
    // Every initial wall element has been refined; the others keep their words.
    EXPECT_EQ(bostra::cdata.NRELEM, 3 * 4 + 3);
    for (int NEL : {4, 5, 6})
        for (int IWS = 1; IWS <= 4; ++IWS) EXPECT_EQ(cwrksp.WRKSP((IWS - 1) * 8000 + NEL), -5);
    EXPECT_EQ(bostra::cfreez.IFREEZ, 0);
}

// A mesh without a wall: no values, an empty list, the mesh unchanged.
TEST_F(Adaptb, NoWallSideGivesNothingToRefine) {
    linear(2, 2, {1, 3, 1, 4});
    test::set_flow([](double x, double y) { return test::conservative(1 + 0.1 * x, 0.2 * y, 0, 1); });
    Answers a;
    a.A2 = "0";
    const auto r = adapt(script(a));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(test::numbers_after(r.terminal, "TAUMAX,HFLUXMAX = "), (std::vector<double>{0, 0}));
    EXPECT_EQ(test::numbers_after(r.terminal, "irefi,irefh,irefv="), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(bostra::cdata.NRELEM, 4);
    for (int i = 1; i <= 32000; ++i) ASSERT_EQ(cwrksp.WRKSP(i), 0) << i;
}

// The kind of each candidate from its direction indicator (0 on a uniform state) against B31
// and B32, for a wall on side 1 (across the wall is direction 1) and on side 2.
TEST_F(Adaptb, TheKindOfACandidateFollowsItsDirectionAndWallSide) {
    struct Case {
        std::array<int, 4> SIDES;
        const char *B31, *B32;
        int K;                    // the kind entered for each wall element
        const char* line;         // the line written for each, if any
        std::vector<double> counts;
    };
    for (const Case& c : {
             Case{{2, 1, 1, 1}, "1", "1", 0, nullptr, {2, 0, 0}},          // neither: both directions
             Case{{2, 1, 1, 1}, "-1", "1", 1, nullptr, {0, 2, 0}},         // D > B31, side 1: across
             Case{{2, 1, 1, 1}, "1.0E9", "-1", 0, "VERTICAL ???  isotropic", {2, 0, 0}},  // D < -B32
             Case{{1, 1, 1, 2}, "-1", "1", 0, "HORIZONTAL ??? isotropic", {2, 0, 0}},     // D > B31, side 4
             Case{{1, 1, 1, 2}, "1.0E9", "-1", 2, nullptr, {0, 0, 2}},    // D < -B32, side 4
             Case{{2, 1, 1, 1}, "1.0E9", "1.0E9", 0, nullptr, {2, 0, 0}},  // large bounds: both
         }) {
        SCOPED_TRACE(std::string(c.B31) + " " + c.B32);
        linear(2, 2, c.SIDES);
        test::set_flow([](double, double) { return test::conservative(1, 0, 0, 0.8); });
        const auto walls = wall_elements();
        Answers a;
        a.A2 = "0";
        a.B31 = c.B31;
        a.B32 = c.B32;
        a.candidates = "IWS=1\nIWS=0\n";
        const auto r = adapt(script(a));
        ASSERT_EQ(r.status, -1) << r.terminal;
        EXPECT_EQ(test::numbers_after(r.terminal, "irefi,irefh,irefv="), c.counts);
        std::vector<int> want;
        for (int NEL : walls) want.push_back(100 * NEL + c.K);
        ASSERT_EQ(shown_lists.size(), 1u);
        EXPECT_EQ(shown_lists[0], want);
        EXPECT_EQ(test::count_of(r.terminal, "???"), c.line ? 2 : 0);
        if (c.line) {
            EXPECT_TRUE(test::has(r.terminal, c.line));
        }
        // Split across the wall: two sons each; otherwise four.
        EXPECT_EQ(bostra::cdata.NRELEM, 4 + static_cast<int>(walls.size()) * (c.K == 0 ? 3 : 1));
        for (int NEL : walls) {
            const int S1 = test::flow_first_son(NEL);
            ASSERT_NE(S1, 0);
            if (c.K != 0) {
                EXPECT_EQ(test::flow_first_son(S1), 0);
            }
        }
    }
}

// The shear indicator over a wall value below the reference is divided by the reference: the
// product with the reference stays, whatever reference above the wall value is given.
TEST_F(Adaptb, WallValuesBelowTheReferencesAreReplacedByThem) {
    std::vector<double> scaled;
    for (const char* ref : {"100", "400"}) {
        linear(2, 2, {2, 1, 1, 1});
        // A shear growing with the square of the distance, and a temperature likewise.
        test::set_flow([](double x, double y) {
            return test::conservative(1, 0.3 * y * y + 0.1 * x, 0, 1 + 0.2 * y * y);
        });
        Answers a;
        a.TAUREF = ref;
        a.HFLUXREF = ref;
        const auto r = adapt(script(a));
        ASSERT_EQ(r.status, -1) << r.terminal;
        const double R = std::stod(ref);
        for (int NEL : wall_elements()) {
            ASSERT_GT(word(NEL, 2), 0);
            ASSERT_GT(word(NEL, 3), 0);
            scaled.push_back(word(NEL, 2) * R);
            scaled.push_back(word(NEL, 3) * R);
            EXPECT_EQ(word(NEL, 1), std::max(word(NEL, 2), word(NEL, 3)));
        }
    }
    ASSERT_EQ(scaled.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(scaled[i], scaled[i + 4], 1e-12 * scaled[i]);
}

// A second cycle with the same A2 refines the sons only while half their father's indicator
// still reaches it; the sons on the wall carry V/2.
TEST_F(Adaptb, ASecondCycleRefinesSonsWhoseHalvedIndicatorReachesA2) {
    auto field = [](double x, double y) { return test::conservative(1, 0.4 * y * y + 0.3 * x * y, 0, 1 + 0.1 * y * y); };
    // The indicators, refining nothing.
    linear(3, 2, {2, 1, 1, 1});
    test::set_flow(field);
    ASSERT_EQ(adapt(script({})).status, -1);
    std::vector<double> V;
    for (int NEL : {1, 2, 3}) V.push_back(word(NEL, 1));
    const double vmax = *std::max_element(V.begin(), V.end());
    const int top = static_cast<int>(std::max_element(V.begin(), V.end()) - V.begin()) + 1;
    ASSERT_GT(vmax, 0);

    for (const double f : {0.75, 0.4}) {
        SCOPED_TRACE(f);
        linear(3, 2, {2, 1, 1, 1});
        test::set_flow(field);
        Answers a;
        a.A2 = std::to_string(f * vmax);
        a.further = "1";
        Answers b = a;
        b.further = "0";
        const auto r = adapt(script(a) + cycle(b));
        ASSERT_EQ(r.status, -1) << r.terminal;
        // The first cycle refines the elements at or above A2 (the largest at least) into four.
        const int S1 = test::flow_first_son(top);
        ASSERT_NE(S1, 0);
        const int G1 = test::flow_first_son(S1);
        ASSERT_NE(G1, 0);
        // The grandsons on the wall: refined again exactly when V/2 reaches A2.
        for (const int G : {G1, G1 + 1}) {
            const bool again = vmax / 2 >= f * vmax;
            EXPECT_EQ(test::flow_first_son(G) != 0, again) << G;
            if (!again) {
                EXPECT_EQ(word(G, 1), vmax / 2);
            }
        }
    }
}

// The exclusion set: MESH excludes nothing, a set excludes its elements, an unknown name is
// asked again.
TEST_F(Adaptb, TheExclusionSetKeepsItsElements) {
    struct Case {
        std::string answers;
        std::vector<int> refined;
        int asked;
    };
    for (const Case& c : {Case{"ELSET=MESH\n", {1, 2, 3}, 1}, Case{"ELSET=LEFT\n", {2, 3}, 1},
                          Case{"ELSET=NOSUCH\ngo\nELSET=LEFT\n", {2, 3}, 2}}) {
        SCOPED_TRACE(c.answers);
        linear(3, 1, {2, 1, 1, 1});
        test::reset_sets();
        test::add_to_set(test::create_set("LEFT"), 1);
        test::set_flow([](double, double) { return test::conservative(1, 0, 0, 0.8); });
        Answers a;
        a.A2 = "0";
        const std::string s = script(a);
        const std::string typed = s.substr(0, s.find("ELSET=MESH\n")) + c.answers + "IWS=0\n";
        const auto r = adapt(typed);
        ASSERT_EQ(r.status, -1) << r.terminal;
        EXPECT_EQ(test::count_of(r.terminal, "EXCLUDE REFINEMENTS IN ELSET=?"), c.asked);
        std::vector<int> refined;
        for (int NEL : {1, 2, 3})
            if (test::flow_first_son(NEL) != 0) refined.push_back(NEL);
        EXPECT_EQ(refined, c.refined);
    }
}

// The indicator display: each answer 1 .. 4 points cadaptb at its array and the post-processor's
// quantity 2 shows that array's value on the wall; 7 is asked again, 0 ends the loop and keeps
// the last choice.
TEST_F(Adaptb, TheDisplayedArrayIsTheChosenOneAndZeroKeepsIt) {
    linear(2, 2, {2, 1, 1, 1});
    test::set_flow([](double x, double y) { return test::conservative(1, 0.4 * y * y + 0.2 * x, 0, 1 + 0.3 * y * y); });
    std::vector<std::vector<double>> seen;  // quantity 2 at the wall and the words, per display
    on_postldem = [&] {
        if (bostra::cadaptb.IADAPTB == 0) return;
        const int IWS = (bostra::cadaptb.IADAPTB - 1) / 8000 + 1;
        for (int NEL : wall_elements()) {
            bostra::WallPoint P;
            bostra::adaptb_wall(NEL, bostra::cunew.UNEW.view(), P);
            const double q = bostra::userfn(NEL, P.XI, P.ETA, P.CVECT.view(), P.CVECTX.view(), P.CVECTY.view(), 2);
            seen.push_back({static_cast<double>(IWS), q, word(NEL, IWS)});
        }
    };
    Answers a;
    a.display = "IWS=3\nIWS=7\nIWS=1\nIWS=4\nIWS=0\n";
    const auto r = adapt(script(a));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, "IWS=1,...,4"), 4);
    EXPECT_TRUE(test::has(r.terminal, "IS NOT ONE OF"));
    // Three displays of the two wall elements, then the mesh after the (empty) refinement.
    ASSERT_EQ(seen.size(), 8u);
    const int want[] = {3, 3, 1, 1, 4, 4, 4, 4};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i][0], want[i]);
        EXPECT_EQ(seen[i][1], seen[i][2]);
    }
    EXPECT_NE(seen[2][1], 0);
    EXPECT_EQ(bostra::cadaptb.IADAPTB, 3 * 8000 + 1);
}

// A display with artificial coordinates between the passes works in its own areas: the
// indicators and the refinement are those of a run without it.
TEST_F(Adaptb, AnArtDisplayLeavesTheSelectionUnchanged) {
    std::vector<std::vector<int>> sons;
    for (const bool art : {false, true}) {
        linear(3, 2, {2, 1, 1, 1});
        test::set_flow([](double x, double y) { return test::conservative(1, 0.4 * y * y + 0.3 * x * y, 0, 1 + 0.1 * y); });
        bostra::cdiserr1 = {};
        bostra::cdiserr1w = {};
        bostra::install_usertg0_services();
        auto& p = bostra::estimator_plot_services();
        // The display draws nothing: no window, no file.
        p.start1 = [] {};
        p.endpl = [] {};
        p.mfill = [](int, rt::fmat<const double>, int) {};
        p.mpline = [](int, rt::fmat<const double>, int& IC) { IC = 0; };
        p.mmove = [](double, double) {};
        p.mnum = [](int) {};
        int laid = 0;
        p.artcoord = [&](rt::fvec<double> W1, int, rt::fvec<double> W2, int, rt::fvec<int>, int& NART,
                       std::span<const ffld::Option>) {
            ++laid;
            for (long i = 1; i <= W1.size(); ++i) W1(i) = 1e30;
            for (long i = 1; i <= W2.size(); ++i) W2(i) = 1e30;
            NART = 0;
        };
        auto& fs = bostra::flow_services();
        fs.postldem = [](rt::fmat<double>, rt::fmat<double>) {};
        Answers a;
        a.A2 = "1.0E-6";
        a.candidates = art ? "IWS=1,ART\nIWS=0\n" : "IWS=0\n";
        const auto r = adapt(script(a));
        ASSERT_EQ(r.status, -1) << r.terminal;
        EXPECT_EQ(laid, art ? 1 : 0);
        std::vector<int> s;
        for (int NEL : {1, 2, 3}) s.push_back(test::flow_first_son(NEL));
        sons.push_back(s);
        bostra::estimator_plot_services() = {};
    }
    EXPECT_EQ(sons[0], sons[1]);
    EXPECT_NE(sons[0], (std::vector<int>{0, 0, 0}));
}

// More than 1000 candidates: the first 1000 are kept with one message, the rest dropped, and the
// step goes on.
TEST_F(Adaptb, TheThousandAndFirstCandidateIsDropped) {
    auto m = test::BostraMesh::rectangle(100, 1, {.side = 0, .interior = 0}, {2, 1, 1, 1});
    m.hand_over();
    bostra::ceqsys.NREQNS = 4;
    std::vector<std::pair<int, int>> cuts;
    for (int e = 1; e <= 100; ++e) cuts.push_back({e, 2});
    m.split_all(cuts);
    for (int round = 0; round < 2; ++round) {
        cuts.clear();
        for (int e : m.active()) cuts.push_back({e, 2});
        m.split_all(cuts);
    }
    ASSERT_EQ(m.active().size(), 800u);
    cuts.clear();
    for (std::size_t k = 0; k < 205; ++k) cuts.push_back({m.active()[k], 2});
    m.split_all(cuts);
    const int N = static_cast<int>(m.active().size());
    ASSERT_EQ(N, 1005);
    test::set_flow([](double, double) { return test::conservative(1, 0, 0, 0.8); });
    Answers a;
    a.A2 = "0";
    a.candidates = "IWS=1\nIWS=0\n";
    a.modify = "1";
    Answers b;
    b.A2 = "1.0E30";
    const auto r = adapt(script(a) + cycle(b));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(test::numbers_after(r.terminal, "MLISTRE TO SMALL"), (std::vector<double>{1000, double(N)}));
    EXPECT_EQ(test::count_of(r.terminal, "MLISTRE TO SMALL"), 1);
    ASSERT_EQ(shown_lists.size(), 1u);
    ASSERT_EQ(shown_lists[0].size(), 1000u);
    EXPECT_EQ(shown_lists[0].front(), 100 * m.active().front());
    EXPECT_EQ(test::numbers_after(r.terminal, "irefi,irefh,irefv="), (std::vector<double>{1000, 0, 0}));
    EXPECT_EQ(bostra::cdata.NRELEM, N);
}

}  // namespace adaptb_test
