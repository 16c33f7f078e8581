// The interactive driver of the iterative solver, its placeholders, and the node coordinates
// of one element on the subdomain grid.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// Repeats on the current flow state: the post-processing menu, new subdomains (K2, L2 asked),
// then MAXITER and IACCEL asked and the iterative solve, the menu again, and back to MAXITER
// (MAXITER = 0: back to new subdomains). Never returns: the run ends through the input (QUIT,
// or the end of the terminal's input).
[[noreturn]] void solve4();

// Placeholders of solvers that are not there: each writes its line, then waits for the
// operator ("go" resumes, anything else ends the run).
void bjacocg();
void bjacoer();
void cg();
void globstif();

// IXYG(c, i, j): coordinate c of the node position (i, j) of element NEL's 3 x 3 node grid
// (the local nodes at LN(i, j)), from its corners IXYE(c, i, j) on the subdomain grid. A hanging
// corner is moved one side length away from its partner corner, to the far end of the bigger
// neighbour's side; then the four corners are also copied to the positions i, j = 1, 2.
void actcoord(int NEL, rt::farr3<const int> IXYE, rt::farr3<int> IXYG);

}  // namespace bostra
