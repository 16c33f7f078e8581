// mapvec: the vectors of a two-component field at sampling points of every active element,
// with the outline of the mesh (or every element side).
#include <algorithm>
#include <array>
#include <cmath>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// One element's degrees of freedom of both components.
struct MapvecElement {
    int NDOF = 0;
    rt::Arr1<int, 9> NDOFN;
    rt::Arr1<double, 128> U1, U2;
    rt::Arr2<double, 2, 9> XY;
};

void mapvec_gather(int NEL, rt::fvec<const double> U1, rt::fvec<const double> U2, MapvecElement& e) {
    // Both calls are handed the same NDOF and NDOFN, and mapvec_at interpolates both components
    // with them, so U1 and U2 must share one layout of degrees of freedom.
    solelm(NEL, e.NDOF, e.NDOFN.view(), e.U1.view(), U1);
    solelm(NEL, e.NDOF, e.NDOFN.view(), e.U2.view(), U2);
    nodcor(NEL, e.XY.view());
}

// The points per side of an element refined K times: 2^(nsubel - K), at least 1, at most CAP.
int mapvec_points(int NEL, int NSUBEL, int CAP) {
    int K = 0, NEL0 = 0;
    findlv(NEL, K, NEL0);
    // Refined elements get fewer points, which keeps the spacing of the vectors about even over a
    // graded mesh. With NSUBEL 3, an unrefined element gets 8, one refined once gets 4, and one
    // refined three times or more gets 1.
    const int M = K < NSUBEL ? 1 << (NSUBEL - K) : 1;
    return std::min(M, CAP);
}

// The vector at (XI, ETA): the point (X, Y), the components (after NORM) and the magnitude.
void mapvec_at(const MapvecElement& e, double XI, double ETA, int INORM, double& X, double& Y, double& VX, double& VY,
               double& W) {
    const auto n = std::as_const(e.NDOFN).view();
    const auto xy = std::as_const(e.XY).view();
    inter1(e.NDOF, n, std::as_const(e.U1).view(), xy, XI, ETA, VX, X, Y);
    inter1(e.NDOF, n, std::as_const(e.U2).view(), xy, XI, ETA, VY, X, Y);
    // W is taken before NORM is applied, so the smallest and largest values reported are those of
    // the field itself. The vector (3, 4) gives W = 5 and, with NORM, (0.6, 0.8).
    W = std::sqrt(VX * VX + VY * VY);
    if (INORM == 1) {
        // A vector of almost no length has no usable direction; it becomes zero instead of being
        // divided by a tiny W.
        if (W > static_cast<double>(1.0E-10F)) {
            VX /= W;
            VY /= W;
        } else {
            VX = VY = 0;
        }
    }
}

}  // namespace

void mapvec(rt::fvec<const double> U1, rt::fvec<const double> U2) {
    auto& s = cmapvec;
    const bool first = s.irout != 100;

    // Options.
    if (map_has("ZOOM") && !first) {
        double a = 0, b = 0, c = 0, d = 0;
        int iz = 0;
        getzoom(a, b, c, d, iz);
        // Set whether or not getzoom read a window. The corners may come in either order, so they
        // are sorted before they are kept.
        s.izoom = 1;
        if (iz == 1) {
            s.ZXMIN = std::min(a, c), s.ZXMAX = std::max(a, c);
            s.ZYMIN = std::min(b, d), s.ZYMAX = std::max(b, d);
            s.hasw = 1;
        }
    }
    double v = 0;
    if (map_has("DIVISION")) {
        if (map_real("DIVISION", v)) s.nsubel = (v < 0 || v >= 6) ? 3 : static_cast<int>(v);
    }
    if (map_option_is("MESH", "ON")) s.imesh = 1;
    if (map_option_is("MESH", "OFF")) s.imesh = 0;
    // The scale is worked out from the data on each unzoomed plot until SCALE with a number fixes
    // it through ikeep.
    bool rescale = first || s.ikeep == 0;
    if (map_has("SCALE")) {
        if (map_real("SCALE", v)) {
            // The number multiplies the kept scale and does not replace it: from 0.1, SCALE 2
            // gives 0.2, and another SCALE 2 on a later plot gives 0.4.
            s.scale *= v;
            s.ikeep = 1;
            rescale = false;
        } else {
            // SCALE without a number drops the fixed scale and goes back to automatic scaling.
            s.scale = static_cast<double>(0.1F);
            s.ikeep = 0;
            rescale = true;
        }
    }
    // Both marks live in cmapvec and are not cleared in this routine, so ARROW and NORM stay on
    // for later plots.
    if (map_has("ARROW")) s.iarrow = 1;
    if (map_has("NORM")) s.inorm = 1;
    map_elset();
    if (map_has("RESET")) {
        // Handled last, so RESET overrides a ZOOM or a rescaling asked for on the same card. The
        // window and hasw stay, and a later ZOOM can fall back on them.
        s.izoom = 0;
        rescale = false;
    }
    // A zoom without a window read so far draws the whole mesh.
    const bool zoomed = s.izoom == 1 && s.hasw == 1;

    MapvecElement e;
    double xmin = 1.0E10, xmax = -1.0E10, ymin = 1.0E10, ymax = -1.0E10;
    int nused = 0;
    if (!zoomed) {
        // The window must hold the vectors, whose length depends on the scale. Pass 0 measures
        // with the old scale and derives the new one; pass 1 measures again with it. Without
        // rescaling only pass 1 runs.
        for (int pass = rescale ? 0 : 1; pass <= 1; ++pass) {
            // The extents start afresh in each pass, or tips drawn to the old scale would still
            // widen the window.
            xmin = ymin = 1.0E10;
            xmax = ymax = -1.0E10;
            double vmin = 1.0E10, vmax = -1.0E10, lmax = 0;
            nused = 0;
            for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
                NEL = nelcon(NEL);
                if (!map_used(NEL)) continue;
                ++nused;
                mapvec_gather(NEL, U1, U2, e);
                for (int n = 1; n <= 9; ++n) {
                    xmin = std::min(xmin, e.XY(1, n)), xmax = std::max(xmax, e.XY(1, n));
                    ymin = std::min(ymin, e.XY(2, n)), ymax = std::max(ymax, e.XY(2, n));
                }
                const int M = mapvec_points(NEL, s.nsubel, 16);
                // The reference coordinates run from -1 to 1, so M intervals need M + 1 points: M
                // = 4 gives h = 0.5 and points at -1, -0.5, 0, 0.5 and 1.
                const double h = static_cast<double>(2.0F / static_cast<float>(M));
                for (int j = 1; j <= M + 1; ++j)
                    for (int i = 1; i <= M + 1; ++i) {
                        double x = 0, y = 0, vx = 0, vy = 0, w = 0;
                        mapvec_at(e, (i - 1) * h - 1, (j - 1) * h - 1, s.inorm, x, y, vx, vy, w);
                        lmax = std::max(lmax, w), vmin = std::min(vmin, w), vmax = std::max(vmax, w);
                        // Room is left on both sides of the point, though the vector is drawn only
                        // towards the positive end.
                        xmin = std::min(xmin, x - s.scale * vx), xmax = std::max(xmax, x + s.scale * vx);
                        ymin = std::min(ymin, y - s.scale * vy), ymax = std::max(ymax, y + s.scale * vy);
                    }
            }
            // Leaving here keeps the magnitudes of the previous plot when the set holds no
            // element.
            if (nused == 0) break;
            s.VMIN = vmin;
            s.VMAX = vmax;
            // A field at rest keeps the scale it has.
            if (pass == 0 && lmax > 0) s.scale = (xmax - xmin) / (15 * lmax);
        }
    } else {
        xmin = s.ZXMIN, xmax = s.ZXMAX, ymin = s.ZYMIN, ymax = s.ZYMAX;
        // The count uses widened copies because xmin..ymax are widened by the same factor further
        // down. Elements are thus judged against the window that is really drawn, and the window
        // is not widened twice.
        double wx1 = xmin, wx2 = xmax, wy1 = ymin, wy2 = ymax;
        map_widen(wx1, wx2, static_cast<double>(1.1F));
        map_widen(wy1, wy2, static_cast<double>(1.1F));
        for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
            NEL = nelcon(NEL);
            if (!map_used(NEL)) continue;
            nodcor(NEL, e.XY.view());
            if (inwind(NEL, wx1, wx2, wy1, wy2, std::as_const(e.XY).view())) ++nused;
        }
    }
    // Returning before irout is set and start1 is called leaves no plot open, and a first plot
    // that found nothing still counts as first next time.
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO PLOT **");
        return;
    }

    s.irout = 100;
    ffld::ffldou(0, 5, "MIN= " + rt::fmt::E(s.VMIN, 12, 4) + " MAX= " + rt::fmt::E(s.VMAX, 12, 4));
    map_widen(xmin, xmax, static_cast<double>(1.1F));
    map_widen(ymin, ymax, static_cast<double>(1.1F));
    // The window and scale mode have to be in place before start1 opens the plot; the drawing loop
    // also reads the window back from cxmin.
    cxmin = {xmin, xmax, ymin, ymax};
    cscale.MODE = 2;
    start1();
    claser.IDEV(4) = 1;
    claser.IDEV(3) = 8;
    mdrtit();
    clipon();

    rt::Arr1<int, 8> NEIG;
    // The room is 33 because mapvec_points is capped at 32 intervals in this loop; a higher cap
    // needs larger grids.
    rt::Arr2<double, 33, 33> GX, GY;
    int ic = 0;
    for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        // The coordinates alone decide whether the element lies in the window, so the solution is
        // gathered only for elements that are drawn.
        nodcor(NEL, e.XY.view());
        if (zoomed && !inwind(NEL, cxmin.XMIN, cxmin.XMAX, cxmin.YMIN, cxmin.YMAX, std::as_const(e.XY).view()))
            continue;
        neigbr(NEL, NEIG.view());
        mapvec_gather(NEL, U1, U2, e);
        const int M = mapvec_points(NEL, s.nsubel, 32);
        const double h = static_cast<double>(2.0F / static_cast<float>(M));
        for (int j = 1; j <= M + 1; ++j)
            for (int i = 1; i <= M + 1; ++i) {
                double x = 0, y = 0, vx = 0, vy = 0, w = 0;
                mapvec_at(e, (i - 1) * h - 1, (j - 1) * h - 1, s.inorm, x, y, vx, vy, w);
                // The sampling points are kept because the sides below are drawn through them,
                // which lets a curved side follow its shape in M short pieces.
                GX(i, j) = x;
                GY(i, j) = y;
                const double x2 = x + s.scale * vx, y2 = y + s.scale * vy;
                if (s.iarrow == 1)
                    arrow(x, y, x2, y2, 1);
                else {
                    ic = 1;
                    mline(x, y, x2, y2, ic);
                }
            }
        // The sides without a neighbour (every side with MESH ON) through the sampling points.
        const auto side = [&](int sd) { return s.imesh == 1 || NEIG(sd) == 0; };
        // In the grid, side 1 is the row j = 1, side 2 the column i = M + 1, side 3 the row j = M
        // + 1 and side 4 the column i = 1.
        for (int m = 1; m <= M; ++m) {
            ic = 1;
            if (side(4)) mline(GX(1, m), GY(1, m), GX(1, m + 1), GY(1, m + 1), ic);
            ic = 1;
            if (side(2)) mline(GX(M + 1, m), GY(M + 1, m), GX(M + 1, m + 1), GY(M + 1, m + 1), ic);
            ic = 1;
            if (side(1)) mline(GX(m, 1), GY(m, 1), GX(m + 1, 1), GY(m + 1, 1), ic);
            ic = 1;
            if (side(3)) mline(GX(m, M + 1), GY(m, M + 1), GX(m + 1, M + 1), GY(m + 1, M + 1), ic);
        }
    }

    clipoff();
    // A zoomed plot does not measure the field, so these are then the magnitudes of the last
    // unzoomed plot.
    flegen("MIN=", s.VMIN);
    flegen("MAX=", s.VMAX);
    map_set_legend();
    legend();
    endpl();
}

}  // namespace bostra
