// process: the menu of the modules of a problem.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/plots/post/post.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/display/wrfake/wrfake.hpp"

namespace bostra {

namespace {

void options() {
    menu::list({" OPTIONS ARE:", " ", " GEOMETRY   MESH GENERATOR               ",
                "            & PROBLEM DEFINITION         ", " BCONDS     SET BOUNDARY CONDITIONS      ",
                " EXECUTE    ACCESS USER DRIVING ROUTINES ", " ADAPT      MESH ADAPTIVITY              ",
                " POST       POST PROCESSING              ", " STORAGE    LOAD & SAVE  SOLUTION        ",
                " END        END OF MODULE                "});
}

void bconds() {
    if (cmode.NPROB == 1) setbcs1();
    else if (cmode.NPROB == 2) setbcs2();
    else if (cmode.NPROB > 2) setbcs();
}

}  // namespace

void process() {
    const bool customised = cmode.ICUST == 1;
    const int menu_number = customised ? 30 : 21;
    menu::log();
    ffld::iodati.INDENT += 3;
    // The generator starts a new mesh build on the first GEOMETRY of each visit.
    int first_geometry = 0;
    for (;;) {
        const int ierr = menu::read(menu_number);
        if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        if (const auto c = menu::help_or_history(); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (menu::field1("GEOMETRY")) {
            setgeom(first_geometry);
        } else if (menu::field1("PARAMS") && !customised) {
            // Every module is logged as it is entered, so that a replay of the log takes the
            // same road (the modules with a level of their own log themselves).
            menu::log();
            setparam();
        } else if (menu::field1("BCONDS")) {
            menu::log();
            bconds();
        } else if (menu::field1("SOLVE")) {
            solve(cuold.UOLD.view(), cunew.UNEW.view());
        } else if (menu::field1("STORAGE")) {
            dump();
        } else if (menu::field1("EXECUTE")) {
            menu::log();
            execute(cuold.UOLD.view(), cunew.UNEW.view());
        } else if (menu::field1("ADAPT")) {
            menu::log();
            adapt();
        } else if (menu::field1("POST")) {
            post(cuold.UOLD.view(), cunew.UNEW.view());
        } else if (menu_mode() && menu::field1("DEFAULT")) {
            // MENU mode takes DEFAULT without a word.
            continue;
        } else {
            menu::no_option(ierr, options);
            continue;
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
