// bostra in MENU mode on a private X server: the program draws its menu window and is driven
// to the end of a session by real key presses and button clicks (XTest) from this test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "graph_interf/x_remote.hpp"
#include "graph_interf/xvfb.hpp"
#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_window_e2e {

namespace {

using Clock = std::chrono::steady_clock;
using Rgb = std::array<int, 3>;

// The program's window as another client of the server sees it, with the input this test
// sends to it. Positions are window percentages of the 450-pixel drawing size.
class Remote : public test::XRemote {
public:
    using XRemote::XRemote;

    static int px(double x) { return static_cast<int>(x * 4.5); }
    static int py(double y) { return 450 - static_cast<int>(y * 4.5); }

    void point_at(int x, int y) {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, win_, DefaultRootWindow(dpy_), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, 0);
        XSetInputFocus(dpy_, win_, RevertToPointerRoot, CurrentTime);
        XSync(dpy_, False);
    }
    // Clears the whole window, which sends it an exposure.
    void expose() {
        XClearArea(dpy_, win_, 0, 0, 0, 0, True);
        XSync(dpy_, False);
    }
    // Types lower-case letters, digits, backslashes and '\r' (Return).
    void type(const std::string& text) {
        point_at(px(50), py(50));
        for (char c : text) {
            const KeySym ks = c == '\r' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
            const KeyCode kc = XKeysymToKeycode(dpy_, ks);
            XTestFakeKeyEvent(dpy_, kc, True, 0);
            XTestFakeKeyEvent(dpy_, kc, False, 0);
        }
        XSync(dpy_, False);
    }
    // Clicks BUTTON on the menu-column button in COLUMN (1 or 2) and ROW (0 at the top).
    void click_button(int column, int row, unsigned button) {
        point_at(px(column == 1 ? 108 : 121.5), py(87.5 - 3 * row));
        XTestFakeButtonEvent(dpy_, button, True, 0);
        XTestFakeButtonEvent(dpy_, button, False, 0);
        XSync(dpy_, False);
    }

    Rgb rgb(int x, int y) {
        XImage* im = XGetImage(dpy_, win_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (im == nullptr) return {-1, -1, -1};
        XColor c{};
        c.pixel = XGetPixel(im, 0, 0);
        XDestroyImage(im);
        XQueryColor(dpy_, DefaultColormap(dpy_, DefaultScreen(dpy_)), &c);
        return {c.red >> 8, c.green >> 8, c.blue >> 8};
    }
    // Waits until pixel (x, y) shows WANT.
    bool wait_for(int x, int y, const Rgb& want, std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (rgb(x, y) == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBackground{180, 180, 180};  // colour 12 of map 0
constexpr Rgb kHelpLeftBevel{175, 240, 237};
constexpr Rgb kHeadingFace{180, 129, 129};
constexpr Rgb kChoiceLeftBevel{120, 120, 120};

TEST(BostraWindow, AMenuSessionDrawnOnTheScreenAndDrivenByKeysAndClicks) {
    alarm(150);
    test::Xvfb server;
    ASSERT_EQ(server.start("1024x768x24"), "");
    test::ScopedEnv env("DISPLAY", server.display());
    test::BostraDir dir("MODE,MENU\nDISPLAY,COLOR\nCUSTOM,0\n");
    test::write_file("decks/case1.com", "");
    auto run = std::async(std::launch::async, [] { return test::run_program(test::bostra_exe(), "", {}, 90); });

    Remote w(server.display());
    ASSERT_TRUE(w.connected());
    ASSERT_TRUE(w.find("Dolvane", std::chrono::seconds(60)));
    // The project name is typed into the window; then the main menu is shown.
    w.type("case1\r");
    ASSERT_TRUE(w.wait_for(469, Remote::py(84.5), kHelpLeftBevel, std::chrono::seconds(60)));

    // The drawing size is 450 pixels; positions are its percentages with y from the bottom.
    EXPECT_EQ(w.rgb(Remote::px(50), Remote::py(60)), kBackground);
    EXPECT_EQ(w.rgb(Remote::px(50), Remote::py(1)), kBackground);   // below the command area
    EXPECT_EQ(w.rgb(Remote::px(50), Remote::py(10)), kWhite);       // the command area, 2 to 17
    EXPECT_EQ(w.rgb(Remote::px(50), 450 - Remote::px(17)), kBlack);  // its top border
    EXPECT_EQ(w.rgb(Remote::px(125.8), Remote::py(84.5)), kHeadingFace);  // MAIN, column 2 row 1
    EXPECT_EQ(w.rgb(519, Remote::py(81.5)), kChoiceLeftBevel);           // STANDARD, row 2
    EXPECT_EQ(w.rgb(Remote::px(125.8), Remote::py(72.5)), kBackground);  // no row 5

    // An exposure clears the window to white; the program, waiting for input, paints it again.
    w.expose();
    EXPECT_TRUE(w.wait_for(Remote::px(50), Remote::py(60), kBackground, std::chrono::seconds(30)));
    EXPECT_TRUE(w.wait_for(Remote::px(125.8), Remote::py(84.5), kHeadingFace, std::chrono::seconds(30)));
    EXPECT_TRUE(w.wait_for(519, Remote::py(81.5), kChoiceLeftBevel, std::chrono::seconds(30)));

    // STANDARD typed with a backslash on the empty line (the prompt stays) and one taking back
    // a typing error; HEAT (the standard menu, at the main menu's depth: row 3) clicked with
    // button 2, which only adds it to the line, and Return; "en", a click on DOWN that scrolls
    // without ending the line, and "d" Return give END of the module menu; then END clicked
    // with button 1 for the standard and the main menu.
    w.type("\\stz\\andard\r");
    w.click_button(2, 3, 2);
    w.type("\r");
    w.type("en");
    w.click_button(1, 7, 1);
    w.type("d\r");
    for (int i = 0; i < 2; ++i) w.click_button(1, 3, 1);

    const test::RunResult r = run.get();
    alarm(0);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::has(r.out, "END OF INPUT FILE")) << r.out;  // the empty deck
    const std::string log = test::read_file("decks/case1.out");
    EXPECT_TRUE(test::in_order(log, {"STANDARD\n", "HEAT\n", "END\n", "END\n"})) << log;
    EXPECT_FALSE(std::filesystem::exists("TAPE26"));
}

TEST(BostraWindow, WithoutADisplayMenuModeEndsAndCommandModeNeedsNone) {
    // A display that no server holds: MENU mode cannot open its window.
    const std::string unused = test::unused_display();
    test::ScopedEnv env("DISPLAY", unused);
    {
        test::BostraDir dir("MODE,MENU\nDISPLAY,COLOR\nCUSTOM,0\n");
        const auto r = test::run_program(test::bostra_exe(), "case1\nEND\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(test::has(r.err, "unable to open display '" + unused + "'")) << r.err;
    }
    // COMMAND mode never connects.
    test::BostraDir dir;
    const auto r = test::run_program(test::bostra_exe(), "1\nSTANDARD\nHEAT\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace

}  // namespace bostra_window_e2e
