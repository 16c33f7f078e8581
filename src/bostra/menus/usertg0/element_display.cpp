// The pieces the element displays share.
#include "bostra/menus/usertg0/element_display.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "bostra/menus/usertg0/art_nodes.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Reads display options from the current card and turns an element's nine nodes into a closed
// outline that can be painted. The option readers leave a default in force when their key is
// absent, so they can be called unconditionally before drawing starts. display_element gets its
// points from display_outline, and both go through the same plot services. display_window leaves
// its result in the shared block cxmin instead of returning it.
void display_art_nodes(int K, DisplayNodes& XY) { art_nodes(std::as_const(cdiserr1w.W2).view(), K, XY.view()); }

bool DisplayZoom::inside(const DisplayNodes& XY) const {
    if (!on) return true;
    return !(XY(1, 1) < X1 - TOL || XY(1, 2) > X2 + TOL || XY(2, 1) < Y1 - TOL || XY(2, 3) > Y2 + TOL);
}

DisplayZoom display_zoom(const char* KEY, double TOL) {
    DisplayZoom z;
    const ffld::Taken& card = ffld::taken();
    if (!card.has(KEY)) return z;
    // A value left off keeps the window open on that side.
    auto number = [&card, KEY](int K, double DEFAULT) {
        const ffld::Value& v = card.value(KEY, K);
        return v.NUMBER ? v.real : DEFAULT;
    };
    z.on = true;
    z.X1 = number(1, z.X1);
    z.X2 = number(2, z.X2);
    z.Y1 = number(3, z.Y1);
    z.Y2 = number(4, z.Y2);
    z.TOL = TOL;
    rt::term_write(rt::fmt::free("ZOOMING WITH: ", z.X1, z.X2, z.Y1, z.Y2));
    return z;
}

bool display_value(std::string_view KEY, double& V) {
    const ffld::Taken& card = ffld::taken();
    // A key without a number leaves V untouched, so callers put their default in V first.
    if (!card.has(KEY) || !card.number(KEY)) return false;
    V = card.real(KEY);
    return true;
}

void display_elset() {
    // Resetting first keeps the set of an earlier display from carrying over.
    csetf.ISETC = 1;
    if (!ffld::taken().has("ELSET")) return;
    int MODE = kSetLookup;
    fset(ffld::taken().value("ELSET"), MODE);
}

int display_outline(int NEL, const DisplayNodes& XY, DisplayOutline& OUT) {
    auto& p = estimator_plot_services();
    int NROW = 0;
    findno(NEL, NROW);
    rt::Arr2<double, 2, 10> WORK;
    int NQ = 1;
    OUT(1, NQ) = XY(1, 1);
    OUT(2, NQ) = XY(2, 1);
    ++NQ;
    for (int i = 1; i <= 4; ++i) {
        // Sign and hundreds are dropped: -203 gives order 3.
        const int order = std::abs(celem.nick(4 + i, NROW)) % 100;
        if (order <= 1) {
            // Side i ends at the next vertex, so side 4 wraps round to vertex 1.
            const int v = i % 4 + 1;
            OUT(1, NQ) = XY(1, v);
            OUT(2, NQ) = XY(2, v);
            ++NQ;
        } else {
            int NP = 0;
            // NQ is the next free column and is not advanced here; the following side relies on
            // quaint having moved it.
            p.quaint(i, std::as_const(XY).view(), NP, NQ, 1.0, WORK.view(), OUT.view());
        }
    }
    // Four straight sides leave NQ at 6, so NP is 5, and the last point is set to vertex 1 exactly
    // to close the outline.
    const int NP = NQ - 1;
    OUT(1, NP) = XY(1, 1);
    OUT(2, NP) = XY(2, 1);
    return NP;
}

void display_element(int NEL, const DisplayNodes& XY, int ICOL, int ITEXT) {
    auto& p = estimator_plot_services();
    DisplayOutline OUT;
    const int NP = display_outline(NEL, XY, OUT);
    const auto out = std::as_const(OUT).view();
    if (machine.MACHINE == 1) {
        // The fill leaves out the closing point, which the line drawn below needs.
        p.mfill(NP - 1, out, ICOL);
    } else {
        mtcolor(ITEXT);
        p.mmove(XY(1, 9), XY(2, 9));
        p.mnum(ICOL);
    }
    int IC = 0;
    p.mpline(NP, out, IC);
}

void display_levels(const char* WHO, int& NLEVEL) {
    double v = 0;
    if (!display_value("LEVEL", v)) return;
    // The range is tested before the cast: 49.7 gives 49 levels, while 0.5 is refused.
    if (v >= 1 && v < 50) {
        NLEVEL = static_cast<int>(v);
        return;
    }
    rt::term_write(rt::fmt::free(std::string(WHO) + ": LEVEL MUST LIE BETWEEN 1 AND 49: 13 LEVELS TAKEN"));
    NLEVEL = 13;
}

double display_margin() {
    const double F = static_cast<double>(1.1F);
    double r = 0;
    // REDUCE=0.5 doubles the factor to about 2.2, which makes the elements appear smaller.
    if (display_value("REDUCE", r) && r > 0) return F / r;
    return F;
}

void display_window(double XMIN, double XMAX, double YMIN, double YMAX, double F) {
    const double XC = (XMIN + XMAX) / 2, XH = (XMAX - XMIN) / 2;
    const double YC = (YMIN + YMAX) / 2, YH = (YMAX - YMIN) / 2;
    // A box from 0 to 10 with F = 1.1 becomes -0.5 to 10.5.
    cxmin = {XC - F * XH, XC + F * XH, YC - F * YH, YC + F * YH};
}

}  // namespace bostra
