// The point tests of the picking routines, and the zoom of a COMMAND-mode line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "bostra/display/independ/window_blocks.hpp"
#include "ffld/card.hpp"
#include "runtime/units.hpp"
#include "window_fixture.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace {

struct Pt {
    double x, y;
    int want;
};

TEST(PointTests, RectangleBorderCountsAsOutside) {
    // The rectangle (2, 1)-(6, 4), given from either corner.
    for (const Pt& p : {Pt{3, 2, 0}, Pt{5.9, 3.9, 0}, Pt{2, 2, 1}, Pt{6, 3, 1}, Pt{4, 1, 1}, Pt{4, 4, 1},
                        Pt{2, 1, 1}, Pt{1.9, 2, 1}, Pt{7, 2, 1}, Pt{4, 0, 1}, Pt{4, 5, 1}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        int out = -1;
        bostra::point1(2, 1, 6, 4, {p.x, p.y}, out);
        EXPECT_EQ(out, p.want);
        bostra::point1(6, 4, 2, 1, {p.x, p.y}, out);
        EXPECT_EQ(out, p.want);
        if (p.x == static_cast<int>(p.x) && p.y == static_cast<int>(p.y)) {
            bostra::points(2, 1, 6, 4, {static_cast<int>(p.x), static_cast<int>(p.y)}, out);
            EXPECT_EQ(out, p.want);
        }
    }
    // Integer arithmetic far from the origin does not overflow.
    int out = -1;
    bostra::points(-2000000000, -2000000000, 2000000000, 2000000000, {0, 0}, out);
    EXPECT_EQ(out, 0);
}

TEST(PointTests, PolygonEdgeCountsAsInside) {
    // A unit square, and a quadrilateral whose sides bulge through mid-side points.
    const std::array<double, 8> square{0, 0, 1, 0, 1, 1, 0, 1};
    const std::array<double, 16> bulged{0, 0, 2, 0, 2, 2, 0, 2, 1, -1, 3, 1, 1, 3, -1, 1};
    auto in_square = [&](double x, double y) {
        int in = -1;
        bostra::point2(rt::fmat<const double>(square.data(), 2, 4), {x, y}, 4, in);
        return in;
    };
    auto in_bulged = [&](double x, double y) {
        int in = -1;
        bostra::point2(rt::fmat<const double>(bulged.data(), 2, 8), {x, y}, 8, in);
        return in;
    };
    for (const Pt& p : {Pt{0.5, 0.5, 1}, Pt{0.5, 0, 1}, Pt{1, 0.3, 1}, Pt{0, 0, 1}, Pt{1.5, 0.5, 0}, Pt{0.5, -0.1, 0},
                        // In line with the first edge but beyond its ends: outside.
                        Pt{2, 0, 0}, Pt{-1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_EQ(in_square(p.x, p.y), p.want);
    }
    // The mid-side points belong to the polygon: (1, -0.5) is inside the bulge of side 1.
    for (const Pt& p : {Pt{1, -0.5, 1}, Pt{2.5, 1, 1}, Pt{1, -1, 1}, Pt{0.1, -0.5, 0}, Pt{3, 1.5, 0}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_EQ(in_bulged(p.x, p.y), p.want);
    }
    EXPECT_EQ(in_square(std::nan(""), 0.5), 0);
    // viewp: everything is in view without its flag.
    int in = -1;
    bostra::viewp(5, 5, 0, 1, 0, 1, 0, in);
    EXPECT_EQ(in, 1);
    bostra::viewp(5, 5, 0, 1, 0, 1, 1, in);
    EXPECT_EQ(in, 0);
    bostra::viewp(1, 0.5, 0, 1, 0, 1, 1, in);
    EXPECT_EQ(in, 1);
}

TEST(Zoom, CommandModeTakesTheFourNumbersAfterZoom) {
    test::reset_window_blocks();
    test::Project p("case1");
    rt::TerminalRedirect term(test::go_lines(4));
    double xmin = -1, ymin = -1, xmax = -1, ymax = -1;
    int izoom = 0;
    ASSERT_TRUE(test::take_declared("PLOT,ZOOM,1.5,2,3,4.5", bostra::plotcards::kGraphOptions));
    bostra::getzoom(xmin, ymin, xmax, ymax, izoom);
    EXPECT_EQ(izoom, 1);
    EXPECT_EQ((std::array<double, 4>{xmin, ymin, xmax, ymax}), (std::array<double, 4>{1.5, 2, 3, 4.5}));

    // Too few numbers, no ZOOM at all, or a card the reader refused (a word among the four, said
    // by the reader): the message, nothing set.
    for (const char* line : {"PLOT,ZOOM,1,X,3,4", "ZOOM,1,2,3", "PLOT"}) {
        SCOPED_TRACE(line);
        xmin = ymin = xmax = ymax = -1;
        izoom = 0;
        EXPECT_EQ(test::take_declared(line, bostra::plotcards::kGraphOptions), std::string_view(line) != "PLOT,ZOOM,1,X,3,4");
        bostra::getzoom(xmin, ymin, xmax, ymax, izoom);
        EXPECT_EQ(izoom, 0);
        EXPECT_EQ((std::array<double, 4>{xmin, ymin, xmax, ymax}), (std::array<double, 4>{-1, -1, -1, -1}));
    }
    rt::units().flush_all();
    const std::string listing = test::read_file("decks/case1.err");
    std::size_t n = 0;
    for (std::size_t at = listing.find("ZOOMING PARAMETERS UNREADABLE"); at != std::string::npos;
         at = listing.find("ZOOMING PARAMETERS UNREADABLE", at + 1))
        ++n;
    EXPECT_EQ(n, 3u) << listing;
}

}  // namespace
