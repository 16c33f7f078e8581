// bostra and quenby in COMMAND mode without an X display: the plots and grid redraws typed at
// the terminal say once that there is no display, draw nothing on the screen and wait for
// nothing, write their LASER= files exactly as the same lines read from a deck write them,
// and the session goes on to its END with status 0. MENU mode still needs its display.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "graph_interf/xvfb.hpp"
#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_nodisplay_e2e {

namespace fs = std::filesystem;

const std::string kNodisplayTail = " - PLOTS GO TO THEIR LASER= FILES ONLY, NOT TO THE SCREEN\n";

// The line that says there is no display: DISPLAY unset, or the display that failed.
std::string nodisplay_line(const std::string& shown) {
    return (shown.empty() ? std::string(" NO DISPLAY: DISPLAY IS NOT SET")
                          : " NO DISPLAY: UNABLE TO OPEN DISPLAY '" + shown + "'") +
           kNodisplayTail;
}

// A plot file with the date of its stamp masked (two runs compared may straddle midnight).
std::string nodisplay_masked(const fs::path& file) {
    static const std::regex date(R"(\(\d{4}-\d{2}-\d{2})");
    return std::regex_replace(test::read_file(file), date, "(YYYY-MM-DD");
}

// The print/ files of the working folder, masked, by name.
std::map<std::string, std::string> nodisplay_prints() {
    std::map<std::string, std::string> out;
    if (!fs::exists("print")) return out;
    for (const auto& e : fs::directory_iterator("print")) out[e.path().filename().string()] = nodisplay_masked(e.path());
    return out;
}

struct NodisplayRun {
    test::RunResult r;
    std::map<std::string, std::string> prints;
};

// What every terminal run without a display must show: status 0, the line once on the
// terminal, nothing on stderr about a display, no window's farewell.
void nodisplay_check(const NodisplayRun& run, const std::string& line) {
    EXPECT_EQ(run.r.status, 0) << run.r.out << run.r.err;
    EXPECT_EQ(test::count_of(run.r.out, " NO DISPLAY: "), 1) << run.r.out;
    EXPECT_TRUE(test::has(run.r.out, "\n" + line)) << run.r.out;
    EXPECT_FALSE(test::has(run.r.err, "display")) << run.r.err;
    EXPECT_FALSE(test::has(run.r.out, "endpl: do not close window")) << run.r.out;
}

// The environments without a display: DISPLAY unset, DISPLAY naming a display no server holds.
struct NodisplayEnv {
    std::optional<std::string> display;
    std::string shown;
};
std::vector<NodisplayEnv> nodisplay_envs() {
    const std::string unused = test::unused_display();
    return {{std::nullopt, ""}, {unused, unused}};
}

struct NodisplayProgram {
    std::string exe;
    bool quenby;
};
std::vector<NodisplayProgram> nodisplay_programs() { return {{test::bostra_exe(), false}, {test::quenby_exe(), true}}; }

// ---- The flow run's post-processing menu, reached by @ in the deck ----

// The gallery deck of the flow example (quenby's variant for quenby) cut to one step; its lines
// of the post-processing menu, from the first plot to the END of the flow mesh menu.
struct FlowDecks {
    std::string deck;
    std::string lines;
};
FlowDecks nodisplay_flow_decks(bool quenby) {
    FlowDecks d;
    d.deck = test::flow_example(quenby ? "qgallery.com" : "gallery.com");
    test::replace_first(d.deck, "MAXTIME=30\n", "MAXTIME=1\n");
    const auto from = d.deck.find("TWODIM,");
    const std::string last = "FLOWMESH\nEND\n";
    const auto to = d.deck.find(last) + last.size();
    d.lines = d.deck.substr(from, to - from);
    return d;
}

NodisplayRun nodisplay_flow_run(const NodisplayProgram& p, bool typed) {
    test::TempDir dir;
    FlowDecks d = nodisplay_flow_decks(p.quenby);
    std::string input = "flow\n";
    if (typed) {
        // The deck hands the menu to the terminal with @, where the same lines are typed (with
        // answers for DRPLOT's halt after each of its two curves), and @ hands it back.
        d.deck.replace(d.deck.find(d.lines), d.lines.size(), "@\n");
        std::string lines = d.lines;
        test::replace_first(lines, "DRPLOT,LASER=XYPLOT\n", "DRPLOT,LASER=XYPLOT\ngo\ngo\n");
        input += lines + "@\n";
    } else {
        input += "go\ngo\n";
    }
    test::write_file("decks/flow.com", d.deck);
    NodisplayRun run{test::run_program(p.exe, input, {}, 60), {}};
    run.prints = nodisplay_prints();
    return run;
}

TEST(BostraNoDisplay, FlowPlotsTypedAtTheTerminalWriteTheFilesOfTheDeck) {
    for (const NodisplayProgram& p : nodisplay_programs()) {
        SCOPED_TRACE(p.exe);
        const NodisplayRun deck = nodisplay_flow_run(p, false);
        ASSERT_EQ(deck.r.status, 0) << deck.r.out;
        ASSERT_EQ(deck.prints.size(), 6u);
        for (const NodisplayEnv& env : nodisplay_envs()) {
            SCOPED_TRACE(env.shown);
            const test::ScopedEnv display("DISPLAY", env.display);
            const NodisplayRun typed = nodisplay_flow_run(p, true);
            nodisplay_check(typed, nodisplay_line(env.shown));
            EXPECT_TRUE(test::has(typed.r.out, "*** READING SWITCHED ***")) << typed.r.out;
            // The same six files, byte for byte (the stamp's date aside).
            EXPECT_EQ(typed.prints.size(), deck.prints.size());
            for (const auto& [name, text] : deck.prints) {
                SCOPED_TRACE(name);
                ASSERT_TRUE(typed.prints.count(name));
                EXPECT_TRUE(typed.prints.at(name) == text);
            }
        }
    }
}

// ---- GEOMETRY, its MESH and POST typed at the terminal ----

// 4 x 4 first-order squares on [0, 2] x [0, 2], its four sides on boundaries 1 to 4; the marks
// <nodes>, <geometry>, <boundary>, <mesh> and <post> take a row's lines.
const std::string kNodisplaySession =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\n0,0,2,0,2,2,0,2\nEND\n<nodes>END\n"
    "ELEMENT\nILOOP=4\nJLOOP=4\nLINEAR,1,1,REGION=1\nEND\n<geometry>"
    "BOUNDARY\nBOUNDARY=1\nIJ=1,1,5,1\nBOUNDARY=2\nIJ=5,1,5,5\nBOUNDARY=3\nIJ=1,5,5,5\nBOUNDARY=4\nIJ=1,1,1,5\n"
    "<boundary>END\n<mesh>END\n<post>END\nEND\nEND\n";

struct SessionRow {
    std::string what;
    std::string mark;
    std::string lines;
    std::vector<std::string> files;  // print/ files written
};

std::string nodisplay_session(const SessionRow& row) {
    std::string s = kNodisplaySession;
    test::replace_first(s, row.mark, row.lines);
    for (const char* m : {"<nodes>", "<geometry>", "<boundary>", "<mesh>", "<post>"})
        if (const auto at = s.find(m); at != std::string::npos) s.erase(at, std::string(m).size());
    return s;
}

// The session of ROW typed at the terminal (a project without a deck), or read from its deck;
// halts are answered from the terminal.
NodisplayRun nodisplay_session_run(const NodisplayProgram& p, const SessionRow& row, bool typed) {
    test::BostraDir dir;
    fs::create_directories("print");
    std::string session = nodisplay_session(row);
    std::string input = "case1\n";
    if (typed) {
        input += session;
    } else {
        // The deck has no halt answers; the terminal gives them.
        const auto go = session.find("go\n");
        if (go != std::string::npos) session.erase(go, 3);
        test::write_file("decks/case1.com", session);
        input += "go\n";
    }
    NodisplayRun run{test::run_program(p.exe, input, {}, 60), {}};
    run.prints = nodisplay_prints();
    return run;
}

TEST(BostraNoDisplay, GeometryMeshAndPostTypedAtTheTerminalGoOn) {
    // POST's SOLUTION warns that no solution was computed and halts once (go).
    const std::vector<SessionRow> rows{
        {"BOUNDARY redraws the grid", "<boundary>", "", {}},
        {"PLOT of NODES", "<nodes>", "PLOT,IJ,LASER=NODES\n", {"nodes"}},
        {"PLOT of GEOMETRY", "<geometry>", "PLOT\nNODE,LASER=GRID\n", {"grid"}},
        {"PLOT of BOUNDARY", "<boundary>", "PLOT\nIJ,LASER=BOUND\n", {"bound"}},
        {"MESH and its PLOT", "<mesh>", "MESH\nREFINE,1\nPLOT\nNO-LABEL,LASER=MESH\nEND\n", {"mesh"}},
        {"POST", "<post>", "POST\nSOLUTION\ngo\nTWODIM\nLASER=MAP\nEND\nEND\nEND\n", {"map"}},
    };
    for (const NodisplayProgram& p : nodisplay_programs()) {
        for (const SessionRow& row : rows) {
            SCOPED_TRACE(p.exe + ": " + row.what);
            const NodisplayRun deck = nodisplay_session_run(p, row, false);
            ASSERT_EQ(deck.r.status, 0) << deck.r.out;
            const test::ScopedEnv display("DISPLAY", std::nullopt);
            const NodisplayRun typed = nodisplay_session_run(p, row, true);
            nodisplay_check(typed, nodisplay_line(""));
            std::vector<std::string> written;
            for (const auto& [name, text] : typed.prints) written.push_back(name);
            EXPECT_EQ(written, row.files);
            for (const std::string& name : row.files) {
                SCOPED_TRACE(name);
                ASSERT_TRUE(deck.prints.count(name) && typed.prints.count(name));
                EXPECT_TRUE(typed.prints.at(name) == deck.prints.at(name));
            }
        }
    }
}

// The display of config.sys's NODE= (its screen 0) is the one named. Skipped where a server
// holds that display on this machine.
TEST(BostraNoDisplay, TheNodeOfConfigSysIsTheDisplayNamed) {
    if (Display* dpy = XOpenDisplay("unix:0")) {
        XCloseDisplay(dpy);
        GTEST_SKIP() << "a server holds unix:0";
    }
    const test::ScopedEnv display("DISPLAY", std::nullopt);
    for (const NodisplayProgram& p : nodisplay_programs()) {
        SCOPED_TRACE(p.exe);
        test::BostraDir dir("MODE,COMMAND\nDISPLAY,MONO,NODE=UNIX\nCUSTOM,0\n");
        SessionRow row{"", "<boundary>", "", {}};
        NodisplayRun run{test::run_program(p.exe, "case1\n" + nodisplay_session(row), {}, 60), {}};
        nodisplay_check(run, nodisplay_line("unix:0"));
    }
}

// MENU mode opens its window before the project prompt: without a display the run ends there.
TEST(BostraNoDisplay, MenuModeStillEndsAtOnce) {
    const test::ScopedEnv display("DISPLAY", std::nullopt);
    for (const NodisplayProgram& p : nodisplay_programs()) {
        SCOPED_TRACE(p.exe);
        test::BostraDir dir("MODE,MENU\nDISPLAY,COLOR\nCUSTOM,0\n");
        const auto r = test::run_program(p.exe, "case1\nEND\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Trevan:  unable to open display ''\n");
        EXPECT_FALSE(test::has(r.out, "PROJECT_NAME")) << r.out;
        EXPECT_FALSE(test::has(r.out, " NO DISPLAY: ")) << r.out;
    }
}

}  // namespace bostra_nodisplay_e2e
