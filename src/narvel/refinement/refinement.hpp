// h- and p-refinement.
#pragma once

#include <complex>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// The interactive refinement menu (keyword REFINE).
void mesh();

// Creates a node in the head slot of the free node chain and returns its number in NOD: the
// record gets TYPE ("vert", "msid", "mdlt" or "mdlq"), the order NORDER ("mdlq": ph * 10 + pv)
// and the boundary flag NBCOND; coord receives rows 1..NDIMEN of the first NDOFG columns of
// XNOD (3 rows) and zdofs the first NDOF columns of ZDOF (MAXEQNS rows). While the chain runs in slot order the nodes come out as 1, 2, 3, ...
// An empty chain ("ERROR IN NODGEN! NO ROOM FOR A NEW NODE!!!"), another type ("ERROR IN
// NODGEN!!! Type = ") or arrays that cannot be allocated end the run.
void nodgen(std::string_view TYPE, int NBCOND, int NORDER, rt::fmat<const double> XNOD,
            rt::fmat<const std::complex<double>> ZDOF, int& NOD);

}  // namespace narvel
