// fmt: the number text of the scales and legends.
#include <cmath>
#include <string>

#include "bostra/plots/pltools/pltools.hpp"
#include "runtime/format.hpp"

namespace bostra {

void fmt(rt::Text80& STR, double SCALE, double VALUE) {
    const double v = VALUE / SCALE;
    // Columns 1 to 14 the sign and the integer digits, 15 the point, 16 to 30 the decimals.
    const rt::Text80 scratch(rt::fmt::F(v, 30, 15));
    int p1 = 15;
    for (int c = 1; c <= 14; ++c) {
        if (scratch(static_cast<std::size_t>(c)) != ' ') {
            p1 = c;
            break;
        }
    }
    int p2 = 15;
    for (int c = 30; c >= 15; --c) {
        if (scratch(static_cast<std::size_t>(c)) != '0') {
            p2 = c;
            break;
        }
    }
    int w = p2 - p1 + 1;
    int d = 0;
    if (w < 10) {
        d = p2 - 15;
    } else {
        w = 9;
        d = p1 - 7;
    }
    if (d == 0) {
        STR = rt::fmt::I(static_cast<long long>(std::trunc(v)), w);
        return;
    }
    const double a = std::fabs(v);
    if (v != 0 && (a > 1000 || a < static_cast<double>(0.001F))) {
        std::string e = rt::fmt::E(v, 11, 3);
        // A positive number loses the place of its sign.
        if (v > 0) e = e.substr(1) + " ";
        STR = e;
        return;
    }
    rt::Text80 s(rt::fmt::F(v, w, d));
    // Trailing zeros of the decimals become blanks.
    for (int c = w; c >= w - d + 1 && c >= 1; --c) {
        if (s(static_cast<std::size_t>(c)) != '0') break;
        s(static_cast<std::size_t>(c)) = ' ';
    }
    STR = s;
}

}  // namespace bostra
