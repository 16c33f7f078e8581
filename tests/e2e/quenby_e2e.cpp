// quenby against bostra on the same fixtures: the window of COMMAND-mode plots typed at the
// terminal, the title block without the user stamp, and the flow run's dialogue (the error
// loop's trace, the store questions, the post-processing menu's listing and the adaptation
// step's display questions), and the labels of the flow mesh menu's plot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graph_interf/xvfb.hpp"
#include "support/bostra_dir.hpp"
#include "support/plot_file.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace quenby_e2e {

namespace {

namespace fs = std::filesystem;
using test::count_of;
using test::has;

const std::string kConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

// A channel [0, 2] x [0, 1] of 4 x 2 elements: walls (boundary 4) below and above, open
// (boundary 1) at both ends.
const std::string kChannel =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nEND\nEND\nELEMENT\nILOOP=4\n"
    "JLOOP=2\nLINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=4\nIJ=1,1,5,1\nIJ=1,3,5,3\nBOUNDARY=1\nIJ=5,1,5,3\n"
    "IJ=1,1,1,3\nEND\nEND\n";

std::string head(int IANS) {
    return "EXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=CHANNEL\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\n"
           "IMPSHOCK=0\nITIP=0\nLENBUF=10000\nIANS=" +
           std::to_string(IANS) + "\n";
}

const std::string kStepParameters =
    "ALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\n";

std::string loop(int MAXTIME) {
    return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\n";
}

// A fresh start up to its post-processing menu.
const std::string kFreshToMenu = kChannel + head(0) + "INIREF=0\n" + kStepParameters;
// After that menu: no steps, the menu again, no more steps, and the module menus left.
const std::string kNoStepsAndLeave = loop(0) + "END\nMAXTIME=0\nEND\nEND\nEND\n";
// A restart from TAPE1 up to its post-processing menu.
const std::string kRestartToMenu = kChannel + head(1) + kStepParameters + "IREFIN=0\n";

// Runs EXE on project "chan" whose deck is DECK; TYPED follows the project name at the terminal.
test::RunResult run(const std::string& exe, const std::string& deck, const std::string& typed = "") {
    test::write_file("decks/chan.com", deck);
    return test::run_program(exe, "chan\n" + typed, {}, 60);
}

// Leaves TAPE1 with the state after two steps on the channel.
void two_steps() {
    const auto r = run(test::bostra_exe(), kFreshToMenu + "END\n" + loop(2) + "END\nMAXTIME=0\nEND\nEND\nEND\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(has(r.out, " STORING IN TAPE2")) << r.out;
}

// The numbers after TEXT on each line that begins with it.
std::vector<std::vector<double>> values_after(const std::string& out, const std::string& text) {
    std::vector<std::vector<double>> got;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(text, 0) != 0) continue;
        std::istringstream nums(l.substr(text.size()));
        std::vector<double> v;
        for (double x; nums >> x;) v.push_back(x);
        got.push_back(v);
    }
    return got;
}

// ---- The window of plots typed at the terminal ----

// A run of a program under the test's X server, whose top-level windows another client
// watches: "C" when one is created, "K" when that client sends one key press to it (once a
// window has been mapped for a moment), "D" when one is destroyed.
struct WatchedRun {
    test::RunResult r;
    std::string windows;
};

WatchedRun run_watched(const std::string& display, const std::string& exe, const std::string& deck,
                       const std::string& typed) {
    using Clock = std::chrono::steady_clock;
    WatchedRun w;
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) {
        w.windows = "no display";
        return w;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    test::write_file("decks/chan.com", deck);
    auto done = std::async(std::launch::async, [&] { return test::run_program_typed(exe, "chan\n" + typed, {}, 60); });
    std::map<Window, Clock::time_point> mapped;  // windows waiting for their key
    std::set<Window> keyed;
    auto events = [&] {
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                w.windows += "C";
            } else if (e.type == MapNotify && e.xmap.event == root) {
                if (!keyed.count(e.xmap.window)) mapped[e.xmap.window] = Clock::now();
            } else if (e.type == DestroyNotify && e.xdestroywindow.event == root) {
                w.windows += "D";
                // The program may give its next window the same identifier.
                mapped.erase(e.xdestroywindow.window);
                keyed.erase(e.xdestroywindow.window);
            }
        }
    };
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        events();
        for (auto it = mapped.begin(); it != mapped.end();) {
            // The key goes to a window that has been on the screen for a moment: a program that
            // ends without waiting for it is gone by then.
            if (Clock::now() - it->second < std::chrono::milliseconds(1500)) {
                ++it;
                continue;
            }
            XSetInputFocus(dpy, it->first, RevertToPointerRoot, CurrentTime);
            const KeyCode kc = XKeysymToKeycode(dpy, XK_space);
            XTestFakeKeyEvent(dpy, kc, True, 0);
            XTestFakeKeyEvent(dpy, kc, False, 0);
            XSync(dpy, False);
            w.windows += "K";
            keyed.insert(it->first);
            it = mapped.erase(it);
        }
    }
    w.r = done.get();
    // A window the program left open goes with its connection.
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XSync(dpy, False);
    events();
    XCloseDisplay(dpy);
    return w;
}

// The test's X server, named by DISPLAY, and a bound on the test's time while it runs.
struct XServer {
    test::Xvfb server;
    std::string error = server.start("1024x768x24");
    test::ScopedEnv env{"DISPLAY", server.display()};
    XServer() { alarm(170); }
    ~XServer() { alarm(0); }
    bool started() const { return error.empty(); }
};

// Two contour maps typed at the terminal in the post-processing menu of a fresh start (COMP is
// the menu's quantity: the flow post-processor's ICASE is no word of this menu, and a line that
// holds it is refused since the menu reads its lines against their declarations).
const std::string kTwoTypedPlots = "TWODIM,COMP=5\nTWODIM,COMP=8\nEND\n" + kNoStepsAndLeave;

TEST(QuenbyWindow, EachTypedPlotHasAWindowOfItsOwnWhereBostraKeepsOneToTheEnd) {
    XServer x;
    ASSERT_TRUE(x.started()) << x.error;
    test::BostraDir dir(kConfig);
    // The deck hands the menu to the terminal.
    const std::string deck = kFreshToMenu + "@\n";

    const WatchedRun q = run_watched(x.server.display(), test::quenby_exe(), deck, kTwoTypedPlots);
    EXPECT_EQ(q.r.status, 0) << q.r.out << q.r.err;
    EXPECT_FALSE(q.r.timed_out);
    // Each plot opens its window, waits for the key and closes it before the next plot; the end
    // of the run finds no window to close.
    EXPECT_EQ(q.windows, "CKDCKD") << q.r.out;
    EXPECT_FALSE(has(q.r.out, "endpl: do not close window")) << q.r.out;
    EXPECT_EQ(count_of(q.r.out, "MAPCNC 7..."), 2) << q.r.out;
    EXPECT_TRUE(has(q.r.out, " QORN END OF SESSION")) << q.r.out;

    const WatchedRun b = run_watched(x.server.display(), test::bostra_exe(), deck, kTwoTypedPlots);
    EXPECT_EQ(b.r.status, 0) << b.r.out << b.r.err;
    EXPECT_FALSE(b.r.timed_out);
    // One window for both plots, closed after one key at the end of the session.
    EXPECT_EQ(b.windows, "CKD") << b.r.out;
    EXPECT_EQ(count_of(b.r.out, " endpl: do not close window\n"), 2) << b.r.out;
    EXPECT_TRUE(test::in_order(b.r.out, {"MAPCNC 7...", " endpl: do not close window", "MAPCNC 7...",
                                         " endpl: do not close window", " QORN END OF SESSION"}))
        << b.r.out;
}

// ---- The title block ----

TEST(QuenbyTitle, APlotFromTheDeckHasNoStampAndNeedsNoUserName) {
    test::BostraDir dir(kConfig);
    fs::create_directories("print");
    test::ScopedEnv no_uname("UNAME", std::nullopt);
    // No display either: plots read from the deck draw no screen picture.
    test::ScopedEnv env("DISPLAY", test::unused_display());
    const std::string deck = kFreshToMenu + "TWODIM,COMP,8,LASER=MAP\nEND\n" + kNoStepsAndLeave;

    const auto q = run(test::quenby_exe(), deck);
    ASSERT_EQ(q.status, 0) << q.out << q.err;
    EXPECT_FALSE(has(q.out, "UNAME")) << q.out;
    const std::vector<std::string> ql = test::file_lines("print/map");
    EXPECT_TRUE(test::renders("print/map"));

    const auto b = run(test::bostra_exe(), deck);
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    EXPECT_TRUE(has(b.out, "| please, type: export UNAME=your_surname |")) << b.out;
    const std::vector<std::string> bl = test::file_lines("print/map");
    EXPECT_TRUE(test::renders("print/map"));

    // bostra's file is quenby's with the stamp's records inserted after the program's mark.
    ASSERT_GT(bl.size(), ql.size());
    std::size_t k = 0;
    while (k < ql.size() && ql[k] == bl[k]) ++k;
    ASSERT_GT(k, 0u);
    EXPECT_TRUE(has(bl[k - 1] + bl[k - 2] + bl[k - 3], "( BOSTRA ) show")) << k;
    const std::size_t extra = bl.size() - ql.size();
    EXPECT_LE(extra, 4u);
    EXPECT_TRUE(std::equal(ql.begin() + static_cast<long>(k), ql.end(), bl.begin() + static_cast<long>(k + extra)));
    int texts = 0;
    for (std::size_t i = k; i < k + extra; ++i) texts += has(bl[i], " rotate (");
    EXPECT_EQ(texts, 1);
}

// ---- The flow run's dialogue ----

TEST(QuenbyFlow, TheErrorLoopTracesTheElementCountAndNumberBesideTheSameErrors) {
    test::BostraDir dir(kConfig);
    two_steps();
    const auto q = run(test::quenby_exe(), kRestartToMenu + "ADAPTH\nIWS=0\nIWS=0\nEND\nIWS=1\n");
    ASSERT_EQ(q.status, 0) << q.out;
    two_steps();
    const auto b = run(test::bostra_exe(), kRestartToMenu + "ADAPTH\n0\n0\nEND\n1\n");
    ASSERT_EQ(b.status, 0) << b.out;

    const auto ql = values_after(q.out, " nrelem,iel,nel,error = ");
    const auto bl = values_after(b.out, " iel,error = ");
    EXPECT_FALSE(has(q.out, " iel,error = ")) << q.out;
    EXPECT_FALSE(has(b.out, "nrelem")) << b.out;
    ASSERT_EQ(ql.size(), 8u) << q.out;
    ASSERT_EQ(bl.size(), 8u) << b.out;
    std::set<int> elements;
    for (std::size_t i = 0; i < ql.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ql[i].size(), 4u);
        ASSERT_EQ(bl[i].size(), 2u);
        EXPECT_EQ(ql[i][0], 8);       // the active elements
        EXPECT_EQ(ql[i][1], i + 1.0);  // the loop count
        EXPECT_EQ(bl[i][0], i + 1.0);
        elements.insert(static_cast<int>(ql[i][2]));
        // The same estimate in the same order.
        EXPECT_EQ(ql[i][3], bl[i][1]);
    }
    EXPECT_EQ(elements, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(QuenbyFlow, StoreQuestionsTakeTheNamedFieldInQuenbyAndABareNumberInBostra) {
    test::BostraDir dir(kConfig);
    // A bare 1 to quenby's question stops the run from the deck.
    two_steps();
    auto r = run(test::quenby_exe(), kRestartToMenu + "ADAPTH\nIWS=0\nIWS=0\nEND\n1\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" STORE NEW MESH: IWS=(0/1)\n", "MISSING DATA, NAME: IWS"})) << r.out;
    EXPECT_FALSE(has(r.out, "STORE NEW MESH? 0/1")) << r.out;
    EXPECT_FALSE(has(r.out, "STORING IN TAPE1")) << r.out;
    EXPECT_TRUE(has(test::read_file("decks/chan.err"), "TERMINATION OCCURED IN ROUTINE--READI"));

    // IWS=1 stores in quenby.
    two_steps();
    r = run(test::quenby_exe(), kRestartToMenu + "ADAPTH\nIWS=0\nIWS=0\nEND\nIWS=1\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, " STORE NEW MESH: IWS=(0/1)\n IWS = 1\n STORING IN TAPE1\n")) << r.out;

    // bostra refuses the card IWS=1 of the deck, naming it with its line, and the run ends there:
    // the next card is meant for the next question.
    two_steps();
    r = run(test::bostra_exe(), kRestartToMenu + "ADAPTH\n0\n0\nEND\nIWS=1\n0\nIUPDT=0\n" + kNoStepsAndLeave, "go\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" STORE NEW MESH? 0/1\nIWS IS NOT A NUMBER\n*** UNKNOWN NAME IWS ***\n LINE ", ": IWS=1\n",
                                       " *** RUN TERMINATED IN READI0"}))
        << r.out;
    EXPECT_FALSE(has(r.out, "IUPDT = 0")) << r.out;
    EXPECT_FALSE(has(r.out, "STORING IN TAPE1")) << r.out;
}

// The adaptation's yes/no answers: bostra's bare numbers, quenby's IWS=. From the deck a card
// whose first field holds no number, or that holds a value more, is refused with its line and
// the run ends there (the next card, meant for the next question, is not read in its place);
// typed, the question is asked again and the session completes.
TEST(QuenbyFlow, TheAdaptationsYesNoAnswersHoldOneNumberAndNothingMore) {
    test::BostraDir dir(kConfig);
    struct Case {
        std::string exe;
        std::string answers;  // after ADAPTH: the display questions, the menu's END, the store question
        const char* bad;      // the card refused
        const char* why;
        const char* stop;
    };
    const Case cases[] = {
        {test::bostra_exe(), ",\n0\nEND\n0\n", ",", "(NOTHING) IS NOT A NUMBER\n", "READI0"},
        {test::bostra_exe(), "0,1\n0\nEND\n0\n", "0,1", "THE ANSWER 0 TAKES NOTHING MORE ON ITS CARD: 1.0\n", "READI0"},
        {test::bostra_exe(), "0\n0,1\nEND\n0\n", "0,1", "THE ANSWER 0 TAKES NOTHING MORE ON ITS CARD: 1.0\n", "READI0"},
        {test::bostra_exe(), "0\n0\nEND\n1,0\n", "1,0", "THE ANSWER 1 TAKES NOTHING MORE ON ITS CARD: 0.0\n", "READI0"},
        {test::bostra_exe(), "0\n0\nEND\n,\n", ",", "(NOTHING) IS NOT A NUMBER\n", "READI0"},
        {test::quenby_exe(), "IWS=0,1\nIWS=0\nEND\nIWS=0\n", "IWS=0,1", "IWS TAKES NOTHING MORE ON ITS CARD: 1.0\n", "READI"},
        {test::quenby_exe(), "IWS=0\nIWS=0\nEND\nIWS=1,0\n", "IWS=1,0", "IWS TAKES NOTHING MORE ON ITS CARD: 0.0\n", "READI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        two_steps();
        const std::string deck = kRestartToMenu + "ADAPTH\n" + c.answers + "IUPDT=0\n" + kNoStepsAndLeave;
        const auto r = run(c.exe, deck);
        EXPECT_EQ(r.status, 1) << r.out;
        const long line = std::count(deck.begin(), deck.begin() + static_cast<long>(deck.find(std::string("\n") + c.bad + "\n")), '\n') + 2;
        EXPECT_TRUE(test::in_order(r.out, {c.why, " LINE " + std::to_string(line) + " OF decks/chan.com: " + c.bad + "\n",
                                           std::string(" *** RUN TERMINATED IN ") + c.stop}))
            << r.out;
        EXPECT_FALSE(has(r.out, "STORING IN TAPE1")) << r.out;
        EXPECT_FALSE(has(r.out, "IUPDT = 0")) << r.out;
    }
    // Typed: asked again, then the next answer is taken; the mesh is stored.
    for (const auto& [exe, typed] : {std::pair{test::bostra_exe(), std::string(",\n0,1\nYES\n0\n0\nEND\n1,0\n1\n")},
                                     std::pair{test::quenby_exe(), std::string("IWS=0,1\nIWS=0\nIWS=0\nEND\nIWS=\nIWS=1\n")}}) {
        SCOPED_TRACE(exe);
        two_steps();
        test::write_file("decks/chan.com", kRestartToMenu + "ADAPTH\n@\n");
        const auto r = test::run_program_typed(exe, "chan\n" + typed, {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, "STORING IN TAPE1")) << r.out;
        EXPECT_TRUE(has(r.out, "TAKES NOTHING MORE ON ITS CARD")) << r.out;
        EXPECT_TRUE(has(r.out, "IS NOT A NUMBER")) << r.out;
        EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
    }
}

TEST(QuenbyFlow, AdaptationChosenAfterABlockStopsWithEachProgramsWords) {
    test::BostraDir dir(kConfig);
    const std::string deck = kFreshToMenu + "END\n" + loop(1) + "ADAPTH\n";
    const std::string rule1(46, '~'), rule2(46, '_');
    struct Case {
        std::string exe, line1, line2;
    };
    for (const Case& c : {Case{test::quenby_exe(), "STOP. For adaptivity you must restart program.",
                               "Use then:  deck_r  (instead deck)."},
                          Case{test::bostra_exe(), "STOP. For adaptivity you must restart program!",
                               "Use then:  deck_r  (instead of deck)."}}) {
        const auto r = run(c.exe, deck);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, rule1 + "\n" + c.line1 + "\n" + c.line2 + "\n" + rule2 + "\n")) << r.out;
        EXPECT_TRUE(has(r.out, " TIME STEP NUMBER = 1\n")) << r.out;
    }
}

TEST(QuenbyFlow, TheMenuListingEndsAtAdapthInQuenbyAndEndLeavesTheMenuInBoth) {
    test::BostraDir dir(kConfig);
    const std::string deck = kFreshToMenu + "END\n" + kNoStepsAndLeave;
    const std::string adapth = " ADAPTH............................h-adapt mesh\n";
    const std::string end = " END.......................................exit\n";
    const auto q = run(test::quenby_exe(), deck);
    EXPECT_EQ(q.status, 0) << q.out;
    // The menu is listed twice (before the steps and after them) and left with END each time.
    EXPECT_EQ(count_of(q.out, adapth), 2) << q.out;
    EXPECT_EQ(count_of(q.out, end), 0) << q.out;
    EXPECT_TRUE(test::in_order(q.out, {adapth, " type @\n", " MORE ITERATIONS ? (maxtime=?)"})) << q.out;
    const auto b = run(test::bostra_exe(), deck);
    EXPECT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(count_of(b.out, adapth + end), 2) << b.out;
}

TEST(QuenbyFlow, DisplayQuestionsAtTheTerminalAskAgainForAMissingField) {
    // An error display shown at the terminal goes to the screen.
    XServer x;
    ASSERT_TRUE(x.started()) << x.error;
    test::BostraDir dir(kConfig);
    two_steps();
    // The deck hands the display questions to the terminal, where the run ends storing the mesh.
    const std::string deck = kRestartToMenu + "ADAPTH\n@\n";
    const WatchedRun q = run_watched(x.server.display(), test::quenby_exe(), deck, "1\nIWS=1\nIWS=0\nIWS=0\nEND\nIWS=1\n");
    EXPECT_EQ(q.r.status, 0) << q.r.out;
    EXPECT_TRUE(test::in_order(q.r.out, {" DISPLAY ERRORS ? (IWS = 0/1)\n", "MISSING DATA, NAME: IWS", " IWS = 1\n",
                                         " DISPLAY ERRORS ? (IWS = 0/1)\n", " IWS = 0\n",
                                         " DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)\n", " IWS = 0\n",
                                         " STORE NEW MESH: IWS=(0/1)\n", " IWS = 1\n STORING IN TAPE1\n"}))
        << q.r.out;
    EXPECT_EQ(count_of(q.r.out, " DISPLAY ERRORS ? (IWS = 0/1)\n"), 2) << q.r.out;

    // bostra takes the bare numbers, and refuses a named field, asking again.
    two_steps();
    const WatchedRun b = run_watched(x.server.display(), test::bostra_exe(), deck, "IWS=1\n1\n0\n0\nEND\n1\n");
    EXPECT_EQ(b.r.status, 0) << b.r.out;
    EXPECT_TRUE(test::in_order(b.r.out, {" DISPLAY ERRORS ? 0/1\n", " DISPLAY ERRORS ? 0/1\n",
                                         " DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1\n", " STORE NEW MESH? 0/1\n STORING IN TAPE1\n"}))
        << b.r.out;
    EXPECT_EQ(count_of(b.r.out, " DISPLAY ERRORS ? 0/1\n"), 2) << b.r.out;
    EXPECT_TRUE(test::in_order(b.r.out, {" DISPLAY ERRORS ? 0/1\n *** READING SWITCHED ***\nIWS IS NOT A NUMBER\n", " DISPLAY ERRORS ? 0/1\n"})) << b.r.out;
    EXPECT_FALSE(has(b.r.out, "MISSING DATA")) << b.r.out;
}


// ---- The flow mesh menu's plot ----

// The numbers a flow mesh plot writes over its mesh, by where they stand in the channel: the
// text records after the mesh's clip, each at the move before it, taken back to channel
// coordinates through the extent of the mesh's outlines (the channel [0, 2] x [0, 1]; the page
// runs the channel's x up the page and its y across).
std::map<std::pair<long, long>, std::set<int>> mesh_labels(const std::string& file) {
    const std::vector<std::string> lines = test::file_lines(file);
    std::size_t k = 0;
    while (k < lines.size() && !has(lines[k], " clip ")) ++k;
    // The outlines: the points of the path records up to the first text record.
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    std::size_t t = k + 1;
    for (; t < lines.size() && !has(lines[t], "findfont") && !has(lines[t], " show"); ++t) {
        std::istringstream in(lines[t]);
        std::vector<std::string> tok;
        for (std::string w; in >> w;) tok.push_back(w);
        for (std::size_t i = 0; i + 2 < tok.size(); ++i)
            if (tok[i + 2] == "n" || tok[i + 2] == "d" || tok[i + 2] == "c") {
                const double x = std::stod(tok[i]), y = std::stod(tok[i + 1]);
                xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
                i += 2;
            }
    }
    std::map<std::pair<long, long>, std::set<int>> got;
    for (; t < lines.size(); ++t) {
        const auto open = lines[t].find("rotate (");
        if (open == std::string::npos || has(lines[t], "D.O.F=")) continue;
        std::istringstream at(lines[t - 1]);
        double px = 0, py = 0;
        at >> px >> py;
        // In eighths of the channel's unit.
        const double x = 2 * (py - ymin) / (ymax - ymin), y = (xmax - px) / (xmax - xmin);
        got[{std::lround(8 * x), std::lround(8 * y)}].insert(std::stoi(lines[t].substr(open + 8)));
    }
    return got;
}

TEST(QuenbyMeshPlot, TheLabelLineNumbersElementsAtTheirCentresAndFreeNodesAndTakesThePlotOptions) {
    test::BostraDir dir(kConfig);
    fs::create_directories("print");
    test::ScopedEnv env("DISPLAY", test::unused_display());
    // Element 1 (the corner [0, 0.5] x [0, 0.5]) refined into four: its sons hang a node on the
    // middle of each of its sides shared with elements 2 and 3.
    const std::string deck = kFreshToMenu +
                             "MESH\nREFINE,1\nPLOT\nELEMENT,NODE,LASER=LAB\nPLOT,DIVISION=1,LASER=ONE\nNODE,LASER=TWO\n"
                             "PLOT\nNO-LABEL,LASER=NOL\nEND\nEND\n" +
                             kNoStepsAndLeave;

    // The plot options come from the label line: a PLOT line that holds them is refused, its
    // words named as names it does not know; the line after it is then a line of the menu, which
    // does not know it; and the run ends with status 1.
    std::string qdeck = deck;
    test::replace_first(qdeck, "PLOT,DIVISION=1,LASER=ONE\nNODE,LASER=TWO\n",
                        "PLOT,DIVISION=1,LASER=ONE\nNODE,LASER=ONE\nPLOT\nNODE,LASER=TWO\n");
    const auto q = run(test::quenby_exe(), qdeck, "go\ngo\n");
    EXPECT_FALSE(has(q.out, "UNKNOWN OPTION")) << q.out;
    for (const char* f : {"print/lab", "print/two", "print/nol"}) EXPECT_TRUE(test::renders(f)) << f;
    EXPECT_FALSE(fs::exists("print/one"));
    EXPECT_EQ(q.status, 1) << q.out << q.err;
    EXPECT_TRUE(test::in_order(q.out, {"*** UNKNOWN NAMES DIVISION, LASER ***\n LINE ",
                                       "*** UNKNOWN COMMAND NODE ***\n LINE "}))
        << q.out;

    // Positions in eighths: the element centres, and the corners of the elements drawn less the
    // two hanging nodes (2, 4) and (4, 2).
    std::map<std::pair<long, long>, int> centres;
    for (int e = 2; e <= 8; ++e) centres[{2 + 4 * ((e - 1) / 2), 2 + 4 * ((e - 1) % 2)}] = e;
    const std::set<std::pair<long, long>> sons = {{1, 1}, {3, 1}, {1, 3}, {3, 3}};
    std::set<std::pair<long, long>> nodes = {{0, 2}, {2, 0}, {2, 2}};
    for (long i = 0; i <= 16; i += 4)
        for (long j = 0; j <= 8; j += 4) nodes.insert({i, j});

    const auto lab = mesh_labels("print/lab");
    std::set<int> node_numbers, son_numbers;
    for (const auto& [at, numbers] : lab) {
        SCOPED_TRACE(testing::Message() << "at " << at.first << "/8, " << at.second << "/8");
        // A node shared by several elements carries its one number each time.
        ASSERT_EQ(numbers.size(), 1u);
        const int n = *numbers.begin();
        if (centres.count(at)) {
            EXPECT_EQ(n, centres[at]);
        } else if (sons.count(at)) {
            EXPECT_GT(n, 8);
            son_numbers.insert(n);
        } else {
            EXPECT_TRUE(nodes.count(at)) << n;
            node_numbers.insert(n);
        }
    }
    EXPECT_EQ(lab.size(), centres.size() + sons.size() + nodes.size());
    EXPECT_EQ(son_numbers.size(), 4u);
    EXPECT_EQ(node_numbers.size(), nodes.size());

    // NODE alone: the same node numbers where they were, and no element numbers.
    auto two = mesh_labels("print/two");
    const auto mesh_labels_of_nodes = two;
    for (const auto& at : nodes) {
        EXPECT_EQ(two[at], lab.at(at)) << at.first << " " << at.second;
        two.erase(at);
    }
    EXPECT_TRUE(two.empty());
    EXPECT_TRUE(mesh_labels("print/nol").empty());

    // bostra's PLOT draws at once from its own line, without labels; the label lines are
    // commands of the deck that the menu does not know, each named with its line and halting
    // for an answer at the terminal, and the run ends with status 1.
    fs::remove_all("print");
    fs::create_directories("print");
    const auto b = run(test::bostra_exe(), deck, "go\ngo\ngo\n");
    ASSERT_EQ(b.status, 1) << b.out << b.err;
    EXPECT_TRUE(test::in_order(b.out, {"*** UNKNOWN COMMAND ELEMENT ***\n LINE 49 OF decks/chan.com: ELEMENT,NODE,LASER=LAB\n",
                                       "*** UNKNOWN COMMAND NODE ***\n LINE 51 OF decks/chan.com: NODE,LASER=TWO\n",
                                       "*** UNKNOWN COMMAND NO-LABEL ***\n LINE 53 OF decks/chan.com: NO-LABEL,LASER=NOL\n"}))
        << b.out;
    EXPECT_FALSE(has(b.out, "UNKNOWN OPTION")) << b.out;
    EXPECT_TRUE(test::renders("print/one"));
    EXPECT_TRUE(mesh_labels("print/one").empty());
    for (const char* f : {"print/lab", "print/two", "print/nol"}) EXPECT_FALSE(fs::exists(f)) << f;

    // bostra's labels stand on the PLOT line itself: the same numbers at the same places as
    // quenby's label line gives them, and the run ends with status 0.
    fs::remove_all("print");
    fs::create_directories("print");
    std::string own = deck;
    test::replace_first(own, "PLOT\nELEMENT,NODE,LASER=LAB\n", "PLOT,ELEMENT,NODE,LASER=LAB\n");
    test::replace_first(own, "PLOT,DIVISION=1,LASER=ONE\nNODE,LASER=TWO\n", "PLOT,NODE,LASER=TWO\n");
    test::replace_first(own, "PLOT\nNO-LABEL,LASER=NOL\n", "PLOT,NO-LABEL,LASER=NOL\n");
    const auto o = run(test::bostra_exe(), own);
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_FALSE(has(o.out, "UNKNOWN")) << o.out;
    EXPECT_EQ(mesh_labels("print/lab"), lab);
    EXPECT_EQ(mesh_labels("print/two"), mesh_labels_of_nodes);
    EXPECT_TRUE(mesh_labels("print/nol").empty());
}

}  // namespace

}  // namespace quenby_e2e
