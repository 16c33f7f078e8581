// The flow solution's perspective surface on small meshes of the data base, against the plot
// layer's record of its calls: one cell per element at first, the element window, the stretch
// (kept with its factor), the artificial layout of an element set, its traces, and the
// quantities taken at Gauss points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/plots/pltmap/map3d_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/artcoord.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace mapc3dwr_test {

using bostra::cunew;
using Point = std::array<double, 2>;
using Field = std::function<double(double, double)>;

// The picture point of (x, y, z) seen from (1, 1, 1), and the way back from a picture point to
// the point (x, y) of the surface z = C (A x + B y).
struct Eye111 {
    double caz = 1 / std::sqrt(2.0), saz = caz, cel = std::sqrt(2.0 / 3), sel = 1 / std::sqrt(3.0);
    Point back(Point P, double C, double A, double B) const {
        const double a11 = -saz, a12 = caz, a21 = C * A * cel - caz * sel, a22 = C * B * cel - saz * sel;
        const double det = a11 * a22 - a12 * a21;
        return {(P[0] * a22 - a12 * P[1]) / det, (a11 * P[1] - a21 * P[0]) / det};
    }
    Point project(double x, double y, double z) const { return {y * caz - x * saz, z * cel - (x * caz + y * saz) * sel}; }
};

class FlowSurface : public ::testing::Test {
protected:
    std::unique_ptr<test::Project> project;
    std::unique_ptr<rt::TerminalRedirect> term;

    void SetUp() override { start(""); }
    // A fresh run whose deck holds DECK (the answers read from it).
    void start(const std::string& deck) {
        term.reset();
        project.reset();
        bostra::reset_run_state();
        project = std::make_unique<test::Project>("case1", deck);
        std::filesystem::create_directories("print");
        bostra::csets();
        bostra::cmapc3dwr = {};
        bostra::cmapc3dww = {};
        bostra::cident = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::wsize.WSIZE = 750;
        bostra::machine.MACHINE = 1;
        bostra::cplotrec = {};
        bostra::cplotrec.on = true;
        bostra::estimator_plot_services() = {};
        bostra::estimator_plot_services().artcoord = bostra::artcoord;
        cunew = {};
        test::fill_crrr();
        setenv("UNAME", "tester", 1);
        term = std::make_unique<rt::TerminalRedirect>(test::go_lines(4));
    }
    void TearDown() override {
        term.reset();
        bostra::cplotrec = {};
        bostra::estimator_plot_services() = {};
        bostra::flow_services() = {};
        bostra::elem_services() = {};
        project.reset();
        bostra::reset_run_state();
        unsetenv("UNAME");
    }

    static test::BostraMesh mesh_with(int NX, int NY, const Field& F, test::PointMap MAP = {}) {
        auto mesh = test::BostraMesh::rectangle(NX, NY);
        mesh.hand_over(MAP);
        test::set_field(mesh, cunew.UNEW.view().col(1), F);
        return mesh;
    }
    // Draws the surface of component code ICOMP for the card LINE; with TERMINAL the card
    // counts as typed (its messages are shown; a plot would need the screen).
    void plot(const std::string& line, bool TERMINAL = false, int ICOMP = -1) {
        bostra::cplotrec.calls.clear();
        term->clear_output();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kMapc3dwrOptions)) << line;
        const int in = ffld::cinout.IN;
        if (TERMINAL) ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::mapc3dwr(std::as_const(cunew).UNEW.view(), bostra::kMaxDofs, ICOMP);
        ffld::cinout.IN = in;
        rt::units().flush_all();
    }
    static int count(const std::string& name) {
        return static_cast<int>(std::count_if(bostra::cplotrec.calls.begin(), bostra::cplotrec.calls.end(),
                                              [&](const bostra::PlotCall& c) { return c.name == name; }));
    }
    // The outline of each cell (the four lines after each fill), mapped back onto the surface
    // z = C (A x + B y): its corners 1, 2, 3, 4.
    static std::vector<std::array<Point, 4>> cells(double C, double A, double B) {
        std::vector<std::array<Point, 4>> out;
        const auto& calls = bostra::cplotrec.calls;
        const Eye111 v;
        for (std::size_t k = 0; k < calls.size(); ++k) {
            if (calls[k].name != "mfill") continue;
            std::array<Point, 4> c{};
            // The lines run from corner 4 to 1, 1 to 2, 2 to 3, 3 to 4: their ends are 1 to 4.
            for (std::size_t e = 0; e < 4; ++e) {
                const auto& a = calls[k + 1 + e].args;
                c[e] = v.back({a[2], a[3]}, C, A, B);
            }
            out.push_back(c);
        }
        return out;
    }
    // The rectangles x0, x1, y0, y1 of CELLS, sorted.
    static std::vector<std::array<double, 4>> rects(const std::vector<std::array<Point, 4>>& cells) {
        std::vector<std::array<double, 4>> out;
        const auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
        for (const auto& c : cells) {
            EXPECT_NEAR(c[0][1], c[1][1], 1e-6);
            EXPECT_NEAR(c[1][0], c[2][0], 1e-6);
            EXPECT_NEAR(c[2][1], c[3][1], 1e-6);
            EXPECT_NEAR(c[3][0], c[0][0], 1e-6);
            out.push_back({r(c[0][0]), r(c[1][0]), r(c[0][1]), r(c[2][1])});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The first plot, through the flow run's services: one cell per element, colour map 2 after
// the frame; each cell the element's rectangle on the surface.
TEST_F(FlowSurface, FirstPlotThroughTheFlowServices) {
    mesh_with(2, 2, [](double x, double y) { return x + y; });
    bostra::install_usertg0_services();
    bostra::cplotrec.calls.clear();
    ASSERT_TRUE(test::take_declared("TRIDIM", bostra::plotcards::kMapc3dwrOptions));
    bostra::flow_services().mapc3dwr(std::as_const(cunew).UNEW.view(), -1);
    EXPECT_EQ(bostra::cmapc3dwr.s.nsubel, 0);
    EXPECT_EQ(count("mfill"), 4);
    const auto& calls = bostra::cplotrec.calls;
    const auto cmap = std::find_if(calls.begin(), calls.end(), [](const bostra::PlotCall& c) {
        return c.name == "colormap" && c.args.at(0) == 2;
    });
    const auto fill = std::find_if(calls.begin(), calls.end(), [](const bostra::PlotCall& c) { return c.name == "mfill"; });
    EXPECT_LT(cmap, fill);
    const double C = static_cast<double>(0.7F) * 2 / 4;
    EXPECT_EQ(rects(cells(C, 1, 1)), (std::vector<std::array<double, 4>>{
                                         {0, 1, 0, 1}, {0, 1, 1, 2}, {1, 2, 0, 1}, {1, 2, 1, 2}}));
}

// ZOO=0,1,0,1: only the element inside the window is drawn, and the picture window fits it;
// a window no element passes draws nothing. RD writes its line.
TEST_F(FlowSurface, ElementWindow) {
    mesh_with(2, 2, [](double x, double y) { return x + y; });
    plot("TRIDIM,RD,ZOO=0,1,0,1");
    EXPECT_TRUE(test::in_order(term->output(), {" 3D picture !!!\n", " ZOOMING WITH: "})) << term->output();
    EXPECT_EQ(count("mfill"), 1);
    const double C = static_cast<double>(0.7F) * 1 / 2;
    EXPECT_EQ(rects(cells(C, 1, 1)), (std::vector<std::array<double, 4>>{{0, 1, 0, 1}}));
    // The enlarged box of [0, 1] x [0, 1] x [0, 2 C], projected.
    const Eye111 v;
    double pmin = 1e30, pmax = -1e30, qmin = 1e30, qmax = -1e30;
    for (double x : {-0.05, 1.05})
        for (double y : {-0.05, 1.05})
            for (double z : {0.0, 2 * C}) {
                const Point p = v.project(x, y, z);
                pmin = std::min(pmin, p[0]), pmax = std::max(pmax, p[0]);
                qmin = std::min(qmin, p[1]), qmax = std::max(qmax, p[1]);
            }
    EXPECT_NEAR(bostra::cxmin.XMIN, pmin, 1e-6);
    EXPECT_NEAR(bostra::cxmin.XMAX, pmax, 1e-6);
    EXPECT_NEAR(bostra::cxmin.YMIN, qmin, 1e-6);
    EXPECT_NEAR(bostra::cxmin.YMAX, qmax, 1e-6);

    plot("TRIDIM,ZOO=5,6,5,6,LASER=Z1", true);
    EXPECT_TRUE(test::has(term->output(), "NOTHING TO DRAW\n")) << term->output();
    EXPECT_TRUE(bostra::cplotrec.calls.empty());
    EXPECT_FALSE(std::filesystem::exists("print/z1"));
}

// YMULT=10,TG=0 stretches y tenfold; a later plot without YMULT keeps the stretch and its
// factor. TG=1 stretches across the diagonal: the corner (1, 1) on it stays, (1, 0) moves.
TEST_F(FlowSurface, StretchIsKeptWithItsFactor) {
    mesh_with(1, 1, [](double x, double y) { return x + y; });
    // Seen as (x, y') = (x, 10 y), the field is x + y' / 10.
    const double C = static_cast<double>(0.7F) * 10 / 2;
    const std::vector<std::array<double, 4>> tall{{0, 1, 0, 10}};
    plot("TRIDIM,YMULT=10,TG=0");
    EXPECT_EQ(rects(cells(C, 1, 0.1)), tall);
    plot("TRIDIM");
    EXPECT_EQ(rects(cells(C, 1, 0.1)), tall);

    // TG=1, factor 3: (x, y) = b (1, 1) / sqrt 2 + g (-1, 1) / sqrt 2 with g tripled.
    plot("TRIDIM,YMULT=3,TG=1");
    const auto& calls = bostra::cplotrec.calls;
    const auto fill = std::find_if(calls.begin(), calls.end(), [](const bostra::PlotCall& c) { return c.name == "mfill"; });
    ASSERT_NE(fill, calls.end());
    // Corners 1 (0, 0), 2 (1, 0), 3 (1, 1), 4 (0, 1) go to (0, 0), (2, -1), (1, 1), (-1, 2).
    const std::array<Point, 4> want{Point{0, 0}, Point{2, -1}, Point{1, 1}, Point{-1, 2}};
    const double F[4] = {0, 1, 2, 1};
    const double Cd = static_cast<double>(0.7F) * 3 / 2;
    const Eye111 v;
    for (std::size_t e = 0; e < 4; ++e) {
        const auto& a = (fill + 1 + static_cast<long>(e))->args;
        const Point p = v.project(want[e][0], want[e][1], Cd * F[e]);
        EXPECT_NEAR(a[2], p[0], 1e-9) << e;
        EXPECT_NEAR(a[3], p[1], 1e-9) << e;
    }
}

// ART: the set answered on the deck is drawn on its logical rectangles (an element split
// across is two stacked halves, whatever the true shapes), the answer card's LASER= makes the
// file, and the shared work array of the adaptation is left as it was.
TEST_F(FlowSurface, ArtificialLayout) {
    start("ELSET=MESH,LASER=A1\n");
    auto mesh = test::BostraMesh::rectangle(2, 1);
    mesh.hand_over(test::maps::stretched(3, 0.5));
    ASSERT_TRUE(mesh.split(2, 1));
    test::set_field(mesh, cunew.UNEW.view().col(1), [](double x, double y) { return x + y; });
    for (int k = 1; k <= bostra::kWorkWords; ++k) bostra::cwrksp.WRKSP(k) = 0.5 * k;
    const auto work = bostra::cwrksp;
    plot("TRIDIM,ART");
    EXPECT_TRUE(test::has(term->output(), "SET ELSET=?")) << term->output();
    const double C = static_cast<double>(0.7F) * 2 / 3;
    EXPECT_EQ(rects(cells(C, 1, 1)),
              (std::vector<std::array<double, 4>>{{0, 1, 0, 1}, {1, 2, 0, 0.5}, {1, 2, 0.5, 1}}));
    EXPECT_TRUE(test::renders("print/a1"));
    EXPECT_TRUE(std::equal(work.WRKSP.begin(), work.WRKSP.end(), bostra::cwrksp.WRKSP.begin()));
    EXPECT_EQ(bostra::cmapc3dwr.iart, 1);
}

// The traces: the marks of the passes with the element count, and each element walked and
// evaluated when its switch names it.
TEST_F(FlowSurface, Traces) {
    mesh_with(2, 1, [](double x, double) { return x; });
    gutil::cdbg1.NRBREAKS = 2;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("MAPC3D");
    gutil::cdbg1.LPRNAME(2) = rt::Text8("MAPC3D4");
    gutil::cdbg.IPRINT(13) = 1;
    gutil::cdbg.IPRINT(14) = -2;
    plot("TRIDIM");
    const std::string out = term->output();
    EXPECT_TRUE(test::in_order(out, {"NRELEM", " AFTER ZEROTH LOOP...\n", "NRELEM", "NEL", "NEL",
                                     " AFTER FIRST LOOP...\n", "NRELEM", " AFTER SECOND LOOP...\n", "KUKU"}))
        << out;
    EXPECT_EQ(test::count_of(out, ":NEL "), 2);  // element 2 walked, then evaluated
}

// A code above 100 takes the quantity at the Gauss points of the element's order for the range
// (none dropped): for x on [0, 1], order 2, the smallest is at the first of three points.
TEST_F(FlowSurface, GaussPointQuantity) {
    mesh_with(1, 1, [](double x, double) { return x; });
    bostra::elem_services().userfn = [](int, double, double, rt::fvec<const double> U, rt::fvec<const double>,
                                        rt::fvec<const double>, int) { return U(1); };
    bostra::cnst();  // the Gauss rules
    plot("TRIDIM", false, 101);
    EXPECT_EQ(count("mfill"), 1) << term->output();
    EXPECT_NEAR(bostra::clegend.LEGVAL(1), (1 - std::sqrt(0.6)) / 2, 1e-12);
    EXPECT_NEAR(bostra::clegend.LEGVAL(2), (1 + std::sqrt(0.6)) / 2, 1e-12);
}

}  // namespace mapc3dwr_test
