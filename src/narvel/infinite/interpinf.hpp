// The infinite elements as the point evaluation of the solution reaches them: the ring
// position of a key, the geometry shape functions and the evaluation of a solution. The ring
// is not built yet: each of them ends the run saying so.
#pragma once

#include <array>
#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// The ring position of the infinite element with key NEL (negative).
int infelnum(int NEL);

// The NRDOFG geometry shape functions of an infinite element of side order NORD at XI.
void shapeinf(const std::array<double, 2>& XI, int NORD, int& NRDOFG, rt::fvec<double> VSHAP);

// Component ICOMP of the solution ZSOL of the infinite element at ring position NINFEL, at the
// master point XI (physical point XY).
void interpinf(int NINFEL, int ICOMP, const std::array<double, 2>& XI, rt::fvec<const std::complex<double>> ZSOL,
               const std::array<double, 2>& XY, std::complex<double>& Z);

}  // namespace narvel
