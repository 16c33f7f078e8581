// The geometry routines of narvel: reading the model, surfaces and their equation sets,
// points and the Newton solvers, curves, and the maps of triangles, rectangles and prisms.
//
// Arrays are passed as pointers to the caller's storage, of the fixed sizes given with each
// routine; a matrix is stored by columns with leading dimension 3 (3 x 3 solver matrices,
// DXDXI of 3 rows) or 2 (2 x 2 matrices). A figure map takes the figure number and the
// reference point and returns the point X(3) and DXDXI(i, j) = dX(i)/dXi(j). The reference
// square is [0, 1]^2 and the reference triangle has the corners (0,0), (1,0), (0,1); side k
// runs from corner k to corner k + 1, and a side curve is stored as a signed curve number,
// positive when the curve runs along the side.
#pragma once

#include "narvel/geometry/geom.hpp"

namespace narvel {

// ---- Reading the model -------------------------------------------------------------------

// Reads the geometry section of "files/input" (unit cinout.NIN), echoes it to "files/output"
// (cinout.NOUT), checks it and fills cgeom and cgeomr. Returns only when every check passed;
// every error writes its lines on the terminal and ends the run with status 1.
void geomdat();

// The entity readers: LABEL just read, IG and RG the numbers of IGEOM and RGEOM entries used
// so far, advanced past the entries the reader stores.
void readsu(int label, int& ig, int& rg);  // surface
void readpo(int label, int& ig, int& rg);  // point
void readcu(int label, int& ig, int& rg);  // curve
void readtr(int label, int& ig, int& rg);  // triangle
void readre(int label, int& ig, int& rg);  // rectangle
void readbt(int label, int& ig, int& rg);  // triangular prism
void readbr(int label, int& ig, int& rg);  // rectangular prism

// ---- Surfaces and equation sets ----------------------------------------------------------

// F = value of surface NS at X(3), DFDX(3) its gradient.
void surf(int NS, const double* X, double& F, double* DFDX);
// Plane through X0 with normal RN (RN is normalised in place): the signed distance.
void plane1(const double* X, const double* X0, double* RN, double& F, double* DFDX);
// Plane through X1, X2, X3: the signed distance, positive where they appear counter-clockwise.
void plane2(const double* X, const double* X1, const double* X2, const double* X3, double& F, double* DFDX);
// Sphere: |X - CENTRE|^2 - R^2.
void sphere1(const double* X, const double* CENTRE, double R, double& F, double* DFDX);
// Circular cylinder about the axis through BEGC1 along DIRC1: squared distance minus R^2.
void cylinder1(const double* X, const double* BEGC1, const double* DIRC1, double R, double& F, double* DFDX);
// Elliptic cylinder about the same kind of axis with the semi-axes RC(1), RC(2).
void cone1(const double* X, const double* BEGC1, const double* DIRC1, const double* RC, double& F, double* DFDX);
// C = A x B.
void cross(const double* A, const double* B, double* C);
// A . B.
double dip(const double* A, const double* B);

// Equation set Nusf (1 to 4) in the three coordinates X(3) of a point: BETA(3) = -G(X),
// ALPHA(3, 3) = dG/dX. Nsu holds the surface numbers the set uses (3, 4, 4 or 5 of them),
// Xi(2) the reference point and XIF(4) the pencil parameters.
void usrfun(int Nusf, const int* Nsu, const double* Xi, const double* XIF, const double* X, double* ALPHA,
            double* BETA);
// Equation set of the spherical octant in the two angles X(2) (clamped in place).
void usrfun2(int Nusf, const double* Xi, double* X, double* ALPHA, double* BETA);

// ---- Points and Newton solvers -----------------------------------------------------------

// Coordinates of point NP in X(3). For a point given by its coordinates only the first NDIM
// entries are written.
void pointr(int NP, double* X);
// Newton's method for the equation set Nusf of usrfun started at X0(3); the solution in X(3).
void mnewt(int Nusf, const int* Nsu, const double* Xi, const double* XIF, const double* X0, double* X);
// Newton's method for usrfun2 in two angles, started at X0(2); the solution in X(2).
void mnewt2(int Nusf, const double* Xi, const double* X0, double* X);
// Solves A X = B for a 3 x 3 (saruss) or 2 x 2 (saruss2) matrix A by Cramer's rule; a
// singular matrix stops the run.
void saruss(const double* A, const double* B, double* X);
void saruss2(const double* A, const double* B, double* X);

// ---- Curves and figure maps --------------------------------------------------------------

// Point X and tangent DXDT of curve NC at the parameter T (0 at its first endpoint, 1 at its
// second): NDIM entries each, three for a curve on two surfaces.
void curve(int NC, double T, double* X, double* DXDT);
// Triangle NT at Xi(2); Xi may be replaced in place near the corners of the labels 50 and -4.
void trian(int NT, double* Xi, double* X, double* DXDXI);
// The curved-sided triangle (label 2).
void trian2(int NT, double* Xi, double* X, double* DXDXI);
// Rectangle NR at Xi(2).
void recta(int NR, const double* Xi, double* X, double* DXDXI);
// The curved-sided rectangle (labels 2 and 3): transfinite interpolation of the side curves.
void recta2(int NR, const double* Xi, double* X, double* DXDXI);
// Rectangular and triangular prisms NB at Xi(3); DXDXI is 3 x 3.
void brecta(int NB, const double* Xi, double* X, double* DXDXI);
void btrian(int NB, const double* Xi, double* X, double* DXDXI);

}  // namespace narvel
