// The flow coefficients run at every integration point of every element of every step: they
// must not allocate, whatever the models chosen.
#include <gtest/gtest.h>

#include <array>

#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_blocks.hpp"
#include "bostra/commons/elem_services.hpp"
#include "bostra/commons/flow_blocks.hpp"
#include "bostra/usertg1/usertg1.hpp"
#include "runtime/units.hpp"
#include "support/alloc_count.hpp"
#include "support/flow_state.hpp"

namespace {

// Calls mcoeff for 63 combinations of ICONTROL, ISUPG and IVISCFL and requires the allocation
// count to stand still. The gas, the step weights, the element size and a three-function state go
// into the global blocks first. A warm-up call for each ICONTROL comes before the count is read,
// so one-time allocations on those paths stay out of it.
TEST(FlowCoefficientAllocations, TheHookDoesNotAllocate) {
    test::set_gas(2.0, 500.0);
    bostra::ceqsys.NREQNS = 4;
    bostra::ctime_.DT = 0.01;
    // The products agree with DT: 0.01 * 0.5 = 0.005.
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
        // Row 1 holds the values, rows 2 and 3 the slopes; old and new levels are equal, so the
        // state does not change in time.
        bostra::cpreso.UELOLD(1, k) = bostra::cpreso.uelnew(1, k) = U[i];
        bostra::cpreso.UELOLD(2, k) = bostra::cpreso.uelnew(2, k) = UX[i];
        bostra::cpreso.UELOLD(3, k) = bostra::cpreso.uelnew(3, k) = UY[i];
    }
    bostra::cmelem.PHI(1) = bostra::cmelem.PHIX(2) = bostra::cmelem.PHIY(3) = 1;
    rt::Arr2<double, 4, 4> A[9];
    rt::Arr1<double, 4> RH, RHX, RHY;
    auto call = [&] {
        bostra::mcoeff(4, 0.4, 0.6, A[0].view(), A[1].view(), A[2].view(), A[3].view(), A[4].view(), A[5].view(),
                       A[6].view(), A[7].view(), A[8].view(), RH, RHX, RHY);
    };
    rt::TerminalRedirect term;  // the viscosity model's name
    for (int ICONTROL : {1, 2, 3}) {  // the traces register
        bostra::control.ICONTROL = ICONTROL;
        call();
    }
    // Must stay below the warm-up loop, or first-use allocations would count as a failure.
    const long before = test::allocations();
    double sum = 0;
    for (int ICONTROL : {1, 2, 3})
        for (int ISUPG : {0, 1, 4})
            for (int IVISCFL : {0, 3, 7, 8, 130, 512, 912}) {
                bostra::control.ICONTROL = ICONTROL;
                bostra::csupg.ISUPG = ISUPG;
                bostra::cartvis.IVISCFL = IVISCFL;
                call();
                // Uses a matrix and a vector result of each call for the check at the end.
                sum += A[0](2, 2) + RHX(4);
            }
    EXPECT_EQ(test::allocations(), before);
    // Fails only if the sum is NaN, as NaN differs from itself.
    EXPECT_TRUE(sum == sum);
}

}  // namespace
