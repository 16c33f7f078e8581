// The mesh plot of the data base and the deformed-mesh entry, on small meshes without a
// display: what they ask of the plot layer, and their PostScript files mapped back to world
// coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/declared_card.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "support/plot_fixture.hpp"
#include "support/project.hpp"

namespace graph_test {

using bostra::cunew;

rt::fmat<const double> graph_unew() { return std::as_const(cunew).UNEW.view(); }

std::vector<bostra::PlotCall> graph_calls(const std::string& name) { return test::plot_calls(name); }

// The world point of a page point of the last plot's file.
std::array<double, 2> graph_world(const std::array<double, 2>& p) {
    const auto& l = bostra::lscale;
    return {(p[1] - l.OX) / l.SX, (550 - p[0] - l.OY) / l.SY};
}

// Whether a legend line starting with TEXT was drawn.
bool graph_legend(const std::string& text) {
    for (const auto& c : graph_calls("mtext"))
        if (c.text.rfind(text, 0) == 0) return true;
    return false;
}

class Graph : public test::BostraPlots {
protected:
    int icomp = 0;

    void SetUp() override {
        BostraPlots::SetUp();
        bostra::cgraph1 = {};
        bostra::cgraphd = {};
    }
    // Draws the mesh plot for the card LINE with the labels INODE, IELEM and the component icomp.
    void plot(const std::string& line, int INODE = 0, int IELEM = 0) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kGraphOptions)) << line;
        bostra::graph(1, INODE, IELEM, graph_unew(), bostra::kMaxDofs, icomp);
    }
    // The levels of the contour lines drawn: the field F at the ends of every line, which must
    // agree at both ends; -1e30 marks a line whose ends disagree.
    static std::set<long> levels_drawn(const std::function<double(double, double)>& F, double STEP) {
        std::set<long> out;
        for (const auto& c : graph_calls("mline")) {
            const double a = F(c.args[0], c.args[1]), b = F(c.args[2], c.args[3]);
            if (std::abs(a - b) > 1e-9) return {-1000000};
            out.insert(std::lround(a / STEP * 1000));
        }
        return out;
    }
};

// The first plot ignores ZOOM; a later ZOOM draws the elements with a node strictly inside the
// widened window, and the window stays for later plots until RESET, which also clears the
// component. An unreadable ZOOM is reported and keeps the last window all the same.
TEST_F(Graph, ZoomStaysUntilResetWhichClearsTheComponent) {
    auto mesh = test::BostraMesh::rectangle(4, 4);
    mesh.hand_over();
    const double f = 1.100000023841858;
    plot("PLOT,ZOOM,0.1,0.1,1.9,1.9");
    EXPECT_EQ(graph_calls("mpline").size(), 16u);
    EXPECT_DOUBLE_EQ(bostra::cxmin.XMIN, 2 - f * 2);

    plot("PLOT,ZOOM,0.1,0.1,1.9,1.9");
    EXPECT_NEAR(bostra::cxmin.XMIN, 1 - f * 0.9, 1e-12);
    EXPECT_NEAR(bostra::cxmin.YMAX, 1 + f * 0.9, 1e-12);
    // The window -0.0 .. 1.99 holds nodes of the elements with a corner below 2 in x and y.
    EXPECT_EQ(graph_calls("mpline").size(), 4u);
    plot("PLOT");
    EXPECT_EQ(graph_calls("mpline").size(), 4u);
    // Corners given the other way round make the same window.
    plot("PLOT,ZOOM,1.9,1.9,0.1,0.1");
    EXPECT_NEAR(bostra::cxmin.XMIN, 1 - f * 0.9, 1e-12);
    EXPECT_EQ(graph_calls("mpline").size(), 4u);

    // Fewer than four values (a word among them is the reader's to refuse: this case wrote
    // 1,A before the plot's options were declared).
    term->feed("go\n");
    plot("PLOT,ZOOM,1");
    EXPECT_NE(term->output().find("ZOOMING PARAMETERS UNREADABLE"), std::string::npos);
    EXPECT_EQ(bostra::cgraph1.izoom, 1);
    EXPECT_NEAR(bostra::cxmin.XMIN, 1 - f * 0.9, 1e-12);

    icomp = -1;
    plot("PLOT,RESET");
    EXPECT_EQ(icomp, 0);
    EXPECT_EQ(graph_calls("mpline").size(), 16u);
    EXPECT_DOUBLE_EQ(bostra::cxmin.XMIN, 2 - f * 2);
    EXPECT_TRUE(graph_calls("mline").empty());
}

// The subdivision: 3, 2 above 20 and 1 above 50 active elements on the first plot and for a
// DIVISION out of range; DIVISION 5 taken; a later plot without DIVISION keeps the value.
TEST_F(Graph, DivisionDefaultsByElementCount) {
    struct Case {
        int nx, ny;
        std::string line;
        int nsubel;
    };
    const std::vector<Case> cases{{4, 5, "PLOT", 3},          {3, 7, "PLOT", 2},          {5, 10, "PLOT", 2},
                                  {3, 17, "PLOT", 1},         {5, 6, "PLOT,DIVISION,7", 2}, {2, 2, "PLOT,DIVISION,5", 5},
                                  {2, 2, "PLOT,DIVISION,-1", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " on " + std::to_string(c.nx * c.ny));
        bostra::cgraph1 = {};
        TearDown();  // a fresh run for the case
        SetUp();
        bostra::csets();
        bostra::wsize.WSIZE = 750;
        auto mesh = test::BostraMesh::rectangle(c.nx, c.ny);
        mesh.hand_over();
        plot(c.line);
        EXPECT_EQ(bostra::cgraph1.nsubel, c.nsubel);
    }
    plot("PLOT,DIVISION,4");
    plot("PLOT");
    EXPECT_EQ(bostra::cgraph1.nsubel, 4);
}

// Colours: a uniform first-order element filled in colour 1 and outlined; a mixed element (side
// orders 2, 3, 2, 3, middle 3) with four bands in the colours of its sides and a core of its
// middle order; on a monochrome display no fills, and the middle order written at the middle
// unless element numbers are asked for.
TEST_F(Graph, ElementsInTheColoursOfTheirOrders) {
    auto linear = test::BostraMesh::rectangle(1, 1, {0, 0});
    linear.hand_over();
    plot("PLOT");
    auto fills = graph_calls("mfill");
    auto outlines = graph_calls("mpline");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (std::vector<double>{4, 1}));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].args[0], 5);
    EXPECT_EQ(bostra::cgraph.IGRAPH, 1);
    EXPECT_EQ(bostra::cscale.MODE, 0);
    EXPECT_EQ(bostra::claser.IDEV(3), 8);

    TearDown();  // a fresh run
    SetUp();
    bostra::csets();
    bostra::wsize.WSIZE = 750;
    bostra::machine.MACHINE = 1;
    auto mixed = test::BostraMesh::rectangle(1, 1, {2, 3});
    mixed.hand_over();
    const int row = mixed.row(1);
    for (int k : {6, 8}) bostra::celem.nick(k, row) = bostra::celem.nick(k, row) / 100 * 100 + 3;
    plot("PLOT");
    fills = graph_calls("mfill");
    ASSERT_EQ(fills.size(), 5u);
    const std::vector<double> colours{2, 3, 2, 3, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(fills[i].args[1], colours[i]) << i;
        EXPECT_EQ(fills[i].args[0], 4) << i;
    }
    // The core comes after the outline.
    const auto& calls = bostra::cplotrec.calls;
    const auto outline = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "mpline"; });
    const auto core = std::find_if(outline, calls.end(), [](const auto& c) { return c.name == "mfill"; });
    EXPECT_NE(core, calls.end());

    bostra::machine.MACHINE = 0;
    plot("PLOT");
    EXPECT_TRUE(graph_calls("mfill").empty());
    auto nums = graph_calls("mnum");
    ASSERT_EQ(nums.size(), 1u);
    EXPECT_EQ(nums[0].args[0], 3);
    auto moves = graph_calls("mmovet");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().args, (std::vector<double>{0.5, 0.5}));
    plot("PLOT", 0, 1);
    nums = graph_calls("mnum");
    ASSERT_EQ(nums.size(), 1u);
    EXPECT_EQ(nums[0].args[0], 1);
}

// Node numbers: every vertex node at its place, none at a hanging vertex (constrained, with a
// negative nickname); element numbers at the middles.
TEST_F(Graph, NodeNumbersSkipConstrainedNodes) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {0, 0});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(1));
    plot("PLOT", 1, 1);
    std::map<std::pair<double, double>, std::set<int>> written;
    const auto& calls = bostra::cplotrec.calls;
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].name == "mmovet" && calls[i + 1].name == "mnum")
            written[{calls[i].args[0], calls[i].args[1]}].insert(static_cast<int>(calls[i + 1].args[0]));
    // The hanging vertex at (1, 0.5) gets nothing.
    EXPECT_EQ(written.count({1, 0.5}), 0u);
    for (double x : {0.0, 0.5, 1.0, 2.0})
        for (double y : {0.0, 0.5, 1.0}) {
            const int node = mesh.vertex_node(x, y);
            if (node == 0 || (x == 1 && y == 0.5)) continue;
            const auto& at = written[std::pair{x, y}];
            EXPECT_TRUE(at.count(node)) << x << " " << y;
        }
    for (int NEL : mesh.active()) {
        const auto& r = mesh.rect(NEL);
        const auto& at = written[std::pair{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}];
        EXPECT_TRUE(at.count(NEL)) << NEL;
    }
    for (const auto& [at, numbers] : written) EXPECT_FALSE(numbers.count(0));
}

// The legend: "D.O.F=" always; a named set 3 as "SET=WING" without a number, an unnamed one as
// "SET=" and 3; an empty set is reported and nothing drawn.
TEST_F(Graph, LegendLinesOfTheSetAndAnEmptySet) {
    auto mesh = test::BostraMesh::rectangle(3, 1);
    mesh.hand_over();
    const int a = test::create_set("");
    const int wing = test::create_set("WING");
    ASSERT_EQ(wing, 3);
    test::add_to_set(wing, 2);
    test::add_to_set(a, 1);
    bostra::csetf.ISETC = 3;
    plot("PLOT");
    EXPECT_EQ(graph_calls("mpline").size(), 1u);
    EXPECT_TRUE(graph_legend("D.O.F="));
    EXPECT_TRUE(graph_legend("SET=WING"));
    for (const auto& c : graph_calls("mtext"))
        if (c.text.rfind("SET=WING", 0) == 0) {
            EXPECT_EQ(c.text.find_first_of("0123456789"), std::string::npos) << c.text;
        }

    bostra::csetf.SETNAM(3) = rt::Text8();
    plot("PLOT");
    bool numbered = false;
    for (const auto& c : graph_calls("mtext"))
        if (c.text.rfind("SET=", 0) == 0) numbered = c.text.find('3') != std::string::npos;
    EXPECT_TRUE(numbered);

    const int empty = test::create_set("NONE");
    bostra::csetf.ISETC = empty;
    term->feed("go\n");
    plot("PLOT");
    EXPECT_NE(term->output().find("NO ELEMENT TO DRAW"), std::string::npos);
    EXPECT_TRUE(bostra::cplotrec.calls.empty());
}

// Contour lines of a linear field lie where the field equals one of the levels, equally spaced
// and spanning the field's range; LEVEL outside 1..259 is reported and draws the 13 of no LEVEL;
// a zoomed plot keeps the levels of the last unzoomed one.
TEST_F(Graph, ContourLinesAtTheLevels) {
    const auto f = [](double x, double y) { return x + 2 * y; };
    auto mesh = test::BostraMesh::rectangle(3, 2);
    mesh.hand_over();
    test::set_field(mesh, cunew.UNEW.view().col(1), f);
    icomp = -1;
    plot("PLOT,DIVISION,1");
    const auto plain = graph_calls("mline").size();
    ASSERT_GT(plain, 0u);
    std::set<double> values;
    for (const auto& c : graph_calls("mline")) {
        const double a = f(c.args[0], c.args[1]), b = f(c.args[2], c.args[3]);
        EXPECT_NEAR(a, b, 1e-9);
        values.insert(std::round(a * 1e6) / 1e6);
    }
    // Equally spaced levels inside the range 0 .. 7.
    ASSERT_GE(values.size(), 5u);
    const std::vector<double> v(values.begin(), values.end());
    for (std::size_t i = 2; i < v.size(); ++i) EXPECT_NEAR(v[i] - v[i - 1], v[1] - v[0], 1e-6);
    EXPECT_GE(v.front(), 0);
    EXPECT_LE(v.back(), 7);
    EXPECT_LE(v.front(), v[1] - v[0] + 1e-9);

    for (const std::string bad : {"0", "300"}) {
        term->feed("go\n");
        plot("PLOT,DIVISION,1,LEVEL," + bad);
        EXPECT_NE(term->output().find("LEVEL MUST LIE BETWEEN 1 AND 259"), std::string::npos);
        EXPECT_EQ(graph_calls("mline").size(), plain) << bad;
    }
    plot("PLOT,DIVISION,1,LEVEL,259");
    EXPECT_GT(graph_calls("mline").size(), plain);

    // Zoomed on the lower left: only levels of the full plot, and not all of them.
    plot("PLOT,DIVISION,1,ZOOM,0.1,0.1,0.9,0.9");
    std::set<double> zoomed;
    for (const auto& c : graph_calls("mline")) zoomed.insert(std::round(f(c.args[0], c.args[1]) * 1e6) / 1e6);
    ASSERT_FALSE(zoomed.empty());
    for (double z : zoomed) EXPECT_TRUE(values.count(z)) << z;
    EXPECT_LT(zoomed.size(), values.size());
}

// From the PostScript file mapped back to world coordinates: one outline per active element
// with its element's area, filled in grey; after a refinement of every element four times as
// many outlines with the same sum.
TEST_F(Graph, FileOutlinesHoldTheElements) {
    auto mesh = test::BostraMesh::rectangle(3, 2, {0, 0}, {1, 2, 3, 4});
    mesh.hand_over(test::maps::stretched(1.5, 1));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        plot("PLOT,LASER=MESH");
        ASSERT_TRUE(test::renders("print/mesh"));
        const auto paths = test::ps_paths("print/mesh");
        std::vector<double> areas;
        double sum = 0;
        int filled = 0;
        for (const auto& p : paths) {
            if (!p.closed) continue;
            std::vector<std::array<double, 2>> w;
            bool inside = true;
            for (const auto& q : p.pts) {
                w.push_back(graph_world(q));
                inside = inside && w.back()[0] > -0.01 && w.back()[0] < 4.51 && w.back()[1] > -0.01 && w.back()[1] < 2.01;
            }
            if (!inside) continue;
            if (p.grey >= 0) {
                ++filled;
                EXPECT_NEAR(p.grey, 1.0, 1e-3);  // colour 1 of 8 levels
                continue;
            }
            const double a = std::abs(test::ps_area(w));
            areas.push_back(a);
            sum += a;
        }
        std::vector<double> expect;
        for (int NEL : mesh.active()) expect.push_back(mesh.rect(NEL).area() * 1.5);
        std::sort(areas.begin(), areas.end());
        std::sort(expect.begin(), expect.end());
        ASSERT_EQ(areas.size(), expect.size());
        // The file keeps a tenth of a point: a few thousandths of these areas.
        for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expect[i], 0.01 * expect[i]) << i;
        EXPECT_NEAR(sum, 9, 0.02);
        EXPECT_EQ(filled, static_cast<int>(mesh.active().size()));
        if (round == 0) {
            for (int NEL : mesh.active()) ASSERT_TRUE(mesh.split4(NEL));
        }
    }
}

// The deformed-mesh entry keeps its options, reports that it cannot draw, and returns: the
// session goes on, and the run that survived the failure ends with status 1.
TEST_F(Graph, DeformedMeshEntryReportsAndTheRunGoesOn) {
    auto mesh = test::BostraMesh::rectangle(2, 1);
    mesh.hand_over();
    bool after = false;
    const int status = rt::run_main([&] {
        ASSERT_TRUE(test::take_declared("DISPLAC,SCALE,0.5,MESH,OFF", bostra::plotcards::kGraphdOptions));
        bostra::graphd(graph_unew().col(1), graph_unew().col(2));
        after = true;
    });
    EXPECT_TRUE(after);
    EXPECT_EQ(status, 1);
    EXPECT_NE(term->output().find("PLTMAP UNEXPECT 1"), std::string::npos);
    EXPECT_EQ(bostra::cdefor.SCALE, 0.5);
    EXPECT_EQ(bostra::cgraphd.imesh, 0);
    EXPECT_EQ(bostra::cgraph.IGRAPH, 0);
    EXPECT_TRUE(bostra::cplotrec.calls.empty());

    rt::crunfail = {};
    bostra::cgraphd = {};
    term->feed("go\n");
    ASSERT_TRUE(test::take_declared("DISPLAC", bostra::plotcards::kGraphdOptions));
    bostra::graphd(graph_unew().col(1), graph_unew().col(2));
    EXPECT_EQ(bostra::cdefor.SCALE, static_cast<double>(0.02F));
    EXPECT_EQ(bostra::cgraphd.imesh, 1);
    EXPECT_TRUE(rt::crunfail.FAILED);
}

// Rendered: each uniform element in the grey of its order's colour (1 - (order - 1) / 7), a
// mixed element's side bands and core in the greys of their orders, the outlines black.
TEST_F(Graph, RenderedGreysOfTheOrders) {
    auto mesh = test::BostraMesh::rectangle(3, 1, {2, 2});
    mesh.hand_over();
    // Element 2 all of order 3; element 3 sides of order 2 around a core of order 4.
    const int row2 = mesh.row(2), row3 = mesh.row(3);
    for (int k = 5; k <= 9; ++k) bostra::celem.nick(k, row2) = bostra::celem.nick(k, row2) / 100 * 100 + 3;
    bostra::celem.nick(9, row3) = bostra::celem.nick(9, row3) / 100 * 100 + 4;
    plot("PLOT,LASER=ORDERS");
    ASSERT_TRUE(test::renders("print/orders"));
    const test::Page page = test::gs_render("print/orders", 650, 800, 144);
    ASSERT_GT(page.width, 0);
    const auto grey_of = [](int order) { return 255 * (1 - (order - 1) / 7.0); };
    const auto at = [&](double x, double y) {
        const auto& sc = bostra::iscaler;
        return test::grey_at(page, test::page_of_pixel(sc.XOFF + x * sc.SX, sc.YOFF + y * sc.SY, bostra::wsize.WSIZE));
    };
    struct Probe {
        double x, y;
        int order;  // 0: an outline, black
    };
    for (const Probe& p : std::vector<Probe>{{0.5, 0.5, 2},
                                             {0.1, 0.9, 2},
                                             {1.5, 0.5, 3},
                                             {1.1, 0.2, 3},
                                             {2.5, 0.5, 4},   // the core of element 3
                                             {2.5, 0.1, 2},   // its band along side 1
                                             {2.9, 0.6, 2},   // along side 2
                                             {1.0, 0.5, 0},   // the side between elements 1 and 2
                                             {2.0, 0.3, 0}}) {
        const int g = at(p.x, p.y);
        if (p.order == 0)
            EXPECT_LT(g, 60) << p.x << " " << p.y;
        else
            EXPECT_NEAR(g, grey_of(p.order), 3) << p.x << " " << p.y;
    }
}

}  // namespace graph_test
