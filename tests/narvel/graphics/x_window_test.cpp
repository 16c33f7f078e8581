// The window layer on the X window "Trevan" of a private Xvfb: one window per run, its
// colour table, the wait for the user, and what lines, fills, texts and clears light.
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "graph_interf/xg_additions.hpp"
#include "narvel/graphics/points.hpp"
#include "support/ghostscript.hpp"
#include "narvel/graphics/x_fixture.hpp"

namespace {

using namespace std::chrono_literals;

class XLayer : public test::XWindowTest {};

// The X pixels that a fill of the polygon of device points PTS (y from the bottom of a window
// of height H) covers. X pixel centres sit on integer coordinates; a centre on the boundary is
// inside when the inside lies immediately to its right (or, on a horizontal edge, below): the
// centre is tested as if moved a little to the right and a much smaller step down.
std::vector<char> pixels_inside(const std::vector<std::array<double, 2>>& pts, int H, int W) {
    std::vector<char> inside(static_cast<std::size_t>(W * H), 0);
    const std::size_t n = pts.size();
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const double px = i + 1e-5, py = j + 1e-10;
            bool in = false;
            for (std::size_t a = 0, b = n - 1; a < n; b = a++) {
                const double xa = pts[a][0], ya = H - pts[a][1];
                const double xb = pts[b][0], yb = H - pts[b][1];
                if ((ya > py) != (yb > py) && px < xa + (py - ya) * (xb - xa) / (yb - ya)) in = !in;
            }
            inside[static_cast<std::size_t>(j * W + i)] = in ? 1 : 0;
        }
    return inside;
}

TEST_F(XLayer, OneWindowPerRunReusedAndClearedToColourZero) {
    EXPECT_EQ(open(), (std::array<int, 4>{0, 0, 600, 480}));
    ASSERT_NE(xg::glue.dpy, nullptr);
    EXPECT_EQ(narvel::rastcom.MODE, narvel::kModeX11);
    EXPECT_EQ(narvel::wvscrn.NXSCR, 600);
    EXPECT_EQ(narvel::wvscrn.NYSCR, 480);
    EXPECT_GT(narvel::wvscrn.IGRAF, 0);
    char* name = nullptr;
    ASSERT_NE(XFetchName(xg::glue.dpy, xg::glue.xwindow, &name), 0);
    EXPECT_STREQ(name, "Trevan");
    XFree(name);
    const Window first = xg::glue.xwindow;

    // Later viewports are held within the window.
    EXPECT_EQ(open({0, 0, 800, 600}, 2), (std::array<int, 4>{0, 0, 600, 480}));
    EXPECT_EQ(open({100, -5, 300, 200}, 3), (std::array<int, 4>{100, 0, 300, 200}));
    narvel::closwind(3);
    narvel::closwind(2);
    narvel::selwind(1);
    narvel::drawline(0, 240, 599, 240, 4);
    EXPECT_EQ(pixel(300, 240), colour(4));
    EXPECT_TRUE(close_with_click());

    // The next picture: the same window, cleared to colour 0 except its left column and
    // bottom row.
    open();
    EXPECT_EQ(xg::glue.xwindow, first);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned nchildren = 0;
    XQueryTree(xg::glue.dpy, DefaultRootWindow(xg::glue.dpy), &root, &parent, &children, &nchildren);
    EXPECT_EQ(nchildren, 1u);
    XFree(children);
    const auto all = pixels(0, 0, 600, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 1; x < 600; ++x) {
            if (y == 479) continue;
            ASSERT_EQ(all[static_cast<std::size_t>(y * 600 + x)], colour(0)) << x << "," << y;
        }
    EXPECT_EQ(pixel(0, 240), colour(4));
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, TheColourTableOfTheWindowLayer) {
    open();
    struct Case {
        int k;
        std::array<int, 3> rgb;
    };
    const Case cases[] = {{0, {0, 0, 0}},        {1, {255, 255, 255}}, {2, {255, 255, 0}},   {3, {255, 162, 0}},
                          {4, {255, 0, 0}},      {5, {200, 55, 230}},  {6, {0, 0, 255}},     {7, {0, 155, 255}},
                          {8, {0, 255, 0}},      {9, {140, 140, 140}}, {10, {255, 255, 255}}, {11, {140, 140, 140}},
                          {14, {0, 0, 0}},       {15, {200, 200, 200}}, {16, {200, 255, 0}},  {23, {0, 255, 8}},
                          {33, {3, 59, 250}},    {44, {254, 0, 227}},  {50, {255, 17, 0}},   {67, {255, 255, 194}}};
    for (const Case& c : cases) EXPECT_EQ(rgb(colour(c.k)), c.rgb) << c.k;
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, ClosingTheLastScreenWindowWaitsForTheUser) {
    open();
    open({0, 0, 0, 0}, 2);
    out();
    // One of two: no wait, nothing said.
    narvel::closwind(2);
    EXPECT_EQ(out(), "");
    // The last one holds the run until the click.
    const auto start = test::Clicker::Clock::now();
    EXPECT_TRUE(close_with_click(1, 700ms));
    EXPECT_GE(test::Clicker::Clock::now() - start, 700ms);
    EXPECT_EQ(out(), " Ev queue : 0\n Graphics closed\n");
    EXPECT_EQ(narvel::wvscrn.IGRAF, 0);
}

TEST_F(XLayer, ALineInColourFourAndItsEcho) {
    card("MESH,LASER=plot1");
    open();
    narvel::setpost(1);
    narvel::drawline(10, 20, 300, 400, 4);
    // Every column of the line holds a pixel of colour 4 next to the true line, and nothing
    // far from the line is lit.
    const auto all = pixels(0, 0, 600, 480);
    for (int x = 10; x <= 300; ++x) {
        const double y = 480 - (20 + (x - 10) * 380.0 / 290.0);
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy) {
            const int yy = static_cast<int>(std::lround(y)) + dy;
            if (yy >= 0 && yy < 480 && all[static_cast<std::size_t>(yy * 600 + x)] == colour(4)) found = true;
        }
        EXPECT_TRUE(found) << x;
    }
    int lit = 0;
    for (unsigned long p : all) lit += p == colour(4) ? 1 : 0;
    EXPECT_LE(lit, 381 + 10);
    EXPECT_GE(lit, 380);
    EXPECT_EQ(rgb(colour(4)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_TRUE(close_with_click());
    const std::string ps = file("PLOT1");
    EXPECT_NE(ps.find("    12.0    24.0 n\n   360.0   480.0 c\n  s\n"), std::string::npos) << ps;
    // On the page the echo runs 10/600 inch per pixel: from (50 + 24, 750 - 12) to (50 + 480, 750 - 360).
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 74, 390, 530, 738);
    EXPECT_EQ(test::missing_along(r.page, 74, 738, 530, 390), 0);
}

TEST_F(XLayer, CoordinatesAreTruncatedNotRounded) {
    open();
    struct Case {
        double x;   // of a vertical line from device y 100 to 200
        int column;
    };
    const Case cases[] = {{10.9, 10}, {10.1, 10}, {-0.5, 0}, {598.99, 598}};
    for (const Case& c : cases) {
        narvel::clrwind(1);
        narvel::drawline(c.x, 100, c.x, 200, 4);
        int lit = 0;
        for (unsigned long p : pixels(0, 480 - 150, 600, 1)) lit += p == colour(4) ? 1 : 0;
        EXPECT_EQ(lit, 1) << c.x;
        EXPECT_EQ(pixel(c.column, 480 - 150), colour(4)) << c.x;
    }
    // In a scaled window the mapped coordinate is truncated: 0.0499 of 600 is 29.94.
    test::newscale(0, 0, 1, 1);
    narvel::clrwind(1);
    narvel::drawline(0.0499, 0.25, 0.0499, 0.5, 4);
    EXPECT_EQ(pixel(29, 480 - 150), colour(4));
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, AFillCoversExactlyItsPolygon) {
    open();
    narvel::clrwind(1);
    test::newscale(0, 0, 6, 4.8);  // 100 pixels per unit
    const std::array<double, 8> world{0.305, 0.455, 4.205, 1.105, 3.555, 4.005, 1.105, 2.505};
    // Without a vertex nothing is drawn.
    for (int n : {0, -4}) narvel::fillpoly(n, rt::fmat<const double>(world.data(), 2, 4), 8, 8);
    EXPECT_EQ(pixels(0, 0, 600, 480), std::vector<unsigned long>(600 * 480, colour(1)));
    narvel::fillpoly(4, rt::fmat<const double>(world.data(), 2, 4), 8, 8);
    // The device points: the world points scaled and truncated.
    const double sx = narvel::wvglob2.SX(1), sy = narvel::wvglob2.SY(1);
    EXPECT_NEAR(sx, 100, 1e-4);
    EXPECT_NEAR(sy, 100, 1e-4);
    std::vector<std::array<double, 2>> dev;
    for (int i = 0; i < 4; ++i)
        dev.push_back({std::trunc(world[2 * i] * sx), std::trunc(world[2 * i + 1] * sy)});
    const std::vector<char> inside = pixels_inside(dev, 480, 600);
    const auto all = pixels(0, 0, 600, 480);
    int n = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 600; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * 600 + x);
            ASSERT_EQ(all[k] == colour(8), inside[k] == 1) << x << "," << y;
            n += inside[k];
        }
    EXPECT_GT(n, 50000);
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, APolygonOfSeventyVerticesIsCutToSixtyFive) {
    open();
    narvel::clrwind(1);
    // A fan: 64 points along a line, then a point that would close a large square.
    std::vector<double> xy;
    for (int i = 0; i < 64; ++i) {
        xy.push_back(100 + 4 * i);
        xy.push_back(100);
    }
    xy.insert(xy.end(), {352.5, 300.5});
    for (int i = 0; i < 5; ++i) xy.insert(xy.end(), {100.5, 300.5 + i});
    narvel::fillpoly(70, rt::fmat<const double>(xy.data(), 2, 70), 6, 6);
    EXPECT_EQ(narvel::wvwar1.NWARN, 1);
    // The first 65 vertices make a triangle (100,100)-(352,100)-(352,300).
    EXPECT_EQ(pixel(340, 480 - 120), colour(6));
    EXPECT_EQ(pixel(120, 480 - 280), colour(1));
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, ClearingFillsTheCornersOfTheViewport) {
    open();
    test::newscale(0, 0, 1, 1);
    narvel::clrwind(5);
    EXPECT_EQ(narvel::wvglob1.ISCAL(1), 1);
    // Columns 0 to 598 and rows 1 to 479 (device y 479 down to 1).
    const std::vector<char> inside = pixels_inside({{0, 0}, {0, 479}, {599, 479}, {599, 0}}, 480, 600);
    EXPECT_EQ(inside[599], 0);
    EXPECT_EQ(inside[600 + 598], 1);
    EXPECT_EQ(inside[600 * 479], 1);
    const auto all = pixels(0, 0, 600, 480);
    for (std::size_t k = 0; k < all.size(); ++k)
        ASSERT_EQ(all[k] == colour(5), inside[k] == 1) << k % 600 << "," << k / 600;
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, NothingLandsOutsideTheViewport) {
    open();
    narvel::clrwind(1);
    const auto before = pixels(0, 0, 600, 480);
    open({100, 50, 300, 200}, 2);
    test::newscale(0, 0, 1, 1);
    narvel::drawline(-1, -1, 2, 2, 4);
    narvel::drawline(-5, 0.5, 5, 0.5, 4);
    const std::array<double, 6> big{-1, -1, 3, 0.5, 0.5, 3};
    narvel::fillpoly(3, rt::fmat<const double>(big.data(), 2, 3), 6, 6);
    narvel::symbol(0.9, 0.5, 1.0, "OUTSIDE THE VIEWPORT", 0, 20, 4);
    const auto after = pixels(0, 0, 600, 480);
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 600; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * 600 + x);
            const bool in_view = x >= 100 && x < 300 && y >= 480 - 200 && y < 480 - 50;
            if (!in_view) {
                ASSERT_EQ(after[k], before[k]) << x << "," << y;
            }
            changed += after[k] != before[k] ? 1 : 0;
        }
    EXPECT_GT(changed, 1000);
    narvel::closwind(2);
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, APixelAndAnOutlineOnTheScreen) {
    open();
    narvel::clrwind(1);
    narvel::wvscpx(50, 60, 4);
    int lit = 0;
    for (unsigned long p : pixels(0, 0, 600, 480)) lit += p == colour(4) ? 1 : 0;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(pixel(50, 480 - 60), colour(4));
    // An outline is drawn on the screen as an open polyline in its colour: the sides from
    // vertex 1 to 2 and 2 to 3, not the closing side, and nothing inside.
    narvel::clrwind(1);
    const std::array<double, 6> t{100, 100, 300, 100, 100, 300};
    narvel::drawpoly(3, rt::fmat<const double>(t.data(), 2, 3), 6);
    EXPECT_EQ(pixel(200, 480 - 100), colour(6));
    EXPECT_EQ(pixel(200, 480 - 200), colour(6));
    EXPECT_EQ(pixel(100, 480 - 200), colour(1));
    EXPECT_EQ(pixel(150, 480 - 150), colour(1));
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, TextsOnTheScreen) {
    open();
    narvel::clrwind(1);
    narvel::symbol(100, 100, 0.5, "HELLO", 0, 0, 4);  // no character
    EXPECT_EQ(pixels(90, 480 - 130, 200, 50), std::vector<unsigned long>(200 * 50, colour(1)));
    narvel::symbol(100, 100, 0.5, "HELLO", 0, 5, 4);
    int lit = 0;
    for (unsigned long p : pixels(90, 480 - 130, 200, 50)) lit += p == colour(4) ? 1 : 0;
    EXPECT_GT(lit, 20);
    // The text lies on its baseline from (100, 100): nothing below it, nothing left of it.
    for (unsigned long p : pixels(0, 480 - 95, 600, 95)) ASSERT_NE(p, colour(4));
    for (unsigned long p : pixels(0, 0, 99, 480)) ASSERT_NE(p, colour(4));
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, MousePositionOfTheNextPress) {
    open();
    // Two presses already queued are passed over.
    {
        test::Clicker early(server.display(), xg::glue.xwindow, 50, 60, 0ms);
        while (early.clicks() < 2) std::this_thread::sleep_for(10ms);
    }
    XSync(xg::glue.dpy, False);
    test::Clicker later(server.display(), xg::glue.xwindow, 222, 111, 500ms);
    int x = 0, y = 0;
    xg::xmousepos(x, y);
    EXPECT_EQ(x, 222);
    EXPECT_EQ(y, 480 - 111);
    EXPECT_GT(later.clicks(), 0);
}

TEST_F(XLayer, SendingAColourSelectsItAndIgnoresTheIntensities) {
    open();
    const std::array<int, 3> green{0, 255, 0};
    xg::xgsendcol(8, 255, 255, 255);
    xg::xgdrawl(10, 100, 200, 100);
    EXPECT_EQ(rgb(pixel(100, 380)), green);
    xg::xg_send_color(4, 0, 0, 0);
    xg::xgdrawl(10, 101, 200, 101);
    EXPECT_EQ(rgb(pixel(100, 379)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgb(colour(8)), green);
    EXPECT_TRUE(close_with_click());
}

TEST_F(XLayer, TheColourTablesOfKindFiveOnTheScreenAndInPrint) {
    card("MESH,LASER=plot1");
    open();
    narvel::setpost(1);
    narvel::colorset(5);
    test::newscale(0, 0, 14, 1);
    for (int k = 2; k <= 15; ++k) {
        const double x0 = k - 2 + 0.1, x1 = k - 2 + 0.9;
        const std::array<double, 8> sq{x0, 0.1, x0, 0.9, x1, 0.9, x1, 0.1};
        narvel::fillpoly(4, rt::fmat<const double>(sq.data(), 2, 4), k, k);
    }
    const std::array<std::array<int, 3>, 14> screen{{{64, 128, 255}, {0, 191, 255}, {128, 191, 255}, {0, 255, 255},
                                                     {64, 255, 191}, {0, 255, 0}, {191, 255, 0}, {255, 255, 191},
                                                     {255, 255, 0}, {255, 191, 64}, {255, 128, 0}, {255, 0, 0},
                                                     {255, 0, 255}, {191, 64, 255}}};
    const std::array<std::array<int, 3>, 14> print{{{64, 128, 255}, {0, 191, 255}, {0, 255, 255}, {64, 255, 191},
                                                    {0, 255, 128}, {64, 255, 0}, {128, 191, 64}, {191, 255, 64},
                                                    {191, 191, 64}, {255, 255, 0}, {255, 191, 64}, {255, 128, 0},
                                                    {255, 0, 0}, {255, 0, 255}}};
    // Square k is centred on device x = (k - 1.5) 600/14, y = 240.
    for (int k = 2; k <= 15; ++k) {
        const int x = static_cast<int>((k - 1.5) * 600 / 14);
        EXPECT_EQ(rgb(pixel(x, 240)), screen[static_cast<std::size_t>(k - 2)]) << k;
    }
    EXPECT_TRUE(close_with_click());
    // The squares span world x 0.1 to 13.9 of 14 and y 0.1 to 0.9: u from 5.14 to 714.86
    // points, v from 57.6 to 518.4, on the page (50 + v, 750 - u).
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 107.6, 35.14, 568.4, 744.86);
    const test::Page& p = r.page;
    for (int k = 2; k <= 15; ++k) {
        // The centre in inches (10/600 per pixel), then on the page (50 + v, 750 - u).
        const double u = (k - 1.5) * 600.0 / 14 * 10 / 600 * 72, v = 240.0 * 10 / 600 * 72;
        const auto got = p.at(50 + v, 750 - u);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[static_cast<std::size_t>(c)], print[static_cast<std::size_t>(k - 2)][static_cast<std::size_t>(c)], 1)
                << k;
    }
}

}  // namespace
