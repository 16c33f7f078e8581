// The element library's routines run at every integration point of every element of every
// solve: they must not allocate.
#include <gtest/gtest.h>

#include <utility>

#include "bostra/elem/elem.hpp"
#include "elem_fixture.hpp"
#include "support/alloc_count.hpp"

namespace {

// Calls the shape function routines and the element map at 100 points of one order 8 element and
// requires the allocation count to be unchanged afterwards.
TEST(ElementAllocations, ShapeFunctionsAndTheMapDoNotAllocate) {
    test::start_element_tables();
    rt::Arr1<int, 9> NORD;
    NORD.fill(8);
    rt::Arr2<double, 2, 9> XNOD;
    const double ref[9][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};
    for (int k = 1; k <= 9; ++k) {
        // The nodes shift in x by 0.1 eta squared, so the map is not affine: (-1, -1) goes to x =
        // -0.9, (0, 0) stays.
        XNOD(1, k) = ref[k - 1][0] + 0.1 * ref[k - 1][1] * ref[k - 1][1];
        XNOD(2, k) = ref[k - 1][1];
    }
    rt::Arr1<double, 81> A, B, C, D;
    // Read after the tables and arrays are set up, so that only the loop counts.
    const long before = test::allocations();
    double sum = 0;
    for (int q = 0; q < 100; ++q) {
        const double xi = -1 + q / 50.0, eta = 0.3;
        bostra::shape2(std::as_const(NORD).view(), xi, eta, A);
        bostra::dshap2(std::as_const(NORD).view(), xi, eta, B, C);
        bostra::ddshap2(std::as_const(NORD).view(), xi, eta, A, B, C, D);
        double xxi, xeta, yxi, yeta, x, y, xix, xiy, etax, etay, det;
        bostra::bjcbian(std::as_const(XNOD).view(), xi, eta, xxi, xeta, yxi, yeta, x, y, xix, xiy, etax, etay, det);
        sum += A(81) + D(81) + det;
    }
    EXPECT_EQ(test::allocations(), before);
    // Fails only for a NaN sum; it also keeps the results in use.
    EXPECT_TRUE(sum == sum);
}

}  // namespace
