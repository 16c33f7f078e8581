// heatflux: the heat flux through a direction.
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

void heatflux(rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY, double XN,
              double YN, double COEF, double& QN) {
    double T = 0, TX = 0, TY = 0;
    temperature(CVECT, CVECTX, CVECTY, T, TX, TY);
    QN = COEF * (XN * TX + YN * TY);
}

}  // namespace bostra
