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

using ffld::CardShape;

// The modules, each alone on its card; PARAMS for the standard problems only, and DEFAULT, a
// word of the menu window that MENU mode takes without a word, in MENU mode only.
constexpr CardShape kStandardModules[] = {
    ffld::kHelpCard,        ffld::kHistoryCard,    CardShape{"END"},     CardShape{"GEOMETRY"},
    CardShape{"BCONDS"},    CardShape{"SOLVE"},    CardShape{"STORAGE"}, CardShape{"EXECUTE"},
    CardShape{"ADAPT"},     CardShape{"POST"}, CardShape{"PARAMS"},
};
constexpr CardShape kCustomModules[] = {
    ffld::kHelpCard,        ffld::kHistoryCard,    CardShape{"END"},     CardShape{"GEOMETRY"},
    CardShape{"BCONDS"},    CardShape{"SOLVE"},    CardShape{"STORAGE"}, CardShape{"EXECUTE"},
    CardShape{"ADAPT"},     CardShape{"POST"},
};
constexpr CardShape kStandardWindowModules[] = {
    ffld::kHelpCard,        ffld::kHistoryCard,    CardShape{"END"},     CardShape{"GEOMETRY"},
    CardShape{"BCONDS"},    CardShape{"SOLVE"},    CardShape{"STORAGE"}, CardShape{"EXECUTE"},
    CardShape{"ADAPT"},     CardShape{"POST"}, CardShape{"PARAMS"}, CardShape{"DEFAULT"},
};
constexpr CardShape kCustomWindowModules[] = {
    ffld::kHelpCard,        ffld::kHistoryCard,    CardShape{"END"},     CardShape{"GEOMETRY"},
    CardShape{"BCONDS"},    CardShape{"SOLVE"},    CardShape{"STORAGE"}, CardShape{"EXECUTE"},
    CardShape{"ADAPT"},     CardShape{"POST"}, CardShape{"DEFAULT"},
};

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

std::span<const ffld::CardShape> module_cards(bool CUSTOMISED, bool MENU_MODE) {
    if (MENU_MODE) {
        if (CUSTOMISED) return kCustomWindowModules;
        return kStandardWindowModules;
    }
    if (CUSTOMISED) return kCustomModules;
    return kStandardModules;
}

void process() {
    const bool customised = cmode.ICUST == 1;
    const int menu_number = customised ? 30 : 21;
    menu::log();
    ffld::iodati.INDENT += 3;
    // The generator starts a new mesh build on the first GEOMETRY of each visit.
    int first_geometry = 0;
    for (;;) {
        const int ierr = menu::read(menu_number);
        const std::span<const CardShape> cards = module_cards(customised, menu_mode());
        const CardShape* card = ffld::which(cards);
        if (const auto c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (!card) {
            menu::no_option(ierr, options);
            continue;
        }
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        if (ffld::is_command(cards, "GEOMETRY")) {
            setgeom(first_geometry);
        } else if (ffld::is_command(cards, "BCONDS")) {
            // Every module is logged as it is entered, so that a replay of the log takes the
            // same road (the modules with a level of their own log themselves).
            menu::log();
            bconds();
        } else if (ffld::is_command(cards, "SOLVE")) {
            solve(cuold.UOLD.view(), cunew.UNEW.view());
        } else if (ffld::is_command(cards, "STORAGE")) {
            dump();
        } else if (ffld::is_command(cards, "EXECUTE")) {
            menu::log();
            execute(cuold.UOLD.view(), cunew.UNEW.view());
        } else if (ffld::is_command(cards, "ADAPT")) {
            menu::log();
            adapt();
        } else if (ffld::is_command(cards, "POST")) {
            post(cuold.UOLD.view(), cunew.UNEW.view());
        } else if (!customised && ffld::is_command(cards, "PARAMS")) {
            menu::log();
            setparam();
        } else {
            // DEFAULT, which MENU mode takes without a word.
            continue;
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
