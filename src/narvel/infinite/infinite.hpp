// Infinite elements.
#pragma once

#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// Builds the ring of infinite elements on the element sides of boundary kind 9.
void infeldat();

// The incident plane wave at (X, Y): E = (ZE1, ZE2), its x and y derivatives, and
// ZH = curl E / (i OMEGA).
void planew(double X, double Y, std::complex<double>& ZH, std::complex<double>& ZE1, std::complex<double>& ZE2,
            std::complex<double>& ZE1X, std::complex<double>& ZE1Y, std::complex<double>& ZE2X,
            std::complex<double>& ZE2Y);

// The element order of the Maxwell solve: NEXT = the active element after NEL (NEL = 0: the
// first) in tree order, the initial elements in increasing number, each followed by its
// active descendants depth first. An element with an infinite-element side (flag 9) would be
// followed by its infinite element, -NEL; the infinite elements are not built yet, so meeting
// such an element stops the run. Past the last element: a warning, NEXT unchanged.
void nelconinf(int NEL, int& NEXT);

// The infinite elements themselves (NEL < 0, infinite element -NEL): its actual nodes in the
// shape logicem gives, its matrix and load, the store of its solution. Not built yet: each one
// stops the run saying so.
void logicinfem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
                rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, int& NRDOFP, int& NRDOFE);
void cinfelemem(int NEL, rt::fvec<std::complex<double>> ZA, rt::fvec<std::complex<double>> ZB);
void soloutinf(int NEL, int NDOF, rt::fvec<const std::complex<double>> ZELE);

// Installs the routines of this subsystem that the element technology calls.
void install_infinite_services();

}  // namespace narvel
