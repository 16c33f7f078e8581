// Plots typed at the terminal in COMMAND mode, on a private X server, with the window resized
// by another client between two plots: the next plot is drawn whole at the window's new size
// (bostra, whose window stays open for the run) or in a window of its own (quenby, whose
// window closes after each plot). The whole picture is checked: the frame's four sides and
// the legend below it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "graph_interf/x_remote.hpp"
#include "graph_interf/xvfb.hpp"
#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace bostra_resize_e2e {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

// A channel [0, 2] x [0, 1] of 4 x 2 elements, walls below and above, open at both ends; a
// fresh flow run up to its post-processing menu, which the deck then hands to the terminal.
const std::string kDeck =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nEND\nEND\nELEMENT\nILOOP=4\n"
    "JLOOP=2\nLINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=4\nIJ=1,1,5,1\nIJ=1,3,5,3\nBOUNDARY=1\nIJ=5,1,5,3\n"
    "IJ=1,1,1,3\nEND\nEND\n"
    "EXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=CHANNEL\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\n"
    "IMPSHOCK=0\nITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\n"
    "ALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\n@\n";

// A contour map of the channel, in mode 1 wider than high: its frame runs from 0 to 100 percent
// of the drawing size across and from 25 to 93 percent up, its legend lies below it.
// (COMP is the menu's quantity: a line holding ICASE, the flow post-processor's word, is refused
// since the menu reads its lines against their declarations.)
std::string plot(const std::string& laser) { return "TWODIM,COMP=5,LASER=" + laser + "\n"; }
// After the menu: no steps, and the module menus left.
const std::string kLeave = "END\nMAXTIME=0\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n";

// The program's window as another client sees it: the resize, the key press, the pixels.
class Window_ : public test::XRemote {
public:
    using XRemote::XRemote;
    // Forgets the window found last, so that find() looks for a new one.
    void forget() { win_ = 0; }
    void resize(unsigned w, unsigned h) {
        XResizeWindow(dpy_, win_, w, h);
        XSync(dpy_, False);
    }
    void press_return() {
        XSetInputFocus(dpy_, win_, RevertToPointerRoot, CurrentTime);
        const KeyCode kc = XKeysymToKeycode(dpy_, XK_Return);
        XTestFakeKeyEvent(dpy_, kc, True, 0);
        XTestFakeKeyEvent(dpy_, kc, False, 0);
        XSync(dpy_, False);
    }
    // Whether window pixel (x, y), y from the bottom of a window of height H, is black.
    bool black(int x, int y, int H) {
        XImage* im = XGetImage(dpy_, win_, x, H - y, 1, 1, AllPlanes, ZPixmap);
        if (im == nullptr) return false;
        const unsigned long p = XGetPixel(im, 0, 0);
        XDestroyImage(im);
        return p == BlackPixel(dpy_, DefaultScreen(dpy_));
    }
    bool black_near(int x, int y, int H) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (black(x + dx, y + dy, H)) return true;
        return false;
    }
    // The black pixels of the strip below the frame (5 to 24 percent up, 0 to 100 across).
    int legend_ink(int H) {
        const int y0 = H * 5 / 100, y1 = H * 24 / 100;
        XImage* im = XGetImage(dpy_, win_, 0, H - y1, static_cast<unsigned>(H), static_cast<unsigned>(y1 - y0),
                               AllPlanes, ZPixmap);
        if (im == nullptr) return -1;
        int n = 0;
        for (int y = 0; y < y1 - y0; ++y)
            for (int x = 0; x < H; ++x) n += XGetPixel(im, x, y) == BlackPixel(dpy_, DefaultScreen(dpy_));
        XDestroyImage(im);
        return n;
    }
    // The frame's four sides at drawing size H, in a window of height H.
    void expect_frame(int H) {
        EXPECT_TRUE(black_near(H / 2, H * 93 / 100, H)) << "top, size " << H;
        EXPECT_TRUE(black_near(H / 2, H * 25 / 100, H)) << "bottom, size " << H;
        EXPECT_TRUE(black_near(0, H * 60 / 100, H)) << "left, size " << H;
        EXPECT_TRUE(black_near(H, H * 60 / 100, H)) << "right, size " << H;
        EXPECT_GT(legend_ink(H), 200) << "legend, size " << H;
    }
};

// Waits until CONDITION holds, at most LIMIT.
bool wait_until(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Whether the plot file print/NAME has been ended (and so the plot has been drawn).
bool plot_ended(const std::string& name) {
    std::error_code ec;
    return fs::exists("print/" + name, ec) && test::has(test::read_file("print/" + name), "showpage");
}

struct XServer {
    test::Xvfb server;
    std::string error = server.start("1024x768x24");
    test::ScopedEnv env{"DISPLAY", server.display()};
    XServer() { alarm(170); }
    ~XServer() { alarm(0); }
};

// bostra: the first plot at 600 x 450; the window resized (larger, then smaller) while the
// program waits for the terminal's next line; the next plot is whole at the new size. The
// terminal's lines after the first plot come only once the window has been resized.
TEST(BostraResize, ThePlotAfterAResizeIsWholeAtTheNewSize) {
    XServer x;
    ASSERT_EQ(x.error, "");
    test::BostraDir dir(kConfig);
    fs::create_directories("print");
    test::write_file("decks/chan.com", kDeck);
    // The terminal: the project's name and the first plot, then each later plot once the
    // file "next<k>" exists.
    const std::string script =
        "{ printf '%s' \"$1\"; until [ -e next1 ]; do sleep 0.05; done; printf '%s' \"$2\";"
        "  until [ -e next2 ]; do sleep 0.05; done; printf '%s' \"$3\"; } | \"$0\"";
    auto run = std::async(std::launch::async, [&] {
        return test::run_program("/bin/bash",  "",
                                 {"-c", script, test::bostra_exe(), "chan\n" + plot("FIRST"), plot("SECOND"),
                                  plot("THIRD") + kLeave},
                                 120);
    });
    Window_ w(x.server.display());
    ASSERT_TRUE(w.connected());
    ASSERT_TRUE(w.find("Dolvane", std::chrono::seconds(60)));
    ASSERT_TRUE(wait_until([] { return plot_ended("first"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(wait_until([&] { return w.black_near(225, 418, 450); }, std::chrono::seconds(10)));
    w.expect_frame(450);

    struct Step {
        unsigned width, height;
        const char* file;
        const char* next;
    };
    for (const Step s : {Step{800, 600, "second", "next1"}, Step{480, 360, "third", "next2"}}) {
        SCOPED_TRACE(s.file);
        w.resize(s.width, s.height);
        test::write_file(s.next, "");
        const int H = static_cast<int>(s.height);
        ASSERT_TRUE(wait_until([&] { return plot_ended(s.file); }, std::chrono::seconds(60)));
        // The plot's top is where the new size puts it; then the whole picture is checked.
        EXPECT_TRUE(wait_until([&] { return w.black_near(H / 2, H * 93 / 100, H); }, std::chrono::seconds(10)));
        w.expect_frame(H);
    }
    // The run ends after a key in the window.
    while (run.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready) w.press_return();
    const test::RunResult r = run.get();
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(test::count_of(r.out, " endpl: do not close window"), 3) << r.out;
}

// quenby: each plot has a window of its own, which waits for a key at the plot's end. The
// first plot's window is resized (larger) while it waits; the second plot's window is again
// 600 x 450 and its plot whole at that size, not at the size the closed window had last.
TEST(BostraResize, QuenbysNextWindowIsWholeAtItsOwnSizeAfterAResize) {
    XServer x;
    ASSERT_EQ(x.error, "");
    test::BostraDir dir(kConfig);
    fs::create_directories("print");
    test::write_file("decks/chan.com", kDeck);
    auto run = std::async(std::launch::async, [&] {
        return test::run_program(test::quenby_exe(), "chan\n" + plot("FIRST") + plot("SECOND") + kLeave, {}, 120);
    });
    Window_ w(x.server.display());
    ASSERT_TRUE(w.connected());
    ASSERT_TRUE(w.find("Dolvane", std::chrono::seconds(60)));
    ASSERT_TRUE(wait_until([] { return plot_ended("first"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(wait_until([&] { return w.black_near(225, 418, 450); }, std::chrono::seconds(10)));
    w.expect_frame(450);
    w.resize(800, 600);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    w.press_return();

    // The second plot's window.
    ASSERT_TRUE(wait_until([] { return plot_ended("second"); }, std::chrono::seconds(60)));
    w.forget();
    ASSERT_TRUE(w.find("Dolvane", std::chrono::seconds(30)));
    EXPECT_TRUE(wait_until([&] { return w.black_near(225, 418, 450); }, std::chrono::seconds(10)));
    w.expect_frame(450);
    while (run.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready) {
        if (w.find("Dolvane", std::chrono::seconds(1))) w.press_return();
    }
    const test::RunResult r = run.get();
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(test::count_of(r.out, "MAPCNC 7..."), 2) << r.out;
}

}  // namespace

}  // namespace bostra_resize_e2e
