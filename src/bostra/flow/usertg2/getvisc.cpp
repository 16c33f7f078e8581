// getvisc: the viscosity law.
#include <cmath>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "runtime/widen.hpp"

namespace bostra {

void getvisc(double T, double& RMU, double& RLAM) {
    const double S = cmat21.W(3), T1 = cmat21.W(4);
    double mu = 0;
    if (cmat2.THETAINF >= 120) {
        // Sutherland's law normalised to 1 at T = 1; below T1 the line through 0 that meets it.
        mu = T <= T1 ? T * std::sqrt(T1) * (1 + S) / (T1 + S) : std::pow(T, 1.5) * (1 + S) / (S + T);
    } else {
        // The linear law; above T1 Sutherland's law scaled to meet it.
        mu = T <= T1 ? T : std::pow(T, 1.5) * ((T1 + S) / (S + T)) / std::sqrt(T1);
    }
    RMU = mu / cmat2.REYNOLD;
    RLAM = -rt::widen(2.0f / 3.0f) * RMU;
}

}  // namespace bostra
