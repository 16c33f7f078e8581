// mapc3dwr: the perspective surface of the flow solution, with an element window, a stretch of
// the plane and the artificial layout of an element set.
#include <cmath>
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/plots/pltmap/map3d_blocks.hpp"
#include "bostra/plots/pltmap/map3d.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/menus/usertg0/artcoord.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "ffld/cards.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The number of option KEY (its value K) on the current card, or DEFAULT when it has none.
double mapc3dwr_value(std::string_view KEY, int K, double DEFAULT) {
    const ffld::Value& v = ffld::taken().value(KEY, K);
    return v.NUMBER ? v.real : DEFAULT;
}

}  // namespace

void mapc3dwr(rt::fmat<const double> U, int /*LDU: U's own*/, int ICOMP) {
    auto& st = cmapc3dwr;
    auto& S = st.s;
    const bool first = S.irout != 100;
    const gutil::Trace tr(gutil::routine<"mapc3dwr">, "MAPC3D");
    const gutil::Trace tr4(gutil::routine<"mapc3dwr4">, "MAPC3D4");
    Map3dView V;
    V.trace = &tr;
    V.trace_elements = gutil::cdbg.IPRINT(gutil::dbgslot(gutil::routine<"mapc3dwr4">, "MAPC3D4") + 12) != 0;

    // Options, those the reader took of the current card (kMapc3dwrOptions).
    const ffld::Taken& card = ffld::taken();
    map3d_view_options(S, first, 0);
    if (card.has("RD")) rt::term_write(rt::fmt::free("3D picture !!!"));
    const bool free = map3d_range_options(S, first);
    if (first) st.mult = 0, st.tg = 0, st.iart = 0;
    if (card.has("YMULT")) {
        st.mult = 1;
        st.ymult = mapc3dwr_value("YMULT", 1, st.ymult);
    }
    if (card.has("TG")) st.tg = mapc3dwr_value("TG", 1, st.tg);
    if (card.has("ART")) st.iart = 1;
    if (card.has("NOART")) st.iart = 0;
    if (card.has("ZOO")) {
        V.window = true;
        V.X1 = mapc3dwr_value("ZOO", 1, V.X1), V.X2 = mapc3dwr_value("ZOO", 2, V.X2);
        V.Y1 = mapc3dwr_value("ZOO", 3, V.Y1), V.Y2 = mapc3dwr_value("ZOO", 4, V.Y2);
        rt::term_write(rt::fmt::free("ZOOMING WITH: ", V.X1, V.X2, V.Y1, V.Y2));
    }
    tr.value("NRELEM", cdata.NRELEM);

    // The artificial layout of the set artcoord asks for.
    if (st.iart == 1) {
        auto& w = cmapc3dww;
        int NELS = 0;
        estimator_plot_services().artcoord(w.W1.view(), 1500, w.W2.view(), 1500, w.LIST.view(), NELS,
                                           kArtcoordOfAPlot.CARRIES);
        V.art = true;
        V.XYEL = std::as_const(w.W2).view();
        V.NART = NELS;
    }
    tr.say("AFTER ZEROTH LOOP...");
    tr.value("NRELEM", cdata.NRELEM);

    if (st.mult == 1) {
        st.cs = 1 / std::sqrt(1 + st.tg * st.tg);
        st.sn = st.cs * st.tg;
        V.stretch = true;
        V.CS = st.cs, V.SN = st.sn, V.F = st.ymult;
    }
    V.colormap2 = true;
    map3d_draw(S, first, free, U, ICOMP, V);
}

}  // namespace bostra
