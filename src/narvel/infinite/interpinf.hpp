// The infinite elements as the point evaluation of the solution reaches them: the geometry
// shape functions and the evaluation of a solution (the ring position of a key is infelnum).
// Not built yet: each of them ends the run saying so.
#pragma once

#include <array>
#include <complex>

#include "narvel/infinite/infinite.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// The NRDOFG geometry shape functions of an infinite element of side order NORD at XI.
void shapeinf(const std::array<double, 2>& XI, int NORD, int& NRDOFG, rt::fvec<double> VSHAP);

// Component ICOMP of the solution ZSOL of the infinite element at ring position NINFEL, at the
// master point XI (physical point XY).
void interpinf(int NINFEL, int ICOMP, const std::array<double, 2>& XI, rt::fvec<const std::complex<double>> ZSOL,
               const std::array<double, 2>& XY, std::complex<double>& Z);

}  // namespace narvel
