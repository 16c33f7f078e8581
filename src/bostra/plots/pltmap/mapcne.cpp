// mapcne: the element-wise colour map of the error estimates (or refinement indicators) of the
// active elements, with the settings of cestdisp and cestdisr.
#include <algorithm>
#include <array>
#include <cmath>

#include "bostra/database/restart/cerrest.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

// The level table has one bound more than there are bands, 18 for 17.
constexpr int kMapcneMaxLevels = 17;

// Whether element NEL is shown: every element when no set is flagged, else the elements of a
// flagged set.
bool mapcne_used(int NEL, bool anyset) {
    // map_used works with the current set ISETC, so each flagged set is made current in turn until
    // one contains the element.
    if (!anyset) return true;
    const int keep = csetf.ISETC;
    bool in = false;
    for (int s = 1; s <= kMaxSets && !in; ++s) {
        if (cestdisp.IEST(10 + s) == 0) continue;
        csetf.ISETC = s;
        in = map_used(NEL);
    }
    // Put back so that the caller's current set survives the test.
    csetf.ISETC = keep;
    return in;
}

}  // namespace

// Runs over the elements twice, for the range and for the drawing, and a third time if they are
// numbered. The flags and the level range stay in cestdisp and cestdisr, so a later map keeps its
// colours unless d(7) asks for a new range.
void mapcne() {
    auto& d = cestdisp.IEST;
    bool anyset = false;
    for (int s = 1; s <= kMaxSets; ++s) anyset |= d(10 + s) != 0;
    const bool indicators = d(6) == 1;
    d(2) = machine.MACHINE == 1 ? 1 : 0;

    // The values, their range and the global error.
    rt::Arr2<double, 2, 9> XY;
    double XMIN = 1.0E10, XMAX = -1.0E10, YMIN = 1.0E10, YMAX = -1.0E10;
    double vmin = 1.0E10, vmax = -1.0E10, sum = 0;
    int nused = 0;
    for (int NEL = 0, k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!mapcne_used(NEL, anyset)) continue;
        ++nused;
        nodcor(NEL, XY.view());
        for (int n = 1; n <= 9; ++n) {
            XMIN = std::min(XMIN, XY(1, n)), XMAX = std::max(XMAX, XY(1, n));
            YMIN = std::min(YMIN, XY(2, n)), YMAX = std::max(YMAX, XY(2, n));
        }
        // The values are stored by position k in the nelcon order, not by element number, so k has
        // to count the elements that are not shown too.
        const double v = cerrest.ERREST(kMaxElements + k);
        vmin = std::min(vmin, v), vmax = std::max(vmax, v);
        // Only the shown elements add to the global error; values 3 and 4 give 5.
        sum += v * v;
    }
    // Leaves before d(1) and d(7) are changed, so a request for a new range stays pending.
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO MAP **");
        return;
    }
    const double global = std::sqrt(sum);

    // Levels.
    int nlev = d(3) >= 1 && d(3) <= kMapcneMaxLevels ? d(3) : 13;
    // References into the kept block: whatever is done to the range here holds for the next map.
    double& lower = cestdisr.EST(1);
    double& upper = cestdisr.EST(2);
    // The first map takes its upper end from the data and its lower end as stored.
    if (d(1) != 100) {
        upper = vmax;
        opscal(lower, upper, nlev);
    } else if (d(7) == 1) {
        if (d(9) == 1) lower = vmin;
        if (d(10) == 1) upper = vmax;
        if (d(9) == 1 && d(10) == 1) opscal(lower, upper, nlev);
    }
    // The request is good for one map.
    d(7) = 0;
    // opscal may change the number of bands, so it is limited before the level table is sized.
    nlev = std::clamp(nlev, 1, kMapcneMaxLevels);
    d(3) = nlev;
    // Equal ends would give bands of no width; 2 and 2 become 1.998 and 2.002.
    map_open_range(lower, upper);
    std::array<double, kMapcneMaxLevels + 1> lev{};
    const rt::fvec<double> LEV(lev.data(), nlev + 1);
    map_level_table(lower, upper, nlev, LEV);

    map_widen(XMIN, XMAX, static_cast<double>(1.1F));
    map_widen(YMIN, YMAX, static_cast<double>(1.1F));
    cxmin = {XMIN, XMAX, YMIN, YMAX};
    cscale.MODE = 1;
    claser.IDEV(3) = nlev;
    start1();
    colormap(2);
    mdrsca(LEV, nlev, d(2));
    ffld::ctitle.TITLE = indicators ? "REFINEMENT INDICATORS" : "ERROR ESTIMATE";
    mdrtit();

    rt::Arr2<double, 2, 100> POLY, EDGE;
    for (int NEL = 0, k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (!mapcne_used(NEL, anyset)) continue;
        nodcor(NEL, XY.view());
        int NROW = 0;
        findno(NEL, NROW);
        // The outline from vertex 1: straight sides by their end vertex, others traced.
        int NP = 1, NQ = 1;
        POLY(1, 1) = XY(1, 1);
        POLY(2, 1) = XY(2, 1);
        for (int side = 1; side <= 4; ++side) {
            // The last two decimal digits give the order, so 203 gives 3; a zero or negative entry
            // counts as order 0, a straight side.
            const int nick = celem.nick(side + 4, NROW);
            const int order = nick > 0 ? nick % 100 : 0;
            if (order <= 1) {
                // Side 4 ends at vertex 1, so four straight sides give five points, the last equal
                // to the first.
                const int end = side % 4 + 1;
                ++NP;
                POLY(1, NP) = XY(1, end);
                POLY(2, NP) = XY(2, end);
            } else {
                quaint(side, std::as_const(XY).view(), NP, NQ, 1, POLY.view(), EDGE.view());
            }
        }
        const double v = cerrest.ERREST(kMaxElements + k);
        // Each band includes its lower level and not its upper one. With levels 0, 1, 2, 3 the
        // value 1 falls in band 2; values below 0 stay in band 1, and those from 3 up go to band
        // 3.
        int band = 1;
        if (v >= LEV(nlev + 1))
            band = nlev;
        else
            for (int b = 1; b <= nlev; ++b)
                if (LEV(b) <= v && v < LEV(b + 1)) band = b;
        if (d(2) == 1) {
            mfill(NP, std::as_const(POLY).view(), band);
        } else if (d(8) != 1) {
            mmovet(XY(1, 9), XY(2, 9));
            mtcolor(1);
            mnum(band);
        }
        int ic = 0;
        mpline(NP, std::as_const(POLY).view(), ic);
    }
    // The element numbers come after all fills and outlines, so none of these is drawn over them.
    if (d(8) == 1) {
        for (int NEL = 0, k = 1; k <= cdata.NRELEM; ++k) {
            NEL = nelcon(NEL);
            if (!mapcne_used(NEL, anyset)) continue;
            nodcor(NEL, XY.view());
            mfont(1);
            mtcolor(d(2) == 1 ? -1 : 7);
            mmovet(XY(1, 9), XY(2, 9));
            mnum(NEL);
        }
    }

    flegen(indicators ? "INDICATORS" : "ERRORS", kNoLegendValue);
    flegen(" MIN=", vmin);
    flegen(" MAX=", vmax);
    if (!indicators) flegen(" GLOBAL=", global);
    // A negative entry means there is no rate to show.
    if (cerrhist.HIST(1002) >= 0) {
        flegen("CONVERGENCE", kNoLegendValue);
        flegen(" RATE=", cerrhist.HIST(1002));
    }
    flegen("D.O.F=", cdata.nrdof);
    // One legend entry for each flagged set, made by switching the current set; ISETC is left at 1
    // whatever it was before.
    for (int s = 1; s <= kMaxSets; ++s) {
        if (d(10 + s) == 0) continue;
        csetf.ISETC = s;
        map_set_legend();
    }
    csetf.ISETC = 1;
    legend();
    // From now on the level range counts as kept.
    d(1) = 100;
    endpl();
}

}  // namespace bostra
