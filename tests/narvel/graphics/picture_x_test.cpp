// The three-dimensional pictures on the X window "Trevan" of a private Xvfb, with the user's
// clicks sent from a second connection: which pixels the geometry picture lights, in which
// colours, and what its PostScript echo shows when Ghostscript renders it.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "narvel/geometry/geometry.hpp"
#include "support/ghostscript.hpp"
#include "support/stop_status.hpp"
#include "narvel/graphics/picture_fixture.hpp"
#include "narvel/graphics/x_fixture.hpp"

namespace {

using test::V3;
using Px = std::array<double, 2>;  // a window point (device units, y upwards)

// Distance from P to the segment AB.
double seg_distance(const Px& p, const Px& a, const Px& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

// True when P lies inside the convex polygon Q (either turning sense).
bool inside(const Px& p, const std::vector<Px>& q) {
    int pos = 0, neg = 0;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const Px& a = q[i];
        const Px& b = q[(i + 1) % q.size()];
        const double c = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        (c > 0 ? pos : neg) += 1;
    }
    return pos == 0 || neg == 0;
}

// The pictures shown to readers are these files of the tests: when FE2D_EXAMPLE_DIR names a
// folder (scripts/geometry-pictures.sh), FILE is copied there as NAME.
void keep_for_readers(const std::string& file, const std::string& name) {
    const char* dir = std::getenv("FE2D_EXAMPLE_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::filesystem::copy_file(file, std::filesystem::path(dir) / name, std::filesystem::copy_options::overwrite_existing);
}

class PictureX : public test::XWindowTest {
protected:
    void SetUp() override {
        XWindowTest::SetUp();
        test::reset_picture_blocks();
    }
    void TearDown() override {
        test::reset_picture_blocks();
        XWindowTest::TearDown();
    }

    // Runs graphg with the terminal answers ANSWERS while the user clicks whenever asked.
    int run(const std::string& answers) {
        term.feed(answers);
        test::WindowClicker clicker(server.display());
        EXPECT_TRUE(clicker.connected());
        const int status = test::stop_status([] { narvel::graphg(); });
        if (status != -1) ADD_FAILURE() << "the run stopped:\n" << term.output();
        return status;
    }

    // The window's pixels after the run, and whether the pixel at window point P, or one of its
    // eight neighbours, shows colour K.
    void grab() { all_ = pixels(0, 0, 600, 480); }
    unsigned long at(int x, int row) const {
        return all_[static_cast<std::size_t>(row * 600 + x)];
    }
    bool near_colour(const Px& p, unsigned long want) const {
        const int x = static_cast<int>(std::floor(p[0])), row = 480 - static_cast<int>(std::floor(p[1]));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const int xx = x + dx, yy = row + dy;
                if (xx >= 0 && xx < 600 && yy >= 0 && yy < 480 && at(xx, yy) == want) return true;
            }
        return false;
    }
    // Every point of the segment AB (window points) has colour K within one pixel.
    void expect_line(const Px& a, const Px& b, unsigned long k, const std::string& what) {
        const int n = std::max(2, static_cast<int>(std::hypot(b[0] - a[0], b[1] - a[1])));
        int missing = 0;
        for (int s = 0; s <= n; ++s) {
            const double t = static_cast<double>(s) / n;
            if (!near_colour({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])}, k)) ++missing;
        }
        EXPECT_EQ(missing, 0) << what;
    }

    std::vector<unsigned long> all_;
};

// ---- A plane model -------------------------------------------------------------------------

// The square and the quarter annulus: each curve drawn as NRSUB segments between its points at
// t = j / NRSUB, mapped by the window rule; the box of the picture is that of the points at
// t = j / 4 (the scale is taken when the picture starts).
struct PlaneExpect {
    test::WindowRule rule{600, 480, 0, 1, 0, 1};
    std::vector<std::pair<Px, Px>> segments;
};

PlaneExpect plane_expect(int nrsub) {
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    auto point = [](int K, double t) {
        double X[3] = {}, D[3] = {};
        narvel::curve(K, t, X, D);
        return Px{X[0], X[1]};
    };
    for (int K = 1; K <= narvel::cgeom.NRCURVE; ++K)
        for (int j = 0; j <= 4; ++j) {
            const Px p = point(K, j / 4.0);
            xmin = std::min(xmin, p[0]);
            xmax = std::max(xmax, p[0]);
            ymin = std::min(ymin, p[1]);
            ymax = std::max(ymax, p[1]);
        }
    PlaneExpect e;
    e.rule = test::WindowRule(600, 480, xmin, xmax, ymin, ymax);
    for (int K = 1; K <= narvel::cgeom.NRCURVE; ++K)
        for (int j = 1; j <= nrsub; ++j) {
            const Px a = point(K, (j - 1.0) / nrsub), b = point(K, static_cast<double>(j) / nrsub);
            e.segments.push_back({e.rule.map(a[0], a[1]), e.rule.map(b[0], b[1])});
        }
    return e;
}

TEST_F(PictureX, APlaneModelShowsItsCurvesInsideThePictureArea) {
    struct Case {
        int kind;
        std::string answers;
        int nrsub;
        int colour;  // the colour number of the curves on the screen
        std::array<int, 3> rgb;
        bool redrawn;  // the last picture is the second one
    };
    const Case cases[] = {
        {5, "5\n0\n", 4, 7, {0, 255, 0}, false},         // coltab word 8 of kind 5
        {2, "2\n0\n", 4, 1, {0, 0, 0}, false},           // kind 2: the foreground
        {5, "5\n1\n4\nLASER=PLANE3B\n0\n", 16, 7, {0, 255, 0}, true},  // the finest ovals
    };
    auto m = test::square_and_annulus();
    test::load_model(m);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        const std::string file = "PLANE" + std::to_string(++n);
        card("GEOM,LASER=" + file);
        // A redraw meets the file of the first picture: the next name comes from the terminal.
        ASSERT_EQ(run(c.answers), -1);
        grab();
        const unsigned long k = colour(c.colour);
        EXPECT_EQ(rgb(k), c.rgb);
        const PlaneExpect e = plane_expect(c.nrsub);
        for (const auto& [a, b] : e.segments) expect_line(a, b, k, "curve segment");
        // Nothing of the curves' colour outside the picture area: x from M to M + A4, y from
        // M to M + A5 (window units), rows counted from the top.
        int lit = 0;
        for (int row = 0; row < 480; ++row)
            for (int x = 0; x < 600; ++x)
                if (at(x, row) == k) {
                    ++lit;
                    ASSERT_GE(x, 24);
                    ASSERT_LE(x, 552);
                    ASSERT_GE(480 - row, 24);
                    ASSERT_LE(480 - row, 456);
                }
        EXPECT_GT(lit, 800);
        // The last picture's file, rendered: black lines (10/600 inch per pixel) at the same
        // places, on the landscape page (u, v) -> (50 + v, 750 - u) points.
        const std::string last = c.redrawn ? file + "B" : file;
        const test::Rendered r = test::render(last);
        int missing = 0;
        double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
        for (const auto& [a, b] : e.segments) {
            missing += test::missing_along(r.page, 50 + 1.2 * a[1], 750 - 1.2 * a[0], 50 + 1.2 * b[1], 750 - 1.2 * b[0], 10);
            for (const Px& q : {a, b}) {
                umin = std::min(umin, 1.2 * q[0]);
                umax = std::max(umax, 1.2 * q[0]);
                vmin = std::min(vmin, 1.2 * q[1]);
                vmax = std::max(vmax, 1.2 * q[1]);
            }
        }
        EXPECT_EQ(missing, 0);
        // The lines are all the file marks.
        test::expect_box(r.box, 50 + vmin, 750 - umax, 50 + vmax, 750 - umin);
        if (c.kind == 5 && !c.redrawn) keep_for_readers(last, "plane.ps");
    }
}

// ---- A model in space ----------------------------------------------------------------------

struct Listed {
    int face;                    // index in the model's face list
    int colour;                  // fill colour number (2, 5 or 8)
};

class SpaceX : public PictureX {
protected:
    void SetUp() override {
        PictureX::SetUp();
        model = test::two_boxes(&faces);
        test::load_model(model);
        // The first picture: both blocks seen from (1, 1, 1).
        rule = extent_rule(test::Frame({1, 1, 1}));
    }

    // The scale of a picture of both blocks seen in FR, laid out on the 600-wide window: the
    // faces turned to the observer cover the outline of the corners.
    test::WindowRule extent_rule(const test::Frame& fr) const {
        std::vector<V3> corners;
        for (const auto& f : faces) corners.insert(corners.end(), f.c.begin(), f.c.end());
        return test::outline_rule(fr, corners, 600, 480);
    }

    Px window(const test::Frame& fr, const V3& p) const {
        const auto uv = fr.project(p);
        return rule.map(uv[0], uv[1]);
    }

    // The picture of the listed faces seen from G: every pixel of the picture area farther
    // than 2.5 pixels from a face border shows the fill of the face it sees (the nearest), or
    // the background where it sees none; every face border is black.
    void expect_space_picture(const V3& G, const std::vector<Listed>& listed) {
        const test::Frame fr(G);
        std::vector<std::vector<Px>> quads;
        for (const Listed& l : listed) {
            std::vector<Px> q;
            for (const V3& c : faces[static_cast<std::size_t>(l.face)].c) q.push_back(window(fr, c));
            quads.push_back(q);
        }
        int checked = 0, wrong = 0;
        std::set<std::size_t> seen;
        for (int row = 30; row < 450; ++row)
            for (int x = 30; x < 550; ++x) {
                const Px p{x + 0.5, 480 - row - 0.5};
                bool near_edge = false;
                for (const auto& q : quads)
                    for (std::size_t i = 0; i < q.size(); ++i) near_edge = near_edge || seg_distance(p, q[i], q[(i + 1) % q.size()]) < 2.5;
                if (near_edge) continue;
                unsigned long want = colour(0);
                double depth = -1e30;
                for (std::size_t i = 0; i < quads.size(); ++i) {
                    if (!inside(p, quads[i])) continue;
                    // The depth of the face at this point: its centre's (the faces are planar
                    // and do not overlap in the picture).
                    V3 c{};
                    for (const V3& v : faces[static_cast<std::size_t>(listed[i].face)].c)
                        for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(k)] += v[static_cast<std::size_t>(k)] / 4;
                    const double d = test::dot(c, fr.w);
                    if (d > depth) {
                        depth = d;
                        want = colour(listed[i].colour);
                        seen.insert(i);
                    }
                }
                ++checked;
                if (at(x, row) != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(checked, 100000);
        EXPECT_EQ(seen.size(), listed.size());
        for (const auto& q : quads)
            for (std::size_t i = 0; i < q.size(); ++i) expect_line(q[i], q[(i + 1) % q.size()], colour(1), "face border");
    }

    // The centre of face F.
    V3 centre(int f) const {
        V3 c{};
        for (const V3& v : faces[static_cast<std::size_t>(f)].c)
            for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(k)] += v[static_cast<std::size_t>(k)] / 4;
        return c;
    }

    // The rendered echo FILE shows the print colour of each listed face at its centre, its
    // border in black, and the white background at the centres of the faces GONE; the box of its marks holds the
    // listed faces and the axis tripod at window point (576, 24) and lies in the window.
    void expect_print_colours(const std::string& file, const V3& G, const std::vector<Listed>& listed,
                              const std::vector<int>& gone = {}) {
        const test::Frame fr(G);
        const test::Rendered r = test::render(file);
        const test::Page& page = r.page;
        auto on_page = [](const Px& w) { return Px{50 + 1.2 * w[1], 750 - 1.2 * w[0]}; };
        double x1 = 50 + 1.2 * 24, x2 = x1, y1 = 750 - 1.2 * 576, y2 = y1;
        for (const Listed& l : listed) {
            const Px w = on_page(window(fr, centre(l.face)));
            const auto& W = narvel::coltab.W;
            const std::array<int, 3> want{W(201 + l.colour), W(801 + l.colour), W(501 + l.colour)};
            EXPECT_EQ(page.at(w[0], w[1]), want) << "face " << l.face;
            const auto& c = faces[static_cast<std::size_t>(l.face)].c;
            for (std::size_t k = 0; k < c.size(); ++k) {
                const Px q = on_page(window(fr, c[k])), q2 = on_page(window(fr, c[(k + 1) % c.size()]));
                x1 = std::min(x1, q[0]);
                x2 = std::max(x2, q[0]);
                y1 = std::min(y1, q[1]);
                y2 = std::max(y2, q[1]);
                // The border in black.
                EXPECT_EQ(test::missing_along(page, q[0], q[1], q2[0], q2[1]), 0) << "face " << l.face << " side " << k;
            }
        }
        for (int f : gone) {
            const Px w = on_page(window(fr, centre(f)));
            EXPECT_EQ(page.at(w[0], w[1]), test::kWhite) << "face " << f;
        }
        // Outside the model the page is white.
        EXPECT_EQ(page.at(50 + 1.2 * 40, 750 - 1.2 * 40), test::kWhite);
        ASSERT_TRUE(r.box.has_value()) << file;
        EXPECT_LE(r.box->x1, x1 + 1);
        EXPECT_LE(r.box->y1, y1 + 1);
        EXPECT_GE(r.box->x2, x2 - 1);
        EXPECT_GE(r.box->y2, y2 - 1);
        EXPECT_GE(r.box->x1, 49);
        EXPECT_GE(r.box->y1, 29);
        EXPECT_LE(r.box->x2, 627);
        EXPECT_LE(r.box->y2, 751);
    }

    geomtest::Model model;
    std::vector<test::BoxFace> faces;
    test::WindowRule rule{600, 480, 0, 1, 0, 1};
};

// Faces: 0 bottom A, 1 top A, 2 y0 A, 3 shared, 4 y1 A, 5 x0 A, 6 bottom B, 7 top B, 8 y0 B,
// 9 x2 B, 10 y1 B. The tops are second bases (fill 5), the other faces fill 2, a face next to a
// hidden block 8.
TEST_F(SpaceX, TheFacesTurnedToTheObserverInTheColoursOfTheirClasses) {
    card("GEOM,LASER=space1");
    ASSERT_EQ(run("5\n\n0\n"), -1);
    grab();
    EXPECT_EQ(rgb(colour(2)), (std::array<int, 3>{64, 128, 255}));
    EXPECT_EQ(rgb(colour(5)), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(rgb(colour(1)), (std::array<int, 3>{0, 0, 0}));
    const std::vector<Listed> listed{{1, 5}, {7, 5}, {4, 2}, {10, 2}, {9, 2}};
    expect_space_picture({1, 1, 1}, listed);
    expect_print_colours("SPACE1", {1, 1, 1}, listed);
}

TEST_F(SpaceX, AFaceNextToAHiddenBlock) {
    card("GEOM,LASER=space2");
    ASSERT_EQ(run("5\n\n8\n0\n1\n22\nLASER=space3\n0\n0\n"), -1);
    grab();
    EXPECT_EQ(rgb(colour(8)), (std::array<int, 3>{191, 255, 0}));
    const std::vector<Listed> listed{{1, 5}, {4, 2}, {3, 8}};
    expect_space_picture({1, 1, 1}, listed);
    expect_print_colours("SPACE3", {1, 1, 1}, listed);
}

TEST_F(SpaceX, ASectionPlaneRemovesThePiecesOnItsPositiveSide) {
    card("GEOM,LASER=space4");
    ASSERT_EQ(run("5\n\n5\n1 0 0\n1 0 0\nLASER=space5\n0\n0\n"), -1);
    grab();
    expect_space_picture({1, 1, 1}, {{1, 5}, {4, 2}});
    expect_print_colours("SPACE5", {1, 1, 1}, {{1, 5}, {4, 2}}, {7, 9, 10});
}

TEST_F(SpaceX, OptionSevenDrawsEveryCurveAndTheBlockNumbers) {
    // Seen from (1, 2, 3), rescaled, the block centres do not fall on an edge.
    card("GEOM,LASER=space6");
    ASSERT_EQ(run("5\n\n1\n1 2 3\nLASER=space7\n0\n7\nLASER=space8\n0\n"), -1);
    grab();
    const test::Frame fr({1, 2, 3});
    rule = extent_rule(fr);
    std::vector<std::pair<Px, Px>> edges;
    for (int K = 1; K <= narvel::cgeom.NRCURVE; ++K) {
        double A[3] = {}, B[3] = {}, D[3] = {};
        narvel::curve(K, 0, A, D);
        narvel::curve(K, 1, B, D);
        edges.push_back({window(fr, {A[0], A[1], A[2]}), window(fr, {B[0], B[1], B[2]})});
    }
    EXPECT_EQ(edges.size(), 20u);
    for (const auto& [a, b] : edges) expect_line(a, b, colour(1), "curve");
    // The nicknames 12 and 22 are written from the centres of their blocks.
    for (const V3& centre : {V3{0.5, 0.5, 0.5}, V3{1.5, 0.5, 0.5}}) {
        const Px p = window(fr, centre);
        double clear = 1e30;
        for (const auto& [a, b] : edges)
            for (double dx : {0.0, 20.0})
                for (double dy : {0.0, 12.0}) clear = std::min(clear, seg_distance({p[0] + dx, p[1] + dy}, a, b));
        int black = 0;
        for (int x = static_cast<int>(p[0]); x < static_cast<int>(p[0]) + 24; ++x)
            for (int row = 480 - static_cast<int>(p[1]) - 14; row < 480 - static_cast<int>(p[1]) + 2; ++row)
                black += at(x, row) == colour(1) ? 1 : 0;
        EXPECT_GT(black, 10) << centre[0] << " (nearest edge " << clear << " pixels away)";
    }
    // The file of the last picture: every curve in black, the marks within the window.
    const test::Rendered r = test::render("SPACE8");
    for (const auto& [a, b] : edges)
        EXPECT_EQ(test::missing_along(r.page, 50 + 1.2 * a[1], 750 - 1.2 * a[0], 50 + 1.2 * b[1], 750 - 1.2 * b[0]), 0);
    ASSERT_TRUE(r.box.has_value());
    EXPECT_GE(r.box->x1, 49);
    EXPECT_GE(r.box->y1, 29);
    EXPECT_LE(r.box->x2, 627);
    EXPECT_LE(r.box->y2, 751);
    keep_for_readers("SPACE8", "space.ps");
}

// ---- Frame, tripod and legend --------------------------------------------------------------

TEST_F(PictureX, TheTripodAndTheLegendLieInTheWindow) {
    narvel::data_structure2D.NDIMEN = 3;
    narvel::gtransf.G(1) = narvel::gtransf.G(2) = narvel::gtransf.G(3) = 1;
    narvel::cartobs();
    narvel::selwin();
    narvel::colorset(5);
    // The layout follows the 600 pixels the window has.
    EXPECT_EQ(narvel::gwind2.W(1), 600);
    EXPECT_EQ(narvel::gwind2.W(4), 528);
    struct Case {
        int numlev;
        int boxes;   // distinct legend colours
        bool lines;  // black separators
    };
    const Case cases[] = {{0, 8, true}, {2, 7, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numlev);
        narvel::clrwind(4);
        narvel::dpborder(c.numlev);
        grab();
        // The margins are cleared, the picture area is left.
        EXPECT_EQ(at(300, 240), colour(4));
        EXPECT_EQ(at(10, 240), colour(0));
        EXPECT_EQ(at(300, 5), colour(0));
        EXPECT_EQ(at(300, 475), colour(0));
        // The tripod from (576, 24): the model's axes as the observer sees them.
        const test::Frame fr({1, 1, 1});
        for (const V3& e : {V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}}) {
            const auto uv = fr.project(e);
            const Px end{576 + 21.6 * uv[0], 24 + 21.6 * uv[1]};
            EXPECT_LT(end[0], 600);
            expect_line({576, 24}, end, colour(1), "tripod");
        }
        // The legend column x 564..588 from y = 72: box i of eight at 72 + (i - 0.5) 48.
        std::set<unsigned long> legend;
        for (int y = 74; y < 454; y += 2) {
            const unsigned long p = at(576, 480 - y);
            if (p != colour(1)) legend.insert(p);
        }
        legend.erase(colour(0));
        EXPECT_EQ(static_cast<int>(legend.size()), c.boxes);
        if (c.numlev == 0) {
            for (int i = 1; i <= 8; ++i) EXPECT_EQ(at(576, 480 - static_cast<int>(72 + (i - 0.5) * 48)), colour(i + 1)) << i;
            for (int j = 0; j <= 8; ++j) EXPECT_TRUE(near_colour({576, 72.0 + j * 48}, colour(1))) << j;
        } else if (!c.lines) {
            for (int y = 74; y < 454; ++y) EXPECT_NE(at(576, 480 - y), colour(1)) << y;
        }
    }
    EXPECT_TRUE(close_with_click(1));
}

// ---- Colouring the pieces of a surface picture ---------------------------------------------

TEST_F(PictureX, DpvisidFillsByOrderWithTheEdgesOfTheCode) {
    narvel::data_structure2D.NDIMEN = 2;
    const narvel::GraphmodLists lists;
    narvel::selwin();
    narvel::colorset(5);
    narvel::clrwind(narvel::coltab.W(narvel::kColBackground));
    // The rotated picture equals the window: scale 1 about (0, 0) mapped to (0, 0).
    auto& g = narvel::gscale2.W;
    g(narvel::kGsScale) = 1;
    g(narvel::kGsHalfSize) = 1;
    auto& m = narvel::graphmod;
    // Piece 1: order colour 3, edges 1-2 and 1-3; piece 2: colour 5, all edges; piece 2 is
    // nearer.
    const double P[2][9] = {{100, 100, 0, 300, 100, 0, 100, 300, 0}, {200, 200, 1, 400, 200, 1, 200, 400, 1}};
    for (int n = 1; n <= 2; ++n)
        for (int i = 1; i <= 9; ++i) m.RGTR(9 * n - 9 + i) = P[n - 1][i - 1];
    m.RGTRZ(1) = 0;
    m.RGTRZ(2) = 1;
    m.IGTRCU(1) = 7 * 1000 + 3 * 10 + 5;
    m.IGTRCU(2) = 9 * 1000 + 5 * 10 + 7;
    narvel::gparams.NPIECE = 2;
    narvel::sortz();
    out();
    narvel::dpvisid(0);
    EXPECT_EQ(out(), "");
    grab();
    EXPECT_EQ(at(130, 480 - 130), colour(narvel::coltab.W(5)));
    EXPECT_EQ(at(230, 480 - 230), colour(narvel::coltab.W(7)));
    // Piece 1's edges 1-2 and 1-3 are black, its edge 3-2 is not drawn.
    expect_line({100, 100}, {300, 100}, colour(1), "edge 1-2");
    expect_line({100, 100}, {100, 300}, colour(1), "edge 1-3");
    EXPECT_NE(at(150, 480 - 250), colour(1));
    expect_line({200, 400}, {400, 200}, colour(1), "edge 3-2 of piece 2");
    // By levels: one strip per piece in the first ramp colour, edges on request.
    m.IGTRNO(1) = 100 * 0 + 1;
    m.IGTRNO(2) = 100 * 1 + 1;
    m.IGSTR(1) = 0;
    m.IGSTR(2) = 1;
    narvel::clrwind(0);
    term.feed("0\n");
    narvel::dpvisid(10);
    EXPECT_EQ(out(), " DISPLAY EDGES ?  (1/0)\n");
    grab();
    EXPECT_EQ(at(130, 480 - 130), colour(narvel::coltab.W(11)));
    EXPECT_EQ(at(230, 480 - 230), colour(narvel::coltab.W(11 + 161 / 2)));
    EXPECT_NE(at(200, 480 - 100), colour(1));

    // Counts and codes that point beyond the lists are passed over, and a piece of which no
    // strip is drawn gets no edges: piece 3 (no strip, all three edge bits) is drawn after
    // piece 1, whose corners would give it piece 1's edge from corner 3 to corner 2; piece 2's
    // strip lies beyond the lists; the order holds entries 0 and beyond the pieces, and the
    // count exceeds the lists.
    m.IGTRNO(2) = 100 * 70000 + 1;
    m.IGTRNO(3) = 0;
    m.IGTRCU(3) = 7;
    m.IGTR(1) = 1;
    m.IGTR(2) = 3;
    m.IGTR(3) = 2;
    m.IGTR(4) = 0;
    m.IGTR(5) = 60000;
    narvel::gparams.NPIECE = 70000;
    narvel::clrwind(0);
    term.feed("1\n");
    narvel::dpvisid(10);
    grab();
    EXPECT_EQ(at(130, 480 - 130), colour(narvel::coltab.W(11)));
    expect_line({100, 100}, {300, 100}, colour(1), "edge 1-2 of piece 1");
    EXPECT_NE(at(150, 480 - 250), colour(1));
    EXPECT_EQ(at(230, 480 - 230), colour(0));
    EXPECT_TRUE(close_with_click(1));
}

}  // namespace
