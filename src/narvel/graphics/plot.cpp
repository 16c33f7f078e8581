// The plot layer: start, mline, mfill, msymbol, gpboxv, endpl.
#include "narvel/graphics/plot.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gutil/trace.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Draws in world coordinates on one window. start picks a single scale for both axes and the
// offsets that centre the world rectangle; the drawing calls turn their points into device units
// with these before handing them to the window layer. Scale and offsets are shared state, so start
// has to run before anything is drawn. gpboxv stays in world coordinates and leaves the mapping to
// mfill and mline.
double dev_x(double x) {
    return static_cast<double>(iscale.IXOF) + cplot.scale * x;
}
double dev_y(double y) {
    return static_cast<double>(iscale.IYOF) + cplot.scale * y;
}

}  // namespace

void start(double XMIN, double XMAX, double YMIN, double YMAX, int& NCOL, rt::fvec<int> NCOLORS, int& IBLACK,
           int& IWHITE, int& IEXTRA) {
    const gutil::Trace t(gutil::routine<"start">, "START");
    t.value("XMIN", XMIN).value("XMAX", XMAX).value("YMIN", YMIN).value("YMAX", YMAX);
    // NCOL is overwritten with 14 further down, so the caller's request to keep the window is
    // saved first.
    const int ncol_in = NCOL;
    iscale.width = 600.0;
    iscale.height = 480.0;
    cplot.ISIZE(1) = 0;
    cplot.ISIZE(2) = 0;
    cplot.ISIZE(3) = 600;
    cplot.ISIZE(4) = 480;
    openwind(kKindScreen, cplot.ISIZE.view(), 1);
    setpost(1);
    colorset(5);
    const double DX = XMAX - XMIN, DY = YMAX - YMIN;
    t.value("DX", DX).value("DY", DY);
    // The smaller of the two ratios, so that the rectangle fits both ways: DX = 10 and DY = 4 give
    // 600 / 10 = 60, not 480 / 4 = 120.
    const double q = DY / 480.0 > DX / 600.0 ? 480.0 / DY : 600.0 / DX;
    // A world too large for one device unit per world unit: the real scale, truncated below
    // only where it reaches 1, so that the picture never collapses to a point.
    const double scale = q >= 1.0 ? std::trunc(q) : q;
    // This becomes 0 when q is below 1, which is why dev_x and dev_y multiply by cplot.scale
    // instead.
    iscale.ISCALE = static_cast<int>(std::trunc(q));
    iscale.IXOF = static_cast<int>(std::trunc(0.5 * (600.0 - scale * DX) - scale * XMIN));
    // Half of the unused height goes below the picture: scale 60, DY = 4 and YMIN = 0 give 0.5 *
    // (480 - 240) = 120.
    iscale.IYOF = static_cast<int>(std::trunc(0.5 * (480.0 - scale * DY) - scale * YMIN));
    cplot.scale = scale;
    t.value("ISCALE", iscale.ISCALE).value("IXOF", iscale.IXOF).value("IYOF", iscale.IYOF);
    gpcol();
    NCOL = 14;
    for (int i = 1; i <= 14; ++i) NCOLORS(i) = gnpcol.W(i);
    IBLACK = gnpcol.W(21);
    IWHITE = gnpcol.W(22);
    IEXTRA = gnpcol.W(23);
    if (ncol_in == 1)
        rt::term_write("CLEAR WINDOW...disactivated");
    else
        clrwind(IWHITE);
}

void mline(double X1, double Y1, double X2, double Y2, int ICOL) {
    const gutil::Trace t(gutil::routine<"mline">, "MLINE");
    t.value("ISCALE", iscale.ISCALE).value("IXOF", iscale.IXOF).value("IYOF", iscale.IYOF);
    t.value("X1", X1).value("Y1", Y1).value("X2", X2).value("Y2", Y2);
    const double X10 = dev_x(X1), Y10 = dev_y(Y1), X20 = dev_x(X2), Y20 = dev_y(Y2);
    t.value("X10", X10).value("Y10", Y10).value("X20", X20).value("Y20", Y20);
    drawline(X10, Y10, X20, Y20, ICOL);
}

void mfill(int N, rt::fmat<const double> XY, int ICB, int ICF) {
    // XY0 has room for 17 points, so the count is checked before the copy can run past its end.
    if (N > kMaxPlotPolygon) rt::fail_run("TOO LITTLE SPACE IN MFILL - STOP");
    // Nothing to draw: the previous polygon is not handed on again.
    if (N < 1) return;
    for (int i = 1; i <= N; ++i) {
        cplot.XY0(1, i) = dev_x(XY(1, i));
        cplot.XY0(2, i) = dev_y(XY(2, i));
    }
    fillpoly(N, std::as_const(cplot.XY0).view(), ICB, ICF);
}

void msymbol(double X, double Y, double H, std::string_view TEXT, double ANGLE, int NCHAR, int ICOL) {
    // At most the first character of TEXT is passed on, whatever NCHAR says. H is not scaled with
    // the world.
    symbol(dev_x(X), dev_y(Y), H, TEXT.substr(0, std::min<std::size_t>(1, TEXT.size())), ANGLE, NCHAR, ICOL);
}

void gpboxv(double W, double H, double X0, double Y0, int N, rt::fvec<const int> ICOL, int /*IWHITE*/, int IBLACK,
            int /*IEXTRA*/) {
    // With H = 6 and N = 3 a cell is 2 high, and cell 2 reaches from Y0 + 2 to Y0 + 4.
    const double h = H / N;
    auto& xy = cplot.XY;
    for (int i = 1; i <= N; ++i) {
        const double y = (i - 1) * h + Y0;
        xy(1, 1) = X0, xy(2, 1) = y;
        xy(1, 2) = X0 + W, xy(2, 2) = y;
        xy(1, 3) = X0 + W, xy(2, 3) = y + h;
        xy(1, 4) = X0, xy(2, 4) = y + h;
        mfill(4, std::as_const(xy).view(), ICOL(i), ICOL(i));
    }
    // The lines follow the fills, which would otherwise paint over them; N cells need N + 1
    // horizontal lines.
    mline(X0, Y0, X0, Y0 + H, IBLACK);
    mline(X0 + W, Y0, X0 + W, Y0 + H, IBLACK);
    for (int i = 0; i <= N; ++i) mline(X0, Y0 + i * h, X0 + W, Y0 + i * h, IBLACK);
}

void endpl() { closwind(1); }

}  // namespace narvel
