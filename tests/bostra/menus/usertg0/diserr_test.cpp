// The element value display: the band of each value, the kept range (RESET, NO-RESET, MIN
// alone), the levels, the stretches and the zoom, the element numbers, the artificial layout,
// the legend and an empty selection, against a recording plot layer; and its pictures in a
// PostScript file rendered by Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/diserr_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/plot_file.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace diserr_test {

using Points = std::vector<std::array<double, 2>>;

// One element as the display painted it: its colour (or the number written on a monochrome
// display), the filled polygon, the outline, and where a number went.
struct Painted {
    int colour = -1;
    Points fill;
    Points outline;
    std::array<double, 2> at{};
};

class Diserr : public ::testing::Test {
protected:
    std::unique_ptr<test::Project> project;
    std::unique_ptr<rt::TerminalRedirect> term;
    std::vector<Painted> painted;
    std::vector<std::pair<int, std::array<double, 2>>> numbers;  // mnum calls: number, pen
    std::vector<std::string> calls;
    std::array<double, 2> pen{};
    std::vector<double> E = std::vector<double>(8000, 0.0);  // by row of celem
    test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);

    static Points points(int N, rt::fmat<const double> XY) {
        Points p;
        for (int i = 1; i <= N; ++i) p.push_back({XY(1, i), XY(2, i)});
        return p;
    }

    void SetUp() override {
        bostra::reset_run_state();
        project = std::make_unique<test::Project>("case1", "");
        std::filesystem::create_directories("print");
        bostra::csets();
        bostra::cdiserr = {};
        bostra::cident = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::wsize.WSIZE = 750;
        bostra::machine.MACHINE = 1;
        bostra::cplotrec = {};
        bostra::cplotrec.on = true;
        test::fill_crrr();
        setenv("UNAME", "tester", 1);
        auto& s = bostra::estimator_plot_services();
        s = {};
        s.start1 = [this] { calls.push_back("start1"); };
        s.endpl = [this] { calls.push_back("endpl"); };
        s.mfill = [this](int N, rt::fmat<const double> XY, int IC) { painted.push_back({IC, points(N, XY), {}, {}}); };
        s.mmove = [this](double X, double Y) { pen = {X, Y}; };
        s.mnum = [this](int N) { numbers.push_back({N, pen}); };
        s.mpline = [this](int N, rt::fmat<const double> XY, int& IC) {
            IC = 0;
            if (painted.empty() || !painted.back().outline.empty()) painted.push_back({});
            painted.back().outline = points(N, XY);
        };
        s.quaint = bostra::quaint;
    }
    void TearDown() override {
        term.reset();
        bostra::cplotrec = {};
        bostra::estimator_plot_services() = {};
        project.reset();
        bostra::reset_run_state();
        unsetenv("UNAME");
    }

    // A mesh of NX x NY straight unit squares placed by MAP.
    void make_mesh(int NX, int NY, test::PointMap MAP = {}) {
        mesh = test::BostraMesh::rectangle(NX, NY, {.side = 1, .interior = 1});
        mesh.hand_over(MAP);
    }
    // The value V of the K-th active element in tree order.
    void set_value(std::size_t K, double V) {
        int NO = 0;
        bostra::findno(mesh.active()[K], NO);
        E[static_cast<std::size_t>(NO - 1)] = V;
    }
    void set_values(const std::vector<double>& v) {
        for (std::size_t k = 0; k < v.size(); ++k) set_value(k, v[k]);
    }
    // Shows E with the options of CARD; the terminal output of the display.
    std::string show(const std::string& card) {
        EXPECT_TRUE(test::take_declared(card, bostra::plotcards::kDiserrOptions)) << card;
        painted.clear();
        numbers.clear();
        calls.clear();
        bostra::cplotrec.calls.clear();
        term = std::make_unique<rt::TerminalRedirect>(test::go_lines(4));
        bostra::diserr(rt::fvec<const double>(E.data(), static_cast<long>(E.size())));
        const std::string out = term->output();
        term.reset();
        return out;
    }
    std::vector<int> colours() const {
        std::vector<int> c;
        for (const auto& p : painted) c.push_back(p.colour);
        return c;
    }
    static std::vector<double> recorded(const std::string& name) {
        std::vector<double> out;
        for (const auto& c : bostra::cplotrec.calls)
            if (c.name == name) out.push_back(c.args.empty() ? 0 : c.args[0]);
        return out;
    }
};

// A value equal to LEV(L) falls into band L, the top value into band NLEVEL, values outside the
// range into band 1 and NLEVEL, a value that compares with nothing into band 1. Each element is
// filled with its outline but the closing point, then outlined; the window is the box of the
// mesh widened by 1.1 about its middle; the extremes go to the message line.
TEST_F(Diserr, BandsOfTheValues) {
    make_mesh(7, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    set_values({1.0, 4.0, -5.0, 9.0, nan, 0.5, 2.999});
    ffld::cinout.IN = ffld::cinout.ITERM;
    const std::string out = show("DISPLAY,LEVEL=4,MIN=0,MAX=4");
    EXPECT_EQ(calls, (std::vector<std::string>{"start1", "endpl"}));
    EXPECT_EQ(colours(), (std::vector<int>{2, 4, 1, 4, 1, 1, 3}));
    EXPECT_EQ(painted[0].outline, (Points{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(painted[0].fill, (Points{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    const double F = static_cast<double>(1.1F);
    EXPECT_EQ(bostra::cxmin.XMIN, 3.5 - 3.5 * F);
    EXPECT_EQ(bostra::cxmin.XMAX, 3.5 + 3.5 * F);
    EXPECT_EQ(bostra::cxmin.YMIN, 0.5 - 0.5 * F);
    EXPECT_EQ(bostra::cscale.MODE, 1);
    EXPECT_EQ(bostra::claser.IDEV(3), 4);
    EXPECT_TRUE(test::has(out, "MIN=  -0.5000E+01 MAX=   0.9000E+01")) << out;
    // Colour map 2 is loaded and the scale drawn in colours 1 to 4.
    EXPECT_EQ(recorded("colormap").front(), 2);
}

// The range: without MIN, MAX and NO-RESET each display takes it from its values (rounded by
// opscal); after NO-RESET it stays until RESET; MIN alone fixes the lower end, keeps the upper
// one and does not round.
TEST_F(Diserr, KeptRange) {
    make_mesh(2, 1);
    const auto rounded = [](double a, double b, int n) {
        bostra::opscal(a, b, n);
        return std::array<double, 3>{a, b, static_cast<double>(n)};
    };
    const auto range = [] {
        const auto& s = bostra::cdiserr;
        return std::array<double, 3>{s.FMINL, s.FMAXL, static_cast<double>(s.NLEVEL)};
    };
    set_values({0.13, 0.87});
    show("DISPLAY");
    const auto first = rounded(0.13, 0.87, 13);
    EXPECT_EQ(range(), first);
    set_values({5, 6});
    show("DISPLAY,NO-RESET");
    EXPECT_EQ(range(), first);
    const auto kept = range();
    show("DISPLAY");
    EXPECT_EQ(range(), kept);
    EXPECT_EQ(colours(), (std::vector<int>{static_cast<int>(kept[2]), static_cast<int>(kept[2])}));
    show("DISPLAY,RESET");
    const auto follows = rounded(5, 6, static_cast<int>(kept[2]));
    EXPECT_EQ(range(), follows);
    show("DISPLAY,MIN=2");
    EXPECT_EQ(range(), (std::array<double, 3>{2, follows[1], follows[2]}));
}

// MIN or MAX alone on the first display takes the other end from the values.
TEST_F(Diserr, OneEndOnTheFirstDisplay) {
    make_mesh(2, 1);
    set_values({1, 3});
    show("DISPLAY,MIN=0,LEVEL=3");
    EXPECT_EQ(bostra::cdiserr.FMINL, 0);
    EXPECT_EQ(bostra::cdiserr.FMAXL, 3);
    EXPECT_EQ(colours(), (std::vector<int>{2, 3}));
}

// LEVEL=n sets the bands (1 gives one band over the whole range); outside 1..49 a message and
// 13 bands.
TEST_F(Diserr, Levels) {
    make_mesh(3, 1);
    set_values({0, 5, 10});
    struct Case {
        std::string card;
        int nlevel;
        bool message;
        std::vector<int> bands;
    };
    const std::vector<Case> cases = {
        {"DISPLAY,LEVEL=1,MIN=0,MAX=10", 1, false, {1, 1, 1}},
        {"DISPLAY,LEVEL=49,MIN=0,MAX=10", 49, false, {1, 25, 49}},
        {"DISPLAY,LEVEL=0,MIN=0,MAX=10", 13, true, {1, 7, 13}},
        {"DISPLAY,LEVEL=50,MIN=0,MAX=10", 13, true, {1, 7, 13}},
        {"DISPLAY,LEVEL=-3,MIN=0,MAX=10", 13, true, {1, 7, 13}},
    };
    for (const auto& c : cases) {
        const std::string out = show(c.card);
        EXPECT_EQ(bostra::cdiserr.NLEVEL, c.nlevel) << c.card;
        EXPECT_EQ(bostra::claser.IDEV(3), c.nlevel) << c.card;
        EXPECT_EQ(test::has(out, "DISERR: LEVEL MUST LIE BETWEEN 1 AND 49: 13 LEVELS TAKEN"), c.message) << c.card;
        EXPECT_EQ(colours(), c.bands) << c.card;
    }
}

// The stretches: YMULT=1 changes nothing; YMULTL=p leaves the stretch line where it is and moves
// 2^-p to 1, and is kept for the next display; with TG the frame turns: (0, 1) with TG=1 and
// YMULT=2 goes to (-1/2, 3/2) and (1, 0) to (3/2, -1/2) while the line y = x stays.
TEST_F(Diserr, Stretches) {
    make_mesh(1, 1, test::maps::stretched(1, 0.25));
    show("DISPLAY,YMULT=1");
    EXPECT_EQ(painted[0].outline, (Points{{0, 0}, {1, 0}, {1, 0.25}, {0, 0.25}, {0, 0}}));

    bostra::cdiserr = {};
    show("DISPLAY,YMULTL=2");
    const auto near = [](const Points& got, const Points& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i][0], want[i][0], 1e-6) << i;
            EXPECT_NEAR(got[i][1], want[i][1], 1e-6) << i;
        }
    };
    near(painted[0].outline, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    show("DISPLAY");
    near(painted[0].outline, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});

    bostra::cdiserr = {};
    make_mesh(1, 1);
    show("DISPLAY,TG=1,YMULT=2");
    near(painted[0].outline, {{0, 0}, {1.5, -0.5}, {1, 1}, {-0.5, 1.5}, {0, 0}});
}

// A node below the stretch line by more than 2^-p has no logarithm: it is mirrored (minus the
// stretch of its distance) and the display says so once.
TEST_F(Diserr, LogarithmicStretchBelowTheLine) {
    make_mesh(1, 1, test::maps::affine(1, 0, 0, 1, 0, -1));
    const std::string out = show("DISPLAY,YMULTL=2");
    const double below = -(std::log(1.25) / static_cast<double>(0.6931472F) + 2);
    ASSERT_EQ(painted.size(), 1u);
    const Points& o = painted[0].outline;
    EXPECT_NEAR(o[0][1], below, 1e-12);
    EXPECT_NEAR(o[2][1], 0, 1e-8);
    for (const auto& p : o) EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    EXPECT_EQ(test::count_of(out, "ARE MIRRORED"), 1) << out;
}

// ZOO tests the elements on their unstretched coordinates and the window is taken from the kept
// ones; ELEMENT writes each kept element's number at its middle node, after the bands; a
// monochrome display writes the band number there in colour 0.
TEST_F(Diserr, ZoomAndElementNumbers) {
    make_mesh(3, 1, test::maps::stretched(1, 0.25));
    set_values({0, 1, 2});
    bostra::machine.MACHINE = 0;
    const std::string out = show("DISPLAY,ZOO=-0.1,2.1,-0.1,0.3,YMULTL=2,ELEMENT,LEVEL=2,MIN=0,MAX=2");
    EXPECT_TRUE(test::has(out, "ZOOMING WITH:")) << out;
    ASSERT_EQ(numbers.size(), 4u);
    const std::vector<int> act = mesh.active();
    // The band numbers of the two kept elements, then their numbers.
    EXPECT_EQ(numbers[0].first, 1);
    EXPECT_EQ(numbers[1].first, 2);
    EXPECT_EQ(numbers[2].first, act[0]);
    EXPECT_EQ(numbers[3].first, act[1]);
    EXPECT_NEAR(numbers[0].second[0], 0.5, 1e-12);
    EXPECT_NEAR(numbers[3].second[0], 1.5, 1e-12);
    // The middle nodes lie at y = 1/8, stretched to log2(1/8 + 1/4) + 2.
    EXPECT_NEAR(numbers[0].second[1], std::log(0.375) / static_cast<double>(0.6931472F) + 2, 1e-12);
    const double F = static_cast<double>(1.1F);
    EXPECT_EQ(bostra::cxmin.XMAX, 1 + F);
    EXPECT_TRUE(painted.size() == 2 && painted[0].fill.empty());
    // The text colour of the band numbers, and of the element numbers.
    const auto tc = recorded("mtcolor");
    ASSERT_GE(tc.size(), 3u);
    EXPECT_EQ(tc[0], 0);
    EXPECT_EQ(tc[1], 0);
}

// With ART the elements take the corners of the artificial layout: the middle node is the mean
// of the four corners; only the laid-out elements are shown.
TEST_F(Diserr, ArtificialCorners) {
    make_mesh(3, 1);
    bostra::machine.MACHINE = 0;
    const std::vector<int> act = mesh.active();
    bostra::estimator_plot_services().artcoord = [&](rt::fvec<double>, int N1, rt::fvec<double> W2, int N2,
                                                     rt::fvec<int> LIST, int& NART, std::span<const ffld::Option>) {
        EXPECT_EQ(N1, 1500);
        EXPECT_EQ(N2, 1500);
        NART = 2;
        // Corners 1, 2, 4, 3 of the k-th element: a rectangle from (10k, 0) to (10k + 4, 2).
        for (int k = 1; k <= 2; ++k) {
            LIST(k) = act[static_cast<std::size_t>(k - 1)];
            const double x0 = 10 * k, c[8] = {x0, 0, x0 + 4, 0, x0, 2, x0 + 4, 2};
            for (int j = 0; j < 8; ++j) W2(8 * (k - 1) + j + 1) = c[j];
        }
    };
    show("DISPLAY,ART,ELEMENT");
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[2].second, (std::array<double, 2>{12, 1}));
    EXPECT_EQ(numbers[3].second, (std::array<double, 2>{22, 1}));
    EXPECT_EQ(painted[1].outline, (Points{{20, 0}, {24, 0}, {24, 2}, {20, 2}, {20, 0}}));
    EXPECT_EQ(bostra::cdiserr.IART, 1);
    show("DISPLAY,NOART");
    EXPECT_EQ(painted.size(), 3u);
}

// The legend: the extremes of the values, the root of their sum of squares, the degrees of
// freedom, and the set shown when it is not the whole mesh; only the set's elements are shown.
TEST_F(Diserr, LegendAndSet) {
    make_mesh(3, 1);
    set_values({3, 4, 0});
    test::reset_sets();
    const int s = test::create_set("LEFT");
    test::add_to_set(s, 1);
    test::add_to_set(s, 2);
    show("DISPLAY,ELSET=LEFT");
    EXPECT_EQ(painted.size(), 2u);
    const auto& l = bostra::clegend;
    ASSERT_EQ(bostra::credraw.NLEG, 5);
    const std::vector<std::string> texts = {"MIN=", "MAX=", "ERROR=", "D.O.F=", "SET=LEFT"};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(std::string(l.LEGTXT(i).trimmed()), texts[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(l.LEGVAL(1), 3);
    EXPECT_EQ(l.LEGVAL(2), 4);
    EXPECT_EQ(l.LEGVAL(3), 5);
    EXPECT_EQ(l.LEGVAL(4), bostra::cdata.nrdof);
    EXPECT_EQ(l.LEGVAL(5), bostra::kNoLegendValue);
    EXPECT_EQ(bostra::csetf.ISETC, s);
}

// No element to show: a message and no plot.
TEST_F(Diserr, NothingSelected) {
    make_mesh(2, 1);
    const std::string out = show("DISPLAY,ZOO=10,11,10,11");
    EXPECT_TRUE(test::has(out, "DISERR: NO ELEMENT TO SHOW")) << out;
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(painted.empty());
}

// Through the plot layer into print/<name>: each element is filled evenly in the grey of its
// band and outlined in black; a mirrored logarithmic stretch renders too.
TEST_F(Diserr, RenderedFile) {
    bostra::estimator_plot_services() = {};
    bostra::install_usertg0_services();
    make_mesh(4, 1);
    set_values({0.5, 1.5, 2.5, 3.5});
    show("DISPLAY,LASER=ERR1,LEVEL=4,MIN=0,MAX=4");
    ASSERT_TRUE(test::renders("print/err1"));
    const test::Page page = test::gs_render("print/err1", 650, 800, 144);
    ASSERT_GT(page.width, 0);
    const auto& s = bostra::iscaler;
    const auto at = [&](double x, double y) {
        return test::grey_at(page, test::page_of_pixel(s.XOFF + x * s.SX, s.YOFF + y * s.SY, bostra::wsize.WSIZE));
    };
    for (int k = 1; k <= 4; ++k)
        for (double dx : {0.2, 0.5, 0.8})
            for (double y : {0.2, 0.5, 0.8})
                EXPECT_NEAR(at(k - 1 + dx, y), 255 * (1 - (k - 1) / 3.0), 3) << k << " " << dx << " " << y;
    // The outline between the first two elements is black.
    int dark = 255;
    for (double y : {0.3, 0.6})
        for (double dx = -0.02; dx <= 0.02; dx += 0.002) dark = std::min(dark, at(1 + dx, y));
    EXPECT_LT(dark, 60);

    make_mesh(1, 2, test::maps::affine(1, 0, 0, 1, 0, -1));
    show("DISPLAY,LASER=ERR2,YMULTL=3");
    EXPECT_TRUE(test::renders("print/err2"));
}

}  // namespace diserr_test
