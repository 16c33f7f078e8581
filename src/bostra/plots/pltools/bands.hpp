// The pieces the contour, mesh, vector and surface plots draw with: the part of a small
// quadrilateral whose bilinear value lies in a level band (quadr1, quadr), the outline of an
// element side, possibly curved (quaint) or displaced (quaind), the faces of the box round a
// surface (view_), the arrow of a vector (arrow) and the depth sort of cells (sort3d).
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The band polygon of FLO <= f < FHI in the quadrilateral with the corners X(1..4), Y(1..4)
// (in rotational order) and the corner values F(1..4), linear along the edges: NP points
// POLY(1..2, 1..NP) (at most 8) in the order of the corners; NSEG (at most 2) pieces of the
// level line FLO, SEG(1..2, k) where the boundary leaves the band downward and SEG(3..4, k)
// where it next comes back. Corner values equal to a level are first raised by 0.001 of the
// band width (in F itself). NP = 0 when all corners lie below FLO or all above FHI.
void quadr1(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> F, double FLO, double FHI, int& NP,
            rt::fmat<double> POLY, int& NSEG, rt::fmat<double> SEG);
// The same polygon without the shift of the corner values and without the level line.
void quadr(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<const double> F, double FLO, double FHI,
           int& NP, rt::fmat<double> POLY);

// Appends the points of side ISIDE of the element with the nodes XY(1..2, 1..9) to POLY (after
// point NP, which rises) in the direction DIR (1 counterclockwise round the element, -1
// clockwise): 9 points, or 2 when cgraph is 1 and the side is straight. With DIR = 1 every
// point but the first of POLY also goes to EDGE(., NQ), and NQ rises.
void quaint(int ISIDE, rt::fmat<const double> XY, int& NP, int& NQ, double DIR, rt::fmat<double> POLY,
            rt::fmat<double> EDGE);
// Appends the points of side ISIDE of the element with the nodes XY, placed as quaint places
// them counterclockwise, to the undisplaced outline of cdefor2 and, moved by the scale of
// cdefor times the displacement there, to the displaced one; the outlines hold 40 points.
void quaind(int ISIDE, rt::fmat<const double> XY);

// Draws the four edges of face IFACE (1 to 6) of the box with the corners X, Y, Z(1..8),
// projected to XP, YP(1..8), when ISIGN times the face normal points toward the view
// direction (VX, VY, VZ).
void view_(int ISIGN, int IFACE, rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<const double> Z,
           rt::fvec<const double> XP, rt::fvec<const double> YP, double VX, double VY, double VZ);

// An arrow from (X1, Y1) to (X2, Y2): the two barbs at the head, then the shaft.
void arrow(double X1, double Y1, double X2, double Y2, int ICOL);

// Sorts records 1..N (N >= 2; fewer are left alone) of the depth-sort lists of cworksp by
// ascending key. sortdn: sifts record K down the heap of records 1..N. swap3d: exchanges
// records I and J.
void sort3d(int N);
void sortdn(int K, int N);
void swap3d(int I, int J);

}  // namespace bostra
