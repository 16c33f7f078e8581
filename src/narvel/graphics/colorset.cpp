// colorset: the colours of a window kind, the ramp and the role table.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "graph_interf/xg.hpp"
#include "gutil/utils.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/coltab.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Colour numbers of the hardware palette.
constexpr std::array<double, 10> kHardware{1, 0, 2, 4, 6, 8, 10, 12, 13, 14};

// Breakpoints of the 256-colour ramp: position on 0..1000, red, green, blue.
struct RampPoint {
    int pos, r, g, b;
};
// Positions must rise strictly, since ramp256 divides by their differences. It samples only up to
// 890, so the last segment is entered but its white end is not reached.
constexpr std::array<RampPoint, 8> kRamp{{
    {0, 255, 255, 0},
    {130, 0, 255, 0},
    {220, 0, 255, 255},
    {320, 0, 0, 250},
    {520, 255, 0, 255},
    {630, 255, 0, 0},
    {870, 255, 255, 0},
    {1000, 255, 255, 255},
}};

// Positions in the sorted cube of the screen and the print palettes of colours 2..15.
constexpr std::array<int, 14> kScreenPalette{87, 80, 112, 102, 99, 22, 75, 122, 91, 92, 57, 21, 100, 97};
constexpr std::array<int, 14> kPrintPalette{87, 80, 102, 99, 67, 47, 68, 98, 76, 91, 92, 57, 21, 100};

constexpr int kCubeEntries = 125;

int& word(int k) { return coltab.W(k); }

// Colour K on the screen and in print.
void load(int K, int r, int g, int b) { xg::xgsetcm(K, r, g, b); }
void print_components(int K, int r, int g, int b) {
    word(kColRed + K) = r;
    word(kColGreen + K) = g;
    word(kColBlue + K) = b;
}

void hardware() {
    for (int i = 1; i <= 10; ++i) word(i) = static_cast<int>(kHardware[static_cast<std::size_t>(i - 1)]);
    rt::term_write("POSTSCRIPT ? (0-no/1-yes)");
    int answer = 0;
    ask_terminal("the answer to POSTSCRIPT ?", answer);
    if (answer == 1) {
        // The integer division gives steps of 24 positions: j = 1 to 23 read index 2, j = 24
        // starts index 3. The index stays inside the table up to j = 191.
        for (int j = 1; j <= kRampPositions; ++j)
            word(10 + j) = static_cast<int>(kHardware[static_cast<std::size_t>((j + 72) / 24 - 1)]);
    } else {
        // Both runs descend: words 11 to 114 hold 120 down to 17, and words 115 to 200 hold 215
        // down to 130.
        for (int j = 1; j <= 104; ++j) word(10 + j) = 121 - j;
        for (int j = 1; j <= 86; ++j) word(114 + j) = 216 - j;
    }
}

// The 125 colours of five levels per component, sorted once by brightness.
void build_cube() {
    auto& c = ccube;
    // Marks the cube as built; colorset tests for this value, so later calls reuse the sorted
    // table.
    c.ISUM = 100;
    c.ICC = {};
    std::array<int, 5> L{};
    // The rounded levels are 0, 64, 128, 191 and 255.
    for (int m = 0; m <= 4; ++m) L[static_cast<std::size_t>(m)] = std::min(255, static_cast<int>(std::lround(63.75 * m)));
    for (int j = 0; j <= 4; ++j)
        for (int k = 0; k <= 4; ++k)
            for (int m = 0; m <= 4; ++m) {
                // Entries run from 1 to 125 with the third component changing fastest.
                const int e = 25 * j + 5 * k + m + 1;
                c.ICC(1, e) = L[static_cast<std::size_t>(j)];
                c.ICC(2, e) = L[static_cast<std::size_t>(k)];
                c.ICC(3, e) = L[static_cast<std::size_t>(m)];
            }
    // Selection sort; among equal sums the last one met is taken.
    for (int i = 1; i <= kCubeEntries; ++i) {
        // 1000 lies above the largest possible sum, 765, so the first entry examined is taken.
        int best = 1000, pick = i;
        for (int e = i; e <= kCubeEntries; ++e) {
            const int s = c.ICC(1, e) + c.ICC(2, e) + c.ICC(3, e);
            // The palettes address colours by sorted position, so changing <= to < would reorder
            // equal sums and could change the colours they select.
            if (s <= best) {
                best = s;
                pick = e;
            }
        }
        for (int r = 1; r <= 3; ++r) std::swap(c.ICC(r, i), c.ICC(r, pick));
    }
}

// Loads colours 10 to 188 for screen and print, then fills the ramp words and finally the eight
// levels, which are copied from those words.
void ramp256() {
    std::size_t seg = 0;
    for (int n = 0; n <= 178; ++n) {
        const int pos = 5 * n;
        while (seg + 2 < kRamp.size() && pos >= kRamp[seg + 1].pos) ++seg;
        const RampPoint& lo = kRamp[seg];
        const RampPoint& hi = kRamp[seg + 1];
        const double f = static_cast<float>(pos - lo.pos) / static_cast<float>(hi.pos - lo.pos);
        // The result is truncated, not rounded. At position 65, halfway from 0 to 130, red is
        // 127.5 and becomes 127.
        auto blend = [f](int up, int low) { return static_cast<int>(up * f + low * (1.0 - f)); };
        const int r = blend(hi.r, lo.r), g = blend(hi.g, lo.g), b = blend(hi.b, lo.b);
        load(10 + n, r, g, b);
        print_components(10 + n, r, g, b);
    }
    // Words 11 to 100 hold colours 100 down to 11, word 101 holds 10, and words 102 to 200 hold
    // 183 down to 85.
    for (int j = 1; j <= 90; ++j) word(10 + j) = 101 - j;
    word(101) = 10;
    for (int j = 1; j <= 99; ++j) word(101 + j) = 184 - j;
    // These are indices into the ramp words, not colour numbers: word 50 holds 61 and word 115
    // holds 170. The ramp words must therefore be filled first.
    constexpr std::array<int, 8> kLevelsFrom{50, 61, 79, 97, 115, 133, 151, 169};
    for (int i = 0; i < 8; ++i) word(3 + i) = word(kLevelsFrom[static_cast<std::size_t>(i)]);
}

}  // namespace

// Clears the first 200 words before choosing a kind, so no role or ramp entry survives from an
// earlier one. The hardware kind returns before any screen colour is loaded; the other branches
// share black as colour 1 and white as colour 0.
void colorset(int KIND) {
    gutil::setzi(coltab.W.data(), 200);
    if (KIND == kKindHardware) {
        hardware();
        return;
    }
    load(1, 0, 0, 0);
    load(0, 255, 255, 255);
    print_components(1, 0, 0, 0);
    print_components(0, 255, 255, 255);
    word(kColBackground) = 0;
    word(kColForeground) = 1;

    if (KIND == kKindGray16 || KIND == kKindGray256) {
        for (int n = 2; n <= 9; ++n) {
            // The greys darken from 227 at colour 2 to 31 at colour 9.
            const int grey = 227 - 28 * (n - 2);
            load(n, grey, grey, grey);
            word(kColLevels + n - 2) = n;
        }
        if (KIND == kKindGray16) {
            // Each grey serves 24 positions, apart from a shorter first run: j = 1 to 23 give
            // colour 2 and j = 24 gives 3.
            for (int j = 1; j <= kRampPositions; ++j) word(10 + j) = j / 24 + 2;
        } else {
            // Loads colours 10 to 199 with greys from 234 down to 45; the words below then map
            // position 1 to colour 10, position 2 to colour 11 and so on.
            for (int n = 0; n <= 189; ++n) load(10 + n, 234 - n, 234 - n, 234 - n);
            for (int j = 1; j <= kRampPositions; ++j) word(10 + j) = 9 + j;
        }
    } else if (KIND == kKindColor16 || KIND == kKindColor256) {
        if (ccube.ISUM != 100) build_cube();
        const auto& c = ccube.ICC;
        for (int i = 1; i <= 14; ++i) {
            // Both palettes hold 1-based positions in the sorted cube, so build_cube must have
            // run. Entry i belongs to colour i + 1, because 0 and 1 are already white and black.
            const int s = kScreenPalette[static_cast<std::size_t>(i - 1)];
            const int p = kPrintPalette[static_cast<std::size_t>(i - 1)];
            load(i + 1, c(1, s), c(2, s), c(3, s));
            print_components(i + 1, c(1, p), c(2, p), c(3, p));
        }
        load(0, 255, 255, 255);
        print_components(0, 255, 255, 255);
        if (KIND == kKindColor16) {
            // The eight levels take colours 2 to 9, as in the grey kinds: left at 0 they would
            // draw in the background colour.
            for (int n = 2; n <= 9; ++n) word(kColLevels + n - 2) = n;
            for (int j = 1; j <= kRampPositions; ++j) word(10 + j) = j / 24 + 2;
        } else {
            ramp256();
        }
    }
}

}  // namespace narvel
