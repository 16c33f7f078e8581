// mapcnc: the contour map of a solution component or derived quantity over the active
// elements: colour bands (or the contour lines of the levels on a monochrome map), the sides
// on the boundary (or every side), the colour key, the title block and the legend.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kMapcncMaxLevels = 64;  // room of the level table (opscal may add a step or two)

// The grids of one element.
struct MapcncGrid {
    rt::Arr2<double, 2, 9> XY;
    rt::Arr2<double, 33, 33> X, Y, F;
    int NOUT = 0;
};

void mapcnc_mark(std::string_view TEXT, const gutil::Trace& tr, int IFCASE) {
    rt::term_write(rt::fmt::free(TEXT));
    tr.value("IFCASE", IFCASE);
}

}  // namespace

// Writes the bands (or contour lines) and the sides of the N x N cells of one element's grids.
void map_draw_cells(const rt::fmat<const double> X, const rt::fmat<const double> Y, const rt::fmat<const double> F,
                    int N, rt::fvec<const double> LEV, int NLEVEL, int IFCOL, double FTOP, rt::fvec<const int> NEIG,
                    int IMESH) {
    std::array<double, 4> XC{}, YC{}, FC{};
    rt::Arr2<double, 2, 8> POLY;
    rt::Arr2<double, 4, 2> SEG;
    int ic = 0;
    for (int j = 1; j <= N; ++j) {
        for (int i = 1; i <= N; ++i) {
            const std::array<int, 4> ci{i, i + 1, i + 1, i}, cj{j, j, j + 1, j + 1};
            for (std::size_t c = 0; c < 4; ++c) {
                XC[c] = X(ci[c], cj[c]);
                YC[c] = Y(ci[c], cj[c]);
                FC[c] = F(ci[c], cj[c]);
            }
            const rt::fvec<const double> xc(XC.data(), 4), yc(YC.data(), 4);
            const rt::fvec<double> fc(FC.data(), 4);
            int NP = 0, NSEG = 0;
            for (int k = 1; k <= NLEVEL; ++k) {
                quadr1(xc, yc, fc, LEV(k), LEV(k + 1), NP, POLY.view(), NSEG, SEG.view());
                if (NP == 0) continue;
                if (IFCOL == 1) {
                    mfill(NP, std::as_const(POLY).view(), k);
                } else {
                    for (int s = 1; s <= NSEG; ++s) mline(SEG(1, s), SEG(2, s), SEG(3, s), SEG(4, s), ic);
                }
            }
            // The top band once more, up to the largest value: values above the top level
            // take the top colour. A largest value below the band's lower end has nothing to
            // fill (the band would be turned round).
            if (IFCOL == 1 && FTOP > LEV(NLEVEL)) {
                quadr1(xc, yc, fc, LEV(NLEVEL), FTOP, NP, POLY.view(), NSEG, SEG.view());
                if (NP != 0) mfill(NP, std::as_const(POLY).view(), NLEVEL);
            }
            const auto side = [&](int s) { return IMESH == 1 || NEIG(s) == 0; };
            if (i == 1 && side(4)) mline(XC[0], YC[0], XC[3], YC[3], ic);
            if (i == N && side(2)) mline(XC[1], YC[1], XC[2], YC[2], ic);
            if (j == 1 && side(1)) mline(XC[0], YC[0], XC[1], YC[1], ic);
            if (j == N && side(3)) mline(XC[3], YC[3], XC[2], YC[2], ic);
        }
    }
}

// The level table of NLEVEL bands between FMINL and FMAXL.
void map_level_table(double FMINL, double FMAXL, int NLEVEL, rt::fvec<double> LEV) {
    for (int k = 1; k <= NLEVEL + 1; ++k) LEV(k) = FMINL + (k - 1) * (FMAXL - FMINL) / NLEVEL;
}

// A level range of no width is opened a little, so that the bands stay apart.
void map_open_range(double& FMINL, double& FMAXL) {
    if (FMAXL != FMINL) return;
    const double d = FMINL != 0 ? 1.0E-3 * (FMINL < 0 ? -FMINL : FMINL) : 1.0E-3;
    FMINL -= d;
    FMAXL += d;
}

void mapcnc(rt::fmat<const double> U, int /*LDU: U's own*/, int IFCASE) {
    auto& s = cmapcnc.s;
    const bool first = s.irout != 100;
    const gutil::Trace tr(gutil::routine<"mapcnc">, "MAPCNC");

    // Options.
    int izoom = 0;
    double zx1 = 0, zy1 = 0, zx2 = 0, zy2 = 0;
    if (map_has("ZOOM") && !first) getzoom(zx1, zy1, zx2, zy2, izoom);
    const MapRange range = map_range_options(s, first);
    if (map_option_is("GRID", "ON")) s.imesh = 1;
    if (map_option_is("GRID", "OFF")) s.imesh = 0;
    map_elset();
    if (map_has("RESET")) {
        izoom = 0;
        s.ireset = 1;
    }
    const bool noscale = map_has("NOSCALE");
    if (noscale) rt::term_write(rt::fmt::free("NOSCALE..."));
    if (tr) mapcnc_mark("MAPCNC 1...", tr, IFCASE);
    const int IRED = 0;  // no Gauss orders dropped for the smoothed quantities

    MapcncGrid g;
    double XMIN = 1.0E10, XMAX = -1.0E10, YMIN = 1.0E10, YMAX = -1.0E10;
    int nused = 0;
    if (izoom == 1) {
        XMIN = std::min(zx1, zx2), XMAX = std::max(zx1, zx2);
        YMIN = std::min(zy1, zy2), YMAX = std::max(zy1, zy2);
        double wx1 = XMIN, wx2 = XMAX, wy1 = YMIN, wy2 = YMAX;
        map_widen(wx1, wx2, static_cast<double>(1.1F));
        map_widen(wy1, wy2, static_cast<double>(1.1F));
        for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
            NEL = nelcon(NEL);
            if (!map_used(NEL)) continue;
            nodcor(NEL, g.XY.view());
            if (inwind(NEL, wx1, wx2, wy1, wy2, std::as_const(g.XY).view())) ++nused;
        }
    } else {
        // Extents pass.
        double fmin = 1.0E10, fmax = -1.0E10;
        for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
            NEL = nelcon(NEL);
            if (!map_used(NEL)) continue;
            ++nused;
            usfnxy(NEL, U, s.nsubel, IFCASE, 0, IRED, g.XY.view(), g.X.view(), g.Y.view(), g.F.view(), g.NOUT);
            for (int n = 1; n <= 9; ++n) {
                XMIN = std::min(XMIN, g.XY(1, n)), XMAX = std::max(XMAX, g.XY(1, n));
                YMIN = std::min(YMIN, g.XY(2, n)), YMAX = std::max(YMAX, g.XY(2, n));
            }
            for (int j = 1; j <= g.NOUT + 1; ++j)
                for (int i = 1; i <= g.NOUT + 1; ++i) {
                    if (!std::isfinite(g.F(i, j))) {
                        ffld::ffldou(0, 2, "** ELEMENT " + std::to_string(NEL) +
                                               " HAS A VALUE THAT IS NOT A FINITE NUMBER: NO MAP **");
                        return;
                    }
                    fmin = std::min(fmin, g.F(i, j)), fmax = std::max(fmax, g.F(i, j));
                }
        }
        if (nused > 0) {
            s.fmin = fmin;
            s.fmax = fmax;
        }
    }
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO MAP **");
        return;
    }
    if (tr) mapcnc_mark("MAPCNC 2...", tr, IFCASE);

    // Level range.
    const bool following = izoom != 1 && map_follow(s, first, range);
    s.irout = 100;

    ffld::ffldou(0, 5, "MIN= " + rt::fmt::E(s.fmin, 12, 4) + " MAX= " + rt::fmt::E(s.fmax, 12, 4));
    mapcnc_mark("MAPCNC 1...", tr, IFCASE);

    map_widen(XMIN, XMAX, static_cast<double>(1.1F));
    map_widen(YMIN, YMAX, static_cast<double>(1.1F));
    cxmin = {XMIN, XMAX, YMIN, YMAX};

    // Levels.
    // A kept range keeps its rounded bands, so that kept colours mean the same values.
    map_round(s, first, following, range, kMapcncMaxLevels - 1);
    std::array<double, kMapcncMaxLevels> lev{};
    const rt::fvec<double> LEV(lev.data(), s.nlevel + 1);
    map_level_table(s.fminl, s.fmaxl, s.nlevel, LEV);

    // Plot frame, key.
    mapcnc_mark("MAPCNC 3...", tr, IFCASE);
    cscale.MODE = 1;
    start1();
    claser.IDEV(4) = 1;
    colormap(2);
    claser.IDEV(3) = s.nlevel;
    mapcnc_mark("MAPCNC 4...", tr, IFCASE);
    mdrtit();
    mapcnc_mark("MAPCNC 41...", tr, IFCASE);
    rt::term_write(rt::fmt::free("NLEVEL=", s.nlevel));
    rt::fmt::Free fn;
    fn << "FN=";
    for (int k = 1; k <= s.nlevel + 1; ++k) fn << LEV(k);
    rt::term_write(fn.str());
    if (!noscale) mdrsca(LEV, s.nlevel, s.ifcol);
    mapcnc_mark("MAPCNC 42...", tr, IFCASE);
    clipon();
    mapcnc_mark("MAPCNC 5...", tr, IFCASE);

    // Drawing pass.
    rt::Arr1<int, 8> NEIG;
    for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        if (izoom == 1) {
            nodcor(NEL, g.XY.view());
            if (!inwind(NEL, cxmin.XMIN, cxmin.XMAX, cxmin.YMIN, cxmin.YMAX, std::as_const(g.XY).view())) continue;
        }
        neigbr(NEL, NEIG.view());
        usfnxy(NEL, U, s.nsubel, IFCASE, 1, IRED, g.XY.view(), g.X.view(), g.Y.view(), g.F.view(), g.NOUT);
        map_draw_cells(std::as_const(g.X).view(), std::as_const(g.Y).view(), std::as_const(g.F).view(), g.NOUT, LEV,
                       s.nlevel, s.ifcol, s.fmax, std::as_const(NEIG).view(), s.imesh);
    }

    mapcnc_mark("MAPCNC 6...", tr, IFCASE);
    clipoff();
    flegen("MIN=", s.fmin);
    flegen("MAX=", s.fmax);
    map_set_legend();
    legend();
    mapcnc_mark("MAPCNC 7...", tr, IFCASE);
    endpl();
}

}  // namespace bostra
