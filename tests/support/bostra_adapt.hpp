// Test support for the h-adaptation steps of the flow run: the element queries the checks use
// and a pair of solution fields that every refinement and unrefinement must carry over exactly.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "support/bostra_mesh.hpp"

namespace test::adapt {

inline rt::fmat<double> uold() { return bostra::cuold.UOLD.view(); }
inline rt::fmat<double> unew() { return bostra::cunew.UNEW.view(); }

inline int row_of(int NEL) {
    int R = 0;
    bostra::findno(NEL, R);
    return R;
}
// The element's error: word (row of NEL) of cwrksp.
inline double error_of(int NEL) { return bostra::cwrksp.WRKSP(row_of(NEL)); }
inline int first_son(int NEL) {
    int S = 0;
    bostra::findfs(NEL, S);
    return S;
}
// The active elements in tree order.
inline std::vector<int> actives() {
    std::vector<int> v;
    int NEL = 0;
    for (int k = 1; k <= bostra::cdata.NRELEM; ++k) v.push_back(NEL = bostra::nelcon(NEL));
    return v;
}
// The four elements of NEL's refinement into four: lower left, lower right, upper left, upper
// right as the sons of its two sons.
inline std::vector<int> grandsons(int NEL) {
    const int S1 = first_son(NEL);
    const int G1 = first_son(S1), G3 = first_son(S1 + 1);
    return {G1, G1 + 1, G3, G3 + 1};
}

// The state of both arrays (ARRAY 0 the old, 1 the new) at a vertex at (x, y): linear in x and
// y, so every refinement and unrefinement must keep it exactly; rho, E and the pressure
// positive.
inline std::array<double, 4> state(double x, double y, int array) {
    return {1 + 0.1 * x + 0.05 * y, 0.2 * x - 0.1 * array, 0.001 * y, 10 + 0.1 * x + 0.2 * array};
}

// The linear states at the vertex nodes of the active elements, every other location 0.
inline void set_states() {
    auto& cn = bostra::cnode;
    bostra::cuold.UOLD = {};
    bostra::cunew.UNEW = {};
    for (int NEL : actives())
        for (int j = 1; j <= 4; ++j) {
            const int node = bostra::celem.nick(j, row_of(NEL)) / 100;
            if (node < 1) continue;
            const int L = cn.NADRES(node);
            for (int k = 1; k <= 4; ++k) {
                const auto i = static_cast<std::size_t>(k - 1);
                bostra::cuold.UOLD(L, k) = state(cn.XNODE(1, node), cn.XNODE(2, node), 0)[i];
                bostra::cunew.UNEW(L, k) = state(cn.XNODE(1, node), cn.XNODE(2, node), 1)[i];
            }
        }
}

// The largest departure of the vertex values of the active elements from the linear states.
inline double departure() {
    auto& cn = bostra::cnode;
    double worst = 0;
    for (int NEL : actives())
        for (int j = 1; j <= 4; ++j) {
            const int node = bostra::celem.nick(j, row_of(NEL)) / 100;
            if (node < 1) continue;
            const int L = cn.NADRES(node);
            for (int a = 0; a < 2; ++a) {
                const auto s = state(cn.XNODE(1, node), cn.XNODE(2, node), a);
                for (int k = 1; k <= 4; ++k) {
                    const double v = a == 0 ? bostra::cuold.UOLD(L, k) : bostra::cunew.UNEW(L, k);
                    worst = std::max(worst, std::fabs(v - s[static_cast<std::size_t>(k - 1)]));
                }
            }
        }
    return worst;
}

// The 20 x 25 squares of M (handed over) refined to 4001 elements: all of them into four, then
// the first 667 of those into four again.
inline void four_thousand_and_one(BostraMesh& M) {
    std::vector<std::pair<int, int>> cuts;
    for (int NEL : M.active()) cuts.emplace_back(NEL, 4);
    M.split_all(cuts);
    cuts.clear();
    for (int NEL : M.active())
        if (cuts.size() < 667) cuts.emplace_back(NEL, 4);
    M.split_all(cuts);
}

}  // namespace test::adapt
