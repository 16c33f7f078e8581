// The primitives of polygons and lines in world coordinates: scaleco, mfill, mpline, mline,
// mmark.
#include <algorithm>
#include <array>
#include <utility>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/laser.hpp"
#include "graph_interf/xg.hpp"

namespace bostra {

namespace {

// The points a polygon primitive takes: at most those of the glue's filled polygon.
int polygon_points(int N) { return std::clamp(N, 0, xg::kPolygonPoints); }

using PolygonPixels = rt::Arr2<double, 2, xg::kPolygonPoints>;

}  // namespace

void scaleco(int N, rt::fmat<const double> XY, rt::fmat<double> PXY) {
    for (int i = 1; i <= N; ++i) {
        PXY(1, i) = iscaler.XOFF + XY(1, i) * iscaler.SX;
        PXY(2, i) = iscaler.YOFF + XY(2, i) * iscaler.SY;
    }
}

void mfill(int N, rt::fmat<const double> XY, int IC) {
    device::record("mfill", {double(N), double(IC)});
    const int n = polygon_points(N);
    if (n == 0) return;
    if (device::screen_on()) {
        PolygonPixels pxy;
        scaleco(n, XY, pxy.view());
        // A monochrome display only outlines what is not white.
        if (machine.MACHINE == 1 || IC == 1)
            device::colfill(n, std::as_const(pxy).view(), IC);
        else
            device::monfill(n, std::as_const(pxy).view());
    }
    if (device::file_on()) {
        lscale.IPAGE = 0;
        wpoly(XY, n);
        outlsr(0, 0, -(IC == 0 ? 1 : IC));
    }
}

void mpline(int N, rt::fmat<const double> XY, int& IC) {
    device::record("mpline", {double(N), double(IC)});
    IC = 0;
    const int n = polygon_points(N);
    if (n == 0) return;
    if (device::screen_on()) {
        PolygonPixels pxy;
        scaleco(n, XY, pxy.view());
        device::monfill(n, std::as_const(pxy).view());
    }
    if (device::file_on()) wpoly(XY, n);
}

void mline(double X1, double Y1, double X2, double Y2, int& IC) {
    device::record("mline", {X1, Y1, X2, Y2, double(IC)});
    if (device::screen_on()) {
        // Through mpline, which also writes the two points as a closed path to the file.
        const rt::Arr2<double, 2, 2> xy{{X1, Y1, X2, Y2}};
        const device::Nested inner;
        mpline(2, xy.view(), IC);
    }
    if (device::file_on()) {
        wmovea(X1, Y1);
        wdrawa(X2, Y2);
    }
}

void mmark(double X, double Y, int SIZE, int ICOL) {
    device::record("mmark", {X, Y, double(SIZE), double(ICOL)});
    // SIZE / 2 pixels wide on the screen: D world units at the scale S.
    const double D = SIZE / iscaler.SCALE / 2;
    const rt::Arr2<double, 2, 4> xy{{X - D / 2, Y - D / 2, X + D / 2, Y - D / 2, X + D / 2, Y + D / 2, X - D / 2,
                                     Y + D / 2}};
    const device::Nested inner;
    mfill(4, xy.view(), ICOL);
}

}  // namespace bostra
