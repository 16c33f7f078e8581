// The perspective surface of the standard problems on small meshes of the data base, without a
// display: the cells of its PostScript file mapped back through the projection onto the
// element grids, their order by depth, the box, the options and the plots it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/map3d_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/map3d.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/declared_card.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "support/plot_fixture.hpp"
#include "support/project.hpp"
#include "support/ps_paths.hpp"
#include "support/text_search.hpp"

namespace mapc3d_test {

using bostra::cunew;
using Point = std::array<double, 2>;
using Field = std::function<double(double, double)>;

// The projection of the view direction (XD, YD, ZD) onto the picture plane.
struct View {
    double caz, saz, cel, sel;
    View(double xd, double yd, double zd) {
        const double r1 = std::hypot(xd, yd), r2 = std::hypot(zd, r1);
        caz = xd / r1, saz = yd / r1, cel = r1 / r2, sel = zd / r2;
    }
    Point project(double x, double y, double z) const { return {y * caz - x * saz, z * cel - (x * caz + y * saz) * sel}; }
    // The point (x, y) of the surface z = C (A x + B y + D) seen at the picture point P.
    Point back(Point P, double C, double A, double B, double D) const {
        // P1 = -saz x + caz y; P2 = (C A cel - caz sel) x + (C B cel - saz sel) y + C D cel.
        const double a11 = -saz, a12 = caz, a21 = C * A * cel - caz * sel, a22 = C * B * cel - saz * sel;
        const double r1 = P[0], r2 = P[1] - C * D * cel;
        const double det = a11 * a22 - a12 * a21;
        return {(r1 * a22 - a12 * r2) / det, (a11 * r2 - a21 * r1) / det};
    }
};

// A drawn segment in picture coordinates, its ends in a fixed order.
struct Seg {
    Point a, b;
};
Seg seg(Point a, Point b) { return a < b ? Seg{a, b} : Seg{b, a}; }
bool same(const Seg& s, const Seg& t, double tol = 1e-9) {
    return std::abs(s.a[0] - t.a[0]) < tol && std::abs(s.a[1] - t.a[1]) < tol && std::abs(s.b[0] - t.b[0]) < tol &&
           std::abs(s.b[1] - t.b[1]) < tol;
}

// The edges of the box's faces whose outward normal points away from (SIGN -1) or towards
// (SIGN 1) the viewer.
std::vector<Seg> box_edges(const View& v, const std::array<double, 3>& eye, double x0, double x1, double y0, double y1,
                           double z0, double z1, int SIGN) {
    std::vector<Seg> out;
    const std::array<double, 2> xs{x0, x1}, ys{y0, y1}, zs{z0, z1};
    // Face k fixes coordinate k / 2 at its low (even k) or high end.
    for (int k = 0; k < 6; ++k) {
        const int axis = k / 2;
        const double normal = k % 2 == 0 ? -1 : 1;
        if (normal * eye[static_cast<std::size_t>(axis)] * SIGN <= 0) continue;
        std::vector<std::array<double, 3>> c;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                std::array<double, 3> p{};
                const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
                p[static_cast<std::size_t>(axis)] = std::array<double, 2>{0, 1}[static_cast<std::size_t>(k % 2)];
                p[static_cast<std::size_t>(o1)] = i;
                p[static_cast<std::size_t>(o2)] = (i == 0) ? j : 1 - j;
                c.push_back(p);
            }
        for (std::size_t e = 0; e < 4; ++e) {
            const auto& p = c[e];
            const auto& q = c[(e + 1) % 4];
            const auto at = [&](const std::array<double, 3>& u) {
                return v.project(xs[static_cast<std::size_t>(u[0])], ys[static_cast<std::size_t>(u[1])],
                                 zs[static_cast<std::size_t>(u[2])]);
            };
            out.push_back(seg(at(p), at(q)));
        }
    }
    return out;
}

class Surface : public test::BostraPlots {
protected:
    void SetUp() override {
        test::BostraPlots::SetUp();
        bostra::cmapc3d = {};
    }

    static test::BostraMesh mesh_with(int NX, int NY, const Field& F) {
        auto mesh = test::BostraMesh::rectangle(NX, NY);
        mesh.hand_over();
        test::set_field(mesh, cunew.UNEW.view().col(1), F);
        return mesh;
    }
    // Draws the surface of component 1 for the card LINE; with TERMINAL the card counts as
    // typed (its messages are shown; a plot would need the screen).
    void plot(const std::string& line, bool TERMINAL = false) {
        bostra::cplotrec.calls.clear();
        term->clear_output();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kMapc3dOptions)) << line;
        const int in = ffld::cinout.IN;
        if (TERMINAL) ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::mapc3d(std::as_const(cunew).UNEW.view(), bostra::kMaxDofs, -1);
        ffld::cinout.IN = in;
        rt::units().flush_all();
    }
    static int count(const std::string& name) {
        return static_cast<int>(std::count_if(bostra::cplotrec.calls.begin(), bostra::cplotrec.calls.end(),
                                              [&](const bostra::PlotCall& c) { return c.name == name; }));
    }
    // The segments drawn with mline, in order, and the position of each mfill among them (the
    // number of segments drawn before it).
    static std::vector<Seg> lines(std::vector<std::size_t>* fills = nullptr) {
        std::vector<Seg> out;
        for (const auto& c : bostra::cplotrec.calls) {
            if (c.name == "mline") out.push_back(seg({c.args[0], c.args[1]}, {c.args[2], c.args[3]}));
            if (c.name == "mfill" && fills) fills->push_back(out.size());
        }
        return out;
    }
};

// The first surface of a run, from its file: 2 x 2 elements of the field x + 2 y, two cells per
// element side, seen from (1, 1, 1). Every white cell maps back through the projection onto
// the corners of a cell of the element grids, each cell once, farthest first by the depth
// x + y; the box's back edges come before the surface and its front edges after it, floor
// and ceiling at the smallest and largest value.
TEST_F(Surface, FirstPlotCellsLieOnTheGridsFarthestFirst) {
    const Field f = [](double x, double y) { return x + 2 * y; };
    mesh_with(2, 2, f);
    plot("TRIDIM,LASER=S1");
    EXPECT_EQ(bostra::cscale.MODE, 2);
    ASSERT_TRUE(test::renders("print/s1"));
    const test::PsPaths ps = test::ps_path_records("print/s1");
    std::vector<test::PsPolygon> cells;
    for (const auto& p : ps.fills)
        if (p.points.size() == 4 && p.grey == 1.0) cells.push_back(p);
    ASSERT_EQ(cells.size(), 16u);

    const View v(1, 1, 1);
    const double C = 0.7 * 2 / 6;  // 0.7 times the larger extent over the range of the field
    std::set<std::pair<int, int>> seen;
    double last_depth = -1e30;
    const double tol = 0.01;  // world units of the file's tenths of a point
    for (const auto& cell : cells) {
        std::vector<Point> xy;
        for (const auto& p : cell.points) xy.push_back(v.back(test::world_of_page(p[0], p[1], bostra::lscale), C, 1, 2, 0));
        // Corners (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1) of a grid of spacing 1/2.
        const double i = std::round(2 * xy[0][0]), j = std::round(2 * xy[0][1]);
        const std::array<Point, 4> want{Point{i / 2, j / 2}, Point{(i + 1) / 2, j / 2}, Point{(i + 1) / 2, (j + 1) / 2},
                                        Point{i / 2, (j + 1) / 2}};
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(xy[c][0], want[c][0], tol);
            EXPECT_NEAR(xy[c][1], want[c][1], tol);
        }
        EXPECT_TRUE(seen.insert({static_cast<int>(i), static_cast<int>(j)}).second);
        double depth = -1e30;
        for (const Point& p : want) depth = std::max(depth, p[0] + p[1]);
        EXPECT_GE(depth, last_depth);
        last_depth = depth;
    }

    // The box, in the picture coordinates of the recorded lines: 12 back edges before the first
    // cell, 12 front edges after the last cell's outline.
    std::vector<std::size_t> fills;
    const std::vector<Seg> drawn = lines(&fills);
    ASSERT_EQ(fills.size(), 16u);
    const std::size_t first = fills.front(), after = fills.back() + 4;
    ASSERT_GE(first, 12u);
    ASSERT_EQ(drawn.size(), after + 12);
    const std::array<double, 3> eye{1, 1, 1};
    for (int SIGN : {-1, 1}) {
        const auto want = box_edges(v, eye, 0, 2, 0, 2, 0, 6 * C, SIGN);
        for (std::size_t k = 0; k < 12; ++k) {
            const Seg& s = drawn[SIGN < 0 ? first - 12 + k : after + k];
            EXPECT_TRUE(std::any_of(want.begin(), want.end(), [&](const Seg& w) { return same(s, w, 1e-6); }))
                << (SIGN < 0 ? "back" : "front") << " edge " << k;
        }
    }
}

// The options of the view: EYE without a horizontal part is adjusted; DIVISION out of range
// draws with 1; FILL=OFF draws outlines only; an element set draws its elements only.
TEST_F(Surface, ViewOptions) {
    mesh_with(2, 2, [](double x, double y) { return x * y; });
    plot("TRIDIM,EYE=0,0,1");
    EXPECT_EQ(bostra::cmapc3d.s.xd, 1);
    EXPECT_EQ(bostra::cmapc3d.s.yd, 1);
    EXPECT_EQ(bostra::cmapc3d.s.zd, 1);
    EXPECT_EQ(count("mfill"), 16);
    const auto calls = bostra::cplotrec.calls;
    plot("TRIDIM,EYE=1,1,1");
    ASSERT_EQ(calls.size(), bostra::cplotrec.calls.size());
    for (std::size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k].args, bostra::cplotrec.calls[k].args);

    bostra::cunew.UNEW(1, 1) += 0;  // the same field
    plot("TRIDIM,DIVISION=7,FILL=OFF");
    EXPECT_EQ(bostra::cmapc3d.s.nsubel, 1);
    EXPECT_EQ(count("mfill"), 0);
    EXPECT_EQ(lines().size(), 24u + 4 * 16u);

    const int s = test::create_set("LEFT");
    test::add_to_set(s, 1);
    test::add_to_set(s, 3);
    plot("TRIDIM,DIVISION=2,FILL=ON,ELSET=LEFT");
    EXPECT_EQ(count("mfill"), 2 * 16);
}

// The messages of the view adjustment and of a constant field, shown at the terminal: nothing
// is drawn for a constant field, and no file is written.
TEST_F(Surface, ConstantFieldDrawsNothing) {
    mesh_with(2, 2, [](double, double) { return 3.5; });
    plot("TRIDIM,EYE=0,0,-1,LASER=C1", true);
    EXPECT_TRUE(test::in_order(term->output(), {"VIEW POINT ADJUSTED\n", "MIN=   0.3500E+01 MAX=   0.3500E+01\n",
                                                "NOTHING TO DRAW\n"}))
        << term->output();
    EXPECT_TRUE(bostra::cplotrec.calls.empty());
    EXPECT_FALSE(std::filesystem::exists("print/c1"));
}

// 20 elements at DIVISION=5 need 20480 cells: the store holds 20000; no plot, no file.
TEST_F(Surface, TooManyCellsDrawNothing) {
    mesh_with(5, 4, [](double x, double y) { return x - y; });
    plot("TRIDIM,DIVISION=5,LASER=R1");
    EXPECT_TRUE(test::in_order(term->output(), {" NO ROOM FOR STORAGE IN MAP3D\n", " TRY WITH SMALLER DIVISION=..\n"}))
        << term->output();
    EXPECT_TRUE(bostra::cplotrec.calls.empty());
    EXPECT_FALSE(std::filesystem::exists("print/r1"));
}

// MIN=-2,MAX=2 on a field between -1 and 1: the box twice as high, the surface's height scale
// unchanged. The heights are kept with NO-RESET (for another field too) and follow the data
// again after RESET; one end given on the first plot takes the other from the data.
TEST_F(Surface, BoxHeights) {
    const auto mesh = mesh_with(2, 1, [](double x, double) { return x - 1; });
    const View v(1, 1, 1);
    // The vertical box edge at corner (XMAX, YMIN): its picture length is (ZHI - ZLO) cel.
    const auto height = [&](const std::vector<Seg>& drawn) {
        double h = 0;
        for (const Seg& s : drawn)
            if (std::abs(s.a[0] - s.b[0]) < 1e-12) h = std::max(h, std::abs(s.a[1] - s.b[1]));
        return h / v.cel;
    };
    const double C = 0.7 * 2 / 2;
    plot("TRIDIM,DIVISION=0");
    const auto plain = lines();
    EXPECT_NEAR(height(plain), 2 * C, 1e-6);
    plot("TRIDIM,MIN=-2,MAX=2");
    const auto tall = lines();
    EXPECT_NEAR(height(tall), 4 * C, 1e-6);
    // The cells' outlines are the same segments.
    ASSERT_EQ(plain.size(), tall.size());
    for (std::size_t k = 12; k + 12 < plain.size(); ++k) EXPECT_TRUE(same(plain[k], tall[k]));

    // NO-RESET keeps -2..2 for a field of 0..1; RESET follows the data again.
    test::set_field(mesh, cunew.UNEW.view().col(1), [](double x, double) { return x / 2; });
    plot("TRIDIM,NO-RESET");
    EXPECT_EQ(bostra::cmapc3d.s.fminl, -2);
    EXPECT_EQ(bostra::cmapc3d.s.fmaxl, 2);
    plot("TRIDIM");
    EXPECT_EQ(bostra::cmapc3d.s.fmaxl, 2);
    plot("TRIDIM,RESET");
    EXPECT_DOUBLE_EQ(bostra::cmapc3d.s.fminl, 0);
    EXPECT_DOUBLE_EQ(bostra::cmapc3d.s.fmaxl, 1);

    bostra::cmapc3d = {};
    plot("TRIDIM,MIN=-3");
    EXPECT_EQ(bostra::cmapc3d.s.fminl, -3);
    EXPECT_DOUBLE_EQ(bostra::cmapc3d.s.fmaxl, 1);
}

// A ridge along y seen across it from low above the near side: the far slope lies wholly
// behind the near one. On the rendered page the lines of the far slope's cells are covered
// by the near slope's white cells, and they show through when the cells are not filled.
TEST_F(Surface, NearSlopeHidesTheFarOne) {
    mesh_with(2, 1, [](double x, double) { return 1 - std::abs(x - 1); });
    const View v(1, 0, 0.3);
    const double C = 0.7 * 2 / 1;
    // The far slope's lines of constant x (x = 1/4, 1/2, 3/4) between its lines of constant y,
    // where no line of the near slope passes within three pixels (at 144 dpi).
    std::vector<Point> probes;
    for (double x : {0.25, 0.5, 0.75})
        for (double y : {0.125, 0.375, 0.625, 0.875}) probes.push_back(v.project(x, y, C * x));
    const auto pixel_of = [](Point P) {
        const auto& s = bostra::lscale;
        return Point{(50 + s.OX + P[0] * s.SX) * 2, (50 + 550 - (s.OY + P[1] * s.SY)) * 2};  // page y, page x
    };
    const auto darkest = [](const test::Page& page, Point p) {
        int d = 255;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) d = std::min(d, page.at((p[1] + dx) / 2, (p[0] + dy) / 2)[0]);
        return d;
    };
    std::vector<int> seen_on, seen_off;
    for (const char* fill : {"ON", "OFF"}) {
        bostra::cmapc3d = {};
        plot(std::string("TRIDIM,DIVISION=2,EYE=1,0,0.3,LASER=H1,FILL=") + fill);
        const test::Page page = test::gs_render("print/h1", 650, 800, 144);
        ASSERT_GT(page.width, 0);
        for (const Point& P : probes) {
            bool clear = true;
            for (double x = 1; x <= 2; x += 0.25) {
                const Point near = pixel_of(v.project(x, 0, C * (2 - x)));
                clear = clear && std::abs(near[1] - pixel_of(P)[1]) > 3;
            }
            if (!clear) continue;
            (std::string(fill) == "ON" ? seen_on : seen_off).push_back(darkest(page, pixel_of(P)));
        }
    }
    ASSERT_GE(seen_on.size(), 6u);
    for (int d : seen_on) EXPECT_EQ(d, 255);
    for (int d : seen_off) EXPECT_LT(d, 128);
}

}  // namespace mapc3d_test
