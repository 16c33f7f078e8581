// postsol: the SOLUTION level of POST and the plot levels it opens.
#include <cmath>
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/post/post.hpp"
#include "bostra/plots/post/post_level.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/card.hpp"
#include "ffld/readers.hpp"

namespace bostra {

namespace {

constexpr int kPostsolMenu = 44;
// The plot kinds, in the order of their keywords, with their menus.
enum PostsolKind { kPostsolNone = 0, kPostsolTwodim, kPostsolTridim, kPostsolProfile, kPostsolVector };
constexpr int kPostsolPlotMenu[] = {0, 45, 46, 47, 63};
constexpr postlevel::Plot kPostsolPlot[] = {postlevel::Plot::mapcnc, postlevel::Plot::mapcnc, postlevel::Plot::mapc3d,
                                            postlevel::Plot::drprof, postlevel::Plot::mapvec};

// COMPONENT= on the line: the component code, and whether it was given by name.
void postsol_component(bool& NAMED) {
    const ffld::Taken& card = ffld::taken();
    if (!card.has("COMPONENT")) return;
    const ffld::Value& v = card.value("COMPONENT");
    if (v.NUMBER) {
        // Only the components of the problem's equations; any other number plots the first.
        cpostsol.ICOMP = v.integer >= 1 && v.integer <= ceqsys.MAXNREQNS ? -v.integer : -1;
    } else {
        NAMED = true;
        cpostsol.ICOMP = evalexp::ifcompo(v.word.view(), 8);
        if (cpostsol.ICOMP == 0) {
            ffld::ffldou(0, 2, " **UNKNOWN COMPONENT ");
            cpostsol.ICOMP = -1;
            NAMED = false;
        }
    }
}

// The title of a plot whose line gives none: the component's, for the first four.
void postsol_default_title(bool NAMED) {
    ffld::ctitle.TITLE.clear();
    // A named component is a user function: the component titles do not apply.
    if (NAMED) return;
    const bool stress = post_stress_problem();
    switch (cpostsol.ICOMP) {
        case -1: postlevel::set_title(1, stress ? "X DISPLACEMENTS" : "FIRST COMPONENT"); break;
        case -2: postlevel::set_title(1, stress ? "Y DISPLACEMENTS" : "SECOND COMPONENT"); break;
        case -3:
            if (!stress) postlevel::set_title(1, "THIRD COMPONENT");
            break;
        case -4:
            if (!stress) postlevel::set_title(1, "FORTH COMPONENT");
            break;
        default: break;
    }
}

void postsol_draw(int KIND, rt::fmat<double> U) {
    const int code = cpostsol.ICOMP;
    switch (KIND) {
        case kPostsolTwodim: mapcnc(U, static_cast<int>(U.ld()), code); break;
        case kPostsolTridim: post_services().mapc3d(U, code); break;
        case kPostsolProfile: flow_services().drprof(U, code); break;
        case kPostsolVector: mapvec(U.col(1), U.col(2)); break;
        default: break;
    }
}

}  // namespace

void postsol(int& ICH, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    if (cflags.IFLAG(1) == 0) postlevel::warn_not_current(" ATTEMPTING TO PLOT DISPLACEMENTS");
    const std::span<const ffld::CardShape> cards = postlevel::solution_cards();
    postlevel::enter();
    for (;;) {
        int ierr = 0;
        menu::Common common = menu::Common::other;
        const ffld::CardShape* card = postlevel::read_card(kPostsolMenu, cards, ierr, common);
        if (common == menu::Common::replay) return;
        if (common != menu::Common::other) continue;
        if (card && ffld::is_command(cards, "END")) {
            postlevel::leave();
            return;
        }
        if (!card) {
            postlevel::no_plot_kind(ierr, true);
            continue;
        }
        if (cpostsol.IROUT != 100) cpostsol.ICOMP = -1;
        bool named = false;
        postsol_component(named);
        if (!postlevel::title_option()) postsol_default_title(named);
        // For a stress problem the array follows the interchange flag alone (OLDSOL is a word
        // of the level all the same).
        const bool oldsol = postlevel::has("OLDSOL");
        const bool old = post_stress_problem() ? ICH == 1 : oldsol;
        const int kind = postlevel::last_of({"TWODIM", "TRIDIM", "PROFILE", "VECTOR"});
        if (kind == kPostsolVector) postlevel::set_title(1, "VELOCITY VECTORS");
        if (postlevel::has("USER")) cpostsol.ICOMP -= 100;
        cpostsol.IROUT = 100;
        if (kind == kPostsolNone) {
            postlevel::no_plot_kind(ierr, true);
            continue;
        }
        postlevel::enter();
        const rt::fmat<double> U = old ? UOLD : UNEW;
        if (postlevel::plot_level(kPostsolPlotMenu[kind], kPostsolPlot[kind], [&] { postsol_draw(kind, U); })) return;
    }
}

}  // namespace bostra
