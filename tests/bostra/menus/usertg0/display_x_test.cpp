// The element displays on a real X server and in their PostScript file at once: each element
// filled evenly in the colour of its band (colour map 2) on the screen and in its grey in the
// file, the outlines black on both, the refinement marks of the adaptation display included;
// the window and the file agree at probe points.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/diserr_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "support/bostra_mesh.hpp"
#include "support/plot_file.hpp"
#include "bostra/display/window/window_x_fixture.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace display_x_test {

using Rgb = std::array<int, 3>;

// Colours 2 to 7 of colour map 2.
const std::array<Rgb, 6> kMap2From2 = {
    {{255, 255, 0}, {255, 215, 0}, {255, 175, 0}, {255, 135, 0}, {255, 95, 0}, {255, 0, 40}}};

class DisplayX : public test::MenuWindowX {
protected:
    test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);

    void SetUp() override {
        MenuWindowX::SetUp();
        setenv("UNAME", "tester", 1);
        std::filesystem::create_directory("print");
        bostra::csets();
        bostra::cdiserr = {};
        bostra::cdiserr1 = {};
        bostra::estimator_plot_services() = {};
        bostra::install_usertg0_services();
        mesh = test::BostraMesh::rectangle(4, 1, {.side = 1, .interior = 1});
        mesh.hand_over();
    }
    void TearDown() override {
        bostra::estimator_plot_services() = {};
        unsetenv("UNAME");
        MenuWindowX::TearDown();
    }
    // The screen colour and the page grey at world point (X, Y).
    Rgb screen(double X, double Y) {
        const auto& s = bostra::iscaler;
        return rgb(static_cast<int>(s.XOFF + X * s.SX), static_cast<int>(bostra::wsize.WSIZE - (s.YOFF + Y * s.SY)));
    }
    static int grey(const test::Page& page, double X, double Y) {
        const auto& s = bostra::iscaler;
        return test::grey_at(page, test::page_of_pixel(s.XOFF + X * s.SX, s.YOFF + Y * s.SY, bostra::wsize.WSIZE));
    }
    // Whether the screen and the page are black within a pixel or two of world point (X, Y).
    bool black_on_both(const test::Page& page, double X, double Y) {
        const auto& s = bostra::iscaler;
        const double x = s.XOFF + X * s.SX, y = s.YOFF + Y * s.SY;
        bool scr = false, file = false;
        for (int d = -2; d <= 2; ++d)
            scr = scr || rgb(static_cast<int>(x) + d, static_cast<int>(bostra::wsize.WSIZE - y)) == test::kBlack;
        for (double d = -2; d <= 2; d += 0.1) {
            const int g = test::grey_at(page, test::page_of_pixel(x + d, y, bostra::wsize.WSIZE));
            file = file || (g >= 0 && g < 64);
        }
        EXPECT_TRUE(scr) << X << " " << Y;
        EXPECT_TRUE(file) << X << " " << Y;
        return scr && file;
    }
    // The probe points of element K (0-based, the square [K, K+1] x [0, 1]).
    static std::vector<std::array<double, 2>> probes(int K) {
        std::vector<std::array<double, 2>> p;
        for (double dx : {0.2, 0.5, 0.8})
            for (double y : {0.2, 0.5, 0.8}) p.push_back({K + dx, y});
        return p;
    }
};

// Values in bands 2, 3, 4 and 2 of 4: each element's probes show the colour of its band on the
// screen and its grey 1 - (band - 1)/3 in the file; the sides between the elements are black.
TEST_F(DisplayX, ValuesDisplay) {
    std::vector<double> E(8000, 0.0);
    const std::vector<double> values = {1.5, 2.5, 3.5, 1.2};
    const std::vector<int> bands = {2, 3, 4, 2};
    for (std::size_t k = 0; k < 4; ++k) {
        int NO = 0;
        bostra::findno(mesh.active()[k], NO);
        E[static_cast<std::size_t>(NO - 1)] = values[k];
    }
    ASSERT_TRUE(test::take_declared("DISPLAY,LASER=VALUES,LEVEL=4,MIN=0,MAX=4", bostra::plotcards::kDiserrOptions));
    bostra::diserr(rt::fvec<const double>(E.data(), 8000));
    ASSERT_TRUE(test::renders("print/values"));
    const test::Page page = test::gs_render("print/values", 650, 800, 144);
    ASSERT_GT(page.width, 0);
    for (int k = 0; k < 4; ++k) {
        const int b = bands[static_cast<std::size_t>(k)];
        for (const auto& [x, y] : probes(k)) {
            SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
            EXPECT_EQ(screen(x, y), kMap2From2[static_cast<std::size_t>(b - 2)]);
            EXPECT_NEAR(grey(page, x, y), 255 * (1 - (b - 1) / 3.0), 2);
        }
    }
    for (double x : {1.0, 2.0, 3.0}) EXPECT_TRUE(black_on_both(page, x, 0.5)) << x;
}

// The adaptation display: every element in colour 1, the element marked for refinement in both
// directions in colour 7 (grey 1 - 6/12 in the file, 13 levels).
TEST_F(DisplayX, AdaptationDisplayWithItsMark) {
    const int marked = mesh.active()[2];
    ASSERT_TRUE(test::take_declared("DISPLAY,LASER=MARKS", bostra::plotcards::kDiserr1Options));
    const std::vector<int> LISTRE = {100 * marked};
    bostra::diserr1(rt::fvec<const int>(), 0, rt::fvec<const int>(LISTRE.data(), 1), 1);
    ASSERT_TRUE(test::renders("print/marks"));
    const test::Page page = test::gs_render("print/marks", 650, 800, 144);
    ASSERT_GT(page.width, 0);
    const Rgb first = screen(0.5, 0.5);
    for (int k = 0; k < 4; ++k)
        for (const auto& [x, y] : probes(k)) {
            SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
            if (k == 2) {
                EXPECT_EQ(screen(x, y), kMap2From2[5]);
                EXPECT_NEAR(grey(page, x, y), 127.5, 2);
            } else {
                EXPECT_EQ(screen(x, y), first);
                EXPECT_EQ(grey(page, x, y), 255);
            }
        }
    EXPECT_NE(first, kMap2From2[5]);
    for (double x : {2.0, 3.0}) EXPECT_TRUE(black_on_both(page, x, 0.5)) << x;
}

}  // namespace display_x_test
