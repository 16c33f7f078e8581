// diserr2: the subdomains of the block-Jacobi solver, drawn from the records of the subdomain
// file: the elements of every patch outlined, with a slightly smaller box round the patch.
#include <algorithm>
#include <memory>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/menus/usertg0/element_display.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "ffld/reader.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The box round a patch's elements (x of vertices 1 and 2, y of vertices 1 and 4).
struct Diserr2Box {
    double X1 = 1.0e10, X2 = -1.0e10, Y1 = 1.0e10, Y2 = -1.0e10;
    void widen(const DisplayNodes& XY) {
        X1 = std::min({X1, XY(1, 1), XY(1, 2)}), X2 = std::max({X2, XY(1, 1), XY(1, 2)});
        Y1 = std::min({Y1, XY(2, 1), XY(2, 4)}), Y2 = std::max({Y2, XY(2, 1), XY(2, 4)});
    }
    bool leaves(const DisplayZoom& z) const {
        return z.on && (X1 < z.X1 - z.TOL || X2 > z.X2 + z.TOL || Y1 < z.Y1 - z.TOL || Y2 > z.Y2 + z.TOL);
    }
};

}  // namespace

void diserr2(int IUNIT) {
    rt::term_write(rt::fmt::free("DISERR2: PRC=?"));
    double PRC = 0;
    // The card of PRC carries the display's options (kDiserr2Options).
    PRC = read_tool_answer(kDiserr2Shrink).real;
    const gutil::Trace t(gutil::routine<"diserr2">, "DISERR1");

    int NLEVEL = 13;
    display_levels("DISERR2", NLEVEL);
    display_elset();
    const DisplayZoom zoom = display_zoom("ZOO", 1.0e-10);
    const double F = display_margin();

    // The box of the elements shown.
    double XMIN = 1.0e10, XMAX = -1.0e10, YMIN = 1.0e10, YMAX = -1.0e10;
    DisplayNodes XY;
    int shown = 0;
    for (int NEL = 0, IEL = 1; IEL <= cdata.NRELEM; ++IEL) {
        NEL = nelcon(NEL);
        if (!map_used(NEL)) continue;
        nodcor(NEL, XY.view());
        if (!zoom.inside(XY)) continue;
        ++shown;
        for (int k = 1; k <= 9; ++k) {
            XMIN = std::min(XMIN, XY(1, k)), XMAX = std::max(XMAX, XY(1, k));
            YMIN = std::min(YMIN, XY(2, k)), YMAX = std::max(YMAX, XY(2, k));
        }
    }
    rt::term_write(rt::fmt::free("DISERR2: XMIN...", XMIN, XMAX, YMIN, YMAX));
    if (shown == 0) {
        rt::term_write(rt::fmt::free("DISERR2: NO ELEMENT TO SHOW: NOTHING DRAWN"));
        ffld::skip_card_names();
        return;
    }
    display_window(XMIN, XMAX, YMIN, YMAX, F);

    auto& p = estimator_plot_services();
    cscale.MODE = 1;
    claser.IDEV(3) = NLEVEL;
    p.start1();
    colormap(2);

    const double D = PRC * (cxmin.YMAX - cxmin.YMIN);
    const auto R = std::make_unique<Subrec>();
    DisplayOutline OUT;
    for (int J = 1; J <= cdata.nrelin; ++J) {
        subrec_get(IUNIT, J, *R);
        bool outside = false;
        // Each node of the record and each of its entries: 10 x patch + vertex of the patch
        // at the node; a patch is drawn once, at its vertex 1.
        for (int n = 1; n <= R->NODTOT && !outside; ++n) {
            for (int i = 0; i < R->NRSUBNOD(n) && !outside; ++i) {
                const int P = R->LSUBNOD(R->IPSUBNOD(n) + i);
                const int patch = P / 10;
                if (P % 10 != 1 || patch < 1 || patch > R->NRSUBT) continue;
                Diserr2Box box;
                const int first = std::max(R->IPELSUB(patch), 1);
                const int last = std::min(R->IPELSUB(patch) + R->NRELSUB(patch) - 1, R->NRELEMI);
                for (int e = first; e <= last; ++e) {
                    const int NEL = R->LELSUB(e);
                    if (NEL < 1) continue;
                    if (!map_used(NEL)) {
                        outside = true;
                        break;
                    }
                    nodcor(NEL, XY.view());
                    box.widen(XY);
                    if (!zoom.inside(XY)) continue;
                    const int NP = display_outline(NEL, XY, OUT);
                    int IC = 0;
                    p.mpline(NP, std::as_const(OUT).view(), IC);
                }
                if (outside || box.leaves(zoom)) continue;
                rt::Arr2<double, 2, 5> B;
                const double x[5] = {box.X1 + D, box.X2 - D, box.X2 - D, box.X1 + D, box.X1 + D};
                const double y[5] = {box.Y1 + D, box.Y1 + D, box.Y2 - D, box.Y2 - D, box.Y1 + D};
                for (int k = 1; k <= 5; ++k) B(1, k) = x[k - 1], B(2, k) = y[k - 1];
                int IC = 0;
                p.mpline(5, std::as_const(B).view(), IC);
            }
        }
    }
    p.endpl();
}

}  // namespace bostra
