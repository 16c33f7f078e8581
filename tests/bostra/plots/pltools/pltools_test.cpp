// The annotation of the plots without a display: the number texts, the round ranges, and what
// the keys, axes, legends and the title block ask the plot layer to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/plot_file.hpp"
#include "support/project.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace {

using Args = std::vector<double>;

class Annotation : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_ffld_blocks();
        bostra::reset_run_state();
        bostra::cident = {};
        bostra::cplotrec = {};
        bostra::cplotrec.on = true;
        setenv("UNAME", "tester", 1);
    }
    void TearDown() override {
        bostra::cplotrec = {};
        bostra::reset_run_state();
        unsetenv("UNAME");
    }
    // The recorded calls of routine NAME: their arguments, or their texts.
    static std::vector<Args> args_of(const std::string& name) {
        std::vector<Args> out;
        for (const auto& c : bostra::cplotrec.calls)
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    static std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& c : bostra::cplotrec.calls)
            if (c.name == "mtext") out.push_back(c.text);
        return out;
    }
    // The text drawn after a move of the text position to (IX, IY).
    static std::string text_at(int IX, int IY) {
        const auto& c = bostra::cplotrec.calls;
        for (std::size_t k = 0; k + 1 < c.size(); ++k)
            if (c[k].name == "mmovt" && c[k].args == Args{double(IX), double(IY)} && c[k + 1].name == "mtext")
                return c[k + 1].text;
        return "<none>";
    }
};

TEST(Fmt, NumbersInTheirShortestForm) {
    struct Case {
        double scale, value;
        std::string text;
    };
    const std::vector<Case> cases{
        {1, 0, " 0"},
        {1, 2.5, "2.5"},
        {1, 3.14159265, "3.1415927"},
        {1, 123.4500001, "123.45"},
        {1, 1234.5, " 0.123E+04"},
        {1, 1000, " 1000"},
        {1, 1000.5, " 0.100E+04"},
        {1, 0.0005, " 0.500E-03"},
        {1, -0.0005, " -0.500E-03"},
        {1, 12345678, " 12345678"},
        {1, 123456789, " 0.123E+09"},
        {1, 999.9999999, "*********"},
        {1, -0.002, "-0.002"},
        {1, 0.001, " 0.100E-02"},  // below the single-precision 0.001
        {1, -7, " -7"},
        {1000, 2500, "2.5"},
        {static_cast<double>(0.001F), -0.0002, "-0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        rt::Text80 s = "garbage";
        bostra::fmt(s, c.scale, c.value);
        EXPECT_EQ(s, rt::Text80(c.text)) << "[" << s.trimmed() << "]";
    }
}

TEST(Opscal, RangesWidenToWholeRoundSteps) {
    struct Case {
        double xmin, xmax;
        int n;
        double rmin, rmax;
        int rn;
    };
    const std::vector<Case> cases{
        {0, 0, 10, 0, 1.1, 11},             // no range: 0 to 1, the upper end one step out
        {0.3, 0.3000001, 10, 0.3, 0.3000001, 10},  // too narrow: unchanged
        {0, 7.605, 10, 0, 8, 8},             // trial mantissa 760: 1000
        {0, 1.905, 10, 0, 2, 10},            // 190: the nearer 200
        {0, 2.255, 10, 0, 2.5, 10},          // 225: the tie goes to 250
        {0, 1, 4, 0, 1.25, 5},               // an upper end on a step moves one step out
        {-0.7, 1.3, 10, -0.8, 1.4, 11},      // across zero: both ends out
        {-5, -1, 4, -6, -1, 5},              // negative: the end nearer zero stays
        {2, 10, 4, 2, 12, 5},                // positive: the lower end stays on its step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xmin) + " " + std::to_string(c.xmax) + " " + std::to_string(c.n));
        double a = c.xmin, b = c.xmax;
        int n = c.n;
        bostra::opscal(a, b, n);
        EXPECT_NEAR(a, c.rmin, 1e-12 * std::max(1.0, std::fabs(c.rmin)));
        EXPECT_NEAR(b, c.rmax, 1e-12 * std::max(1.0, std::fabs(c.rmax)));
        EXPECT_EQ(n, c.rn);
    }
}

TEST(Opscal, RandomRangesAreCoveredByWholeStepsOfATableMantissa) {
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> expo(-8, 8), unit(-1, 1);
    std::uniform_int_distribution<int> intervals(1, 30);
    const std::array<int, 12> mantissas{100, 125, 150, 175, 200, 250, 300, 375, 500, 625, 750, 1000};
    int checked = 0;
    for (int k = 0; k < 2000; ++k) {
        const double scale = std::pow(10.0, expo(gen));
        double lo = unit(gen) * scale, hi = unit(gen) * scale;
        if (lo > hi) std::swap(lo, hi);
        const int n0 = intervals(gen);
        if ((hi - lo) / n0 / (std::fabs(lo) + std::fabs(hi)) < 1e-5) continue;  // left alone
        double a = lo, b = hi;
        int n = n0;
        bostra::opscal(a, b, n);
        SCOPED_TRACE(std::to_string(lo) + " " + std::to_string(hi) + " " + std::to_string(n0));
        const double step = (b - a) / n;
        ASSERT_GE(n, 1);
        const double tol = 1e-12 * (std::fabs(lo) + std::fabs(hi));
        EXPECT_LE(a, lo + tol);
        EXPECT_GE(b, hi - tol);
        // The ends are whole steps.
        EXPECT_NEAR(a / step, std::round(a / step), 1e-6);
        EXPECT_NEAR(b / step, std::round(b / step), 1e-6);
        // The step is a table mantissa times a power of ten.
        const double p = std::floor(std::log10(step));
        const double m = step / std::pow(10.0, p) * 100;  // 100 .. 1000
        const bool in_table = std::any_of(mantissas.begin(), mantissas.end(), [&](int t) {
            return std::fabs(m - t) < 1e-6 * t || std::fabs(m * 10 - t) < 1e-6 * t || std::fabs(m / 10 - t) < 1e-6 * t;
        });
        EXPECT_TRUE(in_table) << step;
        // Not much wider than asked: at most twice the intervals and two more.
        EXPECT_LE(n, 2 * n0 + 2);
        ++checked;
    }
    EXPECT_GT(checked, 1500);
}

TEST_F(Annotation, TheLevelKeyLabelsItsLevelsWithTheirCommonPower) {
    struct Case {
        std::vector<double> lev;
        std::string power;                // "" when none is drawn
        std::vector<std::string> labels;  // at the level positions 1, N/4+1, N/2+1, N+1-N/4, N+1
    };
    const std::vector<Case> cases{
        {{-0.0002, -0.0001, 0, 0.0001, 0.0002, 0.0003, 0.0004}, "10** -3",
         {"-0.2    ", "-0.1    ", "0.1     ", "0.3     ", "0.4     "}},
        {{-0.002, -0.0015, 0.0012, 0.0025, 0.004}, "", {"-0.002  ", "-0.0015 ", "0.0012  ", "0.0025  ", "0.004   "}},
        {{-1, -0.5, 0, 0.5, 1}, "", {" -1     ", "-0.5    ", " 0      ", "0.5     ", " 1      "}},
        {{0, 1000, 2000, 3000, 4000, 5000, 6000}, "10** 3", {" 0      ", " 1      ", " 3      ", " 5      ", " 6      "}},
        // Nine significant characters are rounded to eight, never cut.
        {{0, 2.0 / 3, -2.0 / 3, 4, 5}, "", {" 0      ", "0.666667", "-0.66667", " 4      ", " 5      "}},
        // A level far below the key's power is written without an exponent.
        {{-1.2e-6, -9e-7, 0, 4e-7, 0.5e-6}, "10** -6", {"-1.2    ", "-0.9    ", " 0      ", "0.4     ", "0.5     "}},
        {{-1.2e-3, -9e-7, -1e-12, 4e-7, 0.5e-3}, "10** -3", {"-1.2    ", "-0.0009 ", " 0      ", "0.0004  ", "0.5     "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        bostra::cplotrec.calls.clear();
        bostra::iscale.ISCALE(7) = 0;
        const int n = static_cast<int>(c.lev.size()) - 1;
        bostra::mdrsca(rt::fvec<const double>(c.lev.data(), n + 1), n, 1);
        std::vector<std::string> want = c.labels;
        if (!c.power.empty()) want.insert(want.begin(), c.power);
        EXPECT_EQ(texts(), want);
        if (n != 6) continue;
        // The strip: its frame, six bands 13 wide from 12 percent in colours 1 to 6, the
        // power right of the bands, ticks below the level positions, the first label at 13.
        const auto boxes = args_of("mdrbox");
        ASSERT_EQ(boxes.size(), 7u);
        EXPECT_EQ(boxes[0], (Args{0, 18, 100, 25, 1}));
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(boxes[static_cast<std::size_t>(i)], (Args{12.0 + (i - 1) * 13, 22, 12.0 + i * 13, 25, double(i)}));
        if (!c.power.empty()) {
            EXPECT_EQ(text_at(6 * 13 + 13, 23), c.power);
        }
        EXPECT_EQ(args_of("mmovea"), (std::vector<Args>{{12, 22}, {25, 22}, {51, 22}, {77, 22}, {90, 22}}));
        EXPECT_EQ(args_of("mdrawa"), (std::vector<Args>{{12, 21}, {25, 21}, {51, 21}, {77, 21}, {90, 21}}));
        EXPECT_EQ(text_at(13, 19), c.labels[0]);
        EXPECT_EQ(text_at(90, 19), c.labels[4]);
    }
    // The column of a window higher than wide: bands of 60 / N from 25 up, in colour 1 only.
    bostra::cplotrec.calls.clear();
    bostra::iscale.ISCALE(7) = 1;
    const std::array<double, 5> lev{1, 2, 3, 4, 5};
    bostra::mdrsca(rt::fvec<const double>(lev.data(), 5), 4, 0);
    const auto boxes = args_of("mdrbox");
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0], (Args{0, 18, 15, 93, 1}));
    EXPECT_EQ(boxes[4], (Args{11, 70, 15, 85, 1}));
    EXPECT_EQ(args_of("mdrawa").front(), (Args{11, 25}));
    EXPECT_EQ(text_at(2, 85), " 5      ");
}

TEST_F(Annotation, AxesTickEveryIntervalAndLabelFiveOfThem) {
    bostra::cxmin = {0, 2000, -1, 1};
    bostra::xdrsca(4, 60);  // 60 intervals are too many: the y axis gets 13
    // The axis lines, then the short ticks: 4 on x (78 / 4 apart from 12), 13 on y.
    const auto moves = args_of("mmovear");
    ASSERT_GE(moves.size(), 2u + 4 + 13);
    EXPECT_EQ(moves[0], (Args{10, 25}));
    EXPECT_EQ(moves[1], (Args{12, 23}));
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(moves[static_cast<std::size_t>(1 + j)], (Args{12 + (j - 1) * 19.5, 24}));
    int y_ticks = 0;
    for (const auto& m : moves)
        if (m[0] == 11) ++y_ticks;
    EXPECT_EQ(y_ticks, 13);
    // The x values carry the power of their first non-zero end (2000: 10** 3).
    EXPECT_EQ(text_at(93, 23), "10** 3");
    EXPECT_EQ(text_at(11, 20), " 0      ");
    EXPECT_EQ(text_at(89, 20), " 2      ");
    // The y labels at 25 + (k-1) 60/13 for k = 1, 4, 7, 11, 14, the step in single precision:
    // the last at 84.9999995, drawn at 84.
    EXPECT_EQ(text_at(1, 25), " -1     ");
    EXPECT_EQ(text_at(1, 84), " 1      ");
    EXPECT_EQ(text_at(5, 89), "<none>");
}

TEST_F(Annotation, TheOrderKeyHasEightNumberedBoxes) {
    bostra::iscale.ISCALE(7) = 0;
    bostra::gdrsca();
    auto boxes = args_of("mdrbox");
    ASSERT_EQ(boxes.size(), 9u);
    EXPECT_EQ(boxes[0], (Args{0, 18, 100, 25, 1}));
    EXPECT_EQ(boxes[8], (Args{83, 22, 93, 25, 8}));
    EXPECT_EQ(text_at(87, 19), "8");
    bostra::cplotrec.calls.clear();
    bostra::iscale.ISCALE(7) = 1;
    bostra::gdrsca();
    boxes = args_of("mdrbox");
    EXPECT_EQ(boxes[0], (Args{0, 18, 12, 93, 1}));
    EXPECT_EQ(boxes[1], (Args{9, 25, 12, 30, 1}));
    EXPECT_EQ(text_at(5, 62), "8");
}

TEST_F(Annotation, LegendLinesWithAndWithoutNumbersAndNoMoreThanTwenty) {
    bostra::flegen("MIN=", -0.0005);
    bostra::flegen("MESH ONLY", bostra::kNoLegendValue);
    bostra::flegen("MAX=   ", 2.5);
    bostra::legend();
    // The box, the lines from the highest (first) down to 20 percent.
    EXPECT_EQ(args_of("mdrbox"), (std::vector<Args>{{102, 5, 130, 60, -1}, {102, 18, 130, 30, -1}}));
    EXPECT_EQ(text_at(105, 26), "MIN= -0.500E-03    ");
    EXPECT_EQ(text_at(105, 23), "MESH ONLY");
    EXPECT_EQ(text_at(105, 20), "MAX=2.5            ");
    EXPECT_EQ(bostra::clegend.NLEG, 0);
    EXPECT_EQ(bostra::credraw.NLEG, 3);

    // 21 lines: the 21st is not kept.
    bostra::cplotrec.calls.clear();
    for (int i = 1; i <= 21; ++i) bostra::flegen("LINE " + std::to_string(i), bostra::kNoLegendValue);
    EXPECT_EQ(bostra::clegend.NLEG, 20);
    bostra::legend();
    EXPECT_EQ(texts().size(), 20u);
    EXPECT_EQ(text_at(105, 77), "LINE 1");
    EXPECT_EQ(text_at(105, 20), "LINE 20");
    EXPECT_EQ(bostra::credraw.NLEG, 20);
}

TEST_F(Annotation, TheTitleIsDrawnOnceAndKeptForARepaint) {
    ffld::cpname.PNAME = "case1";
    bostra::colormap(2);
    ffld::ctitle.TITLE = "PRESSURE";
    bostra::mdrtit();
    EXPECT_EQ(text_at(2, 95), "PROJECT: case1   ");
    EXPECT_EQ(text_at(50, 95), "PRESSURE");
    EXPECT_EQ(text_at(110, 95), " BOSTRA ");
    EXPECT_NE(text_at(20, 90), "<none>");  // the stamp
    EXPECT_EQ(bostra::credraw.TITLE, rt::Text80("PRESSURE"));
    EXPECT_TRUE(ffld::ctitle.TITLE.blank());
    // The title area is cleared in map 0, and the plot's map comes back at the end.
    const auto maps = args_of("colormap");
    EXPECT_EQ(maps.back(), (Args{2}));
    EXPECT_EQ(bostra::clmap.MAP, 2);
    // The next title block has no title.
    bostra::cplotrec.calls.clear();
    bostra::mdrtit();
    EXPECT_EQ(text_at(50, 95), " ");
    EXPECT_TRUE(bostra::credraw.TITLE.blank());
}

// The title block of a plot read from the deck, in its PostScript file: the stamp's text record
// (date, user, host) is masked.
TEST(TitleFile, TheTitleBlockInTheFile) {
    rt::TerminalRedirect term(test::go_lines(5));
    test::Project project("case1");
    bostra::reset_run_state();
    bostra::cident = {};
    setenv("UNAME", "tester", 1);
    std::filesystem::create_directory("print");
    ffld::cinout.IN = ffld::kDeckUnit;
    bostra::wsize.WSIZE = 750;
    ASSERT_TRUE(test::take_declared("PLOT,LASER=TITLE", bostra::plotcards::kGraphOptions));
    ffld::ctitle.TITLE = "PRESSURE";
    bostra::cxmin = {0, 2, 0, 1};
    bostra::start1();
    bostra::mdrtit();
    bostra::endpl();
    std::vector<std::string> l = test::file_lines("print/title");
    ASSERT_GT(l.size(), 14u);
    l.erase(l.begin(), l.begin() + 14);  // the header and the frame
    for (std::string& r : l)
        if (r.rfind("  90 rotate (", 0) == 0 && r.find("tester") != std::string::npos) r = "<stamp>";
    // Window percentages (x, y) are the page points (550 (1 - y / 100), 550 x / 100).
    EXPECT_EQ(l, (std::vector<std::string>{
                     "412.5 0.0 c", "0 setgray stroke", " /Times-Roman findfont 15 scalefont setfont ",
                     "   27.5  11.0 m ", "  90 rotate (PROJECT: case1   ) show stroke -90 rotate",
                     "27.5 11.0 m", "0 setgray stroke", "   27.5 275.0 m ", "  90 rotate (PRESSURE) show stroke -90 rotate",
                     "27.5 275.0 m", "0 setgray stroke", "   27.5 605.0 m ", "  90 rotate ( BOSTRA ) show stroke -90 rotate",
                     "27.5 605.0 m", "0 setgray stroke", "   55.0 110.0 m ", "<stamp>", "55.0 110.0 m",
                     "0 setgray stroke", " stroke showpage"}));
    EXPECT_TRUE(test::renders("print/title"));
    unsetenv("UNAME");
    bostra::reset_run_state();
}

TEST(Elements, InsideTheWindowMeansStrictlyInside) {
    // Nodes of the square [0, 1]^2: corners, mid-sides, middle.
    const auto square = [](double dx, double dy) {
        rt::Arr2<double, 2, 9> xy;
        const std::array<std::array<double, 2>, 9> n{
            {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}, {0.5, 0.5}}};
        for (int k = 1; k <= 9; ++k) {
            xy(1, k) = n[static_cast<std::size_t>(k - 1)][0] + dx;
            xy(2, k) = n[static_cast<std::size_t>(k - 1)][1] + dy;
        }
        return xy;
    };
    struct Case {
        double dx, dy;
        std::array<double, 4> window;
        bool in;
    };
    const std::vector<Case> cases{
        {0, 0, {0, 1, 0, 1}, true},       // the middle node is inside
        {0, 0, {-1, 0, -1, 2}, false},    // only on the border x = 0
        {0, 0, {0, 0.5, 0, 0.5}, false},  // the window of nodes 1, 5, 8, 9 on its border
        {2, 2, {0, 1, 0, 1}, false},
        {0, 0, {0.9, 2, 0.9, 2}, true},   // only node 3
    };
    for (const Case& c : cases) {
        const auto xy = square(c.dx, c.dy);
        EXPECT_EQ(bostra::inwind(7, c.window[0], c.window[1], c.window[2], c.window[3], xy.view()), c.in);
    }
}

TEST(Elements, GeneratorElementsWithoutMidNodesAreLinear) {
    rt::Arr2<double, 2, 9> xy;
    for (int k = 1; k <= 4; ++k) xy(1, k) = k;
    std::array<int, 9> nord{};
    bostra::decodn(std::as_const(xy).view(), rt::fvec<int>(nord));
    EXPECT_EQ(nord, (std::array<int, 9>{1, 1, 1, 1, 0, 0, 0, 0, 0}));
    for (const auto& [i, k] : std::vector<std::pair<int, int>>{{1, 5}, {2, 9}}) {
        auto q = xy;
        q(i, k) = -1e-300;
        bostra::decodn(std::as_const(q).view(), rt::fvec<int>(nord));
        EXPECT_EQ(nord, (std::array<int, 9>{2, 2, 2, 2, 2, 2, 2, 2, 2}));
    }
}

}  // namespace
