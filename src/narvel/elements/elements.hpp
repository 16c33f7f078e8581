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
// The largest frequency accepted.
inline constexpr double kMaxOmega = 1.0e6;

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

// Factors of the affine-element assembly, set by physin: -1, 0, 1, 1, 1 (the sixth stays 0).
struct Cprecon {
    rt::Arr1<double, 6> FACT;
};
inline Cprecon cprecon;

// Switches of the affine-element assembly, set by physin: 1, 0, 0.
struct Cidot {
    rt::Arr1<int, 3> IDOT;
};
inline Cidot cidot;

// Asks for OMEGA on the terminal and echoes it.
void exinit();

// Reads the materials of every triangle figure, then of every rectangle figure, from
// "files/input" (one read of SIGMA, ZEPS, ZMU each); computes the wave number of the port
// sides (boundary kinds 4, incoming, and 5, outgoing) and ends the run unless it lies
// strictly between pi and 2 pi; echoes the materials to "files/output"; sets cprecon and cidot.
void physin();

// The material of element NEL: that of the figure of its initial ancestor, in the triangle
// column when NEL is a triangle, else in the rectangle column; ZSIGMA = i SIGMA. A figure
// outside the material tables ends the run.
void getmat(int NEL, std::complex<double>& ZMU, std::complex<double>& ZEPS, std::complex<double>& ZSIGMA);

// The exact solution of the scalar plot routines: says it is a dummy, pauses, sets nothing.
void exact(rt::fvec<const double> X, double& VALUE);

}  // namespace narvel
