// narvel's three-dimensional map from the keyword loop, headless: the square example solved
// for the field E = (1 + i/2)(x, -y), then TRIDIM of Re E1 = x with EYE, DIVISION and LASER.
// The PostScript file renders inside its bounding box and shows the plane x over the unit
// square: the frame box where the projection puts it, the surface filled in colour 2 (seen
// from above), nothing else marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "narvel/graphics/map_picture.hpp"
#include "support/ghostscript.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_tridim_e2e {

namespace fs = std::filesystem;

namespace {

using test::P2;

TEST(NarvelTridim, SolvedExampleDrawnIntoAPostScriptFile) {
    test::TempDir dir;
    fs::copy(fs::path(FE2D_SOURCE_DIR) / "examples" / "narvel-square", fs::current_path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const auto r = test::run_program(test::narvel_exe(), "4.0\n5\nSOLVE\nTRIDIM,EYE=1,2,3,DIVISION=1,LASER=tri\nEND\n",
                                     {}, 120);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {" COMPONENT = 1", " FMIN, FMAX =", " PostScript send to TRI", " MAPC3D:",
                                       " FMIN,FMAX="}))
        << r.out;

    // The file: Ghostscript reads it without a word, and its marks lie inside the bounding
    // box it declares (50 30 626 750), the page of the 600 by 480 window.
    const test::GsRun g = test::gs_nullpage("TRI");
    EXPECT_EQ(g.status, 0) << g.out << g.err;
    EXPECT_EQ(g.err, "");
    const auto box = test::gs_bbox("TRI");
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(test::read_file("TRI").find("%%BoundingBox: 50 30 626 750\n"), std::string::npos);
    EXPECT_GE(box->x1, 50);
    EXPECT_GE(box->y1, 30);
    EXPECT_LE(box->x2, 626);
    EXPECT_LE(box->y2, 750);
    // Not a speck: the picture fills most of the page's width.
    EXPECT_GT(box->x2 - box->x1, 300);

    // The view from (1, 2, 3) of the plane x over [0, 1]^2 (range 0 to 1, heights 0.7 x).
    const double XD = 1, YD = 2, ZD = 3, S = static_cast<double>(0.7f);
    const double R0 = std::hypot(XD, YD), R1 = std::sqrt(XD * XD + YD * YD + ZD * ZD);
    const double COT = XD / R0, SIT = YD / R0, COP = R0 / R1, SIP = ZD / R1;
    auto plot = [&](double x, double y, double z) { return P2{COT * y - SIT * x, COP * z - SIP * (COT * x + SIT * y)}; };
    auto corners = [&](double x1, double x2, double y1, double y2) {
        const double xs[4] = {x2, x2, x1, x1}, ys[4] = {y1, y2, y2, y1};
        std::array<P2, 8> c;
        for (int k = 0; k < 8; ++k) c[static_cast<std::size_t>(k)] = plot(xs[k % 4], ys[k % 4], k < 4 ? 0.0 : S);
        return c;
    };
    const double h = static_cast<double>(0.55f);
    const auto window = corners(0.5 - h, 0.5 + h, 0.5 - h, 0.5 + h);
    double u1 = 1e300, u2 = -1e300, v1 = 1e300, v2 = -1e300;
    for (const P2& p : window) u1 = std::min(u1, p.x), u2 = std::max(u2, p.x), v1 = std::min(v1, p.y), v2 = std::max(v2, p.y);
    const double q = (v2 - v1) / 480 > (u2 - u1) / 600 ? 480 / (v2 - v1) : 600 / (u2 - u1);
    const double s = q >= 1 ? std::trunc(q) : q;
    const test::Scale sc{std::trunc(0.5 * (600 - s * (u2 - u1)) - s * u1), std::trunc(0.5 * (480 - s * (v2 - v1)) - s * v1), s};
    auto frame = corners(0, 1, 0, 1);
    for (P2& p : frame) p = sc.dev(p);
    const std::vector<P2> surface = {sc.dev(plot(0, 0, 0)), sc.dev(plot(1, 0, S)), sc.dev(plot(1, 1, S)),
                                     sc.dev(plot(0, 1, 0))};
    const int edges[12][2] = {{4, 1}, {1, 2}, {2, 3}, {3, 4}, {8, 5}, {5, 6}, {6, 7}, {7, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    auto frame_dist = [&](P2 d) {
        double best = 1e300;
        for (const auto& e : edges)
            best = std::min(best, test::seg_dist(d, frame[static_cast<std::size_t>(e[0] - 1)], frame[static_cast<std::size_t>(e[1] - 1)]));
        return best;
    };
    auto outline_dist = [&](P2 d) {
        double best = 1e300;
        for (std::size_t i = 0; i < 4; ++i) best = std::min(best, test::seg_dist(d, surface[i], surface[(i + 1) % 4]));
        return best;
    };

    std::string err;
    const test::Page page = test::gs_render("TRI", test::kEchoPageWidth, test::kEchoPageHeight, test::kEchoDpi, &err);
    ASSERT_GT(page.width, 0) << err;
    const test::Picture pic = test::raster_echo_picture(page);
    test::Faults f;
    // The frame edges, black within one unit of their projected lines.
    for (const auto& e : edges) {
        const P2 a = frame[static_cast<std::size_t>(e[0] - 1)], b = frame[static_cast<std::size_t>(e[1] - 1)];
        for (int k = 0; k <= 100; ++k) {
            const P2 p{a.x + (b.x - a.x) * k / 100, a.y + (b.y - a.y) * k / 100};
            if (!pic.near(p, {0, 0, 0})) f.add("frame edge not black", std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
    // Inside the surface's outline only colour 2 and the black polygon edges, mostly colour 2;
    // outside it nothing but the frame.
    int inside = 0, fill = 0;
    test::Scene::each_square([&](int X, int Y, P2 d) {
        if (frame_dist(d) <= test::kClear || outline_dist(d) <= test::kClear) return;
        const test::Rgb c = pic.at(X, Y);
        if (test::inside(d, surface)) {
            ++inside;
            fill += test::same_rgb(c, test::print_colour(2)) ? 1 : 0;
            if (!test::same_rgb(c, test::print_colour(2)) && !test::same_rgb(c, {0, 0, 0}))
                f.add("surface neither colour 2 nor black", test::at_text(X, Y, c));
        } else if (!test::same_rgb(c, {255, 255, 255})) {
            f.add("marked beside the surface and the frame", test::at_text(X, Y, c));
        }
    });
    EXPECT_TRUE(f.empty()) << f.text();
    EXPECT_GT(inside, 10000);
    EXPECT_GT(fill, inside * 7 / 10);
}

}  // namespace

}  // namespace narvel_tridim_e2e
