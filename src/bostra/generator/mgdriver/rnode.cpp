// rnode: the NODES level, where the node commands lay out the generator's nodes.
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

constexpr int kNodesMenu = 2;

void nodes_options() {
    menu::list({"VALID OPTIONS ARE", " ", " POINT    GENERATES A POINT", " ARC          \"     POINTS ON AN ARC",
                " ELLIPS       \"       \"     \" ELLIPS", " GRID         \"       \"     \" A GRID",
                " CONNECT  CONNECTS    \"    IN REGION", " REFLECT  REFLECTS    \"     \"    \"",
                " TIE      TIES POINTS IN A REGION", " PLOT     PLOTS EXISTING MODES", " END   EXIT NODE GENERATION"});
}

}  // namespace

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
        if (menu::field1("?")) continue;  // answered by the reader
        if (menu::field1("H")) {
            ffld::history();
            if (menu::unwinding()) return;
            continue;
        }
        if (menu::field1("POINT")) {
            point(IBLOCK);
        } else if (menu::field1("ARC")) {
            arc(IBLOCK);
            cgeomtyp.ICTYPE = 0;
        } else if (menu::field1("ELLIPSE")) {
            ellips(IBLOCK);
            cgeomtyp.ICTYPE = 0;
        } else if (menu::field1("GRID")) {
            grid(IBLOCK);
        } else if (menu::field1("CONNECT")) {
            connect(IBLOCK);
        } else if (menu::field1("REFLECT")) {
            reflect();
        } else if (menu::field1("TIE")) {
            tie();
        } else if (menu::field1("PLOT")) {
            plot_services().graphn(0);
        } else if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        } else {
            menu::no_option(ierr, nodes_options);
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
