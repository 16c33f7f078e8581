// Helpers of the node-routine and transfer tests: fresh blocks with the element library's value
// hooks and the test element's two-scale table, the solution arrays as views, and chains.
#pragma once

#include <vector>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "support/project.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_test_element.hpp"

namespace test {

inline void reset_nodes() {
    reset_ffld_blocks();  // the program's profile and window services, for traces and stops
    bostra::reset_run_state();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    bostra::cpreso = {};
    bostra::cdec = {};
    bostra::cside = {};
    bostra::cfreez = {};
    bostra::cgeomtyp = {};
    bostra::elem_services() = {};
    bostra::generator_services() = {};
    bostra::install_elem_services();
    fill_crrr();
}

inline rt::fmat<double> uold() { return bostra::cuold.UOLD.view(); }
inline rt::fmat<double> unew() { return bostra::cunew.UNEW.view(); }
inline constexpr int kIcolu = bostra::kMaxDofs;

// The locations of NODE's chain.
inline std::vector<int> chain(int NODE) {
    std::vector<int> v;
    for (int L = bostra::cnode.NADRES(NODE); L != 0; L = bostra::cnu.NU(L)) v.push_back(L);
    return v;
}

// The values of NODE's chain in component K of U.
inline std::vector<double> values(int NODE, rt::fmat<double> U, int K) {
    std::vector<double> v;
    for (int L : chain(NODE)) v.push_back(U(L, K));
    return v;
}

// The first N locations of the free list.
inline std::vector<int> free_head(int N) {
    std::vector<int> v;
    for (int L = bostra::cpoint.NPDOF; L != 0 && static_cast<int>(v.size()) < N; L = bostra::cnu.NU(L)) v.push_back(L);
    return v;
}

}  // namespace test
