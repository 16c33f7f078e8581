// Evaluation of an element's solution at one master point: the physical point and one real
// number chosen by a component code. The displays call it at every lattice point of every
// element; the scattering test compares a solution with the cylinder field through it.
#pragma once

#include <array>
#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// interp (NEL, ICOMP, XI, NORDER, XNOD, ZSOL, XY, VALUE)
//   NEL     > 0 a finite element; < 0 the key of an infinite element (the ring position comes
//           from infelnum, the side order from the ring table)
//   ICOMP   the component code below; changed during the call and restored before return
//   XI      the master point
//   NORDER  the element's orders (findap); XNOD its geometry dofs (nodcor: 3 rows, x and y
//           used); ZSOL its local solution (solelmem: the E dofs, then the P dofs)
//   XY      out: the physical point; VALUE out: the number
// Codes: 1/-1 Re/Im E1, 2/-2 Re/Im E2, 3/-3 Re/Im p; 4/-4 and 5/-5 Re/Im E1 and E2 of the field
// scattered by the cylinder at XY (exactcyl; ZSOL unused); 6/-6 and 7/-7 Re/Im of E1 + E1_inc
// and E2 + E2_inc with the incident plane wave (planew); 8 the modulus
// sqrt(|E1 + E1_inc|^2 + |E2 + E2_inc|^2). On a finite element any other code gives E2: the real
// part for positive codes, the imaginary part for zero and negative ones; an infinite element
// refuses other codes. The E functions are mapped covariantly; the Jacobian is not checked.
// Orders above the largest that the element routines accept end the run. Traced under
// "INTERP" (switch 1). Work arrays are fixed: nothing is allocated per call.
void interp(int NEL, int& ICOMP, const std::array<double, 2>& XI, rt::fvec<const int> NORDER,
            rt::fmat<const double> XNOD, rt::fvec<const std::complex<double>> ZSOL, std::array<double, 2>& XY,
            double& VALUE);

}  // namespace narvel
