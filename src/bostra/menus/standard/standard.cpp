// standard: the menu of the standard problems.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"

namespace bostra {

namespace {

constexpr int kMenu = 19;

// The equation system of a standard problem; the coupling matrix is left as it is.
void choose(int NREQNS, int MAXNREQNS, int ISYM, int IPROB) {
    ceqsys.NREQNS = NREQNS;
    ceqsys.MAXNREQNS = MAXNREQNS;
    csymet.ISYM = ISYM;
    cmode.ICUST = 0;
    cmode.IPROB = IPROB;
    cmode.NPROB = IPROB;
}

}  // namespace

void standard() {
    menu::log();
    for (;;) {
        const int ierr = menu::read(kMenu);
        if (menu::field1("END")) {
            menu::log();
            return;
        }
        if (const auto c = menu::help_or_history(); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (menu::field1("ELASTICITY")) {
            choose(2, 4, 1, 1);
        } else if (menu::field1("HEAT")) {
            choose(1, 2, 2, 2);
        } else {
            menu::no_option(ierr, [] {
                menu::list({"VALID OPTIONS ARE", " ", " ELASTICITY   LINEAR ELASTICITY",
                            " HEAT         PARTIAL DIFFERENTIAL EQUATION", " END          RETURN TO MAIN MENU"});
            });
            continue;
        }
        process();
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
