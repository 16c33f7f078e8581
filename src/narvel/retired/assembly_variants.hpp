// Variants of the modified element assembly (celemem) that nothing in the program calls:
//   celemem0  the local system in arrays of its own (77 x 77), the matrix not transposed;
//   celemem1  own arrays and the nodal permutation; otherwise celemem's result, and
//             "CELEMEM1: DIRICHLET VIA ELIMINATION !!!" once per run;
//   celemem2  the dof count and the nodal permutation only, no matrices;
//   celemem3  own arrays and the permutation, no Dirichlet treatment at all: once per run
//             "CELEMEM3: NO DIRICHLET !!!" and a pause.
// None has celemem's interactive debug solves. All four trace under "CELEMEM", so they share
// celemem's switch (1: every element, with the local and constraint tables; -NEL: the element
// number only).
//
// ZASTIF (NRDOFS x NRDOFS, leading dimension NRDOFS) and ZBLOAD (NRDOFS) as in celemem.
// IPERM(j), j = 1..NRDOFS: the modified number of the j-th dof when the dofs are listed node by
// node (the vertices' P dofs, then each mid-side node's E and then P dofs, then the middle
// node's); a count that disagrees is reported ("CELEMEM1: error, nE,nrdofEs,np,nrdofPs,nr,
// nrdofs") with a pause, and the routine goes on.
//
// The three with own arrays refuse an element with more than 77 local dofs (a quadrilateral
// of order 4 has 96), naming the routine, the element and the count, with status 1; every
// routine ends the run when ZASTIF, ZBLOAD or IPERM is shorter than the element needs.
#pragma once

#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// Local dofs the own arrays of celemem0, celemem1 and celemem3 hold.
inline constexpr int kOwnElementDofs = 77;

// Once-markers of the variants for the run (100 once the message has been printed). Tests
// reset the block.
struct Ccelemem {
    int IROUT4_1 = 0;  // celemem1
    int IROUT4_3 = 0;  // celemem3
};
inline Ccelemem ccelemem;

void celemem0(int NEL, rt::fvec<std::complex<double>> ZASTIF, rt::fvec<std::complex<double>> ZBLOAD);
void celemem1(int NEL, rt::fvec<std::complex<double>> ZASTIF, rt::fvec<std::complex<double>> ZBLOAD, int& NRDOFS,
              rt::fvec<int> IPERM);
void celemem2(int NEL, int& NRDOFS, rt::fvec<int> IPERM);
void celemem3(int NEL, rt::fvec<std::complex<double>> ZASTIF, rt::fvec<std::complex<double>> ZBLOAD, int& NRDOFS,
              rt::fvec<int> IPERM);

}  // namespace narvel
