// The plot layer on a real X server: a plot drawn on the screen and into its PostScript file
// at once, the two compared through the page mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bostra/laser/laser.hpp"
#include "support/plot_file.hpp"
#include "bostra/window/window_x_fixture.hpp"

namespace {

using Rgb = std::array<int, 3>;

class PlotX : public test::MenuWindowX {
protected:
    // Starts a plot of the 2 x 1 world window in mode 0 from CARD, typed at the terminal:
    // world (x, y) is pixel (225 x, 153.75 + 225 y) of the 450-pixel drawing size.
    void start(const std::string& card) {
        std::filesystem::create_directory("print");
        ASSERT_EQ(test::parse_card(card), 0);
        bostra::cxmin = {0, 2, 0, 1};
        bostra::cscale.MODE = 0;
        bostra::start1();
    }
    static double wx(double x) { return 225 * x; }
    static double wy(double y) { return 153.75 + 225 * y; }

    // The screen colour of pixel (X, Y) from the bottom left.
    Rgb screen(double X, double Y) { return rgb(static_cast<int>(X), 450 - static_cast<int>(Y)); }
};

TEST_F(PlotX, BoxesPolygonsAndLinesAgreeOnTheScreenAndInTheFile) {
    start("PLOT,LASER=BOTH");
    EXPECT_EQ(bostra::claser.IDEV(1), 1);
    EXPECT_EQ(bostra::claser.IDEV(2), 1);
    bostra::wflush();
    // Both devices: the line goes to the file as a closed path of its two points (the screen
    // part) and as a move and a draw.
    int ic = 3;
    bostra::mline(0.1, 0.1, 1.9, 0.9, ic);
    EXPECT_EQ(ic, 0);
    bostra::claser.IDEV(3) = 8;
    bostra::colormap(1);
    bostra::mdrbox(70, 30, 90, 40, 4);  // red on the screen, grey 0.571 with an outline in the file
    const rt::Arr2<double, 2, 4> sq{{0.5, 0.25, 1.5, 0.25, 1.5, 0.75, 0.5, 0.75}};
    bostra::mfill(4, sq.view(), 6);     // blue on the screen, grey 0.286 in the file
    bostra::endpl();
    EXPECT_EQ(bostra::claser.IDEV(2), 0);

    // (0.1, 0.1) is pixel (22.5, 176.25), page (334.6, 27.5); (1.9, 0.9) pixel (427.5, 356.25),
    // page (114.6, 522.5).
    const auto lines = test::file_lines("print/both");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "334.6 27.5 n 114.6 522.5 c 334.6 27.5 m 114.6 522.5 d"),
              lines.end());
    ASSERT_TRUE(test::renders("print/both"));
    const test::Page page = test::gs_render("print/both");
    ASSERT_GT(page.width, 0);

    struct Probe {
        const char* what;
        double x, y;  // pixel from the bottom left
        Rgb colour;   // on the screen
        int grey;     // in the file
    };
    const double bx1 = 0.7 * 450, by1 = 0.3 * 450, bx2 = 0.9 * 450, by2 = 0.4 * 450;
    const std::vector<Probe> probes{
        {"inside the square", wx(1.0), wy(0.4), {0, 0, 255}, 73},
        {"just inside its left side", wx(0.5) + 2, wy(0.5), {0, 0, 255}, 73},
        {"just outside its left side", wx(0.5) - 3, wy(0.5), {255, 255, 255}, 255},
        {"just below it", wx(1.2), wy(0.25) - 3, {255, 255, 255}, 255},
        {"inside the box", (bx1 + bx2) / 2, (by1 + by2) / 2, {255, 0, 0}, 146},
        {"just inside its top", (bx1 + bx2) / 2, by2 - 3, {255, 0, 0}, 146},
        {"just above it", (bx1 + bx2) / 2, by2 + 3, {255, 255, 255}, 255},
        {"inside the frame", wx(0.2), wy(0.8), {255, 255, 255}, 255},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(screen(p.x, p.y), p.colour);
        EXPECT_NEAR(test::grey_at(page, test::page_of_pixel(p.x, p.y, 450)), p.grey, 1);
    }
    // The line and the box's outline are black on both, within a pixel of where they belong.
    auto black_near_screen = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (screen(x + dx, y + dy) == test::kBlack) return true;
        return false;
    };
    auto black_near_page = [&](double x, double y) {
        const test::PagePoint c = test::page_of_pixel(x, y, 450);
        for (double dx = -1.5; dx <= 1.5; dx += 0.5)
            for (double dy = -1.5; dy <= 1.5; dy += 0.5)
                if (test::grey_at(page, {c.x + dx, c.y + dy}) == 0) return true;
        return false;
    };
    for (const auto& [x, y] : std::vector<std::array<double, 2>>{
             {wx(0.3), wy(0.1 + 0.8 * 0.2 / 1.8)}, {bx1, (by1 + by2) / 2}, {(bx1 + bx2) / 2, by1}}) {
        SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
        EXPECT_TRUE(black_near_screen(x, y));
        EXPECT_TRUE(black_near_page(x, y));
    }
}

}  // namespace
