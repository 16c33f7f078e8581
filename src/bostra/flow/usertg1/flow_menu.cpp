// The pieces the flow run's post-processing menus share.
#include "bostra/flow/usertg1/flow_menu.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/display/window/menu.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The words of the plot kinds 1 to 8.
constexpr std::array<std::string_view, 8> kFlowMenuKinds = {"TRIDIM", "TWODIM",   "PROFILE", "MESH",
                                                            "VECTOR", "DUMPPROF", "DRPLOT",  "PROFILE2"};

void flow_menu_plot(int ITY, rt::fmat<const double> U, int ICODE) {
    auto& fs = flow_services();
    if (ITY == kFlowTridim) fs.mapc3dwr(U, ICODE);
    if (ITY == kFlowTwodim) fs.mapcnc(U, ICODE);
    if (ITY == kFlowProfile) fs.drprof(U, ICODE);
}

void flow_menu_unew_line(rt::fmat<const double> UNEW) {
    rt::term_write(rt::fmt::free("unew in postlem:"));
    const long n = UNEW.ld() < 5 ? UNEW.ld() : 5;
    std::string line;
    for (long i = 1; i <= n; ++i) line += rt::fmt::free(UNEW(i, 4));
    rt::term_write(line);
}

}  // namespace

bool flow_derived(bool PROFILE, int ICASE) {
    if ((ICASE >= 1 && ICASE <= 4) || (ICASE >= 6 && ICASE <= 8) || ICASE == 12 || ICASE == 13) return true;
    return PROFILE && ICASE >= 14 && ICASE <= 18;
}

int flow_component(int ICASE) {
    switch (ICASE) {
        case 5: return 1;
        case 9: return 2;
        case 10: return 3;
        case 11: return 4;
        default: return 0;
    }
}

bool flow_difference_refused(int ITY, int IWHAT, int ICASE, int TOPIC) {
    if (IWHAT != kFlowDifference) return false;
    if (ITY != kFlowTridim && ITY != kFlowTwodim && ITY != kFlowProfile) return false;
    if (!flow_derived(ITY == kFlowProfile, ICASE)) return false;
    menu::refuse(TOPIC, "CANNOT DISPLAY FUNCTIONS FOR THE DIFFERENCE OF SOLUTIONS");
    return true;
}

void flow_plot_quantity(int ITY, int IWHAT, int ICASE, int K, rt::fmat<const double> UOLD,
                        rt::fmat<const double> UNEW) {
    if (flow_derived(ITY == kFlowProfile, ICASE)) {
        if (IWHAT == kFlowDifference) {
            // The menus refuse such a line before they draw (flow_difference_refused).
            flow_difference_refused(ITY, IWHAT, ICASE, 25);
            return;
        }
        const int code = -(100 + ICASE);
        if (IWHAT == kFlowOldsol) flow_menu_plot(ITY, UOLD, code);
        if (ITY == kFlowTwodim) flow_menu_unew_line(UNEW);
        if (IWHAT == kFlowNewsol) flow_menu_plot(ITY, UNEW, code);
        return;
    }
    if (IWHAT == kFlowOldsol) flow_menu_plot(ITY, UOLD, -K);
    if (IWHAT == kFlowNewsol) flow_menu_plot(ITY, UNEW, -K);
    if (IWHAT == kFlowDifference) {
        // The difference is formed in an array of its own: UNEW stays as it is.
        const long ld = UNEW.ld(), nc = UNEW.ncol();
        std::vector<double> diff(UNEW.data(), UNEW.data() + ld * nc);
        rt::fmat<double> D(diff.data(), ld, nc);
        for (long L = 1; L <= ld; ++L) D(L, K) -= UOLD(L, K);
        flow_menu_plot(ITY, std::as_const(D), -K);
    }
}

int flow_card_kind(int ITY) {
    const ffld::Taken& card = ffld::taken();
    for (std::size_t k = 0; k < kFlowMenuKinds.size(); ++k)
        if (card.has(kFlowMenuKinds[k])) ITY = static_cast<int>(k) + 1;
    return ITY;
}

int flow_card_solution(int IWHAT) {
    const ffld::Taken& card = ffld::taken();
    if (card.has("OLDSOL")) IWHAT = kFlowOldsol;
    if (card.has("NEWSOL")) IWHAT = kFlowNewsol;
    if (card.has("NEWSOL-OLDSOL")) IWHAT = kFlowDifference;
    return IWHAT;
}

bool flow_card_element(int TOPIC, const std::function<bool(int NEL)>& ACTIVE) {
    const int NEL = ffld::taken().integer("NEL");
    if (ACTIVE(NEL)) return true;
    menu::refuse(TOPIC, "NEL = " + std::to_string(NEL) + " IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED");
    return false;
}

void flow_display_element(int NEL) {
    rt::term_write(rt::fmt::free("DISPLAY NEL = ", NEL));
    // A refinement entry: 100 times the element, kind 0. The NEL line is not logged, nor
    // what the display asks.
    rt::Arr1<int, 1> LISTRE;
    LISTRE(1) = 100 * NEL;
    const ffld::Unlogged unlogged;
    flow_services().diserr1(rt::fvec<const int>(), 0, std::as_const(LISTRE).view(), 1);
}

FlowMenuLine flow_menu_card(int MENU, std::span<const ffld::CardShape> CARDS, const std::function<void()>& SWAP) {
    if (menu::read(MENU) != 0) return FlowMenuLine::reread;
    const ffld::CardShape* card = ffld::which(CARDS);
    if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other)
        return c == menu::Common::replay ? FlowMenuLine::replay : FlowMenuLine::relist;
    // A first word that neither the menu nor its plots know is a command the menu does not
    // know: from a file it is named so with its line. Any other line is a line of plots and
    // options, and one that holds a word nothing takes is refused as a whole.
    if (!card && menu::unknown_card()) return FlowMenuLine::reread;
    if (!ffld::take_card(card ? *card : CARDS.back())) return FlowMenuLine::reread;
    if (ffld::is_command(CARDS, "@") && flow_switch_input()) return FlowMenuLine::reread;
    if (ffld::is_command(CARDS, "SWITCH")) {
        rt::term_write(rt::fmt::free("*** INTERCHANGING UNEW & UOLD ***"));
        rt::term_write(rt::fmt::free("*** BE SURE YOU WANT THAT !!! ***"));
        SWAP();
        // The exchange changes the state the next steps start from: a replay makes it too.
        menu::log();
        return FlowMenuLine::relist;
    }
    if (ffld::is_command(CARDS, "END")) {
        ffld::iodati.INDENT -= 3;
        menu::log();
        return FlowMenuLine::end;
    }
    return FlowMenuLine::other;
}

bool flow_switch_input() {
    auto& io = ffld::cinout;
    if (io.IN == io.ITERM)
        io.IN = ffld::kDeckUnit;
    else if (io.IN == ffld::kDeckUnit)
        io.IN = io.ITERM;
    else
        return false;
    rt::term_write(ffld::kReadingSwitched);
    return true;
}

}  // namespace bostra
