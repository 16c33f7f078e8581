// postldem: the flow post-processor, a keyword menu that draws one flow quantity of the old
// solution, the new one or their difference at a time, and runs the mesh menu, the vector
// plot, the profile dump, the x-y curves and the element error display.
#include <array>
#include <optional>
#include <span>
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
#include "ffld/cards.hpp"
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

// The help topic of the menu's lines (the POST menu's); its lines are read as menu 0, which
// draws no menu of the window.
constexpr int kFlowPostTopic = 25;

// The menu's own word: ICASE=n, the quantity (left off, or an option word after it, the
// quantity stays).
constexpr ffld::Field kFlowPostQuantity[] = {
    {"ICASE", ffld::Declared{ffld::ValueKind::integer, {}, ffld::Empty::zero, {}, false}}};
constexpr ffld::Option kFlowPostOwnWords[] = {ffld::Option{"ICASE", kFlowPostQuantity, 0}};
constexpr auto kFlowPostWords = plotcards::joined<kFlowLineWords, kFlowPostOwnWords>();

// A line of plots and options (the plot words, NEL, the solutions, ICASE, and the options of
// every plot the menu draws), and the commands in field 1: "@" (a line of plots and options
// where the input is neither the terminal nor the deck), SWITCH, END, and "?" and H as every
// level answers them.
constexpr ffld::CardShape kFlowPostLine{
    .OPTIONS = kFlowPostWords, .MORE = kFlowPlotOptions, .NAME = "THE PLOT LINE", .TOPIC = kFlowPostTopic};
constexpr ffld::CardShape kFlowPostCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    ffld::CardShape{.COMMAND = "@", .OPTIONS = kFlowPostWords, .MORE = kFlowPlotOptions, .TOPIC = kFlowPostTopic},
    ffld::CardShape{.COMMAND = "SWITCH", .TOPIC = kFlowPostTopic},
    ffld::CardShape{.COMMAND = "END", .TOPIC = kFlowPostTopic},
    kFlowPostLine,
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

// The quantity the current line asks plot kind ITY for: ICASE=n of the line, or the quantity
// of before (S.ICASE). False, after refusing the line (with its place from a script: the run
// will end with status 1), when n is no quantity or the plot does not offer the quantity: a
// picture of another quantity than the one asked for, or of none, is no answer. The message
// says what the menu keeps: the quantity of before, or nothing drawn when the plot does not
// offer that one either.
bool flow_post_quantity(const FlowPostState& S, int ITY, int& ICASE) {
    const ffld::Taken& card = ffld::taken();
    ICASE = S.ICASE;
    if (card.has("ICASE") && card.number("ICASE")) {
        const int n = card.integer("ICASE");
        if (n < 1 || n > kFlowLastQuantity) {
            menu::refuse(kFlowPostTopic, "ICASE = " + std::to_string(n) + " IS NO QUANTITY: ICASE = " +
                                             std::to_string(S.ICASE) + " KEPT");
            return false;
        }
        ICASE = n;
    }
    if (flow_post_offered(ITY, ICASE)) return !flow_difference_refused(ITY, flow_card_solution(S.IWHAT), ICASE, kFlowPostTopic);
    const std::string asked = "ICASE = " + std::to_string(ICASE) + " IS NOT OFFERED BY THIS PLOT: ";
    if (flow_post_offered(ITY, S.ICASE))
        menu::refuse(kFlowPostTopic, asked + "ICASE = " + std::to_string(S.ICASE) + " KEPT");
    else
        menu::refuse(kFlowPostTopic, asked + "NOTHING DRAWN");
    return false;
}

// The drawing of the current settings. False when the menu must return (a replay requested
// meanwhile).
bool flow_post_draw(const FlowPostState& S, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    auto& fs = flow_services();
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
        const FlowMenuLine line = flow_menu_card(0, kFlowPostCards, [&] { transfer(UOLD, UNEW); });
        if (line == FlowMenuLine::reread) listing = false;
        if (line == FlowMenuLine::end || line == FlowMenuLine::replay) return;
        if (line != FlowMenuLine::other) continue;
        // What the menu refuses, before anything of the line is done: an element that is none
        // (NEL, which leaves the rest of the line aside but the plot kind), a quantity that is
        // none or that the plot kind of the line does not offer.
        const int ITY = flow_card_kind(S.ITY);
        if (ffld::taken().has("NEL")) {
            if (!flow_card_element(kFlowPostTopic, [](int NEL) {
                    int first = 0;
                    return element_exists(NEL, first) && first == 0;
                })) {
                listing = false;
                continue;
            }
            S.ITY = ITY;
            flow_display_element(ffld::taken().integer("NEL"));
            continue;
        }
        int ICASE = S.ICASE;
        if (!flow_post_quantity(S, ITY, ICASE)) {
            listing = false;
            continue;
        }
        S.ITY = ITY;
        S.IWHAT = flow_card_solution(S.IWHAT);
        S.ICASE = ICASE;
        if (!flow_post_draw(S, UOLD, UNEW)) return;
    }
}

std::span<const ffld::CardShape> flow_postprocessor_cards() { return kFlowPostCards; }

}  // namespace bostra
