// logicem runs four times per element in every solve and once for every gather: it must not
// allocate.
#include <gtest/gtest.h>

#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "support/alloc_count.hpp"

namespace {

TEST(Logicem, DoesNotAllocate) {
    narvel::setcnstr();
    meshfix::HpMesh mesh;
    // Squares cut twice (with chained vertices) and a triangle broken into four.
    const int G = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
    mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    const int A = mesh.add_initial("trian", {{0, 1}, {1, 1}, {0, 2}});
    mesh.add_initial("trian", {{1, 1}, {1, 2}, {0, 2}});
    const auto halves = mesh.refine(G, 1);
    mesh.refine(halves[0], 2);
    mesh.refine(A, 4);
    mesh.build_nodes(meshfix::NodeOrders::uniform(5));
    const auto elements = meshfix::HpMesh::active();
    static narvel::MaxwellModifiedElement m;
    for (int e : elements) narvel::logicem(e, m);  // registers the trace names
    const long before = test::allocations();
    for (int pass = 0; pass < 3; ++pass)
        for (int e : elements) narvel::logicem(e, m);
    EXPECT_EQ(test::allocations() - before, 0);
}

}  // namespace
