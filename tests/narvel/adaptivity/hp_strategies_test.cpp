// The hp strategies on meshes that the generator makes: the three-step strategy (hp3step) and
// the interactive loop (hpmesh), with the terminal fed from a string. The mesh is the unit
// square as 2 x 2 squares beside a triangle cut into four; element slots for new elements are
// taken from 1001 on, so that estimates of elements numbered above 1000 are read and written.
//
// Where hp3step decides from estimates left in cerr_est (BEGIN 3), the nodes hold the field
// E = (-y, x), whose norm over the domain is known in closed form, and the estimates are
// chosen so that the decisions land where the test wants them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../refinement/refine_fixture.hpp"
#include "errest_fixture.hpp"
#include "narvel/adaptivity/hp_strategies.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "support/text_search.hpp"

namespace {

using etest::zc;
using gentest::E;
using gentest::N;

// ---- Layouts, written independently of the runtime's helpers ------------------------------------

std::string F(double v, int w, int d) {
    char b[64];
    std::snprintf(b, sizeof b, "%*.*f", w, d, v);
    return b;
}
std::string I(int v, int w) {
    char b[32];
    std::snprintf(b, sizeof b, "%*d", w, v);
    return b;
}
// D12.5: 0.ddddd, the letter D and a signed two-digit exponent.
std::string D(double v) {
    if (v == 0.0) return " 0.00000D+00";
    char b[64];
    std::snprintf(b, sizeof b, "%.4E", std::abs(v));  // d.ddddE+xx
    const std::string s = b;
    const std::string digits = s.substr(0, 1) + s.substr(2, 4);
    const int ex = std::stoi(s.substr(7)) + 1;
    char o[64];
    std::snprintf(o, sizeof o, "%s0.%sD%c%02d", v < 0 ? "-" : "", digits.c_str(), ex < 0 ? '-' : '+', std::abs(ex));
    std::string r = o;
    return std::string(12 - r.size(), ' ') + r;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> r;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) r.push_back(l);
    return r;
}
// The lines that begin with PREFIX.
std::vector<std::string> starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> r;
    for (const auto& l : lines_of(text))
        if (l.rfind(prefix, 0) == 0) r.push_back(l);
    return r;
}
// A number as text that reads back as the same double.
std::string exact(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// ---- The mesh ----------------------------------------------------------------------------------

// The field (-y, x) in the nodes of the initial elements (straight sides of the lowest spaces:
// the tangential trace of a side from a to b, a the end with the lower vertex node number, is
// E(a).(b - a) at a and E(b).(b - a) at b; every higher value 0).
void set_rotation_field() {
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k)
        for (int j = 1; j <= N(k).zdofs.cols(); ++j) N(k).zdofs(1, j) = 0.0;
    for (int e = 1; e <= ds.NRELIS; ++e) {
        const int n = gentest::nsides(e);
        for (int s = 1; s <= n; ++s) {
            int va = gentest::vertex(e, s), vb = gentest::vertex(e, s % n + 1);
            if (va > vb) std::swap(va, vb);
            const double ax = N(va).coord(1, 1), ay = N(va).coord(2, 1), bx = N(vb).coord(1, 1), by = N(vb).coord(2, 1);
            auto& z = N(gentest::midside(e, s)).zdofs;
            z(1, 1) = -ay * (bx - ax) + ax * (by - ay);
            z(1, 2) = -by * (bx - ax) + bx * (by - ay);
        }
    }
}
// Its norm squared (integral of |E|^2 + |curl E|^2) over the unit square and the triangle
// (1, 0), (2, 0.5), (1, 1): 4 * 1.5 + 2/3 + (0.5 / 3) (2.3125 + 2.8125 + 1.25).
const double kRotationNorm2 = 6.0 + 2.0 / 3.0 + 0.5 / 3.0 * 6.375;

std::vector<int> active() {
    std::vector<int> r;
    int K = 0;
    for (int i = 1; i <= narvel::data_structure2D.NRELES; ++i) {
        narvel::nelcon(K, K);
        r.push_back(K);
    }
    return r;
}

int middle_order(int K) {
    std::array<int, 5> o{};
    narvel::findap(K, o);
    return E(K).type == "trian" ? o[3] : o[4];
}

class HpStrategies : public etest::Estimator {
protected:
    void SetUp() override {
        Estimator::SetUp();
        fresh();
    }
    void TearDown() override {
        if (rt::units().is_open(narvel::cinout.NOUT)) rt::units().close(narvel::cinout.NOUT);
        narvel::refinement_services() = {};
        narvel::maxwell_services() = {};
        fresh();
        Estimator::TearDown();
    }
    static void fresh() {
        narvel::cnorm = {};
        narvel::cerr_est = {};
        narvel::chpmesh = {};
        narvel::solve_hooks = {};
    }

    // Generates the mesh: squares of orders QORDER (both directions), triangles of order
    // TORDER; new elements numbered from 1001; the elements PRE broken (with the field (-y, x)
    // in the nodes first when ROTATION).
    void generate(int qorder, int torder, std::vector<int> pre = {}, bool rotation = false, int n = 2) {
        gentest::Section sec;
        sec.rect = {{2, n, 11 * qorder, 1101}};
        sec.tri = {{n, torder, 110}};
        sec.maxeles = 1200;
        sec.maxnods = 8000;
        const gentest::Outcome o = gentest::run(refinefix::square_and_triangle(), sec);
        ASSERT_EQ(o.status, -1) << o.term;
        {
            rt::TerminalRedirect quiet;
            narvel::setcnstr();
            narvel::setcnstrt();
            narvel::setcnstrq();
            narvel::cnst1em();
            narvel::cnst2em();
        }
        narvel::constraint_services().nodcor = narvel::nodcor;
        narvel::refinement_services().solelmem = [](int nel, rt::fmat<zc> Z) {
            narvel::solelmem(nel, rt::fvec<zc>(Z.data(), Z.ncol()));
        };
        reset();
        fresh();
        narvel::comega.OMEGA = 2.0;
        narvel::cexactem.IROUT1 = 100;
        narvel::cexactem.IPROB = 7;
        auto& ds = narvel::data_structure2D;
        ASSERT_EQ(ds.ELEMS(1001).nfather, 1002);  // the free chain runs through the slots
        ds.NPELES = 1001;
        rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
        if (rotation) set_rotation_field();
        rt::TerminalRedirect quiet;
        for (int K : pre) narvel::refine4(K);
    }

    // Runs ROUTINE with the terminal INPUT and a fresh "files/output"; the stop status (-1 when
    // it returned), the terminal in TERM, "files/output" in ECHO, the solves counted.
    int run(const std::function<void()>& routine, const std::string& input) {
        rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
        solves = 0;
        narvel::solve_hooks.wrap = [this](surfs::Callbacks<zc>&) {
            ++solves;
            if (on_solve) on_solve(solves);
        };
        rt::TerminalRedirect t(input);
        const int status = test::stop_status(routine);
        term = t.output();
        rt::units().flush(narvel::cinout.NOUT);
        echo = test::read_file("files/output");
        return status;
    }

    std::string term, echo;
    int solves = 0;
    std::function<void(int)> on_solve;
};

// ---- hp3step -----------------------------------------------------------------------------------

// The opening dialogue with its values, and which of solve, estimate, step 2, step 3 and the
// final report run for every CONTROL and BEGIN (the targets so large that both steps skip).
// BEGIN 3 neither solves nor estimates: the lines show the estimates left in cerr_est.
TEST_F(HpStrategies, Hp3stepControlAndBeginTable) {
    generate(2, 2, {1});
    if (HasFatalFailure()) return;
    const std::vector<int> act = active();
    ASSERT_GT(*std::max_element(act.begin(), act.end()), 1000);
    {
        // Every element's estimate of the solved mesh.
        std::string out;
        ASSERT_EQ(solve(&out), -1) << out;
    }
    for (int CONTROL : {1, 2, 3, 7}) {
        for (int BEGIN : {1, 2, 3, 0}) {
            SCOPED_TRACE("CONTROL " + std::to_string(CONTROL) + " BEGIN " + std::to_string(BEGIN));
            narvel::cerr_est_fit();
            for (int K : act) narvel::cerr_est.ERRELEM(K) = 0.5 + K * 1e-3;
            const int status = run(narvel::hp3step, "99 99 4\n" + std::to_string(CONTROL) + "\n" +
                                                        std::to_string(BEGIN) + "\n\n");
            ASSERT_EQ(status, -1) << term;
            const bool solve = BEGIN != 2 && BEGIN != 3, estimate = BEGIN != 3, step2 = CONTROL != 2,
                       step3 = CONTROL != 1, report = CONTROL == 1;
            EXPECT_EQ(solves, solve ? 1 : 0);
            EXPECT_EQ(test::has(term, " hp3step: SOLUTION AND ERROR ESTIMATION "), solve);
            EXPECT_EQ(test::has(echo, " ECHO FROM hp3gen..............................."), solve);
            EXPECT_EQ(test::has(term, " hp3step: h-REFINEMNTS "), step2);
            EXPECT_EQ(test::has(term, " hp3step: Step 2 skipped"), step2);
            EXPECT_EQ(test::has(echo, " hp3step: Step 2 skipped"), step2);
            EXPECT_EQ(test::has(term, " hp3step: p-REFINEMENTS "), step3);
            EXPECT_EQ(test::has(term, " hp3step: Step 3 skipped"), step3);
            EXPECT_EQ(test::has(echo, " hp3step: Step 3 skipped"), step3);
            EXPECT_EQ(test::has(term, "FINAL ERROR INDEX"), report);
            EXPECT_EQ(test::has(term, "PAUSE"), report);
            if (CONTROL == 3 && BEGIN == 1) {
                // The asterisk lines: 47 and 46 on "files/output", 48 on the terminal.
                auto stars = [](const std::string& text) {
                    std::vector<std::size_t> r;
                    for (const auto& l : starting(text, " *"))
                        if (l.find_first_not_of('*', 1) == std::string::npos) r.push_back(l.size() - 1);
                    return r;
                };
                EXPECT_EQ(stars(echo), (std::vector<std::size_t>{47, 47, 46, 46, 46, 46, 46, 46}));
                EXPECT_EQ(stars(term), (std::vector<std::size_t>{48, 48, 48, 48, 48, 48}));
                EXPECT_TRUE(test::in_order(echo, {" ECHO FROM hp3gen...............................",
                                                  " hp3step: SOLUTION AND ERROR ESTIMATION ", " hp3step: h-REFINEMNTS ",
                                                  " hp3step: Step 2 skipped", " hp3step: p-REFINEMENTS ",
                                                  " hp3step: Step 3 skipped"}));
            }
            const int left = *std::max_element(act.begin(), act.end());
            const bool kept = narvel::cerr_est.ERRELEM(left) == 0.5 + left * 1e-3;
            EXPECT_EQ(kept, !estimate);
            if (!estimate) {
                const std::string label = step2 ? " hp3step: nel,estimate = " : " nel,estimate = ";
                EXPECT_TRUE(test::has(term, label + I(left, 4) + D(0.5 + left * 1e-3))) << term;
            }
        }
    }
    // The opening lines, the echo of the answers, the menus.
    EXPECT_TRUE(test::in_order(term, {" hp3step: etai0,etat0,beta =  0.20000 0.05000 4.00000", " hp3step: SET etai0,etat0,beta",
                                      " hp3step: etai0,etat0,beta = 99.0000099.00000 4.00000",
                                      " hp3step: SET CONTROL PARAMETER", "         h-REFINEMENTS ONLY..1",
                                      "         p-REFINEMENTS ONLY..2", "         3-STEP STRATEGY.....3",
                                      " hp3step: BEGIN WITH ", "         SOLUTION............1",
                                      "         ERROR ESTIMATION....2", "         MESH ADAPTATION.....3"}))
        << term;
}

// A table of chosen levels: with the field (-y, x) in the nodes (norm squared N2 known) and the
// estimates eta_K^2 = r_K^6 / 2, a target ETAI0^2 = sum r^2 / (2^(1/3) N2) makes AUX = 1 and
// RN_K = r_K under BETA = 4. Levels change at sqrt(2), 2^1.5 and 2^2.5. Answer 0 asks the
// targets again and recomputes levels from the sums formed before, W keeping the exponent of
// the old BETA; answer -1 then returns without the report and without a pause.
TEST_F(HpStrategies, Hp3stepLevelsFollowTheThresholds) {
    generate(2, 2, {}, true);
    if (HasFatalFailure()) return;
    const std::vector<int> act = active();
    ASSERT_EQ(act.size(), 8u);
    const double s2 = std::sqrt(2.0), lo = 1 - 1e-9, hi = 1 + 1e-9;
    const std::vector<double> r = {s2 * lo, s2 * hi, std::pow(2, 1.5) * lo, std::pow(2, 1.5) * hi,
                                   std::pow(2, 2.5) * lo, std::pow(2, 2.5) * hi, 1.0, 2.0};
    const std::vector<int> levels = {0, 1, 1, 2, 2, 3, 0, 1};
    narvel::cerr_est_fit();
    double sr2 = 0;
    for (std::size_t i = 0; i < act.size(); ++i) {
        narvel::cerr_est.ERRELEM(act[i]) = std::sqrt(std::pow(r[i], 6) / 2.0);
        sr2 += r[i] * r[i];
    }
    const double etai0 = std::sqrt(sr2 / (std::cbrt(2.0) * kRotationNorm2));
    // The second round: BETA 6 with the same target. W was summed with exponent 2/6.
    double W = 0;
    for (double x : r) W += x * x / std::cbrt(2.0);
    const double aux6 = std::pow(W / (etai0 * etai0 * kRotationNorm2), 1.0 / 6.0);
    std::vector<double> rn6;
    for (double x : r) rn6.push_back(std::pow(std::pow(x, 6), 1.0 / 8.0) * aux6);

    const std::string input = exact(etai0) + " /\n1\n3\n0\n,,6\n-1\n";
    ASSERT_EQ(run(narvel::hp3step, input), -1) << term;
    const auto got = starting(term, " nel,rn,level of refinement = ");
    ASSERT_EQ(got.size(), 16u) << term;
    int listed = 0;
    for (std::size_t i = 0; i < act.size(); ++i) {
        const std::string want = " nel,rn,level of refinement = " + I(act[i], 4) + "  " + F(r[i], 8, 2) + "  " + I(levels[i], 2);
        EXPECT_EQ(got[i], want);
        listed += levels[i] > 0;
        const int l6 = std::max(0, static_cast<int>(std::trunc(std::log2(rn6[i]) + 0.5)));
        EXPECT_EQ(got[i + 8], " nel,rn,level of refinement = " + I(act[i], 4) + "  " + F(rn6[i], 8, 2) + "  " + I(l6, 2));
        EXPECT_EQ(narvel::cerr_est.NREF(act[i]), l6);
    }
    EXPECT_EQ(starting(echo, " nel,rn,level of refinement = "), got);
    EXPECT_TRUE(test::has(term, "hp3step: nreftot IN STEP2 = " + std::to_string(listed)));
    // The new BETA changes the levels; the targets were echoed.
    EXPECT_TRUE(test::has(term, " hp3step: etai0,etat0,beta = " + F(etai0, 8, 5) + " 0.05000 6.00000"));
    EXPECT_NE(got[5], got[13]);
    EXPECT_FALSE(test::has(term, "FINAL"));
    EXPECT_FALSE(test::has(term, "PAUSE"));
    EXPECT_EQ(solves, 0);
    // The relative error of the step: sqrt(sum eta^2 / N2).
    double S = 0;
    for (double x : r) S += std::pow(x, 6) / 2.0;
    EXPECT_TRUE(test::has(echo, " hp3step: etai,etai0 = " + F(std::sqrt(S / kRotationNorm2), 8, 3) + F(etai0, 8, 3)));
}

// Accepted levels break the listed elements in rounds, handing sons one level less, until no
// element has a level left; then the mesh is solved and estimated, and under CONTROL 1 the
// final report ends with its pause. One element of level 2 (numbered above 1000) is broken
// twice over.
TEST_F(HpStrategies, Hp3stepBreaksInRoundsThenReports) {
    generate(2, 2, {1}, true);
    if (HasFatalFailure()) return;
    const std::vector<int> act = active();
    const int K = *std::max_element(act.begin(), act.end());
    ASSERT_GT(K, 1000);
    narvel::cerr_est_fit();
    // Level 2 for K (r = 5), level 0 (r = 1) elsewhere, AUX = 1 as above.
    double sr2 = 0;
    for (int e : act) {
        const double r = e == K ? 5.0 : 1.0;
        narvel::cerr_est.ERRELEM(e) = std::sqrt(std::pow(r, 6) / 2.0);
        sr2 += r * r;
    }
    const double etai0 = std::sqrt(sr2 / (std::cbrt(2.0) * kRotationNorm2));
    const int before = narvel::data_structure2D.NRELES;
    ASSERT_EQ(run(narvel::hp3step, exact(etai0) + " /\n1\n3\n1\n1\n\n"), -1) << term;
    EXPECT_TRUE(test::in_order(term, {"hp3step: nreftot IN STEP2 = 1", " ACCEPTING ?(1/0)", "hp3step: nreftot IN STEP2 = 4",
                                      " ACCEPTING ?(1/0)", " hp3step: FINAL ERROR INDEX etaf = ", "PAUSE"}))
        << term;
    // K and its four sons were broken: 16 grandsons at least where K was.
    const auto& el = E(K);
    ASSERT_NE(el.kindrf, 0);
    for (int s = 1; s <= 4; ++s) EXPECT_NE(E(el.sons(s)).kindrf, 0) << s;
    EXPECT_GE(narvel::data_structure2D.NRELES, before + 15);
    EXPECT_EQ(solves, 1);
    checker::check_mesh();
    // The final report: every element's new estimate, and the relative error from them.
    const std::vector<int> now = active();
    double S = 0, N2 = 0;
    narvel::cnorm.ICNORM = 1;
    for (int e : now) {
        const double eta = narvel::cerr_est.ERRELEM(e);
        EXPECT_TRUE(test::has(echo, " nel,estimate = " + I(e, 4) + D(eta))) << e;
        S += eta * eta;
        double a = 0, b = 0;
        narvel::error_(e, 2, a, b);
        N2 += a + b;
    }
    EXPECT_TRUE(test::has(echo, " hp3step: FINAL ERROR INDEX etaf = " + F(std::sqrt(S / N2), 10, 5))) << echo;
}

// An element that refine4 refuses to break (order 5) leaves the list instead of being listed
// again at every round: the step goes on to the solve and the report.
TEST_F(HpStrategies, Hp3stepElementThatCannotBeBrokenIsNotListedAgain) {
    generate(5, 2, {}, true);
    if (HasFatalFailure()) return;
    const std::vector<int> act = active();
    int K = 0;
    for (int e : act)
        if (E(e).type == "quadr") K = e;
    ASSERT_NE(K, 0);
    narvel::cerr_est_fit();
    double sr2 = 0;
    for (int e : act) {
        const double r = e == K ? 2.0 : 1.0;  // level 1 for K only
        narvel::cerr_est.ERRELEM(e) = std::sqrt(std::pow(r, 6) / 2.0);
        sr2 += r * r;
    }
    const double etai0 = std::sqrt(sr2 / (std::cbrt(2.0) * kRotationNorm2));
    ASSERT_EQ(run(narvel::hp3step, exact(etai0) + " /\n1\n3\n1\n\n"), -1) << term;
    EXPECT_EQ(test::count_of(term, "HAS AN ORDER ABOVE"), 1) << term;
    EXPECT_EQ(test::count_of(term, "hp3step: nreftot IN STEP2 = "), 1);
    EXPECT_EQ(E(K).kindrf, 0);
    EXPECT_EQ(narvel::cerr_est.NREF(K), 0);
    EXPECT_EQ(solves, 1);
    EXPECT_TRUE(test::in_order(term, {" hp3step: FINAL ERROR INDEX etaf = ", "PAUSE"}));
}

// Step 3 with chosen orders: eta_K^2 = t_K^6 / 16 and ETAT0^2 = 2^(2/3) sum t^2 / N2 give
// RN_K = t_K under BETA = 4. NEWP = trunc(max(RN, 2)): 2 is never applied (not even to a
// triangle of order 1), 3 and 4 are, 5 is refused by enrich with its pause and the element
// keeps its order. Then the mesh is solved, estimated and reported.
TEST_F(HpStrategies, Hp3stepOrdersInStep3) {
    generate(2, 1, {}, true);
    if (HasFatalFailure()) return;
    const std::vector<int> act = active();
    ASSERT_EQ(act.size(), 8u);
    // Squares (order 2) and triangles (order 1), four of each, in the order of the walk.
    const std::vector<double> tq = {2.9, 3.2, 4.5, 5.3}, tt = {2.5, 1.0, 3.9, 2.0};
    const std::vector<int> pq = {2, 3, 4, 5}, pt = {2, 2, 3, 2};
    std::vector<double> t;
    std::vector<int> newp, side4;
    std::size_t nq = 0, nt = 0;
    for (int e : act) {
        const bool tri = E(e).type == "trian";
        ASSERT_LT(tri ? nt : nq, 4u);
        t.push_back(tri ? tt[nt] : tq[nq]);
        newp.push_back(tri ? pt[nt++] : pq[nq++]);
        std::array<int, 5> o{};
        narvel::findap(e, o);
        side4.push_back(o[3]);
    }
    narvel::cerr_est_fit();
    double st2 = 0;
    for (std::size_t i = 0; i < act.size(); ++i) {
        narvel::cerr_est.ERRELEM(act[i]) = std::sqrt(std::pow(t[i], 6) / 16.0);
        st2 += t[i] * t[i];
    }
    const double etat0 = std::sqrt(std::cbrt(4.0) * st2 / kRotationNorm2);
    std::vector<int> old;
    for (int e : act) old.push_back(middle_order(e));
    // Enter accepts; one line for the final report's pause (the pause after enrich's refusal
    // reads nothing where the terminal's answers come from a script).
    ASSERT_EQ(run(narvel::hp3step, ", " + exact(etat0) + " /\n2\n3\n1\n\n"), -1) << term;
    const auto lines = starting(echo, " nel,auxel,old and new p = ");
    ASSERT_EQ(lines.size(), 8u) << echo;
    for (std::size_t i = 0; i < act.size(); ++i) {
        SCOPED_TRACE(act[i]);
        EXPECT_EQ(lines[i], " nel,auxel,old and new p = " + I(act[i], 4) + "  " + F(t[i], 8, 3) + "  " + I(newp[i], 2));
        const bool shown = newp[i] != side4[i];
        EXPECT_EQ(test::has(term, " nel,auxel,old and new p = " + I(act[i], 2) + "  " + F(t[i], 2, 0) + "   2  " + I(newp[i], 2)),
                  shown);
        const bool applied = newp[i] == 3 || newp[i] == 4;
        EXPECT_EQ(test::has(term, " hp3step: nel,newp = " + I(act[i], 4) + "  " + std::to_string(newp[i])), newp[i] > 2);
        const int want = applied ? (E(act[i]).type == "trian" ? newp[i] : 11 * newp[i]) : old[i];
        EXPECT_EQ(middle_order(act[i]), want);
    }
    EXPECT_TRUE(test::has(term, "enrich: WRONG INPUT: newph,newpv = 5 5")) << term;
    EXPECT_TRUE(test::in_order(term, {"enrich: WRONG INPUT", "enrich: THE ORDER OF QUADRILATERAL",
                                      " hp3step: FINAL ERROR INDEX etaf = ", "PAUSE"}));
    EXPECT_TRUE(test::in_order(term, {"enrich: THE ORDER OF QUADRILATERAL", "enrich: type a line to go on",
                                      " hp3step: FINAL ERROR INDEX etaf = "}))
        << term;
    EXPECT_EQ(solves, 1);
    double S = 0;
    for (double x : t) S += std::pow(x, 6) / 16.0;
    EXPECT_TRUE(test::in_order(echo, {" hp3step: etat,etat0 = " + F(std::sqrt(S / kRotationNorm2), 8, 3) + F(etat0, 8, 3),
                                      " hp3step: estglob,errort = " + F(std::sqrt(S), 8, 3),
                                      " hp3step: estglob,errort = " +
                                          F(etat0 * etat0 * kRotationNorm2, 8, 3)}))
        << echo;
    EXPECT_TRUE(test::has(term, " hp3step: STEP 3, aux = ")) << term;
}

// The relative errors use squared estimates: with the estimates and every node value ten
// times larger, every line of the decisions (levels, skips, orders) stays the same.
TEST_F(HpStrategies, Hp3stepDecisionsDoNotDependOnTheUnitsOfTheField) {
    generate(2, 2, {1}, true);
    if (HasFatalFailure()) return;
    const std::vector<int> act = active();
    ASSERT_GT(*std::max_element(act.begin(), act.end()), 1000);
    std::vector<std::string> first;
    for (double scale : {1.0, 10.0}) {
        SCOPED_TRACE(scale);
        auto& ds = narvel::data_structure2D;
        if (scale != 1.0)
            for (int k = 1; k <= ds.NRNODS; ++k)
                for (int j = 1; j <= N(k).zdofs.cols(); ++j) N(k).zdofs(1, j) *= scale;
        std::vector<std::string> got;
        for (const char* control : {"1", "2"}) {
            narvel::cerr_est_fit();
            for (std::size_t i = 0; i < act.size(); ++i) narvel::cerr_est.ERRELEM(act[i]) = scale * (0.6 + 0.35 * static_cast<double>(i));
            ASSERT_EQ(run(narvel::hp3step, "0.3 0.2\n4\n" + std::string(control) + "\n3\n-1\n"), -1) << term;
            for (const char* p : {" nel,rn,level of refinement", " hp3step: etai,etai0", " hp3step: etat,etat0",
                                  " nel,auxel,old and new p", " hp3step: Step"})
                for (const auto& l : starting(echo, p)) got.push_back(l);
        }
        ASSERT_GT(got.size(), 2 * act.size());
        if (scale == 1.0) first = got;
        else EXPECT_EQ(got, first);
    }
}

// ---- hpmesh ------------------------------------------------------------------------------------

// The menu with the values at start-up; a card with a field error is read again without the
// menu; keywords set their values in one card; QUIT after another field returns without a
// solve; "NP 2 G" sets NP and starts, and a pass whose relative error is admissible ends the
// routine with its final line before any marking.
TEST_F(HpStrategies, HpmeshMenuAndAdmissibleError) {
    generate(2, 2, {1});
    if (HasFatalFailure()) return;
    ASSERT_EQ(run(narvel::hpmesh, "REFIND=1.2.3\nHPIND=0.5, ADMERR=2, QUIT\n"), -1) << term;
    EXPECT_TRUE(test::in_order(term, {" ********** hpmesh ****************", " REFINEMENT INDICATOR  : REFIND = 0.4",
                                      " ADMISSIBLE ERROR      : ADMERR = 0.001", " HP INDEX              : HPIND  = 1.0",
                                      " EXPONENT              : NP     = 10", " CONTINUE              : G        ",
                                      " QUIT                  : QUIT     ", "EXTRA DECIMAL POINT"}))
        << term;
    EXPECT_EQ(test::count_of(term, "********** hpmesh"), 1);
    EXPECT_EQ(solves, 0);
    EXPECT_EQ(narvel::chpmesh.REFIND, 0.4);
    EXPECT_EQ(narvel::chpmesh.HPIND, 0.5);
    EXPECT_EQ(narvel::chpmesh.ADMERR, 2.0);

    // A card without G or QUIT shows the menu again with the values it set.
    ASSERT_EQ(run(narvel::hpmesh, "ADMERR=1e9\nNP=2, G\n"), -1) << term;
    EXPECT_EQ(test::count_of(term, "********** hpmesh"), 2);
    EXPECT_TRUE(test::has(term, " ADMISSIBLE ERROR      : ADMERR = 1.0E+09")) << term;
    EXPECT_EQ(narvel::chpmesh.NP, 2);
    EXPECT_EQ(solves, 1);
    EXPECT_TRUE(test::in_order(term, {" ***********************************************", " hpmesh: err_est/rnorm = ",
                                      " hpmesh: FINAL err_est/rnorm = "}));
    EXPECT_FALSE(test::has(term, "iter,nel,ref_flag"));
    // The relative error: the square root of the plain sum of the estimates over the square
    // root of the solution norm squared.
    double sum = 0, norm = 0;
    narvel::cnorm.ICNORM = 1;
    for (int e : active()) {
        sum += narvel::cerr_est.ERRELEM(e);
        double a = 0, b = 0;
        narvel::error_(e, 2, a, b);
        norm += a + b;
    }
    const std::string line = starting(term, " hpmesh: FINAL err_est/rnorm = ").at(0);
    EXPECT_NEAR(std::stod(line.substr(line.find("= ") + 2)), std::sqrt(sum) / std::sqrt(norm), 1e-12);

    // "G" alone starts with the values shown; the end of the terminal's input ends the run.
    EXPECT_EQ(run(narvel::hpmesh, "G\n"), -1) << term;
    EXPECT_EQ(run(narvel::hpmesh, ""), 1);
}

// The menu's card is taken against its declaration (hpmesh_card): a value that is no number, or
// no integer for NP, refuses the card, and so does a word or a value that no option takes
// (narvel's cards are read through the declared reader; the menu passed such words
// over before). A refused card changes nothing: the menu is shown again.
TEST_F(HpStrategies, HpmeshMenuRefusesWhatNoOptionTakes) {
    generate(2, 2, {1});
    if (HasFatalFailure()) return;
    ASSERT_EQ(run(narvel::hpmesh, "REFIND=0.5,FOO\nHPIND=X\nNP=2.5\nADMERR=3,4\nREFIND=0.7,QUIT\n"), -1) << term;
    EXPECT_TRUE(test::in_order(
        term, {" *** UNKNOWN OPTION FOO OF HPMESH ***\n THE OPTIONS OF HPMESH: REFIND ADMERR HPIND NP G QUIT\n"
               " LINE 1 OF THE TERMINAL INPUT: REFIND=0.5,FOO\n",
               " HPIND = X REFUSED: NOT A NUMBER, A NUMBER IS NEEDED\n LINE 2 OF THE TERMINAL INPUT: HPIND=X\n",
               " NP = 2.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM -2147483647 TO 2147483647\n",
               " *** A VALUE OF NO OPTION: 4 ***\n THE OPTIONS OF HPMESH:"}))
        << term;
    EXPECT_EQ(test::count_of(term, "********** hpmesh"), 5);
    EXPECT_EQ(solves, 0);
    EXPECT_EQ(narvel::chpmesh.REFIND, 0.7);
    EXPECT_EQ(narvel::chpmesh.HPIND, 1.0);
    EXPECT_EQ(narvel::chpmesh.ADMERR, 0.001);
    EXPECT_EQ(narvel::chpmesh.NP, 10);
}

// One pass with REFIND >= 1 on a mesh with larger, equal and smaller neighbours of both
// shapes: every element is marked, largest estimate first; each element's scaled neighbour
// estimates follow the table and its flag the ratio test against HPIND; then the flagged
// elements are broken and the others get one order more. The pass is stopped at the next
// solve.
TEST_F(HpStrategies, HpmeshMarksAndScalesByTheNeighbours) {
    generate(2, 2, {}, false, 4);
    if (HasFatalFailure()) return;
    // Four triangles face four squares along x = 1: one triangle of the first pair and the
    // square of the last pair are broken, so that both shapes see larger, equal and smaller
    // neighbours of both shapes.
    std::vector<std::pair<int, int>> pairs;
    for (int K : active())
        if (E(K).type == "trian")
            for (int s = 1; s <= 3; ++s)
                if (E(K).neig(s) > 0 && E(E(K).neig(s)).type == "quadr") pairs.emplace_back(K, E(K).neig(s));
    ASSERT_EQ(pairs.size(), 4u);
    {
        rt::TerminalRedirect quiet;
        narvel::refine4(pairs.front().first);
        narvel::refine4(pairs.back().second);
    }
    struct Seen {
        std::string type;
        rt::Arr2<int, 2, 4> NEIG;
        int order = 0;
    };
    std::map<int, Seen> before;
    std::map<int, double> est;
    on_solve = [&](int n) {
        if (n == 1) {
            for (int K : active()) {
                Seen s;
                s.type = E(K).type.str();
                rt::Arr1<int, 4> NS;
                narvel::neigbr(K, s.NEIG.view(), NS.view());
                s.order = middle_order(K);
                before[K] = s;
            }
            return;
        }
        for (const auto& [K, s] : before) est[K] = narvel::cerr_est.ERRELEM(K);
        throw rt::RunStop(7, "the test stops after one pass");
    };
    ASSERT_EQ(run(narvel::hpmesh, "REFIND=2, ADMERR=0, HPIND=1.3, G\n"), 7) << term;
    const auto flags = starting(term, " iter,nel,ref_flag = ");
    ASSERT_EQ(flags.size(), before.size()) << term;
    const auto lines = lines_of(term);
    std::set<std::string> kinds;
    double last = 1e300;
    int k = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(" iter,nel,ref_flag = ", 0) != 0) continue;
        ++k;
        std::istringstream f(lines[i].substr(21));
        int iter = 0, K = 0, flag = -1;
        f >> iter >> K >> flag;
        EXPECT_EQ(iter, k);
        ASSERT_TRUE(before.count(K)) << K;
        EXPECT_LE(est[K], last);
        last = est[K];
        const Seen& s = before[K];
        const bool tri = s.type == "trian";
        const int ns = tri ? 3 : 4;
        const double E0 = (tri ? 2.0 : 1.0) * est[K];
        auto scale = [&](int M, double t, double q) { return (before.at(M).type == "trian" ? t : q) * est[M]; };
        std::vector<double> want;
        for (int side = 1; side <= ns; ++side) {
            const int N1 = s.NEIG(1, side), N2 = s.NEIG(2, side);
            double a = E0, b = E0;
            std::string kind = "boundary";
            if (N1 < 0) {
                a = scale(-N1, 0.5, 0.25);
                kind = "larger " + before.at(-N1).type;
            } else if (N1 > 0 && N1 == N2) {
                a = scale(N1, 2.0, 1.0);
                kind = "equal " + before.at(N1).type;
            } else if (N1 > 0) {
                a = scale(N1, 2.0, 4.0);
                b = scale(N2, 2.0, 4.0);
                kind = "smaller " + before.at(N1).type;
            }
            kinds.insert(kind + " beside " + s.type);
            want.push_back(a);
            want.push_back(b);
        }
        // The values precede the line of the flag.
        std::istringstream v(lines.at(i - 1));
        std::vector<double> got;
        for (double x; v >> x;) got.push_back(x);
        ASSERT_EQ(got.size(), want.size()) << lines.at(i - 1);
        int want_flag = 0;
        for (std::size_t j = 0; j < want.size(); ++j) {
            EXPECT_DOUBLE_EQ(got[j], want[j]) << "element " << K << " value " << j + 1;
            if (want[j] == 0.0 || std::sqrt(E0 / want[j]) > 1.3) want_flag = 1;
        }
        EXPECT_EQ(flag, want_flag) << K;
        // Applied: broken, or one order more (a quadrilateral in both directions).
        if (flag == 1) {
            EXPECT_NE(E(K).kindrf, 0) << K;
        } else if (E(K).kindrf == 0) {
            EXPECT_EQ(middle_order(K), s.order + (tri ? 1 : 11)) << K;
        }
    }
    for (const char* need : {"boundary beside trian", "boundary beside quadr", "larger quadr beside quadr",
                             "larger trian beside trian", "larger quadr beside trian", "larger trian beside quadr",
                             "equal quadr beside trian", "equal trian beside quadr",
                             "smaller quadr beside quadr", "smaller trian beside trian", "smaller quadr beside trian",
                             "smaller trian beside quadr", "equal quadr beside quadr", "equal trian beside trian"})
        EXPECT_TRUE(kinds.count(need)) << need;
    // The share marked: every estimate, R ends at 1.
    const auto shares = starting(term, " err/err_est**np = ");
    ASSERT_EQ(shares.size(), before.size());
    EXPECT_NEAR(std::stod(shares.back().substr(shares.back().find("= ") + 2)), 1.0, 1e-12);
}

// Elements of order 4 marked for p keep their orders (enrich refuses order 5 with its pause);
// a mesh without any field has only zero estimates, none is marked, and the routine ends
// silently after the twentieth pass.
TEST_F(HpStrategies, HpmeshOrderFourAndTwentyPasses) {
    {
        SCOPED_TRACE("order 4");
        generate(4, 4, {});
        if (HasFatalFailure()) return;
        std::vector<int> orders;
        for (int K : active()) orders.push_back(middle_order(K));
        on_solve = [](int n) {
            if (n == 2) throw rt::RunStop(7, "one pass");
        };
        ASSERT_EQ(run(narvel::hpmesh, "HPIND=1e9, ADMERR=0, REFIND=0.01, G\n\n\n\n\n"), 7) << term;
        const auto flags = starting(term, " iter,nel,ref_flag = ");
        ASSERT_GE(flags.size(), 1u);
        for (const auto& l : flags) EXPECT_EQ(l.back(), '0') << l;
        EXPECT_EQ(test::count_of(term, "enrich: WRONG INPUT"), static_cast<int>(flags.size()));
        std::vector<int> after;
        for (int K : active()) after.push_back(middle_order(K));
        EXPECT_EQ(after, orders);
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("no field");
        on_solve = nullptr;
        generate(2, 2, {1});
        if (HasFatalFailure()) return;
        narvel::cexactem.IPROB = 2;
        // The Dirichlet data and every node value zero: the solution is zero.
        auto& ds = narvel::data_structure2D;
        for (int k = 1; k <= ds.NRNODS; ++k)
            for (int j = 1; j <= N(k).zdofs.cols(); ++j) N(k).zdofs(1, j) = 0.0;
        ASSERT_EQ(run(narvel::hpmesh, "REFIND=5, G\n"), -1) << term;
        EXPECT_EQ(solves, 20);
        EXPECT_EQ(test::count_of(term, " hpmesh: err_est/rnorm = "), 20);
        EXPECT_FALSE(test::has(term, "FINAL"));
        EXPECT_FALSE(test::has(term, "iter,nel,ref_flag"));
        for (int K : active()) EXPECT_EQ(narvel::cerr_est.ERRELEM(K), 0.0) << K;
    }
}

}  // namespace
