// The element library's routines run at every integration point of every element of every
// solve: they must not allocate.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "elem_fixture.hpp"
#include "support/alloc_count.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"

namespace {

// Checks that the element routines leave the allocation counter unchanged. Both tests have the
// same shape: tables, arrays and hooks are set up first, the counter is read, the routines run
// repeatedly, and the counter is compared before anything else happens. The first test covers the
// point routines, the second the interior and boundary integrals with hooks that themselves
// allocate nothing. Each ends by looking at a computed value, so the calls have a visible result.
TEST(ElementAllocations, ShapeFunctionsAndTheMapDoNotAllocate) {
    test::start_element_tables();
    rt::Arr1<int, 9> NORD;
    NORD.fill(8);
    // A curved but invertible map: dx/dxi = 1, dy/dxi = 0 and dy/deta = 1, so the determinant is 1
    // at every point.
    const test::Nodes XNOD =
        test::nodes_of([](double xi, double eta) { return std::array<double, 2>{xi + 0.1 * eta * eta, eta}; });
    rt::Arr1<double, bostra::kMaxElementDofs> A, B, C, D;
    const long before = test::allocations();
    double sum = 0;
    for (int q = 0; q < 100; ++q) {
        // xi runs from -1 to 0.98 in steps of 0.02.
        const double xi = -1 + q / 50.0, eta = 0.3;
        bostra::shape2(std::as_const(NORD).view(), xi, eta, A);
        bostra::dshap2(std::as_const(NORD).view(), xi, eta, B, C);
        bostra::ddshap2(std::as_const(NORD).view(), xi, eta, A, B, C, D);
        double xxi, xeta, yxi, yeta, x, y, xix, xiy, etax, etay, det;
        bostra::bjcbian(XNOD.view(), xi, eta, xxi, xeta, yxi, yeta, x, y, xix, xiy, etax, etay, det);
        sum += A(bostra::kMaxElementDofs) + D(bostra::kMaxElementDofs) + det;
    }
    EXPECT_EQ(test::allocations(), before);
    // Fails only if the sum is NaN.
    EXPECT_TRUE(sum == sum);
}

TEST(ElementAllocations, ElementIntegralsDoNotAllocate) {
    test::start_element_tables();
    bostra::reset_run_state();
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    // Must agree with the loops to 4 in the hooks below.
    bostra::ceqsys.NREQNS = 4;
    using Mat = rt::fmat<double>;
    using Vec = rt::fvec<double>;
    auto& hooks = bostra::coeff_services();
    hooks.mcoeff = [](int, double XA, double, const bostra::ElementPoint&, Mat A11, Mat A12, Mat A21, Mat A22, Mat B1,
                      Mat B2, Mat D1, Mat D2, Mat C, Vec RH, Vec RHX, Vec RHY) {
        for (Mat m : {A11, A12, A21, A22, B1, B2, D1, D2, C})
            for (int j = 1; j <= 4; ++j)
                for (int i = 1; i <= 4; ++i) m(i, j) = i == j ? 1.0 : 0.5 * XA;
        for (int i = 1; i <= 4; ++i) RH(i) = RHX(i) = RHY(i) = 1.0;
    };
    hooks.bointg = [](int NORDS, int, Vec XBND, Vec WBND, int& NINTB) {
        // Order 5 gives 6 points, within the 10 that bcelem accepts along a side.
        NINTB = NORDS + 1;
        for (int i = 1; i <= NINTB; ++i) XBND(i) = bostra::cint.XG(i, NINTB), WBND(i) = bostra::cint1.WG(i, NINTB);
    };
    hooks.bcoeff = [](int, int, int, int, double, double, double XNORM, double, double, double, const bostra::SidePoint&,
                      Mat ATT, Mat BT, Mat PT, Mat C, Vec GT, Vec G) {
        for (Mat m : {ATT, BT, PT, C})
            for (int j = 1; j <= 4; ++j)
                for (int i = 1; i <= 4; ++i) m(i, j) = XNORM;
        for (int i = 1; i <= 4; ++i) GT(i) = G(i) = 1.0;
    };
    rt::Arr1<int, 9> NORD;
    NORD.fill(5);
    // Functions at order 5: four vertices, 5 - 1 = 4 on each of four sides, and 4 * 4 in the
    // middle, 36 in all.
    const int N = 4 + 4 * 4 + 16;
    std::vector<double> xk(bostra::kElementSystemOrder * bostra::kElementSystemOrder);
    const rt::fmat<double> XK(xk.data(), bostra::kElementSystemOrder, bostra::kElementSystemOrder);
    rt::Arr1<double, bostra::kElementSystemOrder> RHS;
    const test::Nodes XNOD = test::rectangle_nodes(0, 0, 1, 1);
    bostra::bcelem(1, NORD, N, XNOD.view(), bostra::kElementSystemOrder, XK, RHS);  // the data base's queries register
    // Read only after the warm-up call, so that one-time registration is not counted.
    const long before = test::allocations();
    for (int k = 0; k < 3; ++k) {
        bostra::melem(1, std::as_const(NORD).view(), N, XNOD.view(), bostra::kElementSystemOrder, XK, RHS);
        // bcelem takes the orders writable because it raises those below 1; at 5 they stay as they
        // are for the next pass.
        bostra::bcelem(1, NORD, N, XNOD.view(), bostra::kElementSystemOrder, XK, RHS);
    }
    EXPECT_EQ(test::allocations(), before);
    EXPECT_NE(XK(1, 1), 0.0);
}

}  // namespace
