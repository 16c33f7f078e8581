// The equilibrated-residual-flux estimator's element routines: the vertex constraint mappings
// of short vectors of element values, the element matrices of the local problem on the
// element's enriched space (every mid-side node and the middle node one order higher than in
// the mesh), the terms of the element's boundary sides, and the normal flux of the current
// solution along the element's sides.
//
// Sides of the master square: side 1 eta = -1, side 2 xi = 1, side 3 eta = 1, side 4 xi = -1;
// side IS runs from vertex IS to vertex IS + 1 (1 for side 4). The functions of an element are
// shape2's for its orders: four vertex functions, the functions of sides 1 to 4, then the
// interior ones. Own orders IDG: 1 at the vertices, the mid-side node's count + 1 on the sides,
// 1 + sqrt(count) in the middle; enriched orders IDG0: 1 at the vertices, IDG + 1 elsewhere.
// NDOF and NRDOFEXT are the numbers of functions for the two sets; function i of equation k
// has the position (k - 1) x count + i.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// Results of the routines that may have to give up an element: done, or the element's
// estimate abandoned (the caller's arrays too small for its enriched space, or an enriched
// space larger than the shape-function tables hold).
inline constexpr int kFluxDone = 0;
inline constexpr int kFluxAbandoned = 1;
// A side or a patch element left out because the neighbour tables do not show the two elements
// facing each other.
inline constexpr int kFluxSkipped = 2;

// ---- Vertex constraint mappings ---------------------------------------------------------

// The constraint record of infelm: KCONS (0 none, 1 one constrained side, 2 two with the same
// corner, 3 two with different corners), the corners LCORN(2), the hanging vertices LHANG1,
// LHANG2, the free positions LDOFFR(1 .. NDOFFR) and the positions tied to each larger side,
// LDOFS1(1 .. NDOFS1) and LDOFS2(1 .. NDOFS2), the hanging vertex first. Positions outside
// 1 .. NDOF are neither read nor written.
//
// solelm0: from values of the constraining functions U to the element's values UC: free
// positions and corners copied, the hanging vertex half its corner's value, the tied positions
// through the coefficients RRR of the half side (crrr, set by IT0 of corner and hanging
// vertex). KCONS 0 copies.
void solelm0(rt::fvec<const double> U, int NDOF, int KCONS, rt::fvec<const int> LCORN, int LHANG1, int LHANG2,
             rt::fvec<const int> LDOFFR, int NDOFFR, rt::fvec<const int> LDOFS1, int NDOFS1,
             rt::fvec<const int> LDOFS2, int NDOFS2, rt::fvec<double> UC);
// elmcon0 (KCONS 1 and 2, both halves passed to the one corner LCORN(1)) and elmcon20 (KCONS 3,
// each side to its own corner): the transpose, from element loads F to the loads FC of the
// constraining functions.
void elmcon0(int NDOF, rt::fvec<const double> F, rt::fvec<double> FC, int KCONS, rt::fvec<const int> LCORN,
             int LHANG1, int LHANG2, rt::fvec<const int> LDOFFR, int NDOFFR, rt::fvec<const int> LDOFS1, int NDOFS1,
             rt::fvec<const int> LDOFS2, int NDOFS2);
void elmcon20(int NDOF, rt::fvec<const double> F, rt::fvec<double> FC, int KCONS, rt::fvec<const int> LCORN,
              int LHANG1, int LHANG2, rt::fvec<const int> LDOFFR, int NDOFFR, rt::fvec<const int> LDOFS1, int NDOFS1,
              rt::fvec<const int> LDOFS2, int NDOFS2);

// ---- Element matrices of the local problem ------------------------------------------------

// melemp: on the enriched space of element NEL (its coefficients of the old solution in cpreso,
// its NREQNS equations), the operator matrix YK (leading dimension NC2) of the second-order and
// zero-order terms of mcoeff, the load PH of its source terms, and the symmetrised matrix XK
// (leading dimension NC) of the same terms premultiplied by symmetr's S of the state of each
// point; NRDOFEXT the enriched count. MAXORD = the largest enriched order; MAXORD points per
// direction while ciflower is 1, MAXORD + 1 otherwise. Symmetrised blocks that are not
// symmetric within 1.0E-7: "MELEMP: LACK OF SYMMETRY of AS,CS..." and a pause, once per point.
// melemps: XK alone, always with MAXORD + 1 points.
// Arrays too small for the NREQNS x NRDOFEXT rows: "MELEMP: NC TOO SMALL..." and a pause, then
// IERR = kFluxAbandoned with nothing written into the arrays; an enriched space beyond the
// tables (an enriched order above 8 or more than kFluxFunctions functions) is refused the same way.
void melemp(int NEL, int NC, rt::fmat<double> XK, int NC2, rt::fmat<double> YK, rt::fvec<double> PH, int& NRDOFEXT,
            int& IERR);
void melemps(int NEL, int NC, rt::fmat<double> XK, int& NRDOFEXT, int& IERR);

// ---- Side terms of the local problem ------------------------------------------------------

// bcelemp: adds to YK (leading dimension NC) and PH the boundary-condition terms (bcoeff with
// the rule of bointg) of the sides of NEL on the domain boundary, tested and varied by the
// enriched functions of each side; cpreso is left as it is. Arrays too small: "BCELEMP: NC TOO
// SMALL..." and a pause, then IERR = kFluxAbandoned with YK and PH untouched.
void bcelemp(int NEL, int NC, rt::fmat<double> YK, rt::fvec<double> PH, int& IERR);

// bcelep01: loads element NEL into cpreso and integrates along side IS (or a half of it) the
// normal flux of its new solution times the split weight, against the side's one-dimensional
// functions of the enriched side order: RHSIDE((k - 1) x NSF + j). W(2, 4, 4, NREQNS): W(m, IS,
// J, k) the weight of equation k at vertex J. IDOM 0 the whole side, 1 its first half, other
// its second half; IFUN the same for the interval on which functions and weight live (see the
// routine). The side runs counter-clockwise. INLIST(·, IS) and NSF(IS) receive the side's list
// of enriched functions; a side on the domain boundary gives zeros. RHSIDE is cleared over the
// NREQNS x NRDOFEXT entries that it holds. An enriched side order above 8: IERR =
// kFluxAbandoned with a message. NC is not used.
void bcelep01(int NEL, int IS, rt::farr4<const double> W, int IDOM, int IFUN, rt::fvec<double> RHSIDE,
              rt::fmat<int> INLIST, rt::fvec<int> NSF, int NC, int& IERR);

// bcoeff0: the normal flux FLUXN(k) = n . (A grad u - (RHX, RHY)) of each equation of the new
// solution in cpreso, with the functions in cbelem (copied to cmelem for mcoeff) at the point
// (X, Y) of the caller's map; (ANX, ANY) the outward unit normal. NEL, TX, TY are not read.
void bcoeff0(int NEL, double ANX, double ANY, double TX, double TY, rt::fvec<double> FLUXN, double X, double Y);

// ---- Normal-flux integrals of the estimator -------------------------------------------------

// bcelem01: loads NEL into cpreso and integrates the normal flux along side IS (IDOM as for
// bcelep01, counter-clockwise) against the two linear functions of the interval chosen by
// IFUN: F(1, k) belongs to the interval's first vertex, F(2, k) to its second. A side on the
// domain boundary gives zeros.
void bcelem01(int NEL, int IS, int IDOM, int IFUN, rt::fmat<double> F, int NC);

// bcelem0: the normal flux along the sides ISIDE(1 .. NSIDE) of NEL that have a neighbour,
// against every own function that does not vanish there: F((k - 1) x NDOF + i).
void bcelem0(int NEL, rt::fvec<const int> ISIDE, int NSIDE, rt::fvec<double> F, int NC);

// bcelemp0: the normal flux times the linear split weight W(1, IS, J, k), against the enriched
// functions: F((k - 1) x NRDOFEXT + i); IN3(·, IS) and NSF(IS) the side lists of every listed
// side (boundary sides included). While IN3(1, 1) is not 1 at one of its steps it writes a
// numbered line with it and pauses. An enriched space beyond the tables: a message and IERR =
// kFluxAbandoned, nothing written.
void bcelemp0(int NEL, rt::fvec<const int> ISIDE, int NSIDE, rt::farr4<const double> W, rt::fvec<double> F,
              rt::fmat<int> IN3, rt::fvec<int> NSF, int NC, int& IERR);

// ---- Flux jumps and residuals of the equilibration --------------------------------------

// fluxjump: the jump FJUMP(NREQNS) of the normal flux across side IS of NEL1, which faces NEL2,
// tested with the vertex function of vertex IVERT of NEL1 (after the transposed constraint
// mapping): NEL1's own flux straight plus NEL2's crossed. When no side of NEL2 faces NEL1:
// "FLUXJUMP: wrong isn !!!", a pause, then FJUMP = 0 and IERR = kFluxSkipped.
void fluxjump(int NEL1, int NEL2, int IS, int IVERT, rt::fvec<double> FJUMP, int& IERR);

// residual: the residual R(NREQNS) of element NEL0's new solution (load minus operator applied,
// with the domain-boundary terms) tested with the vertex function of vertex IVERT, plus half of
// its own normal flux and minus half of each neighbour's on every interior side. A side whose
// neighbour does not face NEL0 is left out after "RESIDUAL: side not found...,nel0,neln=" and a
// pause; an element with more than 30 rows is refused after "RESIDUAL: NC TOO SMALL..." and a
// pause (R = 0, IERR = kFluxAbandoned).
void residual(int NEL0, int IVERT, rt::fvec<double> R, int& IERR);

// residu1: the local problem of NEL on its enriched space: XK (leading dimension NC) the
// symmetrised operator, RH the residual of the current solution plus the equilibrated fluxes
// of the interior sides, split by FSPLIT(2, 4, 4, NREQNS); NRDOFEXT the enriched count. NSF and
// INLIST are not written. A neighbour that does not face NEL: "RESIDU1: side not found...",
// the element and the neighbour's list, a pause, and the side is left out. More rows than NC
// (or than the 40 of the work arrays): "RESIDU1: NC TOO SMALL...", a pause, IERR =
// kFluxAbandoned.
void residu1(int NEL, rt::farr4<const double> FSPLIT, rt::fmat<double> XK, rt::fvec<double> RH, int NC,
             int& NRDOFEXT, rt::fvec<int> NSF, rt::fmat<int> INLIST, int& IERR);

// ---- Equilibration over node patches and the estimate --------------------------------------

// findpat_err: the patch of the elements that hold node NOD0 among their first MAXELNOD node
// positions, searched from NEL over three rings of neighbours: NREL0, NELS0(MAXR) (NEL first),
// the nodes LNODS and counts LOCS (MAXNICEL x MAXR; negative where the node fails the KIND
// test: a node passes when it is NOD0), and the numberings of the positive (IANOD, IALOC,
// NRNODAC, NDOFAC) and negative nodes (INNOD, INLOC, NRNODIN, NDOFIN). The limits stop the run
// with "FINDPAT: ..." messages. A first ring that overflows MAXR returns NREL0 > MAXR with
// NELS0 full and nothing else done.
void findpat_err(int NOD0, int NEL, int MAXELNOD, int MAXNICEL, int MAXR, int& NREL0, rt::fvec<int> NELS0,
                 rt::fmat<int> LNODS, rt::fmat<int> LOCS, int KIND, rt::fvec<int> IANOD, int MAXIANO0, int& NRNODAC,
                 rt::fmat<int> IALOC, rt::fvec<int> INNOD, int MAXINNO0, int& NRNODIN, rt::fmat<int> INLOC,
                 int& NDOFAC, int& NDOFIN);

// equiflux: the split factors FSPLIT(2, 4, 4, 4) of NEL's sides from the balance of the
// residuals and flux jumps over the patch of each of NEL's vertex nodes. A patch of more than
// 30 elements ("EQUIX: MAXR TOO SMALL: " and a pause) abandons the element (IERR =
// kFluxAbandoned); a patch element without a vertex at the centre ("EQUI: wrong ivert !!!" and
// a pause) is left out of its patch.
void equiflux(int NEL, rt::farr4<double> FSPLIT, int& IERR);

// errest: the equilibrated-flux estimate ERROR of element NEL, sqrt(FI^T XK FI) with XK FI =
// RH of its local problem. ALPHAMX (calphamx) is asked once per run. An element that the
// estimator has to give up gets ERROR = 0 and a line naming it.
void errest(int NEL, double& ERROR);

// test: the interactive check of the estimator: solve, estimate chosen elements and then all,
// show the errors; never returns.
[[noreturn]] void test();

}  // namespace bostra
