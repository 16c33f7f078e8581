// post: the POST level of the module menu.
#include "bostra/plots/post/post.hpp"

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/plots/post/post_level.hpp"

namespace bostra {

namespace {

// Runs the post-processing command loop: each pass reads one card and hands UOLD and UNEW to the
// display it names. The loop ends on END, on a replay, or when the menu is unwinding after a
// display. Whether the stress commands apply is settled once before the loop and governs the card
// list, the poststr call and the list of options alike.
constexpr int kPostMenu = 43;
constexpr int kElasticity = 1;
constexpr int kFirstCustomProblem = 3;

void post_options(bool STRESS) {
    menu::list({"VALID OPTIONS ARE", " ", " SOLUTION  DISPLAY SOLUTION      ", " MESH      DISPLAY MESH          "});
    if (STRESS) menu::list({" STRESSES  DISPLAY STRESSES      ", " DISPLAC   DISPLAY DISPLACEMENTS "});
    menu::list({" ERROR     DISPLAY ERROR ESTIMATE", " END       EXIT POST PROCESSING  "});
}

}  // namespace

bool post_stress_problem() {
    if (cmode.NPROB == kElasticity) return true;
    // Custom problems count from 1, so NPROB = 3 is custom problem 1. The range tests come before
    // custo.name(k) so that it is not read with an index out of range.
    const int k = cmode.NPROB - kFirstCustomProblem + 1;
    return k >= 1 && k <= custo.ncust && k <= kMaxCustomProblems && custo.name(k) == "DEFORM";
}

void post(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const bool stress = post_stress_problem();
    // Lives outside the loop and goes to the solution, error and stress displays in turn, so a
    // value set by one reaches the next.
    int ich = 0;
    const std::span<const ffld::CardShape> cards = postlevel::post_cards(stress);
    postlevel::enter();
    for (;;) {
        int ierr = 0;
        menu::Common common = menu::Common::other;
        const ffld::CardShape* card = postlevel::read_card(kPostMenu, cards, ierr, common);
        if (common == menu::Common::replay) return;
        if (common != menu::Common::other) continue;
        if (card && ffld::is_command(cards, "END")) {
            postlevel::leave();
            return;
        }
        if (card && ffld::is_command(cards, "MESH")) {
            mesh(UOLD, UNEW, static_cast<int>(UNEW.ld()));
        } else if (card && ffld::is_command(cards, "SOLUTION")) {
            postsol(ich, UOLD, UNEW);
        } else if (card && ffld::is_command(cards, "ERROR")) {
            posterr(ich, UOLD, UNEW);
        } else {
            // poststr reports here whether the command was its own; at 0 the card falls through to
            // the message for an unknown option.
            int taken = 0;
            if (card && stress) {
                poststr(ich, UOLD, UNEW, taken);
                // Tested here because the continue below skips the test at the end of the loop.
                if (menu::unwinding()) return;
            }
            // MENU mode takes DEFAULT without a word.
            if (taken == 0 && !(card && menu_mode() && ffld::is_command(cards, "DEFAULT")))
                menu::no_option(ierr, [stress] { post_options(stress); });
            continue;
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
