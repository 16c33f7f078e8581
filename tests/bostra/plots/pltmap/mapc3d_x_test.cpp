// The perspective surface drawn on a real X server and into its file at once: a ridge seen
// across, whose near slope hides the far one on the screen as on the page.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/map3d_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/map3d.hpp"
#include "support/declared_card.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "bostra/display/window/window_x_fixture.hpp"

namespace mapc3d_x_test {

using Point = std::array<double, 2>;

class SurfaceX : public test::MenuWindowX {
protected:
    void SetUp() override {
        MenuWindowX::SetUp();
        setenv("UNAME", "tester", 1);
        std::filesystem::create_directories("print");
        bostra::csets();
        bostra::cmapc3d = {};
        bostra::cunew = {};
        test::fill_crrr();
    }
    void TearDown() override {
        unsetenv("UNAME");
        MenuWindowX::TearDown();
    }
    // The picture point of (x, y, z) seen from (1, 0, 0.3).
    static Point project(double x, double y, double z) {
        const double r2 = std::sqrt(1.09), cel = 1 / r2, sel = 0.3 / r2;
        return {y, z * cel - x * sel};
    }
    // The window pixel (from the bottom left) of picture point P.
    static Point pixel(Point P) {
        const auto& s = bostra::iscaler;
        return {s.XOFF + P[0] * s.SX, s.YOFF + P[1] * s.SY};
    }
    // Whether the screen, and the page, are black within a pixel of window pixel P, or white
    // over the pixels round it.
    bool screen_black(Point p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (rgb(static_cast<int>(p[0]) + dx, 450 - static_cast<int>(p[1]) + dy) == test::kBlack) return true;
        return false;
    }
    bool screen_white(Point p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (rgb(static_cast<int>(p[0]) + dx, 450 - static_cast<int>(p[1]) + dy) != test::kWhite) return false;
        return true;
    }
    static int page_darkest(const test::Page& page, Point p) {
        const test::PagePoint c = test::page_of_pixel(p[0], p[1], bostra::wsize.WSIZE);
        int d = 255;
        for (double dx = -1.5; dx <= 1.5; dx += 0.5)
            for (double dy = -1.5; dy <= 1.5; dy += 0.5) d = std::min(d, test::grey_at(page, {c.x + dx, c.y + dy}));
        return d;
    }
};

TEST_F(SurfaceX, NearSlopeHidesTheFarOneOnTheScreenAndInTheFile) {
    auto mesh = test::BostraMesh::rectangle(2, 1);
    mesh.hand_over();
    test::set_field(mesh, bostra::cunew.UNEW.view().col(1), [](double x, double) { return 1 - std::abs(x - 1); });
    ASSERT_TRUE(test::take_declared("TRIDIM,DIVISION=2,EYE=1,0,0.3,LASER=X1", bostra::plotcards::kMapc3dOptions));
    bostra::mapc3d(std::as_const(bostra::cunew).UNEW.view(), bostra::kMaxDofs, -1);
    const test::Page page = test::gs_render("print/x1", 650, 800, 144);
    ASSERT_GT(page.width, 0);
    const double C = 0.7 * 2 / 1;

    // The near slope's lines of constant x, between its lines of constant y: black on both.
    std::vector<double> near_rows;
    for (double x = 1; x <= 2; x += 0.25) near_rows.push_back(pixel(project(x, 0, C * (2 - x)))[1]);
    for (double x : {1.25, 1.5, 1.75})
        for (double y : {0.125, 0.625}) {
            SCOPED_TRACE("near " + std::to_string(x) + " " + std::to_string(y));
            const Point p = pixel(project(x, y, C * (2 - x)));
            EXPECT_TRUE(screen_black(p));
            EXPECT_EQ(page_darkest(page, p), 0);
        }
    // The far slope's lines, where no near line passes within three pixels: white on both.
    int probed = 0;
    for (double x : {0.25, 0.5, 0.75})
        for (double y : {0.125, 0.375, 0.625, 0.875}) {
            const Point p = pixel(project(x, y, C * x));
            bool clear = true;
            for (double row : near_rows) clear = clear && std::abs(row - p[1]) > 3;
            if (!clear) continue;
            SCOPED_TRACE("far " + std::to_string(x) + " " + std::to_string(y));
            EXPECT_TRUE(screen_white(p));
            EXPECT_EQ(page_darkest(page, p), 255);
            ++probed;
        }
    EXPECT_GE(probed, 4);
}

}  // namespace mapc3d_x_test
