// rconst and rplot: a level of data-constant lines, and a one-line plot of the generator grid.
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "ffld/readers.hpp"

namespace bostra {

namespace {

constexpr int kConstantMenu = 35;
constexpr int kPlotLineMenu = 61;

}  // namespace

void rconst() {
    menu::log();
    ffld::iodati.INDENT += 3;
    for (;;) {
        const int ierr = menu::read(kConstantMenu, menu::Numbers::finite);
        if (const menu::Common c = menu::help_or_history(); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        // A data constant's name is the user's: the card holds no name to check.
        ffld::skip_card_names();
        if (ierr == 0) menu::log();
        if (!menu_mode()) menu::list({"ENTER DATA CONSTANT", "FORMAT:  *DATA=VALUE,...            "});
    }
}

void rplot() {
    ffld::iodati.INDENT += 3;
    menu::read(kPlotLineMenu, menu::Numbers::finite);
    int hits = 0, next = 0;
    ffld::findop("NODE", hits, next);
    const int node = hits > 0 ? 1 : 0;
    ffld::findop("ELEMENT", hits, next);
    plot_services().graphm(node);
    ffld::iodati.INDENT -= 3;
}

}  // namespace bostra
