// bostra's start-up (inithp), the project prompt (datab) and the main menu.
#include "bostra/menus/main/main_menu.hpp"

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/restart/cestdefs.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/menus/main/mode.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "bostra/flow/usertg1/flow_end.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/window/menu_table.hpp"
#include "bostra/display/window/window.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

// The project prompt's own cards: "?" and END; any other card is the project's name
// (ffld::project_card()).
constexpr ffld::CardShape kPromptCards[] = {ffld::kHelpCard, ffld::CardShape{"END"}};

void option_list() {
    ffld::ffldou(0, 5, "CURRENT OPTIONS ARE:");
    ffld::ffldou(0, 5, " ");
    ffld::ffldou(0, 5, " DATABASE    MANAGING FILES IN DATABASE");
    ffld::ffldou(0, 5, " STANDARD    EXECUTE STANDARD PROBLEM MODULE");
    ffld::ffldou(0, 5, " CUSTOM      EXECUTE CUSTOMIZED PROBLEM MODULE");
    ffld::ffldou(0, 5, " END         END OF QORN");
}

// The main menu's cards: "?", H, END, DATABASE, STANDARD and CUSTOM, each alone on its card.
constexpr ffld::CardShape kMainMenuCards[] = {
    ffld::kHelpCard,      ffld::kHistoryCard,  ffld::CardShape{"END"},
    ffld::CardShape{"DATABASE"}, ffld::CardShape{"STANDARD"}, ffld::CardShape{"CUSTOM"},
};

}  // namespace

std::span<const ffld::CardShape> main_menu_cards() { return kMainMenuCards; }
std::span<const ffld::CardShape> project_prompt_cards() { return kPromptCards; }

void inithp() {
    cflags = {};
    cestdefs.IDEF(2) = 0;
    cestdefs.IDEF(3) = 1;
    cestdefs.IDEF(4) = 0;
    wsize.WSIZE = 750;
    ffld::unitno();
    install_generator_services();
    install_pltmap_plot_services();
    install_window_services();
    install_pltools_services();
    install_dbase_services();
    install_constrained_services();
    install_elem_services();
    install_flow_problem();
    install_flow_end();
    install_pltmap_flow_services();
    install_usertg0_services();
    evalexp::install_services();
    evalexp::problem_services().nreqns = [] { return ceqsys.NREQNS; };
    cnst();
    cnsti();
    cnsti1d();
    mode();
    evalexp::initeval();
    blkmen();
    cusmen();
    if (menu_mode()) {
        // The menu window: its state, the X window and the empty command window.
        cxmin = {0, 1, 0, 1};
        iwindo.IWIN(2) = 1;
        iwindo.IWIN(4) = 0;
        claser.IDEV(1) = 1;
        opwind();
        enable();
        setscale();
        drwind();
    }
    cmain.project_opened = false;
}

void datab() {
    for (;;) {
        ffld::ffldou(0, 5, " ENTER:     PROJECT_NAME  ");
        int ierr = 0;
        ffld::ffldin_project(ffld::cinout.IN, ffld::cinout.IOUT, ierr);
        // A script's name that is refused (its message and line are written) ends the run: its
        // next lines were meant for the project it names. Typed, the name is asked again.
        const auto refused = [] {
            if (!ffld::script_card_place().empty()) rt::fail_in("DATAB");
        };
        if (ierr == ffld::kNameRefused) {
            refused();
            continue;
        }
        const ffld::CardShape* card = ffld::which(kPromptCards);
        if (card == &kPromptCards[0]) continue;  // answered by the reader
        if (card == &kPromptCards[1]) {
            if (!ffld::take_card(*card)) {
                refused();
                continue;
            }
            if (cmain.project_opened) return;
            ffld::ffldou(14, 2, "** NO PROJECT HAS BEEN DEFINED ***");
            ffld::ffldou(0, 5, " FORMAT     PROJECT=PROJECT_NAME  ");
            continue;
        }
        // A name that cannot name the project's files is refused (with a message): ask again.
        if (!ffld::project_answer_ok()) {
            refused();
            continue;
        }
        ffld::opfil();
        cmain.project_opened = true;
        return;
    }
}

void main_program() {
    inithp();
    datab();
    ffld::cbinrec.LASTREC = 0;
    main_menu();
}

void main_menu() {
    const std::span<const ffld::CardShape> cards = main_menu_cards();
    for (;;) {
        ffld::iodati.INDENT = 1;
        ffld::cbinrec.NEXT = 1;
        ffld::cbinrec.IUNWIND = 0;
        if (!menu_mode() && ffld::cinout.IN == ffld::cinout.ITERM) option_list();
        for (;;) {
            int ierr = 0;
            ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 18, ierr);
            const ffld::CardShape* card = ffld::which(cards);
            if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
                if (c == menu::Common::replay) break;
                continue;
            }
            if (!card) {
                menu::no_option(ierr, option_list);
                continue;
            }
            // A card its declaration refuses (END,FOO; STANDARD,2) is not acted on.
            if (!ffld::take_card(*card)) continue;
            if (ffld::is_command(cards, "END")) {
                // What the run leaves is judged before the session's last line.
                rt::end_run(
                    [](bool) {
                        ffld::ffldou(20, 5, " QORN END OF SESSION");
                        // The window that COMMAND-mode plots left open waits for a key and
                        // closes (nothing happens when none is open).
                        closew();
                        return rt::kStatusOk;
                    },
                    "END");
            }
            if (ffld::is_command(cards, "DATABASE"))
                datab();
            else if (ffld::is_command(cards, "STANDARD"))
                standard();
            else if (ffld::is_command(cards, "CUSTOM"))
                custom();
            if (ffld::cbinrec.IUNWIND == 1) break;
        }
    }
}

}  // namespace bostra
