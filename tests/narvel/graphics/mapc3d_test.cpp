// The three-dimensional map on the raster of the marker file "T4014" with its PostScript
// echo: the options and the settings kept between pictures, the error returns, the drawing
// order, and the picture itself (frame box, fill colours, polygon edges, what covers what)
// rendered by Ghostscript and compared with the projection computed here. And the depth
// sort against the plain selection sort it must reproduce.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/graphics/surface_map.hpp"
#include "support/text_search.hpp"

namespace {

using test::P2;

class Tridim : public test::SurfaceFixture<test::GraphicsTest> {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        unsetenv("DISPLAY");
        test::write_file("T4014", "");
    }
    void TearDown() override {
        if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
        SurfaceFixture::TearDown();
    }
    std::string saved_display;
};

// Options: kept settings change only by their keywords; MIN, MAX, ZOO and NOSORT hold for
// one picture. The number of evaluations tells the lattice: two passes over the elements
// taken, (2^NDIV + 1)^2 points each.
TEST_F(Tridim, OptionsAndKeptSettings) {
    squares(2);  // u = x + 2y over [0, 2] x [0, 1]: 0 to 4 (component 2: -4 to -0)
    struct Case {
        std::string card;
        int NDIV, ICOLOR, ICOMPO;
        double XD, YD, ZD;
        int calls;
        std::vector<std::string> lines;
    } cases[] = {
        {"TRIDIM", 0, 2, 1, 1, 1, 1, 2 * 2 * 4,
         {" COMPONENT = 1", " FMIN, FMAX = 0.0 4.0", " MAPC3D:", " FMIN,FMAX= 0.0 4.0"}},
        {"TRIDIM,DIVISION=9", 5, 2, 1, 1, 1, 1, 2 * 2 * 33 * 33, {" MAPC3D:"}},
        {"TRIDIM,DIVISION=-2", 0, 2, 1, 1, 1, 1, 2 * 2 * 4, {" MAPC3D:"}},
        {"TRIDIM,DIVISION=2,EYE=0,0,3", 2, 2, 1, 1, 1, 1, 2 * 2 * 25, {" MAPC3D:"}},
        {"TRIDIM,EYE=1,2,-3,FILL=5,COMP=2,MIN=-3,MAX=-1,NOSORT,ZOO=0,1,0,1", 2, 5, 2, 1, 2, -3, 2 * 25,
         {" ZOOMING WITH: 0.0 1.0 0.0 1.0", " COMPONENT = 2", " FMIN, FMAX = -3.0 -0.0", " MAPC3D:",
          " FMIN,FMAX= -3.0 -1.0"}},
        {"TRIDIM", 2, 5, 2, 1, 2, -3, 2 * 2 * 25,
         {" COMPONENT = 2", " FMIN, FMAX = -4.0 -0.0", " MAPC3D:", " FMIN,FMAX= -4.0 -0.0"}},
        {"TRIDIM,DIVISION=0,MONO", 0, 5, 2, 1, 2, -3, 2 * 2 * 4, {" MAPC3D:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        calls = 0;
        const std::string o = tridim(c.card);
        const auto& s = narvel::cmapc3d;
        EXPECT_EQ(s.NDIV, c.NDIV);
        EXPECT_EQ(s.ICOLOR, c.ICOLOR);
        EXPECT_EQ(s.ICOMPO, c.ICOMPO);
        EXPECT_EQ(s.XD, c.XD);
        EXPECT_EQ(s.YD, c.YD);
        EXPECT_EQ(s.ZD, c.ZD);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(test::in_order(o, c.lines)) << o;
        EXPECT_EQ(test::has(o, "ZOOMING"), test::has(c.card, "ZOO=")) << o;
    }
}

// EYE 0 0 3 (no horizontal direction) draws the picture of EYE 1 1 1, and keeps 1 1 1: a
// following card without EYE draws it again.
TEST_F(Tridim, AViewFromStraightAboveIsTheDiagonalView) {
    squares(2);
    tridim("TRIDIM,EYE=0,0,3,DIVISION=1,LASER=TOP");
    tridim("TRIDIM,LASER=AGAIN");
    narvel::cmapc3d = {};
    tridim("TRIDIM,EYE=1,1,1,DIVISION=1,LASER=DIAG");
    const auto top = figures("TOP"), again = figures("AGAIN"), diag = figures("DIAG");
    ASSERT_EQ(top.size(), diag.size());
    ASSERT_EQ(again.size(), diag.size());
    for (std::size_t k = 0; k < diag.size(); ++k) {
        ASSERT_EQ(top[k].pts.size(), diag[k].pts.size()) << k;
        EXPECT_EQ(top[k].colour, diag[k].colour) << k;
        EXPECT_EQ(again[k].colour, diag[k].colour) << k;
        for (std::size_t i = 0; i < diag[k].pts.size(); ++i) {
            EXPECT_EQ(top[k].pts[i].x, diag[k].pts[i].x) << k;
            EXPECT_EQ(top[k].pts[i].y, diag[k].pts[i].y) << k;
            EXPECT_EQ(again[k].pts[i].x, diag[k].pts[i].x) << k;
            EXPECT_EQ(again[k].pts[i].y, diag[k].pts[i].y) << k;
        }
    }
}

// The frame box: the first 12 strokes of the file join the projected corners of the box over
// the extent between the heights of FMIN and FMAX, in the order of the box's edge table.
void expect_frame_strokes(const std::vector<test::Figure>& figs, const std::array<P2, 8>& corners) {
    ASSERT_GE(figs.size(), 12u);
    for (std::size_t e = 0; e < 12; ++e) {
        const auto& f = figs[e];
        ASSERT_FALSE(f.fill) << e;
        ASSERT_EQ(f.pts.size(), 2u) << e;
        const P2 a = corners[static_cast<std::size_t>(test::kBoxEdges[e][0] - 1)];
        const P2 b = corners[static_cast<std::size_t>(test::kBoxEdges[e][1] - 1)];
        // The file's coordinates have 0.1 point: 0.56 device units.
        EXPECT_NEAR(f.pts[0].x, a.x, 1.0) << e;
        EXPECT_NEAR(f.pts[0].y, a.y, 1.0) << e;
        EXPECT_NEAR(f.pts[1].x, b.x, 1.0) << e;
        EXPECT_NEAR(f.pts[1].y, b.y, 1.0) << e;
    }
}

// MIN 0.5: the range starts at 0.5 (the height scale and the box take it), every lower value
// is drawn flat at 0.5; "FMIN, FMAX = " shows the computed range, "FMIN,FMAX=" the one used.
TEST_F(Tridim, MinRaisesLowerValuesToItsHeight) {
    squares(2);
    const std::string o = tridim("TRIDIM,MIN=0.5,DIVISION=1,LASER=MIN");
    EXPECT_TRUE(test::in_order(o, {" FMIN, FMAX = 0.0 4.0", " MAPC3D:", " FMIN,FMAX= 0.5 4.0"})) << o;
    const auto figs = figures("MIN");
    const test::View3 v = view(1, 1, 1, 0.5, 4.0);
    expect_frame_strokes(figs, frame(v, 0.5, 4.0));
    // The corner (0, 0), where u = 0, is drawn at the height of 0.5.
    const P2 flat = v.dev(0, 0, 0.5), low = v.dev(0, 0, 0.0);
    int at_flat = 0, at_low = 0;
    for (const auto& f : figs)
        for (const P2& p : f.pts) {
            at_flat += std::hypot(p.x - flat.x, p.y - flat.y) < 1.0 ? 1 : 0;
            at_low += std::hypot(p.x - low.x, p.y - low.y) < 1.0 ? 1 : 0;
        }
    EXPECT_GT(at_flat, 0);
    EXPECT_EQ(at_low, 0);
}

// No picture: a constant quantity, a range closed by MIN and MAX (three lines), a zoom window
// without an element (it says so; it has no constant to name). No window opened, no file
// written.
TEST_F(Tridim, AFlatRangeDrawsNothing) {
    struct Case {
        std::string card;
        double u;  // the constant field, or NaN for x + 2y
        std::string F;
    } cases[] = {
        {"TRIDIM,LASER=CONST", 3.0, "3.0"},
        {"TRIDIM,MIN=2,MAX=2,LASER=CLOSED", std::nan(""), "2.0"},
        {"TRIDIM,ZOO=5,6,5,6,LASER=EMPTY", std::nan(""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        test::reset_graphics_blocks();
        squares(2);
        if (!std::isnan(c.u)) u = [&c](double, double) { return c.u; };
        const std::string o = tridim(c.card);
        u = [](double x, double y) { return x + 2 * y; };
        if (c.F.empty()) {
            EXPECT_TRUE(test::has(o, " NO ELEMENT WITH AN AREA IN THE PICTURE: NOTHING IS DRAWN\n")) << o;
            EXPECT_FALSE(test::has(o, "C O N S T A N T")) << o;
        } else {
            EXPECT_TRUE(test::in_order(o, {" MAPC3D\n", " MAPC3D: C O N S T A N T   S O L U T I O N,  F= " + c.F + "\n",
                                           " MAPC3D\n"}))
                << o;
        }
        EXPECT_FALSE(test::has(o, "MAPC3D:\n")) << o;
        EXPECT_EQ(narvel::wvglob1.INITGR, 0);
        EXPECT_FALSE(std::filesystem::exists(c.card.substr(c.card.find("LASER=") + 6)));
    }
}

// The store holds 40000 polygons: 39 elements at DIVISION 5 (39 936) are drawn, 40 (40 960)
// end with the message, before any window or file.
TEST_F(Tridim, TheStoreHoldsFortyThousandPolygons) {
    struct Case {
        int elements;
        bool drawn;
    } cases[] = {{40, false}, {39, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        test::reset_graphics_blocks();
        squares(c.elements);
        const std::string name = "BIG" + std::to_string(c.elements);
        const std::string o = tridim("TRIDIM,DIVISION=5,LASER=" + name);
        EXPECT_EQ(test::has(o, " MAPC3D: TOO BIG IELFIC 40001 40000\n"), !c.drawn) << o;
        EXPECT_EQ(test::has(o, " MAPC3D:\n"), c.drawn) << o;
        EXPECT_EQ(std::filesystem::exists(name), c.drawn);
        EXPECT_EQ(narvel::wvglob1.INITGR != 0, c.drawn);
        if (c.drawn) {
            int fills = 0;
            for (const auto& f : figures(name)) fills += f.fill ? 1 : 0;
            EXPECT_EQ(fills, 39 * 1024);
        }
    }
}

// The drawing order: sorted, the farther element's polygon comes first; with NOSORT the
// polygons are drawn in reverse order of creation, the last element's first. NOSORT holds for
// one picture.
TEST_F(Tridim, DrawingOrderSortedAndUnsorted) {
    squares(2);  // seen from 1 1 1 the element at x 1..2 is the nearer
    struct Case {
        const char* card;
        int first;  // element whose polygon is filled first
    } cases[] = {{"TRIDIM,LASER=SORTED", 0}, {"TRIDIM,NOSORT,LASER=NOSORT", 1}, {"TRIDIM,LASER=AGAIN", 0}};
    const test::View3 v = view(1, 1, 1, 0, 4);
    const auto polys = polygons(v, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        tridim(c.card);
        const std::string name = std::string(c.card).substr(std::string(c.card).find("LASER=") + 6);
        const auto figs = figures(name);
        const auto first = std::find_if(figs.begin(), figs.end(), [](const test::Figure& f) { return f.fill; });
        ASSERT_NE(first, figs.end());
        // The fill's points are the element's projected corners, the first repeated.
        ASSERT_EQ(first->pts.size(), 5u);
        for (const P2& corner : polys[static_cast<std::size_t>(c.first)]) {
            bool found = false;
            for (const P2& p : first->pts) found = found || std::hypot(p.x - corner.x, p.y - corner.y) < 1.0;
            EXPECT_TRUE(found) << corner.x << "," << corner.y;
        }
    }
}

// The frame box holds every vertex of a drawn element: a parallelogram whose fourth vertex
// lies left of the others' box lies inside the projection of its frame box (the union of the
// box's six faces projected).
TEST_F(Tridim, TheFrameBoxHoldsASkewedQuadrilateral) {
    build({{"quadr", {{1, 0}, {2, 0}, {2, 1}, {0, 1}}}});
    tridim("TRIDIM,DIVISION=2,LASER=SKEW");
    const test::View3 v = view(1, 1, 1, 1, 4);  // u = x + 2y: 1 at (1, 0), 4 at (2, 1)
    EXPECT_EQ(ext[0], 0.0);
    const auto c = frame(v, 1, 4);
    const auto figs = figures("SKEW");
    expect_frame_strokes(figs, c);
    const int faces[6][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    int outside = 0;
    for (const auto& f : figs) {
        if (!f.fill) continue;
        for (const P2& p : f.pts) {
            bool in = false;
            for (const auto& face : faces) {
                std::vector<P2> q;
                for (int k : face) q.push_back(c[static_cast<std::size_t>(k - 1)]);
                in = in || test::inside_any_sense(p, q) || test::edge_dist(p, {q}) < 1.0;
            }
            outside += in ? 0 : 1;
        }
    }
    EXPECT_EQ(outside, 0);
}

// A plane over the unit square (four elements, two lattice cells per side): the frame edges
// where the projection puts them; the surface's projection filled in the colour of the side
// it is seen from (FILL above, FILL + 1 below), its polygon edges black, nothing else marked.
TEST_F(Tridim, APlaneSurfaceInTheColourOfItsSide) {
    build({{"quadr", {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}},
           {"quadr", {{0.5, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}}},
           {"quadr", {{0, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}}},
           {"quadr", {{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}}}});
    struct Case {
        const char* name;
        std::string options;
        double XD, YD, ZD;
        int colour;
    } cases[] = {
        {"ABOVE", "EYE=1,1,1,FILL=2", 1, 1, 1, 2},
        {"BELOW", "EYE=1,1,-1", 1, 1, -1, 3},
        {"FILL5", "EYE=1,1,1,FILL=5", 1, 1, 1, 5},
        {"FILL6", "EYE=1,1,-1", 1, 1, -1, 6},
        {"BACK", "EYE=-2,1,0.5,FILL=2", -2, 1, 0.5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tridim("TRIDIM,DIVISION=1," + c.options + ",LASER=" + c.name);
        const test::View3 v = view(c.XD, c.YD, c.ZD, 0, 3);
        ASSERT_EQ(v.sc.ixof, narvel::iscale.IXOF);
        ASSERT_EQ(v.sc.iyof, narvel::iscale.IYOF);
        ASSERT_EQ(v.sc.s, narvel::cplot.scale);
        const auto box = frame(v, 0, 3);
        const test::Picture pic = rendered(c.name);
        ASSERT_GT(page->width, 0);
        test::Faults f;
        test::check_frame(pic, box, f);
        test::check_surface(pic, polygons(v, 1), box, test::print_colour(c.colour), f);
        EXPECT_TRUE(f.empty()) << f.text();
    }
}

// A ridge along y seen across it from 1 0 1: the far slope faces away (seen from below,
// colour 3), and its whole projection lies under the near slope's (colour 2). Sorted, the
// near slope covers it: every pixel there shows colour 2. Unsorted, the far slope, created
// last, is drawn last and shows.
TEST_F(Tridim, TheNearSlopeCoversTheFarOne) {
    build({{"quadr", {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}}, {"quadr", {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}}});
    u = [](double x, double) { return 1 - std::abs(2 * x - 1); };
    const test::View3 v = view(1, 0, 1, 0, 1);
    const auto box = frame(v, 0, 1);
    const auto all = polygons(v, 1);
    const std::vector<std::vector<P2>> far(all.begin(), all.begin() + 4), near(all.begin() + 4, all.end());
    struct Case {
        const char* name;
        const char* card;
        bool covered;
    } cases[] = {{"SORTED", "TRIDIM,EYE=1,0,1,DIVISION=1,LASER=SORTED", true},
                 {"NOSORT", "TRIDIM,NOSORT,LASER=NOSORT", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tridim(c.card);
        const test::Picture pic = rendered(c.name);
        ASSERT_GT(page->width, 0);
        int checked = 0, near_colour = 0, far_colour = 0;
        test::Scene::each_square([&](int X, int Y, P2 d) {
            bool in_far = false;
            for (const auto& q : far) in_far = in_far || test::inside_any_sense(d, q);
            if (!in_far || test::edge_dist(d, near) <= test::kClear || test::edge_dist(d, far) <= test::kClear ||
                test::box_dist(d, box) <= test::kClear)
                return;
            ++checked;
            near_colour += test::same_rgb(pic.at(X, Y), test::print_colour(2)) ? 1 : 0;
            far_colour += test::same_rgb(pic.at(X, Y), test::print_colour(3)) ? 1 : 0;
        });
        ASSERT_GT(checked, 1000);
        if (c.covered) {
            EXPECT_EQ(near_colour, checked);
        } else {
            EXPECT_EQ(far_colour, checked);
        }
    }
}

// The traces under "MAPC3D", in the order of the picture's steps.
TEST_F(Tridim, TracesUnderTheBreakpointName) {
    squares(1);
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "MAPC3D";
    gutil::cdbg.IPRINT(13) = 1;
    const std::string o = tridim("TRIDIM");
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    std::vector<std::string> labels;
    for (const char* n : {"NRELES", "NDIV", "BEFORE E", "NRELES", "XNOD", "ZSOL", "US", "XMINL", "XMAXL", "YMINL",
                          "YMAXL", "FMIN", "FMAX", "R0", "R1", "COT", "SIT", "COP", "SIP", "XMIN", "XMAX", "YMIN",
                          "YMAX", "IELFIC", "YELEM", "XNELEM", "IBLACK", "IWHITE", "Y2", "W2", "T", "W", "X", "Y",
                          "XA", "YA"})
        labels.push_back(std::string("MAPC3D  :") + n);
    EXPECT_TRUE(test::in_order(o, labels)) << o;
}

// The plain selection sort that gnsort must reproduce, record for record.
void selection_sort(std::vector<double>& a, int n) {
    const double bound = static_cast<double>(1.0e20f);
    for (int i = 1; i <= n; ++i) {
        double best = bound;
        int cand = i;
        for (int j = i; j <= n; ++j)
            if (a[static_cast<std::size_t>(2 * (j - 1))] < best) best = a[static_cast<std::size_t>(2 * (j - 1))], cand = j;
        std::swap(a[static_cast<std::size_t>(2 * (i - 1))], a[static_cast<std::size_t>(2 * (cand - 1))]);
        std::swap(a[static_cast<std::size_t>(2 * (i - 1) + 1)], a[static_cast<std::size_t>(2 * (cand - 1) + 1)]);
    }
}

// Random keys with many ties (each record carries its number in entry 2, so a different
// placement of equal keys shows), some at or above the sort's bound, some NaN.
TEST(Gnsort, EqualsTheSelectionSortRecordForRecord) {
    std::mt19937 gen(12345);
    for (int n : {0, 1, 2, 3, 7, 8, 9, 100, 1000, 4097}) {
        for (int distinct : {1, 3, 50}) {
            for (bool odd_keys : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " keys of " + std::to_string(distinct) + (odd_keys ? " with odd keys" : ""));
                std::vector<double> a(static_cast<std::size_t>(2 * std::max(n, 1)), -7.0);
                std::uniform_int_distribution<int> pick(0, distinct - 1), odd(0, 9);
                for (int j = 1; j <= n; ++j) {
                    double k = -0.25 * pick(gen);
                    if (odd_keys) {
                        const int o = odd(gen);
                        if (o == 0) k = 1.0e20;
                        if (o == 1) k = std::numeric_limits<double>::quiet_NaN();
                        if (o == 2) k = static_cast<double>(1.0e20f) * 0.999999;
                    }
                    a[static_cast<std::size_t>(2 * (j - 1))] = k;
                    a[static_cast<std::size_t>(2 * (j - 1) + 1)] = 10.0 * j + 4;
                }
                std::vector<double> want = a;
                selection_sort(want, n);
                narvel::gnsort(rt::fmat<double>(a.data(), 2, std::max(n, 1)), 2, 1, n);
                for (std::size_t k = 0; k < a.size(); ++k) {
                    if (std::isnan(want[k])) {
                        EXPECT_TRUE(std::isnan(a[k])) << k;
                    } else {
                        ASSERT_EQ(a[k], want[k]) << k;
                    }
                }
            }
        }
    }
}

}  // namespace
