// The flow coefficients run at every integration point of every element of every step: they
// must not allocate, whatever the models chosen.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "runtime/units.hpp"
#include "support/alloc_count.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/flow_state.hpp"

namespace {

// Runs mcoeff once for each ICONTROL before reading the allocation counter, then calls it for all
// 3 x 3 x 7 = 63 combinations of ICONTROL, ISUPG and IVISCFL and requires the counter to stand
// still. The inputs travel through global blocks, so they must be set before the first call.
TEST(FlowCoefficientAllocations, TheHookDoesNotAllocate) {
    test::set_gas(2.0, 500.0);
    bostra::ceqsys.NREQNS = 4;
    bostra::ctime_.DT = 0.01;
    bostra::ctime2 = {0.01, 0.5, 0.5, 0.005, 0.005};
    bostra::ctgal2 = {0.5, 2.5e-5, 0};
    bostra::csupgr.ASUPG = 0.5;
    bostra::cartvisr.VISCOEFF = 1.0;
    bostra::ctip = {0.5, 0.5, 1, 1};
    bostra::celsize.H = 0.3;
    bostra::celsize1 = {0.2, 0.01, 0.02, 0.15};
    bostra::celsize2 = {5.0, -0.3, -0.7, 6.7};
    // A varying state: value, x and y derivative picked by three functions.
    const std::array<double, 4> U = test::conservative(1.1, 0.8, 0.2, 0.4);
    const std::array<double, 4> UX = {0.1, -0.2, 0.15, 0.03}, UY = {-0.05, 0.3, -0.1, 0.02};
    bostra::cpreso.NDOF = 3;
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        // Old and new solution get the same coefficients, so their difference is zero at the
        // point.
        bostra::cpreso.UELOLD(1, k) = bostra::cpreso.uelnew(1, k) = U[i];
        bostra::cpreso.UELOLD(2, k) = bostra::cpreso.uelnew(2, k) = UX[i];
        bostra::cpreso.UELOLD(3, k) = bostra::cpreso.uelnew(3, k) = UY[i];
    }
    bostra::cmelem.PHI(1) = bostra::cmelem.PHIX(2) = bostra::cmelem.PHIY(3) = 1;
    rt::Arr2<double, 4, 4> A[9];
    rt::Arr1<double, 4> RH, RHX, RHY;
    auto call = [&] {
        bostra::mcoeff(4, 0.4, 0.6, bostra::element_point_of_blocks(), A[0].view(), A[1].view(), A[2].view(),
                       A[3].view(), A[4].view(), A[5].view(), A[6].view(), A[7].view(), A[8].view(), RH, RHX, RHY);
    };
    rt::TerminalRedirect term;  // the viscosity model's name
    // Only ICONTROL varies in this warm-up. An allocation made on the first use of one ISUPG or
    // IVISCFL value would still fall in the counted loop and fail the test.
    for (int ICONTROL : {1, 2, 3}) {  // the traces register
        bostra::control.ICONTROL = ICONTROL;
        call();
    }
    // Anything that allocates between this reading and the comparison counts against the hook, so
    // keep containers, strings and messages out of the loop. The braced int lists need no heap.
    const long before = test::allocations();
    double sum = 0;
    for (int ICONTROL : {1, 2, 3})
        for (int ISUPG : {0, 1, 4})
            for (int IVISCFL : {0, 3, 7, 8, 130, 512, 912}) {
                bostra::control.ICONTROL = ICONTROL;
                bostra::csupg.ISUPG = ISUPG;
                bostra::cartvis.IVISCFL = IVISCFL;
                call();
                sum += A[0](2, 2) + RHX(4);
            }
    EXPECT_EQ(test::allocations(), before);
    // False only for NaN, which one bad A[0](2, 2) or RHX(4) among the calls would carry into the
    // sum.
    EXPECT_TRUE(sum == sum);
}

// The plots' quantities and the indicators' derivatives run once per point of a pass: no
// allocation either.
TEST(FlowCoefficientAllocations, PointQuantitiesDoNotAllocate) {
    bostra::reset_run_state();
    test::Project proj("case1");
    test::set_gas(0.8, 1000);
    bostra::cbndrun = {};
    auto m = test::BostraMesh::rectangle(3, 3, {.side = 2, .interior = 2}, {2, 1, 1, 1});
    m.hand_over();
    // Element 5 is the middle of the 3 x 3 mesh, so the pass covers 8 whole elements and 4 small
    // ones. The split must come before the active list is taken.
    ASSERT_TRUE(m.split4(5));
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) bostra::cunew.UNEW(L, c) = 0.01 * c + 0.001 * L;
    const std::array<double, 4> U = test::conservative(1.1, 0.8, 0.2, 0.4);
    const std::array<double, 4> UX = {0.1, -0.2, 0.15, 0.03}, UY = {-0.05, 0.3, -0.1, 0.02};
    rt::Arr2<double, 4, 4> UEL;
    rt::Arr1<double, 4> V, VX, VY, CV, CXI, CETA, C11, C22, C12;
    for (int k = 1; k <= 4; ++k) {
        // Values and slopes of four bilinear functions at the centre of a square: the values add
        // up to 1, each set of slopes to 0. Combined with UEL(k, i) = 0.1 k + i they give the
        // value 0.25 + i, the x slope 0.1 and the y slope 0.2.
        V(k) = 0.25, VX(k) = k % 2 ? -0.5 : 0.5, VY(k) = k <= 2 ? -0.5 : 0.5;
        for (int i = 1; i <= 4; ++i) UEL(k, i) = 0.1 * k + i;
    }
    // Built once outside the pass, because filling a vector allocates and would be counted.
    const std::vector<int> active = m.active();
    auto pass = [&] {
        double sum = 0;
        for (int E : active) {
            bostra::solevalu2(4, E, 0.3, -0.2, std::as_const(UEL).view(), std::as_const(V).view(),
                              std::as_const(VX).view(), std::as_const(VY).view(), 0.5, 0, 0, 0.5, CV.view(),
                              CXI.view(), CETA.view(), C11.view(), C22.view(), C12.view());
            sum += C11(1) + C22(2);
            if (E <= 3)  // elements on the wall
                for (int ICASE : {1, 3, 4, 5, 8, 12, 13}) sum += bostra::userfn(E, 0.3, -1, U, UX, UY, ICASE);
        }
        return sum;
    };
    pass();  // the traces register
    const long before = test::allocations();
    const double sum = pass();
    EXPECT_EQ(test::allocations(), before);
    EXPECT_TRUE(sum == sum);
}

}  // namespace
