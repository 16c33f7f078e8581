// The entry point through which narvel's lower folders reach the exact Maxwell solutions.
#include "narvel/services/maxwell_services.hpp"

namespace narvel {

void exactem(const std::array<double, 3>& X, const std::array<double, 2>& RT, std::complex<double>& ZET,
             std::complex<double>& ZDETDS, std::complex<double>& ZEX3, std::complex<double>& ZEX4) {
    maxwell_services().exactem(X, RT, ZET, ZDETDS, ZEX3, ZEX4);
}

}  // namespace narvel
