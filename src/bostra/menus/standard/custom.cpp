// custom: the menu of the customised problems.
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"

namespace bostra {

namespace {

constexpr int kCustomMenu = 20;

// The first customised problem whose name is field 1, or 0. The reader upper-cases every
// line, so a name written in lower case in "config.sys" is compared in upper case.
int find_problem() {
    for (int i = 1; i <= custo.ncust; ++i) {
        rt::Text8 name = custo.name(i);
        ffld::upper(name);
        if (menu::field1(name.view())) return i;
    }
    return 0;
}

void choose(int i) {
    const int neq = custo.neq(i);
    ceqsys.NREQNS = neq;
    ceqsys.MAXNREQNS = neq;
    csymet.ISYM = custo.isym(i);
    for (int J = 1; J <= neq; ++J)
        for (int K = 1; K <= neq; ++K) ceqsys.icoupl(J, K) = custo.couple(i, J, K);
    cmode.ICUST = 1;
    cmode.IPROB = i;
    cmode.NPROB = 2 + i;
}

}  // namespace

void custom() {
    menu::log();
    for (;;) {
        menu::read(kCustomMenu);
        if (menu::field1("END")) {
            menu::log();
            return;
        }
        if (const auto c = menu::help_or_history(); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (const int i = find_problem(); i > 0) {
            choose(i);
            process();
            if (menu::unwinding()) return;
            continue;
        }
        // Both modes list the problems.
        menu::unknown_card();
        menu::list({"VALID OPTIONS ARE", " "});
        for (int i = 1; i <= custo.ncust; ++i)
            ffld::ffldou(0, 5, custo.name(i).str() + "   " + custo.desc(i).str());
        menu::list({" END      RETURN TO MAIN MENU"});
    }
}

}  // namespace bostra
