// narvel's pictures from the keyword loop: the square example solved for the field
// E = (1 + i/2)(x, -y), then MESH and the contour maps of Re E1 = x in colour and in mono,
// each into a PostScript file that Ghostscript renders and that shows, pixel by pixel, the
// mesh in its order's colour and the bands of x; a file name already taken is refused and
// the next card's is used. And the mesh on the X window "Trevan" of a private X server,
// read back while narvel waits and released by a click.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "graph_interf/x_remote.hpp"
#include "graph_interf/xvfb.hpp"
#include "narvel/graphics/map_picture.hpp"
#include "support/ghostscript.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_display_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;

using Clock = std::chrono::steady_clock;
using test::P2;

// The shipped square example in the working directory, with or without its marker "T4014".
void square_example(bool headless) {
    fs::copy(kExamples / "narvel-square", fs::current_path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!headless) fs::remove("T4014");
}

// The square's mesh: its two triangles, (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1), each broken
// into four at the midpoints of its sides.
std::vector<test::Shape> square_mesh() {
    std::vector<test::Shape> out;
    auto mid = [](P2 a, P2 b) { return P2{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}; };
    for (const auto& t : {std::array<P2, 3>{P2{0, 0}, P2{1, 0}, P2{1, 1}}, std::array<P2, 3>{P2{0, 0}, P2{1, 1}, P2{0, 1}}}) {
        const P2 a = t[0], b = t[1], c = t[2], ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        out.push_back({{a, ab, ca}});
        out.push_back({{ab, b, bc}});
        out.push_back({{ca, bc, c}});
        out.push_back({{ab, bc, ca}});
    }
    return out;
}

// The numbers of the last line "FMIN,FMAX=" of OUT.
std::optional<std::pair<double, double>> last_range(const std::string& out) {
    const std::regex re(R"(FMIN,FMAX=\s*(\S+)\s+(\S+))");
    std::optional<std::pair<double, double>> r;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), re); it != std::sregex_iterator(); ++it)
        r = std::pair{std::stod((*it)[1]), std::stod((*it)[2])};
    return r;
}

// File NAME rendered at one pixel per device unit of the raster; Ghostscript reads it
// without a word.
test::Page rendered(const std::string& name) {
    const test::GsRun r = test::gs_nullpage(name);
    EXPECT_EQ(r.status, 0) << name << ": " << r.out << r.err;
    EXPECT_EQ(r.err, "") << name;
    std::string err;
    test::Page p = test::gs_render(name, test::kEchoPageWidth, test::kEchoPageHeight, test::kEchoDpi, &err);
    EXPECT_GT(p.width, 0) << name << ": " << err;
    return p;
}

TEST(NarvelDisplay, SolvedExampleDrawnIntoPostScriptFiles) {
    test::TempDir dir;
    square_example(true);
    // Problem 5, then the pictures; the second MESH names a file that exists: a script cannot
    // choose again, so that picture goes without its file (the run will end with status 1),
    // and the next card, of options alone, draws the mesh again into another file.
    const auto r = test::run_program(test::narvel_exe(),
                                     "4.0\n5\nSOLVE\nMESH,LASER=mesh\nTWODIM,LASER=colour\n"
                                     "TWODIM,MONO,LASER=mono\nMESH,LASER=mesh\nLASER=mesh2\nEND\n",
                                     {}, 120);
    ASSERT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {"***IN ROUTINE MESHDISP***", "   NUMBER OF ELEMENTS= 8\n",
                                       " PostScript send to MESH", "COMPONENT = 1", "FMIN,FMAX=",
                                       " PostScript send to COLOUR", "MAPCNC:", " PostScript send to MONO",
                                       "***IN ROUTINE MESHDISP***", " File MESH", " exists !!",
                                       " I will not overwrite it !!", " THE PICTURE IS DRAWN WITHOUT ITS FILE",
                                       " LINE 7 OF THE TERMINAL INPUT: MESH,LASER=mesh\n", " PostScript send to MESH2"}))
        << r.out;
    // Re E1 = x over the unit square.
    const auto range = last_range(r.out);
    ASSERT_TRUE(range.has_value()) << r.out;
    EXPECT_NEAR(range->first, 0.0, 1e-6);
    EXPECT_NEAR(range->second, 1.0, 1e-6);

    const auto mesh = square_mesh();
    const test::Linear x{0, 1, 0};
    struct Picture {
        const char* file;
        int kind;  // 0 mesh, 1 colour map, 2 mono map
    } pictures[] = {{"MESH", 0}, {"COLOUR", 1}, {"MONO", 2}, {"MESH2", 0}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.file);
        const test::Page page = rendered(p.file);
        ASSERT_GT(page.width, 0);
        const test::Picture pic = test::raster_echo_picture(page);
        test::Faults f;
        if (p.kind == 0) {
            // Every element of order 3: colour 11.
            test::check_mesh_picture(
                pic, test::Scene::of(mesh, 8), [](int) { return test::print_colour(11); },
                [](int i) { return test::print_colour(i <= 7 ? i + 8 : i - 6); }, f);
        } else if (p.kind == 1) {
            test::check_colour_map(pic, test::Scene::of(mesh, 14), x, range->first, range->second, 14,
                                   [](int k) { return test::print_colour(k + 1); }, f);
        } else {
            test::check_mono_map(pic, test::Scene::of(mesh, 0), x, range->first, range->second, 14, f);
        }
        EXPECT_TRUE(f.empty()) << f.text();
    }
}

// DISPLAY names the test's server (or is unset) while the object lives.
class DisplayEnv {
public:
    // An empty DISPLAY is no DISPLAY at all.
    explicit DisplayEnv(const std::string& display) {
        if (const char* d = std::getenv("DISPLAY")) old_ = d;
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplayEnv() {
        if (old_)
            setenv("DISPLAY", old_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    DisplayEnv(const DisplayEnv&) = delete;
    DisplayEnv& operator=(const DisplayEnv&) = delete;

private:
    std::optional<std::string> old_;
};

// The program's window as another client of the server sees it.
class Remote : public test::XRemote {
public:
    using XRemote::XRemote;

    // The 600 by 480 window's pixels as 8-bit red, green, blue, row by row from the top
    // (a TrueColor visual: the components are read through the image's masks).
    std::vector<test::Rgb> grab() {
        std::vector<test::Rgb> out;
        XImage* im = XGetImage(dpy_, win_, 0, 0, 600, 480, AllPlanes, ZPixmap);
        if (im == nullptr) return out;
        auto comp = [](unsigned long p, unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1UL) == 0) mask >>= 1, ++shift;
            const unsigned long v = (p >> shift) & mask;
            return mask == 0 ? 0 : static_cast<int>(v * 255 / mask);
        };
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 600; ++x) {
                const unsigned long p = XGetPixel(im, x, y);
                out.push_back({comp(p, im->red_mask), comp(p, im->green_mask), comp(p, im->blue_mask)});
            }
        XDestroyImage(im);
        return out;
    }

    void click(int x, int y) {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, win_, DefaultRootWindow(dpy_), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, 0);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
    }

};

// narvel as a child on a private X server: MESH opens the window "Trevan", draws the mesh in
// the screen palette and waits; the picture is read back from another connection while it
// waits, and a click releases it. Its PostScript page is the one a run without X writes.
TEST(NarvelDisplay, MeshOnTheWindowOfAChildReleasedByAClick) {
    alarm(150);
    test::Xvfb server;
    ASSERT_EQ(server.start("1024x768x24"), "");
    DisplayEnv env(server.display());
    test::TempDir dir;
    square_example(false);
    auto run = std::async(std::launch::async,
                          [] { return test::run_program(test::narvel_exe(), "4.0\n5\nMESH,LASER=page\nEND\n", {}, 90); });
    Remote w(server.display());
    ASSERT_TRUE(w.connected());
    ASSERT_TRUE(w.find("Trevan", std::chrono::seconds(60)));

    // The picture is drawn once the middle elements of both triangles show the order's
    // colour; the program waits for the user until the click.
    const test::Scene sc = test::Scene::of(square_mesh(), 8);
    const P2 centre = sc.sc.dev({2.0 / 3, 1.0 / 3}), last = sc.sc.dev({1.0 / 3, 2.0 / 3});
    std::vector<test::Rgb> px;
    const test::Picture pic{[&px](int X, int Y) { return px[static_cast<std::size_t>((479 - Y) * 600 + X)]; }};
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
        px = w.grab();
        if (px.size() == 600u * 480u && test::same_rgb(pic.at(static_cast<int>(centre.x), static_cast<int>(centre.y)), test::screen_colour(11)) &&
            test::same_rgb(pic.at(static_cast<int>(last.x), static_cast<int>(last.y)), test::screen_colour(11)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(px.size(), 600u * 480u);
    // Still waiting: the run has not ended before the click.
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    px = w.grab();
    ASSERT_EQ(px.size(), 600u * 480u);
    test::Faults f;
    test::check_mesh_picture(
        pic, sc, [](int) { return test::screen_colour(11); },
        [](int i) { return test::screen_colour(i <= 7 ? i + 8 : i - 6); }, f);
    EXPECT_TRUE(f.empty()) << f.text();

    w.click(300, 240);
    const test::RunResult r = run.get();
    alarm(0);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {"***IN ROUTINE MESHDISP***", "Graphics closed"})) << r.out;

    // The page written with the window is the page written without X (the marker "T4014").
    const std::string with_x = test::read_file("PAGE");
    EXPECT_NE(with_x.find("%%BoundingBox: 50 30 626 750"), std::string::npos);
    test::TempDir headless;
    square_example(true);
    const test::RunResult h = test::run_program(test::narvel_exe(), "4.0\n5\nMESH,LASER=page\nEND\n", {}, 90);
    EXPECT_EQ(h.status, 0) << h.out << h.err;
    EXPECT_EQ(test::read_file("PAGE"), with_x);
}

// Without a display (DISPLAY unset, or naming a display that is not there) and without
// "T4014", every picture says what to do and the keyword loop goes on: SOLVE still runs, and
// the run ends with status 1 since the pictures asked for were not drawn.
TEST(NarvelDisplay, NoDisplaySaysWhatToDoAndTheLoopGoesOn) {
    int free_display = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free_display))) ++free_display;
    const std::string absent = ":" + std::to_string(free_display);
    struct Case {
        std::string display;
        std::string first;
    };
    const Case cases[] = {
        {"", " NO DISPLAY: DISPLAY IS NOT SET, THE PICTURE CANNOT BE DRAWN\n"},
        {absent, " NO DISPLAY: UNABLE TO OPEN DISPLAY '" + absent + "', THE PICTURE CANNOT BE DRAWN\n"},
    };
    const std::string what = " SET DISPLAY TO AN X DISPLAY, OR CREATE AN EMPTY FILE T4014 TO DRAW TO POSTSCRIPT FILES ONLY\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        DisplayEnv env(c.display);
        test::TempDir dir;
        square_example(false);
        test::write_file("files/debug", "NRBREAKS=0\nIWS=1\n");
        auto r = test::run_program(test::narvel_exe(), "4.0\n7\nMESH\nTWODIM\nTRIDIM\nSOLVE\nADAPT\nEND\n", {}, 60);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(test::count_of(r.out, c.first + what), 4) << r.out;  // MESH, TWODIM, TRIDIM, ADAPT's map
        EXPECT_TRUE(test::in_order(r.out, {c.first, "NRELES,IREF="})) << r.out;  // solved, then estimated
        EXPECT_FALSE(test::has(r.out + r.err, "unable to open display")) << r.err;
    }
}

// Every display, the estimator and ADAPT at the largest orders the elements take (7 on
// triangles, 5 on quadrilaterals), headless, for the field E = (1 + i/2)(x, -y) of problem 5:
// the maps show Re E1 = x over the figure, the estimates are finite, and the breaks are refused
// at these orders with their message.
TEST(NarvelDisplay, EveryDisplayAtTheLargestOrders) {
    struct Case {
        const char* example;
        std::vector<std::pair<std::string, std::string>> edits;  // line starts of files/input
        double xmax;                                             // of the figure; x from 0
    };
    const Case cases[] = {
        {"narvel-square", {{"2 3             triangle 1", "2 7"}, {"2 3             triangle 2", "2 7"}}, 1.0},
        {"narvel-strip", {{"4 2 32 ", "4 2 55"}, {"100 50 1 1", "1000 100 1 1"}}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        test::TempDir dir;
        fs::copy(kExamples / c.example, fs::current_path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string input = test::read_file("files/input");
        for (const auto& [line, replacement] : c.edits) {
            const std::size_t at = input.find("\n" + line);
            ASSERT_NE(at, std::string::npos) << line;
            input.replace(at + 1, input.find('\n', at + 1) - at - 1, replacement);
        }
        test::write_file("files/input", input);
        test::write_file("files/debug", "NRBREAKS=0\nIWS=1\n");
        const auto r = test::run_program(test::narvel_exe(), "4.0\n5\nSOLVE\nMESH\nTWODIM\nTRIDIM\nADAPT\nGRID\nEND\n",
                                         {}, 120);
        // Every break is abandoned (the orders are above 4): ADAPT adapted nothing, which ends
        // the script's run at its card.
        ASSERT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_FALSE(test::has(r.out, "HOLDS")) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {"***IN ROUTINE MESHDISP***", "   NUMBER OF ELEMENTS= 8\n", "MAPCNC:",
                                           "MAPC3D:", "***IN ROUTINE DISERR***", "DISERR:", " NRELES,IREF= 8 ",
                                           "ADAPT: NO ELEMENT WAS BROKEN\n", " LINE 7 OF THE TERMINAL INPUT: ADAPT\n",
                                           " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n"}))
            << r.out;
        const std::regex range(R"((MAPCNC|MAPC3D):\n FMIN,FMAX=\s*(\S+)\s+(\S+))");
        int maps = 0;
        for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), range); it != std::sregex_iterator(); ++it) {
            ++maps;
            EXPECT_NEAR(std::stod((*it)[2]), 0.0, 1e-8) << (*it)[1];
            EXPECT_NEAR(std::stod((*it)[3]), c.xmax, 1e-8) << (*it)[1];
        }
        EXPECT_EQ(maps, 2);
        const std::regex estimate(R"( NEL,ERROR=\s*\d+\s+(\S+)\n)");
        int estimates = 0;
        for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), estimate); it != std::sregex_iterator(); ++it) {
            ++estimates;
            EXPECT_TRUE(std::isfinite(std::stod((*it)[1])));
        }
        EXPECT_EQ(estimates, 8);
        EXPECT_EQ(test::count_of(r.out, "HAS AN ORDER ABOVE 4 AND IS NOT BROKEN - REQUEST ABANDONED"),
                  test::count_of(r.out, " NEL= "));
    }
}

}  // namespace

}  // namespace narvel_display_e2e
