// The profile plots along element chains, the smoothing of profile values and the x-y curves
// of data/xyplot, on small meshes of the data base without a display: what they ask of the
// plot layer, what they write to the terminal, and their PostScript files mapped back to the
// world coordinates of the plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/drprof_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltmap/profiles.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/declared_card.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "support/profile_fixture.hpp"
#include "support/plot_fixture.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace profiles_test {

using bostra::cunew;
using Field = std::function<double(double, double)>;

rt::fmat<const double> unew() { return std::as_const(cunew).UNEW.view(); }

class Profiles : public test::BostraPlots {
protected:
    void SetUp() override {
        test::BostraPlots::SetUp();
        bostra::cprofs();
        bostra::cdrprof = {};
        bostra::cdrprof2 = {};
        bostra::cxyplot = {};
        bostra::cxyploti = {};
        bostra::generator_services() = {};
        bostra::install_generator_services();
    }
    void TearDown() override {
        bostra::generator_services() = {};
        test::BostraPlots::TearDown();
    }

    static test::BostraMesh mesh_with(int NX, int NY, const Field& F) {
        auto mesh = test::BostraMesh::rectangle(NX, NY);
        mesh.hand_over();
        test::set_field(mesh, cunew.UNEW.view().col(1), F);
        return mesh;
    }
    static std::vector<std::vector<double>> lines() {
        std::vector<std::vector<double>> out;
        for (const auto& c : bostra::cplotrec.calls)
            if (c.name == "mline") out.push_back(c.args);
        return out;
    }
    // The element-end marks (vertical lines from the bottom of the frame) and the curve.
    static bool is_mark(const std::vector<double>& a) { return a[0] == a[2] && a[1] == bostra::cxmin.YMIN; }
    static std::vector<std::vector<double>> curve() {
        std::vector<std::vector<double>> out;
        for (const auto& a : lines())
            if (!is_mark(a)) out.push_back(a);
        return out;
    }
    static std::vector<double> marks() {
        std::vector<double> out;
        for (const auto& a : lines())
            if (is_mark(a)) out.push_back(a[0]);
        return out;
    }
    static void plot(const std::string& line, int comp = -1,
                     std::span<const ffld::Option> options = bostra::plotcards::kDrprofOptions) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, options)) << line;
        bostra::drprof(unew(), bostra::kMaxDofs, comp);
    }
    static bool drew_text(const std::string& start) {
        for (const auto& c : bostra::cplotrec.calls)
            if (c.name == "mtext" && c.text.rfind(start, 0) == 0) return true;
        return false;
    }
    // The number of the legend line that starts with KEY.
    static double legend_value(const std::string& key) {
        for (const auto& c : bostra::cplotrec.calls)
            if (c.name == "mtext" && c.text.rfind(key, 0) == 0) return std::stod(c.text.substr(key.size()));
        ADD_FAILURE() << "no legend line " << key;
        return 0;
    }
    bool said(const std::string& text) const { return term->output().find(text) != std::string::npos; }
};

// POINT chooses 2^p + 1 points per unrefined side for p in 1..5, otherwise it says so and
// takes 17; the curve runs from arc length 0 and the element ends are marked at the
// cumulative side lengths.
TEST_F(Profiles, PointsPerSideAndElementMarks) {
    mesh_with(3, 1, [](double x, double) { return x; });
    test::make_profile("", {{1, 1}, {2, 1}, {3, 1}});
    struct Case {
        std::string card;
        int segments;  // per element
    };
    // (The message of an invalid POINT is a note shown only at the terminal.)
    for (const Case& c : {Case{"PLOT,NOSCALE,POINT=0", 16}, Case{"PLOT,NOSCALE,POINT=6", 16},
                          Case{"PLOT,NOSCALE,POINT=1", 2}, Case{"PLOT,NOSCALE,POINT=5", 32},
                          Case{"PLOT,NOSCALE", 16}}) {
        SCOPED_TRACE(c.card);
        plot(c.card);
        const auto cv = curve();
        ASSERT_EQ(static_cast<int>(cv.size()), 3 * c.segments);
        EXPECT_EQ(cv.front()[0], 0);
        for (const auto& a : cv) {
            EXPECT_NEAR(a[2] - a[0], 1.0 / c.segments, 1e-12);
            EXPECT_NEAR(a[1], a[0], 1e-12);  // the field is the arc length here
        }
        const auto m = marks();
        ASSERT_EQ(m.size(), 3u);
        for (int e = 0; e < 3; ++e) EXPECT_NEAR(m[static_cast<std::size_t>(e)], e + 1.0, 1e-12);
        EXPECT_EQ(bostra::cscale.MODE, 3);
    }
}

// An element refined L times across the side gets (17 - 1) / 2^L + 1 points, never fewer than
// 2: a chain of elements 5, 5, 4, 3, 2 and 1 levels below the initial element.
TEST_F(Profiles, PointsHalvedPerRefinementLevel) {
    auto mesh = mesh_with(1, 1, [](double x, double) { return 4 * x; });
    for (int level = 1; level <= 5; ++level) {
        int left = 0;
        for (int e : mesh.active())
            if (mesh.rect(e).x0 == 0) left = e;
        ASSERT_TRUE(mesh.split(left, 2)) << level;
    }
    test::set_field(mesh, cunew.UNEW.view().col(1), [](double x, double) { return 4 * x; });
    test::make_profile("", {{1, 1}});
    plot("PLOT,NOSCALE");
    std::vector<double> got;
    for (const auto& a : curve()) got.push_back(a[2] - a[0]);
    const double d = 1.0 / 16;
    const std::vector<double> want{d / 2, d / 2, d, d, d, d, d, d, d, d, d, d, d, d, d, d, d};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
    EXPECT_EQ(marks(), (std::vector<double>{d / 2, d, 2 * d, 4 * d, 8 * d, 16 * d}));
    for (const auto& a : curve()) EXPECT_NEAR(a[3], 4 * a[2], 1e-12);
}

// A refined side 3 entered as -3 runs continuously from the side's first corner to its last;
// entered as 3 the sons come from the far end, each in its own increasing order.
TEST_F(Profiles, DirectionOfARefinedSide) {
    auto mesh = mesh_with(1, 1, [](double x, double) { return x; });
    ASSERT_TRUE(mesh.split(1, 2));
    test::set_field(mesh, cunew.UNEW.view().col(1), [](double x, double) { return x; });
    test::make_profile("", {{1, -3}});
    plot("PLOT,NOSCALE");
    auto cv = curve();
    ASSERT_EQ(cv.size(), 16u);
    for (const auto& a : cv) EXPECT_NEAR(a[1], a[0], 1e-12);

    test::make_profile("", {{1, 3}});
    plot("PLOT,NOSCALE");
    cv = curve();
    ASSERT_EQ(cv.size(), 16u);
    for (const auto& a : cv) EXPECT_NEAR(a[1], a[0] < 0.5 - 1e-12 ? a[0] + 0.5 : a[0] - 0.5, 1e-12);
}

// A field linear in x and y along straight sides: every curve vertex of the rendered file,
// mapped back with the plot's scales, lies on the field against the arc length; PROFILE2 draws
// the second field the same way.
TEST_F(Profiles, RenderedCurvesFollowTheField) {
    const Field f = [](double x, double y) { return 2 * x + 3 * y + 1; };
    const Field g = [](double x, double y) { return 6 - x - y; };  // inside the main curve's range
    auto mesh = mesh_with(2, 1, f);
    const long ld = unew().ld(), nc = unew().ncol();
    std::vector<double> second(unew().data(), unew().data() + ld * nc);
    rt::fmat<double> U2(second.data(), ld, nc);
    test::set_field(mesh, U2.col(1), g);
    test::make_profile("", {{1, 1}, {2, 1}, {2, 2}});
    // The place of arc length s along the profile.
    const auto at = [](double s) { return s <= 2 ? std::array<double, 2>{s, 0} : std::array<double, 2>{2, s - 2}; };
    const auto on = [&](const Field& h, double s, double v, double tol) { return std::abs(v - h(at(s)[0], at(s)[1])) <= tol; };

    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "PROFILE2" : "PROFILE");
        std::filesystem::remove("print/pf");
        ASSERT_TRUE(test::take_declared("PLOT,NOSCALE,LASER=PF", bostra::plotcards::kDrprofOptions));
        if (two)
            bostra::drprof2(unew(), std::as_const(U2), bostra::kMaxDofs, -1);
        else
            bostra::drprof(unew(), bostra::kMaxDofs, -1);
        ASSERT_TRUE(test::renders("print/pf"));
        const auto [rx, ry] = test::world_rounding();
        const double tol = 2 * (ry + 3 * rx);
        const auto& w = bostra::cxmin;
        int on_f = 0, on_g = 0;
        for (const auto& s : test::world_segments("print/pf")) {
            const auto inside = [&](double x, double y) {
                return x > w.XMIN + 3 * rx && x < w.XMAX - 3 * rx && y > w.YMIN + 3 * ry && y < w.YMAX - 3 * ry;
            };
            if (!inside(s.x1, s.y1) || !inside(s.x2, s.y2)) continue;
            if (std::abs(s.x1 - s.x2) <= 2 * rx && std::abs(s.x1 - std::round(s.x1)) <= 2 * rx) continue;  // a mark
            const bool is_f = on(f, s.x1, s.y1, tol) && on(f, s.x2, s.y2, tol);
            const bool is_g = on(g, s.x1, s.y1, tol) && on(g, s.x2, s.y2, tol);
            EXPECT_TRUE(is_f || (two && is_g)) << s.x1 << " " << s.y1 << " " << s.x2 << " " << s.y2;
            on_f += is_f;
            on_g += is_g;
        }
        EXPECT_GE(on_f, 44);
        EXPECT_EQ(on_g >= 44, two) << on_f << " " << on_g;
    }
}

// SMOOTH f: points within twice the smoothing scale of either end keep their values; the
// linear pieces stay (nearly) as they are, and the kink of |s - 2| is lifted by H times the
// kernel's first absolute moment, 5/18.
TEST_F(Profiles, SmoothingLeavesTheEnds) {
    mesh_with(4, 1, [](double x, double) { return std::abs(x - 2); });
    test::make_profile("", {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    plot("PLOT,NOSCALE,SMOOTH=0.5");
    EXPECT_TRUE(said(" SMOOTHING ..."));
    const double H = 0.5;
    int ends = 0, kink = 0;
    for (const auto& a : curve()) {
        const double s = a[0];
        if (s < 2 * H || s > 4 - 2 * H) {
            EXPECT_NEAR(a[1], std::abs(s - 2), 1e-12) << s;
            ++ends;
        } else if (std::abs(s - 2) < 1e-12) {
            EXPECT_NEAR(a[1], H * 5 / 18, 0.01) << s;
            ++kink;
        }
    }
    EXPECT_GT(ends, 25);
    EXPECT_EQ(kink, 1);
}

// The kernel integrates to 1 and vanishes outside [-2, 2]; the average of a constant profile
// is the constant away from the ends, closer as the points get denser, and the ends keep
// their values.
TEST_F(Profiles, KernelAndAverage) {
    double sum = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const double a = -2 + 4.0 * i / n, b = -2 + 4.0 * (i + 1) / n;
        sum += (bostra::smooth(a) + bostra::smooth(b)) / 2 * (b - a);  // exact: the kernel is linear in between
    }
    EXPECT_NEAR(sum, 1, 1e-6);
    EXPECT_EQ(bostra::smooth(-2.5), 0);
    EXPECT_EQ(bostra::smooth(2), 0);
    EXPECT_NEAR(bostra::smooth(1), -1.0 / 24, 1e-15);

    double last_error = 1;
    for (const int points : {11, 41, 161}) {
        std::vector<double> xy;
        for (int k = 0; k < points; ++k) xy.insert(xy.end(), {static_cast<double>(k) / (points - 1), 3.5});
        const rt::fmat<const double> X(xy.data(), 2, points);
        double worst = 0;
        for (int k = 1; k <= points; ++k) {
            double y = 0;
            bostra::average(0.1, k, points, X, y);
            if (X(1, k) < 0.2 || X(1, k) > 0.8) EXPECT_EQ(y, 3.5);
            else worst = std::max(worst, std::abs(y - 3.5));
        }
        EXPECT_LT(worst, 0.05);
        EXPECT_LT(worst, last_error);
        last_error = worst;
    }
}

// The legend: the running extremes and the profile, by number or by name.
TEST_F(Profiles, LegendNamesTheProfile) {
    mesh_with(2, 1, [](double x, double) { return 1 + x; });
    test::make_profile("", {{1, 1}, {2, 1}});
    plot("PLOT");
    EXPECT_DOUBLE_EQ(legend_value("MIN="), 1);
    EXPECT_DOUBLE_EQ(legend_value("MAX="), 3);
    EXPECT_DOUBLE_EQ(legend_value("PROFILE="), 1);
    test::make_profile("BOTTOM", {{1, 1}, {2, 1}});
    plot("PLOT");
    EXPECT_TRUE(drew_text("PROFILE=BOTTOM"));
}

// NO-RESET keeps the running extremes of the previous plot (the axis reaches them); a plot
// without it restarts them; MIN and MAX set the ends of the value axis.
TEST_F(Profiles, RunningExtremesAndNoReset) {
    auto mesh = mesh_with(2, 1, [](double x, double) { return 10 * x; });
    test::set_field(mesh, cunew.UNEW.view().col(2), [](double x, double) { return x; });
    test::make_profile("", {{1, 1}, {2, 1}});
    plot("PLOT");
    EXPECT_GE(bostra::cxmin.YMAX, 20);
    plot("PLOT,NO-RESET", -2);
    EXPECT_GE(bostra::cxmin.YMAX, 20);
    EXPECT_DOUBLE_EQ(legend_value("MAX="), 20);
    plot("PLOT", -2);
    EXPECT_LT(bostra::cxmin.YMAX, 5);
    EXPECT_DOUBLE_EQ(legend_value("MAX="), 2);
    plot("PLOT,MIN=-4,MAX=6", -2);
    EXPECT_LE(bostra::cxmin.YMIN, -4);
    EXPECT_GE(bostra::cxmin.YMAX, 6);
    EXPECT_LT(bostra::cxmin.YMAX, 8);
}

// ZOO 0.25,0.5 with FLIP-XY: the values run along x, the arc length along y from 0; only the
// segments starting in the window are drawn, and every element end is marked.  ZOOM is not
// ZOO: the whole profile is drawn.
TEST_F(Profiles, ZooWithFlipAndZoomIgnored) {
    mesh_with(4, 1, [](double x, double) { return 1 + x; });
    test::make_profile("", {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    plot("PLOT,NOSCALE,ZOO,0.25,0.5,FLIP-XY");
    EXPECT_TRUE(said(" ZOOMING WITH: 0.25 0.5"));
    EXPECT_TRUE(said(" TOTAL LENGTH = 4"));
    EXPECT_EQ(bostra::cxmin.YMIN, 0);
    int drawn = 0, marked = 0;
    for (const auto& a : lines()) {
        if (a[1] == a[3] && a[0] == bostra::cxmin.XMIN) {
            ++marked;
            continue;
        }
        ++drawn;
        EXPECT_GE(a[1], 1 - 1e-12);
        EXPECT_LE(a[1], 2 + 1e-12);
        EXPECT_NEAR(a[0], 1 + a[1], 1e-12);  // (value, arc length)
    }
    EXPECT_EQ(drawn, 17);
    EXPECT_EQ(marked, 4);

    // On a line that also declares the other plots' options (the flow menu's), ZOOM is the
    // mesh plot's and the profile ignores it.
    static constexpr auto kWithZoom = bostra::plotcards::joined<bostra::plotcards::kDrprofOptions, bostra::plotcards::kGraphOptions>();
    plot("PLOT,NOSCALE,ZOOM,0.25,0.5", -1, kWithZoom);
    EXPECT_EQ(curve().size(), 64u);
}

// LEVELX and LEVELY outside 1..49 are refused and the previous counts kept: the plot is the
// one NO-RESET alone gives.
TEST_F(Profiles, LevelCountsOutOfRangeAreRefused) {
    mesh_with(2, 1, [](double x, double) { return x; });
    test::make_profile("", {{1, 1}, {2, 1}});
    plot("PLOT,LEVELX=4,LEVELY=5");
    const bostra::Cdrprof kept = bostra::cdrprof;
    plot("PLOT,NO-RESET");
    const auto plain = bostra::cplotrec.calls.size();
    const int nx = bostra::cdrprof.s.nlevelx, ny = bostra::cdrprof.s.nlevely;
    bostra::cdrprof = kept;
    term->feed(test::go_lines(2));
    plot("PLOT,NO-RESET,LEVELX=50,LEVELY=0");
    EXPECT_TRUE(said("LEVELX MUST LIE BETWEEN 1 AND 49"));
    EXPECT_TRUE(said("LEVELY MUST LIE BETWEEN 1 AND 49"));
    EXPECT_EQ(bostra::cdrprof.s.nlevelx, nx);
    EXPECT_EQ(bostra::cdrprof.s.nlevely, ny);
    EXPECT_EQ(bostra::cplotrec.calls.size(), plain);
}

// Nothing is drawn without a current profile, with an empty chain, after a failure of the
// element walk (a bad side number), beyond 300 elements (after the count and its pause) or
// beyond 1000 points.
TEST_F(Profiles, BadProfilesDrawNothing) {
    mesh_with(151, 1, [](double x, double) { return x; });
    struct Case {
        std::string name;
        std::function<void()> profile;
        std::string card;
        std::vector<std::string> said;
    };
    std::vector<std::pair<int, int>> many, wide;
    for (int e = 1; e <= 151; ++e) many.push_back({e, 1});
    for (int e = 1; e <= 151; ++e) many.push_back({e, 3});
    for (int e = 1; e <= 59; ++e) wide.push_back({e, 1});
    const std::vector<Case> cases{
        {"none", [] { bostra::cprofs(); }, "PLOT", {"** NO CURRENT PROFILE **"}},
        {"number 0", [] { test::make_profile("", {{1, 1}}); }, "PLOT,PROFILE=0", {"** NO CURRENT PROFILE **"}},
        {"empty chain", [] { test::make_profile("", {}); }, "PLOT", {"** NO CURRENT PROFILE **"}},
        {"bad side", [] { test::make_profile("", {{1, 1}, {2, 5}}); }, "PLOT",
         {"WRONG SIDE NUMBER ON INPUT TO SEARCH1"}},
        {"302 elements", [&] { test::make_profile("", many); }, "PLOT,POINT=1",
         {" DRPROF: NELCOUNT= 301", "MORE THAN 300 ELEMENTS"}},
        {"1003 points", [&] { test::make_profile("", wide); }, "PLOT", {"MORE THAN 1000 POINTS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.profile();
        term->clear_output();
        term->feed(test::go_lines(3));
        std::filesystem::remove("print/bad");
        plot(c.card + ",LASER=BAD");
        EXPECT_TRUE(bostra::cplotrec.calls.empty());
        EXPECT_FALSE(std::filesystem::exists("print/bad"));
        EXPECT_TRUE(test::in_order(term->output(), c.said)) << term->output();
    }
}

// PROFILE= selects a profile by name or number; an unknown one is reported and profile 1
// drawn, as the profile table's selection does.
TEST_F(Profiles, ProfileChosenOnTheCard) {
    mesh_with(2, 1, [](double x, double) { return x; });
    test::make_profile("LOWER", {{1, 1}, {2, 1}});
    ASSERT_TRUE(test::take_declared("PROFILE=UPPER", bostra::plotcards::kDrprofOptions));
    int mode = bostra::kSetCreate;
    bostra::fprof(ffld::taken().value("PROFILE"), mode);
    bostra::addprof(2, 3);
    ASSERT_EQ(bostra::cprofi.IPROFC, 2);
    struct Case {
        std::string card;
        int segments;
        std::string said;
    };
    for (const Case& c : {Case{"PLOT,NOSCALE,PROFILE=LOWER", 32, ""},
                          Case{"PLOT,NOSCALE,PROFILE=2", 16, ""},
                          Case{"PLOT,NOSCALE,PROFILE=NONE", 32, "** UNKNOWN PROFILE **"},
                          Case{"PLOT,NOSCALE,PROFILE=21", 32, "** INVALID PROFILE  NUMBER **"}}) {
        SCOPED_TRACE(c.card);
        term->clear_output();
        term->feed("go\n");
        plot(c.card);
        EXPECT_EQ(curve().size(), static_cast<std::size_t>(c.segments));
        if (!c.said.empty()) {
            EXPECT_TRUE(said(c.said)) << term->output();
        }
    }
}

// Both profile plots trace under the one breakpoint name DRPROF, with their progress notes:
// one after each element, one after each entry (the first entry holds two elements).
TEST_F(Profiles, BothPlotsTraceUnderOneName) {
    auto mesh = mesh_with(2, 1, [](double x, double) { return x; });
    ASSERT_TRUE(mesh.split(1, 2));
    test::set_field(mesh, cunew.UNEW.view().col(1), [](double x, double) { return x; });
    test::make_profile("", {{1, 1}, {2, 1}});
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("DRPROF");
    gutil::cdbg.IPRINT(13) = 1;
    for (const bool two : {false, true}) {
        term->clear_output();
        ASSERT_TRUE(test::take_declared("PLOT", bostra::plotcards::kDrprofOptions));
        if (two)
            bostra::drprof2(unew(), unew(), bostra::kMaxDofs, -1);
        else
            bostra::drprof(unew(), bostra::kMaxDofs, -1);
        const std::string out = term->output();
        EXPECT_TRUE(test::in_order(out, {"IFCASE", " USFNXY SUCCESSFUL...\n", " USFNXY SUCCESSFUL...\n", "KPMAX",
                                         " AFTER 780...\n", " AFTER 780...\n", " AFTER 779...\n",
                                         " BEFORE WRITING PARAMETERS...\n"}))
            << out;
        EXPECT_EQ(test::count_of(out, " AFTER 780..."), 3);
        EXPECT_EQ(test::count_of(out, " AFTER 779..."), 2);
    }
    gutil::cdbg1.NRBREAKS = 0;
    gutil::cdbg.IPRINT(13) = 0;
    term->clear_output();
    ASSERT_TRUE(test::take_declared("PLOT", bostra::plotcards::kDrprofOptions));
    bostra::drprof(unew(), bostra::kMaxDofs, -1);
    EXPECT_FALSE(said("AFTER 780"));
}

// The flow run's services reach the plots.
TEST_F(Profiles, InstalledInTheFlowServices) {
    mesh_with(1, 1, [](double x, double) { return x; });
    test::make_profile("", {{1, 1}});
    bostra::flow_services() = {};
    bostra::install_pltmap_flow_services();
    ASSERT_TRUE(test::take_declared("PROFILE=1,NOSCALE", bostra::plotcards::kDrprofOptions));
    bostra::flow_services().drprof(unew(), -1);
    EXPECT_EQ(curve().size(), 16u);
    bostra::cplotrec.calls.clear();
    bostra::flow_services().drprof2(unew(), unew(), -1);
    EXPECT_EQ(curve().size(), 32u);
    EXPECT_TRUE(bostra::flow_services().drplot.installed());
    bostra::flow_services() = {};
}

// ---- The x-y curves ----

class XyPlot : public Profiles {
protected:
    static void write(const std::string& text) { test::write_file("data/xyplot", text); }
    void draw(const std::string& card, int pauses) {
        term->feed(test::go_lines(pauses));
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(card, bostra::plotcards::kDrplotOptions)) << card;
        bostra::drplot();
    }
};

// Three points with markers: a square about each point, half sides a hundredth of the rounded
// ranges, no lines between the points (in the rendered file, mapped back); one pause per curve.
TEST_F(XyPlot, MarkersAreSquaresAboutThePoints) {
    write("1\n1\n3\n1.0 4.0 2.5\n0.0 2.0 3.0\n");
    draw("DRPLOT,NOSCALE,LASER=XY", 1);
    EXPECT_EQ(lines().size(), 12u);
    ASSERT_TRUE(test::renders("print/xy"));
    const auto& w = bostra::cxmin;
    const double DX = (w.XMAX - w.XMIN) / 100, DY = (w.YMAX - w.YMIN) / 100;
    const auto [rx, ry] = test::world_rounding();
    const auto segs = test::world_segments("print/xy");
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 1}, {2, 4}, {3, 2.5}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        int edges = 0;
        for (const auto& s : segs) {
            const bool horizontal = std::abs(s.y1 - s.y2) <= 2 * ry && std::abs(std::abs(s.x1 - s.x2) - 2 * DX) <= 2 * rx &&
                                    std::abs((s.x1 + s.x2) / 2 - x) <= 2 * rx && std::abs(std::abs(s.y1 - y) - DY) <= 2 * ry;
            const bool vertical = std::abs(s.x1 - s.x2) <= 2 * rx && std::abs(std::abs(s.y1 - s.y2) - 2 * DY) <= 2 * ry &&
                                  std::abs((s.y1 + s.y2) / 2 - y) <= 2 * ry && std::abs(std::abs(s.x1 - x) - DX) <= 2 * rx;
            edges += horizontal || vertical;
        }
        EXPECT_EQ(edges, 4);
    }
    EXPECT_EQ(test::count_of(term->output(), "pause - type anything"), 1);
}

// One point draws nothing in either style; a polyline of n points draws n - 1 segments; all
// curves share one frame; the legend shows the data's ordinate extremes, not the rounded ends.
TEST_F(XyPlot, CurvesShareOneFrame) {
    write("3\n0\n1\n5\n7\n1\n1\n5\n7\n0\n4\n-1.3 2 3 11.7\n0 1 2 3\n");
    draw("DRPLOT,NOSCALE", 3);
    ASSERT_EQ(lines().size(), 3u);
    const auto l = lines();
    EXPECT_EQ(std::vector<double>(l[0].begin(), l[0].begin() + 4), (std::vector<double>{0, -1.3, 1, 2}));
    const auto& w = bostra::cxmin;
    EXPECT_LE(w.XMIN, 0);
    EXPECT_GE(w.XMAX, 7);
    EXPECT_LE(w.YMIN, -1.3);
    EXPECT_GE(w.YMAX, 11.7);
    EXPECT_DOUBLE_EQ(legend_value("MIN="), -1.3);
    EXPECT_DOUBLE_EQ(legend_value("MAX="), 11.7);
    EXPECT_EQ(test::count_of(term->output(), "pause - type anything"), 3);
}

// BSPLINE,FACTOR=2 on 10 collinear points: 20 segments, all on the points' line, from the
// first point to the last.
TEST_F(XyPlot, SplineThroughCollinearPoints) {
    const std::vector<double> xs{0, 0.3, 1, 1.2, 2.5, 3, 4.1, 5, 5.2, 7};
    std::ostringstream f;
    f << "1\n0\n10\n";
    for (double x : xs) f << 2 * x + 1 << " ";
    f << "\n";
    for (double x : xs) f << x << " ";
    f << "\n";
    write(f.str());
    draw("DRPLOT,NOSCALE,BSPLINE,FACTOR=2", 1);
    const auto l = lines();
    ASSERT_EQ(l.size(), 20u);
    for (const auto& a : l) {
        EXPECT_NEAR(a[1], 2 * a[0] + 1, 1e-9);
        EXPECT_NEAR(a[3], 2 * a[2] + 1, 1e-9);
    }
    EXPECT_NEAR(l.front()[0], 0, 1e-9);
    EXPECT_NEAR(l.back()[2], 7, 1e-9);
}

// The preset mode: its divisions and range modes, the title and the legend of a convergence
// plot, and the mode back at 0 afterwards.
TEST_F(XyPlot, PresetMode) {
    write("1\n0\n3\n-1 -2 -3\n1 2 3\n");
    auto& p = bostra::cxyploti;
    p = {100, 4, 4, 0, 3, 3, 1};
    bostra::cxyplot.XMIN = 0.5;
    bostra::cxyplot.XMAX = 3.5;
    bostra::cxyplot.YMIN = -3.25;
    bostra::cxyplot.RATE = 0.75;
    draw("DRPLOT,BSPLINE", 1);
    EXPECT_EQ(lines().size() >= 2, true);
    EXPECT_EQ(bostra::cxmin.XMIN, 0.5);
    EXPECT_EQ(bostra::cxmin.XMAX, 3.5);
    EXPECT_EQ(bostra::cxmin.YMIN, -3.25);
    EXPECT_GE(bostra::cxmin.YMAX, -1);
    EXPECT_TRUE(drew_text("LOG ERROR VS. LOG D.O.F."));
    EXPECT_TRUE(drew_text("ERRORS"));
    EXPECT_NEAR(legend_value(" MIN="), 1e-3, 1e-6);
    EXPECT_NEAR(legend_value(" MAX="), 1e-1, 1e-4);
    EXPECT_TRUE(drew_text("CONVERGENCE"));
    EXPECT_DOUBLE_EQ(legend_value(" RATE="), 0.75);
    EXPECT_EQ(p.MODE, 0);
}

// A file that cannot serve is reported by name and nothing is drawn; a missing file is not
// created.
TEST_F(XyPlot, BadFilesAreRefused) {
    struct Case {
        std::string name;
        std::string text;  // "-" no file
        std::string card;
        std::string why;
    };
    std::string hundred_one;
    for (int i = 0; i < 101; ++i) hundred_one += "1 ";
    hundred_one += "\n";
    std::string many = "1\n0\n1001\n";
    for (int i = 0; i < 2002; ++i) many += "1\n";
    const std::vector<Case> cases{
        {"missing", "-", "DRPLOT", "NO SUCH FILE"},
        {"empty", "", "DRPLOT", "NO NUMBER OF CURVES"},
        {"no curves", "0\n", "DRPLOT", "THE NUMBER OF CURVES 0"},
        {"six curves", "6\n", "DRPLOT", "THE NUMBER OF CURVES 6"},
        {"short", "1\n0\n4\n1 2 3 4\n1 2\n", "DRPLOT", "CURVE 1: TOO FEW ABSCISSAE"},
        {"no count", "2\n0\n2\n1 2\n1 2\n0\n", "DRPLOT", "CURVE 2: NO NUMBER OF POINTS"},
        {"a word", "1\n0\n2\n1 X\n1 2\n", "DRPLOT", "CURVE 1: UNREADABLE ORDINATES"},
        {"1001 points", many, "DRPLOT", "CURVE 1: 1001 POINTS, NOT ONE OF 0 .. 1000"},
        {"spline of 2", "1\n0\n2\n1 2\n1 2\n", "DRPLOT,BSPLINE", "CURVE 1: 2 POINTS, A SPLINE TAKES 3 .. 100"},
        {"spline of 101", "1\n0\n101\n" + hundred_one + hundred_one, "DRPLOT,BSPLINE", "CURVE 1: 101 POINTS, A SPLINE TAKES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("data/xyplot");
        if (c.text != "-") write(c.text);
        term->clear_output();
        draw(c.card + ",LASER=BADXY", 1);
        EXPECT_TRUE(bostra::cplotrec.calls.empty());
        EXPECT_FALSE(std::filesystem::exists("print/badxy"));
        EXPECT_TRUE(said("DRPLOT: data/xyplot: " + c.why)) << term->output();
        EXPECT_EQ(std::filesystem::exists("data/xyplot"), c.text != "-");
        EXPECT_EQ(bostra::cxyploti.MODE, 0);
    }
}

}  // namespace profiles_test
