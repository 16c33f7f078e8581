// poststr: the STRESSES and DISPLAC levels of POST for a problem with stresses.
#include <algorithm>
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/plots/post/post.hpp"
#include "bostra/plots/post/post_level.hpp"
#include "ffld/card.hpp"

namespace bostra {

namespace {

// Runs the two plot levels that only stress problems have. poststr looks at the command POST has
// already read and opens either the stress level or the displaced-mesh level. On the stress level
// each card is reduced to a component code, a title and a plot kind, and the kind opens a nested
// plot level whose lines do the drawing. END in the nested level comes back to the stress level,
// while a replay request unwinds both.
constexpr int kStressesMenu = 48;
constexpr int kStressDisplacementMenu = 49;
constexpr int kDisplacMenu = 62;
// The plots of the STRESSES level; DISPLAC is the contour map on the displaced mesh.
enum PoststrKind { kPoststrNone = 0, kPoststrTwodim, kPoststrTridim, kPoststrProfile, kPoststrDisplac };
// This table and the next are indexed by PoststrKind, so their order must follow the enum. Entry 0
// only fills the place of kPoststrNone, which never reaches them.
constexpr int kPoststrPlotMenu[] = {0, 45, 46, 47, kStressDisplacementMenu};
constexpr postlevel::Plot kPoststrPlot[] = {postlevel::Plot::mapcnc, postlevel::Plot::mapcnc, postlevel::Plot::mapc3d,
                                            postlevel::Plot::drprof, postlevel::Plot::mapcsd};

void poststr_draw(int KIND, int CODE, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    switch (KIND) {
        case kPoststrTwodim: mapcnc(UNEW, static_cast<int>(UNEW.ld()), CODE); break;
        case kPoststrTridim: post_services().mapc3d(UNEW, CODE); break;
        case kPoststrProfile: flow_services().drprof(UNEW, CODE); break;
        // The contoured field comes from UNEW and the two displacement components from UOLD; CODE
        // plays no part here.
        case kPoststrDisplac: mapcsd(UNEW.col(1), UOLD.col(1), UOLD.col(2)); break;
        default: break;
    }
}

// The STRESSES level; it returns at once when a replay was requested.
void poststr_stresses(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    if (cflags.IFLAG(1) == 0) postlevel::warn_not_current(" ATTEMPTING TO PLOT STRESSES");
    const std::span<const ffld::CardShape> cards = postlevel::stresses_cards();
    postlevel::enter();
    for (;;) {
        int ierr = 0;
        menu::Common common = menu::Common::other;
        const ffld::CardShape* card = postlevel::read_card(kStressesMenu, cards, ierr, common);
        if (common == menu::Common::replay) return;
        if (common != menu::Common::other) continue;
        if (card && ffld::is_command(cards, "END")) {
            postlevel::leave();
            return;
        }
        if (!card) {
            postlevel::no_plot_kind(ierr, false);
            continue;
        }
        // The code is -101 to -104 in keyword order, and max makes a card without a component
        // count as MEAN. SIGMA-Y is third, giving -103, and -101 - code then picks title index 2.
        const int code = -100 - std::max(1, postlevel::last_of({"MEAN", "SIGMA-X", "SIGMA-Y", "SIGMA-XY"}));
        if (!postlevel::title_option()) {
            constexpr std::string_view kTitles[] = {"    MEAN STRESSES", " SIGMA-X STRESSES", " SIGMA-Y STRESSES",
                                                    "SIGMA-XY STRESSES"};
            postlevel::set_title(1, kTitles[-101 - code]);
        }
        // The projected stresses are not available: the line draws nothing.
        if (postlevel::has("L2")) {
            ffld::ffldou(0, 2, "POST: UNEXPECTED");
            continue;
        }
        // The position returned is used directly as a PoststrKind, so the keywords must stay in
        // enum order.
        int kind = postlevel::last_of({"TWODIM", "TRIDIM", "PROFILE"});
        // DISPLAC counts only when no other plot kind stands on the card; TWODIM with DISPLAC
        // draws the plain contour map.
        if (kind == kPoststrNone && postlevel::has("DISPLAC")) {
            // The stress titles are all padded to 17 characters, so the addition starts at 18.
            postlevel::set_title(18, " AND DISPLACEMENTS");
            kind = kPoststrDisplac;
        }
        if (kind == kPoststrNone) {
            postlevel::no_plot_kind(ierr, false);
            continue;
        }
        flegen("POST PROCESS", kNoLegendValue);
        postlevel::enter();
        // plot_level itself calls leave() on END, which balances the enter() above, and the loop
        // then reads the next stress card.
        if (postlevel::plot_level(kPoststrPlotMenu[kind], kPoststrPlot[kind], [&] { poststr_draw(kind, code, UOLD, UNEW); })) return;
    }
}

// The DISPLAC level: every line draws the displaced mesh.
void poststr_displac(rt::fmat<double> UNEW) {
    if (cflags.IFLAG(1) == 0) postlevel::warn_not_current(" ATTEMPTING TO PLOT DISPLACEMENTS");
    ffld::ctitle.TITLE = "DISPLACEMENTS";
    postlevel::enter();
    // The result can be dropped because END and a replay both finish this level.
    postlevel::plot_level(kDisplacMenu, postlevel::Plot::graphd, [&] { post_services().graphd(UNEW.col(1), UNEW.col(2)); });
}

}  // namespace

void poststr(int& /*ICH*/, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& IFL) {
    const std::span<const ffld::CardShape> cards = postlevel::post_cards(true);
    if (ffld::is_command(cards, "STRESSES")) {
        IFL = 1;
        poststr_stresses(UOLD, UNEW);
    } else if (ffld::is_command(cards, "DISPLAC")) {
        IFL = 1;
        poststr_displac(UNEW);
    }
}

}  // namespace bostra
