// wconv, wmovea, wdrawa, wpoly, wdirect: points of the plot on the PostScript page.
#include <string>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// A page coordinate of a direct record: five characters with one decimal, or seven when the
// value does not fit in five, or as many as it needs (asterisks would break the file).
std::string wdirect_field(double v) {
    std::string s = rt::fmt::F(v, 5, 1);
    if (s.find('*') == std::string::npos) return s;
    s = rt::fmt::F(v, 7, 1);
    if (s.find('*') == std::string::npos) return s;
    return " " + std::string(rt::trim(rt::fmt::F(v, 40, 1)));
}

}  // namespace

void wconv(double X, double Y, double& PX, double& PY) {
    if (lscale.IPAGE != 0) {
        PX = X;
        PY = Y;
        return;
    }
    PX = kPageSide - (lscale.OY + Y * lscale.SY);
    PY = lscale.OX + X * lscale.SX;
}

void wmovea(double X, double Y) {
    double px = 0, py = 0;
    wconv(X, Y, px, py);
    if (px < 0 || py < 0) rt::term_write(rt::fmt::free(X, Y));
    outlsr(px, py, 0);
}

void wdrawa(double X, double Y) {
    double px = 0, py = 0;
    wconv(X, Y, px, py);
    outlsr(px, py, 1);
}

void wpoly(rt::fmat<const double> XY, int N) {
    if (N < 1) return;
    double px = 0, py = 0;
    wconv(XY(1, 1), XY(2, 1), px, py);
    outlsr(px, py, 4);
    for (int i = 2; i <= N - 1; ++i) {
        wconv(XY(1, i), XY(2, i), px, py);
        outlsr(px, py, 1);
    }
    wconv(XY(1, N), XY(2, N), px, py);
    outlsr(px, py, 3);
}

void wdirect(double P1, double P2, char LETTER) {
    wrecord("  " + wdirect_field(P1) + " " + wdirect_field(P2) + " " + LETTER + " ");
}

}  // namespace bostra
