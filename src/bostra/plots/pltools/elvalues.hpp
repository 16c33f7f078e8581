// Values of the solution inside the elements, as the plots draw them: the nine-node map of the
// master square [-1, 1]^2 (cordin), the value of one component at a master point (inter1), the
// values of a component or of a derived quantity on a (2^LEVEL + 1)^2 grid of an element
// (usfnxy) with the smoothing of Gauss-point values onto the grid (intpgs, apxmin, ssls), the
// displaced nodes of an element (displa), the chain of active elements along a side of an
// initial element (search1) and the element that holds a point (nelxy).
//
// Node order of an element: vertices 1 (-1,-1), 2 (1,-1), 3 (1,1), 4 (-1,1), mid-side nodes
// 5 (0,-1), 6 (1,0), 7 (0,1), 8 (-1,0), middle node 9 (0,0); side 1 is eta = -1, side 2 xi = 1,
// side 3 eta = 1, side 4 xi = -1. Nothing here allocates: every work array has a fixed size.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The biquadratic (nine-node Lagrange) map of the node coordinates XY(1..2, 1..9) at (XI, ETA).
void cordin(rt::fmat<const double> XY, double XI, double ETA, double& X, double& Y);

// VAL: the component whose element degrees of freedom are DOF (node by node, NDOFN(k) for node
// k) at (XI, ETA); X, Y the point (cordin). The node orders follow from the counts; NDOF is
// not used.
void inter1(int NDOF, rt::fvec<const int> NDOFN, rt::fvec<const double> DOF, rt::fmat<const double> XY, double XI,
            double ETA, double& VAL, double& X, double& Y);

// The grid of element NEL: XY the node coordinates; X(i, j), Y(i, j) and VAL(i, j) at
// xi = -1 + (i - 1) h, eta = -1 + (j - 1) h, h = 2 / NOUT, i, j = 1 .. NOUT + 1 with
// NOUT = 2^LEVEL (1 for LEVEL <= 0). U holds component c of the solution in column c.
// ICOMP, with NC = |ICOMP| mod 100:
//   -99 .. -1   component NC (0 when NC is beyond the problem's NREQNS components);
//   1 .. 100    the user variable ICOMP at the global point (evalexp::userf);
//   0, <= -100  the derived quantity NC at the master point (elem_services().userfn);
//   > 100       the derived quantity NC at the NG x NG Gauss points, NG = the element's largest
//               side order + 1 - IRED (1 to 10): with IGAUSS = 0 VAL holds these values and
//               NOUT = NG - 1 (X, Y keep the grid); otherwise they are smoothed onto the grid.
// Traced as USFNXY (the element, then the nine node orders).
void usfnxy(int NEL, rt::fmat<const double> U, int LEVEL, int ICOMP, int IGAUSS, int IRED, rt::fmat<double> XY,
            rt::fmat<double> X, rt::fmat<double> Y, rt::fmat<double> VAL, int& NOUT);

// RES(i, j), i, j = 1 .. M + 1: the value at (-1 + (i - 1) h, -1 + (j - 1) h), h = 2 / M, of
// the local fit (apxmin) of the values G(j, k) at the N x N points (XG(j), XG(k)), N <= 10.
void intpgs(rt::fvec<const double> XG, rt::fmat<const double> G, int N, rt::fmat<double> RES, int M);

// The weighted least-squares fit at (X0, Y0) of the values F(1..N) at the points P(1..2, 1..N)
// by a quadratic: A(1) the value, A(2), A(3) the first and A(4), A(5), A(6) the second
// derivatives f_xx, f_xy, f_yy. Weights 1 / distance^6; a data point at the fit point is passed
// through exactly. A singular fit is repeated with the linear (3) and the constant (1) basis.
void apxmin(double X0, double Y0, rt::fvec<double> A, rt::fmat<const double> P, rt::fvec<const double> F, int N);

// Solves B(1..NT, 1..NT) x = R by Gauss-Jordan elimination without pivoting: R becomes x and B
// is destroyed. IOK = 0 (and the rest undone) when a pivot is exactly 0, else 1.
void ssls(rt::fmat<double> B, int NT, rt::fvec<double> R, int& IOK);

// The nine nodes of an element displaced by SCALE times the displacement (DOFU, DOFV, with the
// counts NDOFN) at their own master points: XYN; DMAX the largest displacement (from -1E10).
void displa(int NEL, double& DMAX, double SCALE, rt::fvec<const int> NDOFN, rt::fmat<const double> XY,
            rt::fmat<double> XYN, rt::fvec<const double> DOFU, rt::fvec<const double> DOFV);

// The active elements along side ISIDE of initial element NEL: LIST(1..NELS) in walking order
// (IFLAG 1 counterclockwise round the element, 2 clockwise), NPTE(k) points on element LIST(k)
// and their master coordinates XIETA(1..2, .), element after element, increasing along the side.
// An element refined L times across the side gets NL(L + 1) points: NL(1) = NPT, NL(L) =
// (NL(L - 1) - 1) / 2 + 1, at least 2. NELS on entry: the room in LIST; KMAX: the room in
// XIETA. Bad arguments and full lists are reported, followed by the operator's pause, and give
// NELS = 0.
void search1(int NEL, int ISIDE, int IFLAG, int NPT, int& NELS, int KMAX, rt::fvec<int> LIST, rt::fvec<int> NPTE,
             rt::fmat<double> XIETA);

// The active element that holds (X, Y), 0 when no initial element does; the initial elements
// are taken as axis-parallel rectangles for the descent through their refinements.
void nelxy(double X, double Y, int& NEL);

}  // namespace bostra
