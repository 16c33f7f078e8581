// solelmem runs for every element of every display, estimate and refinement, interp at every
// lattice point: after the first call of a run (the trace registrations) neither allocates,
// also at the largest orders with hanging nodes (every operator new of this program is
// counted).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "narvel/element_solution/solution_fixture.hpp"
#include "support/alloc_count.hpp"

namespace {

using namespace soltest;
using Solution = Readers;

TEST_F(Solution, GatherAndEvaluationAllocateNothing) {
    HpMesh mesh;
    mixed(mesh);
    mesh.build_nodes(largest_orders());
    HpMesh::randomize_zdofs(1);
    narvel::constraint_services().nodcor = narvel::nodcor;
    const std::vector<int> act = HpMesh::active();
    std::vector<std::vector<zc>> z;
    std::vector<std::vector<int>> o;
    std::vector<Geometry> g;
    for (int nel : act) {
        z.push_back(local(nel));
        o.push_back(orders(nel));
        g.push_back(geometry(nel));
    }
    std::array<double, 2> XY{};
    double v = 0;
    int icomp = 1;
    narvel::interp(act[0], icomp, {0.2, 0.3}, o[0], std::as_const(g[0].XNOD).view(), z[0], XY, v);
    const long before = test::allocations();
    double sum = 0;
    for (std::size_t i = 0; i < act.size(); ++i) {
        narvel::solelmem(act[i], z[i]);
        for (int code : {1, -2, 3, 0}) {
            icomp = code;
            narvel::interp(act[i], icomp, {0.2, 0.3}, o[i], std::as_const(g[i].XNOD).view(), z[i], XY, v);
            sum += v;
        }
    }
    EXPECT_EQ(test::allocations() - before, 0);
    EXPECT_NE(sum, 0.0);
    narvel::constraint_services() = {};
}

}  // namespace
