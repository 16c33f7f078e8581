// stresses: the viscous stress tensor.
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"

namespace bostra {

// Recovers velocity gradients from conservative ones, then applies the linear stress law. The
// density divides throughout and is not checked here, so it must be nonzero.
void stresses(rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY,
              double RLAM, double RMU, double& TAUXX, double& TAUYY, double& TAUXY) {
    const gutil::Trace t(gutil::routine<"stresses">, "STRESSES");
    const double rho = CVECT(1);
    const double u = CVECT(2) / rho, v = CVECT(3) / rho;
    // Quotient rule: the derivative of m/rho is (m_x - u rho_x)/rho.
    const double dudx = (CVECTX(2) - u * CVECTX(1)) / rho;
    const double dudy = (CVECTY(2) - u * CVECTY(1)) / rho;
    const double dvdx = (CVECTX(3) - v * CVECTX(1)) / rho;
    const double dvdy = (CVECTY(3) - v * CVECTY(1)) / rho;
    // With getvisc's RLAM this is about RMU (4/3 dudx - 2/3 dvdy).
    TAUXX = RLAM * dvdy + (RLAM + 2 * RMU) * dudx;
    TAUYY = (RLAM + 2 * RMU) * dvdy + RLAM * dudx;
    TAUXY = RMU * (dudy + dvdx);
    t.value("RMU", RMU).value("RLAM", RLAM).array("CVECT", CVECT, 1, 4).array("CVECTX", CVECTX, 1, 4);
    t.value("TAUXX", TAUXX).value("TAUYY", TAUYY).value("TAUXY", TAUXY);
}

}  // namespace bostra
