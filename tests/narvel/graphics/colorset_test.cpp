// The colour tables: the role words and print components each window kind leaves, the two
// palettes of the sorted colour cube, the 256-colour ramp and kind 1's question. The X colour
// table itself is checked on a real server in x_window_test.cpp.
#include <array>
#include <string>

#include "narvel/graphics/graphics_fixture.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace colorset_test {

namespace {

using narvel::coltab;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

Rgb print_colour(int k) {
    return {coltab.W(narvel::kColRed + k), coltab.W(narvel::kColGreen + k), coltab.W(narvel::kColBlue + k)};
}

// Words FIRST..LAST of coltab.
std::vector<int> words(int first, int last) {
    std::vector<int> w;
    for (int i = first; i <= last; ++i) w.push_back(coltab.W(i));
    return w;
}

// The screen and print palettes of colours 2..15 after kind 5 or 6.
const std::array<Rgb, 14> kScreen{{{64, 128, 255}, {0, 191, 255}, {128, 191, 255}, {0, 255, 255}, {64, 255, 191},
                                   {0, 255, 0}, {191, 255, 0}, {255, 255, 191}, {255, 255, 0}, {255, 191, 64},
                                   {255, 128, 0}, {255, 0, 0}, {255, 0, 255}, {191, 64, 255}}};
const std::array<Rgb, 14> kPrint{{{64, 128, 255}, {0, 191, 255}, {0, 255, 255}, {64, 255, 191}, {0, 255, 128},
                                  {64, 255, 0}, {128, 191, 64}, {191, 255, 64}, {191, 191, 64}, {255, 255, 0},
                                  {255, 191, 64}, {255, 128, 0}, {255, 0, 0}, {255, 0, 255}}};

// The cube entry holding (r, g, b).
int cube_position(Rgb c) {
    for (int e = 1; e <= 125; ++e)
        if (narvel::ccube.ICC(1, e) == c.r && narvel::ccube.ICC(2, e) == c.g && narvel::ccube.ICC(3, e) == c.b) return e;
    return 0;
}

class Colours : public test::GraphicsTest {};

TEST_F(Colours, BlackAndWhiteAndUnknownKindsLeaveEveryRoleWhite) {
    for (int kind : {2, 7, 0, -1}) {
        SCOPED_TRACE(kind);
        coltab = {};
        coltab.W(150) = 9;                     // an old role word
        coltab.W(narvel::kColRed + 5) = 77;    // an old print component
        narvel::colorset(kind);
        EXPECT_EQ(coltab.W(1), 0);
        EXPECT_EQ(coltab.W(2), 1);
        EXPECT_EQ(words(3, 200), std::vector<int>(198, 0));
        EXPECT_EQ(print_colour(0), (Rgb{255, 255, 255}));
        EXPECT_EQ(print_colour(1), (Rgb{0, 0, 0}));
        EXPECT_EQ(coltab.W(narvel::kColRed + 5), 77);
        EXPECT_EQ(narvel::ccube.ISUM, 0);
    }
}

TEST_F(Colours, TheCubeIsSortedOnceAndGivesBothPalettes) {
    narvel::colorset(5);
    EXPECT_EQ(narvel::ccube.ISUM, 100);
    const auto cube = narvel::ccube.ICC;
    for (int k = 2; k <= 15; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(print_colour(k), kPrint[static_cast<std::size_t>(k - 2)]);
    }
    // The palettes stand at the cube positions of the two tables, by ascending brightness.
    const std::array<int, 14> screen_pos{87, 80, 112, 102, 99, 22, 75, 122, 91, 92, 57, 21, 100, 97};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(cube_position(kScreen[static_cast<std::size_t>(i)]), screen_pos[static_cast<std::size_t>(i)]) << i;
    for (int e = 2; e <= 125; ++e) {
        const int prev = cube(1, e - 1) + cube(2, e - 1) + cube(3, e - 1);
        EXPECT_LE(prev, cube(1, e) + cube(2, e) + cube(3, e));
    }
    EXPECT_EQ(print_colour(0), (Rgb{255, 255, 255}));
    EXPECT_EQ(coltab.W(1), 0);
    EXPECT_EQ(coltab.W(2), 1);
    // The levels have the colours 2 to 9 (not the background).
    EXPECT_EQ(words(3, 10), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    // Ramp position j has colour j / 24 + 2.
    for (int j = 1; j <= 190; ++j) EXPECT_EQ(coltab.W(10 + j), j / 24 + 2) << j;
    // A second call reuses the sorted cube: a changed entry stays changed.
    narvel::ccube.ICC(1, 87) = 1;
    narvel::colorset(5);
    EXPECT_EQ(print_colour(2), (Rgb{1, 128, 255}));
}

TEST_F(Colours, GreyKindsKeepThePrintComponentsOfTheLastColours) {
    narvel::colorset(5);
    narvel::colorset(3);
    for (int k = 2; k <= 9; ++k) EXPECT_EQ(print_colour(k), kPrint[static_cast<std::size_t>(k - 2)]) << k;
    EXPECT_EQ(words(3, 10), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    for (int j = 1; j <= 190; ++j) EXPECT_EQ(coltab.W(10 + j), j / 24 + 2) << j;

    coltab = {};
    narvel::colorset(4);
    for (int k = 2; k <= 199; ++k) EXPECT_EQ(print_colour(k), (Rgb{0, 0, 0})) << k;
    for (int j = 1; j <= 190; ++j) EXPECT_EQ(coltab.W(10 + j), 9 + j) << j;
}

TEST_F(Colours, TheRampOfKind6) {
    narvel::colorset(6);
    struct Case {
        int colour;
        Rgb rgb;
    };
    const Case cases[] = {{10, {255, 255, 0}},  {11, {245, 255, 0}}, {36, {0, 255, 0}},    {37, {0, 255, 14}},
                          {54, {0, 255, 255}},  {74, {0, 0, 250}},   {114, {255, 0, 255}}, {136, {255, 0, 0}},
                          {183, {255, 249, 0}}, {184, {255, 255, 0}}, {188, {255, 255, 39}}};
    for (const Case& c : cases) EXPECT_EQ(print_colour(c.colour), c.rgb) << c.colour;
    // Colours 2..9 keep the print palette; 10..15 are the ramp's.
    EXPECT_EQ(print_colour(9), kPrint[7]);
    EXPECT_EQ(print_colour(189), (Rgb{0, 0, 0}));
    EXPECT_EQ(words(3, 10), (std::vector<int>{61, 50, 32, 14, 170, 152, 134, 116}));
    EXPECT_EQ(coltab.W(11), 100);
    EXPECT_EQ(coltab.W(100), 11);
    EXPECT_EQ(coltab.W(101), 10);
    EXPECT_EQ(coltab.W(102), 183);
    EXPECT_EQ(coltab.W(200), 85);
}

TEST_F(Colours, HardwareAsksForPostScript) {
    struct Case {
        const char* answer;
        std::vector<int> ramp_samples;  // words 11, 33, 34, 57, 114, 115, 177, 178, 200
    };
    const Case cases[] = {
        {"1\n", {2, 2, 4, 4, 10, 10, 13, 14, 14}},
        {"0\n", {120, 98, 97, 74, 17, 215, 153, 152, 130}},
        {"7\n", {120, 98, 97, 74, 17, 215, 153, 152, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        coltab = {};
        coltab.W(narvel::kColRed + 3) = 42;
        term.feed(c.answer);
        out();
        narvel::colorset(1);
        EXPECT_EQ(out(), "POSTSCRIPT ? (0-no/1-yes)\n");
        EXPECT_EQ(words(1, 10), (std::vector<int>{1, 0, 2, 4, 6, 8, 10, 12, 13, 14}));
        std::vector<int> got;
        for (int w : {11, 33, 34, 57, 114, 115, 177, 178, 200}) got.push_back(coltab.W(w));
        EXPECT_EQ(got, c.ramp_samples);
        // Nothing is loaded: the print components stay.
        EXPECT_EQ(coltab.W(narvel::kColRed + 3), 42);
        EXPECT_EQ(print_colour(0), (Rgb{0, 0, 0}));
    }
    // With answer 1, the eight colours in runs of 24 (the first and the last 23 long).
    term.feed("1\n");
    narvel::colorset(1);
    for (int j = 1; j <= 190; ++j) {
        const int run = j <= 23 ? 0 : (j - 24) / 24 + 1;
        const std::array<int, 8> colours{2, 4, 6, 8, 10, 12, 13, 14};
        EXPECT_EQ(coltab.W(10 + j), colours[static_cast<std::size_t>(std::min(run, 7))]) << j;
    }
}

TEST_F(Colours, AnAnswerThatIsNoNumberOrNoAnswerEndsTheRun) {
    for (const char* answer : {"yes\n", ""}) {
        SCOPED_TRACE(answer);
        term.feed(answer);
        EXPECT_EQ(test::stop_status([] { narvel::colorset(1); }), 1);
    }
}

TEST_F(Colours, PlotColourNumbers) {
    narvel::gpcol();
    std::vector<int> w;
    for (int i = 1; i <= 23; ++i) w.push_back(narvel::gnpcol.W(i));
    EXPECT_EQ(w, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0, 1, 0, 6}));
}

}  // namespace

}  // namespace colorset_test
