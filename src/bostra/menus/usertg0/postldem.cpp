// postldem: the flow post-processor, a keyword menu that draws one flow quantity of the old
// solution, the new one or their difference at a time, and runs the mesh menu, the vector
// plot, the profile dump, the x-y curves and the element error display.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/usertg1/flow_menu.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "ffld/reader.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The help topic of the menu.

constexpr std::array<std::string_view, 24> kFlowPostListing = {
    "SET:",
    "TRIDIM/TWODIM/PROFILE/MESH/VECTOR/NEL/END/SWITCH",
    "                                DUMPPROF/DRPLOT",
    "NEWSOL/OLDSOL/NEWSOL-OLDSOL2",
    "ICASE",
    "      1. LOCAL MACH NUMBER",
    "      2. PRESSURE COEFFICIENT",
    "      3. SKIN FRICTION COEFFICIENT",
    "      4. HEAT FLUX COEFFICIENT",
    "      5. DENSITY",
    "      6. U - VELOCITY",
    "      7. V - VELOCITY",
    "      8. PRESSURE",
    "      9. M - MOMENTUM",
    "     10. N - MOMENTUM",
    "     11. TOTAL ENERGY",
    "     12. TEMPERATURE",
    "     13. POST-PROCESSED HEAT FLUX",
    "SOME OF THE DEFAULT VALUES ARE:",
    "      TWODIM",
    "          DIVISION = 3      (0,...,5)",
    "          EYE      = 1,1,1           ",
    "      NEWSOL",
    "      ICASE=5 - DENSITY",
};

// The settings of one visit of the menu.
struct FlowPostState {
    int ITY = kFlowTwodim;
    int IWHAT = kFlowNewsol;
    int ICASE = 5;
};

// Whether plot kind ITY can draw quantity ICASE: 1 to 13 (a profile also 14 to 18); the
// profiles of both solutions draw the components only. The other kinds take any quantity.
bool flow_post_offered(int ITY, int ICASE) {
    switch (ITY) {
        case kFlowTridim:
        case kFlowTwodim:
        case kFlowDumpprof: return ICASE >= 1 && ICASE <= 13;
        case kFlowProfile: return ICASE >= 1 && ICASE <= 18;
        case kFlowProfile2: return flow_component(ICASE) != 0;
        default: return true;
    }
}

// ICASE=n of the current line. A quantity that the plot kind does not offer is refused with a
// message, and the quantity of before the line is kept; when the plot kind does not offer that
// one either, the message says that nothing is drawn.
void flow_post_quantity(FlowPostState& S, int BEFORE) {
    const int next = menu::keyword("ICASE");
    if (next > 0 && ffld::card_type(next) == ffld::kNumber) {
        const int n = menu::int_value(next);
        if (n >= 1 && n <= kFlowLastQuantity)
            S.ICASE = n;
        else
            rt::term_write(rt::fmt::free("ICASE =", n, " IS NO QUANTITY: ICASE =", S.ICASE, " KEPT"));
    }
    if (flow_post_offered(S.ITY, S.ICASE)) return;
    if (flow_post_offered(S.ITY, BEFORE)) {
        rt::term_write(rt::fmt::free("ICASE =", S.ICASE, " IS NOT OFFERED BY THIS PLOT: ICASE =", BEFORE, " KEPT"));
        S.ICASE = BEFORE;
    } else {
        rt::term_write(rt::fmt::free("ICASE =", S.ICASE, " IS NOT OFFERED BY THIS PLOT: NOTHING DRAWN"));
        ffld::skip_card_names();
    }
}

// The drawing of the current settings. False when the menu must return (a replay requested
// meanwhile).
bool flow_post_draw(const FlowPostState& S, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    auto& fs = flow_services();
    if (!flow_post_offered(S.ITY, S.ICASE)) return true;
    const int k = flow_component(S.ICASE);
    if (S.ICASE >= 1 && S.ICASE <= 13) ffld::ctitle.TITLE = kFlowTitles[static_cast<std::size_t>(S.ICASE - 1)];
    // A plot line is not logged, nor what it asks (DUMPPROF's NFILE): a replay draws nothing.
    // The mesh menu logs its entry and its changes, which a replay makes again.
    std::optional<ffld::Unlogged> unlogged;
    if (S.ITY != kFlowMesh) unlogged.emplace();
    switch (S.ITY) {
        case kFlowTridim:
        case kFlowTwodim:
        case kFlowProfile: flow_plot_quantity(S.ITY, S.IWHAT, S.ICASE, k, UOLD, UNEW); break;
        case kFlowMesh:
            ffld::ctitle.TITLE = "MESH";
            fs.meshwr(UOLD, UNEW);
            if (menu::unwinding()) return false;
            break;
        case kFlowVector: fs.mapvec(UNEW); break;
        case kFlowDumpprof: fs.dumpprof(UNEW, k != 0 ? -k : -(100 + S.ICASE)); break;
        case kFlowDrplot: fs.drplot(); break;
        case kFlowProfile2: fs.drprof2(UOLD, UNEW, -k); break;
        default: break;
    }
    return true;
}

}  // namespace

void postldem(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const gutil::Trace t(gutil::routine<"postldem">, "POSTLDEM");
    if (t) t.array("UNEW", rt::fvec<const double>(UNEW.data(), UNEW.ld() * UNEW.ncol()), 1, 10);
    ceqsys.NREQNS = 4;
    menu::log();
    ffld::iodati.INDENT += 3;
    FlowPostState S;
    bool listing = true;
    for (;;) {
        if (listing)
            for (std::string_view text : kFlowPostListing) rt::term_write(rt::fmt::free(text));
        listing = true;
        const FlowMenuLine line = flow_menu_line(0, [&] { transfer(UOLD, UNEW); });
        if (line == FlowMenuLine::reread) listing = false;
        if (line == FlowMenuLine::end || line == FlowMenuLine::replay) return;
        if (line != FlowMenuLine::other) continue;
        const int before = S.ICASE;
        S.ITY = flow_line_kind(S.ITY);
        if (flow_line_element([](int NEL) {
                int first = 0;
                return element_exists(NEL, first) && first == 0;
            })) {
            flow_line_checked();
            continue;
        }
        S.IWHAT = flow_line_solution(S.IWHAT);
        flow_post_quantity(S, before);
        if (!flow_post_draw(S, UOLD, UNEW)) return;
        flow_line_checked();
    }
}

}  // namespace bostra
