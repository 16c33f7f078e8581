// mapc3d and the steps it shares with the flow plot: the perspective surface of a field over
// the active elements in its box, drawn from the farthest cell to the nearest.
#include <algorithm>
#include <array>
#include <cmath>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/map3d.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The store W holds 12 words for cell n: its four x from 12 (n - 1) + 1, its four y from + 5, its
// four field values from + 9. The sort record of cell n is the pair (-depth, n) at kMap3dSortWord
// + 2 n - 1, so kCells3d cells need 14 kCells3d words.
constexpr int kMap3dSortWord = 12 * kCells3d;  // the sort records follow the cells

// The grids of one element.
struct Map3dGrid {
    rt::Arr2<double, 2, 9> XY;
    rt::Arr2<double, 33, 33> X, Y, F;
    int NOUT = 0;
};

// The parallel projection of the view direction (XD, YD, ZD).
struct Map3dProjection {
    // Cosine and sine of the azimuth and of the elevation of the view direction.
    double CAZ = 0, SAZ = 0, CEL = 0, SEL = 0;
    // The direction needs a horizontal part, since R1 = 0 would divide by zero; map3d_view_options
    // sees to that. For (1, 1, 1), CAZ = SAZ = 0.7071, CEL = 0.8165 and SEL = 0.5774.
    Map3dProjection(double XD, double YD, double ZD) {
        const double R1 = std::sqrt(XD * XD + YD * YD), R2 = std::sqrt(ZD * ZD + R1 * R1);
        CAZ = XD / R1, SAZ = YD / R1, CEL = R1 / R2, SEL = ZD / R2;
    }
    // P runs across the picture and Q up it. Moving a point along the view direction changes
    // neither, which is what makes the projection parallel.
    double P(double X, double Y) const { return Y * CAZ - X * SAZ; }
    double Q(double X, double Y, double Z) const { return Z * CEL - (X * CAZ + Y * SAZ) * SEL; }
};

// The eight corners of the box XMIN..XMAX, YMIN..YMAX, ZLO..ZHI, and their projections.
struct Map3dBox {
    rt::Arr1<double, 8> X, Y, Z, XP, YP;
    Map3dBox(double XMIN, double XMAX, double YMIN, double YMAX, double ZLO, double ZHI, const Map3dProjection& pr) {
        // Corners 1 to 4 go round the floor from (XMAX, YMIN), and corner k + 4 stands above
        // corner k.
        const std::array<double, 4> xs{XMAX, XMAX, XMIN, XMIN}, ys{YMIN, YMAX, YMAX, YMIN};
        for (int k = 1; k <= 8; ++k) {
            X(k) = xs[static_cast<std::size_t>((k - 1) % 4)];
            Y(k) = ys[static_cast<std::size_t>((k - 1) % 4)];
            Z(k) = k <= 4 ? ZLO : ZHI;
            XP(k) = pr.P(X(k), Y(k));
            YP(k) = pr.Q(X(k), Y(k), Z(k));
        }
    }
    // The edges of the faces turned away from the viewer (ISIGN -1) or towards it (1).
    void faces(int ISIGN, const Map3dSettings& S) const {
        for (int f = 1; f <= 6; ++f) view_(ISIGN, f, X.view(), Y.view(), Z.view(), XP.view(), YP.view(), S.xd, S.yd, S.zd);
    }
};

// The nine nodes of the K-th laid-out element: its rectangle, the middles of its sides and its
// centre.
void map3d_art_nodes(rt::fvec<const double> XYEL, int K, rt::Arr2<double, 2, 9>& XY) {
    const int o = 8 * (K - 1);
    // The corners are stored as x, y pairs, so vertex 3 is the fourth pair. For K = 2 it is read
    // from words 15 and 16 of XYEL.
    const int at[4] = {0, 2, 6, 4};  // vertices 1, 2, 3, 4 among corners 1, 2, 4, 3
    for (int v = 1; v <= 4; ++v) {
        XY(1, v) = XYEL(o + at[v - 1] + 1);
        XY(2, v) = XYEL(o + at[v - 1] + 2);
    }
    for (int c = 1; c <= 2; ++c) {
        // Node 4 + s halves the side from vertex s to the next one; s % 4 + 1 brings side 4 back
        // to vertex 1.
        for (int s = 1; s <= 4; ++s) XY(c, 4 + s) = (XY(c, s) + XY(c, s % 4 + 1)) / 2;
        XY(c, 9) = (XY(c, 1) + XY(c, 2) + XY(c, 3) + XY(c, 4)) / 4;
    }
}

// Reads x at vertices 1 and 2 and y at vertices 1 and 3, so it takes vertex 1 as the lower left
// corner of an upright element.
bool map3d_inside(const Map3dView& V, const rt::Arr2<double, 2, 9>& XY) {
    const double E = static_cast<double>(1.0E-30F);
    return XY(1, 1) >= V.X1 - E && XY(1, 2) <= V.X2 + E && XY(2, 1) >= V.Y1 - E && XY(2, 3) <= V.Y2 + E;
}

// B is the coordinate along (CS, SN), G the one across it, scaled by F. With CS = 1, SN = 0, F = 2
// the point (3, 1) goes to (3, 2). Extents and cells must both pass through here, or the surface
// would leave its box.
void map3d_stretch(const Map3dView& V, double& X, double& Y) {
    if (!V.stretch) return;
    const double B = V.SN * Y + V.CS * X, G = (V.CS * Y - V.SN * X) * V.F;
    X = V.CS * B - V.SN * G;
    Y = V.CS * G + V.SN * B;
}

void map3d_trace_element(const Map3dView& V, int NEL) {
    if (!V.trace_elements) return;
    const gutil::Trace t(gutil::routine<"mapc3dwr4">, "MAPC3D4", NEL);
    t.value("NEL", NEL);
}

// Writes only when the view carries a trace that is switched on; the plain Map3dView of mapc3d has
// none.
void map3d_trace_mark(const Map3dView& V, const char* TEXT, const char* NAME, int VALUE) {
    if (V.trace == nullptr || !*V.trace) return;
    rt::term_write(rt::fmt::free(TEXT));
    V.trace->value(NAME, VALUE);
}

}  // namespace

// The defaults go in before the options are read, so an option on the first plot overrides them;
// on later plots an option that is not given leaves the kept setting.
void map3d_view_options(Map3dSettings& S, bool FIRST, int DEFDIV) {
    if (FIRST) {
        S.nsubel = DEFDIV;
        S.nfill = 1;
        S.xd = S.yd = S.zd = 1;
    }
    double v = 0;
    // The fraction is cut off, so 5.9 gives 5, while 6 or -0.5 gives 1. The exponent 5 means 2^5 =
    // 32 cells a side, whose 33 points fill the arrays of Map3dGrid.
    if (map_real("DIVISION", v)) S.nsubel = (v < 0 || v >= 6) ? 1 : static_cast<int>(v);
    if (map_option_is("FILL", "ON")) S.nfill = 1;
    if (map_option_is("FILL", "OFF")) S.nfill = 0;
    S.xd = map_value("EYE", 1, S.xd), S.yd = map_value("EYE", 2, S.yd), S.zd = map_value("EYE", 3, S.zd);
    // A vertical view has no azimuth, and Map3dProjection would divide by zero.
    if (S.xd * S.xd + S.yd * S.yd == 0) {
        S.xd = S.yd = S.zd = 1;
        ffld::ffldou(0, 5, "VIEW POINT ADJUSTED");
    }
}

bool map3d_range_options(Map3dSettings& S, bool FIRST) {
    map_elset();
    double v = 0;
    bool free = true;
    const bool hasmin = map_real("MIN", v);
    if (hasmin) S.fminl = v, free = false;
    const bool hasmax = map_real("MAX", v);
    if (hasmax) S.fmaxl = v, free = false;
    // On the first plot an end that was not given gets its out-of-range mark, which map3d_draw
    // replaces by the data. On later plots it keeps its former value.
    if (FIRST) {
        if (!hasmin) S.fminl = 1.0E10;
        if (!hasmax) S.fmaxl = -1.0E10;
    }
    return free;
}

// Two passes over the elements: the first finds the extents that fix the vertical scale and the
// window, the second stores the cells. Nothing is drawn until the cells are sorted, so the early
// returns leave no plot begun.
void map3d_draw(Map3dSettings& S, bool FIRST, bool FREE, rt::fmat<const double> U, int ICOMP, const Map3dView& V) {
    const int IRED = 0;  // no Gauss orders dropped for the smoothed quantities
    Map3dGrid g;

    // Extents pass.
    double XMIN = 1.0E10, XMAX = -1.0E10, YMIN = 1.0E10, YMAX = -1.0E10, FMIN = 1.0E10, FMAX = -1.0E10;
    int nused = 0;
    for (int NEL = 0, k = 0, K = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        map3d_trace_element(V, NEL);
        if (!map_used(NEL)) continue;
        // K counts the used elements and picks the rectangle in XYEL, so it has to advance before
        // any other element is skipped, and in the same way in both passes.
        ++K;
        if (V.art && K > V.NART) continue;
        usfnxy(NEL, U, S.nsubel, ICOMP, 0, IRED, g.XY.view(), g.X.view(), g.Y.view(), g.F.view(), g.NOUT);
        map3d_trace_element(V, NEL);
        // The laid-out nodes replace the real ones before the window test, so window and extents
        // refer to what is drawn.
        if (V.art) map3d_art_nodes(V.XYEL, K, g.XY);
        if (V.window && !map3d_inside(V, g.XY)) continue;
        ++nused;
        for (int n = 1; n <= 9; ++n) {
            double x = g.XY(1, n), y = g.XY(2, n);
            map3d_stretch(V, x, y);
            XMIN = std::min(XMIN, x), XMAX = std::max(XMAX, x);
            YMIN = std::min(YMIN, y), YMAX = std::max(YMAX, y);
        }
        // NOUT cells a side have NOUT + 1 grid points.
        for (int j = 1; j <= g.NOUT + 1; ++j)
            for (int i = 1; i <= g.NOUT + 1; ++i) FMIN = std::min(FMIN, g.F(i, j)), FMAX = std::max(FMAX, g.F(i, j));
    }
    map3d_trace_mark(V, "AFTER FIRST LOOP...", "NRELEM", cdata.NRELEM);
    // Leaves before irout is set, so the next plot still counts as the first.
    if (nused == 0) {
        ffld::ffldou(0, 5, "NOTHING TO DRAW");
        ffld::skip_card_names();
        return;
    }

    // Box heights.
    if (map_has("RESET")) S.ireset = 1;
    if (map_has("NO-RESET")) S.ireset = 0;
    // A first plot with free heights takes them from the data and switches following on, even
    // against NO-RESET. Later free plots follow the data until NO-RESET; a given MIN or MAX leaves
    // the heights alone here.
    if (FREE && (S.ireset == 1 || FIRST)) {
        S.fminl = FMIN;
        S.fmaxl = FMAX;
        S.ireset = 1;
    }
    // One end given on the first plot: the other from the data.
    if (FIRST && S.fminl == 1.0E10) S.fminl = FMIN;
    if (FIRST && S.fmaxl == -1.0E10) S.fmaxl = FMAX;
    S.irout = 100;
    ffld::ffldou(0, 5, "MIN= " + rt::fmt::E(FMIN, 12, 4) + " MAX= " + rt::fmt::E(FMAX, 12, 4));
    // A constant field has no height to scale: C below would divide by zero.
    if (FMAX == FMIN) {
        ffld::ffldou(0, 5, "NOTHING TO DRAW");
        ffld::skip_card_names();
        return;
    }

    // The picture window: the projected corners of the enlarged box, kept in single precision.
    double EXMIN = XMIN, EXMAX = XMAX, EYMIN = YMIN, EYMAX = YMAX;
    map_widen(EXMIN, EXMAX, static_cast<double>(1.1F));
    map_widen(EYMIN, EYMAX, static_cast<double>(1.1F));
    wplotinf.RW(5) = static_cast<float>(EXMIN), wplotinf.RW(6) = static_cast<float>(EYMIN);
    wplotinf.RW(7) = static_cast<float>(EXMAX), wplotinf.RW(8) = static_cast<float>(EYMAX);
    // Read back so that the window is computed from the very values RW keeps.
    EXMIN = wplotinf.RW(5), EYMIN = wplotinf.RW(6), EXMAX = wplotinf.RW(7), EYMAX = wplotinf.RW(8);
    // The data range is made 0.7 times as high as the longer side of the plan. On a plan of 4 by 2
    // with values 10 to 30, C = 0.7 * 4 / 20 = 0.14 and the surface is 2.8 high. The box uses the
    // same C, so MIN=0 lowers its floor from 1.4 to 0 without flattening the surface.
    const double C = static_cast<double>(0.7F) * std::max(XMAX - XMIN, YMAX - YMIN) / (FMAX - FMIN);
    const double ZLO = S.fminl * C, ZHI = S.fmaxl * C;
    const Map3dProjection pr(S.xd, S.yd, S.zd);
    {
        const Map3dBox wide(EXMIN, EXMAX, EYMIN, EYMAX, ZLO, ZHI, pr);
        // Which corners are outermost depends on the view, so all eight are compared.
        cxmin = {1.0E30, -1.0E30, 1.0E30, -1.0E30};
        for (int k = 1; k <= 8; ++k) {
            cxmin.XMIN = std::min(cxmin.XMIN, wide.XP(k)), cxmin.XMAX = std::max(cxmin.XMAX, wide.XP(k));
            cxmin.YMIN = std::min(cxmin.YMIN, wide.YP(k)), cxmin.YMAX = std::max(cxmin.YMAX, wide.YP(k));
        }
    }

    // Cell pass: the cells and their depths into the cell store.
    auto& W = cworksp.WORK;
    int NCELL = 0;
    for (int NEL = 0, k = 0, K = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        ++K;
        if (V.art && K > V.NART) continue;
        usfnxy(NEL, U, S.nsubel, ICOMP, 1, IRED, g.XY.view(), g.X.view(), g.Y.view(), g.F.view(), g.NOUT);
        const int N = g.NOUT;
        // Only the positions are replaced, by an even grid over the rectangle; the field values
        // stay. With N = 4 and x from 0 to 2, column 2 lies at x = 0.5.
        if (V.art) {
            map3d_art_nodes(V.XYEL, K, g.XY);
            const double x1 = g.XY(1, 1), x2 = g.XY(1, 2), y1 = g.XY(2, 1), y4 = g.XY(2, 4);
            for (int j = 1; j <= N + 1; ++j)
                for (int i = 1; i <= N + 1; ++i) {
                    g.X(i, j) = x1 + (i - 1) * (x2 - x1) / N;
                    g.Y(i, j) = y1 + (j - 1) * (y4 - y1) / N;
                }
        }
        if (V.window && !map3d_inside(V, g.XY)) continue;
        for (int j = 1; j <= N; ++j) {
            for (int i = 1; i <= N; ++i) {
                // Tested before the cell is written, so the cells never run into the sort records.
                if (++NCELL > kCells3d) {
                    rt::term_write(rt::fmt::free("NO ROOM FOR STORAGE IN MAP3D"));
                    rt::term_write(rt::fmt::free("TRY WITH SMALLER DIVISION=.."));
                    ffld::skip_card_names();
                    return;
                }
                // The corners go round the cell, so that the four points form a closed outline.
                const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
                const int o = 12 * (NCELL - 1);
                double depth = -1.0E30;
                for (int c = 0; c < 4; ++c) {
                    double x = g.X(ci[c], cj[c]), y = g.Y(ci[c], cj[c]);
                    map3d_stretch(V, x, y);
                    W(o + 1 + c) = x;
                    W(o + 5 + c) = y;
                    W(o + 9 + c) = g.F(ci[c], cj[c]);
                    // The depth of a cell is that of its nearest corner, measured along the
                    // horizontal part of the view direction; the height takes no part.
                    depth = std::max(depth, S.xd * x + S.yd * y);
                }
                // Negated so that rising order puts the nearest cell first. Depths 3, 7, 5 give
                // the order 2, 3, 1, and the drawing loop, running backwards, draws cells 1, 3, 2.
                W(kMap3dSortWord + 2 * NCELL - 1) = -depth;
                W(kMap3dSortWord + 2 * NCELL) = NCELL;
            }
        }
    }
    map3d_trace_mark(V, "AFTER SECOND LOOP...", "KUKU", NCELL);

    // Nearest cells first.
    gnsort(rt::fmat<double>(&W(kMap3dSortWord + 1), 2, NCELL), 2, 1, NCELL);

    // Frame, back of the box.
    cscale.MODE = 2;
    start1();
    if (V.colormap2) colormap(2);
    // The drawn box fits the surface itself; the enlarged one only gave the picture its margin.
    const Map3dBox box(XMIN, XMAX, YMIN, YMAX, ZLO, ZHI, pr);
    mdrtit();
    // The back faces come before the surface, which may cover them, and the front faces after it.
    box.faces(-1, S);

    // The surface, farthest cell first.
    rt::Arr2<double, 2, 4> POLY;
    for (int r = NCELL; r >= 1; --r) {
        const int o = 12 * (static_cast<int>(W(kMap3dSortWord + 2 * r)) - 1);
        for (int c = 1; c <= 4; ++c) {
            const double x = W(o + c), y = W(o + 4 + c);
            POLY(1, c) = pr.P(x, y);
            // The store holds field values, so C is applied here, as it was to ZLO and ZHI.
            POLY(2, c) = pr.Q(x, y, C * W(o + 8 + c));
        }
        // The fill hides what was drawn behind the cell; without it the outlines of all cells stay
        // visible.
        if (S.nfill == 1) mfill(4, std::as_const(POLY).view(), 1);
        for (int c = 0; c < 4; ++c) {
            const int a = (c + 3) % 4 + 1, b = c + 1;  // 4 to 1, 1 to 2, 2 to 3, 3 to 4
            int IC = 0;
            mline(POLY(1, a), POLY(2, a), POLY(1, b), POLY(2, b), IC);
        }
    }

    // Front of the box, legend.
    box.faces(1, S);
    // The legend shows the range of the data, which can differ from the heights of the box.
    flegen("MIN=", FMIN);
    flegen("MAX=", FMAX);
    map_set_legend();
    legend();
    endpl();
}

void mapc3d(rt::fmat<const double> U, int /*LDU: U's own*/, int ICOMP) {
    auto& S = cmapc3d.s;
    // Taken once at the start, because map3d_draw sets irout to 100.
    const bool first = S.irout != 100;
    map3d_view_options(S, first, 1);
    const bool free = map3d_range_options(S, first);
    map3d_draw(S, first, free, U, ICOMP, Map3dView{});
}

}  // namespace bostra
