// postldem_menu: the post-processing menu of the flow run, shared by both programs' versions.
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg1/flow_menu.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The menu's line is read as menu 25 (POST), which is also its help topic.
constexpr int kPostldemMenu = 25;

// Plot kinds (ITY) and solutions (IWHAT).
enum PostldemKind {
    kTridim = kFlowTridim,
    kTwodim = kFlowTwodim,
    kProfile = kFlowProfile,
    kMesh,
    kVector,
    kDumpprof,
    kDrplot,
    kProfile2
};
enum PostldemSolution { kOldsol = kFlowOldsol, kNewsol = kFlowNewsol, kDifference = kFlowDifference };

constexpr std::array<std::string_view, 16> kPostldemListing = {
    "SET:############################################################",
    "comp= 1: local Mach number",
    "comp= 5: density",
    "comp= 6: u - velocity",
    "comp= 7: v - velocity",
    "comp= 8: pressure",
    "comp= 9: m - momentum",
    "comp=10: n - momentum",
    "comp=11: total energy",
    "comp=12: temperature",
    "----------------------------------------------------",
    "MESH..........................show/modify mesh",
    "TWODIM.................draw 2D map of solution",
    "TRIDIM.........draw 3D perspective of solution",
    "SOLVE............................solve problem",
    "ADAPTH............................h-adapt mesh"};
constexpr std::string_view kPostldemEndLine = "END.......................................exit";

// The settings of one call of the menu.
struct PostldemState {
    int ITY = kTwodim;
    int IWHAT = kNewsol;
    int ICASE = 5;
    int ICOMP = 0;  // the component index of the component plots, 0 while none was chosen
};

void postldem_listing(const PostldemDialogue& D) {
    for (std::string_view line : kPostldemListing) rt::term_write(rt::fmt::free(line));
    if (D.list_end) rt::term_write(rt::fmt::free(kPostldemEndLine));
}

bool postldem_has(std::string_view KEY) { return menu::has_keyword(KEY); }

// A component plot before any component was chosen in this call.
void postldem_no_quantity(int ICASE) {
    rt::term_write(rt::fmt::free("COMP = ", ICASE, " NAMES NO QUANTITY: NOTHING DRAWN"));
    ffld::skip_card_names();
}

void postldem_quantity(const PostldemState& S, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW) {
    if (!flow_derived(S.ITY == kProfile, S.ICASE) && S.ICOMP == 0) {
        postldem_no_quantity(S.ICASE);
        return;
    }
    flow_plot_quantity(S.ITY, S.IWHAT, S.ICASE, S.ICOMP, UOLD, UNEW);
}

// Step 10: the drawing of the current settings. False when the menu must return (a replay
// requested meanwhile).
bool postldem_draw(PostldemState& S, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    auto& fs = flow_services();
    const int comp = flow_component(S.ICASE);
    if (comp != 0) S.ICOMP = comp;
    if (S.ICASE >= 1 && S.ICASE <= 13) ffld::ctitle.TITLE = kFlowTitles[static_cast<std::size_t>(S.ICASE - 1)];
    // A plot line is not logged, nor what it asks (DUMPPROF's NFILE): a replay draws nothing.
    // The mesh menu logs its entry and its changes, which a replay makes again.
    std::optional<ffld::Unlogged> unlogged;
    if (S.ITY != kMesh) unlogged.emplace();
    switch (S.ITY) {
        case kTridim:
        case kTwodim:
        case kProfile: postldem_quantity(S, UOLD, UNEW); break;
        case kMesh:
            ffld::ctitle.TITLE = "MESH";
            fs.meshwr(UOLD, UNEW);
            if (menu::unwinding()) return false;
            break;
        case kVector: fs.mapvec(UNEW); break;
        case kDumpprof: fs.dumpprof(UNEW, comp != 0 ? -comp : -(100 + S.ICASE)); break;
        case kDrplot: fs.drplot(); break;
        case kProfile2:
            if (S.ICOMP == 0)
                postldem_no_quantity(S.ICASE);
            else
                fs.drprof2(UOLD, UNEW, -S.ICOMP);
            break;
        default: break;
    }
    return true;
}

}  // namespace

void postldem_menu(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& IADAPT, const PostldemDialogue& D) {
    const gutil::Trace t(gutil::routine<"postldem_stud">, "POSTLDEM");
    if (t) t.matrix("UNEW", std::as_const(UNEW), 1, cdata.nrdof, 1, 4);
    ceqsys.NREQNS = 4;
    menu::log();
    ffld::iodati.INDENT += 3;
    PostldemState S;
    IADAPT = 0;
    bool listing = true;
    for (;;) {
        if (listing) postldem_listing(D);
        listing = true;
        const FlowMenuLine line = flow_menu_line(kPostldemMenu, [&] { transfer(UOLD, UNEW); });
        if (line == FlowMenuLine::reread) listing = false;
        if (line == FlowMenuLine::end || line == FlowMenuLine::replay) {
            IADAPT = 0;
            return;
        }
        if (line != FlowMenuLine::other) continue;
        S.ITY = flow_line_kind(S.ITY);
        if (flow_line_element([](int NEL) {
                int first = 0;
                return element_exists(NEL, first) && first == 0;
            })) {
            flow_line_checked();
            continue;
        }
        S.IWHAT = flow_line_solution(S.IWHAT);
        {
            const int next = menu::keyword("COMP");
            // A quantity code is 1 to 18 (the profiles' 14 to 18 included); another number is
            // refused and the code of before kept.
            if (next > 0 && ffld::card_type(next) == ffld::kNumber) {
                const int n = menu::int_value(next);
                if (n >= 1 && n <= kFlowLastQuantity)
                    S.ICASE = n;
                else
                    rt::term_write(rt::fmt::free("COMP = " + menu::number_text(next) + " IS NO QUANTITY: COMP =", S.ICASE, " KEPT"));
            }
        }
        // SOLVE and ADAPTH leave the menu as END does, and are logged as it is: the run's road
        // goes on from them.
        if (postldem_has("SOLVE")) {
            flow_line_checked();
            ffld::iodati.INDENT -= 3;
            menu::log();
            IADAPT = 0;
            return;
        }
        if (postldem_has("ADAPTH")) {
            flow_line_checked();
            ffld::iodati.INDENT -= 3;
            menu::log();
            IADAPT = 1;
            return;
        }
        if (!postldem_draw(S, UOLD, UNEW)) {
            IADAPT = 0;
            return;
        }
        flow_line_checked();
    }
}

}  // namespace bostra
