// The shape functions and the element maps run at every quadrature point: they must not
// allocate.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "narvel/shapes/elmap.hpp"
#include "narvel/shapes/shape.hpp"
#include "support/alloc_count.hpp"

namespace {

TEST(Shapes, EvaluationsAndInversionsDoNotAllocate) {
    // Each list holds the edge orders first and the middle order after them: the fourth entry for
    // the triangle, with a zero as padding, and the fifth for the quadrilateral, where 99 means 9
    // in each direction.
    const std::array<int, 5> tri = {9, 8, 7, 9, 0}, quad = {9, 8, 7, 6, 99};
    // A straight quadrilateral (0,0), (2,0), (2,1), (0,1) of order 1 and a triangle of order 1.
    std::vector<double> xq(3 * narvel::kMaxGeometryDofs, 0.0), xt(3 * narvel::kMaxGeometryDofs, 0.0);
    const double q[] = {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}, t[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::copy(std::begin(q), std::end(q), xq.begin());
    std::copy(std::begin(t), std::end(t), xt.begin());
    const std::array<int, 5> ones = {1, 1, 1, 1, 11};
    rt::Arr1<double, narvel::kMaxShapeFunctions> V;
    rt::Arr2<double, 2, narvel::kMaxShapeFunctions> D;
    rt::Arr2<double, 3, narvel::kMaxShapeFunctions> D2;
    rt::Arr1<double, 10> v1, d1;
    int n = 0;
    std::array<double, 2> xi{};
    // The count is read after all the buffers exist, so the vectors above do not enter the
    // difference.
    const long before = test::allocations();
    for (int i = 1; i < 50; ++i) {
        // s runs from 0.01 to 0.49, which keeps every point below inside its element.
        const double s = 0.01 * i;
        narvel::shape1(s, 9, v1, d1);
        narvel::shmedg(s, 9, v1, d1);
        narvel::shape2t({s, 0.5 * s}, tri, n, V, D.view());
        narvel::shape2q({s, 1.0 - s}, quad, n, V, D.view());
        narvel::shape2("quadr", {s, 0.3}, quad, n, V, D.view());
        narvel::shape2t_d2({s, 0.5 * s}, tri, n, D2.view());
        narvel::shape2q_d2({s, 1.0 - s}, quad, n, D2.view());
        narvel::invmap("quadr", ones, rt::fmat<const double>(xq.data(), 3, narvel::kMaxGeometryDofs), 1,
                       {2.0 * s, 0.5, 0.0}, xi);
        narvel::invmap("trian", ones, rt::fmat<const double>(xt.data(), 3, narvel::kMaxGeometryDofs), 2,
                       {0.5 * s, 0.25, 0.0}, xi);
    }
    EXPECT_EQ(test::allocations() - before, 0);
    // n is left by shape2q_d2, the last call to set it: 4 vertices, then 8, 7, 6 and 5 functions
    // for edge orders 9, 8, 7 and 6, then 8 * 8 in the middle.
    EXPECT_EQ(n, 4 + 8 + 7 + 6 + 5 + 64);
    // The triangle's map is the identity, so the last s = 0.49 gives back 0.5 * 0.49 = 0.245.
    EXPECT_NEAR(xi[0], 0.245, 1e-12);  // the last point, in the unit triangle
    EXPECT_NEAR(xi[1], 0.25, 1e-12);
}

}  // namespace
