// mdrsca, xdrsca, gdrsca: the colour-level key, the axes, and the key of the order colours.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

namespace {

// The common power of a key for a reference value V: 1000 to the K, K the integer part of
// log10 |V| divided by 3 (toward zero), in single precision; K is returned too.
double key_scale(double V, int& K) {
    // A value that is not a finite number has no power: the key stays unscaled.
    const double e = V == 0 || !std::isfinite(V) ? 0 : std::log10(std::fabs(V));
    K = static_cast<int>(e) / 3;
    return static_cast<double>(std::pow(1000.0F, static_cast<float>(K)));
}

// Draws the label "10**" and 3K at (IX, IY) unless the scale is 1.
void key_power(double SC, int K, int IX, int IY) {
    if (SC == 1) return;
    const std::string label = "10**" + (K < 0 ? rt::fmt::I(3 * K, 3) : rt::fmt::I(3 * K, 2));
    mmovt(IX, IY);
    mtext(label, static_cast<int>(label.size()));
}

// The label of VALUE / SC in 8 characters. The compact form of fmt is taken when it fits;
// otherwise (9 digits, or the exponent form of a value far below the key's power) the value is
// rounded to the most decimals that fit, trailing zeros blanked, so that the label never
// shows a cut-off digit or a cut-off exponent.
std::string key_text(double SC, double VALUE) {
    rt::Text80 s;
    fmt(s, SC, VALUE);
    const std::string_view t = rt::rtrim(s.view());
    if (t.size() <= 8) return std::string(s.view().substr(0, 8));
    const double v = VALUE / SC;
    for (int d = 6; d >= 0; --d) {
        std::array<char, 64> buf{};
        std::snprintf(buf.data(), buf.size(), "%.*f", d, v);
        std::string r(buf.data());
        if (r.size() > 8) continue;
        if (std::strtod(r.c_str(), nullptr) == 0) return " 0";
        if (d > 0)
            while (r.back() == '0') r.pop_back();
        if (r.back() == '.') r.pop_back();
        return r;
    }
    return std::string(s.view().substr(0, 8));
}

// Draws the label of VALUE / SC at (IX, IY).
void key_label(double SC, double VALUE, int IX, int IY) {
    std::string s = key_text(SC, VALUE);
    s.resize(8, ' ');
    mmovt(IX, IY);
    mtext(s, 8);
}

// Font 1, colour 0 and the frame of a key: a column at the left of the plot (COLUMN_RIGHT wide)
// when the plot window is higher than wide, else the strip below it. True for the column.
bool key_frame(int COLUMN_RIGHT) {
    mfont(1);
    mtcolor(kColourBlack);
    const bool column = iscale.ISCALE(7) == 1;
    if (column)
        mdrbox(0, 18, COLUMN_RIGHT, 93, 1);
    else
        mdrbox(0, 18, 100, 25, 1);
    return column;
}

// The positions of the five labels of a key of N intervals.
std::array<int, 5> key_positions(int N) { return {1, N / 4 + 1, N / 2 + 1, N + 1 - N / 4, N + 1}; }

}  // namespace

void mdrsca(rt::fvec<const double> LEV, int N, int ICOLOR) {
    const bool column = key_frame(15);
    // Without a band there is nothing to show.
    if (N < 1) return;
    const int W = (column ? 60 : 80) / N;
    for (int i = 1; i <= N; ++i) {
        const int c = ICOLOR == 1 ? i : 1;
        if (column)
            mdrbox(11, 25 + (i - 1) * W, 15, 25 + i * W, c);
        else
            mdrbox(12 + (i - 1) * W, 22, 12 + i * W, 25, c);
    }
    // The power of the larger of the two end levels in magnitude.
    auto exponent = [](double v) { return v == 0 ? 0.0 : std::log10(std::fabs(v)); };
    const double e1 = exponent(LEV(1)), e2 = exponent(LEV(N + 1));
    int K = 0;
    const double SC = key_scale(std::fabs(e1) >= std::fabs(e2) ? LEV(1) : LEV(N + 1), K);
    if (column)
        key_power(SC, K, 5, N * W + 27);
    else
        key_power(SC, K, N * W + 13, 23);
    for (const int k : key_positions(N)) {
        if (column) {
            const int y = 25 + (k - 1) * W;
            mmovea(10, y);
            mdrawa(11, y);
            key_label(SC, LEV(k), 2, y);
        } else {
            const int x = 12 + (k - 1) * W;
            mmovea(x, 22);
            mdrawa(x, 21);
            key_label(SC, LEV(k), k == 1 ? 13 : x, 19);
        }
    }
}

void xdrsca(int NX, int NY) {
    // An axis of more tick values than 50, or of none, gets 13 intervals.
    if (NX < 1 || NX > 49) NX = 13;
    if (NY < 1 || NY > 49) NY = 13;
    std::array<double, 50> x{}, y{};
    for (int i = 1; i <= NX + 1; ++i) x[static_cast<std::size_t>(i - 1)] = cxmin.XMIN + (i - 1) * (cxmin.XMAX - cxmin.XMIN) / NX;
    for (int j = 1; j <= NY + 1; ++j) y[static_cast<std::size_t>(j - 1)] = cxmin.YMIN + (j - 1) * (cxmin.YMAX - cxmin.YMIN) / NY;
    mfont(1);
    mtcolor(kColourBlack);
    const double SX = static_cast<double>(78.0F / static_cast<float>(NX));
    const double SY = static_cast<double>(60.0F / static_cast<float>(NY));
    mmovear(10, 25);
    mdrawar(95, 25);
    mmovear(12, 23);
    mdrawar(12, 90);
    // Each axis its own power: of its first tick value, or of its last when the first is 0.
    int KX = 0, KY = 0;
    const double SCX = key_scale(x[0] != 0 ? x[0] : x[static_cast<std::size_t>(NX)], KX);
    const double SCY = key_scale(y[0] != 0 ? y[0] : y[static_cast<std::size_t>(NY)], KY);
    key_power(SCX, KX, 93, 23);
    key_power(SCY, KY, 5, 89);
    for (int j = 1; j <= NX; ++j) {
        const double t = 12 + (j - 1) * SX;
        mmovear(t, 24);
        mdrawar(t, 25);
    }
    for (int j = 1; j <= NY; ++j) {
        const double t = 25 + (j - 1) * SY;
        mmovear(11, t);
        mdrawar(12, t);
    }
    for (const int k : key_positions(NX)) {
        const double t = 12 + (k - 1) * SX;
        mmovear(t, 23);
        mdrawar(t, 25);
        key_label(SCX, x[static_cast<std::size_t>(k - 1)], static_cast<int>(t) - 1, 20);
    }
    for (const int k : key_positions(NY)) {
        const double t = 25 + (k - 1) * SY;
        mmovear(10, t);
        mdrawar(12, t);
        key_label(SCY, y[static_cast<std::size_t>(k - 1)], 1, static_cast<int>(t));
    }
}

void gdrsca() {
    const bool column = key_frame(12);
    for (int i = 1; i <= 8; ++i) {
        const std::string digit = rt::fmt::I(i, 1);
        if (column) {
            mdrbox(9, 5 * (i - 1) + 25, 12, 5 * i + 25, i);
            mmovt(5, 5 * (i - 1) + 27);
        } else {
            mdrbox(10 * (i - 1) + 13, 22, 10 * i + 13, 25, i);
            mmovt(10 * (i - 1) + 17, 19);
        }
        mtext(digit, 1);
    }
}

}  // namespace bostra
