// diserr: one value per element of the flow mesh, each element painted in the colour of the
// band its value falls into, with the colour scale, the title block and a legend.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/diserr_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/menus/usertg0/element_display.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "ffld/cards.hpp"
#include "ffld/reader.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kDiserrLevelRoom = 64;  // the band table (opscal may add a step or two to 49)
constexpr double kDiserrLn2 = static_cast<double>(0.6931472F);

// The stretch of one display across the direction of slope TG.
struct DiserrStretch {
    bool on = false;
    double C = 1, S = 0;
    bool log = false;
    double P = 0, Q = 1;  // the power and 2^-P
    bool linear = false;
    double F = 1;
    mutable bool mirrored = false;  // a node below the line by 2^-P or more was met

    double log_of(double yr) const {
        if (yr + Q > 0) return std::log(yr + Q) / kDiserrLn2 + P;
        // No logarithm there: the side below the line mirrors the side above it.
        mirrored = true;
        return -(std::log(-yr + Q) / kDiserrLn2 + P);
    }

    void apply(DisplayNodes& XY) const {
        if (!on) return;
        for (int k = 1; k <= 9; ++k) {
            const double x = XY(1, k), y = XY(2, k);
            const double xr = x * C + y * S;
            double yr = y * C - x * S;
            if (log) yr = log_of(yr);
            if (linear) yr *= F;
            XY(1, k) = xr * C - yr * S;
            XY(2, k) = yr * C + xr * S;
        }
    }
};

// The band of value V in the table LEV(1..NLEVEL+1).
int diserr_band(double V, rt::fvec<const double> LEV, int NLEVEL) {
    for (int L = 1; L <= NLEVEL; ++L)
        if (LEV(L) <= V && V < LEV(L + 1)) return L;
    if (V <= LEV(1)) return 1;
    if (V >= LEV(NLEVEL + 1)) return NLEVEL;
    return 1;
}

}  // namespace

void diserr(rt::fvec<const double> E) {
    auto& st = cdiserr;
    if (st.started == 0) {
        st = {};
        st.started = 1;
        st.IFCOL = machine.MACHINE == 1 ? 1 : 0;
    }

    // 1. The options, those the reader took of the current card (kDiserrOptions).
    const ffld::Taken& card = ffld::taken();
    if (card.has("COLOR")) st.IFCOL = 1;
    if (card.has("MONO")) st.IFCOL = 0;
    display_levels("DISERR", st.NLEVEL);
    double v = 0;
    const bool hasmin = display_value("MIN", v);
    if (hasmin) st.FMINL = v;
    const bool hasmax = display_value("MAX", v);
    if (hasmax) st.FMAXL = v;
    const bool automatic = !hasmin && !hasmax;
    display_elset();
    if (display_value("YMULT", v)) st.IYMULT = 1, st.YMULT = v;
    if (display_value("YMULTL", v)) st.IYMULTL = 1, st.P = v;
    if (display_value("TG", v)) st.TG = v;
    const double F = display_margin();
    if (card.has("ART")) st.IART = 1;
    if (card.has("NOART")) st.IART = 0;
    const DisplayZoom zoom = display_zoom("ZOO", 1.0e-10);
    const bool numbers = card.has("ELEMENT");

    DiserrStretch stretch;
    stretch.log = st.IYMULTL == 1;
    stretch.linear = st.IYMULT == 1;
    stretch.on = stretch.log || stretch.linear;
    stretch.C = 1 / std::sqrt(1 + st.TG * st.TG);
    stretch.S = st.TG * stretch.C;
    stretch.P = st.P;
    stretch.Q = std::pow(2.0, -st.P);
    stretch.F = st.YMULT;

    // 2. The artificial layout (it asks for its own set).
    int NART = 0;
    if (st.IART == 1) {
        auto& a = cdiserr1w;
        // Its set card may carry the plot's file and RESET or NO-RESET, read below from it.
        estimator_plot_services().artcoord(a.W1.view(), 1500, a.W2.view(), 1500, a.LIST.view(), NART,
                                           kArtcoordOfTheErrorDisplay.CARRIES);
    }

    // The elements of the display in tree order, with their (stretched) nodes.
    DisplayNodes XY;
    auto each_shown = [&](auto&& f) {
        int NEL = 0, K = 0;
        for (int IEL = 1; IEL <= cdata.NRELEM; ++IEL) {
            NEL = nelcon(NEL);
            if (!map_used(NEL)) continue;
            ++K;
            if (st.IART == 1) {
                if (K > NART) continue;
                display_art_nodes(K, XY);
            } else {
                nodcor(NEL, XY.view());
            }
            if (!zoom.inside(XY)) continue;
            stretch.apply(XY);
            int NO = 0;
            findno(NEL, NO);
            f(NEL, NO);
        }
    };

    // 3. The box of the nodes, the values' extremes and sum of squares.
    double XMIN = 1.0e10, XMAX = -1.0e10, YMIN = 1.0e10, YMAX = -1.0e10;
    double VMIN = 1.0e10, VMAX = -1.0e10, SUM = 0;
    int shown = 0;
    each_shown([&](int, int NO) {
        ++shown;
        for (int k = 1; k <= 9; ++k) {
            XMIN = std::min(XMIN, XY(1, k)), XMAX = std::max(XMAX, XY(1, k));
            YMIN = std::min(YMIN, XY(2, k)), YMAX = std::max(YMAX, XY(2, k));
        }
        const double e = E(NO);
        SUM += e * e;
        VMIN = std::min(VMIN, e), VMAX = std::max(VMAX, e);
    });
    if (shown == 0) {
        rt::term_write(rt::fmt::free("DISERR: NO ELEMENT TO SHOW: NOTHING DRAWN"));
        ffld::skip_card_names();
        return;
    }
    if (stretch.mirrored)
        rt::term_write(rt::fmt::free("DISERR: NODES BELOW THE STRETCH LINE BY 2**-P OR MORE ARE MIRRORED"));
    const double ERROR = std::sqrt(SUM);

    // 4. The range. RESET and NO-RESET are read from the current card, which with ART is the
    // card that answered the layout's "SET ELSET=?".
    if (ffld::taken().has("RESET")) st.IRESET = 1;
    if (ffld::taken().has("NO-RESET")) st.IRESET = 0;
    // The range follows the values unless MIN, MAX or NO-RESET keep it.
    const bool follow = automatic && st.IRESET == 1;
    if (follow) st.FMINL = VMIN, st.FMAXL = VMAX;
    // An end given alone on the first display takes the other from the values.
    if (st.FMINL == 1.0e10) st.FMINL = VMIN;
    if (st.FMAXL == -1.0e10) st.FMAXL = VMAX;

    // 5. The extremes on the message line.
    ffld::ffldou(35, 5, rt::fmt::A("MIN= ", 5) + rt::fmt::E(VMIN, 12, 4) + rt::fmt::A(" MAX= ", 6) +
                            rt::fmt::E(VMAX, 12, 4));

    // 6. The window.
    display_window(XMIN, XMAX, YMIN, YMAX, F);

    // 7. The band table.
    if (follow) opscal(st.FMINL, st.FMAXL, st.NLEVEL);
    st.NLEVEL = std::clamp(st.NLEVEL, 1, kDiserrLevelRoom - 1);
    rt::Arr1<double, kDiserrLevelRoom> LEV;
    map_level_table(st.FMINL, st.FMAXL, st.NLEVEL, LEV.view());
    const auto lev = std::as_const(LEV).view();

    // 8. The frame, the colour scale and the title.
    auto& p = estimator_plot_services();
    cscale.MODE = 1;
    claser.IDEV(3) = st.NLEVEL;
    p.start1();
    colormap(2);
    mdrsca(lev, st.NLEVEL, st.IFCOL);
    mdrtit();

    // 9. The elements in the colours of their bands (the band numbers on a monochrome display).
    each_shown([&](int NEL, int NO) { display_element(NEL, XY, diserr_band(E(NO), lev, st.NLEVEL), 0); });

    // 10. The element numbers.
    if (numbers) {
        mfont(1);
        mtcolor(kColourBlack);
        each_shown([&](int NEL, int) {
            p.mmove(XY(1, 9), XY(2, 9));
            p.mnum(NEL);
        });
    }

    // 11. The legend.
    flegen("MIN=", VMIN);
    flegen("MAX=", VMAX);
    flegen("ERROR=", ERROR);
    flegen("D.O.F=", cdata.nrdof);
    map_set_legend();
    legend();
    p.endpl();
}

}  // namespace bostra
