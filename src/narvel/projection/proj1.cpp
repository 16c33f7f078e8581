// proj1, hpmedg: the side coefficients of a segment of an entity's parameter space.
#include <array>
#include <string>

#include "gutil/trace.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_detail.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace pd = projection_detail;

void proj1(int IFLAG, int NO, int NORD, const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2,
           rt::fmat<double> XE) {
    const gutil::Trace trace(gutil::routine<"proj1">, "PROJ1");
    trace.value("IFLAG", IFLAG).value("NO", NO).value("NORD", NORD).stop();
    // Worked out before the order check because it decides who ends the run: with NORD above 9 and
    // a bad IFLAG, the order line is only printed and the refusal of IFLAG stops the run.
    const bool bad_kind = IFLAG < 1 || IFLAG > 5;
    if (NORD < 2 || NORD > 9) {
        rt::term_write(rt::fmt::free("WRONG INPUT TO PROJ1 !!!"));
        const std::string order = rt::fmt::free("Nord = ", NORD);
        // Above order 9 the quadrature tables and the work arrays run out: the run ends.
        if (NORD > 9 && !bad_kind) rt::fail_run(order);
        rt::term_write(order);
    }
    if (bad_kind) pd::refuse("PROJ1: Iflag = ", IFLAG);
    // Orders above 9 have ended the run by now, so this catches orders without side coefficients;
    // XE stays as it was.
    if (NORD <= 1) return;
    // From proj1 coding to node coding: a triangle comes in as 2 and goes on as 3.
    const int kind = IFLAG + 1;
    std::array<double, 3> X1{}, X2{};
    rt::Arr2<double, 3, 3> D;
    pd::evaluate(kind, NO, XIP1, X1, D);
    pd::evaluate(kind, NO, XIP2, X2, D);
    // D was scratch for the two end points; side evaluates its own derivatives at the quadrature
    // points.
    pd::side(kind, NO, NORD, XIP1, XIP2, X1, X2, XE, trace);
}

void hpmedg(int IFLAG, int NO, int NORD, const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2,
            const std::array<double, 3>& X1, const std::array<double, 3>& X2, rt::fmat<double> XE) {
    // Tested before the kind, so an order without side columns returns even when IFLAG is out of
    // range.
    if (NORD < 2 || NORD > 9) return;
    // IFLAG is in node coding here and goes to side unchanged, without proj1's shift by one.
    if (IFLAG < 2 || IFLAG > 6) pd::refuse("HPMEDG: Iflag = ", IFLAG);
    pd::side(IFLAG, NO, NORD, XIP1, XIP2, X1, X2, XE, gutil::Trace::when("PROJ1", false));
}

}  // namespace narvel
