// The node walk of transfer and result: every node of the active elements once, in the order
// of its first appearance (elements in tree order, positions 1 to 9). A handled node is marked
// by negating its first location; the marks are taken away when the walk ends.
#pragma once

#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"

namespace bostra {

template <class Visit>
void walk_nodes(Visit&& visit) {
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        int NROW = 0;
        findno(NEL, NROW);
        for (int j = 1; j <= 9; ++j) {
            const int node = celem.nick(j, NROW) / 100;
            if (node < 1 || cnode.NADRES(node) < 0) continue;
            visit(node);
            cnode.NADRES(node) = -cnode.NADRES(node);
        }
    }
    for (int i = 1; i <= kMaxNodes; ++i)
        if (cnode.NADRES(i) < 0) cnode.NADRES(i) = -cnode.NADRES(i);
}

}  // namespace bostra
