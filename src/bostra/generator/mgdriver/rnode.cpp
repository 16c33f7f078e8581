// rnode: the NODES level, where the node commands lay out the generator's nodes.
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

constexpr int kNodesMenu = 2;

// The node commands take nothing on the line that opens them (their options are on the
// definition cards after it); PLOT draws the node plot with its own options.
constexpr ffld::CardShape kNodesCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    ffld::CardShape{.COMMAND = "POINT"},
    ffld::CardShape{.COMMAND = "ARC"},
    ffld::CardShape{.COMMAND = "ELLIPSE"},
    ffld::CardShape{.COMMAND = "GRID"},
    ffld::CardShape{.COMMAND = "CONNECT"},
    ffld::CardShape{.COMMAND = "REFLECT"},
    ffld::CardShape{.COMMAND = "TIE"},
    ffld::CardShape{.COMMAND = "PLOT", .MORE = plotcards::kGraphnOptions},
    ffld::CardShape{.COMMAND = "END"},
};

void nodes_options() {
    menu::list({"VALID OPTIONS ARE", " ", " POINT    GENERATES A POINT", " ARC          \"     POINTS ON AN ARC",
                " ELLIPS       \"       \"     \" ELLIPS", " GRID         \"       \"     \" A GRID",
                " CONNECT  CONNECTS    \"    IN REGION", " REFLECT  REFLECTS    \"     \"    \"",
                " TIE      TIES POINTS IN A REGION", " PLOT     PLOTS EXISTING MODES", " END   EXIT NODE GENERATION"});
}

}  // namespace

std::span<const ffld::CardShape> nodes_cards() { return kNodesCards; }

void rnode(int& IBLOCK) {
    if (IBLOCK == 0) {
        // A mesh build's first node definitions start from an empty store.
        init_node_store();
        cregion();
        csets();
        cprofs();
    }
    menu::log();
    ffld::iodati.INDENT += 3;
    for (;;) {
        const int ierr = menu::read(kNodesMenu, menu::Numbers::finite);
        const ffld::CardShape* card = ffld::which(kNodesCards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        // A line no command takes (or none at all: a command deck ended): named from a script,
        // the options listed in COMMAND mode.
        if (!card) {
            menu::no_option(ierr, nodes_options);
            continue;
        }
        if (!ffld::take_card(*card)) continue;
        const auto is = [](std::string_view COMMAND) { return ffld::is_command(kNodesCards, COMMAND); };
        if (is("POINT")) {
            point(IBLOCK);
        } else if (is("ARC")) {
            arc(IBLOCK);
            cgeomtyp.ICTYPE = 0;
        } else if (is("ELLIPSE")) {
            ellips(IBLOCK);
            cgeomtyp.ICTYPE = 0;
        } else if (is("GRID")) {
            grid(IBLOCK);
        } else if (is("CONNECT")) {
            connect(IBLOCK);
        } else if (is("REFLECT")) {
            reflect();
        } else if (is("TIE")) {
            tie();
        } else if (is("PLOT")) {
            plot_services().graphn(0);
        } else if (is("END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
