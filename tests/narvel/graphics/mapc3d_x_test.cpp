// The three-dimensional map on the X window "Trevan" of a private Xvfb: the frame box where
// the projection puts it, the plane surface in the screen colour of the side it is seen from
// with black polygon edges, and the near slope of a ridge over the far one, read back from
// the window after the picture (the window stays open for the run; clicks from a second
// connection release the wait at the end of each picture).
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "narvel/graphics/surface_map.hpp"
// The X headers last: they bring in Xlib's macros.
#include "graph_interf/x_remote.hpp"
#include "narvel/graphics/x_fixture.hpp"

namespace {

using test::P2;

// Clicks in the window "Trevan" every 100 ms once it is mapped, until destroyed.
class TrevanClicker : public test::XRemote {
public:
    explicit TrevanClicker(const std::string& display) : XRemote(display) {
        if (!connected()) return;
        thread_ = std::thread([this] {
            while (!stop_ && !find("Trevan", std::chrono::seconds(1))) {
            }
            while (!stop_) {
                int rx = 0, ry = 0;
                Window child = 0;
                XTranslateCoordinates(dpy_, win_, DefaultRootWindow(dpy_), 300, 240, &rx, &ry, &child);
                XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, 0);
                XTestFakeButtonEvent(dpy_, 1, True, 0);
                XTestFakeButtonEvent(dpy_, 1, False, 0);
                XSync(dpy_, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~TrevanClicker() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    TrevanClicker(const TrevanClicker&) = delete;
    TrevanClicker& operator=(const TrevanClicker&) = delete;

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

class TridimX : public test::SurfaceFixture<test::XWindowTest> {
protected:
    // The picture of card TEXT as the window shows it after the map returned.
    test::Picture draw(const std::string& text) {
        TrevanClicker clicker(server.display());
        EXPECT_TRUE(clicker.connected());
        tridim(text);
        const std::vector<unsigned long> raw = pixels(0, 0, 600, 480);
        // Few colours: each pixel value asked of the server once.
        std::map<unsigned long, test::Rgb> seen;
        px.clear();
        for (unsigned long p : raw) {
            auto it = seen.find(p);
            if (it == seen.end()) it = seen.emplace(p, rgb(p)).first;
            px.push_back(it->second);
        }
        // The glue draws device y (truncated to an integer) on window row 480 - y: the device
        // square [X, X + 1] x [Y, Y + 1] is the pixel of row 480 - Y.
        return test::Picture{[this](int X, int Y) {
            return Y < 1 ? test::Rgb{255, 255, 255} : px[static_cast<std::size_t>((480 - Y) * 600 + X)];
        }};
    }
    std::vector<test::Rgb> px;
};

TEST_F(TridimX, APlaneSurfaceAndItsFrameOnTheWindow) {
    build({{"quadr", {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}},
           {"quadr", {{0.5, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}}},
           {"quadr", {{0, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}}},
           {"quadr", {{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}}}});
    struct Case {
        std::string card;
        double XD, YD, ZD;
        int colour;
    } cases[] = {{"TRIDIM,DIVISION=1", 1, 1, 1, 2}, {"TRIDIM,EYE=1,1,-1", 1, 1, -1, 3}, {"TRIDIM,FILL=5", 1, 1, -1, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const test::Picture pic = draw(c.card);
        ASSERT_EQ(px.size(), 600u * 480u);
        const test::View3 v = view(c.XD, c.YD, c.ZD, 0, 3);
        const auto box = frame(v, 0, 3);
        test::Faults f;
        test::check_frame(pic, box, f);
        test::check_surface(pic, polygons(v, 1), box, test::screen_colour(c.colour), f);
        EXPECT_TRUE(f.empty()) << f.text();
    }
}

TEST_F(TridimX, TheNearSlopeCoversTheFarOneOnTheWindow) {
    build({{"quadr", {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}}, {"quadr", {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}}});
    u = [](double x, double) { return 1 - std::abs(2 * x - 1); };
    const test::Picture pic = draw("TRIDIM,EYE=1,0,1,DIVISION=1");
    ASSERT_EQ(px.size(), 600u * 480u);
    const test::View3 v = view(1, 0, 1, 0, 1);
    const auto box = frame(v, 0, 1);
    const auto all = polygons(v, 1);
    const std::vector<std::vector<P2>> far(all.begin(), all.begin() + 4), near(all.begin() + 4, all.end());
    int checked = 0, wrong = 0;
    test::Scene::each_square([&](int X, int Y, P2 d) {
        bool in_far = false;
        for (const auto& q : far) in_far = in_far || test::inside_any_sense(d, q);
        if (!in_far || test::edge_dist(d, near) <= test::kClear || test::edge_dist(d, far) <= test::kClear ||
            test::box_dist(d, box) <= test::kClear)
            return;
        ++checked;
        wrong += test::same_rgb(pic.at(X, Y), test::screen_colour(2)) ? 0 : 1;
    });
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
    // The whole near slope, with the frame, is as the projection has it.
    test::Faults f;
    test::check_frame(pic, box, f);
    test::check_surface(pic, near, box, test::screen_colour(2), f);
    EXPECT_TRUE(f.empty()) << f.text();
}

}  // namespace
