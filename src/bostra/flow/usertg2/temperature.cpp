// The dimensionless temperature of a flow state and its derivatives.
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

// Subtracts the kinetic energy from E and scales what is left per unit mass; the density must be
// nonzero.
double temperature(rt::fvec<const double> CVECT) {
    const double rho = CVECT(1), m = CVECT(2), n = CVECT(3), E = CVECT(4);
    return cmat21.W(2) * ((E - (m * m + n * n) / (2 * rho)) / rho);
}

void temperature(rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY,
                 double& T, double& TX, double& TY) {
    const double rho = CVECT(1), m = CVECT(2), n = CVECT(3);
    const double f = cmat21.W(2);
    // T must be set before d is called, because d reads it by reference.
    T = temperature(CVECT);
    auto d = [&](rt::fvec<const double> D) {
        // Quotient rule on T = (rho T)/rho: the derivative of rho T, less T times that of rho,
        // over rho.
        return (f * (D(4) - (m * D(2) + n * D(3)) / rho + (m * m + n * n) * D(1) / (2 * rho * rho)) - T * D(1)) / rho;
    };
    TX = d(CVECTX);
    TY = d(CVECTY);
}

}  // namespace bostra
