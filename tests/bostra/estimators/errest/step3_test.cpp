// The test time step of the estimators on two unit squares, with a mass element whose solve
// gives a chosen field and problem hooks with constant coefficients, so that every element's
// error is an integral known in closed form: the dialogue, the copy of the new solution, the
// order of the menu's arrays, the errors, totals and spread, the element set, the result file
// and its reading back, and the estimate files that are refused.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/estimators/errest/step3.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/estimator_hooks.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"
#include "surfs/control.hpp"
#include "surfs/tapes.hpp"

namespace step3_test {

using bostra::cnode;
using bostra::cunew;
using bostra::cuold;
using bostra::cuold2;

// The new solution before the stage, h, and the field the stage's solve gives, g = h + x in
// component 1 (the other components do not change).
double before(int k, double y) { return k + 0.5 * y; }
double after(int k, double x, double y) { return before(k, y) + (k == 1 ? x : 0.0); }

// The coefficients: symmetrising matrix 2 I, second-order blocks 0.5 I. The error of the
// element [a, a + 1] x [0, 1] is then the root of 2 (integral of x^2 + 0.5 x area).
constexpr double kSym = 2.0;
constexpr double kKappa = 0.5;
double exact_error(int a) { return std::sqrt(kSym * ((std::pow(a + 1, 3) - std::pow(a, 3)) / 3 + kKappa)); }

struct StepRun {
    int status = 0;
    std::string terminal;
};

// The numbers of the terminal line that follows the line holding HEAD.
std::vector<double> numbers_after(const std::string& out, const std::string& head) {
    std::istringstream in(out.substr(out.find(head)));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::istringstream nums(line);
    std::vector<double> v;
    for (double x; nums >> x;) v.push_back(x);
    return v;
}

// The number at the end of the line that starts with HEAD (the first such line after FROM).
double number_on(const std::string& out, const std::string& head, std::size_t from = 0) {
    const std::size_t p = out.find(head, from);
    if (p == std::string::npos) return NAN;
    return std::stod(out.substr(p + head.size(), out.find('\n', p) - p - head.size()));
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::string> v;
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
}

struct Step3 : ::testing::Test {
    std::unique_ptr<test::Project> project;
    test::EstimatorProblem problem;
    test::TestElement element;
    std::vector<std::string> calls;
    std::vector<std::vector<double>> shown;  // the first two words of every display

    static void SetUpTestSuite() {
        rt::TerminalRedirect term;
        bostra::cnst();
    }

    void SetUp() override {
        project = std::make_unique<test::Project>("case1", "");
        ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::cpreso = {};
        bostra::cmelem = {};
        bostra::cflags = {};
        bostra::cdec = {};
        bostra::ctime_ = {};
        bostra::ctime_.TIME = 1.5;
        bostra::ctime_.DT = 0.1;
        bostra::ctime2 = {0, 0.5, 0.5, 0, 0};
        bostra::ctgal2 = {0.25, 0, 0};
        bostra::ceuler.IEULER = 7;
        bostra::csetf.NSETS = 1;  // the whole mesh
        bostra::csetf.SETNAM(1) = "MESH";
        bostra::control.ICONTROL = 3;
        bostra::elem_services() = {};
        bostra::dbase_services() = {};
        bostra::coeff_services() = {};
        bostra::flow_services() = {};
        surfs::surfc1 = {};
        bostra::install_dbase_services();
        bostra::install_constrained_services();
        test::fill_crrr();

        auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
        m.hand_over();
        bostra::ceqsys.NREQNS = 1;
        for (int node = 1; node <= bostra::cdata.NRNODE; ++node) {
            const int L = cnode.NADRES(node);
            for (int k = 1; k <= 4; ++k) {
                cuold.UOLD(L, k) = 3.0;
                cunew.UNEW(L, k) = before(k, cnode.XNODE(2, node));
                cuold2.UOLD2(L, k) = -9.0;
            }
        }

        element.field = [](int t, double x, double y, double& g, double& gx, double& gy) {
            g = after(t, x, y);
            gx = t == 1 ? 1.0 : 0.0;
            gy = 0.5;
        };
        element.install();
        problem.kappa = kKappa;
        for (int i = 0; i < 4; ++i) problem.smat[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = kSym;
        problem.install();

        auto& fs = bostra::flow_services();
        fs.postldem = [this](rt::fmat<double> A, rt::fmat<double> B) {
            std::ostringstream s;
            s << "postldem " << (A.data() == cunew.UNEW.view().data() ? "UNEW" : "?") << " "
              << (B.data() == cuold.UOLD.view().data() ? "UOLD" : "?");
            // The copy of the new solution is made after the first menu.
            s << (cuold2.UOLD2(1, 1) == -9.0 ? " before copy" : " after copy");
            calls.push_back(s.str());
        };
        fs.diserr = [this](rt::fvec<const double> W) {
            calls.push_back("diserr");
            shown.push_back({W(1), W(2)});
        };
    }
    void TearDown() override {
        bostra::flow_services() = {};
        bostra::elem_services() = {};
        bostra::coeff_services() = {};
        surfs::close_all_tapes();
        project.reset();
    }

    StepRun run(const std::string& typed) {
        calls.clear();
        shown.clear();
        rt::TerminalRedirect term(typed);
        StepRun r;
        r.status = test::stop_status([] { bostra::step3(cuold.UOLD.view(), cunew.UNEW.view()); });
        rt::units().flush_all();
        r.terminal = term.output();
        return r;
    }

    // A set "RIGHT" (set 2) of initial element 2.
    static void right_set() {
        auto& s = bostra::csetf;
        s.NSETS = 2;
        s.SETNAM(2) = "RIGHT";
        s.ISHEAD(2) = 1;
        s.ISELEM(1) = 2;
        s.ISNEXT(1) = 2;
        s.ISTAIL(2) = 2;
        s.ISFREE = 3;
        s.ISHIGH = 3;
    }
};

std::string estimates(double e1, double e2, double last = 7.5) {
    std::ostringstream s;
    s.precision(17);
    s << "1 " << e1 << " 0 0 0 0\n2, " << e2 << ", 9, 9, 9, " << last << "\n";
    return s.str();
}

// The answers of a whole run: the file names, the set, the displays.
std::string answers(const std::string& in, const std::string& set, const std::string& out,
                    const std::string& displays = "IWS=0\n") {
    return "NFILE=" + in + "\n" + set + "\ngo\n" + displays + "go\nNFILE=" + out + "\n";
}

// Estimates equal to the errors: the dialogue in its order, the solve of the Euler stage from
// a copy of the new solution, each element's error from its closed form, EFFINDEX 1, SIGMA 0,
// the displays asked for and the result file.
TEST_F(Step3, EstimatesEqualToTheErrorsGiveEffectivityOne) {
    const double E1 = exact_error(0), E2 = exact_error(1);
    test::write_file("EST", estimates(E1, E2));
    const StepRun r = run(answers("EST", "ELSET=MESH", "RES", "IWS=1\nIWS=2\nIWS=4\nIWS=-1\nIWS=3\nIWS=0\n"));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::in_order(r.terminal,
                               {" READ ERRORS:\n", " SET NFILE = ?\n", " THE EULER STEP. TIME = 1.5\n",
                                " NEW SOLUTION...\n", " set elset = ? \n", " NEL,ERROR= 1 ", " NEL,ERROR= 2 ",
                                " ERRT,ERRINDT,EFFINDEX=\n", " PAUSE - type go",
                                " DISPLAY ERRORS, IWS=1-error, 2-errind, 3-effect\n", " SIGMA= ", " PAUSE - type go",
                                " WRITE ERRORS:\n", " SET NFILE = ?\n"}))
        << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, " DISPLAY ERRORS, IWS=1-error, 2-errind, 3-effect\n"), 6);
    EXPECT_EQ(calls, (std::vector<std::string>{"postldem UNEW UOLD before copy", "postldem UNEW UOLD after copy",
                                               "diserr", "diserr", "diserr"}));

    const double err1 = number_on(r.terminal, " NEL,ERROR= 1 ");
    const double err2 = number_on(r.terminal, " NEL,ERROR= 2 ");
    EXPECT_NEAR(err1, E1, 1e-12 * E1);
    EXPECT_NEAR(err2, E2, 1e-12 * E2);
    const std::vector<double> totals = numbers_after(r.terminal, "ERRT,ERRINDT,EFFINDEX=");
    ASSERT_EQ(totals.size(), 3u) << r.terminal;
    EXPECT_NEAR(totals[0], std::hypot(E1, E2), 1e-12);
    EXPECT_NEAR(totals[1], std::hypot(E1, E2), 1e-12);
    EXPECT_NEAR(totals[2], 1.0, 1e-12);
    EXPECT_NEAR(number_on(r.terminal, " SIGMA= "), 0.0, 1e-6);
    // The displays: ERR, ERRIND, EFF by storage row.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown[0][0], E1, 1e-12);
    EXPECT_NEAR(shown[0][1], E2, 1e-12);
    EXPECT_EQ(shown[1], (std::vector<double>{E1, E2}));
    EXPECT_NEAR(shown[2][0], 1.0, 1e-12);
    EXPECT_NEAR(shown[2][1], 1.0, 1e-12);

    // The third array holds the new solution of before the stage, the new array the stage's.
    for (int node = 1; node <= bostra::cdata.NRNODE; ++node) {
        const int L = cnode.NADRES(node);
        const double x = cnode.XNODE(1, node), y = cnode.XNODE(2, node);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(cuold2.UOLD2(L, k), before(k, y)) << node << " " << k;
            EXPECT_NEAR(cunew.UNEW(L, k), after(k, x, y), 1e-12) << node << " " << k;
            EXPECT_EQ(cuold.UOLD(L, k), 3.0);
        }
    }
    EXPECT_EQ(bostra::control.ICONTROL, 1);
    EXPECT_EQ(bostra::ceuler.IEULER, 0);
    EXPECT_EQ(bostra::ceqsys.NREQNS, 4);
    // The step weights from DT, BETA and ALPHA.
    EXPECT_DOUBLE_EQ(bostra::ctime2.DTBETA, 0.05);
    EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA, 0.25 * 0.005);
    // One line "(1x,i5,5e12.4)" per active element: row, estimate, error, effectivity and
    // twice the last unused number of the estimate file.
    EXPECT_EQ(lines_of("RES"), (std::vector<std::string>{
                                   "     1  0.1291E+01  0.1291E+01  0.1000E+01  0.7500E+01  0.7500E+01",
                                   "     2  0.2380E+01  0.2380E+01  0.1000E+01  0.7500E+01  0.7500E+01"}));
}

// Only the chosen set is measured and enters the totals; the other elements are written with
// error and effectivity 0. SIGMA from its definition over the set: one element, so 0; with
// both elements and estimates twice and once the errors it is positive.
TEST_F(Step3, OnlyTheChosenSetEntersTheTotals) {
    const double E1 = exact_error(0), E2 = exact_error(1);
    right_set();
    test::write_file("EST", estimates(0.5, 3.0));
    const StepRun r = run(answers("EST", "ELSET=RIGHT", "RES"));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_FALSE(test::has(r.terminal, " NEL,ERROR= 1 "));
    EXPECT_NEAR(number_on(r.terminal, " NEL,ERROR= 2 "), E2, 1e-12);
    const std::vector<double> totals = numbers_after(r.terminal, "ERRT,ERRINDT,EFFINDEX=");
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_NEAR(totals[0], E2, 1e-12);
    EXPECT_NEAR(totals[1], 3.0, 1e-12);
    EXPECT_NEAR(totals[2], 3.0 / E2, 1e-12);
    EXPECT_NEAR(number_on(r.terminal, " SIGMA= "), 0.0, 1e-12);
    EXPECT_EQ(bostra::csetf.ISETC, 2);
    const std::vector<std::string> res = lines_of("RES");
    ASSERT_EQ(res.size(), 2u);
    EXPECT_EQ(res[0], "     1  0.5000E+00  0.0000E+00  0.0000E+00  0.7500E+01  0.7500E+01");
    EXPECT_EQ(res[1].substr(0, 30), "     2  0.3000E+01  0.2380E+01");

    // Both elements, estimates 2 E1 and E2: EFF 2 and 1, EFFINDEX = sqrt(4 E1^2 + E2^2) / ERRT,
    // SIGMA = sqrt(sum (1 - EFF^2 / EFFINDEX^2)^2 ERR^2) / ERRT.
    TearDown();
    SetUp();
    test::write_file("EST", estimates(2 * E1, E2));
    const StepRun all = run(answers("EST", "ELSET=MESH", "RES"));
    ASSERT_EQ(all.status, -1) << all.terminal;
    const double T = std::hypot(E1, E2), I = std::hypot(2 * E1, E2), X = I / T;
    const double s1 = 1 - 4 / (X * X), s2 = 1 - 1 / (X * X);
    EXPECT_NEAR(number_on(all.terminal, " SIGMA= "), std::sqrt(s1 * s1 * E1 * E1 + s2 * s2 * E2 * E2) / T, 1e-12);
}

// The result file reads back as an estimate file. Read again after the stage, the solution no
// longer changes: every error is 0, and no effectivity, EFFINDEX or SIGMA is formed from it
// (all 0, never a NaN or an infinity).
TEST_F(Step3, AResultFileReadsBackAndNoChangeGivesNoEffectivity) {
    test::write_file("EST", estimates(0.5, 2.0, 4.25));
    ASSERT_EQ(run(answers("EST", "ELSET=MESH", "RES")).status, -1);
    const StepRun r = run(answers("RES", "ELSET=MESH", "RES2", "IWS=3\nIWS=0\n"));
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " NEL,ERROR= 1 0.0\n")) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, " NEL,ERROR= 2 0.0\n"));
    const std::vector<double> totals = numbers_after(r.terminal, "ERRT,ERRINDT,EFFINDEX=");
    ASSERT_EQ(totals.size(), 3u) << r.terminal;
    EXPECT_EQ(totals[0], 0.0);
    EXPECT_NEAR(totals[1], std::hypot(0.5, 2.0), 1e-12);
    EXPECT_EQ(totals[2], 0.0);
    EXPECT_TRUE(test::has(r.terminal, " SIGMA= 0.0\n"));
    EXPECT_EQ(shown, (std::vector<std::vector<double>>{{0.0, 0.0}}));
    // The filler of the first result file is its own last number, 4.25.
    EXPECT_EQ(lines_of("RES2"), (std::vector<std::string>{
                                    "     1  0.5000E+00  0.0000E+00  0.0000E+00  0.4250E+01  0.4250E+01",
                                    "     2  0.2000E+01  0.0000E+00  0.0000E+00  0.4250E+01  0.4250E+01"}));
}

// An estimate file that is missing, short or unreadable, or that names a row outside 1..8000,
// is reported (kind 2: the help pause follows) with its name and line, and the step returns
// before the solve with nothing changed. Rows above 500 are rows like any other.
TEST_F(Step3, EstimateFilesThatCannotBeUsedAreReportedAndChangeNothing) {
    struct Case {
        const char* content;  // nullptr: no file
        const char* message;  // empty: the file is used
    };
    const std::vector<Case> cases = {
        {nullptr, "STEP3: ESTIMATE FILE EST CANNOT BE READ"},
        {"1 0.5 0 0 0 0\n", "STEP3: ESTIMATE FILE EST ENDS AT LINE 1, 2 LINES OF SIX NUMBERS ARE NEEDED"},
        {"1 0.5 0 0 0 0\n2 0.5 0 0\n", "STEP3: ESTIMATE FILE EST ENDS AT LINE 2,"},
        {"1 0.5 0 0 0 0\n2 abc 0 0 0 0\n", "STEP3: ESTIMATE FILE EST LINE 2: "},
        {"0 0.5 0 0 0 0\n2 0.5 0 0 0 0\n", "STEP3: ESTIMATE FILE EST LINE 1: ROW 0 IS NOT ONE OF 1 .. 8000"},
        {"1 0.5 0 0 0 0\n8001 0.5 0 0 0 0\n", "STEP3: ESTIMATE FILE EST LINE 2: ROW 8001 IS NOT ONE OF 1 .. 8000"},
        {"1 0.5 0 0 0 0\n7999 0.5 0 0 0 0\n", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.content) test::write_file("EST", c.content);
        const std::string message = c.message;
        const StepRun r = run(message.empty() ? answers("EST", "ELSET=MESH", "RES") : "NFILE=EST\ngo\n");
        ASSERT_EQ(r.status, -1) << c.message << r.terminal;
        if (message.empty()) {
            EXPECT_TRUE(test::has(r.terminal, " NEW SOLUTION...\n")) << r.terminal;
            // Row 2 got no estimate; row 7999 is no element's.
            EXPECT_EQ(lines_of("RES")[1].substr(0, 18), "     2  0.0000E+00");
        } else {
            EXPECT_TRUE(test::in_order(r.terminal, {message, "FAKE HELP..."})) << r.terminal;
            EXPECT_FALSE(test::has(r.terminal, "THE EULER STEP")) << c.message;
            EXPECT_TRUE(calls.empty()) << c.message;
            EXPECT_EQ(cuold2.UOLD2(1, 1), -9.0) << c.message;
            EXPECT_EQ(cunew.UNEW(cnode.NADRES(1), 1), before(1, cnode.XNODE(2, 1))) << c.message;
            EXPECT_EQ(bostra::ceuler.IEULER, 7) << c.message;
            EXPECT_FALSE(std::filesystem::exists("RES")) << c.message;
        }
        TearDown();
    }
}

// The end of the terminal's input at a prompt or a pause ends the run with status 1.
TEST_F(Step3, TheEndOfTheInputEndsTheRun) {
    test::write_file("EST", estimates(1, 1));
    for (const char* typed : {"", "NFILE=EST\n", "NFILE=EST\nELSET=MESH\n", "NFILE=EST\nELSET=MESH\ngo\nIWS=0\n",
                              "NFILE=EST\nELSET=MESH\ngo\nIWS=0\ngo\n"}) {
        const StepRun r = run(typed);
        EXPECT_EQ(r.status, 1) << typed << r.terminal;
    }
}

}  // namespace step3_test
