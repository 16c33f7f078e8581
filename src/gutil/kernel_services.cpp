// The numerical kernels' traces through Trace, their messages on cinout's units.
#include "gutil/kernel_services.hpp"

#include <string_view>

#include "ffld/units.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "runtime/kernel.hpp"
#include "runtime/units.hpp"

namespace gutil {

// Fills the kernels' service table with captureless lambdas: traces go through short-lived Trace
// objects, messages to cinout's units, whose numbers are read at each call, so later changes take
// effect.
void install_kernel_services() {
    auto& k = rt::kernel_services();
    k.trace_on = [](std::string_view ROUTINE, std::string_view NAME, int NEL) { return Trace(ROUTINE, NAME, NEL).on(); };
    const auto print = [](std::string_view NAME, std::string_view VNAME, auto A, int I1, int I2, int J1, int J2) {
        // Prints without testing a switch, since trace_on is the entry that does so.
        Trace::when(NAME, true).matrix(VNAME, A, I1, I2, J1, J2);
    };
    k.trace_ints = print;
    k.trace_reals = print;
    k.trace_complex = print;
    k.trace_stop = [] { breakpoint_loop(); };
    k.message = [](std::string_view LINE) { rt::units().write_line(ffld::cinout.IOUT, LINE); };
    k.error_line = [](std::string_view LINE) {
        auto& u = rt::units();
        // With the listing closed, the line is dropped.
        if (u.is_open(ffld::cinout.IERRL)) u.write_line(ffld::cinout.IERRL, LINE);
    };
}

}  // namespace gutil
