// Maxwell element technology: problem data read at start-up.
#pragma once

#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// The angular frequency of the time-harmonic problem.
struct Comega {
    double OMEGA = 0;
};
inline Comega comega;

// The materials of the figures: conductivity, permittivity and permeability of figure f of
// kind k (1 triangle figures, 2 rectangle figures; 3 and 4 reserved).
inline constexpr int kMaxMaterialFigures = 100;
struct Cphysics {
    rt::Arr2<double, kMaxMaterialFigures, 4> SIGMA;
    rt::Arr2<std::complex<double>, kMaxMaterialFigures, 4> ZEPS;
    rt::Arr2<std::complex<double>, kMaxMaterialFigures, 4> ZMU;
};
inline Cphysics cphysics;

// The wave number of the port sides (0 when the mesh has none).
struct Cwavenum {
    double WAVENUM = 0;
};
inline Cwavenum cwavenum;

// Asks for OMEGA on the terminal and echoes it.
void exinit();

// Reads the materials of every triangle figure, then of every rectangle figure, from
// "files/input" (one read of SIGMA, ZEPS, ZMU each); computes the wave number of the port
// sides (boundary kind 4) and ends the run unless it lies strictly between pi and 2 pi;
// echoes the materials to "files/output".
void physin();

}  // namespace narvel
