// postldem_menu: the post-processing menu of the flow run, shared by both programs' versions.
#include <array>
#include <optional>
#include <span>
#include <string>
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
#include "ffld/cards.hpp"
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

// The menu's own words: COMP,k (the quantity; left off, or an option word after it, the
// quantity stays), SOLVE and ADAPTH.
constexpr ffld::Field kPostldemQuantity[] = {
    {"COMP", ffld::Declared{ffld::ValueKind::integer, {}, ffld::Empty::zero, {}, false}}};
constexpr ffld::Option kPostldemOwnWords[] = {
    ffld::Option{"COMP", kPostldemQuantity, 0},
    ffld::Option{"SOLVE", {}},
    ffld::Option{"ADAPTH", {}},
};
constexpr auto kPostldemWords = plotcards::joined<kFlowLineWords, kPostldemOwnWords>();

// A line of plots and options, and the commands in field 1: "@" (a line of plots and options
// where the input is neither the terminal nor the deck), SWITCH, END, and "?" and H as every
// level answers them.
constexpr ffld::CardShape kPostldemLine{
    .OPTIONS = kPostldemWords, .MORE = kFlowPlotOptions, .NAME = "THE PLOT LINE", .TOPIC = kPostldemMenu};
constexpr ffld::CardShape kPostldemCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    ffld::CardShape{.COMMAND = "@", .OPTIONS = kPostldemWords, .MORE = kFlowPlotOptions, .TOPIC = kPostldemMenu},
    ffld::CardShape{.COMMAND = "SWITCH", .TOPIC = kPostldemMenu},
    ffld::CardShape{.COMMAND = "END", .TOPIC = kPostldemMenu},
    kPostldemLine,
};

void postldem_listing(const PostldemDialogue& D) {
    for (std::string_view line : kPostldemListing) rt::term_write(rt::fmt::free(line));
    if (D.list_end) rt::term_write(rt::fmt::free(kPostldemEndLine));
}

// A component plot before any component was chosen in this call.
void postldem_no_quantity(int ICASE) {
    // Nothing drawn is no success: refused with the line's place from a script.
    menu::refuse(kPostldemMenu, "COMP = " + std::to_string(ICASE) + " NAMES NO QUANTITY: NOTHING DRAWN");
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
        const FlowMenuLine line = flow_menu_card(kPostldemMenu, kPostldemCards, [&] { transfer(UOLD, UNEW); });
        if (line == FlowMenuLine::reread) listing = false;
        if (line == FlowMenuLine::end || line == FlowMenuLine::replay) {
            IADAPT = 0;
            return;
        }
        if (line != FlowMenuLine::other) continue;
        const ffld::Taken& card = ffld::taken();
        // What the menu refuses, before anything of the line is done: an element that is none
        // (NEL, which leaves the rest of the line aside), a quantity code that is none (a
        // picture of another quantity than the one asked for, or of none, is no answer).
        const bool element = card.has("NEL");
        if (element && !flow_card_element(kPostldemMenu, [](int NEL) {
                int first = 0;
                return element_exists(NEL, first) && first == 0;
            })) {
            listing = false;
            continue;
        }
        // COMP left empty, or followed by another word of the line, keeps the quantity.
        const bool quantity = !element && card.has("COMP") && card.number("COMP");
        if (quantity && (card.integer("COMP") < 1 || card.integer("COMP") > kFlowLastQuantity)) {
            menu::refuse(kPostldemMenu, "COMP = " + std::to_string(card.integer("COMP")) + " IS NO QUANTITY: COMP = " +
                                            std::to_string(S.ICASE) + " KEPT");
            listing = false;
            continue;
        }
        // A derived quantity of the difference of the solutions, which no plot draws.
        if (!element && flow_difference_refused(flow_card_kind(S.ITY), flow_card_solution(S.IWHAT),
                                                quantity ? card.integer("COMP") : S.ICASE, kPostldemMenu)) {
            listing = false;
            continue;
        }
        S.ITY = flow_card_kind(S.ITY);
        if (element) {
            flow_display_element(card.integer("NEL"));
            continue;
        }
        S.IWHAT = flow_card_solution(S.IWHAT);
        // A quantity code is 1 to 18 (the profiles' 14 to 18 included).
        if (quantity) S.ICASE = card.integer("COMP");
        // SOLVE and ADAPTH leave the menu as END does, and are logged as it is: the run's road
        // goes on from them.
        if (card.has("SOLVE") || card.has("ADAPTH")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            IADAPT = card.has("SOLVE") ? 0 : 1;
            return;
        }
        if (!postldem_draw(S, UOLD, UNEW)) {
            IADAPT = 0;
            return;
        }
    }
}

std::span<const ffld::CardShape> flow_post_cards() { return kPostldemCards; }

}  // namespace bostra
