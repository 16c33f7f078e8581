// shape2tem and shape2qem run at every quadrature point: they must not allocate (every
// operator new of this program is counted).
#include <gtest/gtest.h>

#include "support/alloc_count.hpp"
#include "support/shapeem.hpp"

namespace {

TEST(ShapeEm, EvaluationsDoNotAllocate) {
    const emtest::Orders tri = {5, 6, 7, 7}, quad = {2, 3, 4, 5, 45};
    emtest::Em r;
    const long before = test::allocations();
    for (int i = 0; i < 50; ++i) {
        emtest::em_into(r, tri, 0.01 * i, 0.3);
        emtest::em_into(r, quad, 0.02 * i, 0.7);
    }
    EXPECT_EQ(test::allocations() - before, 0);
    EXPECT_EQ(r.nE, 14 + 4 + 5 * (4 + 1) + 4 * (5 + 1));
}

}  // namespace
