// diserr1: the colour display of an adaptation decision on the mesh.
#include <algorithm>
#include <cmath>
#include <utility>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/element_display.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "ffld/cards.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// What one call draws with: the zoom box, the stretch, the artificial layout.
struct Diserr1View {
    DisplayZoom zoom;
    bool stretch = false;
    double C = 1, S = 0, YMULT = 1;
    bool art = false;
    int NART = 0;

    bool in_set(int NEL) const {
        if (csetf.ISETC == 1) return true;
        int IN = 0;
        findst(NEL, IN);
        return IN == 1;
    }

    // The element's place in the artificial layout (1 .. NART), 0 when it is not laid out.
    int art_position(int NEL) const {
        for (int k = 1; k <= NART; ++k)
            if (cdiserr1w.LIST(k) == NEL) return k;
        return 0;
    }

    // The nine nodes of element NEL, or of the K-th laid-out element with ART.
    void nodes(int NEL, int K, DisplayNodes& XY) const {
        if (art)
            display_art_nodes(K, XY);
        else
            nodcor(NEL, XY.view());
    }

    bool inside(const DisplayNodes& XY) const { return zoom.inside(XY); }

    void stretched(DisplayNodes& XY) const {
        if (!stretch) return;
        for (int k = 1; k <= 9; ++k) {
            const double x = XY(1, k), y = XY(2, k);
            const double a = x * C + y * S, b = (y * C - x * S) * YMULT;
            XY(1, k) = a * C - b * S;
            XY(2, k) = a * S + b * C;
        }
    }
};

// The colour of a refinement entry's kind.
int diserr1_kind_colour(int KIND) {
    switch (KIND) {
        case 0: return 7;
        case 1: return 2;
        case 2: return 4;
        default: return 0;
    }
}

// Fills (or, on a monochrome display, numbers) element NEL's outline in colour ICOL and draws it.
void diserr1_draw(int NEL, const DisplayNodes& XY, int ICOL) { display_element(NEL, XY, ICOL, 1); }

}  // namespace

void diserr1(rt::fvec<const int> LISTRUN, int NUN, rt::fvec<const int> LISTRE, int NRE) {
    const gutil::Trace t(gutil::routine<"diserr1">, "DISERR1");
    t.value("NRE", NRE).value("NUN", NUN);
    t.array("LISTRUN", LISTRUN, 1, NUN).array("LISTRE", LISTRE, 1, NRE);
    auto& st = cdiserr1;
    Diserr1View w;

    // The options, those the reader took of the current card (its declaration holds
    // kDiserr1Options).
    const ffld::Taken& card = ffld::taken();
    int LEVEL = 13;
    display_levels("DISERR1", LEVEL);
    display_elset();
    if (card.has("YMULT")) {
        st.IYMULT = 1;
        (void)display_value("YMULT", st.YMULT);
    }
    (void)display_value("TG", st.TG);
    if (card.has("ART")) st.IART = 1;
    if (card.has("NOART")) st.IART = 0;
    w.zoom = display_zoom("ZOOM", 0);
    w.zoom.TOL = 1.0e-6 * std::max(std::fabs(w.zoom.X2 - w.zoom.X1), std::fabs(w.zoom.Y2 - w.zoom.Y1));
    if (st.IYMULT == 1) {
        w.stretch = true;
        w.YMULT = st.YMULT;
        w.C = 1 / std::sqrt(1 + st.TG * st.TG);
        w.S = st.TG * w.C;
    }
    if (st.IART == 1) {
        w.art = true;
        auto& a = cdiserr1w;
        estimator_plot_services().artcoord(a.W1.view(), 1500, a.W2.view(), 1500, a.LIST.view(), w.NART,
                                           kArtcoordOfAPlot.CARRIES);
    }

    // The window round the elements of the set that pass the zoom test.
    double XMIN = 1.0e10, XMAX = -1.0e10, YMIN = 1.0e10, YMAX = -1.0e10;
    DisplayNodes XY;
    auto each_in_set = [&](auto&& f) {
        int NEL = 0, K = 0;
        for (int IEL = 1; IEL <= cdata.NRELEM; ++IEL) {
            NEL = nelcon(NEL);
            if (!w.in_set(NEL)) continue;
            ++K;
            if (w.art && K > w.NART) continue;
            w.nodes(NEL, K, XY);
            if (!w.inside(XY)) continue;
            w.stretched(XY);
            f(NEL);
        }
    };
    each_in_set([&](int) {
        for (int k = 1; k <= 9; ++k) {
            XMIN = std::min(XMIN, XY(1, k));
            XMAX = std::max(XMAX, XY(1, k));
            YMIN = std::min(YMIN, XY(2, k));
            YMAX = std::max(YMAX, XY(2, k));
        }
    });
    display_window(XMIN, XMAX, YMIN, YMAX, static_cast<double>(1.1F));
    cscale.MODE = 1;
    claser.IDEV(3) = LEVEL;
    auto& p = estimator_plot_services();
    p.start1();
    colormap(2);

    // Pass 1: the set.
    each_in_set([&](int NEL) { diserr1_draw(NEL, XY, 1); });

    // Element NEL of a list in colour ICOL, when it is in the set (and laid out) and passes the zoom.
    auto draw_listed = [&](int NEL, int ICOL) {
        if (NEL <= 0 || !w.in_set(NEL)) return;
        int K = 0;
        if (w.art && (K = w.art_position(NEL)) == 0) return;
        w.nodes(NEL, K, XY);
        if (!w.inside(XY)) return;
        w.stretched(XY);
        diserr1_draw(NEL, XY, ICOL);
    };
    // Pass 2: the refinements.
    for (int i = 1; i <= NRE; ++i) {
        const int NEL = LISTRE(i) / 100;
        draw_listed(NEL, diserr1_kind_colour(LISTRE(i) - 100 * NEL));
    }
    // Pass 3: the families to unrefine.
    for (int i = 1; i <= NUN; ++i) {
        const int FATHER = std::abs(LISTRUN(i));
        int NFS = 0;
        if (FATHER > 0) findfs(FATHER, NFS);
        if (NFS <= 0) continue;
        rt::Arr1<int, 4> NSONS;
        int N = 0;
        if (LISTRUN(i) > 0) {
            for (int son = NFS; son <= NFS + 1; ++son) {
                int G = 0;
                findfs(son, G);
                if (G <= 0) continue;
                NSONS(++N) = G;
                NSONS(++N) = G + 1;
            }
        } else {
            NSONS(++N) = NFS;
            NSONS(++N) = NFS + 1;
        }
        t.array("NSONS", std::as_const(NSONS).view(), 1, N);
        const int ICOL = LISTRUN(i) > 0 ? 12 : 16;
        for (int k = 1; k <= N; ++k) {
            t.value("IEL", NSONS(k));
            draw_listed(NSONS(k), ICOL);
        }
    }
    p.endpl();
}

}  // namespace bostra
