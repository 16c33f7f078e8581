// Every way a flow run can end judges what it leaves: the state it ends on and the flow dumps it
// wrote. A state left with a negative pressure or density, a dump of the run that holds one, or
// a last step in which convert raised a negative pressure to 1.0E-30 is no result: the end
// says so and the run ends with status 1, and QUIT's error listing then does not say "RUN
// COMPLETED SUCCESSFULLY". A conversion that copies an earlier run's negative state says so
// and keeps its status. Each way out is run by bostra and by quenby, on a tube that goes
// negative within a few steps, and what the end names is read back from the dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_flow_run_end_e2e {

namespace {

using test::verify::kGamma;

// A Mach 3 stream into a closed tube: 8 x 1 elements of 1/8 from x = 0 to 1, the inflow open
// (1), the far end a wall (2), the sides symmetry lines (4); the viscosity 312 at VISCOEFF 0.5,
// ALPHA 1, CFL 1. The shock that forms at the end overshoots: the fifth and sixth steps leave
// a negative pressure at two vertices, the seventh meets the sixth's at its points (convert
// raises it to 1.0E-30) and leaves a sound state, the tenth leaves a negative one again.
const std::string kTube =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,9,2\n0,0,1,0,1,0.125,0,0.125\nEND\nEND\n"
    "ELEMENT\nILOOP=8\nJLOOP=1\nLINEAR,1,1,REGION=1\nEND\n"
    "BOUNDARY\nBOUNDARY=4\nREGION=1\nIJ=1,1,9,1\nIJ=1,2,9,2\nBOUNDARY=2\nREGION=1\nIJ=9,1,9,2\n"
    "BOUNDARY=1\nREGION=1\nIJ=1,1,1,2\nEND\nEND\n";

std::string head(int IUNFOR, int IANS) {
    return "EXECUTE\nNRBREAKS=0\nIUNFOR=" + std::to_string(IUNFOR) +
           "\nPROBLEM=TUBE\nREYNOLD=1E10\nRMACH=3\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\nITIP=0\nLENBUF=10000\nIANS=" +
           std::to_string(IANS) + "\n";
}
const std::string kStep = "ALPHA=1\nBETA=0.5\nIVISCFL=312\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=1\nNOPENAL=0\nEPSPENAL=0.001\n";
std::string loop(int MAXTIME) {
    return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=1e-6\nISOLVER=1\nGMRESEPS=1e-6\nIAVE=0\n";
}
std::string fresh(int MAXTIME) { return head(0, 0) + "INIREF=0\n" + kStep + "END\n" + loop(MAXTIME); }
// A restart from TAPE1 that keeps its time step: the steps go on as the fresh run's would.
std::string restart(int MAXTIME) { return head(0, 1) + kStep + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=0\n" + loop(MAXTIME); }
// After a block: the menu's END, MAXTIME=0, and the module, problem and main menus' END.
const std::string kLeave = "END\nMAXTIME=0\nEND\nEND\nEND\n";

double pressure(const std::array<double, 4>& U) {
    return (kGamma - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0]));
}

// The first location of each node of a direct-access flow dump, as the index of its first item
// (the old density; then the new density, and so on by component, old before new), walked as
// the dump's table of items lays the nodes out; VERTEX for a node first met at a vertex.
struct Location {
    std::size_t at;
    bool vertex;
    int order;
};
std::vector<Location> first_locations(const std::vector<double>& items) {
    std::size_t at = 0;
    auto whole = [&items](std::size_t i) { return static_cast<int>(std::lround(items.at(i))); };
    const int MAXTRE = whole(0), MAXNOD = whole(1);
    at = 6 + 17;
    const int NRELEM = whole(at), nrelin = whole(at + 1);
    at += 5 + static_cast<std::size_t>(nrelin + 5 * MAXTRE + 4 * nrelin + 3);
    const std::size_t nadres = at;
    at += static_cast<std::size_t>(MAXNOD);
    std::vector<Location> out;
    std::vector<bool> seen(static_cast<std::size_t>(MAXNOD) + 1);
    for (int e = 0; e < NRELEM; ++e) {
        const std::size_t nicks = at;
        at += 10;
        for (std::size_t k = 0; k < 9; ++k) {
            const int nick = whole(nicks + k), node = nick / 100;
            if (node <= 0 || seen[static_cast<std::size_t>(node)]) continue;
            seen[static_cast<std::size_t>(node)] = true;
            at += 2;
            if (whole(nadres + static_cast<std::size_t>(node - 1)) == 0) continue;
            out.push_back({at, k < 4, nick % 100});
            at += 8;
            while (whole(at++) != 0) at += 8;
        }
    }
    return out;
}

std::vector<double> dump_items(const std::string& path) {
    const std::string bytes = test::read_file(path);
    std::vector<double> items(bytes.size() / sizeof(double));
    std::memcpy(items.data(), bytes.data(), items.size() * sizeof(double));
    return items;
}

// What a direct-access dump holds, read here: its time and its vertices of negative pressure
// or density, the worst first.
struct Negatives {
    double TIME = 0;
    std::vector<test::DumpNode> nodes;
    double worst = 0;
};
Negatives negatives(const std::string& path) {
    Negatives n;
    const std::vector<double> items = dump_items(path);
    n.TIME = items.at(4);
    for (const Location& l : first_locations(items)) {
        if (!l.vertex) continue;
        const test::DumpNode d{items[l.at - 2], items[l.at - 1], {items[l.at + 1], items[l.at + 3], items[l.at + 5], items[l.at + 7]},
                               {items[l.at], items[l.at + 2], items[l.at + 4], items[l.at + 6]}};
        if (!(d.U[0] > 0) || pressure(d.U) < 1e-30) n.nodes.push_back(d);
    }
    std::sort(n.nodes.begin(), n.nodes.end(), [](const test::DumpNode& a, const test::DumpNode& b) {
        return pressure(a.U) < pressure(b.U);
    });
    if (!n.nodes.empty()) n.worst = pressure(n.nodes.front().U);
    return n;
}

// The line with which the end names the worst node of a state: its count, value and place.
struct Named {
    int count = 0;
    double value = 0, X = 0, Y = 0;
};
// The numbers of the first match of RE (count, value, X, Y as its groups 1 to 4) in OUT.
bool named(const std::string& out, const std::regex& re, Named& n) {
    std::smatch m;
    if (!std::regex_search(out, m, re)) return false;
    n = {std::stoi(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    return true;
}
const std::string kWorst = R"(THE WORST, PRESSURE = (\S+), AT NODE \d+ \(X = (\S+), Y = (\S+)\))";

// The named state is the dump's: the same count of negative vertices, the lowest pressure at the
// place named.
void expect_named_is(const Named& n, const Negatives& d) {
    ASSERT_FALSE(d.nodes.empty());
    EXPECT_EQ(n.count, static_cast<int>(d.nodes.size()));
    EXPECT_NEAR(n.value, d.worst, 1e-12 * std::fabs(d.worst));
    EXPECT_NEAR(n.X, d.nodes.front().x, 1e-12);
    EXPECT_NEAR(n.Y, d.nodes.front().y, 1e-12);
}

// The steps of a run's output in which "NEGATIVE PRESSURE!" was written, by their place among
// the run's steps (1, 2, ...), and the TIME each step reached.
struct Steps {
    std::vector<int> clipped;
    std::vector<double> TIME;
};
Steps steps(const std::string& out) {
    Steps s;
    std::istringstream in(out);
    bool clipped = false;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(" TIME STEP NUMBER =", 0) == 0) clipped = false;
        if (l.rfind(" THE EULER STEP. TIME = ", 0) == 0) s.TIME.push_back(std::stod(l.substr(24)));
        if (l.rfind(" NEGATIVE PRESSURE!", 0) == 0 && !clipped && !s.TIME.empty()) {
            clipped = true;
            s.clipped.push_back(static_cast<int>(s.TIME.size()));
        }
    }
    return s;
}

// The clip line: how many steps met a negative pressure, of how many, the last of them and its
// time; LAST when it says the last step was one of them.
const std::regex kClipLine(
    R"( \*\* (\d+) OF THE (\d+) STEPS OF THIS RUN MET A NEGATIVE PRESSURE, WHICH CONVERT RAISED TO 1\.0E-30; THE LAST OF THEM IS STEP (\d+) \(TIME = (\S+)\)(, THE STEP THAT MADE THE STATE THE RUN ENDS ON: THAT STATE IS NO RESULT)? \*\*\n)");

void expect_clip_line(const std::string& out, bool last) {
    const Steps s = steps(out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, kClipLine)) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    ASSERT_FALSE(s.clipped.empty());
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(s.clipped.size()));
    EXPECT_EQ(std::stoi(m[2]), static_cast<int>(s.TIME.size()));
    EXPECT_EQ(std::stoi(m[3]), s.clipped.back());
    EXPECT_DOUBLE_EQ(std::stod(m[4]), s.TIME[static_cast<std::size_t>(s.clipped.back() - 1)]);
    EXPECT_EQ(m[5].matched, last);
    EXPECT_EQ(s.clipped.back() == static_cast<int>(s.TIME.size()), last);
}

const std::regex kEndsWith(R"( \*\* THE RUN ENDS WITH (\d+) NODES? HOLDING A NEGATIVE PRESSURE OR DENSITY; )" + kWorst +
                           R"( \*\*\n \*\* (TAPE[12]) HOLDS THIS STATE: ADAPT IT)");

std::string tail(const std::string& out) { return out.substr(out.size() > 3000 ? out.size() - 3000 : 0); }

// named() as an expectation: a missing line fails the test and its case goes on to the next.
bool expect_named(const std::string& out, const std::regex& re, Named& n) {
    const bool found = named(out, re, n);
    EXPECT_TRUE(found) << tail(out);
    return found;
}

// The last line of OUT that is not empty.
std::string last_line(const std::string& out) {
    std::istringstream in(out);
    std::string last;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) last = l;
    return last;
}

// A fixture of a program: the dumps of a fresh run of six steps, TAPE1 (the sixth step's
// state) and TAPE2 (the fifth's), both with a negative pressure at two vertices.
struct Tapes {
    std::string tape1, tape2;
};

test::RunResult run(const test::Program& p, const std::string& deck, const std::string& input = "flow\n") {
    test::write_file("decks/flow.com", deck);
    std::filesystem::remove("decks/flow.err");
    return test::run_program(p.exe, input, {}, 120);
}

Tapes negative_tapes(const test::Program& p) {
    const auto r = run(p, kTube + fresh(6) + kLeave);
    EXPECT_EQ(r.status, 1) << tail(r.out);
    Tapes t{test::read_file("TAPE1"), test::read_file("TAPE2")};
    EXPECT_EQ(negatives("TAPE1").nodes.size(), 2u);
    EXPECT_EQ(negatives("TAPE2").nodes.size(), 2u);
    return t;
}

// The listing's closing lines of a run that failed, of one terminated in ROUTINE.
const std::string kTerminated = "\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n";
std::string terminated_in(std::string ROUTINE) {
    ROUTINE.resize(8, ' ');
    return kTerminated + "       TERMINATION OCCURED IN ROUTINE--" + ROUTINE + "\n";
}
const std::string kCompleted = "RUN COMPLETED SUCCESSFULLY";

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}


// A way out after a block of steps: the cards after the block, the terminal's input, the line
// of the stop that comes before the judgement (empty: none), the terminal's last line and the
// listing's end (empty: the judgement's own lines end both).
struct Way {
    const char* what;
    std::string cards;
    std::string input;
    std::string stop;
    std::string last;
    std::string listing_end;
};

// What a restart from the sixth step's TAPE1 leaves, by its number of steps.
struct Leaves {
    const char* what;
    int MAXTIME;
    int status;
};
// Four steps: the tenth step's state, negative at two vertices, in TAPE1 (the seventh step met
// a negative pressure). One step: the seventh, met a negative pressure and left a sound state
// in TAPE2. Two: the eighth, sound, after the seventh: the run says it met one, and ends well.
constexpr Leaves kLeftNegative{"a state left negative", 4, 1};
constexpr Leaves kClippedLast{"the last step clipped", 1, 1};
constexpr Leaves kClippedEarlier{"a step before the last clipped", 2, 0};

void check_way(const test::Program& p, const Tapes& t, const Way& w, const Leaves& l) {
    SCOPED_TRACE(std::string(p.name) + ", " + w.what + ", " + l.what);
    test::write_file("TAPE1", t.tape1);
    test::write_file("TAPE2", t.tape2);
    const auto r = run(p, kTube + restart(l.MAXTIME) + w.cards, w.input);
    ASSERT_EQ(test::count_of(r.out, " STORING IN TAPE"), l.MAXTIME) << tail(r.out);
    EXPECT_EQ(r.status, l.status) << tail(r.out);
    const std::string last_dump = l.MAXTIME % 2 == 0 ? "TAPE1" : "TAPE2";
    const std::string other = l.MAXTIME % 2 == 0 ? "TAPE2" : "TAPE1";

    // The state it ends on: named with its dump when negative; the dump holds what is named.
    Named n;
    std::smatch m;
    if (l.MAXTIME == kLeftNegative.MAXTIME) {
        ASSERT_TRUE(std::regex_search(r.out, m, kEndsWith)) << tail(r.out);
        n = {std::stoi(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
        EXPECT_EQ(m[5].str(), last_dump);
        expect_named_is(n, negatives(last_dump));
    } else {
        EXPECT_FALSE(test::has(r.out, " ** THE RUN ENDS WITH ")) << tail(r.out);
        EXPECT_TRUE(negatives(last_dump).nodes.empty());
    }
    // The other dump this run wrote is sound, and nothing names it.
    if (l.MAXTIME > 1) {
        EXPECT_TRUE(negatives(other).nodes.empty());
    }
    EXPECT_FALSE(test::has(r.out, ", WRITTEN BY THIS RUN, HOLDS ")) << tail(r.out);
    expect_clip_line(r.out, l.MAXTIME == kClippedLast.MAXTIME);

    // The judgement comes after the last step and the stop's own line, and before the end's.
    const auto judged = r.out.find(" ** ", r.out.rfind(" STORING IN TAPE"));
    ASSERT_NE(judged, std::string::npos);
    if (!w.stop.empty()) {
        EXPECT_LT(r.out.rfind(" STORING IN TAPE"), r.out.find(w.stop)) << tail(r.out);
        EXPECT_LT(r.out.find(w.stop), judged) << tail(r.out);
    }
    const std::string last = last_line(r.out);
    if (w.last.empty()) {
        EXPECT_TRUE(std::regex_match(last + "\n", kClipLine)) << last;
    } else {
        EXPECT_EQ(last.rfind(w.last, 0), 0u) << last;
    }

    // The listing: the judgement's lines when they fail the run, and no success.
    const std::string listing = test::read_file("decks/flow.err");
    std::smatch c;
    ASSERT_TRUE(std::regex_search(r.out, c, kClipLine));
    if (l.status == 1) {
        EXPECT_TRUE(test::has(listing, c[0].str())) << listing;
        EXPECT_TRUE(w.listing_end.empty() ? ends_with(listing, c[0].str()) : ends_with(listing, w.listing_end)) << listing;
        EXPECT_FALSE(test::has(listing, kCompleted)) << listing;
    } else {
        EXPECT_FALSE(test::has(listing, c[0].str())) << listing;
    }
}

const std::string kGo = "flow\ngo\n";

// MAXTIME=0 then END or QUIT, and QUIT on the post-processing menu's line: the judgement is the
// run's last word; QUIT's listing says the run did not complete, where it ends with status 1.
TEST(BostraFlowRunEnd, EndAndQuitAfterTheStepsJudgeWhatTheRunLeaves) {
    const Way ways[] = {
        {"MAXTIME=0, then END at the main menu", kLeave, "flow\n", "", "", ""},
        {"MAXTIME=0, then QUIT", "END\nMAXTIME=0\nQUIT\n", "flow\n", "", "", kTerminated},
        {"QUIT on the post-processing menu's line", "QUIT\n", "flow\n", "", "", kTerminated},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        test::BostraDir dir(test::verify::kFlowConfig);
        const Tapes t = negative_tapes(p);
        for (const Way& w : ways)
            for (const Leaves& l : {kLeftNegative, kClippedLast}) check_way(p, t, w, l);
        // A run that met a negative pressure before its last step says so and ends well: QUIT's
        // listing says the run completed.
        check_way(p, t, ways[0], kClippedEarlier);
        check_way(p, t, ways[1], kClippedEarlier);
        EXPECT_EQ(test::read_file("decks/flow.err"), "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n");
    }
}

// ADAPTH after the block, a card from the deck that lacks the name asked for, and the end of
// the input: the stop's line, then the judgement, then the stop's closing line.
TEST(BostraFlowRunEnd, StopsAfterTheStepsJudgeWhatTheRunLeaves) {
    const Way ways[] = {
        {"ADAPTH after the block", "ADAPTH\n", "flow\n", "STOP. For adaptivity you must restart program", "", ""},
        {"a card without MAXTIME from the deck", "END\nIUPDT=0\n", kGo, "MISSING DATA, NAME: MAXTIME",
         " *** RUN TERMINATED IN READI, SEE THE ERROR LISTING decks/flow.err", terminated_in("READI")},
        {"the end of the input", "END\n", "flow\n", " *** END OF TERMINAL INPUT - RUN ENDED ***",
         " *** RUN TERMINATED IN FFLDIN, SEE THE ERROR LISTING decks/flow.err", terminated_in("FFLDIN")},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        test::BostraDir dir(test::verify::kFlowConfig);
        const Tapes t = negative_tapes(p);
        for (const Way& w : ways)
            for (const Leaves& l : {kLeftNegative, kClippedLast}) check_way(p, t, w, l);
    }
}


// The line that names a dump, by what it says of it, with the dump's worst node.
std::regex dump_line(const std::string& says, const std::string& after = "") {
    return std::regex(R"( \*\* )" + says + R"(, HOLDS A NEGATIVE PRESSURE OR DENSITY AT (\d+) NODES?; )" + kWorst + after + R"( \*\*\n)");
}
const std::string kEarlier = ": AN EARLIER RUN'S STATE, WHICH DOES NOT CHANGE THIS RUN'S STATUS";

// The branches that end the run without a step: a stored mesh whose state is negative fails
// the run, one that the adaptation corrected does not, nor does an initial state stored after
// an earlier block of the run, but the earlier block's negative dump does; a conversion, and
// two dumps shown side by side, say that the state they read is negative and keep status 0.
TEST(BostraFlowRunEnd, BranchesThatStoreOrConvertJudgeWhatTheRunLeaves) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        // quenby answers the store and display questions with IWS=.
        const bool quenby = std::string(p.name) == "quenby";
        const std::string yes = quenby ? "IWS=1\n" : "1\n", no = quenby ? "IWS=0\n" : "0\n";
        test::BostraDir dir(test::verify::kFlowConfig);
        const Tapes t = negative_tapes(p);
        auto tapes = [&t] {
            test::write_file("TAPE1", t.tape1);
            test::write_file("TAPE2", t.tape2);
        };
        Named n;
        {
            SCOPED_TRACE("IREFIN: the negative state refined in a box and stored");
            tapes();
            const auto r = run(p, kTube + head(0, 1) + kStep + "IREFIN=1\nELSET=MESH\nIACT=1\nLEVMIN=0\nIXY=0\nELSET=MESH\nIACT=0\n" + yes);
            EXPECT_EQ(r.status, 1) << tail(r.out);
            if (expect_named(r.out, dump_line("TAPE1, WRITTEN BY THIS RUN"), n)) expect_named_is(n, negatives("TAPE1"));
            EXPECT_TRUE(ends_with(test::read_file("decks/flow.err"), terminated_in("NAVSTO1"))) << test::read_file("decks/flow.err");
            EXPECT_TRUE(test::has(test::read_file("decks/flow.err"), ", WRITTEN BY THIS RUN, HOLDS "));
        }
        {
            SCOPED_TRACE("IADAPT: the negative state adapted (corrected) and stored");
            tapes();
            const auto r = run(p, kTube + head(0, 1) + kStep + "IREFIN=0\nADAPTH\n" + no + no + "END\n" + yes);
            EXPECT_EQ(r.status, 0) << tail(r.out);
            EXPECT_TRUE(test::has(r.out, " CORRECTING NEGATIVE PRESSURES...")) << tail(r.out);
            EXPECT_FALSE(test::has(r.out, " ** ")) << tail(r.out);
            EXPECT_TRUE(negatives("TAPE1").nodes.empty());
            EXPECT_EQ(test::read_file("decks/flow.err"), terminated_in("NAVSTO1"));
        }
        {
            SCOPED_TRACE("IADAPT=2: the negative state adapted without a correction and stored");
            tapes();
            const auto r = run(p, kTube + head(0, 1) + kStep + "IREFIN=0\nEND\nIADAPT=2\nEND\nTAUREF=1\nHFLUXREF=1\nIWD=1\nIWS=0\nA1=0\nA2=1E30\nB31=0\nB32=0\nIWS=0\nIWS=2\nELSET=MESH\nEND\nIWS=0\nIWS=1\n");
            EXPECT_EQ(r.status, 1) << tail(r.out);
            if (expect_named(r.out, dump_line("TAPE1, WRITTEN BY THIS RUN"), n)) expect_named_is(n, negatives("TAPE1"));
        }
        {
            SCOPED_TRACE("INIREF: an initial state stored after a block of five steps");
            const auto r = run(p, kTube + fresh(5) + "END\nMAXTIME=0\n" + head(0, 0) + "INIREF=1\nEND\nELSET=MESH\nIACT=4\nEND\n" + yes);
            EXPECT_EQ(r.status, 1) << tail(r.out);
            EXPECT_TRUE(test::has(r.out, " STORING IN TAPE1...")) << tail(r.out);
            EXPECT_TRUE(negatives("TAPE1").nodes.empty());
            if (expect_named(r.out, dump_line("TAPE2, WRITTEN BY THIS RUN"), n)) expect_named_is(n, negatives("TAPE2"));
            EXPECT_FALSE(test::has(r.out, " ** THE RUN ENDS WITH ")) << tail(r.out);
        }
        {
            SCOPED_TRACE("IUNFOR=2 and 1: the negative state converted to text and back");
            tapes();
            auto r = run(p, kTube + head(2, 1));
            EXPECT_EQ(r.status, 0) << tail(r.out);
            if (expect_named(r.out, dump_line("TAPE1, READ BY THIS RUN AND COPIED INTO TAPE2", kEarlier), n)) expect_named_is(n, negatives("TAPE1"));
            EXPECT_EQ(test::read_file("decks/flow.err"), terminated_in("NAVSTO1"));
            std::filesystem::copy_file("TAPE2", "TAPE1", std::filesystem::copy_options::overwrite_existing);
            r = run(p, kTube + head(1, 1));
            EXPECT_EQ(r.status, 0) << tail(r.out);
            if (expect_named(r.out, dump_line("TAPE1, READ BY THIS RUN AND COPIED INTO TAPE2", kEarlier), n)) expect_named_is(n, negatives("TAPE2"));
        }
        {
            SCOPED_TRACE("IUNFOR=4: the two negative dumps side by side");
            tapes();
            const auto r = run(p, kTube + head(4, 1) + "END\n");
            EXPECT_EQ(r.status, 0) << tail(r.out);
            if (expect_named(r.out, dump_line("TAPE1, READ BY THIS RUN", kEarlier), n)) expect_named_is(n, negatives("TAPE1"));
        }
    }
}


// convert's stop on a density below 1.0E-30, met in a restart from an enriched mesh whose TAPE1
// holds a side's hierarchical density coefficient that makes the density negative inside the
// side's elements (the vertices' densities are those of gas) and a negative pressure at a
// vertex: the stop's line, the judgement of the state read, and the closing lines of a run
// terminated in CONVERT.
TEST(BostraFlowRunEnd, ConvertsStopOnANegativeDensityJudgesWhatTheRunLeaves) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        const std::string yes = std::string(p.name) == "quenby" ? "IWS=1\n" : "1\n";
        test::BostraDir dir(test::verify::kFlowConfig);
        // The initial state of the tube, its elements of order 2, stored in TAPE1.
        auto r = run(p, kTube + head(0, 0) + "INIREF=1\nEND\nELSET=MESH\nIACT=2\nLEVMIN=0\nNORD=2\nELSET=MESH\nIACT=0\nEND\n" + yes);
        ASSERT_EQ(r.status, 0) << tail(r.out);
        const std::string bytes = test::read_file("TAPE1");
        std::vector<double> items = dump_items("TAPE1");
        const auto locations = first_locations(items);
        const auto side = std::find_if(locations.begin(), locations.end(), [](const Location& l) { return !l.vertex && l.order == 2; });
        ASSERT_NE(side, locations.end());
        items[side->at] = items[side->at + 1] = 50;  // the side's density coefficient, old and new
        const Location vertex = locations.front();    // the inflow's corner, in the free stream
        ASSERT_TRUE(vertex.vertex);
        items[vertex.at + 6] = items[vertex.at + 7] = 0;  // its energy: the pressure -0.4 of its kinetic energy
        std::string patched(bytes);
        std::memcpy(patched.data(), items.data(), items.size() * sizeof(double));
        test::write_file("TAPE1", patched);
        Negatives read = negatives("TAPE1");
        ASSERT_EQ(read.nodes.size(), 1u);

        // The stored initial state has no time step yet: the restart takes a new one.
        std::string cards = kTube + restart(1) + kLeave;
        test::replace_first(cards, "IUPDT=0\n", "IUPDT=1\n");
        r = run(p, cards);
        EXPECT_EQ(r.status, 1) << tail(r.out);
        EXPECT_EQ(test::count_of(r.out, " STORING IN TAPE"), 0) << tail(r.out);
        const auto stop = r.out.find(" NEGATIVE DENSITY!");
        ASSERT_NE(stop, std::string::npos) << tail(r.out);
        Named n;
        ASSERT_TRUE(named(r.out.substr(stop), dump_line("TAPE1, READ BY THIS RUN", kEarlier), n)) << tail(r.out);
        expect_named_is(n, read);
        EXPECT_EQ(last_line(r.out).rfind(" *** RUN TERMINATED IN CONVERT, SEE THE ERROR LISTING decks/flow.err", 0), 0u)
            << tail(r.out);
        const std::string listing = test::read_file("decks/flow.err");
        EXPECT_TRUE(ends_with(listing, terminated_in("CONVERT"))) << listing;
    }
}

// A channel [0, 1.2] x [0, 1] whose floor turns up by DEG degrees at x = 0.2, N elements per
// unit length (N / 5 columns ahead of the ramp, N along it, N rows), the floor ahead numbered
// FLOOR, the ramp 2, the rest open; a fresh start at Mach M, ALPHA 1, CFL, IAVE 0, with the
// viscosity's two cards VISCOSITY and direct-access dumps, of 40 steps.
std::string ramp_deck(int N, double M, double DEG, int FLOOR, const std::string& VISCOSITY, double CFL) {
    const int A = N / 5;
    char rise[32];
    std::snprintf(rise, sizeof rise, "%.17g", std::tan(DEG * std::numbers::pi / 180));
    auto n = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return std::string(b);
    };
    auto s = [](int v) { return std::to_string(v); };
    std::string dialogue = head(0, 0);
    test::replace_first(dialogue, "RMACH=3", "RMACH=" + n(M));
    return "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1," + s(A + 1) + "," + s(N + 1) + "\n0,0,0.2,0,0.2,1,0,1\n" +
           "POINT=4,IJ=1,1," + s(N + 1) + "," + s(N + 1) + ",REGION=2\n0.2,0,1.2," + rise + ",1.2,1,0.2,1\nEND\nEND\n" +
           "ELEMENT\nILOOP=" + s(A) + "\nJLOOP=" + s(N) + "\nLINEAR,1,1,REGION=1\nILOOP=" + s(N) + "\nJLOOP=" + s(N) +
           "\nLINEAR,1,1,REGION=2\nEND\n" + "BOUNDARY\nBOUNDARY=" + s(FLOOR) + "\nREGION=1\nIJ=1,1," + s(A + 1) +
           ",1\nBOUNDARY=2\nREGION=2\nIJ=1,1," + s(N + 1) + ",1\nBOUNDARY=1\nREGION=1\nIJ=1,1,1," + s(N + 1) + "\nIJ=1," +
           s(N + 1) + "," + s(A + 1) + "," + s(N + 1) + "\nREGION=2\nIJ=1," + s(N + 1) + "," + s(N + 1) + "," + s(N + 1) +
           "\nIJ=" + s(N + 1) + ",1," + s(N + 1) + "," + s(N + 1) + "\nEND\nEND\n" + dialogue + "INIREF=0\nALPHA=1\nBETA=0.5\n" +
           VISCOSITY + "\nISUPG=0\nASUPG=0\nCFL=" + n(CFL) + "\nNOPENAL=0\nEPSPENAL=0.001\nEND\n" + loop(40) + kLeave;
}

// A breakdown (" ** THE FLOW RUN CANNOT GO ON **") names, of the dumps the run wrote, the one
// that holds the latest state without a negative pressure or density at a vertex, and only
// when one does: a dump that holds one is never called sound, and what the breakdown says of a
// dump agrees with what the end's judgement says of it. Each run breaks down after STEPS steps
// (its dumps, TAPE2 after the first step, TAPE1 after the second, ...); what each dump holds is
// read back from it here.
TEST(BostraFlowRunEnd, ABreakdownNamesTheDumpOfTheLastSoundStateOnlyWhenOneHoldsIt) {
    struct Case {
        const char* what;
        int N;
        double M, DEG;
        int FLOOR;
        const char* VISCOSITY;
        double CFL;
        int STEPS;
        const char* sound;  // the dump the breakdown names, or "" for none
    };
    const Case cases[] = {
        {"Mach 5 over 20 degrees, the floor ahead a wall 3: the first step's state negative", 20, 5, 20, 3,
         "IVISCFL=312\nVISCOEFF=0.5", 1, 1, ""},
        {"Mach 5 over 20 degrees: both steps' states negative", 10, 5, 20, 4, "IVISCFL=312\nVISCOEFF=0.5", 1, 2, ""},
        {"Mach 2 over 10 degrees at CFL 3: the third step's state negative, the second's sound", 10, 2, 10, 4,
         "IVISCFL=312\nVISCOEFF=0.25", 3, 3, "TAPE1"},
        {"Mach 3 over 10 degrees at CFL 2: the fourth step's state negative, the third's sound", 10, 3, 10, 4,
         "IVISCFL=312\nVISCOEFF=0.25", 2, 4, "TAPE2"},
        {"Mach 1.5 over 5 degrees without artificial viscosity at CFL 3: the first step's state sound", 10, 1.5, 5, 4,
         "IVISCFL=50\nVISCOEFF=0.5", 3, 1, "TAPE2"},
    };
    const std::regex kept(R"( \*\* THE FLOW RUN CANNOT GO ON \*\*\n.*\n( \*\* .* \*\*)\n)");
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::BostraDir dir(test::verify::kFlowConfig);
            const auto r = run(p, ramp_deck(c.N, c.M, c.DEG, c.FLOOR, c.VISCOSITY, c.CFL));
            EXPECT_EQ(r.status, 1) << tail(r.out);
            ASSERT_EQ(test::count_of(r.out, " STORING IN TAPE"), c.STEPS) << tail(r.out);
            std::smatch m;
            ASSERT_TRUE(std::regex_search(r.out, m, kept)) << tail(r.out);
            // The dumps the run wrote, read back: the latest sound one is the one to name.
            std::string latest;
            double latest_time = -1;
            for (const std::string tape : {"TAPE1", "TAPE2"}) {
                if (tape == "TAPE1" && c.STEPS < 2) continue;
                const Negatives d = negatives(tape);
                if (d.nodes.empty()) {
                    if (d.TIME > latest_time) latest = tape, latest_time = d.TIME;
                    // Nothing the end says calls it unsound.
                    EXPECT_FALSE(test::has(r.out, " ** " + tape + " HOLDS THIS STATE")) << tail(r.out);
                    EXPECT_FALSE(test::has(r.out, " ** " + tape + ", WRITTEN BY THIS RUN, HOLDS")) << tail(r.out);
                } else {
                    // The end's judgement names it as holding a negative state, and so it is.
                    EXPECT_TRUE(test::has(r.out, " ** " + tape + " HOLDS THIS STATE: ADAPT IT") ||
                                test::has(r.out, " ** " + tape + ", WRITTEN BY THIS RUN, HOLDS A NEGATIVE PRESSURE"))
                        << tail(r.out);
                }
            }
            EXPECT_EQ(latest, c.sound);
            EXPECT_EQ(m[1].str(), latest.empty() ? " ** NO DUMP OF THIS RUN HOLDS A SOUND STATE **"
                                                 : " ** " + latest + " HOLDS THE LAST SOUND STATE **");
        }
}

}  // namespace

}  // namespace bostra_flow_run_end_e2e
