// A small kit for checking a solution of the cylinder-scattering benchmark: the relative L2
// error of the computed field against the exact one over the finite elements, with the area
// and the dof counts of the mesh; one element's modified system into caller arrays; a zero
// imposed on one unknown of a dense system; a node of an element's modified element. Nothing
// in the program calls them.
#pragma once

#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// The node flags of the dof count (0 unseen, 1 field dofs counted, 2 multiplier dofs counted),
// shared by tstsol and scatterr and never reset within a run: a second call counts only the
// nodes the first did not see. Tests reset the block.
inline constexpr int kMaxTestNodes = 10000;
struct Ctstsol {
    rt::Arr1<int, kMaxTestNodes> INODES;
};
inline Ctstsol ctstsol;

// Asks "order of approx, nint = ? " on the terminal and reads NAPPR and the Gauss points per
// direction nint (1 to 10) from standard input; integrates over every active element, with the
// quadrilateral's shape functions and the nint x nint rule on the master square, the area, the
// squared exact field (the cylinder's, codes 4, -4, 5, -5 of interp) and the squared error of
// the computed field (codes 1, -1, 2, -2), writing the element counter and the area so far
// after each element; counts the mesh's field and multiplier dofs through the modified
// elements; writes "ieldofE,ieldofp, infE, infP = " with the counts and those of the ring
// ((NAPPR+1)(2 NINF+1) NRINFELEM and NINF (NAPPR+1) NRINFELEM), "area, rel.err. = " with the
// area and sqrt(error / exact), then pauses. tstsol first prints NRELES, NRINFELEM and NRNODS
// under the switch "TSTSOL"; scatterr has no trace. A node numbered above 10000 ends the run.
void tstsol();
void scatterr();

// Writes NEL and NRDOF (as passed) on one line, then the modified system of element NEL: a
// finite element (NEL >= 1) through celemem, NRNOD = 9; an infinite element (NEL < 1) through
// the ring's assembly, NRNOD = 6. ZA(i, j) gets entry (j, i) of the matrix as the assembly
// stores it (ZA's leading dimension at least NRDOF, up to 100 dofs), ZB the load; NRDOF their
// count. The local system of celemem is formed in the kit's own work arrays.
void telem(int NEL, int& NRDOF, int& NRNOD, rt::fmat<std::complex<double>> ZA, rt::fvec<std::complex<double>> ZB);

// Row N of ZA (leading dimension LDA), columns 1 to NRDOF, set to zero, then ZA(N, N) = 1 and
// ZB(N) = 0; column N is left as it is.
void enfzero(int N, int NRDOF, int LDA, rt::fmat<std::complex<double>> ZA, rt::fvec<std::complex<double>> ZB);

// Node J of the modified element of NEL: a finite element's vertices (J = 1..4), mid-side
// nodes (5..8) and middle node (9); an infinite element's (NEL < 1) vertices (1, 2), mid-side
// nodes (3..5) and middle node (6). Any other J writes "NOELNOD: there is no such node
// NEL,j = " with NEL and J and ends the run.
int noelnod(int NEL, int J);

}  // namespace narvel
