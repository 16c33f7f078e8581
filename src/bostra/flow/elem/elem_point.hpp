// The element integrals' work at one point of an element: the map and the shape functions with
// their x and y derivatives.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// At (xi, eta) of the element with the orders NORD (N functions) and the node coordinates XNOD:
// the point (XA, YA), the Jacobian and its inverse (celsize1, celsize2) and the signed
// determinant DETJ (bjcbian), the shape functions PHI and their x and y derivatives PHIX, PHIY.
void elem_point(rt::fvec<const int> NORD, int N, rt::fmat<const double> XNOD, double xi, double eta, double& XA,
                double& YA, double& DETJ, rt::fvec<double> PHI, rt::fvec<double> PHIX, rt::fvec<double> PHIY);

}  // namespace bostra
