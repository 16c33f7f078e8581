// The element library's start-up: the shape-function, constraint-coefficient and quadrature
// tables, filled once before "config.sys" is read; its entries for the constrained element;
// and the value hooks of the node routines.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// Start-up, once, in this order. cnst: the reciprocal factorials (cfact), the shape-function
// and constraint tables (setshape), the Gauss-Legendre rules of 1 .. 10 points with their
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
// user7: the inverse of user5 for the merge of two halves: from k = NDOF down to 1, W(k) is the
//        mean over half 1 (the NDOF values of N1) and half 2 (those of N2) of the value solved
//        back from that half's restriction relation with the W already found for the higher
//        degrees. The middle vertex NM is not read.
void user7(int NM, int N1, int N2, int NDOF, rt::fvec<double> W, rt::fvec<const double> U);
// user6: an element with the vertex nodes NODES(1 .. 4), side nodes NODES(5 .. 8) and middle
//        node NODES(9) of the orders NORD, broken into four: UMID the value at its centre;
//        USIDE(1 .. p - 1, h) the coefficients of the four interior half sides (1 and 3 the
//        lower and upper halves of xi = 0, 2 and 4 the right and left halves of eta = 0); and
//        UINT(1 .. (p - 1)^2, son) the middle coefficients of the sons (counter-clockwise from
//        the lower left), p = NORD(9).
// user8: the middle coefficients V(1 .. (p - 1)^2) of a father from those of its four sons'
//        middle nodes NODES(1 .. 4) (in user6's order), solved back from the highest indices
//        and averaged over the sons.
void user6(rt::fvec<const int> NODES, rt::fvec<const int> NORD, double& UMID, rt::fmat<double> USIDE,
           rt::fmat<double> UINT, rt::fvec<const double> U);
void user8(rt::fvec<const int> NODES, int p, rt::fvec<double> V, rt::fvec<const double> U);

// The element integrals, for the NREQNS coupled equations (ceqsys) of the problem reached
// through coeff_services(): melem sets XK (rows and columns 1 .. NREQNS N, equation-major:
// row (i - 1) N + k for equation i and function k) and RHS to the interior integrals over the
// element of orders NORD and nine node coordinates XNOD, with N shape functions, at
// max(1, side orders) + 1 Gauss points per direction (cmelem, celsize1, celsize2 hold the
// current point). bcelem raises NORD(5 .. 9) below 1 to 1 and adds the terms of the sides that
// lie on the boundary (decod2), with the rule of bointg and the coefficients of bcoeff, touching
// only the side's functions (cbelem holds the current point). With NOPENAL = 1 (cpenal) it
// says so once per run and makes the rows of every wall side's (kind 2) functions identity rows
// with load 0 in equations 2 and 3 and scales them by EPSPENAL in equation 4. NEL chooses the
// traces (MELEM1, MELEM2, BCELEM1, BCELEM2 of cdbg) and, in bcelem, the element's sides.
void melem(int NEL, rt::fvec<const int> NORD, int N, rt::fmat<const double> XNOD, int LDIM, rt::fmat<double> XK,
           rt::fvec<double> RHS);
void bcelem(int NEL, rt::fvec<int> NORD, int N, rt::fmat<const double> XNOD, int LDIM, rt::fmat<double> XK,
            rt::fvec<double> RHS);

// The averaged outward unit normal (XN, YN) where two sides of one boundary meet. bcoef1: at the
// point T (xi on sides 1 and 3, eta on 2 and 4) of side IS of element NEL: IFLAG = 1 with the
// normal when T is an end of the side and the boundary goes on beyond it (the side beyond is
// found by walking round the corner node across the sides of the elements that meet there,
// however many they are; when it is the element's own previous side their kinds are compared,
// else the boundary numbers); otherwise IFLAG = 0 and XN, YN unchanged. bcoef2: the normal of the sides P1 and P2 (first vertex, side
// node, last vertex, counter-clockwise round their elements), P1 ending where P2 begins;
// sides that do not meet end the run ("BCOEF2").
void bcoef1(int NEL, int IS, double T, double& XN, double& YN, int& IFLAG);
void bcoef2(rt::fmat<const double> P1, rt::fmat<const double> P2, double& XN, double& YN);
// The same averaged normal where side IS of element NEL meets, at its end T, a boundary side
// whose boundary number JOINS accepts (a side of another condition that continues the same
// surface), unless the corner is concave (bcoef_concave) and the boundary turns there so
// sharply that the cosine of the angle between the two sides' normals is below COSMIN (-1: any
// turn); IFLAG = 0 and XN, YN unchanged when T is no end of the side or the side there is not
// accepted.
void bcoef_join(int NEL, int IS, double T, bool (*JOINS)(int NRBND), double COSMIN, double& XN, double& YN,
                int& IFLAG);
// The cosine of the angle between the outward normals of the sides P1 and P2 (as bcoef2 takes
// them) where P1 ends and P2 begins: 1 on a straight boundary, 0 at a right-angled corner.
double bcoef_turn(rt::fmat<const double> P1, rt::fmat<const double> P2);
// Whether the corner where P1 ends and P2 begins is concave, the boundary turning towards the
// gas (the corners of a box, the foot of a ramp); false where it turns away (an expansion
// corner) or runs straight on.
bool bcoef_concave(rt::fmat<const double> P1, rt::fmat<const double> P2);
// The least cosine of the turn at which two slip boundaries of different conditions (a wall and
// a symmetry line, or two sides of a symmetry line) share the averaged normal at a concave
// corner: a turn of less than 45 degrees, such as the foot of a ramp. At sharper concave
// corners (a box's right angles) each side holds the gas to its own normal, and the corner's
// gas is at rest, as the gas that meets such a corner is. At a convex corner the gas never
// stops: there the two sides share the averaged normal at any angle.
inline constexpr double kSlipJoinCos = 0.70710678118654752;

// The four components of the new (nfesol) or old (ofesol) solution at the reference point
// (XI, ETA) of element NEL; nfesol1 and ofesol1 also give the physical point (X, Y) and the x
// and y derivatives UX, UY.
void nfesol(int NEL, double XI, double ETA, rt::fvec<double> U);
void ofesol(int NEL, double XI, double ETA, rt::fvec<double> U);
void nfesol1(int NEL, double XI, double ETA, double& X, double& Y, rt::fvec<double> U, rt::fvec<double> UX,
             rt::fvec<double> UY);
void ofesol1(int NEL, double XI, double ETA, double& X, double& Y, rt::fvec<double> U, rt::fvec<double> UX,
             rt::fvec<double> UY);
// The value U at (XI, ETA) of the field with the element coefficients UE, NDOFN(k) of them for
// node k (the middle node's order from the square root of its count), and the physical point
// (X, Y) on the geometry XNOD. NEL is not used.
void interp(int NEL, rt::fvec<const int> NDOFN, rt::fvec<const double> UE, rt::fmat<const double> XNOD, double XI,
            double ETA, double& U, double& X, double& Y);
// The reference point (XI, ETA) of the physical point (X, Y) of the element with the node
// coordinates XNOD, by Newton's method from the start (XI, ETA), until both corrections are
// below 0.001; an eleventh iteration ends the run ("GETCOO"). Returns the number of
// iterations taken.
int getcoord(rt::fmat<const double> XNOD, double X, double Y, double& XI, double& ETA);

// Installs the library's entries in elem_services(): the element integrals melem and bcelem and
// the value hooks user1 .. user5 and user7.
void install_elem_services();

}  // namespace bostra
