// The flow mesh plot on small meshes without a display: the stretch, the artificial layout, the
// element window, the labels, the subdivision, and contour lines on the stretched mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/graphwr.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_fixture.hpp"
#include "support/project.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace graphwr_test {

using bostra::cunew;
using Where = std::pair<double, double>;

// The text colour in force at each number written.
std::vector<double> graphwr_number_colours() {
    std::vector<double> out;
    double colour = -1;
    for (const auto& c : bostra::cplotrec.calls) {
        if (c.name == "mtcolor") colour = c.args[0];
        if (c.name == "mnum") out.push_back(colour);
    }
    return out;
}

std::vector<bostra::PlotCall> graphwr_calls(const std::string& name) { return test::plot_calls(name); }

// The numbers written and where: each mnum after the text position of the mmovet before it.
std::multimap<int, Where> graphwr_numbers() {
    std::multimap<int, Where> out;
    const auto& calls = bostra::cplotrec.calls;
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].name == "mmovet" && calls[i + 1].name == "mnum")
            out.insert({static_cast<int>(calls[i + 1].args[0]), {calls[i].args[0], calls[i].args[1]}});
    return out;
}

class FlowMeshPlot : public test::BostraPlots {
protected:
    int icomp = 0;
    int art_calls = 0;

    void SetUp() override {
        BostraPlots::SetUp();
        bostra::cgraphwr = {};
        bostra::cgraphwrw = {};
        bostra::estimator_plot_services() = {};
    }
    void TearDown() override {
        bostra::estimator_plot_services() = {};
        BostraPlots::TearDown();
    }
    void plot(const std::string& line, int NODLAB = 0, int ELELAB = 0) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kFlowGraphOptions)) << line;
        bostra::graphwr(1, NODLAB, ELELAB, std::as_const(cunew).UNEW.view(), bostra::kMaxDofs, icomp);
    }
    // A layout that puts the K-th element of the walk at the rectangle [K - 1, K] x [0, H(K)].
    void install_layout(const std::vector<double>& H) {
        bostra::estimator_plot_services().artcoord = [this, H](rt::fvec<double>, int, rt::fvec<double> W2, int,
                                                               rt::fvec<int> LIST, int& NART, std::span<const ffld::Option>) {
            ++art_calls;
            NART = static_cast<int>(H.size());
            for (int k = 1; k <= NART; ++k) {
                const double x0 = k - 1, x1 = k, h = H[static_cast<std::size_t>(k - 1)];
                const double corners[8] = {x0, 0, x1, 0, x0, h, x1, h};  // corners 1, 2, 4, 3
                for (int c = 0; c < 8; ++c) W2(8 * (k - 1) + c + 1) = corners[c];
                LIST(k) = k;
            }
        };
    }
};

// YMULT=4 with TG=0 stretches the mesh four times upwards and a later plot stays stretched;
// with TG=1 the stretch is across the diagonal: the node numbers stand at the stretched nodes.
TEST_F(FlowMeshPlot, StretchAcrossTheDirectionOfTg) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {0, 0});
    mesh.hand_over();
    struct Case {
        std::string line;
        std::function<Where(double, double)> map;
    };
    const double r = 1 / std::sqrt(2.0);
    const std::vector<Case> cases{
        {"PLOT,YMULT=4,TG=0", [](double x, double y) { return Where{x, 4 * y}; }},
        {"PLOT", [](double x, double y) { return Where{x, 4 * y}; }},
        // Along u = (1, 1) / sqrt 2 unchanged, across n = (-1, 1) / sqrt 2 doubled.
        {"PLOT,YMULT=2,TG=1",
         [r](double x, double y) {
             const double a = (x + y) * r, b = 2 * (y - x) * r;
             return Where{a * r - b * r, a * r + b * r};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        plot(c.line, 1, 0);
        const auto numbers = graphwr_numbers();
        int seen = 0;
        for (double x : {0.0, 1.0, 2.0})
            for (double y : {0.0, 1.0}) {
                const Where want = c.map(x, y);
                const auto range = numbers.equal_range(mesh.vertex_node(x, y));
                ASSERT_NE(range.first, range.second);
                for (auto it = range.first; it != range.second; ++it, ++seen) {
                    EXPECT_NEAR(it->second.first, want.first, 1e-12);
                    EXPECT_NEAR(it->second.second, want.second, 1e-12);
                }
            }
        EXPECT_EQ(seen, 8);
    }
    // The window holds the stretched mesh: the factor 2 is kept.
    plot("PLOT,TG=0");
    EXPECT_NEAR(bostra::cxmin.YMAX, 1 + 1.100000023841858, 1e-9);
}

// Contour lines on a stretched mesh lie where the field, taken at the unstretched point, equals
// a level; the window spans the stretched mesh also with a component.
TEST_F(FlowMeshPlot, ContourLinesFollowTheStretch) {
    const auto f = [](double x, double y) { return x + y; };
    auto mesh = test::BostraMesh::rectangle(2, 2);
    mesh.hand_over();
    test::set_field(mesh, cunew.UNEW.view().col(1), f);
    icomp = -1;
    plot("PLOT,YMULT=3,DIVISION=1");
    const auto lines = graphwr_calls("mline");
    ASSERT_FALSE(lines.empty());
    std::set<long> levels;
    for (const auto& c : lines) {
        const double a = f(c.args[0], c.args[1] / 3), b = f(c.args[2], c.args[3] / 3);
        EXPECT_NEAR(a, b, 1e-9);
        levels.insert(std::lround(a * 1e6));
    }
    EXPECT_GE(levels.size(), 5u);
    EXPECT_NEAR(bostra::cxmin.YMAX, 3 + 3 * 1.100000023841858, 1e-9);
}

// ART lays the elements out on the rectangles artcoord gives (asked again on every plot while
// ART is kept), numbers at the rectangle's corners and middle; NOART draws the real mesh again.
TEST_F(FlowMeshPlot, ArtificialLayout) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {0, 0});
    mesh.hand_over(test::maps::stretched(5, 0.1));
    install_layout({1, 0.5});
    plot("PLOT,ART", 0, 1);
    EXPECT_EQ(art_calls, 1);
    auto numbers = graphwr_numbers();
    auto at = [&](int n) {
        std::set<Where> s;
        for (auto [it, end] = numbers.equal_range(n); it != end; ++it) s.insert(it->second);
        return s;
    };
    EXPECT_EQ(at(1), (std::set<Where>{{0.5, 0.5}}));
    EXPECT_EQ(at(2), (std::set<Where>{{1.5, 0.25}}));
    plot("PLOT", 1, 0);
    numbers = graphwr_numbers();
    // The first element's vertex nodes at its rectangle's corners.
    EXPECT_TRUE(at(mesh.vertex_node(0, 0)).count({0, 0}));
    EXPECT_TRUE(at(mesh.vertex_node(0, 1)).count({0, 1}));
    EXPECT_TRUE(at(mesh.vertex_node(2, 1)).count({2, 0.5}));
    EXPECT_NEAR(bostra::cxmin.XMAX, 1 + 1.100000023841858, 1e-9);

    EXPECT_EQ(art_calls, 2);
    plot("PLOT,NOART");
    EXPECT_EQ(art_calls, 2);
    EXPECT_NEAR(bostra::cxmin.XMAX, 5 + 5 * 1.100000023841858, 1e-9);
}

// ZOO draws the elements inside x1..x2, y1..y2 and says so; labels take the middle order's
// colour; a monochrome plot without labels writes no numbers; an empty set draws nothing.
TEST_F(FlowMeshPlot, ElementWindowLabelsAndEmptySet) {
    auto mesh = test::BostraMesh::rectangle(3, 1, {2, 3});
    mesh.hand_over();
    plot("PLOT,ZOO=1,3,0,1", 0, 1);
    EXPECT_NE(term->output().find("ZOOMING WITH:"), std::string::npos);
    EXPECT_EQ(graphwr_calls("mpline").size(), 2u);
    EXPECT_NEAR(bostra::cxmin.XMIN, 2 - 1.100000023841858, 1e-9);
    EXPECT_EQ(graphwr_number_colours(), (std::vector<double>{3, 3}));
    // Four strips of order 2 and a core of order 3 per element.
    std::vector<double> colours;
    for (const auto& c : graphwr_calls("mfill")) colours.push_back(c.args[1]);
    EXPECT_EQ(colours, (std::vector<double>{2, 2, 2, 2, 3, 2, 2, 2, 2, 3}));

    bostra::machine.MACHINE = 0;
    plot("PLOT");
    EXPECT_TRUE(graphwr_calls("mnum").empty());
    EXPECT_TRUE(graphwr_calls("mfill").empty());
    plot("PLOT", 0, 1);
    EXPECT_EQ(graphwr_number_colours(), (std::vector<double>{1, 1, 1}));

    const int empty = test::create_set("NONE");
    bostra::csetf.ISETC = empty;
    term->feed("go\n");
    plot("PLOT");
    EXPECT_NE(term->output().find("NO ELEMENT TO DRAW"), std::string::npos);
    EXPECT_TRUE(bostra::cplotrec.calls.empty());
}

// The subdivision by element count on the first plot and for DIVISION out of range; ZOOM from
// the second plot on; RESET ends it and clears the component.
TEST_F(FlowMeshPlot, DivisionZoomAndReset) {
    struct Case {
        int nx, ny;
        std::string line;
        int nsubel;
    };
    for (const Case& c : std::vector<Case>{{5, 6, "PLOT", 2}, {6, 10, "PLOT", 1}, {5, 6, "PLOT,DIVISION=7", 2},
                                           {2, 2, "PLOT,DIVISION=0", 0}}) {
        SCOPED_TRACE(c.line);
        TearDown();  // a fresh run for the case
        SetUp();
        bostra::csets();
        bostra::wsize.WSIZE = 750;
        bostra::cgraphwr = {};
        auto mesh = test::BostraMesh::rectangle(c.nx, c.ny);
        mesh.hand_over();
        plot(c.line);
        EXPECT_EQ(bostra::cgraphwr.nsubel, c.nsubel);
    }
    plot("PLOT,ZOOM,0.1,0.1,0.9,0.9");
    EXPECT_EQ(bostra::cgraphwr.izoom, 1);
    EXPECT_EQ(graphwr_calls("mpline").size(), 1u);
    icomp = -1;
    plot("PLOT,RESET");
    EXPECT_EQ(icomp, 0);
    EXPECT_EQ(graphwr_calls("mpline").size(), 4u);
}

}  // namespace graphwr_test
