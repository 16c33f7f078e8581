// The element library's start-up: the shape-function, constraint-coefficient and quadrature
// tables, filled once before "config.sys" is read; its entries for the constrained element;
// and the value hooks of the node routines.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// Start-up, once, in this order. cnst: the reciprocal factorials (cfact), the shape-function
// and constraint tables (setshape), the Gauss-Legendre rules of 1 .. 9 points with their
// tensor products (cint, cint1) and the Gauss-Lobatto rules of 2 .. 10 points (cint1l).
// setshape: writes the banner of the shape functions, fills clagr, dlagr, elagr and the
// constraint coefficients crrr.RRR. cnsti: the bubble integrals MH (chpint). cnsti1d: the
// bubble projections PH1 (chpint1), by banded Cholesky solves.
void cnst();
void setshape();
void cnsti();
void cnsti1d();

// The one-dimensional functions on [-1, 1]: position 1 (1 - x)/2, position 2 (1 + x)/2,
// position k + 1 the integrated Legendre polynomial phi_k of order k = 2 .. 8.
// shape1: F(1 .. p + 1) (only F(1), F(2) for p <= 1). dshap1: the first derivatives; DF(1 .. 3)
// are always written. ddshap1: the second derivatives; DDF(1 .. 4) are always written. The
// arrays hold at least max(p + 1, 4) entries.
void shape1(int p, double x, rt::fvec<double> F);
void dshap1(int p, double x, rt::fvec<double> DF);
void ddshap1(int p, double x, rt::fvec<double> DDF);

// The element's shape functions at (xi, eta) for the nine node orders NORD (entries 5 .. 8 the
// sides, 9 the middle node; an order below 2 gives no function): the four vertex functions,
// sides 1 to 4 (p_s - 1 each, in the element's own coordinate), then the (p_m - 1)^2 middle
// functions with the eta index outer. dshap2: their xi and eta derivatives; ddshap2: the
// second derivatives (the two mixed arrays are equal). Same function order throughout.
void shape2(rt::fvec<const int> NORD, double xi, double eta, rt::fvec<double> PHI);
void dshap2(rt::fvec<const int> NORD, double xi, double eta, rt::fvec<double> PHIXI, rt::fvec<double> PHIETA);
void ddshap2(rt::fvec<const int> NORD, double xi, double eta, rt::fvec<double> PHIXIXI, rt::fvec<double> PHIXIETA,
             rt::fvec<double> PHIETAXI, rt::fvec<double> PHIETAETA);

// The element map: the biquadratic interpolation of the nine node coordinates XNOD(2, 9)
// (vertices 1 .. 4, side nodes 5 .. 8, middle node 9). jcbian: the point (X, Y) of (xi, eta),
// the inverse Jacobian dxi/dx, dxi/dy, deta/dx, deta/dy and the signed determinant DETJ.
// bjcbian: also the Jacobian dx/dxi, dx/deta, dy/dxi, dy/deta. Nothing is checked: a
// degenerate element divides by zero.
void jcbian(rt::fmat<const double> XNOD, double xi, double eta, double& X, double& Y, double& XIX, double& XIY,
            double& ETAX, double& ETAY, double& DETJ);
void bjcbian(rt::fmat<const double> XNOD, double xi, double eta, double& XXI, double& XETA, double& YXI, double& YETA,
             double& X, double& Y, double& XIX, double& XIY, double& ETAX, double& ETAY, double& DETJ);

// The quadratic Lagrange functions on the nodes -1, 0, +1 and their derivatives (F(3), DF(3)),
// and the nine-node biquadratic functions with their xi and eta derivatives (9 each) in the
// element's node order.
void lagr1d(double x, rt::fvec<double> F, rt::fvec<double> DF);
void lagr2d(double xi, double eta, rt::fvec<double> F, rt::fvec<double> FXI, rt::fvec<double> FETA);

// The value hooks of the node routines, for one component column U of a solution array
// (indexed by degree-of-freedom location):
// user1: a node of order NORD between NODE1 and NODE2: for NORD = 1, V(1) = the mean of U at
//        the first locations of the two nodes; otherwise V(1 .. NORD - 1) = 0.
// user2: a node of order NORD in the middle of the element with the vertex nodes NODES(4): for
//        NORD = 1, V(1) = the mean at the four nodes; otherwise V(1 .. (NORD - 1)^2) = 0.
// user3: a mid-side node whose chain changes from NOLD to NNEW locations: V(1 .. NOLD) = its
//        values in chain order, V(NOLD + 1 .. NNEW) = 0.
// user4: the same for an interior node, its values read as a square of side
//        int(sqrt(NOLD + 0.01)) column by column and returned as the square of side
//        int(sqrt(NNEW + 0.01)): the common part keeps its values, new entries are 0.
// user5: the split of the mid-side node NOD (N values W) of the side NOD1-NOD2: UM = the mean
//        of the end values + sum RRR(i + 1, 1, 1) W(i), the value at the middle; V1(i) = sum
//        over j >= i of RRR(j + 1, i + 1, 1) W(j) and V2(i) the same with half 2, the values
//        of the halves NOD1-NOD and NOD-NOD2.
void user1(int NODE1, int NODE2, int NORD, rt::fvec<double> V, rt::fvec<const double> U);
void user2(rt::fvec<const int> NODES, int NORD, rt::fvec<double> V, rt::fvec<const double> U);
void user3(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U);
void user4(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U);
void user5(int NOD, int N, int NOD1, int NOD2, double& UM, rt::fvec<double> V1, rt::fvec<double> V2,
           rt::fvec<const double> U);
// user7: the inverse of user5 for the merge of two halves: the NDOF values of N1 (half 1) and
//        of N2 (half 2) are each solved back from the restriction relations (k = NDOF down to
//        1, each half with its own values already solved for the higher degrees), and W(k) is
//        the mean of the two solutions. The middle vertex NM is not read.
void user7(int NM, int N1, int N2, int NDOF, rt::fvec<double> W, rt::fvec<const double> U);

// Installs the library's entries in elem_services(): the value hooks user1 .. user5 and user7, and the
// element-matrix entries (melem, bcelem), which end the run with a message saying that the
// library is not built yet (status 1).
void install_elem_services();

}  // namespace bostra
