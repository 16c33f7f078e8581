// The contour maps on a real X server: the same map on the window and in its PostScript file,
// pixel by pixel against the field, and the messages of the maps typed at the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/declared_card.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "bostra/display/window/window_x_fixture.hpp"

namespace maps_x_test {

using Rgb = std::array<int, 3>;
using bostra::cunew;

// Codes 1 to 17 of colour map 2 as the server shows them.
const std::vector<Rgb> kMap2{{255, 255, 255}, {255, 255, 0}, {255, 215, 0}, {255, 175, 0}, {255, 135, 0},
                             {255, 95, 0},    {255, 0, 40},  {255, 0, 120}, {255, 0, 200}, {255, 0, 255},
                             {205, 0, 255},   {155, 0, 255}, {155, 55, 220}, {0, 0, 255},  {55, 25, 230},
                             {0, 100, 255},   {200, 200, 200}};

class MapsX : public test::MenuWindowX {
protected:
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cmapcnc = {};
        bostra::cmapcsd = {};
        bostra::cmapvec = {};
        cunew = {};
        MenuWindowX::SetUp();
        bostra::csets();
        test::fill_crrr();
        setenv("UNAME", "tester", 1);
        std::filesystem::create_directories("print");
    }
    void TearDown() override {
        unsetenv("UNAME");
        MenuWindowX::TearDown();
        bostra::reset_run_state();
    }

    // A rectangle of NX x NY unit squares with the field F in component 1 (G in 2).
    static void mesh_with(int NX, int NY, const std::function<double(double, double)>& F,
                          const std::function<double(double, double)>& G = {}) {
        auto mesh = test::BostraMesh::rectangle(NX, NY);
        mesh.hand_over();
        test::set_field(mesh, cunew.UNEW.view().col(1), F);
        if (G) test::set_field(mesh, cunew.UNEW.view().col(2), G);
    }

    // The whole window, read once: the colour of pixel (x, y) of the plot layer, which counts y
    // from the bottom: window row h - y.
    struct Shot {
        int w = 0, h = 0;
        std::vector<Rgb> px;
        Rgb at(int x, int y) const {
            if (x < 0 || y < 1 || x >= w || y > h) return {-1, -1, -1};
            return px[static_cast<std::size_t>((h - y) * w + x)];
        }
    };
    Shot shot() {
        XSync(xg::glue.dpy, False);
        XWindowAttributes a{};
        XGetWindowAttributes(probe, xg::glue.xwindow, &a);
        Shot s;
        s.w = a.width;
        s.h = a.height;
        XImage* im = XGetImage(probe, xg::glue.xwindow, 0, 0, static_cast<unsigned>(s.w), static_cast<unsigned>(s.h),
                               AllPlanes, ZPixmap);
        EXPECT_NE(im, nullptr);
        if (im == nullptr) return s;
        const auto channel = [](unsigned long p, unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
            return static_cast<int>(((p >> shift) & mask) * 255 / (mask == 0 ? 1 : mask));
        };
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const unsigned long p = XGetPixel(im, x, y);
                s.px.push_back({channel(p, im->red_mask), channel(p, im->green_mask), channel(p, im->blue_mask)});
            }
        XDestroyImage(im);
        return s;
    }
    // The window pixel of world point (X, Y) of the last plot, from the bottom left.
    static std::array<double, 2> pixel_of(double X, double Y) {
        const auto& s = bostra::iscaler;
        return {s.XOFF + X * s.SX, s.YOFF + Y * s.SY};
    }
    static std::array<double, 2> world_of(double PX, double PY) {
        const auto& s = bostra::iscaler;
        return {(PX - s.XOFF) / s.SX, (PY - s.YOFF) / s.SY};
    }
};

// A pixel lies within one pixel of a line when its square reaches within one pixel of it:
// its centre within 1 + sqrt(2) / 2 pixels.
const double kNear = 1 + std::sqrt(0.5);

// The field x + 2 y on a 4 x 3 rectangle with the bands 0, 2, 4, 6, 8, 10.
double linear(double x, double y) { return x + 2 * y; }
// Distance in world units from (x, y) to the nearest line where the field equals a level
// (levels 2 to 8; 0 and 10 touch the rectangle at a corner only).
double to_level(double x, double y) {
    const double f = linear(x, y);
    double d = 1e10;
    for (double l : {2.0, 4.0, 6.0, 8.0}) d = std::min(d, std::abs(f - l) / std::sqrt(5.0));
    return d;
}

// COLOR: at every pixel of the rectangle away from its outline and from the level lines, the
// window shows the colour of map 2 of the band that holds the field there and the rendered
// file the grey of that band; where the window's colour changes, a level line lies within a
// pixel.
TEST_F(MapsX, ColourBandsOnTheWindowAndInTheFileAgree) {
    mesh_with(4, 3, linear);
    const rt::TerminalRedirect term;  // the progress marks
    ASSERT_TRUE(test::take_declared("TWODIM,COLOR,LEVEL=5,MIN=0,MAX=10,DIVISION=1,LASER=XMAP", bostra::plotcards::kMapcncOptions));
    bostra::mapcnc(std::as_const(cunew).UNEW.view(), bostra::kMaxDofs, -1);
    ASSERT_TRUE(test::renders("print/xmap"));
    const test::Page page = test::gs_render("print/xmap", 650, 800, 144);
    ASSERT_GT(page.width, 0);
    const Shot s = shot();
    const double px = bostra::iscaler.SX;  // pixels per world unit
    ASSERT_GT(px, 20);
    const auto lo = pixel_of(0, 0), hi = pixel_of(4, 3);
    int probed = 0, edges = 0;
    for (int y = static_cast<int>(lo[1]) + 3; y < static_cast<int>(hi[1]) - 2; ++y)
        for (int x = static_cast<int>(lo[0]) + 3; x < static_cast<int>(hi[0]) - 2; ++x) {
            const auto w = world_of(x, y);
            const double d = to_level(w[0], w[1]) * px;
            if (d > 2) {
                const int k = std::clamp(static_cast<int>(linear(w[0], w[1]) / 2) + 1, 1, 5);
                const Rgb want = kMap2[static_cast<std::size_t>(k - 1)];
                if (s.at(x, y) != want) {
                    ADD_FAILURE() << "window pixel " << x << " " << y << " band " << k;
                    return;
                }
                const int grey = test::grey_at(page, test::page_of_pixel(x, y, bostra::wsize.WSIZE));
                if (std::abs(grey - 255 * (1 - (k - 1) / 4.0)) > 3) {
                    ADD_FAILURE() << "file at pixel " << x << " " << y << " grey " << grey << " band " << k;
                    return;
                }
                ++probed;
            }
            // Where the colour changes from one pixel to the next, the nearer of the two lies
            // within one pixel of a level line.
            for (const auto& [nx, ny] : {std::array<int, 2>{x + 1, y}, std::array<int, 2>{x, y + 1}}) {
                if (s.at(x, y) == s.at(nx, ny)) continue;
                ++edges;
                const auto wn = world_of(nx, ny);
                const double dn = std::min(d, to_level(wn[0], wn[1]) * px);
                if (dn > kNear) {
                    ADD_FAILURE() << "band edge at pixel " << x << " " << y << " is " << dn << " pixels from a level";
                    return;
                }
            }
        }
    EXPECT_GT(probed, 10000);
    EXPECT_GT(edges, 4 * static_cast<int>(px));
}

// MONO: black pixels within a pixel of the level lines, and none elsewhere inside the
// elements away from the outline; every level line shows on the window.
TEST_F(MapsX, MonoLinesWhereTheFieldEqualsALevel) {
    mesh_with(4, 3, linear);
    const rt::TerminalRedirect term;  // the progress marks
    ASSERT_TRUE(test::take_declared("TWODIM,MONO,LEVEL=5,MIN=0,MAX=10,DIVISION=1", bostra::plotcards::kMapcncOptions));
    bostra::mapcnc(std::as_const(cunew).UNEW.view(), bostra::kMaxDofs, -1);
    const Shot s = shot();
    const double px = bostra::iscaler.SX;
    const auto lo = pixel_of(0, 0), hi = pixel_of(4, 3);
    int black = 0;
    for (int y = static_cast<int>(lo[1]) + 3; y < static_cast<int>(hi[1]) - 2; ++y)
        for (int x = static_cast<int>(lo[0]) + 3; x < static_cast<int>(hi[0]) - 2; ++x) {
            if (s.at(x, y) != test::kBlack) continue;
            ++black;
            const auto w = world_of(x, y);
            const double d = to_level(w[0], w[1]) * px;
            if (d > kNear) {
                ADD_FAILURE() << "black pixel " << x << " " << y << " is " << d << " pixels from a level";
                return;
            }
        }
    EXPECT_GT(black, 0);
    // Along each level line inside the rectangle, a black pixel within one pixel.
    for (double l : {2.0, 4.0, 6.0, 8.0}) {
        SCOPED_TRACE(l);
        for (double x = 0.05; x < 4; x += 0.05) {
            const double y = (l - x) / 2;
            if (y < 0.05 || y > 2.95) continue;
            const auto p = pixel_of(x, y);
            bool found = false;
            for (int dx = -1; dx <= 1 && !found; ++dx)
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    found = s.at(static_cast<int>(p[0]) + dx, static_cast<int>(p[1]) + dy) == test::kBlack;
            EXPECT_TRUE(found) << x << " " << y;
        }
    }
}

// Typed at the terminal, each map shows the smallest and the largest value in one line
// written as (A5,E12.4,A6,E12.4).
TEST_F(MapsX, TheMinMaxMessage) {
    bostra::cmode.MODE = 0;
    bostra::cstart1.IOPENED = 100;  // the window of this run is open
    mesh_with(2, 1, [](double x, double) { return 0.5 - 3 * x; }, [](double, double) { return 0; });
    struct Case {
        const char* card;
        std::span<const ffld::Option> options;
        std::function<void()> draw;
        const char* line;
    };
    const auto col = [](int k) { return std::as_const(cunew).UNEW.view().col(k); };
    const std::vector<Case> cases{
        {"DISPLAC,MIN=-2,MAX=0", bostra::plotcards::kMapcsdOptions, [&] { bostra::mapcsd(col(1), col(2), col(2)); }, "MIN=  -0.5500E+01 MAX=   0.5000E+00"},
        {"TWODIM", bostra::plotcards::kMapcncOptions, [&] { bostra::mapcnc(std::as_const(cunew).UNEW.view(), bostra::kMaxDofs, -1); },
         "MIN=  -0.5500E+01 MAX=   0.5000E+00"},
        {"VECTOR", bostra::plotcards::kMapvecOptions, [&] { bostra::mapvec(col(2), col(1)); }, // sampled every 0.125
         "MIN=   0.1250E+00 MAX=   0.5500E+01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        rt::TerminalRedirect term;
        ASSERT_TRUE(test::take_declared(c.card, c.options));
        c.draw();
        const std::string out = term.output();
        EXPECT_NE(("\n" + out).find(std::string("\n") + c.line + "\n"), std::string::npos) << out;
    }
}

}  // namespace maps_x_test
