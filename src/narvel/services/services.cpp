// The service tables through which narvel's lower folders reach subsystems installed at
// start-up: the constraint tables and nodcor, and the exact Maxwell solutions.
#include <string>

#include "narvel/services/constraint_services.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "runtime/stop.hpp"

namespace narvel {

// The tables are installed once at start-up (tests install and uninstall fakes); they hold
// no state of a run.
ConstraintServices& constraint_services() {
    static ConstraintServices table;
    return table;
}

MaxwellServices& maxwell_services() {
    static MaxwellServices table;
    return table;
}

void service_missing(std::string_view ROUT, std::string_view NAME) {
    rt::fail_run(" " + std::string(ROUT) + ": " + std::string(NAME) + " is not available");
}

void exactem(const std::array<double, 3>& X, const std::array<double, 2>& RT, std::complex<double>& ZET,
             std::complex<double>& ZDETDS, std::complex<double>& ZEX3, std::complex<double>& ZEX4) {
    const auto& f = maxwell_services().exactem;
    if (!f) rt::fail_run(" exactem: THE EXACT SOLUTIONS OF THE MAXWELL PROBLEMS ARE NOT AVAILABLE");
    f(X, RT, ZET, ZDETDS, ZEX3, ZEX4);
}

}  // namespace narvel
