// The flow run as a user meets it: EXECUTE of a customised four-equation problem on a small
// supersonic ramp built by GEOMETRY in the project deck, its dialogue, its blocks of steps and
// the flow dumps, its restarts, its dump conversions, the adaptation of a restarted run and the
// ways it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <array>
#include <fstream>
#include <iomanip>
#include <limits>
#include <iterator>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/examples.hpp"
#include "support/flow_channel.hpp"
#include "support/flow_dump_text.hpp"
#include "support/ghostscript.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_flow_e2e {

namespace {

namespace fs = std::filesystem;
using test::count_of;
using test::has;

const std::string kConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

// A channel [0, 4] x [0, 1] whose floor rises from x = 2 to y = 0.5 at x = 4: 4 x 2 elements
// before the corner and 4 x 2 after it; the floor is a wall (boundary 4, slip with a penalty),
// the rest is open (boundary 1).
const std::string kMesh =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nPOINT=4,IJ=1,1,5,3,REGION=2\n"
    "2,0,4,0.5,4,1,2,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\nEND\n"
    "BOUNDARY\nBOUNDARY=4\nREGION=1\nIJ=1,1,5,1\nREGION=2\nIJ=1,1,5,1\nBOUNDARY=1\nIJ=5,1,5,3\nIJ=1,3,5,3\n"
    "REGION=1\nIJ=1,3,5,3\nIJ=1,1,1,3\nEND\nEND\n";

// The cards of the dialogue up to the restart or fresh-start choice.
std::string head(int IUNFOR, int IANS, const std::string& breakpoints = "NRBREAKS=0\n") {
    return "EXECUTE\n" + breakpoints + "IUNFOR=" + std::to_string(IUNFOR) +
           "\nPROBLEM=RAMP\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\nITIP=0\nLENBUF=10000\n"
           "IANS=" + std::to_string(IANS) + "\n";
}

const std::string kStepParameters =
    "ALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\n";

std::string loop(int MAXTIME, const std::string& EPSCON = "1E-6") {
    return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=" + EPSCON + "\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\n";
}

// A fresh start of MAXTIME steps, the menu ended at once, and no more steps.
std::string fresh(int IUNFOR, int MAXTIME, const std::string& EPSCON = "1E-6") {
    return head(IUNFOR, 0) + "INIREF=0\n" + kStepParameters + "END\n" + loop(MAXTIME, EPSCON) + "END\nMAXTIME=0\n";
}

const std::string kLeave = "END\nEND\nEND\n";

// Runs bostra on project "ramp" whose deck is DECK; TYPED follows the project name at the
// terminal.
test::RunResult run(const std::string& deck, const std::string& typed = "") {
    test::write_file("decks/ramp.com", deck);
    return test::run_program(test::bostra_exe(), "ramp\n" + typed, {}, 30);
}

// The same, with the terminal's lines typed by a user (a refused answer is asked again).
test::RunResult run_typed(const std::string& deck, const std::string& typed) {
    test::write_file("decks/ramp.com", deck);
    return test::run_program_typed(test::bostra_exe(), "ramp\n" + typed, {}, 30);
}

std::vector<std::string> lines_with(const std::string& out, const std::string& start) {
    std::vector<std::string> got;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(start, 0) == 0) got.push_back(l);
    return got;
}

// The numbers printed after TEXT on each line that begins with it.
std::vector<std::vector<double>> values_after(const std::string& out, const std::string& text) {
    std::vector<std::vector<double>> got;
    for (const std::string& l : lines_with(out, text)) {
        std::istringstream in(l.substr(text.size()));
        std::vector<double> v;
        for (double x; in >> x;) v.push_back(x);
        got.push_back(v);
    }
    return got;
}

std::string bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The number of active elements in a direct-access flow dump: its 24th item (after the six
// words of the head and the seventeen of the problem).
int dump_element_count(const std::string& path) {
    const std::string b = bytes(path);
    double v = 0;
    if (b.size() < 24 * sizeof v) throw std::runtime_error(path + " is too short");
    std::memcpy(&v, b.data() + 23 * sizeof v, sizeof v);
    return static_cast<int>(std::lround(v));
}

// The cards of a restart that chooses ADAPTH in the post-processing menu, shows no errors and
// no lists, leaves the menu of the new mesh and answers STORE (1 stores the mesh and ends the
// run).
std::string adapt(int STORE) {
    return head(0, 1) + kStepParameters + "IREFIN=0\nADAPTH\n0\n0\nEND\n" + std::to_string(STORE) + "\n";
}

// The element errors of the adaptation, by element.
std::map<int, double> element_errors(const std::string& out) {
    std::map<int, double> got;
    for (const auto& v : values_after(out, " iel,error = ")) {
        if (v.size() != 2) throw std::runtime_error("an error line without two numbers");
        got[static_cast<int>(v[0])] = v[1];
    }
    return got;
}

// The fresh start's dialogue in the order the user meets it.
const std::string kFreshTranscript =
    "set NRBREAKS =? \n NRBREAKS = 0\nlist breakpoint names: LPRNAME = ?\n set IUNFOR = ?\n IUNFOR = 1\n"
    " SPECIFY THE PROBLEM (CHAR*7):\n SET: PROBLEM=?\n PROBLEM = RAMP\n"
    " set REYNOLD=?, RMACH=?, THETAINF=?, THETABOD=?\n REYNOLD = 1.0E+10\n RMACH = 2.0\n THETAINF = 1.0\n"
    " THETABOD = 1.0\n IMPINGING SHOCK ? IMPSHOCK = 0/1\n IMPSHOCK = 0\n ITIP = 0\n"
    " SET BUFFER LENGTH, LENBUF=?\n LENBUF = 10000\n PROCEED - 0,  DUMPIN - 1, IANS=?\n IANS = 0\n"
    " INTRODUCE INITIAL REFINEMENTS ? ( INIREF=1 -YES )\n INIREF = 0\n";
const std::string kStepTranscript =
    " SET: ALPHA=?\n ALPHA = 0.5\n SET: BETA =?\n BETA = 0.5\n"
    " SET ARTIFICIAL VISCOSITY FLAG: IVISCFL=1/2)\n IVISCFL = 1\n"
    " SET COEFFICIENT OF ART VISCOSITY: VISCOEFF=?\n VISCOEFF = 0.5\n SET ISUPG=0/1)\n ISUPG = 0\n"
    " SET ASUPG=?)\n ASUPG = 0.0\n SET CFL = ?\n CFL = 0.5\n SET NOPENAL=0/1\n SET EPSPENAL=?\n NOPENAL = 0\n"
    " EPSPENAL = 0.001\n";
const std::string kLoopTranscript =
    " SET EPSCON=?\n EPSCON = 1.0E+10\n FRONTAL OR JACOBI, OR JACOBI-LINEAR\n ISOLVER= (1/2)\n ISOLVER = 1\n"
    " ACCURACY GMRESEPS=?\n GMRESEPS = 1.0E-06\n AVERAGING IAVE=(1-YES)\n IAVE = 0\n";

// The time step of the free stream at Mach 2 on the 0.5 x 0.5 squares before the corner:
// CFL h / (u + c) with u = 1, c = 1/2 (the skewed elements after it allow more).
constexpr double kDtFresh = 0.5 * 0.5 / 1.5;

using test::DumpNode;
using test::dump_nodes;

constexpr double kGamma = 1.399999976158142;

double pressure(const std::array<double, 4>& U) { return (kGamma - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0])); }

}  // namespace

TEST(BostraFlow, FreshStartAsksInOrderAndRunsBlocksOfSteps) {
    test::BostraDir dir(kConfig);
    // Three steps, then blocks of 2, -1 (one step) and 0 (back to the module menu). EPSCON is
    // so large that every step is reported converged, which must not end the block.
    const auto r = run(kMesh + head(1, 0) + "INIREF=0\n" + kStepParameters + "END\n" + loop(3, "1E10") +
                       "END\nMAXTIME=2\nEND\nMAXTIME=-1\nEND\nMAXTIME=0\n" + kLeave);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {kFreshTranscript + kStepTranscript + " DTNEW=",
                                       " type @\n MAXTIME = 3\n" + kLoopTranscript + " " + std::string(53, '-') +
                                           "\n\n\n" + std::string(31, ' ') + "RAMP   \n\n\n TIME STEP NUMBER = 1\n"}))
        << r.out;
    const auto dt = values_after(r.out, " DTNEW=");
    ASSERT_EQ(dt.size(), 1u);
    EXPECT_NEAR(dt[0].at(0), kDtFresh, 1e-12);

    std::vector<std::string> numbers;
    for (const auto& v : values_after(r.out, " TIME STEP NUMBER = ")) numbers.push_back(std::to_string(int(v.at(0))));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "1", "2", "1"}));
    EXPECT_EQ(lines_with(r.out, " STORING IN TAPE"),
              (std::vector<std::string>{" STORING IN TAPE2", " STORING IN TAPE1", " STORING IN TAPE2", " STORING IN TAPE1",
                                        " STORING IN TAPE2", " STORING IN TAPE1"}));
    EXPECT_EQ(count_of(r.out, " PROBLEM CONVERGED, DIFFMAX,NOTIMEST= "), 6);
    EXPECT_EQ(count_of(r.out, " MORE ITERATIONS ? (maxtime=?)"), 3);
    // The time starts at 0 and advances by DT every step.
    const auto times = values_after(r.out, " THE EULER STEP. TIME = ");
    ASSERT_EQ(times.size(), 6u);
    for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k].at(0), (k + 1) * kDtFresh, 1e-12);
    // Text dumps (IUNFOR 1).
    EXPECT_TRUE(has(test::read_file("TAPE1").substr(0, 200), "E")) << "TAPE1 is not text";
    EXPECT_TRUE(fs::exists("TAPE2"));
}

// The pause after the refused adaptation reads the terminal; with the terminal's input at its
// end (only the project's name given) it goes on, in both builds: the deck ends the run
// normally. Refused three times and then handed to the terminal (@), the menu finds the end of
// the input and ends the run with status 1: the pauses never loop.
TEST(BostraFlow, ThePauseAtTheEndOfTheTerminalsInputGoesOnAndTheMenuThenEndsTheRun) {
    test::BostraDir dir(kConfig);
    const std::string start = kMesh + head(1, 0) + "INIREF=0\n" + kStepParameters;
    for (const std::string& exe : {test::bostra_exe(), test::quenby_exe()}) {
        SCOPED_TRACE(exe);
        test::write_file("decks/ramp.com", start + "ADAPTH\nEND\n" + loop(0) + "END\nMAXTIME=0\n" + kLeave);
        auto r = test::run_program(exe, "ramp\n", {}, 30);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" you cannot adapt: must SOLVE first!", "pause - type anything", " type @"}))
            << r.out;
        EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;

        test::write_file("decks/ramp.com", start + "ADAPTH\nADAPTH\nADAPTH\n@\n");
        r = test::run_program(exe, "ramp\n", {}, 30);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(test::count_of(r.out, "pause - type anything"), 3) << r.out;
        EXPECT_TRUE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
    }
}

TEST(BostraFlow, MaxtimeZeroGoesToTheMenuAndAdaptationNeedsARestart) {
    test::BostraDir dir(kConfig);
    // ADAPTH before any step is refused and waits for a line at the terminal; MAXTIME 0 runs no
    // step; ADAPTH after the block stops the run with the advice to restart.
    const auto r = run(kMesh + head(1, 0) + "INIREF=0\n" + kStepParameters + "ADAPTH\nEND\n" + loop(0) + "ADAPTH\n" +
                           kLeave,
                       "any line\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" you cannot adapt: must SOLVE first!", "pause - type anything", " type @",
                                       " IAVE = 0\n",
                                       " \n" + std::string(46, '~') +
                                           "\nSTOP. For adaptivity you must restart program!\n"
                                           "Use then:  deck_r  (instead of deck).\n" +
                                           std::string(46, '_') + "\n \n"}))
        << r.out;
    EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
    EXPECT_FALSE(has(r.out, "MORE ITERATIONS"));
    EXPECT_FALSE(has(test::read_file("decks/ramp.err"), "RUN TERMINATED"));
}

TEST(BostraFlow, RestartContinuesFromTape1WithItsTimeAndStep) {
    test::BostraDir dir(kConfig);
    // Two steps: TAPE2 holds the first, TAPE1 the second (TIME = 2 DT).
    ASSERT_EQ(run(kMesh + fresh(0, 2) + kLeave).status, 0);
    const std::string tape1 = bytes("TAPE1");

    struct Case {
        int IUPDT;
        int dt_lines;  // "DTOLD=" lines: once before the steps, or before each of them
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.IUPDT);
        test::write_file("TAPE1", tape1);
        const auto r = run(kMesh + head(0, 1) + kStepParameters + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=" +
                           std::to_string(c.IUPDT) + "\n" + loop(2) + "END\nMAXTIME=0\n" + kLeave);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" IANS = 1\n", "\n INITIAL CONVERGENCE TEST...\n DIFFMAX,DIFFTOT,NELNUM =",
                                           "\n DIFFSTRESS, STRESSMAX = ", "\n" + kStepTranscript +
                                               " INTRODUCE EXTRA REFINEMENTS ALONG THE WALL ? \n IREFIN= (1-YES)\n"
                                               " IREFIN = 0\n",
                                           " type @\n IADAPT = 0\n type @\n IUPDT = " + std::to_string(c.IUPDT) + "\n",
                                           " MAXTIME = 2\n SET EPSCON=?"}))
            << r.out;
        // The two arrays of the dump differ by the second step's change: the test sees it.
        const auto first = values_after(r.out, " DIFFMAX,DIFFTOT,NELNUM =");
        ASSERT_EQ(first.size(), 1u);
        EXPECT_GT(first[0].at(0), 0);
        EXPECT_EQ(count_of(r.out, " DTOLD="), c.dt_lines);
        const auto times = values_after(r.out, " THE EULER STEP. TIME = ");
        const auto steps = values_after(r.out, " DT, DTOLD =");
        ASSERT_EQ(times.size(), 2u);
        ASSERT_EQ(steps.size(), 2u);
        // The time goes on from the dumped 2 DT with the step in force.
        EXPECT_NEAR(times[0].at(0), 2 * kDtFresh + steps[0].at(0), 1e-12);
        EXPECT_NEAR(times[1].at(0), times[0].at(0) + steps[1].at(0), 1e-12);
        if (c.IUPDT == 0) {
            EXPECT_NEAR(steps[0].at(0), kDtFresh, 1e-15);
        }
        if (c.IUPDT == 1) {
            const auto dtnew = values_after(r.out, " DTNEW=");
            ASSERT_EQ(dtnew.size(), 1u);
            EXPECT_EQ(steps[0].at(0), dtnew[0].at(0));
            EXPECT_EQ(steps[1].at(0), dtnew[0].at(0));
        }
        // The first step of the run writes TAPE2.
        EXPECT_EQ(lines_with(r.out, " STORING IN TAPE"),
                  (std::vector<std::string>{" STORING IN TAPE2", " STORING IN TAPE1"}));
    }
}

namespace {

// The ramp with two elements refined through MESH: element 6 inside the channel and element 4
// on the wall before the corner, so that hanging nodes lie inside, on the wall and next to
// the corner.
std::string refined_mesh() {
    std::string deck = kMesh;
    deck.resize(deck.size() - 4);  // the GEOMETRY's END
    return deck + "MESH\nREFINE,6\nREFINE,4\nEND\nEND\n";
}

// The numbers of a text flow dump in their order.
std::vector<double> dump_items(const std::string& path) {
    std::istringstream in(test::read_file(path));
    std::vector<double> items;
    for (double v; in >> v;) items.push_back(v);
    return items;
}

}  // namespace

TEST(BostraFlow, IterativeSolverOnARefinedMeshMatchesTheFrontalOne) {
    test::BostraDir dir(kConfig);
    const std::string mesh = refined_mesh();
    // Three steps of the fresh start with text dumps; K2, L2 and the display question of the
    // subdomain generator follow the first iterative step's prompt.
    auto deck = [&](int ISOLVER, const std::string& GMRESEPS, int LENBUF, const std::string& subdomains) {
        std::string cards = head(1, 0);
        cards.replace(cards.find("LENBUF=10000"), 12, "LENBUF=" + std::to_string(LENBUF));
        return mesh + cards + "INIREF=0\n" + kStepParameters + "END\nMAXTIME=3\nEPSCON=1E-6\nISOLVER=" +
               std::to_string(ISOLVER) + "\nGMRESEPS=" + GMRESEPS + "\nIAVE=0\n" + subdomains + "END\nMAXTIME=0\n" +
               kLeave;
    };
    const auto frontal = run(deck(1, "1E-6", 10000, ""));
    ASSERT_EQ(frontal.status, 0) << frontal.out;
    EXPECT_FALSE(has(frontal.out, "CALLING GMRES"));
    const std::vector<double> want1 = dump_items("TAPE1"), want2 = dump_items("TAPE2");
    // The dump's element counts: 16 initial elements, each refinement adds three.
    ASSERT_GT(want1.size(), 25u);
    EXPECT_EQ(want1[23], 22);
    EXPECT_EQ(want1[24], 16);

    struct Case {
        double EPS;
        int K2, L2, LENBUF;
        bool spills;  // the factor stream outgrows the buffer and goes through the scratch file
    };
    for (const Case c : {Case{1e-4, 1, 1, 10000, false}, Case{1e-9, 1, 1, 10000, false}, Case{1e-9, 2, 1, 1000, true}}) {
        SCOPED_TRACE(testing::Message() << "EPS " << c.EPS << " K2 " << c.K2 << " L2 " << c.L2 << " LENBUF " << c.LENBUF);
        fs::remove("TAPE1");
        fs::remove("TAPE2");
        std::ostringstream eps;
        eps << c.EPS;
        const auto r = run(deck(2, eps.str(), c.LENBUF,
                                "K2=" + std::to_string(c.K2) + "\nL2=" + std::to_string(c.L2) + "\nIWS=0\n"));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" ISOLVER = 2\n", " TIME STEP NUMBER = 1\n",
                                           " STEP2, GENERATE COARSE GRID:  K2,L2=1,2,4...\n K2 = " +
                                               std::to_string(c.K2) + "\n L2 = " + std::to_string(c.L2) + "\n",
                                           "CALLING GMRES...IFGS= 1\n", " TIME STEP NUMBER = 3\n"}))
            << r.out;
        // The subdomains are generated once, every step converges.
        EXPECT_EQ(count_of(r.out, "GENERATE COARSE GRID"), 1);
        EXPECT_EQ(count_of(r.out, "CALLING GMRES...IFGS= 1\n"), 3);
        EXPECT_EQ(count_of(r.out, "\n ICONV  = 1\n"), 3) << r.out;
        // Each solve ends with a residual within EPS of its starting one (the first cycle's
        // BETA), and the sum of those bounds the change a solve can leave behind.
        std::vector<double> start;
        for (const auto& v : values_after(r.out, " ITER,BETA,RATE = "))
            if (v.at(0) == 1) start.push_back(v.at(1));
        const auto error = values_after(r.out, " ERROR  = ");
        ASSERT_EQ(start.size(), 3u);
        ASSERT_EQ(error.size(), 3u);
        double sum = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_GT(start[k], 0);
            EXPECT_LE(error[k].at(0), c.EPS * start[k]);
            sum += start[k];
        }
        for (const auto& v : values_after(r.out, " NWRITE = ")) EXPECT_EQ(v.at(0) > 0, c.spills);
        // The solutions of all three steps (TAPE2 holds the first and third, TAPE1 the second)
        // agree with the frontal ones to the solver's accuracy: the sweep contracts by its
        // RATE (about 1/4 here), so (I - M)^-1 amplifies the residual little; 10 allows for that,
        // for the norms and for the steps' errors carried into the next.
        const double tol = 10 * c.EPS * sum;
        for (const auto& [name, want] : {std::pair{"TAPE1", &want1}, std::pair{"TAPE2", &want2}}) {
            const std::vector<double> got = dump_items(name);
            ASSERT_EQ(got.size(), want->size()) << name;
            double worst = 0;
            for (std::size_t k = 0; k < got.size(); ++k) worst = std::max(worst, std::fabs(got[k] - (*want)[k]));
            EXPECT_LE(worst, tol) << name;
        }
    }
}

TEST(BostraFlow, DumpConversionsEndTheRunNamingTheDriver) {
    test::BostraDir dir(kConfig);
    ASSERT_EQ(run(kMesh + fresh(0, 2) + kLeave).status, 0);
    const std::string direct = bytes("TAPE1");
    ASSERT_FALSE(direct.empty());

    // Direct access to text, the text back to direct access and that to text again: the two
    // texts agree (the text keeps 14 digits, and the first reading numbers the locations afresh).
    const std::string convert_to_text = kMesh + head(2, 1) + kStepParameters + kLeave;
    auto r = run(convert_to_text);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" IANS = 1\n", "\n dumping out...\n"})) << r.out;
    EXPECT_FALSE(has(r.out, "SET: ALPHA=?"));
    EXPECT_TRUE(test::in_order(test::read_file("decks/ramp.err"),
                               {"*** RUN TERMINATED WITHOUT COMPLETION ***", "TERMINATION OCCURED IN ROUTINE--NAVSTO1"}));
    const std::string text = test::read_file("TAPE2");
    EXPECT_TRUE(has(text.substr(0, 200), "0.33333333333333E+00")) << text.substr(0, 200);

    test::write_file("TAPE1", text);
    fs::remove("TAPE2");
    r = run(kMesh + head(1, 1) + kStepParameters + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, " dumping out...\n"));
    EXPECT_EQ(bytes("TAPE2").size(), direct.size());

    fs::rename("TAPE2", "TAPE1");
    EXPECT_EQ(run(convert_to_text).status, 0);
    EXPECT_TRUE(test::read_file("TAPE2") == text) << "the round trip changed the dump";
}

TEST(BostraFlow, RestartBranchesThatLeaveTheLoop) {
    test::BostraDir dir(kConfig);
    ASSERT_EQ(run(kMesh + fresh(0, 2) + kLeave).status, 0);
    struct Case {
        const char* what;
        std::string cards;
        int status;
        std::vector<std::string> said;
    };
    const std::string restart = head(0, 1) + kStepParameters;
    const Case cases[] = {
        // Both dumps side by side: the menu once, then the end of the run.
        {"two dumps", head(4, 1) + "END\n" + kLeave, 0, {" IANS = 1\n", " END.......................................exit\n"}},
        // The refinement in a box and the boundary-layer adaptation with none of their answers
        // in the deck: the run ends in their dialogue.
        {"refinement in a box", restart + "IREFIN=1\n", 1, {" IREFIN = 1\n"}},
        {"boundary-layer adaptation", restart + "IREFIN=0\nEND\nIADAPT=2\n", 1,
         {" type @\n IADAPT = 2\n", " MESH BEFORE RE- UNREFINEMENTS...\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run(kMesh + c.cards);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_TRUE(test::in_order(r.out, c.said)) << r.out;
        EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
        EXPECT_FALSE(has(r.out, "SET EPSCON"));
        if (c.status == 0) {
            EXPECT_TRUE(has(test::read_file("decks/ramp.err"), "TERMINATION OCCURED IN ROUTINE--NAVSTO1"));
        }
        fs::remove("decks/ramp.err");
    }
}

// The shipped example, a few steps, then a contour map and a vector plot from the menu after
// the block, each written to a file of the print folder: both render, and each draws on the page.
TEST(BostraFlow, ShippedExampleDrawsItsMapAndVectorsIntoFiles) {
    test::TempDir dir;
    std::string deck = test::flow_example();
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=3\n");
    test::replace_first(deck, "IAVE=0\nEND\n", "IAVE=0\nTWODIM,LASER=A\nVECTOR,LASER=B\nEND\n");
    test::write_file("decks/flow.com", deck);
    const auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt"), {}, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count_of(r.out, " STORING IN TAPE"), 3) << r.out;
    for (const char* name : {"print/a", "print/b"}) {
        SCOPED_TRACE(name);
        std::string err;
        const test::Page page = test::gs_render(name, 650, 800, 72, &err);
        ASSERT_GT(page.width, 0) << err;
        int dark = 0;
        for (int py = 0; py < page.height; ++py)
            for (int px = 0; px < page.width; ++px) dark += page.pixel(px, py)[0] < 128;
        EXPECT_GT(dark, 1000);
    }
}

TEST(BostraFlow, BreakpointNamesAreReadOnlyWhenAskedFor) {
    test::BostraDir dir(kConfig);
    // One name: the loop of the breakpoints takes over (G without a switch is refused there,
    // STOP ends the run).
    const auto r = run(kMesh + head(1, 0, "NRBREAKS=1\nLPRNAME=TESTCON\nG\nSTOP\n"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {"list breakpoint names: LPRNAME = ?\n LPRNAME = TESTCON\n SET BREAKPOINTS\n",
                                       " EXECUTE :NRBREAKS", "*** WARNING -  NO BREAKPOINTS ***"}))
        << r.out;
    EXPECT_FALSE(has(r.out, "set IUNFOR"));
}

// A breakpoint answer the deck cannot give (a name that no routine traces under, too many
// names) is refused with its line and ends the deck's run there, in both builds: the deck's
// next card is never taken in its place.
TEST(BostraFlow, BreakpointAnswersADeckCannotGiveEndItsRun) {
    struct Case {
        std::string cards, refused;
        std::vector<std::string> shown;
        std::vector<std::string> never;  // what a later card taken in its place would show
    };
    const Case cases[] = {
        {"NRBREAKS=2\nLPRNAME=TESTCON\nLPRNAME=SOLVEX\nLPRNAME=TESTCONS\nG\nSTOP\n", "LPRNAME=SOLVEX",
         {" LPRNAME = TESTCON\n LPRNAME = SOLVEX\n *** UNKNOWN BREAKPOINT NAME SOLVEX ***\n", " THE ROUTINES TRACE UNDER: ",
          " TESTCON TESTCONS "},
         {"LPRNAME = TESTCONS", "SET BREAKPOINTS"}},
        {"NRBREAKS=25\nNRBREAKS=0\nG\nSTOP\n", "NRBREAKS=25", {" NRBREAKS TOO BIG: 25 (AT MOST 20)\n"},
         {"NRBREAKS = 0", "SET BREAKPOINTS"}},
    };
    for (const Case& c : cases) {
        const std::string deck = kMesh + head(1, 0, c.cards);
        const auto line = std::count(deck.begin(), deck.begin() + static_cast<long>(deck.find(c.refused)), '\n') + 1;
        std::vector<std::string> shown = c.shown;
        shown.push_back(" LINE " + std::to_string(line) + " OF decks/ramp.com: " + c.refused + "\n");
        shown.push_back(" *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n");
        for (const test::Program& p : test::bostra_and_quenby()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.refused);
            test::BostraDir dir(kConfig);
            test::write_file("decks/ramp.com", deck);
            const auto r = test::run_program(p.exe, "ramp\n", {}, 30);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(test::in_order(r.out, shown)) << r.out;
            for (const std::string& n : c.never) EXPECT_FALSE(has(r.out, n)) << r.out;
        }
    }
}

TEST(BostraFlow, BadCardsEndADeckRunAndAreAskedAgainAtTheTerminal) {
    struct Case {
        const char* what;
        std::string from, to;  // a card of the good deck and its replacement
        std::string named;     // the misspelt name, named with its card and line before the stop
        const char* message;
        const char* routine;
    };
    const Case cases[] = {
        // The missing name is said with the unknown one, before the card's line and its halt.
        {"integer keyword missing", "IUNFOR=1", "IUNFOX=1",
         "*** UNKNOWN NAME IUNFOX ***\nMISSING DATA, NAME: IUNFOR\n LINE 34 OF decks/ramp.com: IUNFOX=1\n", "FAKE HELP", "READI"},
        {"real keyword missing", "ALPHA=0.5", "ALPHX=0.5",
         "*** UNKNOWN NAME ALPHX ***\nMISSING DATA, NAME: ALPHA\n LINE 45 OF decks/ramp.com: ALPHX=0.5\n", "FAKE HELP", "READR"},
        {"upwind choice out of range", "ISUPG=0", "ISUPG=7", "", "ISUPG = 7 IS NOT ONE OF 0 .. 4", "READI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::BostraDir dir(kConfig);
        std::string deck = kMesh + fresh(1, 1) + kLeave;
        deck.replace(deck.find(c.from), c.from.size(), c.to);
        const auto r = run(deck, "go\n");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {c.named, c.message})) << r.out;
        EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
        const std::string listing = test::read_file("decks/ramp.err");
        EXPECT_TRUE(test::in_order(listing, {c.named, std::string("TERMINATION OCCURED IN ROUTINE--") + c.routine})) << listing;
    }
    // At the terminal the refused value is asked again.
    test::BostraDir dir(kConfig);
    std::string deck = kMesh + fresh(1, 1) + kLeave;
    deck.replace(deck.find("ISUPG=0\n"), 8, "@\n");
    const auto r = run_typed(deck, "ISUPG=7\nISUPG=2\n@\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {"ISUPG = 7 IS NOT ONE OF 0 .. 4", " ISUPG = 2\n SET ASUPG=?)", "TIME STEP NUMBER = 1"}))
        << r.out;
}

TEST(BostraFlow, EndOfInputInTheDialogueEndsTheRun) {
    test::BostraDir dir(kConfig);
    for (const std::string& deck : {kMesh + head(1, 0), kMesh + head(1, 0) + "INIREF=0\n" + kStepParameters + "END\n" +
                                                             loop(1) + "END\n"}) {
        const auto r = run(deck);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_FALSE(r.timed_out);
        EXPECT_TRUE(has(r.out, "END OF TERMINAL INPUT - RUN ENDED")) << r.out;
    }
}

TEST(BostraFlow, AdaptationOfARestartStoresTheNewMeshThatTheNextRestartReads) {
    test::BostraDir dir(kConfig);
    ASSERT_EQ(run(kMesh + fresh(0, 2) + kLeave).status, 0);
    ASSERT_EQ(dump_element_count("TAPE1"), 16);

    auto r = run(kMesh + adapt(1));
    ASSERT_EQ(r.status, 0) << r.out;
    // One error per active element, each element once.
    const auto errors = element_errors(r.out);
    EXPECT_EQ(count_of(r.out, " iel,error = "), 16);
    EXPECT_EQ(errors.size(), 16u);
    EXPECT_TRUE(test::in_order(r.out, {" ADAPTH............................h-adapt mesh", " CORRECTING NEGATIVE PRESSURES...",
                                       " CORRECTING COMPETED...", " iel,error = ", " ESTIMATION FOR EULER STEP COMPLETED\n"
                                       " DISPLAY ERRORS ? 0/1\n", " ELEMENTS TO BE UNREFINED = 0\n",
                                       " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  ",
                                       " DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1\n", " ELEMENTS TO BE SMOOTHED = 0\n",
                                       " S E E   F I N A L   M E S H ...", " END.......................................exit\n"
                                       " STORE NEW MESH? 0/1\n STORING IN TAPE1\n"}))
        << r.out;
    EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
    EXPECT_TRUE(has(test::read_file("decks/ramp.err"), "TERMINATION OCCURED IN ROUTINE--NAVSTO1"));

    // Refined: the elements above 5 % of the largest error once the largest is replaced by the
    // second largest. Each splits into four on this mesh of one level.
    std::vector<double> sorted;
    for (const auto& [iel, e] : errors) sorted.push_back(e);
    std::sort(sorted.begin(), sorted.end());
    const double ERRMAX = sorted[sorted.size() - 2];
    sorted.back() = ERRMAX;
    const int refined =
        static_cast<int>(std::count_if(sorted.begin(), sorted.end(), [&](double e) { return e > 0.05 * ERRMAX; }));
    ASSERT_GT(refined, 0);
    ASSERT_LT(refined, 16);
    const auto said = values_after(r.out, " ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  ");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].at(0), refined);
    EXPECT_EQ(dump_element_count("TAPE1"), 16 + 3 * refined);

    // The next restart reads the new mesh: the estimator walks all its elements, and the flow
    // goes on with a step on it when the mesh is not stored again. That step keeps the dump's
    // time step, about four times what CFL gives on the refined mesh, and leaves a negative
    // pressure, which the end of the run names: the run ends with status 1.
    r = run(kMesh + adapt(0) + "IUPDT=0\n" + loop(1) + "END\nMAXTIME=0\n" + kLeave);
    ASSERT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" TIME STEP NUMBER = 1\n", " MORE ITERATIONS ? (maxtime=?)\n",
                                       " ** THE RUN ENDS WITH 1 NODE HOLDING A NEGATIVE PRESSURE OR DENSITY; ",
                                       " ** TAPE2 HOLDS THIS STATE: "}))
        << r.out;
    EXPECT_EQ(element_errors(r.out).size(), static_cast<std::size_t>(16 + 3 * refined));
    EXPECT_TRUE(test::in_order(r.out, {" ESTIMATION FOR EULER STEP COMPLETED", " STORE NEW MESH? 0/1\n",
                                       " TIME STEP NUMBER = 1\n", " STORING IN TAPE2\n"}))
        << r.out;
    EXPECT_FALSE(has(r.out, " STORING IN TAPE1"));
}

// A restart keeps the dump's time step unless IUPDT asks for a new one. After an adaptation that
// refines, the kept step can be far more than CFL allows on the new mesh (a dump of a run at CFL
// 1, an adapted restart at CFL 0.5: about four times): when it is more than twice the step of the
// restart's CFL on the mesh in memory, one line says so, naming both, and the run goes on with the
// kept step as asked, in both programs. The step it names is the one IUPDT=1 takes; a restart on
// the mesh the dump was made on, at the dump's CFL, keeps its step without a word.
TEST(BostraFlow, AKeptTimeStepBeyondTwiceWhatCflGivesOnTheAdaptedMeshIsNamed) {
    test::BostraDir dir(kConfig);
    auto at_cfl_1 = [](std::string deck) {
        test::replace_first(deck, "\nCFL=0.5\n", "\nCFL=1\n");
        return deck;
    };
    ASSERT_EQ(run(kMesh + at_cfl_1(fresh(0, 2)) + kLeave).status, 0);
    const std::string tape1 = bytes("TAPE1"), tape2 = bytes("TAPE2");
    const std::string warning = " ** THE TIME STEP KEPT FROM TAPE1, DT = ";
    auto restart = [&](const std::string& choice, int IUPDT, const std::string& exe = test::bostra_exe()) {
        test::write_file("TAPE1", tape1);
        test::write_file("TAPE2", tape2);
        test::write_file("decks/ramp.com",
                         kMesh + choice + "IUPDT=" + std::to_string(IUPDT) + "\n" + loop(2) + "END\nMAXTIME=0\n" + kLeave);
        return test::run_program(exe, "ramp\n", {}, 30);
    };
    auto r = restart(at_cfl_1(head(0, 1) + kStepParameters) + "IREFIN=0\nEND\nIADAPT=0\n", 0);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, warning)) << r.out;

    // quenby's restart says the same (its adaptation asks its questions by name).
    r = restart(head(0, 1) + kStepParameters + "IREFIN=0\nADAPTH\nIWS=0\nIWS=0\nEND\nIWS=0\n", 0, test::quenby_exe());
    ASSERT_EQ(r.status, 0) << r.out;
    const auto quenby_said = lines_with(r.out, warning);
    r = restart(adapt(0), 0);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(quenby_said, lines_with(r.out, warning));
    const auto said = lines_with(r.out, warning);
    ASSERT_EQ(said.size(), 1u) << r.out;
    const std::regex line(R"( \*\* THE TIME STEP KEPT FROM TAPE1, DT = (\S+), IS MORE THAN TWICE THE STEP CFL = 0\.5 )"
                          R"(GIVES ON THIS MESH \((\S+)\); IUPDT=1 TAKES A NEW ONE \*\*)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(said[0], m, line)) << said[0];
    const double kept = std::stod(m[1]), cfl = std::stod(m[2]);
    EXPECT_NEAR(kept, 2 * kDtFresh, 1e-15);
    EXPECT_GT(kept, 3 * cfl);
    EXPECT_TRUE(test::in_order(r.out, {" STORE NEW MESH? 0/1\n", " IUPDT = 0\n" + said[0] + "\n", " MAXTIME = 2\n",
                                       " TIME STEP NUMBER = 1\n", " TIME STEP NUMBER = 2\n", " STORING IN TAPE1\n"}))
        << r.out;
    // The run goes on with the kept step.
    for (const auto& v : values_after(r.out, " DT, DTOLD =")) EXPECT_EQ(v.at(0), kept);

    // IUPDT=1 takes the step the line named, and says nothing more.
    r = restart(adapt(0), 1);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, warning)) << r.out;
    const auto dtnew = values_after(r.out, " DTNEW=");
    ASSERT_EQ(dtnew.size(), 1u);
    EXPECT_NEAR(dtnew[0].at(0), cfl, 1e-12 * cfl);
}

TEST(BostraFlow, UniformStreamInAStraightChannelHasNoErrorToEstimate) {
    // A channel [0, 2] x [0, 1] of 4 x 2 elements, walls (boundary 4) below and above, open
    // (boundary 1) at both ends: the free stream along the walls is a steady solution.
    const std::string channel =
        "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nEND\nEND\nELEMENT\nILOOP=4\n"
        "JLOOP=2\nLINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=4\nIJ=1,1,5,1\nIJ=1,3,5,3\nBOUNDARY=1\nIJ=5,1,5,3\n"
        "IJ=1,1,1,3\nEND\nEND\n";
    test::BostraDir dir(kConfig);
    ASSERT_EQ(run(channel + fresh(0, 2) + kLeave).status, 0);
    const auto r = run(channel + adapt(1));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto errors = element_errors(r.out);
    EXPECT_EQ(errors.size(), 8u);
    EXPECT_EQ(count_of(r.out, " iel,error = "), 8);
    // The state is of order 1 (density 1, velocity 1, total energy near 1).
    for (const auto& [iel, e] : errors) {
        SCOPED_TRACE(iel);
        EXPECT_GE(e, 0);
        EXPECT_LT(e, 1e-8);
    }
    EXPECT_TRUE(has(r.out, " STORE NEW MESH? 0/1\n STORING IN TAPE1\n")) << r.out;
}

// The shipped example: a Mach 2 stream over a 10 degree ramp. The state settles and the
// pressure on the ramp behind the corner approaches the oblique-shock value.
TEST(BostraFlow, ShippedExampleSettlesBehindAnObliqueShock) {
    test::TempDir dir;
    fs::copy(fs::path(FE2D_SOURCE_DIR) / "examples" / "bostra-flow", fs::current_path(), fs::copy_options::recursive);
    for (const char* d : {"decks", "DECKS", "data"}) fs::create_directories(d);
    const auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt"), {}, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto diff = values_after(r.out, " DIFFMAX,DIFF/DT,NELNUM =");
    ASSERT_GE(diff.size(), 30u);
    EXPECT_LT(diff.back().at(0), diff.front().at(0) / 10);

    double TIME = 0;
    const auto nodes = dump_nodes(lines_with(r.out, " STORING IN TAPE").back().substr(12), TIME);
    EXPECT_NEAR(TIME, diff.size() * values_after(r.out, " DTNEW=").at(0).at(0), 1e-9);
    const double THETA = 10 * std::numbers::pi / 180, p_inf = 1 / (kGamma * 4);
    const double want = test::exact::oblique_shock(2, THETA, kGamma).p_ratio;
    EXPECT_NEAR(want, 1.7066, 1e-4);
    int on_ramp = 0, upstream = 0;
    for (const DumpNode& n : nodes) {
        const double floor = n.x <= 1 ? 0 : (n.x - 1) * std::tan(THETA);
        if (std::fabs(n.y - floor) > 1e-6) continue;
        SCOPED_TRACE(n.x);
        if (n.x >= 1.5 && n.x <= 2.0) {
            EXPECT_NEAR(pressure(n.U) / p_inf, want, 0.04 * want);
            ++on_ramp;
        }
        if (n.x <= 0.25) {
            EXPECT_NEAR(pressure(n.U) / p_inf, 1, 0.1);
            ++upstream;
        }
    }
    EXPECT_EQ(on_ramp, 3);
    EXPECT_EQ(upstream, 2);
}

// The shipped channel (its floor a symmetry line 4, its ramp a wall 3, the residual-based
// viscosity 312) run to its steady state as a new deck would be (ALPHA 1, CFL 1, 300 steps):
// behind the oblique shock the ramp's nodes carry the exact shock's density and entropy, not the
// entropy of a stagnation point at the foot, in both programs and with both solvers, at Mach 2,
// 2.5 and 3 (the bounds hold the figures docs/bostra.md gives: the largest density errors 1.7,
// 2.1 and 5.6 per cent, p/rho^GAMMA at most 1.011, 1.021 and 1.032; the Lapidus viscosity left
// 2.0, 8.5 and 14.6 per cent and 1.019, 1.041 and 1.068); and the floor and the ramp made one
// symmetry line bent at the foot still slide the gas round the foot.
TEST(BostraFlow, ShippedChannelReachesTheShocksStateAtTheRamp) {
    struct Case {
        const char* what;
        std::string exe;
        double M;
        int RAMP;          // 0: as shipped
        int ISOLVER;       // 1 frontal, 2 GMRES
        // How far each ramp node's density and pressure may be from the exact ones (relative),
        // and the most its p/rho^GAMMA may exceed the free stream's.
        double density, pressure, entropy;
    };
    const Case cases[] = {
        {"bostra", test::bostra_exe(), 2, 0, 1, 0.02, 0.04, 1.015},
        {"bostra, GMRES", test::bostra_exe(), 2, 0, 2, 0.02, 0.04, 1.015},
        {"quenby", test::quenby_exe(), 2, 0, 1, 0.02, 0.04, 1.015},
        {"bostra, Mach 2.5", test::bostra_exe(), 2.5, 0, 1, 0.025, 0.045, 1.025},
        {"bostra, Mach 3", test::bostra_exe(), 3, 0, 1, 0.06, 0.07, 1.04},
        {"bostra, a bent symmetry line", test::bostra_exe(), 2, 4, 1, 0.02, 0.04, 1.02},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::RampChannel c;
        c.exe = k.exe;
        c.M = k.M;
        c.RAMP = k.RAMP;
        c.ISOLVER = k.ISOLVER;
        const auto r = test::verify::run_channel(c, 300);
        ASSERT_TRUE(r.ok) << r.failure;
        EXPECT_EQ(r.steps, 300);
        EXPECT_LT(r.DIFFMAX.back(), 1e-6 * r.DIFFMAX.front());
        const auto ex = c.exact();
        ASSERT_EQ(r.ramp.size(), 5u);  // x = 1.5, 1.75, ..., 2.5
        for (const auto& n : r.ramp) {
            SCOPED_TRACE(n.x);
            EXPECT_NEAR(n.rho, ex.rho_ratio, k.density * ex.rho_ratio);
            EXPECT_NEAR(n.p_ratio, ex.p_ratio, k.pressure * ex.p_ratio);
            EXPECT_GE(n.entropy, ex.p_ratio / std::pow(ex.rho_ratio, kGamma) - 0.002);
            EXPECT_LE(n.entropy, k.entropy);
        }
    }
}

namespace {

// Item K (from 0) of the flow dump PATH set to V, in the file's form: 8 bytes of direct access,
// or the K % 4-th number of line K / 4 of a text dump (64 lines of 4 numbers per record).
void set_dump_item(const std::string& path, bool text, long K, double V) {
    std::string file = bytes(path);
    if (!text) {
        ASSERT_LE(static_cast<std::size_t>(8 * K + 8), file.size());
        std::memcpy(file.data() + 8 * K, &V, 8);
    } else {
        std::vector<std::string> lines;
        std::istringstream in(file);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        ASSERT_LT(static_cast<std::size_t>(K / 4), lines.size());
        std::istringstream fields(lines[static_cast<std::size_t>(K / 4)]);
        std::vector<std::string> f(std::istream_iterator<std::string>{fields}, std::istream_iterator<std::string>{});
        ASSERT_EQ(f.size(), 4u);
        std::ostringstream v;
        v << std::scientific << std::setprecision(14) << V;
        f[static_cast<std::size_t>(K % 4)] = v.str();
        lines[static_cast<std::size_t>(K / 4)] = " " + f[0] + " " + f[1] + " " + f[2] + " " + f[3];
        file.clear();
        for (const std::string& l : lines) file += l + "\n";
    }
    test::write_file(path, file);
}

// Items of a flow dump of the ramp (16 initial elements): the head, the counts and the first
// element's block, whose first nickname names a vertex written there with its chain.
constexpr long kItemTime = 4, kItemDt = 5, kItemNrnode = 25, kItemNrdof = 26;
constexpr long kItemFamilies = 28 + 16;                       // after nrson
constexpr long kItemNadres = kItemFamilies + 5 * 7750 + 4 * 16 + 3;
constexpr long kItemFirstElement = kItemNadres + 8000;       // its nine nicknames, one reserved
constexpr long kItemFirstNode = kItemFirstElement + 10;       // x, y, then UOLD/UNEW pairs

const std::string kDumpRefused = " ** FLOW DUMP TAPE1 REFUSED: ";

}  // namespace

// A flow dump that no flow run writes is refused whole, in both forms, with one message naming
// the first item at fault; the run ends with status 1 and neither dump changes.
TEST(BostraFlow, ImpossibleDumpContentIsRefusedInBothForms) {
    test::BostraDir dir(kConfig);
    struct Case {
        const char* what;
        long item;
        double value;
        const char* said;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"TIME not a number", kItemTime, nan, "TIME = NaN is not a finite number"},
        {"DT infinite", kItemDt, inf, "DT = Infinity is not a finite number"},
        {"DT negative", kItemDt, -0.5, "DT = -0.5 is negative"},
        {"NRNODE beyond the table", kItemNrnode, 9000, "NRNODE = 9000 lies outside 0..8000"},
        {"nrdof not the locations read", kItemNrdof, 3, "nrdof = 3, but the nodes hold"},
        {"split type of no family", kItemFamilies + 3, 3, "the split type of family 1 = 3 lies outside 0..2"},
        {"a first location negative", kItemNadres, -4, "NADRES(1) = -4 lies outside 0..8000"},
        {"a vertex nickname of no node", kItemFirstElement, -5, "nickname -5 at position 1 names no node"},
        {"a node named twice", kItemFirstElement + 1, 0, "names node"},  // set below to the first nickname
        {"a vertex of order 2", kItemFirstElement, 0, "gives its node an order that no node has"},  // set below
        {"a density of no gas", kItemFirstNode + 2, 0.0, "the density at node"},
        {"a value not a number", kItemFirstNode + 5, nan, "is not a finite number: NaN"},
    };
    ASSERT_EQ(run(kMesh + fresh(0, 2) + kLeave).status, 0);
    const std::string direct = bytes("TAPE1"), tape2 = bytes("TAPE2");
    double first_nickname = 0;
    std::memcpy(&first_nickname, direct.data() + 8 * kItemFirstElement, 8);
    ASSERT_EQ(static_cast<long>(first_nickname) % 100, 1) << "the first nickname is not a vertex";
    ASSERT_EQ(run(kMesh + fresh(1, 2) + kLeave).status, 0);
    const std::string text = bytes("TAPE1"), text2 = bytes("TAPE2");
    for (const bool as_text : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (as_text ? ", text" : ", direct access"));
            test::write_file("TAPE1", as_text ? text : direct);
            test::write_file("TAPE2", as_text ? text2 : tape2);
            double v = c.value;
            if (std::string(c.what) == "a node named twice") v = first_nickname;
            if (std::string(c.what) == "a vertex of order 2") v = first_nickname + 1;
            set_dump_item("TAPE1", as_text, c.item, v);
            const std::string tape1 = bytes("TAPE1"), kept2 = bytes("TAPE2");
            // Text dumps are read by the conversion to direct access, direct ones by a restart.
            const auto r = run(kMesh + (as_text ? head(1, 1) + kStepParameters + kLeave
                                                : head(0, 1) + kStepParameters + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=0\n" +
                                                      loop(1) + "END\nMAXTIME=0\n" + kLeave));
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, kDumpRefused), 1) << r.out;
            EXPECT_TRUE(has(r.out, kDumpRefused)) << r.out;
            EXPECT_TRUE(has(r.out, c.said)) << r.out;
            EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
            EXPECT_FALSE(has(r.out, "dumping out"));
            EXPECT_EQ(bytes("TAPE1"), tape1);
            EXPECT_EQ(bytes("TAPE2"), kept2);
        }
    }
}

// A dump of another mesh than the one in memory is refused: the restart keeps the mesh's own
// neighbours, and the two dumps side by side must share one numbering.
TEST(BostraFlow, DumpsOfAnotherMeshAreRefused) {
    test::BostraDir dir(kConfig);
    ASSERT_EQ(run(refined_mesh() + fresh(0, 1) + kLeave).status, 0);
    const std::string refined = bytes("TAPE2");
    std::string example_mesh = test::read_file((test::kExamples / "bostra-flow" / "decks" / "flow.com").string());
    example_mesh.resize(example_mesh.find("EXECUTE"));
    ASSERT_EQ(run(example_mesh + fresh(0, 1) + kLeave).status, 0);
    const std::string example = bytes("TAPE2");
    ASSERT_EQ(run(kMesh + fresh(0, 1) + kLeave).status, 0);
    const std::string ramp = bytes("TAPE2");
    struct Case {
        const char* what;
        std::string tape1, tape2, cards, said;
    };
    const Case cases[] = {
        {"a restart from the example's mesh", example, ramp,
         head(0, 1) + kStepParameters + kLeave, "it holds 48 initial elements, the mesh in memory 16"},
        {"side by side, the refined ramp beside the ramp", ramp, refined, head(4, 1) + "END\n" + kLeave,
         "FLOW DUMP TAPE2 REFUSED: it holds another number of elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file("TAPE1", c.tape1);
        test::write_file("TAPE2", c.tape2);
        const auto r = run(kMesh + c.cards);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r.out, c.said)) << r.out;
        EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
        EXPECT_FALSE(has(r.out, " END.......................................exit"));
        EXPECT_EQ(bytes("TAPE1"), c.tape1);
        EXPECT_EQ(bytes("TAPE2"), c.tape2);
    }
    // The same mesh side by side is taken (the menu is read at once: no step parameters).
    test::write_file("TAPE1", ramp);
    test::write_file("TAPE2", ramp);
    const auto r = run(kMesh + head(4, 1) + "END\n" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
}

// A time step that is not a positive finite number, a time that is not finite, or a step that
// leaves a value that is not finite ends the run before that state is dumped: the message
// names the time step, the time, or the element, node, component and value, and says that no
// dump of the run holds a sound state yet; "PROBLEM CONVERGED" is never printed for it, and
// the dumps of the earlier run stay as they were.
TEST(BostraFlow, AStateThatCannotGoOnEndsTheRunBeforeItIsDumped) {
    test::BostraDir dir(kConfig);
    ASSERT_EQ(run(kMesh + fresh(0, 2) + kLeave).status, 0);
    const std::string tape1 = bytes("TAPE1"), tape2 = bytes("TAPE2");
    struct Case {
        const char* what;
        std::string CFL;     // of the step parameters
        int IUPDT;           // 1: a new time step from CFL
        double TIME, DT;     // put into TAPE1 when DT is not negative
        std::string said;
    };
    const Case cases[] = {
        {"CFL 0", "0", 1, 0, -1, " ** THE TIME STEP DT = 0.0 IS NOT A POSITIVE FINITE NUMBER **"},
        {"CFL negative", "-1", 1, 0, -1, " IS NOT A POSITIVE FINITE NUMBER **"},
        {"a dump of DT 0", "0.5", 0, 1, 0, " ** THE TIME STEP DT = 0.0 IS NOT A POSITIVE FINITE NUMBER **"},
        {"a time that overflows", "0.5", 0, 1.7e308, 1e308, " ** THE TIME = Infinity IS NOT A FINITE NUMBER **"},
        {"a step whose square overflows", "0.5", 0, 1, 1e200, ", NOT A FINITE NUMBER **"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file("TAPE1", tape1);
        test::write_file("TAPE2", tape2);
        if (c.DT >= 0) {
            set_dump_item("TAPE1", false, kItemTime, c.TIME);
            set_dump_item("TAPE1", false, kItemDt, c.DT);
        }
        const std::string kept1 = bytes("TAPE1");
        std::string cards = head(0, 1) + kStepParameters + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=" + std::to_string(c.IUPDT) +
                            "\n" + loop(2, "1E10") + "END\nMAXTIME=0\n" + kLeave;
        cards.replace(cards.find("CFL=0.5"), 7, "CFL=" + c.CFL);
        const auto r = run(kMesh + cards);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" TIME STEP NUMBER = 1\n", " ** THE FLOW RUN CANNOT GO ON **\n", c.said,
                                           " ** NO DUMP OF THIS RUN HAS BEEN WRITTEN **"}))
            << r.out;
        EXPECT_FALSE(has(r.out, "TIME STEP NUMBER = 2"));
        EXPECT_FALSE(has(r.out, " PROBLEM CONVERGED"));
        EXPECT_FALSE(has(r.out, " STORING IN TAPE"));
        EXPECT_EQ(bytes("TAPE1"), kept1);
        EXPECT_EQ(bytes("TAPE2"), tape2);
        EXPECT_TRUE(has(test::read_file("decks/ramp.err"), "TERMINATION OCCURED IN ROUTINE--NAVSTO1"));
    }
}

// A Mach number so small that the initial energy overflows: the contour map of the pressure
// says so and draws nothing, the density's map is drawn, and the first step stops on its time
// step of 0.
TEST(BostraFlow, AMapOfValuesThatAreNotFiniteDrawsNothing) {
    test::BostraDir dir(kConfig);
    fs::create_directories("print");
    std::string deck = kMesh + head(0, 0) + "INIREF=0\n" + kStepParameters +
                       "TWODIM,COMP,8,LASER=P\nTWODIM,COMP,5,LASER=D\nEND\n" + loop(1) + "END\nMAXTIME=0\n" + kLeave;
    deck.replace(deck.find("RMACH=2"), 7, "RMACH=1E-200");
    const auto r = run(deck, "go\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" DTNEW= 0.0", "** ELEMENT 1 HAS A VALUE THAT IS NOT A FINITE NUMBER: NO MAP **",
                                       " ** THE TIME STEP DT = 0.0 IS NOT A POSITIVE FINITE NUMBER **"}))
        << r.out;
    EXPECT_EQ(count_of(r.out, "NO MAP"), 1);
    EXPECT_FALSE(fs::exists("print/p"));
    EXPECT_TRUE(fs::exists("print/d"));
}

// Without a mesh in the data base a fresh start, a restart and the two dumps side by side say
// so after IANS and go back to the module menu, whose END cards then end the run (status 1);
// the conversions of the dumps need no mesh.
TEST(BostraFlow, ExecuteWithoutAMeshSaysSoAndReturns) {
    test::BostraDir dir(kConfig);
    for (const std::string& cards : {head(0, 0), head(0, 1), head(4, 1)}) {
        SCOPED_TRACE(cards);
        const auto r = run("CUSTOM\nFLOW\n" + cards + kLeave, "go\n");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" IANS = ", " ** NO MESH IN THE DATA BASE: THE FLOW RUN NEEDS ONE (GEOMETRY OR RECOVER) **"}))
            << r.out;
        EXPECT_FALSE(has(r.out, "INTRODUCE INITIAL REFINEMENTS"));
        EXPECT_FALSE(has(r.out, "NEW VERSION OF DUMPIN"));
        EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
        EXPECT_FALSE(fs::exists("TAPE1"));
        EXPECT_FALSE(fs::exists("TAPE2"));
    }
}

// A number field that holds a word, nothing, or a value beyond the largest number is no
// answer: "MISSING DATA", the end of a deck run in the reader, a new question at the terminal.
// Odd but legal values are taken.
TEST(BostraFlow, AWordForANumberIsMissingData) {
    struct Case {
        const char* card;  // a card of the good deck
        std::string bad;   // its replacement
        const char* name;
        const char* routine;
    };
    const Case cases[] = {
        {"CFL=0.5", "CFL=ABC", "CFL", "READR"},
        {"ALPHA=0.5", "ALPHA=ABC", "ALPHA", "READR"},
        {"RMACH=2", "RMACH=ABC", "RMACH", "READR"},
        {"EPSCON=1E-6", "EPSCON=NAN", "EPSCON", "READR"},
        {"GMRESEPS=1E-6", "%\nA=1E300*1E300\n%\nGMRESEPS=%A", "GMRESEPS", "READR"},
        {"MAXTIME=1", "MAXTIME=ABC", "MAXTIME", "READI"},
        {"ITIP=0", "ITIP", "ITIP", "READI"},
        {"ITIP=0", "ITIP=1\nXTIP=ABC", "XTIP", "READR"},
        {"IMPSHOCK=0", "IMPSHOCK=1\nASHOCK=WORD", "ASHOCK", "READR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        test::BostraDir dir(kConfig);
        std::string deck = kMesh + fresh(0, 1) + kLeave;
        deck.replace(deck.find(c.card), std::string(c.card).size(), c.bad);
        const auto r = run(deck);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" IS NOT A NUMBER", std::string("MISSING DATA, NAME: ") + c.name})) << r.out;
        EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
        EXPECT_TRUE(has(test::read_file("decks/ramp.err"), std::string("TERMINATION OCCURED IN ROUTINE--") + c.routine));
    }
    // At the terminal the word is refused and the question asked again; CFL above 1 and ISOLVER
    // 0 (no solve) are taken.
    test::BostraDir dir(kConfig);
    std::string deck = kMesh + fresh(0, 1) + kLeave;
    deck.replace(deck.find("CFL=0.5\n"), 8, "@\n");
    deck.replace(deck.find("ISOLVER=1"), 9, "ISOLVER=0");
    const auto r = run_typed(deck, "CFL=ABC\nCFL=1.5\n@\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {"\nCFL = ABC IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n", " CFL = 1.5\n",
                                       " ISOLVER = 0\n", "TIME STEP NUMBER = 1", " STORING IN TAPE2"}))
        << r.out;
}


namespace {

// Both builds of the flow run read and check the dumps with the same readers.
using test::Program;

test::RunResult run_with(const Program& p, const std::string& deck) {
    test::write_file("decks/ramp.com", deck);
    return test::run_program(p.exe, "ramp\n", {}, 30);
}

// The loop's cards for the solver ISOLVER; the iterative one asks for its subdomains (one) and
// their display at its first step.
std::string loop_with(int MAXTIME, int ISOLVER, const std::string& EPSCON) {
    return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=" + EPSCON + "\nISOLVER=" + std::to_string(ISOLVER) +
           "\nGMRESEPS=1E-6\nIAVE=0\n" + (ISOLVER == 2 ? "K2=1\nL2=1\nIWS=0\n" : "");
}

// A restart from TAPE1 of MAXTIME steps with the solver ISOLVER and the Courant number CFL (IUPDT
// 1: a time step from it), EPSCON so large that every step converges, then the menus left.
std::string restart_cards(int MAXTIME, int ISOLVER, int IUPDT = 0, const std::string& CFL = "0.5") {
    std::string cards = head(0, 1) + kStepParameters + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=" + std::to_string(IUPDT) + "\n" +
                        loop_with(MAXTIME, ISOLVER, "1E10") + "END\nMAXTIME=0\n" + kLeave;
    cards.replace(cards.find("CFL=0.5"), 7, "CFL=" + CFL);
    return cards;
}

// The cards that read the dumps and end the run: the conversions (IUNFOR 1 and 2) and the two
// dumps side by side (IUNFOR 4, its menu left at once).
std::string convert_cards(int IUNFOR) { return head(IUNFOR, 1) + kStepParameters + kLeave; }
const std::string kSideBySide = head(4, 1) + "END\n" + kLeave;

// The unit square in 4 x 4 elements: as many initial elements as the ramp, another mesh. Its
// node 2 lies at (0.25, 0), the ramp's at (0.5, 0).
const std::string kSquare =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\n0,0,1,0,1,1,0,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=4\n"
    "LINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=4\nIJ=1,1,5,1\nBOUNDARY=1\nIJ=5,1,5,5\nIJ=1,5,5,5\nIJ=1,1,1,5\nEND\nEND\n";

// The dumps of two steps of a fresh start on MESH (TAPE1 then holds the second), direct access
// and text.
struct Dumps {
    std::string direct, text;
};
Dumps two_steps(const std::string& mesh) {
    Dumps d;
    if (run(mesh + fresh(0, 2) + kLeave).status != 0) throw std::runtime_error("the fresh start failed");
    d.direct = bytes("TAPE1");
    if (run(mesh + fresh(1, 2) + kLeave).status != 0) throw std::runtime_error("the fresh start failed");
    d.text = bytes("TAPE1");
    return d;
}

// A dump of DUMP's form with item K set to V.
std::string with_item(const std::string& dump, bool text, long K, double V) {
    test::write_file("TAPE9", dump);
    set_dump_item("TAPE9", text, K, V);
    return bytes("TAPE9");
}

// A run that reads the dumps TAPE1 and TAPE2 and refuses one: status 1, the lines SAID in
// order, nothing run from the dumps, both files as they were.
void expect_refused(const test::RunResult& r, const std::string& tape1, const std::string& tape2,
                    const std::vector<std::string>& said) {
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, said)) << r.out;
    EXPECT_FALSE(has(r.out, "INITIAL CONVERGENCE TEST"));
    EXPECT_FALSE(has(r.out, "TIME STEP NUMBER"));
    EXPECT_FALSE(has(r.out, "dumping out"));
    EXPECT_FALSE(has(r.out, " END.......................................exit"));
    EXPECT_EQ(bytes("TAPE1"), tape1);
    EXPECT_EQ(bytes("TAPE2"), tape2);
}

}  // namespace

// A dump of another mesh than the data base's is refused whole, in both forms, by every reading
// (restart, conversions, both dumps side by side), with one line naming the first difference: a
// 4 x 4 square has as many initial elements as the ramp, and a node of the ramp's dump moved by
// 1E-6 makes another mesh too. The ramp's own dumps, refined or not, restart with either solver.
TEST(BostraFlowRestart, ADumpOfAnotherMeshIsRefusedInBothFormsByBothPrograms) {
    test::BostraDir dir(kConfig);
    const Dumps square = two_steps(kSquare), ramp = two_steps(kMesh);
    ASSERT_EQ(run(refined_mesh() + fresh(0, 1) + kLeave).status, 0);
    const std::string refined = bytes("TAPE2");
    const Dumps moved{with_item(ramp.direct, false, kItemFirstNode, 1e-6), with_item(ramp.text, true, kItemFirstNode, 1e-6)};
    const std::string square_node = "node 2 lies at 0.25 0.0, in the mesh in memory at 0.5 0.0 **";
    const std::string moved_node = "node 1 lies at 1.0E-06 0.0, in the mesh in memory at 0.0 0.0 **";
    struct Case {
        const char* what;
        std::string tape1, tape2, cards, refused, said;
    };
    const Case cases[] = {
        {"restart from the square", square.direct, ramp.direct, restart_cards(1, 1), "TAPE1", square_node},
        {"restart from the moved node", moved.direct, ramp.direct, restart_cards(1, 1), "TAPE1", moved_node},
        {"the square's text converted", square.text, ramp.direct, convert_cards(1), "TAPE1", square_node},
        {"the moved node's text converted", moved.text, ramp.direct, convert_cards(1), "TAPE1", moved_node},
        {"the square converted into text", square.direct, ramp.direct, convert_cards(2), "TAPE1", square_node},
        {"side by side, the square first", square.direct, ramp.direct, kSideBySide, "TAPE1", square_node},
        {"side by side, the square second", ramp.direct, square.direct, kSideBySide, "TAPE2", square_node},
        {"side by side, the moved node second", ramp.direct, moved.direct, kSideBySide, "TAPE2", moved_node},
    };
    for (const Program& p : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::write_file("TAPE1", c.tape1);
            test::write_file("TAPE2", c.tape2);
            const auto r = run_with(p, kMesh + c.cards);
            const std::string line = " ** FLOW DUMP " + c.refused + " REFUSED: " + c.said;
            expect_refused(r, c.tape1, c.tape2, {" IANS = 1\n", "\n" + line + "\n"});
            EXPECT_EQ(count_of(r.out, " REFUSED: "), 1);
        }
    // The ramp's dumps, of its initial mesh and of a refinement of it, restart with both solvers.
    for (const Program& p : test::bostra_and_quenby())
        for (const int ISOLVER : {1, 2})
            for (const auto& [what, tape1] : {std::pair{"initial", &ramp.direct}, std::pair{"refined", &refined}}) {
                SCOPED_TRACE(std::string(p.name) + ", ISOLVER " + std::to_string(ISOLVER) + ", " + what);
                test::write_file("TAPE1", *tape1);
                const auto r = run_with(p, kMesh + restart_cards(1, ISOLVER));
                EXPECT_EQ(r.status, 0) << r.out;
                EXPECT_TRUE(test::in_order(r.out, {"INITIAL CONVERGENCE TEST", " TIME STEP NUMBER = 1\n", " STORING IN TAPE2\n"}))
                    << r.out;
                EXPECT_FALSE(has(r.out, "REFUSED"));
            }
}

// A DT so small that the rate of change overflows: a dump holding it is refused with the other
// impossible values (both forms, every reading), and a step over it (a time step from CFL 1E-320,
// of a restart or a fresh start, with either solver) stops the run naming DIFF/DT before that
// state is dumped; "PROBLEM CONVERGED" is never printed for it, though EPSCON takes any change.
TEST(BostraFlowRestart, ARateOfChangeThatIsNotFiniteIsNeverConvergence) {
    test::BostraDir dir(kConfig);
    const Dumps ramp = two_steps(kMesh);
    const Dumps tiny{with_item(ramp.direct, false, kItemDt, 5e-324), with_item(ramp.text, true, kItemDt, 5e-324)};
    const std::string said = " ** FLOW DUMP TAPE1 REFUSED: DT = 5.0E-324 is too small to give a finite rate of change (DIFFMAX = ";
    struct Case {
        const char* what;
        std::string tape1, cards;
    };
    const Case cases[] = {
        {"restart", tiny.direct, restart_cards(1, 1)},
        {"text converted", tiny.text, convert_cards(1)},
        {"converted into text", tiny.direct, convert_cards(2)},
        {"side by side", tiny.direct, kSideBySide},
    };
    for (const Program& p : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::write_file("TAPE1", c.tape1);
            test::write_file("TAPE2", ramp.direct);
            expect_refused(run_with(p, kMesh + c.cards), c.tape1, ramp.direct, {" IANS = 1\n", "\n" + said});
        }

    std::string fresh_tiny = kMesh + head(0, 0) + "INIREF=0\n" + kStepParameters + "END\n" + loop_with(2, 1, "1E10") +
                             "END\nMAXTIME=0\n" + kLeave;
    fresh_tiny.replace(fresh_tiny.find("CFL=0.5"), 7, "CFL=1E-320");
    for (const Program& p : test::bostra_and_quenby())
        for (const int ISOLVER : {0, 1, 2}) {  // 0: the fresh start
            SCOPED_TRACE(std::string(p.name) + ", ISOLVER " + std::to_string(ISOLVER));
            test::write_file("TAPE1", ramp.direct);
            test::write_file("TAPE2", ramp.direct);
            const auto r = run_with(p, ISOLVER == 0 ? fresh_tiny : kMesh + restart_cards(2, ISOLVER, 1, "1E-320"));
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {" TIME STEP NUMBER = 1\n", " DIFFMAX,DIFF/DT,NELNUM = ", " Infinity ",
                                               "\n ** THE FLOW RUN CANNOT GO ON **\n ** DIFF/DT = Infinity IS NOT A FINITE NUMBER **\n"
                                               " ** NO DUMP OF THIS RUN HAS BEEN WRITTEN **\n"}))
                << r.out;
            // The time step was positive: the step ran on it.
            const auto steps = values_after(r.out, " DT, DTOLD =");
            ASSERT_EQ(steps.size(), 1u) << r.out;
            EXPECT_GT(steps[0].at(0), 0);
            EXPECT_LT(steps[0].at(0), 1e-300);
            EXPECT_FALSE(has(r.out, "PROBLEM CONVERGED"));
            EXPECT_FALSE(has(r.out, "STORING IN TAPE"));
            EXPECT_FALSE(has(r.out, "TIME STEP NUMBER = 2"));
            EXPECT_EQ(bytes("TAPE1"), ramp.direct);
            EXPECT_EQ(bytes("TAPE2"), ramp.direct);
        }
}

// A dump that cannot be read in the form asked for names the form that was expected and, when
// it is a dump of the other form, says so and names the run that reads or converts it; the hint
// for a text TAPE1 leads to a restart.
TEST(BostraFlowRestart, ADumpOfTheOtherFormSaysWhatReadsIt) {
    test::BostraDir dir(kConfig);
    const Dumps ramp = two_steps(kMesh);
    const std::string text_hint =
        " ** A RUN WITH IANS=1 AND IUNFOR=1 CONVERTS A TEXT TAPE1 INTO A DIRECT-ACCESS TAPE2 **\n";
    struct Case {
        const char* what;
        std::string tape1, tape2, cards;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a text TAPE1 restarted", ramp.text, ramp.direct, restart_cards(1, 1),
         {" ** FLOW DUMP TAPE1 CANNOT BE READ: it does not begin as a flow dump does **\n",
          " ** TAPE1 IS A TEXT FLOW DUMP; A DIRECT-ACCESS ONE WAS EXPECTED **\n", text_hint}},
        {"a text TAPE1 to be converted into text", ramp.text, ramp.direct, convert_cards(2),
         {" ** FLOW DUMP TAPE1 CANNOT BE READ: ", " ** TAPE1 IS A TEXT FLOW DUMP; A DIRECT-ACCESS ONE WAS EXPECTED **\n",
          text_hint}},
        {"a text TAPE2 beside a direct TAPE1", ramp.direct, ramp.text, kSideBySide,
         {" ** FLOW DUMP TAPE2 CANNOT BE READ: ", " ** TAPE2 IS A TEXT FLOW DUMP; A DIRECT-ACCESS ONE WAS EXPECTED **\n",
          text_hint}},
        {"a direct TAPE1 to be converted from text", ramp.direct, ramp.direct, convert_cards(1),
         {" ** FLOW DUMP TAPE1 CANNOT BE READ: ",
          " ** TAPE1 IS A DIRECT-ACCESS FLOW DUMP; A TEXT ONE WAS EXPECTED (IUNFOR=1) **\n",
          " ** A RESTART WITH IANS=1 AND IUNFOR=0 READS A DIRECT-ACCESS TAPE1 AS IT IS **\n",
          " ** A RUN WITH IANS=1 AND IUNFOR=2 CONVERTS A DIRECT-ACCESS TAPE1 INTO A TEXT TAPE2 **\n"}},
        {"a direct TAPE1 cut short", ramp.direct.substr(0, 2048 * 3), ramp.direct, restart_cards(1, 1),
         {" ** FLOW DUMP TAPE1 CANNOT BE READ: the file ends within record 4 **\n",
          " ** A DIRECT-ACCESS FLOW DUMP WAS EXPECTED **\n"}},
        {"a text TAPE1 cut short", ramp.text.substr(0, ramp.text.size() / 2), ramp.direct, convert_cards(1),
         {" ** FLOW DUMP TAPE1 CANNOT BE READ: ", " ** A TEXT FLOW DUMP WAS EXPECTED (IUNFOR=1) **\n"}},
    };
    for (const Program& p : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::write_file("TAPE1", c.tape1);
            test::write_file("TAPE2", c.tape2);
            const auto r = run_with(p, kMesh + c.cards);
            std::vector<std::string> said{" IANS = 1\n"};
            said.insert(said.end(), c.said.begin(), c.said.end());
            expect_refused(r, c.tape1, c.tape2, said);
            EXPECT_FALSE(has(r.out, "IS IT A FLOW DUMP")) << r.out;
            EXPECT_FALSE(has(r.out, "(IUNFOR = 2)")) << r.out;
            EXPECT_EQ(count_of(r.out, " IS A "), c.said.size() > 2 ? 1 : 0) << r.out;
        }
    // The hint followed: the conversion, the new TAPE2 renamed, the restart.
    test::write_file("TAPE1", ramp.text);
    auto r = run(kMesh + convert_cards(1));
    ASSERT_EQ(r.status, 0) << r.out;
    fs::rename("TAPE2", "TAPE1");
    r = run(kMesh + restart_cards(1, 1));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {"INITIAL CONVERGENCE TEST", " TIME STEP NUMBER = 1\n"})) << r.out;
}

namespace {

// TEXT with the byte B put at column COL (from 0) of line LINE (from 1); PUT_AFTER: after the
// line's last character instead.
std::string with_byte(std::string text, int line, std::size_t col, char b, bool put_after = false) {
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) at = text.find('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    if (put_after) {
        text.insert(end, 1, b);
    } else {
        text[at + col] = b;
    }
    return text;
}

// The line (from 1) of a text dump that holds item K (from 0): 4 items a line.
int line_of_item(long K) { return static_cast<int>(K / 4) + 1; }

// The item (from 0) of the first node's x in a SAVE of the data base, from the items of the
// text SAVE: the header, NREQNS and MAXNREQNS (M), TIME and DT, the M x M couplings, ISYM, the
// five counts (nrelin the second), nrson, the families, the neighbours, the three list heads,
// NADRES, the first element's nine nicknames.
long save_first_node_item(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> items;
    for (double v; in >> v;) items.push_back(v);
    const long M = std::lround(items.at(11));
    const long nrelin = std::lround(items.at(static_cast<std::size_t>(16 + M * M)));
    return 20 + M * M + nrelin + 5 * 7750 + 4 * nrelin + 3 + 8000 + 9;
}

// A direct-access dump whose first item has a line end in its fifth byte (the lowest byte but
// four of the mantissa, zero in the integers of a dump's head): the item still rounds to its
// integer.
std::string with_line_end(std::string direct) {
    direct[4] = '\n';
    return direct;
}

std::string refused_line(int line, const std::string& file, int code) {
    return "LINE " + std::to_string(line) + " OF " + file + " HOLDS A CONTROL CHARACTER (CODE " + std::to_string(code) + ")";
}

}  // namespace

// A control character in a text flow dump or a text SAVE (at the head, inside a number, on the
// line of a node's coordinates) is named with its line and code, as every reader names it: the
// dump is refused whole and called no other kind than it is, the files and the data base stay
// as they were, and the run ends with status 1. A direct-access file read as text holds control
// characters from its first line: it is still named as the dump of the other form it is.
TEST(BostraFlowRestart, AControlCharacterInATextDumpIsNamedWithItsLineAndCode) {
    test::BostraDir dir(kConfig);
    const Dumps ramp = two_steps(kMesh);
    // The SAVEs of the ramp's data base, text and direct access.
    ASSERT_EQ(run(kMesh + "STORAGE\nSAVE,UNFORM,FILE=T\nSAVE,FILE=D\nEND\n" + kLeave).status, 0);
    const std::string save_text = bytes("data/T"), save_direct = bytes("data/D");
    const int node_line = line_of_item(kItemFirstNode), save_node_line = line_of_item(save_first_node_item(save_text));
    const std::string recover = "CUSTOM\nFLOW\nSTORAGE\nRECOVER,UNFORM,FILE=T\nSAVE,FILE=AFTER\nEND\n" + kLeave;
    const std::string hint = " ** IS IT A DUMP? UNFORM MUST BE GIVEN IF AND ONLY IF THE SAVE GAVE IT **";
    struct Case {
        const char* what;
        std::string tape1, save;  // TAPE1 (read by the conversion of a text dump), or data/T
        std::vector<std::string> said;
        std::vector<std::string> absent;
    };
    const std::string cannot = " ** FLOW DUMP TAPE1 CANNOT BE READ: ";
    const std::string text_expected = "A TEXT FLOW DUMP WAS EXPECTED";
    const Case cases[] = {
        {"the head of a flow dump", with_byte(ramp.text, 1, 0, '\x01'), "",
         {cannot + refused_line(1, "TAPE1", 1) + " **\n"}, {text_expected, " IS A "}},
        {"a number of the table of first locations", with_byte(ramp.text, line_of_item(kItemNadres), 5, '\x7f'), "",
         {cannot + refused_line(line_of_item(kItemNadres), "TAPE1", 127) + " **\n"}, {text_expected, " IS A "}},
        {"the line of a node's coordinates", with_byte(ramp.text, node_line, 0, '\0', true), "",
         {cannot + refused_line(node_line, "TAPE1", 0) + " **\n"}, {text_expected, " IS A "}},
        // A line end in the lowest byte of the first item, which still reads as its integer:
        // the first line is short, and refused.
        {"a direct-access flow dump read as text", with_line_end(ramp.direct), "",
         {cannot + refused_line(1, "TAPE1", 0) + " **\n",
          " ** TAPE1 IS A DIRECT-ACCESS FLOW DUMP; A TEXT ONE WAS EXPECTED (IUNFOR=1) **\n"},
         {text_expected}},
        {"the head of a SAVE", "", with_byte(save_text, 1, 0, '\x1b'),
         {" ** RECOVER REFUSED: data/T **\n", " ** " + refused_line(1, "data/T", 27) + "; NOTHING HAS BEEN CHANGED **\n"},
         {hint, "\x1b"}},
        {"the line of a node's coordinates in a SAVE", "", with_byte(save_text, save_node_line, 3, '\x02'),
         {" ** RECOVER REFUSED: data/T **\n",
          " ** " + refused_line(save_node_line, "data/T", 2) + "; NOTHING HAS BEEN CHANGED **\n"},
         {hint}},
        {"a direct-access SAVE read as text", "", with_line_end(save_direct),
         {" ** RECOVER REFUSED: data/T **\n", " ** " + refused_line(1, "data/T", 0) + "; NOTHING HAS BEEN CHANGED **\n",
          hint + "\n"},
         {}},
    };
    for (const Program& p : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            fs::remove("data/AFTER");
            test::RunResult r;
            if (!c.tape1.empty()) {
                test::write_file("TAPE1", c.tape1);
                test::write_file("TAPE2", ramp.direct);
                std::vector<std::string> said{" IANS = 1\n"};
                said.insert(said.end(), c.said.begin(), c.said.end());
                r = run_with(p, kMesh + convert_cards(1));
                expect_refused(r, c.tape1, ramp.direct, said);
            } else {
                test::write_file("data/T", c.save);
                test::write_file("decks/ramp.com", recover);
                r = test::run_program(p.exe, "ramp\ngo\ngo\ngo\n", {}, 30);
                EXPECT_EQ(r.status, 1) << r.out;
                EXPECT_TRUE(test::in_order(r.out, c.said)) << r.out;
                EXPECT_EQ(count_of(r.out, "RECOVER REFUSED"), 1);
                EXPECT_EQ(bytes("data/T"), c.save);
                // Nothing was recovered: the SAVE after it is of the empty data base, not the ramp.
                EXPECT_LT(bytes("data/AFTER").size(), save_direct.size());
            }
            for (const std::string& a : c.absent) EXPECT_FALSE(has(r.out, a)) << a << "\n" << r.out;
        }
}

namespace {

// A node of a direct-access flow dump: its number, the item (from 0) of its x, and x and y.
struct DumpedNode {
    int node;
    long item;
    double x, y;
};

// The nodes of the direct-access flow dump DIRECT in the order it holds them.
std::vector<DumpedNode> dumped_nodes(const std::string& direct) {
    std::vector<double> v(direct.size() / 8);
    std::memcpy(v.data(), direct.data(), v.size() * 8);
    auto whole = [](double d) { return static_cast<long>(std::lround(d)); };
    const long NRELEM = whole(v.at(23)), nrelin = whole(v.at(24));
    long at = 28 + nrelin + 5 * 7750 + 4 * nrelin + 3;
    const long nadres = at;
    at += 8000;
    std::vector<DumpedNode> nodes;
    std::vector<char> seen(8001, 0);
    for (long e = 0; e < NRELEM; ++e) {
        const long nicks = at;
        at += 10;
        for (long k = 0; k < 9; ++k) {
            const long node = whole(v.at(static_cast<std::size_t>(nicks + k))) / 100;
            if (node <= 0 || seen[static_cast<std::size_t>(node)]) continue;
            nodes.push_back({static_cast<int>(node), at, v.at(static_cast<std::size_t>(at)), v.at(static_cast<std::size_t>(at + 1))});
            at += 2;
            if (whole(v.at(static_cast<std::size_t>(nadres + node - 1))) == 0) continue;
            seen[static_cast<std::size_t>(node)] = 1;
            for (;;) {
                at += 9;
                if (whole(v.at(static_cast<std::size_t>(at - 1))) == 0) break;
            }
        }
    }
    return nodes;
}

// Whether DUMP holds a node at (X, Y).
bool has_node_at(const std::vector<DumpedNode>& dump, double X, double Y) {
    return std::any_of(dump.begin(), dump.end(), [&](const DumpedNode& n) { return n.x == X && n.y == Y; });
}

// The first node of DUMP in the squares of 0.5 of the ramp's flat part (x < 2) that OK takes;
// what the adaptation refined depends on the flow.
DumpedNode first_node(const std::vector<DumpedNode>& dump, const std::function<bool(const DumpedNode&)>& OK,
                      const char* what) {
    for (const DumpedNode& n : dump)
        if (n.x < 2 && OK(n)) return n;
    throw std::runtime_error(std::string("the adapted dump holds no ") + what);
}

// A place as the refusal gives it: the free format of these short binary fractions.
std::string place_text(double X, double Y) {
    auto one = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, v == std::trunc(v) ? "%.1f" : "%g", v);
        return std::string(b);
    };
    return one(X) + " " + one(Y);
}

}  // namespace

// An adapted dump of the ramp (its refined elements split: the new vertices in the middles of
// the 0.5 x 0.5 squares' sides and at their centres) is read onto the ramp's initial
// mesh in memory. Every node of it must lie where that refinement puts it: a node moved along its
// side, across it, a node at an element's centre moved, or one moved far off (the fault that
// folded elements and stepped on with status 0), is refused in both forms by both programs,
// naming the node, where the dump has it and where the mesh puts it; the files stay as they
// were. The dump as the adaptation wrote it is taken, as before.
TEST(BostraFlowRestart, ANodeOfAnAdaptedDumpThatIsNotWhereTheRefinementPutsItIsNamed) {
    test::BostraDir dir(kConfig);
    ASSERT_EQ(run(kMesh + fresh(0, 2) + kLeave).status, 0);
    ASSERT_EQ(run(kMesh + adapt(1)).status, 0);
    const std::string adapted = bytes("TAPE1");
    ASSERT_GT(dump_element_count("TAPE1"), 16);
    ASSERT_EQ(run(kMesh + convert_cards(2)).status, 0);  // the text form, in TAPE2
    const std::string adapted_text = bytes("TAPE2");
    const auto nodes = dumped_nodes(adapted);
    // On the flat part of the ramp, whose initial squares are 0.5 wide: the middle of a floor
    // side of a square that was split, the middle of a vertical side, and the centre of a square
    // split into four (the middles of its four sides are there too).
    auto quarter = [](double v) { return std::fmod(v, 0.5) == 0.25; };
    auto whole = [](double v) { return std::fmod(v, 0.5) == 0; };
    const DumpedNode wall = first_node(nodes, [&](const DumpedNode& n) { return n.y == 0 && quarter(n.x); }, "floor node");
    const DumpedNode side =
        first_node(nodes, [&](const DumpedNode& n) { return whole(n.x) && quarter(n.y); }, "middle of a vertical side");
    const DumpedNode centre = first_node(
        nodes,
        [&](const DumpedNode& n) {
            return quarter(n.x) && quarter(n.y) && has_node_at(nodes, n.x - 0.25, n.y) && has_node_at(nodes, n.x + 0.25, n.y) &&
                   has_node_at(nodes, n.x, n.y - 0.25) && has_node_at(nodes, n.x, n.y + 0.25);
        },
        "centre");
    struct Case {
        const char* what;
        DumpedNode node;
        double x, y;    // where the dump puts it
        bool text_too;  // read in the text form too (by the conversion), not only by a restart
    };
    const Case cases[] = {
        {"a wall node moved along the wall", wall, wall.x + 0.125, 0, true},
        {"a wall node moved off the wall", wall, wall.x, 0.125, false},
        {"an element's centre moved", centre, centre.x + 0.125, centre.y, true},
        {"a side's middle moved far off", side, 3, side.y, false},
    };
    for (const Program& p : test::bostra_and_quenby())
        for (const bool text : {false, true})
            for (const Case& c : cases) {
                if (text && !c.text_too) continue;
                SCOPED_TRACE(std::string(p.name) + ": " + c.what + (text ? ", text" : ", direct access"));
                test::write_file("TAPE1", text ? adapted_text : adapted);
                // A text dump keeps the walk's order and items of the direct-access one.
                set_dump_item("TAPE1", text, c.node.item, c.x);
                set_dump_item("TAPE1", text, c.node.item + 1, c.y);
                test::write_file("TAPE2", adapted);
                const std::string tape1 = bytes("TAPE1");
                const auto r = run_with(p, kMesh + (text ? convert_cards(1) : restart_cards(1, 1)));
                // The message names the node, where the dump has it and where the mesh puts it.
                expect_refused(r, tape1, adapted,
                               {" IANS = 1\n", " ** FLOW DUMP TAPE1 REFUSED: node " + std::to_string(c.node.node) + " of element ",
                                " lies at " + place_text(c.x, c.y) + "; the refinement of the mesh in memory puts it at " +
                                    place_text(c.node.x, c.node.y) + " **\n"});
                EXPECT_EQ(count_of(r.out, " REFUSED: "), 1);
            }
    // As the adaptation wrote it, in both forms: taken.
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::write_file("TAPE1", adapted);
        auto r = run_with(p, kMesh + restart_cards(1, 1));
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {"INITIAL CONVERGENCE TEST", " TIME STEP NUMBER = 1\n", " STORING IN TAPE2\n"})) << r.out;
        test::write_file("TAPE1", adapted_text);
        r = run_with(p, kMesh + convert_cards(1));
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, " dumping out...\n")) << r.out;
        EXPECT_FALSE(has(r.out, "REFUSED"));
    }
}

}  // namespace bostra_flow_e2e
