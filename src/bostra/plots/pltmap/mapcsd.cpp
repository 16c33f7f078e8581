// mapcsd: the contour map of a field on the mesh displaced by a factor times a displacement
// field; mapcnd: the outline of the displaced mesh.
#include <algorithm>
#include <array>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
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

// Room for the level bounds, so at most 63 bands.
constexpr int kMapcsdMaxLevels = 64;

// One element: its degrees of freedom of the field and of both displacements, its nodes and
// its displaced nodes.
struct MapcsdElement {
    // Refilled for each element by mapcsd_gather; nothing carries over from one element to the
    // next.
    int NDOF = 0;
    rt::Arr1<int, 9> NDOFN;
    rt::Arr1<double, 128> Q, UX, UY;
    rt::Arr2<double, 2, 9> XY, XYN;
};

// Each solelm call writes NDOF and NDOFN anew, so the field and both displacements must share one
// numbering of the degrees of freedom: what the last call leaves serves all three. displa then
// needs the displacements and the nodes XY to fill XYN.
void mapcsd_gather(int NEL, rt::fvec<const double> Q, rt::fvec<const double> UX, rt::fvec<const double> UY,
                   double FACTOR, MapcsdElement& e) {
    solelm(NEL, e.NDOF, e.NDOFN.view(), e.Q.view(), Q);
    solelm(NEL, e.NDOF, e.NDOFN.view(), e.UX.view(), UX);
    solelm(NEL, e.NDOF, e.NDOFN.view(), e.UY.view(), UY);
    nodcor(NEL, e.XY.view());
    double dmax = 0;
    displa(NEL, dmax, FACTOR, std::as_const(e.NDOFN).view(), std::as_const(e.XY).view(), e.XYN.view(),
           std::as_const(e.UX).view(), std::as_const(e.UY).view());
}

// Cells along a side, halved with each refinement level so that the cells of coarse and fine
// elements come out alike. With NSUBEL = 3 an element of level 1 gets 4, and one of level 3 or
// more gets 1.
int mapcsd_cells(int NEL, int NSUBEL) {
    int L = 0, NEL0 = 0;
    findlv(NEL, L, NEL0);
    return L < NSUBEL ? 1 << (NSUBEL - L) : 1;
}

}  // namespace

// The levels come from the field alone, while the positions come from the displaced nodes. The
// first pass finds the ranges, the second draws; both use the same factor and the same number of
// cells.
void mapcsd(rt::fvec<const double> Q, rt::fvec<const double> UX, rt::fvec<const double> UY) {
    auto& s = cmapcsd.s;
    const bool first = s.irout != 100;

    int izoom = 0;
    double zx1 = 0, zy1 = 0, zx2 = 0, zy2 = 0;
    // A zoom reuses the value range of an earlier map, so it is not taken on the first one.
    if (map_has("ZOOM") && !first) getzoom(zx1, zy1, zx2, zy2, izoom);
    const MapRange range = map_range_options(s, first);
    double v = 0;
    // The displacement factor is kept: 0.01 at first, times f at every SCALE=f.
    if (first) s.factor = static_cast<double>(0.01F);
    // The factors multiply up: SCALE=2 given on two plots goes from 0.01 to 0.02 to 0.04. SCALE
    // without a number returns to 0.01.
    if (map_has("SCALE")) {
        if (map_real("SCALE", v))
            s.factor *= v;
        else
            s.factor = static_cast<double>(0.01F);
    }
    if (map_option_is("MESH", "ON")) s.imesh = 1;
    if (map_option_is("MESH", "OFF")) s.imesh = 0;
    map_elset();
    // Read after ZOOM, so RESET cancels a zoom on the same card.
    if (map_has("RESET")) {
        izoom = 0;
        s.ireset = 1;
    }

    // Extents pass (the values on the undisplaced element).
    MapcsdElement e;
    rt::Arr2<double, 33, 33> X, Y, F;
    double XMIN = 1.0E10, XMAX = -1.0E10, YMIN = 1.0E10, YMAX = -1.0E10, fmin = 1.0E10, fmax = -1.0E10;
    int nused = 0;
    for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        ++nused;
        mapcsd_gather(NEL, Q, UX, UY, s.factor, e);
        // Both the original and the displaced nodes count, so the window has room for the two
        // shapes.
        for (int n = 1; n <= 9; ++n)
            for (const auto* xy : {&e.XY, &e.XYN}) {
                XMIN = std::min(XMIN, (*xy)(1, n)), XMAX = std::max(XMAX, (*xy)(1, n));
                YMIN = std::min(YMIN, (*xy)(2, n)), YMAX = std::max(YMAX, (*xy)(2, n));
            }
        const int NS = mapcsd_cells(NEL, s.nsubel);
        // Step in the element's own coordinates, which run from -1 to 1: with NS = 4 it is 0.5,
        // and the points are -1, -0.5, 0, 0.5, 1.
        const double h = 2.0 / NS;
        for (int j = 1; j <= NS + 1; ++j)
            for (int i = 1; i <= NS + 1; ++i) {
                double val = 0, x = 0, y = 0;
                inter1(e.NDOF, std::as_const(e.NDOFN).view(), std::as_const(e.Q).view(), std::as_const(e.XY).view(),
                       (i - 1) * h - 1, (j - 1) * h - 1, val, x, y);
                fmin = std::min(fmin, val), fmax = std::max(fmax, val);
            }
    }
    // Leaves before irout is set, so the next map still counts as the first and starts again from
    // the default factor.
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO MAP **");
        return;
    }
    bool following = false;
    // The value range and the levels are renewed only for the whole mesh. A zoom keeps those of
    // the map before, so its colours mean the same values, and replaces only the window.
    if (izoom != 1) {
        s.fmin = fmin;
        s.fmax = fmax;
        following = map_follow(s, first, range);
    } else {
        XMIN = std::min(zx1, zx2), XMAX = std::max(zx1, zx2);
        YMIN = std::min(zy1, zy2), YMAX = std::max(zy1, zy2);
    }
    s.irout = 100;
    ffld::ffldou(0, 5, "MIN= " + rt::fmt::E(s.fmin, 12, 4) + " MAX= " + rt::fmt::E(s.fmax, 12, 4));
    map_widen(XMIN, XMAX, static_cast<double>(1.1F));
    map_widen(YMIN, YMAX, static_cast<double>(1.1F));
    cxmin = {XMIN, XMAX, YMIN, YMAX};

    // The limit leaves room in the table for the bound above the last band.
    map_round(s, first, following, range, kMapcsdMaxLevels - 1);
    std::array<double, kMapcsdMaxLevels> lev{};
    const rt::fvec<double> LEV(lev.data(), s.nlevel + 1);
    map_level_table(s.fminl, s.fmaxl, s.nlevel, LEV);

    cscale.MODE = 1;
    start1();
    claser.IDEV(4) = 1;
    colormap(2);
    claser.IDEV(3) = s.nlevel;
    mdrsca(LEV, s.nlevel, s.ifcol);
    mdrtit();
    // Every used element is drawn even under a zoom, so clipping is what cuts the picture at the
    // window. It is switched off again before the legend.
    clipon();

    // Drawing pass: the displaced points, the field's values.
    rt::Arr1<int, 8> NEIG;
    for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        // Gathered again because e holds one element at a time.
        mapcsd_gather(NEL, Q, UX, UY, s.factor, e);
        neigbr(NEL, NEIG.view());
        const int NS = mapcsd_cells(NEL, s.nsubel);
        const double h = 2.0 / NS;
        for (int j = 1; j <= NS + 1; ++j)
            for (int i = 1; i <= NS + 1; ++i) {
                const double xi = (i - 1) * h - 1, eta = (j - 1) * h - 1;
                double x = 0, y = 0, val = 0;
                // The displaced nodes go in place of XY, so X and Y receive displaced points while
                // the value is still that of the field.
                inter1(e.NDOF, std::as_const(e.NDOFN).view(), std::as_const(e.Q).view(), std::as_const(e.XYN).view(),
                       xi, eta, val, X(i, j), Y(i, j));
                (void)x, (void)y;
                F(i, j) = val;
            }
        // NS has to match the grids just filled, since cell (i, j) reads the points up to i + 1
        // and j + 1.
        map_draw_cells(std::as_const(X).view(), std::as_const(Y).view(), std::as_const(F).view(), NS, LEV, s.nlevel,
                       s.ifcol, kMapNoTopFill, std::as_const(NEIG).view(), s.imesh);
    }

    clipoff();
    flegen("MIN=", s.fmin);
    flegen("MAX=", s.fmax);
    map_set_legend();
    legend();
    endpl();
}

// Unlike in mapcsd the factor is not kept: each plot starts from 0.02 and SCALE=f replaces it.
// MESH=ON adds the undisplaced outline.
void mapcnd(rt::fvec<const double> UX, rt::fvec<const double> UY) {
    cdefor.SCALE = static_cast<double>(0.02F);
    double v = 0;
    if (map_real("SCALE", v)) cdefor.SCALE = v;
    const bool undisplaced = map_option_is("MESH", "ON");
    map_elset();

    rt::Arr2<double, 2, 9> XY;
    double XMIN = 1.0E10, XMAX = -1.0E10, YMIN = 1.0E10, YMAX = -1.0E10;
    int nused = 0;
    for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        ++nused;
        nodcor(NEL, XY.view());
        // Only the undisplaced nodes are measured; the wide margins below leave room for the
        // displacement.
        for (int n = 1; n <= 9; ++n) {
            XMIN = std::min(XMIN, XY(1, n)), XMAX = std::max(XMAX, XY(1, n));
            YMIN = std::min(YMIN, XY(2, n)), YMAX = std::max(YMAX, XY(2, n));
        }
    }
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO PLOT **");
        return;
    }
    map_widen(XMIN, XMAX, static_cast<double>(1.4F));
    const double yc = (YMIN + YMAX) / 2, yh = (YMAX - YMIN) / 2;
    // More room is left below than above: heights from 0 to 10 give a window from -3 to 12.
    YMIN = yc - static_cast<double>(1.6F) * yh;
    YMAX = yc + static_cast<double>(1.4F) * yh;
    cxmin = {XMIN, XMAX, YMIN, YMAX};
    start1();
    colormap(1);
    mdrtit();

    int NDOF = 0;
    rt::Arr1<int, 9> LOC;
    for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        // The displacements, NDOFN and the point count go into the shared cdefor and cdefor2
        // blocks, which must be filled before the sides are traced.
        solelm(NEL, NDOF, LOC.view(), cdefor2.DOFU.view(), UX);
        solelm(NEL, NDOF, LOC.view(), cdefor2.DOFV.view(), UY);
        cdefor.NDOFN = LOC;
        nodcor(NEL, XY.view());
        // Starts the outline afresh; without this the points would be added to those of the
        // element before.
        cdefor2.NPTS = 1;
        for (int side = 1; side <= 4; ++side) quaind(side, std::as_const(XY).view());
        // Each outline from its point 2 on, closed by mpline.
        const int n = cdefor2.NPTS - 1;
        int ic = 0;
        // Fewer than two points make no line.
        if (n >= 2) {
            // The view starts at column 2 of the point table, which is why it has one column less
            // than NPTS.
            if (undisplaced) mpline(n, rt::fmat<const double>(&std::as_const(cdefor2).XUND(1, 2), 2, n), ic);
            mpline(n, rt::fmat<const double>(&std::as_const(cdefor2).XDEF(1, 2), 2, n), ic);
        }
    }
    flegen("MIN=", kNoLegendValue);
    flegen("MAX=", kNoLegendValue);
    map_set_legend();
    legend();
    endpl();
}

}  // namespace bostra
