// post: the POST level of the module menu.
#include "bostra/plots/post/post.hpp"

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/plots/post/post_level.hpp"

namespace bostra {

namespace {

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
    const int k = cmode.NPROB - kFirstCustomProblem + 1;
    return k >= 1 && k <= custo.ncust && k <= kMaxCustomProblems && custo.name(k) == "DEFORM";
}

void post(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const bool stress = post_stress_problem();
    int ich = 0;
    postlevel::enter();
    for (;;) {
        const int ierr = menu::read(kPostMenu);
        if (const menu::Common c = menu::help_or_history(); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (menu::field1("END")) {
            postlevel::leave();
            return;
        }
        if (menu::field1("MESH")) {
            mesh(UOLD, UNEW, static_cast<int>(UNEW.ld()));
        } else if (menu::field1("SOLUTION")) {
            postsol(ich, UOLD, UNEW);
        } else if (menu::field1("ERROR")) {
            posterr(ich, UOLD, UNEW);
        } else {
            int taken = 0;
            if (stress) {
                poststr(ich, UOLD, UNEW, taken);
                if (menu::unwinding()) return;
            }
            // MENU mode takes DEFAULT without a word.
            if (taken == 0 && !(menu_mode() && menu::field1("DEFAULT")))
                menu::no_option(ierr, [stress] { post_options(stress); });
            continue;
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
