// nodcor serves every element loop of the program: it must not allocate.
#include <gtest/gtest.h>

#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "support/alloc_count.hpp"

namespace {

TEST(Nodcor, DoesNotAllocate) {
    narvel::setcnstr();
    meshfix::HpMesh mesh;
    // Squares cut twice (with a chained vertex) and triangles broken into four.
    const int G = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
    const int A = mesh.add_initial("trian", {{0, 1}, {1, 1}, {0, 2}});
    mesh.add_initial("trian", {{1, 1}, {1, 2}, {0, 2}});
    const auto halves = mesh.refine(G, 1);
    mesh.refine(halves[0], 2);
    mesh.refine(A, 4);
    mesh.build_nodes(meshfix::NodeOrders::uniform(5));
    const auto elements = meshfix::HpMesh::active();
    rt::Arr2<double, 3, 100> xnod;
    for (int e : elements) narvel::nodcor(e, xnod.view());  // registers the trace name
    const long before = test::allocations();
    for (int pass = 0; pass < 3; ++pass)
        for (int e : elements) narvel::nodcor(e, xnod.view());
    EXPECT_EQ(test::allocations() - before, 0);
}

}  // namespace
