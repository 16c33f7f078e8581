// graphwr: the flow mesh plot: the active elements of the current set in the colours of their
// node orders, possibly stretched across a direction or laid out in artificial coordinates,
// with contour lines of a component and node and element numbers.
#include "bostra/menus/usertg0/graphwr.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/menus/usertg0/art_nodes.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr double kGraphwrZooTolerance = 1.0e-10;

using GraphwrNodes = rt::Arr2<double, 2, 9>;

// The number of option KEY (its value K) on the current card, or DEFAULT when it has none.
double graphwr_value(std::string_view KEY, int K, double DEFAULT) {
    const ffld::Value& v = ffld::taken().value(KEY, K);
    return v.NUMBER ? v.real : DEFAULT;
}

// Where one plot puts the elements: the element window of ZOO, the stretch, the artificial
// layout.
struct GraphwrPlace {
    double X1 = -1.0e10, X2 = 1.0e10, Y1 = -1.0e10, Y2 = 1.0e10;
    bool stretch = false;
    double C = 1, S = 0, YMULT = 1;
    bool art = false;
    int NART = 0;

    // The nine points of element NEL, the K-th of the walk over the set.
    void nodes(int NEL, int K, GraphwrNodes& XY) const {
        if (!art) {
            nodcor(NEL, XY.view());
            return;
        }
        art_nodes(std::as_const(cgraphwrw.W2).view(), K, XY.view());
    }

    bool inside(const GraphwrNodes& XY) const {
        const double t = kGraphwrZooTolerance;
        return !(XY(1, 1) < X1 - t || XY(1, 2) > X2 + t || XY(2, 1) < Y1 - t || XY(2, 3) > Y2 + t);
    }

    void stretched(double& X, double& Y) const {
        if (!stretch) return;
        const double a = X * C + Y * S, b = (Y * C - X * S) * YMULT;
        X = a * C - b * S;
        Y = b * C + a * S;
    }

    void stretched(GraphwrNodes& XY) const {
        for (int k = 1; k <= 9; ++k) stretched(XY(1, k), XY(2, k));
    }

    // The sampling grid X, Y of N x N cells on the element drawn at the points XY: the
    // artificial layout maps the master square bilinearly onto its rectangle; then the stretch.
    void grid(const GraphwrNodes& XY, int N, rt::Arr2<double, 33, 33>& X, rt::Arr2<double, 33, 33>& Y) const {
        const double h = 2.0 / N;
        for (int j = 1; j <= N + 1; ++j)
            for (int i = 1; i <= N + 1; ++i) {
                if (art) cordin(std::as_const(XY).view(), -1 + (i - 1) * h, -1 + (j - 1) * h, X(i, j), Y(i, j));
                stretched(X(i, j), Y(i, j));
            }
    }
};

// The grids of one element.
struct GraphwrGrid {
    GraphwrNodes XY, XYE;
    rt::Arr2<double, 33, 33> X, Y, F;
    int N = 0;
};

}  // namespace

void graphwr(int /*IPLOT*/, int NODLAB, int ELELAB, rt::fmat<const double> UNEW, int /*ICOLU: UNEW's own*/,
             int& ICOMP) {
    auto& s = cgraphwr;
    cgraph.IGRAPH = 1;
    const bool first = s.irout != 100;

    // Options, those the reader took of the current card (kFlowGraphOptions).
    const ffld::Taken& card = ffld::taken();
    if (graph_zoom(first, s.izoom, s.xminl, s.yminl, s.xmaxl, s.ymaxl)) ICOMP = 0;
    if (first) s.nsubel = map_default_division();
    if (card.has("DIVISION") && card.number("DIVISION")) {
        const double v = card.real("DIVISION");
        s.nsubel = (v < 0 || v >= 6) ? map_default_division() : static_cast<int>(v);
    }
    int nlevel = graph_levels();
    if (card.has("YMULT")) {
        s.IYMULT = 1;
        s.YMULT = graphwr_value("YMULT", 1, s.YMULT);
    }
    if (card.has("TG")) s.TG = graphwr_value("TG", 1, s.TG);
    if (card.has("ART")) s.IART = 1;
    if (card.has("NOART")) s.IART = 0;
    GraphwrPlace w;
    if (card.has("ZOO")) {
        w.X1 = graphwr_value("ZOO", 1, w.X1);
        w.X2 = graphwr_value("ZOO", 2, w.X2);
        w.Y1 = graphwr_value("ZOO", 3, w.Y1);
        w.Y2 = graphwr_value("ZOO", 4, w.Y2);
        rt::term_write(rt::fmt::free("ZOOMING WITH: ", w.X1, w.X2, w.Y1, w.Y2));
    }
    if (s.IYMULT == 1) {
        w.stretch = true;
        w.YMULT = s.YMULT;
        w.C = 1 / std::sqrt(1 + s.TG * s.TG);
        w.S = s.TG * w.C;
    }
    if (s.IART == 1) {
        w.art = true;
        auto& a = cgraphwrw;
        estimator_plot_services().artcoord(a.W1.view(), 1500, a.W2.view(), 1500, a.LIST.view(), a.NART,
                                           kArtcoordOfAPlot.CARRIES);
        w.NART = a.NART;
    }

    // F(NEL) for each element drawn: in the set (and laid out), inside ZOO; g.XY its points.
    GraphwrGrid g;
    auto each_drawn = [&](auto&& F) {
        int NEL = 0, K = 0;
        for (int IEL = 1; IEL <= cdata.NRELEM; ++IEL) {
            NEL = nelcon(NEL);
            if (!map_used(NEL)) continue;
            ++K;
            if (w.art && K > w.NART) continue;
            w.nodes(NEL, K, g.XY);
            if (!w.inside(g.XY)) continue;
            w.stretched(g.XY);
            F(NEL);
        }
    };
    int nused = 0;
    each_drawn([&](int) { ++nused; });
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO PLOT **");
        return;
    }

    // The extent of the points drawn, and the range of the component on them.
    auto values = [&](int NEL, int IGAUSS) {
        usfnxy(NEL, UNEW, s.nsubel, ICOMP, IGAUSS, 0, g.XYE.view(), g.X.view(), g.Y.view(), g.F.view(), g.N);
    };
    auto range = [&](double& FMIN, double& FMAX) {
        FMIN = 1.0e10;
        FMAX = -1.0e10;
        each_drawn([&](int NEL) {
            values(NEL, 0);
            for (int j = 1; j <= g.N + 1; ++j)
                for (int i = 1; i <= g.N + 1; ++i) FMIN = std::min(FMIN, g.F(i, j)), FMAX = std::max(FMAX, g.F(i, j));
        });
    };
    if (s.izoom == 0) {
        s.xminl = s.yminl = 1.0e10;
        s.xmaxl = s.ymaxl = -1.0e10;
        each_drawn([&](int) {
            for (int k = 1; k <= 9; ++k) {
                s.xminl = std::min(s.xminl, g.XY(1, k)), s.xmaxl = std::max(s.xmaxl, g.XY(1, k));
                s.yminl = std::min(s.yminl, g.XY(2, k)), s.ymaxl = std::max(s.ymaxl, g.XY(2, k));
            }
        });
        if (ICOMP != 0) {
            range(s.fmin, s.fmax);
            s.hasf = 1;
        }
    } else if (ICOMP != 0 && s.hasf == 0) {
        // A zoomed plot spreads its levels over the range of the last unzoomed one; without one,
        // over the elements drawn.
        range(s.fmin, s.fmax);
        s.hasf = 1;
    }
    std::array<double, kGraphLevels + 1> lev{};
    graph_open(s, ICOMP, nlevel, rt::fvec<double>(lev.data(), kGraphLevels + 1));
    const rt::fvec<const double> LEV(lev.data(), nlevel + 1);

    each_drawn([&](int NEL) {
        const auto xy = std::as_const(g.XY).view();
        if (s.izoom == 1 && !inwind(NEL, cxmin.XMIN, cxmin.XMAX, cxmin.YMIN, cxmin.YMAX, xy)) return;
        graph_element(NEL, xy);
        if (ICOMP == 0) return;
        values(NEL, 1);
        w.grid(g.XY, g.N, g.X, g.Y);
        graph_contours(std::as_const(g.X).view(), std::as_const(g.Y).view(), std::as_const(g.F).view(), g.N, LEV,
                       nlevel);
    });

    if (NODLAB == 1 || ELELAB == 1) {
        mfont(1);
        rt::Arr1<int, 9> NODE, ORD;
        each_drawn([&](int NEL) {
            graph_nicks(NEL, NODE.view(), ORD.view());
            mtcolor(machine.MACHINE == 1 ? std::max(1, std::abs(ORD(9))) : 1);
            graph_labels(NEL, std::as_const(g.XY).view(), NODLAB, ELELAB);
        });
    }
    graph_close();
}

}  // namespace bostra
