// graph: the mesh plot of the data base, with contour lines of a component; graphd: the
// deformed-mesh display; and what the mesh plots share: an element in the colours of its node
// orders, contour lines across an element's grid, the level count and the degree-of-freedom
// line of the legend.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "gutil/utils.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

constexpr int kGraphDefaultLevels = 13;
constexpr int kGraphLevelTable = 260;  // the levels LEVEL may ask for, plus one

// The master points of the inner quadrilateral, halfway between the middle and the vertices.
constexpr std::array<double, 4> kGraphInnerXi{-0.5, 0.5, 0.5, -0.5};
constexpr std::array<double, 4> kGraphInnerEta{-0.5, -0.5, 0.5, 0.5};

// An order as the colours take it: its absolute value, 0 counting as 1.
int graph_colour(int ORD) { return std::max(1, std::abs(ORD)); }

// The grids of one element.
struct GraphGrid {
    rt::Arr2<double, 2, 9> XY;
    rt::Arr2<double, 33, 33> X, Y, F;
    int N = 0;
};

// Calls F(NEL) for each active element of the current set, in tree order.
template <class Fn>
void graph_each(Fn&& F) {
    for (int NEL = 0, k = 0; k < cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (map_used(NEL)) F(NEL);
    }
}

// The value range of component ICOMP over the elements of the current set.
void graph_range(rt::fmat<const double> U, int ICOMP, int NSUBEL, GraphGrid& g, double& FMIN, double& FMAX) {
    FMIN = 1.0E10;
    FMAX = -1.0E10;
    graph_each([&](int NEL) {
        usfnxy(NEL, U, NSUBEL, ICOMP, 0, 0, g.XY.view(), g.X.view(), g.Y.view(), g.F.view(), g.N);
        for (int j = 1; j <= g.N + 1; ++j)
            for (int i = 1; i <= g.N + 1; ++i) FMIN = std::min(FMIN, g.F(i, j)), FMAX = std::max(FMAX, g.F(i, j));
    });
}

}  // namespace

void graph_nicks(int NEL, rt::fvec<int> NODE, rt::fvec<int> ORD) {
    int NROW = 0;
    findno(NEL, NROW);
    for (int k = 1; k <= 9; ++k) {
        int M = 0, K = 0;
        gutil::decode(celem.nick(k, NROW), M, K);
        NODE(k) = std::abs(M);
        ORD(k) = K;
    }
}

void graph_element(int NEL, rt::fmat<const double> XY) {
    rt::Arr1<int, 9> NODE, ORD;
    graph_nicks(NEL, NODE.view(), ORD.view());
    rt::Arr2<double, 2, 4> P;
    for (int k = 1; k <= 4; ++k)
        cordin(XY, kGraphInnerXi[static_cast<std::size_t>(k - 1)], kGraphInnerEta[static_cast<std::size_t>(k - 1)],
               P(1, k), P(2, k));
    const bool colour = machine.MACHINE == 1;
    bool uniform = true;
    for (int k = 6; k <= 9; ++k) uniform = uniform && std::abs(ORD(k)) == std::abs(ORD(5));
    uniform = uniform || !colour;

    // The outline R and, side by side, the strips Q between the outline and the inner points.
    rt::Arr2<double, 2, 50> R, Q;
    R(1, 1) = XY(1, 1);
    R(2, 1) = XY(2, 1);
    int K = 2;
    for (int k = 1; k <= 4; ++k) {
        const int c = graph_colour(ORD(4 + k));
        const int next = k % 4 + 1;
        int NP = 0;
        if (c == 1) {
            for (const int p : {k, next}) {
                ++NP;
                Q(1, NP) = XY(1, p);
                Q(2, NP) = XY(2, p);
            }
            R(1, K) = XY(1, next);
            R(2, K) = XY(2, next);
            ++K;
        } else {
            quaint(k, XY, NP, K, 1.0, Q.view(), R.view());
        }
        for (const int p : {next, k}) {
            ++NP;
            Q(1, NP) = P(1, p);
            Q(2, NP) = P(2, p);
        }
        if (!uniform) mfill(NP, std::as_const(Q).view(), c);
    }
    // Closed with vertex 1: K - 1 points.
    R(1, K - 1) = XY(1, 1);
    R(2, K - 1) = XY(2, 1);
    const auto r = std::as_const(R).view();
    if (uniform && colour) mfill(K - 2, r, graph_colour(ORD(5)));
    int ic = 0;
    mpline(K - 1, r, ic);
    if (!uniform) mfill(4, std::as_const(P).view(), graph_colour(ORD(9)));
}

void graph_contours(rt::fmat<const double> X, rt::fmat<const double> Y, rt::fmat<const double> F, int N,
                    rt::fvec<const double> LEV, int NLEVEL) {
    // Every side has a neighbour as far as the cells know: no side pieces.
    const rt::Arr1<int, 8> inner{{1, 1, 1, 1, 1, 1, 1, 1}};
    map_draw_cells(X, Y, F, N, LEV, NLEVEL, 0, kMapNoTopFill, inner.view(), 0);
}

bool graph_zoom(bool FIRST, int& IZOOM, double& XMIN, double& YMIN, double& XMAX, double& YMAX) {
    if (FIRST) IZOOM = 0;
    if (map_has("ZOOM") && !FIRST) {
        int iz = 0;
        getzoom(XMIN, YMIN, XMAX, YMAX, iz);
        if (XMIN > XMAX) std::swap(XMIN, XMAX);
        if (YMIN > YMAX) std::swap(YMIN, YMAX);
        IZOOM = 1;
    }
    if (!map_has("RESET")) return false;
    IZOOM = 0;
    return true;
}

int graph_levels() {
    double v = 0;
    if (!map_real("LEVEL", v)) return kGraphDefaultLevels;
    if (v < 1 || v >= kGraphLevelTable) {
        ffld::ffldou(0, 2, "** LEVEL MUST LIE BETWEEN 1 AND 259: 13 LEVELS TAKEN **");
        return kGraphDefaultLevels;
    }
    return static_cast<int>(v);
}

void graph_level_table(double FMIN, double FMAX, int& NLEVEL, rt::fvec<double> LEV) {
    map_open_range(FMIN, FMAX);
    opscal(FMIN, FMAX, NLEVEL);
    NLEVEL = std::clamp(NLEVEL, 1, kGraphLevels);
    map_level_table(FMIN, FMAX, NLEVEL, LEV);
}

void graph_open(MeshPlotState& S, int ICOMP, int& NLEVEL, rt::fvec<double> LEV) {
    S.irout = 100;
    if (ICOMP != 0) graph_level_table(S.fmin, S.fmax, NLEVEL, LEV);
    double XMIN = S.xminl, XMAX = S.xmaxl, YMIN = S.yminl, YMAX = S.ymaxl;
    map_widen(XMIN, XMAX, static_cast<double>(1.1F));
    map_widen(YMIN, YMAX, static_cast<double>(1.1F));
    cxmin = {XMIN, XMAX, YMIN, YMAX};
    cscale.MODE = 0;
    start1();
    colormap(1);
    claser.IDEV(3) = 8;
    gdrsca();
    ffld::ctitle.TITLE = "MESH";
    mdrtit();
    clipon();
}

void graph_labels(int NEL, rt::fmat<const double> XY, int INODE, int IELEM) {
    if (IELEM == 1) {
        mmovet(XY(1, 9), XY(2, 9));
        mnum(NEL);
    }
    if (INODE != 1) return;
    rt::Arr1<int, 9> NODE, ORD;
    graph_nicks(NEL, NODE.view(), ORD.view());
    for (int k = 1; k <= 9; ++k) {
        if (ORD(k) <= 0) continue;
        mmovet(XY(1, k), XY(2, k));
        mnum(NODE(k));
    }
}

void graph_close() {
    clipoff();
    flegen("D.O.F=", static_cast<double>(static_cast<float>(cdata.nrdof)));
    map_set_legend();
    legend();
    endpl();
}

void graph(int /*IDUM*/, int INODE, int IELEM, rt::fmat<const double> U, int /*ICOLU: U's own*/, int& ICOMP) {
    auto& s = cgraph1;
    cgraph.IGRAPH = 1;
    const bool first = s.irout != 100;

    // Options.
    if (graph_zoom(first, s.izoom, s.xminl, s.yminl, s.xmaxl, s.ymaxl)) ICOMP = 0;
    if (first) s.nsubel = map_default_division();
    double v = 0;
    if (map_real("DIVISION", v)) s.nsubel = (v < 0 || v >= 6) ? map_default_division() : static_cast<int>(v);
    int nlevel = graph_levels();

    int nused = 0;
    graph_each([&](int) { ++nused; });
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO PLOT **");
        return;
    }

    // The bounds and the value range.
    GraphGrid g;
    if (s.izoom == 0) {
        s.xminl = s.yminl = 1.0E10;
        s.xmaxl = s.ymaxl = -1.0E10;
        double fmin = 1.0E10, fmax = -1.0E10;
        graph_each([&](int NEL) {
            if (ICOMP != 0) {
                usfnxy(NEL, U, s.nsubel, ICOMP, 0, 0, g.XY.view(), g.X.view(), g.Y.view(), g.F.view(), g.N);
                for (int j = 1; j <= g.N + 1; ++j)
                    for (int i = 1; i <= g.N + 1; ++i) fmin = std::min(fmin, g.F(i, j)), fmax = std::max(fmax, g.F(i, j));
            } else {
                nodcor(NEL, g.XY.view());
            }
            for (int k = 1; k <= 9; ++k) {
                s.xminl = std::min(s.xminl, g.XY(1, k)), s.xmaxl = std::max(s.xmaxl, g.XY(1, k));
                s.yminl = std::min(s.yminl, g.XY(2, k)), s.ymaxl = std::max(s.ymaxl, g.XY(2, k));
            }
        });
        if (ICOMP != 0) s.fmin = fmin, s.fmax = fmax, s.hasf = 1;
    } else if (ICOMP != 0 && s.hasf == 0) {
        // A zoomed plot spreads its levels over the range of the last unzoomed one; without one,
        // over the whole set.
        graph_range(U, ICOMP, s.nsubel, g, s.fmin, s.fmax);
        s.hasf = 1;
    }
    std::array<double, kGraphLevels + 1> lev{};
    graph_open(s, ICOMP, nlevel, rt::fvec<double>(lev.data(), kGraphLevels + 1));
    const rt::fvec<const double> LEV(lev.data(), nlevel + 1);

    graph_each([&](int NEL) {
        nodcor(NEL, g.XY.view());
        const auto xy = std::as_const(g.XY).view();
        if (s.izoom == 1 && !inwind(NEL, cxmin.XMIN, cxmin.XMAX, cxmin.YMIN, cxmin.YMAX, xy)) return;
        graph_element(NEL, xy);
        if (ICOMP == 0) return;
        usfnxy(NEL, U, s.nsubel, ICOMP, 1, 0, g.XY.view(), g.X.view(), g.Y.view(), g.F.view(), g.N);
        graph_contours(std::as_const(g.X).view(), std::as_const(g.Y).view(), std::as_const(g.F).view(), g.N, LEV,
                       nlevel);
    });

    // The labels: a monochrome display writes each element's middle order.
    const bool mono = machine.MACHINE != 1;
    if (mono || INODE != 0 || IELEM != 0) {
        mfont(1);
        rt::Arr1<int, 9> NODE, ORD;
        graph_each([&](int NEL) {
            graph_nicks(NEL, NODE.view(), ORD.view());
            nodcor(NEL, g.XY.view());
            if (mono && IELEM == 0) {
                mtcolor(kColourBlack);
                mmovet(g.XY(1, 9), g.XY(2, 9));
                mnum(graph_colour(ORD(9)));
            }
            mtcolor(kColourBlack);
            graph_labels(NEL, std::as_const(g.XY).view(), INODE, IELEM);
        });
    }
    graph_close();
}

void graphd(rt::fvec<const double> /*U1*/, rt::fvec<const double> /*U2*/) {
    auto& d = cgraphd;
    cgraph.IGRAPH = 0;
    if (d.irout != 100) {
        cdefor.SCALE = static_cast<double>(0.02F);
        d.imesh = 1;
        d.irout = 100;
    }
    double v = 0;
    if (map_real("SCALE", v)) cdefor.SCALE = v;
    map_elset();
    if (map_option_is("MESH", "ON")) d.imesh = 1;
    if (map_option_is("MESH", "OFF")) d.imesh = 0;
    // The deformed mesh is not drawn here: the failure is reported and remembered, and the
    // session goes on.
    ffld::ffldou(0, 2, "PLTMAP UNEXPECT 1");
    rt::note_failure();
}

}  // namespace bostra
