// The infinite elements as the point evaluation of the solution reaches them: the geometry
// shape functions and the evaluation of a solution (the ring position of a key is infelnum).
#pragma once

#include <array>
#include <complex>

#include "narvel/infinite/infinite.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// The NRSHAP = NORD + 3 drawing shape functions of an infinite element of side order NORD at
// XI (XI(1) radial, 0 on the circle and 1 at 1.3 ARAD; XI(2) angular): the four corners in the
// order of ncorinf, then NORD - 1 functions for the geometry dofs of the mid-side node.
void shapeinf(const std::array<double, 2>& XI, int NORD, int& NRSHAP, rt::fvec<double> VSHAP);

// Component ICOMPO (1 or -1 E_x, 2 or -2 E_y, 3 or -3 the multiplier; the sign changes
// nothing) of the element vector ZDOFS of the infinite element at ring position INFEL, at the
// physical point XY whose angular master coordinate is XI(2). Another code stops the run.
void interpinf(int INFEL, int ICOMPO, const std::array<double, 2>& XI, rt::fvec<const std::complex<double>> ZDOFS,
               const std::array<double, 2>& XY, std::complex<double>& ZVAL);

// The evaluation tables of interpinf, kept between calls as a named block (their contents of no
// meaning from one call to the next; tests reset the block by assigning a fresh value): the
// radial functions of the solution family at the point, and the angular functions with their
// orientation on the circle.
struct InterpinfTables {
    rt::Arr1<std::complex<double>, kMaxInfiniteDofs> ZRSHAP1, ZRSHAP2;
    rt::Arr1<double, 12> VSHAP, DVSHAP, PSI, CHI;
};
inline InterpinfTables interpinf_tables;

}  // namespace narvel
