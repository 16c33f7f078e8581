// The estimator's work at one point of an element: the map, the element's own functions and the
// enriched functions with their x and y derivatives, the side frame, and a solution's value
// and derivatives from the element's coefficients.
#pragma once

#include <string_view>

#include "bostra/flow/elem/coeff_services.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// At (xi, eta) of the element of orders NORD (NDOF own functions) with the node coordinates
// XYEL: the point (X, Y), celsize1, celsize2 and DETJ (bjcbian), the own functions PHI, PHIX,
// PHIY, and the enriched functions PSI with PSIX, PSIY (dshapb, then shapeb).
void estimator_point(rt::fvec<const int> NORD, int NDOF, rt::fmat<const double> XYEL, double xi, double eta, double& X,
                     double& Y, double& DETJ, rt::fvec<double> PHI, rt::fvec<double> PHIX, rt::fvec<double> PHIY,
                     rt::fvec<double> PSI, rt::fvec<double> PSIX, rt::fvec<double> PSIY);

// The master point of parameter t on side IS: (t, -1), (1, t), (t, 1), (-1, t).
void side_point(int IS, double t, double& xi, double& eta);

// The frame of side IS at the current point from celsize1: the counter-clockwise unit tangent
// (TX, TY), the length factor DS and the outward unit normal (NX, NY) = (TY, -TX).
void side_frame(int IS, double& TX, double& TY, double& DS, double& NX, double& NY);

// U(L), UX(L), UY(L), L = 1 .. NEQ: the sums of UEL(k, L) times PHI(k), PHIX(k), PHIY(k) over
// k = 1 .. NDOF; entries NEQ + 1 .. 4 are 0.
void solution_at(rt::fmat<const double> UEL, int NEQ, int NDOF, rt::fvec<const double> PHI,
                 rt::fvec<const double> PHIX, rt::fvec<const double> PHIY, rt::fvec<double> U, rt::fvec<double> UX,
                 rt::fvec<double> UY);

// The point (IINT, xi, eta) of an interior or shared-side integral in cmelem, with the NDOF
// functions PHI, PHIX, PHIY there (the caller sets cmelem.IJNT).
void interior_point(int IINT, double xi, double eta, int NDOF, rt::fvec<const double> PHI, rt::fvec<const double> PHIX,
                    rt::fvec<const double> PHIY);

// The point (IS, IINT, xi, eta) of a boundary integral in cbelem, with the NDOF functions.
void boundary_point(int IS, int IINT, double xi, double eta, int NDOF, rt::fvec<const double> PHI,
                    rt::fvec<const double> PHIX, rt::fvec<const double> PHIY);

// The problem's coefficients at an interior point (mcoeff).
struct InteriorCoefficients {
    rt::Arr2<double, kMxeqns, kMxeqns> A11, A12, A21, A22, B1, B2, D1, D2, C;
    rt::Arr1<double, kMxeqns> RH, RHX, RHY;

    void call(double X, double Y) {
        coeff_services().mcoeff(kMxeqns, X, Y, element_point_of_blocks(), A11.view(), A12.view(), A21.view(),
                                A22.view(), B1.view(), B2.view(), D1.view(), D2.view(), C.view(), RH.view(), RHX.view(),
                                RHY.view());
    }
};

// A side rule from the problem's hook of NINTB points: more than the scratch blocks hold (or
// none) ends the run in routine NAME.
void estimator_rule(std::string_view NAME, int NINTB);

}  // namespace bostra
