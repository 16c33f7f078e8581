// The node walk of transfer, result and the flow step: every node of the active elements once,
// in the order of its first appearance (elements in tree order, positions 1 to 9). A handled
// node is marked by negating its first location; the marks are taken away when the walk ends,
// also when a visit ends the run or throws, so NADRES is never left negative.
//
// The visit takes the node, or the node and the element being walked (the first element that
// reaches the node). walk_locations visits every location of those nodes along their chains.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

// Makes every negative NADRES(1..8000) positive again.
inline void unmark_nodes() {
    for (int i = 1; i <= kMaxNodes; ++i)
        if (cnode.NADRES(i) < 0) cnode.NADRES(i) = -cnode.NADRES(i);
}

// ENTER(NEL) is called for every active element as the walk reaches it.
template <class Visit, class Enter>
void walk_nodes(Visit&& visit, Enter&& enter) {
    struct Unmark {
        ~Unmark() { unmark_nodes(); }
    } unmark;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        enter(NEL);
        int NROW = 0;
        findno(NEL, NROW);
        for (int j = 1; j <= 9; ++j) {
            const int node = celem.nick(j, NROW) / 100;
            if (node < 1 || cnode.NADRES(node) < 0) continue;
            if constexpr (std::is_invocable_v<Visit&, int, int>)
                visit(node, NEL);
            else
                visit(node);
            cnode.NADRES(node) = -cnode.NADRES(node);
        }
    }
}

template <class Visit>
void walk_nodes(Visit&& visit) {
    walk_nodes(std::forward<Visit>(visit), [](int) {});
}

// Every location L of the walk's nodes, in chain order: visit(L) or visit(L, NEL).
template <class Visit, class Enter>
void walk_locations(Visit&& visit, Enter&& enter) {
    walk_nodes([&visit](int node, int NEL) {
        for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L)) {
            if constexpr (std::is_invocable_v<Visit&, int, int>)
                visit(L, NEL);
            else
                visit(L);
        }
    }, std::forward<Enter>(enter));
}

template <class Visit>
void walk_locations(Visit&& visit) {
    walk_locations(std::forward<Visit>(visit), [](int) {});
}

// The locations of walk_locations as ranges of consecutive locations (first, last), ascending:
// an operation that takes every location the same way, whatever the order, runs along each
// component's column over these ranges instead of walking the mesh.
using LocationRuns = std::vector<std::pair<int, int>>;
inline LocationRuns location_runs() {
    std::vector<int> locs;
    walk_locations([&](int L) { locs.push_back(L); });
    std::sort(locs.begin(), locs.end());
    LocationRuns runs;
    for (int L : locs) {
        if (!runs.empty() && runs.back().second + 1 == L)
            runs.back().second = L;
        else if (runs.empty() || runs.back().second < L)
            runs.emplace_back(L, L);
    }
    return runs;
}

}  // namespace bostra
