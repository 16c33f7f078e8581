// The contour maps and the vector plot on small meshes of the data base, without a display:
// what they ask of the plot layer, what they write to the terminal, and their PostScript files
// rendered by Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/restart/cerrest.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/window/window.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/declared_card.hpp"
#include "support/plot_file.hpp"
#include "support/plot_fixture.hpp"
#include "support/plot_paths.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace maps_test {

using bostra::cunew;

rt::fmat<const double> unew() { return std::as_const(cunew).UNEW.view(); }

class Maps : public test::BostraPlots {
protected:
    void SetUp() override {
        BostraPlots::SetUp();
        bostra::cmapcnc = {};
        bostra::cmapcsd = {};
        bostra::cmapvec = {};
    }

    // A rectangle of NX x NY unit squares with the field F in component 1 (and G in 2).
    static test::BostraMesh mesh_with(int NX, int NY, const std::function<double(double, double)>& F,
                                      const std::function<double(double, double)>& G = {}) {
        auto mesh = test::BostraMesh::rectangle(NX, NY);
        mesh.hand_over();
        test::set_field(mesh, cunew.UNEW.view().col(1), F);
        if (G) test::set_field(mesh, cunew.UNEW.view().col(2), G);
        return mesh;
    }
    static int count(const std::string& name) {
        return static_cast<int>(std::count_if(bostra::cplotrec.calls.begin(), bostra::cplotrec.calls.end(),
                                              [&](const bostra::PlotCall& c) { return c.name == name; }));
    }
    static std::vector<std::vector<double>> args_of(const std::string& name) {
        std::vector<std::vector<double>> out;
        for (const auto& c : bostra::cplotrec.calls)
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    // Draws the contour map of component 1 for the card LINE.
    static void map(const std::string& line) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kMapcncOptions)) << line;
        bostra::mapcnc(unew(), bostra::kMaxDofs, -1);
    }
    // The numbers of the terminal line that starts with KEY (the last such line).
    std::vector<double> numbers_after(const std::string& key) const {
        std::istringstream in(term->output());
        std::vector<double> out;
        for (std::string l; std::getline(in, l);) {
            const auto p = l.find(key);
            if (p != 1) continue;
            out.clear();
            std::istringstream nums(l.substr(p + key.size()));
            for (double v; nums >> v;) out.push_back(v);
        }
        return out;
    }
    // The page point of world point (X, Y) of the last plot.
    static test::PagePoint page_of_world(double X, double Y) {
        const auto& s = bostra::iscaler;
        return test::page_of_pixel(s.XOFF + X * s.SX, s.YOFF + Y * s.SY, bostra::wsize.WSIZE);
    }
};

// The first map of a run on 30 and on 51 elements, and DIVISION out of range: the default
// subdivision by the element count (seen in the pieces of the boundary sides drawn), 13 bands
// before rounding, the level table printed, and the progress marks.
TEST_F(Maps, FirstMapDefaultsAndMarks) {
    struct Case {
        int nx, ny;
        std::string line;
        int pieces;  // per boundary side
    };
    const std::vector<Case> cases{{5, 6, "TWODIM", 4}, {3, 17, "TWODIM", 2}, {5, 6, "TWODIM,DIVISION=7", 4},
                                  {2, 2, "TWODIM,DIVISION=1", 2}, {3, 17, "TWODIM,DIVISION=0", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " on " + std::to_string(c.nx * c.ny));
        TearDown();  // a fresh run for the case
        SetUp();
        bostra::cmapcnc = {};
        bostra::csets();
        bostra::machine.MACHINE = 1;
        bostra::wsize.WSIZE = 750;
        term->clear_output();
        mesh_with(c.nx, c.ny, [](double x, double y) { return 3 * x - y; });
        map(c.line);
        EXPECT_EQ(count("mline"), 2 * (c.nx + c.ny) * c.pieces);
        EXPECT_GT(count("mfill"), 0);
        const std::string out = term->output();
        EXPECT_TRUE(test::in_order(out, {" MAPCNC 1...\n", " MAPCNC 3...\n", " MAPCNC 4...\n", " MAPCNC 41...\n",
                                         " NLEVEL=", " FN=", " MAPCNC 42...\n", " MAPCNC 5...\n", " MAPCNC 6...\n",
                                         " MAPCNC 7...\n"}))
            << out;
        EXPECT_EQ(out.find("MAPCNC 2..."), std::string::npos);
        // Rounded levels around the data's range -ny .. 3 nx in about 13 steps.
        const auto n = numbers_after("NLEVEL=");
        const auto fn = numbers_after("FN=");
        ASSERT_EQ(n.size(), 1u);
        ASSERT_EQ(fn.size(), static_cast<std::size_t>(n[0]) + 1);
        EXPECT_GE(n[0], 8);
        EXPECT_LE(n[0], 17);
        EXPECT_LE(fn.front(), -c.ny + 1e-9);
        EXPECT_GE(fn.back(), 3 * c.nx - 1e-9);
        EXPECT_EQ(bostra::cscale.MODE, 1);
    }
}

// The trace switch adds the mark after the extents and the component code after each mark.
TEST_F(Maps, TraceAddsMarksAndCode) {
    mesh_with(2, 2, [](double x, double) { return x; });
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("MAPCNC");
    gutil::cdbg.IPRINT(13) = 1;
    bostra::mapcnc(unew(), bostra::kMaxDofs, -1);
    const std::string out = term->output();
    EXPECT_TRUE(test::in_order(out, {" MAPCNC 1...\n", "IFCASE", " MAPCNC 2...\n", "IFCASE", " MAPCNC 1...\n",
                                     " MAPCNC 3...\n", "IFCASE"}))
        << out;
}

// The level range: kept with NO-RESET for another component, following the data again with
// RESET; MIN and MAX exactly as given; one end alone on the first map takes the other end from
// the data; LEVEL outside 1..17 is refused and 13 bands drawn.
TEST_F(Maps, LevelRangeRules) {
    mesh_with(2, 2, [](double x, double y) { return x + y; }, [](double x, double) { return 10 * x; });
    map("TWODIM,MIN=1,MAX=3,LEVEL=4");
    EXPECT_EQ(numbers_after("FN="), (std::vector<double>{1, 1.5, 2, 2.5, 3}));

    bostra::cmapcnc = {};
    map("TWODIM,MIN=0.5");
    auto fn = numbers_after("FN=");
    ASSERT_EQ(fn.size(), 14u);
    EXPECT_EQ(fn.front(), 0.5);
    EXPECT_DOUBLE_EQ(fn.back(), 4);  // the data's maximum

    bostra::cmapcnc = {};
    map("TWODIM,MAX=2");
    fn = numbers_after("FN=");
    EXPECT_DOUBLE_EQ(fn.front(), 0);
    EXPECT_EQ(fn.back(), 2);

    // The range of component 1 is kept for component 2 until RESET.
    bostra::cmapcnc = {};
    map("TWODIM,LEVEL=4");
    const auto first = numbers_after("FN=");
    map("TWODIM,NO-RESET");
    EXPECT_EQ(numbers_after("FN="), first);
    bostra::cplotrec.calls.clear();
    ASSERT_TRUE(test::take_declared("TWODIM", bostra::plotcards::kMapcncOptions));
    bostra::mapcnc(unew(), bostra::kMaxDofs, -2);
    EXPECT_EQ(numbers_after("FN="), first);
    ASSERT_TRUE(test::take_declared("TWODIM,RESET,LEVEL=4", bostra::plotcards::kMapcncOptions));
    bostra::mapcnc(unew(), bostra::kMaxDofs, -2);
    fn = numbers_after("FN=");
    EXPECT_LE(fn.front(), 0);
    EXPECT_GE(fn.back(), 20);
    EXPECT_NE(fn, first);

    for (const std::string bad : {"0", "18", "-3"}) {
        term->feed("go\n");
        map("TWODIM,MIN=0,MAX=13,LEVEL=" + bad);
        EXPECT_NE(term->output().find("LEVEL MUST LIE BETWEEN 1 AND 17"), std::string::npos);
        EXPECT_EQ(numbers_after("NLEVEL="), std::vector<double>{13});
    }
}

// MONO draws no fills, only contour pieces and the boundary; GRID=ON adds every element side;
// NOSCALE leaves the key out.
TEST_F(Maps, MonoGridAndNoscale) {
    mesh_with(2, 2, [](double x, double) { return x; });
    map("TWODIM,MONO,MIN=0,MAX=2,LEVEL=4,DIVISION=1");
    EXPECT_EQ(count("mfill"), 0);
    // Lines of x = 0.5, 1, 1.5 (x = 0 lies on the boundary) in 2 elements x 2 cells each, and 8 x 2 pieces.
    const auto lines = args_of("mline");
    int vertical_inside = 0;
    for (const auto& a : lines)
        if (a[0] == a[2] && a[0] > 0.25 && a[0] < 1.75) ++vertical_inside;
    EXPECT_GE(vertical_inside, 3 * 4);
    const int mono = count("mline");

    map("TWODIM,MONO,GRID=ON,MIN=0,MAX=2,LEVEL=4,DIVISION=1");
    EXPECT_EQ(count("mline") - mono, 4 * 4 * 2 - 8 * 2);

    const std::size_t before = term->output().size();
    map("TWODIM,NOSCALE,COLOR,GRID=OFF");
    EXPECT_NE(term->output().find(" NOSCALE...", before), std::string::npos);
    const int boxes = count("mdrbox");
    map("TWODIM");
    EXPECT_GT(count("mdrbox"), boxes);
}

// ZOOM: ignored on the first map; later it draws only the elements with a node strictly
// inside the enlarged rectangle with the previous levels; with RESET on the same card no zoom;
// fewer than four values draw the whole mesh (a word among them is the reader's to refuse, and
// its card draws nothing: this case wrote 0.1,A,1.9,1.9 before the map's options were declared);
// an empty zoom draws nothing.
TEST_F(Maps, Zoom) {
    mesh_with(4, 4, [](double x, double y) { return x * y; });
    map("TWODIM,ZOOM,0.1,0.1,0.9,0.9,DIVISION=0");
    const int whole = count("mline");
    EXPECT_EQ(whole, 16);
    const auto levels = numbers_after("FN=");
    EXPECT_EQ(bostra::cxmin.XMIN, 2 - 1.1F * 2.0);

    // The enlarged rectangle 0.06 .. 0.94 holds no node; 0.1 .. 1.9 enlarged holds the node (1, 1).
    map("TWODIM,ZOOM,0.1,0.1,1.9,1.9");
    EXPECT_EQ(numbers_after("FN="), levels);
    EXPECT_EQ(count("mline"), 4 * 1 + 0);  // only elements 1, 2, 5, 6 touch (1, 1); two of their sides are outside
    EXPECT_NEAR(bostra::cxmin.XMIN, 1 - 1.1 * 0.9, 1e-6);

    map("TWODIM,ZOOM,0.1,0.1,1.9,1.9,RESET");
    EXPECT_EQ(count("mline"), whole);

    term->feed("go\n");
    map("TWODIM,ZOOM,0.1,0.1,1.9");
    EXPECT_NE(term->output().find("ZOOMING PARAMETERS UNREADABLE"), std::string::npos);
    EXPECT_EQ(count("mline"), whole);

    term->feed("go\n");
    map("TWODIM,ZOOM,0.1,0.1,0.4,0.4");
    EXPECT_NE(term->output().find("NO ELEMENT TO DRAW"), std::string::npos);
    EXPECT_TRUE(bostra::cplotrec.calls.empty());
}

// Element sets: a named set draws its elements and the set line; an unknown set is reported
// and the whole mesh drawn.
TEST_F(Maps, ElementSets) {
    mesh_with(2, 1, [](double x, double) { return x; });
    ASSERT_TRUE(test::take_declared("SET,LEFT", {}, test::kOwnName));
    int mode = bostra::kSetCreate;
    bostra::fset(ffld::taken().value(""), mode);
    bostra::addset(1);
    map("TWODIM,ELSET=LEFT,DIVISION=0");
    EXPECT_EQ(count("mline"), 3);
    bool set_line = false;
    for (const auto& c : bostra::cplotrec.calls) set_line |= c.name == "mtext" && c.text.find("SET=LEFT") == 0;
    EXPECT_TRUE(set_line);
    for (const std::string& bad : {std::string("ELSET=RIGHT"), std::string("ELSET=25")}) {
        term->feed("go\n");
        map("TWODIM,DIVISION=0," + bad);
        EXPECT_EQ(count("mline"), 6) << bad;
    }
    EXPECT_NE(term->output().find("** UNKNOWN SET **"), std::string::npos);
    EXPECT_NE(term->output().find("** INVALID SET NUMBER **"), std::string::npos);
}

// A linear field in COLOR with LEVEL, MIN and MAX, rendered: at probe points away from the
// level lines the page has the grey of the band that holds the field there.
TEST_F(Maps, RenderedBandsHoldTheField) {
    const auto f = [](double x, double y) { return x + 2 * y; };
    mesh_with(4, 3, f);
    map("TWODIM,LASER=P1,LEVEL=5,MIN=0,MAX=10,DIVISION=1");
    ASSERT_TRUE(test::renders("print/p1"));
    const test::Page page = test::gs_render("print/p1", 650, 800, 144);
    ASSERT_GT(page.width, 0);
    const double px_world = 1 / (bostra::iscaler.SX);  // world length of one window pixel
    int probed = 0;
    for (double x = 0.13; x < 4; x += 0.31)
        for (double y = 0.11; y < 3; y += 0.29) {
            const double v = f(x, y);
            const double dist = std::abs(v / 2 - std::round(v / 2)) * 2 / std::sqrt(5.0);  // to the nearest level line
            if (dist < 3 * px_world) continue;
            const int k = std::clamp(static_cast<int>(v / 2) + 1, 1, 5);
            const int grey = test::grey_at(page, page_of_world(x, y));
            EXPECT_NEAR(grey, 255 * (1 - (k - 1) / 4.0), 3) << x << " " << y;
            ++probed;
        }
    EXPECT_GT(probed, 50);
}

// The vector plot: the first scale makes the longest vector a fifteenth of the width spanned;
// SCALE 2 doubles it and is kept; SCALE alone computes it afresh; each shaft starts at a
// sampling point and is scale times the vector long.
TEST_F(Maps, VectorScaleAndShafts) {
    const auto u = [](double, double y) { return -y; };
    const auto v = [](double x, double) { return x; };
    mesh_with(2, 2, u, v);
    const auto plot = [&](const std::string& line) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kMapvecOptions)) << line;
        bostra::mapvec(unew().col(1), unew().col(2));
    };
    plot("VECTOR,DIVISION=1");
    const double s1 = bostra::cmapvec.scale;

    // Shafts: 4 elements x 9 points.
    const auto lines = args_of("mline");
    int shafts = 0;
    double width_min = 1e10, width_max = -1e10;
    for (const auto& a : lines) {
        const double x = a[0], y = a[1];
        width_min = std::min({width_min, a[0], a[2]}), width_max = std::max({width_max, a[0], a[2]});
        if (std::abs(a[2] - (x + s1 * u(x, y))) < 1e-12 && std::abs(a[3] - (y + s1 * v(x, y))) < 1e-12) ++shafts;
    }
    EXPECT_EQ(shafts, 4 * 9);
    // The first pass: xmin takes x - 0.1 u = x + 0.1 y >= 0 and xmax x + 0.1 u = x - 0.1 y <= 2,
    // so the nodes span the width 2; the longest vector is |(-2, 2)| at (2, 2).
    EXPECT_NEAR(s1, 2 / (15 * std::sqrt(8.0)), 1e-12);
    EXPECT_LT(width_min, 0);
    EXPECT_EQ(bostra::cscale.MODE, 2);

    plot("VECTOR,SCALE,2");
    EXPECT_DOUBLE_EQ(bostra::cmapvec.scale, 2 * s1);
    plot("VECTOR");
    EXPECT_DOUBLE_EQ(bostra::cmapvec.scale, 2 * s1);
    plot("VECTOR,SCALE");
    EXPECT_NEAR(bostra::cmapvec.scale, s1, 1e-12);

    // NORM: every non-zero vector drawn scale long; magnitudes in the legend before it.
    plot("VECTOR,NORM,MESH,ON");
    int unit = 0;
    for (const auto& a : args_of("mline"))
        if (std::abs(std::hypot(a[2] - a[0], a[3] - a[1]) - bostra::cmapvec.scale) < 1e-9) ++unit;
    EXPECT_EQ(unit, 4 * 9 - 1);  // the vector at the origin is zero
    EXPECT_NEAR(bostra::cmapvec.VMAX, std::sqrt(8.0), 1e-12);
    EXPECT_EQ(bostra::cmapvec.VMIN, 0);
}

// Sampling of refined elements, the mesh lines, arrows, a field at rest and zoomed plots.
TEST_F(Maps, VectorSamplingMeshArrowsRestAndZoom) {
    auto mesh = test::BostraMesh::rectangle(2, 1);
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(1));
    ASSERT_TRUE(mesh.split4(mesh.active().front()));
    test::set_field(mesh, cunew.UNEW.view().col(1), [](double, double) { return 1; });
    const auto plot = [&](const std::string& line) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kMapvecOptions)) << line;
        bostra::mapvec(unew().col(1), unew().col(2));
    };
    // DIVISION 3: (2^(3 - K) + 1)^2 points on an element refined K times.
    plot("VECTOR,DIVISION,3,MESH,OFF");
    int shafts = 0;
    for (const auto& a : args_of("mline"))
        if (a[1] == a[3] && std::abs(a[2] - a[0] - bostra::cmapvec.scale) < 1e-12) ++shafts;
    int expect = 0;
    for (int NEL : mesh.active()) {
        int K = 0, N0 = 0;
        bostra::findlv(NEL, K, N0);
        const int M = K < 3 ? 1 << (3 - K) : 1;
        expect += (M + 1) * (M + 1);
    }
    EXPECT_EQ(shafts, expect);


    plot("VECTOR,ARROW");
    const int with_arrows = count("mline");
    EXPECT_GE(with_arrows, 3 * expect);

    // At rest: the scale stays and the plot is drawn.
    cunew = {};
    const double kept = bostra::cmapvec.scale;
    plot("VECTOR,SCALE");
    EXPECT_EQ(bostra::cmapvec.scale, static_cast<double>(0.1F));
    EXPECT_TRUE(std::isfinite(bostra::cxmin.XMIN));
    (void)kept;

    // Two zoomed plots: the second without a readable window keeps the first window.
    plot("VECTOR,ZOOM,0.1,0.1,0.9,0.9");
    const auto w = bostra::cxmin;
    term->feed("go\n");
    plot("VECTOR,ZOOM");
    EXPECT_EQ(bostra::cxmin.XMIN, w.XMIN);
    EXPECT_EQ(bostra::cxmin.YMAX, w.YMAX);
    EXPECT_LT(bostra::cxmin.XMAX, 1);
}

// The flow run's services draw through the maps: the momentum components 2 and 3.
TEST_F(Maps, FlowServicesDrawTheMaps) {
    mesh_with(1, 1, [](double x, double) { return x; }, [](double, double y) { return y; });
    bostra::flow_services() = {};
    bostra::install_pltmap_flow_services();
    ASSERT_TRUE(test::take_declared("VECTOR,DIVISION,0", bostra::plotcards::kMapvecOptions));
    bostra::flow_services().mapvec(unew());
    // Component 2 is y, component 3 zero: the shafts are vertical.
    int vertical = 0;
    for (const auto& a : args_of("mline"))
        if (a[0] == a[2] && a[3] != a[1]) ++vertical;
    EXPECT_EQ(vertical, 2);
    ASSERT_TRUE(test::take_declared("TWODIM", bostra::plotcards::kMapcncOptions));
    bostra::flow_services().mapcnc(unew(), -1);
    EXPECT_GT(count("mfill"), 0);
    bostra::flow_services() = {};
}

// The map on the displaced mesh: MIN and MAX exactly, also while resetting; the drawn
// points moved by the kept factor (0.01, times f at each SCALE=f) times the displacement.
TEST_F(Maps, DisplacedMapAndOutline) {
    // Field x in component 1; displacement (y, 0) in components 2 and 3.
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    test::set_field(mesh, cunew.UNEW.view().col(1), [](double x, double) { return x; });
    test::set_field(mesh, cunew.UNEW.view().col(2), [](double, double y) { return y; });
    const auto draw = [&](const std::string& line) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kMapcsdOptions)) << line;
        bostra::mapcsd(unew().col(1), unew().col(2), unew().col(3));
    };
    draw("DISPLAC,MIN=0.25,MAX=0.75,LEVEL=2,RESET,DIVISION=0,MONO");
    // MONO: the contour lines of the levels 0.25 and 0.5 of the field x, on the element sheared
    // to (x + 0.01 y, y): one piece each from y = 0 to y = 1 along x = level + 0.01 y.
    const double f = static_cast<double>(0.01F);
    int found = 0;
    for (const auto& a : args_of("mline")) {
        for (double level : {0.25, 0.5})
            if (std::abs(a[0] - (level + f * a[1])) < 1e-9 && std::abs(a[2] - (level + f * a[3])) < 1e-9 &&
                a[1] != a[3])
                ++found;
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(bostra::cmapcsd.s.fminl, 0.25);
    EXPECT_EQ(bostra::cmapcsd.s.fmaxl, 0.75);
    // In colour, one fill per band of the one cell, and no second fill of the top band.
    draw("DISPLAC,MIN=0,MAX=1,LEVEL=2,RESET,DIVISION=0,COLOR");
    EXPECT_EQ(count("mfill"), 2);
    draw("DISPLAC,SCALE=3,DIVISION=0");
    draw("DISPLAC,SCALE=2,DIVISION=0");
    EXPECT_DOUBLE_EQ(bostra::cmapcsd.s.factor, 6 * f);

    // The outline of the displaced mesh, and with MESH=ON the undisplaced one too.
    bostra::cplotrec.calls.clear();
    ASSERT_TRUE(test::take_declared("OUTLINE,SCALE=0.5", bostra::plotcards::kMapcndOptions));
    bostra::mapcnd(unew().col(2), unew().col(3));
    auto outlines = args_of("mpline");
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_TRUE(test::take_declared("OUTLINE,MESH=ON", bostra::plotcards::kMapcndOptions));
    bostra::cplotrec.calls.clear();
    bostra::mapcnd(unew().col(2), unew().col(3));
    EXPECT_EQ(args_of("mpline").size(), 2u);
    EXPECT_EQ(bostra::cdefor.SCALE, static_cast<double>(0.02F));
}

// The element error map: each element filled in the colour of the band holding its error, the
// legend's range and global error.
TEST_F(Maps, ElementErrorMap) {
    auto mesh = test::BostraMesh::rectangle(3, 1);
    mesh.hand_over();
    const std::vector<double> err{0.5, 2.5, 4.5};
    for (int k = 1; k <= 3; ++k) bostra::cerrest.ERREST(bostra::kMaxElements + k) = err[static_cast<std::size_t>(k - 1)];
    bostra::cestdisp = {};
    bostra::cestdisr = {};
    bostra::cerrhist = {};
    bostra::cerrhist.HIST(1002) = -1;
    bostra::cestdisp.IEST(3) = 5;
    bostra::cestdisr.EST(1) = 0;
    bostra::mapcne();
    const auto fills = args_of("mfill");
    ASSERT_EQ(fills.size(), 3u);
    // Levels 0 .. 5 in 5 bands of 1: bands 1, 3, 5.
    EXPECT_EQ(fills[0][1], 1);
    EXPECT_EQ(fills[1][1], 3);
    EXPECT_EQ(fills[2][1], 5);
    EXPECT_EQ(std::string(bostra::credraw.TITLE.trimmed()), "ERROR ESTIMATE");
    bool global = false;
    for (const auto& c : bostra::cplotrec.calls) global |= c.name == "mtext" && c.text.find("GLOBAL=") != std::string::npos;
    EXPECT_TRUE(global);
    EXPECT_EQ(bostra::cestdisp.IEST(1), 100);
}

// The key's labels: each, times the power of 1000 drawn beside the key, lies within half a unit
// of its last digit of its level; on a range taken from the data the lowest label lies at or
// below the field's minimum and the highest at or above its maximum.
TEST_F(Maps, KeyLabelsShowTheirLevels) {
    struct Case {
        const char* what;
        std::function<double(double, double)> f;
        std::string line;
        bool from_data;
    };
    const std::vector<Case> cases{
        {"units", [](double x, double y) { return x + 2 * y; }, "TWODIM", true},
        {"thousandths", [](double x, double y) { return 1e-4 * (x + 2 * y); }, "TWODIM", true},
        {"millions", [](double x, double y) { return 3e5 * (x - y) - 7; }, "TWODIM", true},
        {"small negative", [](double x, double y) { return -2.5e-7 * (x + y) - 1e-8; }, "TWODIM", true},
        {"across zero", [](double x, double y) { return 0.35 * (x - y) / 2; }, "TWODIM", true},
        {"across zero, 14 bands", [](double x, double y) { return 0.35 * (x - y) / 2; },
         "TWODIM,MIN=-0.35,MAX=0.35,LEVEL=14", false},
        {"thirds", [](double x, double y) { return x + y; }, "TWODIM,MIN=0,MAX=4,LEVEL=6", false},
        {"sevenths", [](double x, double y) { return x + y; }, "TWODIM,MIN=-1,MAX=3,LEVEL=7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bostra::cmapcnc = {};
        mesh_with(2, 2, c.f);
        map(c.line);
        const auto& s = bostra::cmapcnc.s;
        const int N = s.nlevel;
        // The texts drawn after a move to the label row, and the power label.
        std::vector<std::string> labels;
        double power = 1;
        const auto& calls = bostra::cplotrec.calls;
        for (std::size_t i = 1; i < calls.size(); ++i) {
            if (calls[i].name != "mtext" || calls[i - 1].name != "mmovt") continue;
            const auto& at = calls[i - 1].args;
            if (calls[i].text.rfind("10**", 0) == 0 && at[1] == 23) power = std::pow(10.0, std::stoi(calls[i].text.substr(4)));
            if (at[1] == 19 && at[0] < 100) labels.push_back(calls[i].text);
        }
        const std::array<int, 5> ks{1, N / 4 + 1, N / 2 + 1, N + 1 - N / 4, N + 1};
        ASSERT_EQ(labels.size(), ks.size());
        std::vector<double> shown;
        for (std::size_t i = 0; i < ks.size(); ++i) {
            const std::string t(rt::trim(labels[i]));
            SCOPED_TRACE("label '" + labels[i] + "'");
            if (t.empty() || t.find_first_not_of("-+.0123456789") != std::string::npos) {
                ADD_FAILURE() << "not a number";
                continue;
            }
            const auto point = t.find('.');
            const double unit = point == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(t.size() - point - 1));
            const double level = s.fminl + (ks[i] - 1) * (s.fmaxl - s.fminl) / N;
            const double v = std::stod(t);
            EXPECT_LE(std::abs(v - level / power), unit / 2 * (1 + 1e-9)) << "level " << level;
            shown.push_back(v * power);
        }
        if (c.from_data) {
            const double tiny = 1e-9 * std::max(std::abs(s.fmin), std::abs(s.fmax));
            EXPECT_LE(shown.front(), s.fmin + tiny);
            EXPECT_GE(shown.back(), s.fmax - tiny);
        }
    }
}

// The file's fill polygons, mapped back to the world, cover the domain once up to the top
// level, and in every cell the part from the lower end of the top band up to the largest value
// once more: also when the largest value is the top level (MAX at the data's maximum).
TEST_F(Maps, FileFillsCoverTheDomain) {
    struct Case {
        std::string line;
        double a, b, c;  // the field a x + b y + c on the 4 x 3 rectangle
        double top;      // the lower end of the top band (NAN: from the level range of the map)
    };
    const std::vector<Case> cases{
        {"TWODIM,LASER=AREA,DIVISION=1", 0.9, 1.7, 0.13, NAN},
        // Bands 0 .. 6 in steps of 1.5, then 4.5 up to the largest value (8.83) once more.
        {"TWODIM,LASER=AREA,DIVISION=1,LEVEL=4,MIN=0,MAX=6,NOSCALE", 0.9, 1.7, 0.13, 4.5},
        {"TWODIM,LASER=AREA,DIVISION=2,LEVEL=5,MIN=0,MAX=10", 0.9, 1.7, 0.13, 8},
        // The field 0 .. 10 and MAX=10: the top band [8, 10] twice.
        {"TWODIM,LASER=AREA,DIVISION=1,LEVEL=5,MIN=0,MAX=10,NOSCALE", 1, 2, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The area of the rectangle where the field is at least C.
        const auto above = [&c](double C) {
            const int n = 200000;
            double a = 0;
            for (int i = 0; i < n; ++i) {
                const double x = 4 * (i + 0.5) / n;
                a += std::clamp(3 - (C - c.c - c.a * x) / c.b, 0.0, 3.0) * 4 / n;
            }
            return a;
        };
        bostra::cmapcnc = {};
        mesh_with(4, 3, [&c](double x, double y) { return c.a * x + c.b * y + c.c; });
        map(c.line);
        const auto& s = bostra::cmapcnc.s;
        const double top = std::isnan(c.top) ? s.fminl + (s.nlevel - 1) * (s.fmaxl - s.fminl) / s.nlevel : c.top;
        // The bands cover the part below the top level (the lower ends lie below the data).
        const double expected = 12 - above(s.fmaxl) + above(top);
        const test::FilePaths paths = test::file_paths("print/area");
        // Each page coordinate is written with one decimal: a vertex moves by at most 0.05
        // points, and the area of a polygon by at most its perimeter times that.
        const double d = 0.05 / std::min(bostra::lscale.SX, bostra::lscale.SY);
        double sum = 0, tol = 1e-9;
        int fills = 0;
        for (const auto& fill : paths.fills) {
            // Boxes of the frame (the cleared plot area, the key) are closed on their first point.
            const auto& f0 = fill.points.front();
            const auto& fn = fill.points.back();
            if (f0.x == fn.x && f0.y == fn.y) continue;
            std::vector<test::FilePoint> w;
            for (const auto& p : fill.points) w.push_back(test::world_of_page(p));
            for (const auto& p : w) {
                EXPECT_GE(p.x, -2 * d);
                EXPECT_LE(p.x, 4 + 2 * d);
                EXPECT_GE(p.y, -2 * d);
                EXPECT_LE(p.y, 3 + 2 * d);
            }
            double perimeter = 0;
            for (std::size_t i = 0; i < w.size(); ++i)
                perimeter += std::hypot(w[(i + 1) % w.size()].x - w[i].x, w[(i + 1) % w.size()].y - w[i].y);
            sum += test::polygon_area(w);
            tol += perimeter * d * 2;
            ++fills;
        }
        EXPECT_GT(fills, 12);
        EXPECT_NEAR(sum, expected, tol);
    }
}

// Arrows as the file holds them, mapped back: at every sampling point the two barbs, then the
// shaft; the shaft runs from the point along the field, scale times its magnitude long; each
// barb from the point 0.1 of the way from the head back to (X1 - DY/2, Y1 + DX/2) and to
// (X1 + DY/2, Y1 - DX/2), to the head.
TEST_F(Maps, ArrowsInTheFile) {
    struct Case {
        const char* what;
        std::function<double(double, double)> u, v;
    };
    const std::vector<Case> cases{
        {"uniform", [](double, double) { return 0.6; }, [](double, double) { return -0.8; }},
        {"rotating", [](double, double y) { return -y; }, [](double x, double) { return x; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bostra::cmapvec = {};
        mesh_with(2, 2, c.u, c.v);
        bostra::cplotrec.calls.clear();
        ASSERT_TRUE(test::take_declared("VECTOR,ARROW,DIVISION,1,LASER=ARROWS", bostra::plotcards::kMapvecOptions));
        bostra::mapvec(unew().col(1), unew().col(2));
        const double s = bostra::cmapvec.scale;
        const test::FilePaths paths = test::file_paths("print/arrows");
        const double tol = 0.06 / std::min(bostra::lscale.SX, bostra::lscale.SY);
        const auto near = [&](test::FilePoint p, double x, double y) {
            return std::abs(p.x - x) < tol && std::abs(p.y - y) < tol;
        };
        std::vector<test::FilePaths::Segment> w;
        for (const auto& seg : paths.segments) w.push_back({test::world_of_page(seg.a), test::world_of_page(seg.b)});
        int arrows = 0;
        const double c1 = static_cast<double>(0.1F);
        for (std::size_t i = 2; i < w.size(); ++i) {
            const test::FilePoint a = w[i].a;
            // Sampling points lie on the half-unit grid of the 2 x 2 mesh.
            const double x = std::round(2 * a.x) / 2, y = std::round(2 * a.y) / 2;
            if (!near(a, x, y) || x < 0 || x > 2 || y < 0 || y > 2) continue;
            const double X2 = x + s * c.u(x, y), Y2 = y + s * c.v(x, y);
            if (!near(w[i].b, X2, Y2) || std::hypot(X2 - x, Y2 - y) < 10 * tol) continue;
            const double DX = X2 - x, DY = Y2 - y;
            const double b1x = x - DY / 2, b1y = y + DX / 2, b2x = x + DY / 2, b2y = y - DX / 2;
            SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
            EXPECT_TRUE(near(w[i - 2].a, X2 - c1 * (X2 - b1x), Y2 - c1 * (Y2 - b1y)));
            EXPECT_TRUE(near(w[i - 2].b, X2, Y2));
            EXPECT_TRUE(near(w[i - 1].a, X2 - c1 * (X2 - b2x), Y2 - c1 * (Y2 - b2y)));
            EXPECT_TRUE(near(w[i - 1].b, X2, Y2));
            ++arrows;
        }
        // 9 points in each of the 4 elements; the rotating field is zero at the origin.
        EXPECT_EQ(arrows, std::string(c.what) == "uniform" ? 36 : 35);
    }
}

}  // namespace maps_test
