// The queries run for every element of every walk (solvers, estimators, plots, refinement):
// once a routine has registered with the trace facility, they must not allocate.
#include <gtest/gtest.h>

#include <random>

#include "bostra/database/dbase21/dbase21.hpp"
#include "support/alloc_count.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"

namespace {

TEST(Queries, WalksOfARefinedMeshDoNotAllocate) {
    bostra::reset_run_state();
    auto m = test::BostraMesh::lshape(3, {.side = 3, .interior = 2});
    m.hand_over();
    std::mt19937 rng(4);
    m.refine_randomly(rng, 60);
    rt::Arr1<int, 8> NEIG, IBC;
    rt::Arr2<double, 2, 9> XNOD;
    bostra::nodcor(bostra::nelcon(0), XNOD.view());  // registers NEIGBR and NODCOR
    const long before = test::allocations();
    long sum = 0;
    int NEL = 0;
    for (int k = 1; k <= bostra::cdata.NRELEM; ++k) {
        NEL = bostra::nelcon(NEL);
        int row = 0, level = 0, ini = 0, levx = 0, levy = 0, fs = 0, ndof = 0, last = 0;
        bostra::findno(NEL, row);
        bostra::findlv(NEL, level, ini);
        bostra::findlvxy(NEL, levx, levy, ini);
        bostra::findfs(NEL, fs);
        bostra::neigbr(NEL, NEIG);
        bostra::decod2(NEL, 4, IBC);
        bostra::nodcor(NEL, XNOD.view());
        for (int j = 1; j <= 9; ++j)
            if (bostra::celem.nick(j, row) > 0) {
                bostra::ndofr(bostra::celem.nick(j, row) / 100, ndof, last);
                break;
            }
        sum += row + level + NEIG(1) + IBC(5) + ndof;
    }
    EXPECT_EQ(test::allocations() - before, 0);
    EXPECT_GT(sum, 0);
}

}  // namespace
