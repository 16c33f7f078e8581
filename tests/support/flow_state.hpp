// Test support: the gas blocks of a flow run and flow states built from their primitive
// variables. Tests that include this link bostra_usertg2.
#pragma once

#include <array>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"

namespace test {

// GAMMA as the single-precision 1.4 widened.
inline constexpr double kGamma = 1.399999976158142;

// The gas blocks as matcone and matconv leave them for the given parameters (PRNUM 0.72 in
// single precision, no shock).
inline void set_gas(double RMACH, double REYNOLD = 1000, double THETAINF = 300, double THETABOD = 300) {
    bostra::cmat = {};
    bostra::cmat1 = {};
    bostra::cshock = {};
    bostra::matcone();
    const double g = bostra::cmat.GAMMA;
    bostra::cmat2 = {REYNOLD, 0.7200000286102295, RMACH, THETAINF, THETABOD};
    auto& W = bostra::cmat21.W;
    W(1) = bostra::cmat2.PRNUM * RMACH * RMACH * (g - 1);
    W(2) = g * (g - 1) * RMACH * RMACH;
    W(3) = 110 / THETAINF;
    W(4) = 120 / THETAINF;
}

// The conservative state of density rho, velocity (u, v) and pressure p.
inline std::array<double, 4> conservative(double rho, double u, double v, double p) {
    return {rho, rho * u, rho * v, p / (kGamma - 1) + rho * (u * u + v * v) / 2};
}

}  // namespace test
