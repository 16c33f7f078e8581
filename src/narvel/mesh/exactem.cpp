// exactem: the exact field of the selected problem, from the Maxwell subsystem.
#include "narvel/mesh/maxwell_services.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void exactem(const double* X, const double* RT, std::complex<double>& ZET, std::complex<double>& ZDETDS,
             std::complex<double>& ZEX3, std::complex<double>& ZEX4) {
    if (!maxwell_services.exactem)
        rt::fail_run(" exactem: THE EXACT SOLUTIONS OF THE MAXWELL PROBLEMS ARE NOT AVAILABLE");
    maxwell_services.exactem(X, RT, ZET, ZDETDS, ZEX3, ZEX4);
}

}  // namespace narvel
