// The constrained approximation of bostra's 1-irregular meshes: the hanging-node analysis of
// one element (logic1, logic2, infelm, infnick), the element vector gathered from a global
// solution (solelm), and the element matrix and load condensed onto the modified degrees of
// freedom (melmcon, elmcon, elmcon2), with a print of an element block (printel).
//
// A side of an element that is one half of a larger neighbour's side is constrained: its
// vertex in the middle of the larger side (the hanging vertex) and its mid-side degrees of
// freedom are combinations of the larger side's. The element's modified degrees of freedom
// are those of its free nodes, of its anchors (the vertex at the other end of each
// constrained side) and, in the place of each hanging vertex and its half side, the larger
// side's far corner and mid-side node. With y the modified vector and x the element's own,
// x = T y: x = y at free positions and anchors; on wall w with anchor J, hanging vertex H and
// constrained positions C(1) = H, C(2), ..., C(n),
//     x(C(i)) = sum over j >= i of RRR(j, i, IT) y(C(j))   (+ 0.5 y(J) for i = 1),
// IT = IT0(J, H) being the half of the larger side the element lies on.
//
// The element vector holds the nodes in local order 1 to 9 (vertices, mid-side nodes of
// sides 1 to 4, interior), each with its number of element degrees of freedom: 1 for a
// vertex, p - 1 for a mid-side node and (p - 1)^2 for the interior node of order p; at most
// kMaxElementDofs positions.
#pragma once

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The 3 x 3 grid of an element's local nodes: LN(i, j) is the local node at column i (left to
// right) and row j (bottom to top); NLI(k), NLJ(k) the grid point of local node k.
inline constexpr int kLocalNode[3][3] = {{1, 5, 2}, {8, 9, 6}, {4, 7, 3}};  // [j - 1][i - 1]
inline constexpr int kGridI[9] = {1, 3, 3, 1, 2, 3, 2, 1, 2};
inline constexpr int kGridJ[9] = {1, 1, 3, 3, 1, 2, 3, 2, 2};
constexpr int LN(int i, int j) { return kLocalNode[j - 1][i - 1]; }
constexpr int NLI(int k) { return kGridI[k - 1]; }
constexpr int NLJ(int k) { return kGridJ[k - 1]; }

// The half of the larger side on which a constrained half side lies, by (anchor, hanging
// vertex): 1 when the half runs from the anchor in the element's own axis direction (the first
// axis for sides 1 and 3, the second for sides 2 and 4), 2 otherwise; 0 for pairs that are
// not the two ends of a side.
inline constexpr int kIT0[4][4] = {{0, 1, 0, 1}, {2, 0, 1, 0}, {0, 2, 0, 2}, {2, 0, 1, 0}};  // [anchor - 1][hanging - 1]
constexpr int IT0(int ANCHOR, int HANG) { return kIT0[ANCHOR - 1][HANG - 1]; }

// The constrained sides of element NEL and its modified nodes:
//  ICON: 0 no constrained side; 1 constrained sides that share one anchor; 2 two hanging
//        vertices at the ends of one side, each with its own anchor;
//  J00(2): the anchors; NCONWA, NODWAL(2, 2): the walls found, each its hanging vertex and
//        its mid-side position; NDFR, NODFRE(9): the free local nodes (positive order before
//        the modification, not anchors; built only when ICON is not 0);
//  LOCNOD(9): first position of each local node in the element vector; LNODS(9), IDGS(9):
//        the modified node numbers and orders (a mid-side or interior position below order 1
//        counts as order 1); LOCS(9): the element degrees of freedom of each local node.
// Registers as "LOGIC1"; traced, it names the case and every wall it finds.
void logic1(int NEL, int& ICON, rt::fvec<int> J00, int& NCONWA, rt::fmat<int> NODWAL, int& NDFR,
            rt::fvec<int> NODFRE, rt::fvec<int> LOCNOD, rt::fvec<int> LNODS, rt::fvec<int> LOCS, rt::fvec<int> IDGS);

// The positions of logic1's results in the element vector: NCON(w) and NWINS(1..8, w) the
// constrained positions of wall w (the hanging vertex first, then the wall's mid-side
// degrees of freedom); NFR, NFREE(kMaxElementDofs) the positions of the free nodes. Nothing is listed when
// ICON is 0. Registers as "LOGIC2".
void logic2(int NEL, int ICON, rt::fvec<const int> J00, int NCONWA, rt::fmat<const int> NODWAL, int NDFR,
            rt::fvec<const int> NODFRE, rt::fvec<const int> LOCNOD, rt::fvec<const int> LNODS,
            rt::fvec<const int> LOCS, rt::fvec<const int> IDGS, rt::fvec<int> NCON, rt::fmat<int> NWINS, int& NFR,
            rt::fvec<int> NFREE);

// The constraint data of element NEL for the constrained element: ICASE 0 none, 1 or 2 the
// walls with one anchor, 3 two walls with their own anchors; J00(2) the anchors; NCW1, NCW2
// the hanging vertices; NFREE(kMaxElementDofs), NFR the free positions; NWIN1(8), NC1 and NWIN2(8), NC2
// the constrained positions of the walls; NICKS(9) = 100 x modified node + its number of
// element degrees of freedom; IDGS(9) the modified orders.
void infelm(int NEL, int& ICASE, rt::fvec<int> J00, int& NCW1, int& NCW2, rt::fvec<int> NFREE, int& NFR,
            rt::fvec<int> NWIN1, int& NC1, rt::fvec<int> NWIN2, int& NC2, rt::fvec<int> NICKS, rt::fvec<int> IDGS);

// The nicknames by which the solvers assemble element NEL: NICKS(9) as infelm gives them (a
// position without degrees of freedom: 100 x node + 0, or 0 when there is no node).
void infnick(int NEL, rt::fvec<int> NICKS);

// The element vector UE(NDOF) of element NEL from the global vector U (indexed by
// degree-of-freedom location): the modified nodes' values along their chains, transformed
// onto the element's own degrees of freedom. LOC(9): the count of each local node. Registers
// as "SOLELM".
void solelm(int NEL, int& NDOF, rt::fvec<int> LOC, rt::fvec<double> UE, rt::fvec<const double> U);

// The element matrix XK (leading dimension NRDIM) and load RH of the NREQNS equations of
// element NEL on its modified degrees of freedom, for the step from the solution UOLD to the
// solution UNEW (both only read): their element vectors go to cpreso and the element size to
// celsize, the element library computes the matrix for the element's own degrees of freedom
// (melem, then bcelem), and every block of NDOF x NDOF is
// condensed (elmcon, or elmcon2 for two anchors; the loads of the diagonal blocks only).
// WK(NDIM, NDIM) and WV(NDIM) are work space. Traces: the switches MELMCON1 (after melem),
// MELMCON2 (after bcelem, with a trial solve of equation 1 on request) and MELMCON3 (after the
// condensation, the same).
void melmcon(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int NRDIM, rt::fmat<double> XK,
             rt::fvec<double> RH, int NDIM, rt::fmat<double> WK, rt::fvec<double> WV);

// Replaces the NDOF x NDOF block XK (leading dimension NRDIM, its first element) and its load
// RH by T^T XK T and T^T RH for ICASE 1 or 2 (one anchor J00(1)); KN(NDIM, NDOF) and RN(NDOF)
// are work. Returns at once for ICASE 0.
void elmcon(int NEL, int NDOF, int NRDIM, rt::fmat<double> XK, rt::fvec<double> RH, int NDIM, rt::fmat<double> KN,
            rt::fvec<double> RN, int ICASE, rt::fvec<const int> J00, int NCW1, int NCW2, rt::fvec<const int> NFREE,
            int NFR, rt::fvec<const int> NWIN1, int NC1, rt::fvec<const int> NWIN2, int NC2);

// The same for ICASE 3: wall 1 with anchor J00(1), wall 2 with anchor J00(2).
void elmcon2(int NEL, int NDOF, int NRDIM, rt::fmat<double> XK, rt::fvec<double> RH, int NDIM, rt::fmat<double> KN,
             rt::fvec<double> RN, int ICASE, rt::fvec<const int> J00, int NCW1, int NCW2, rt::fvec<const int> NFREE,
             int NFR, rt::fvec<const int> NWIN1, int NC1, rt::fvec<const int> NWIN2, int NC2);

// Prints the N x N block XK (leading dimension NC) and the load RH of element NEL on the
// terminal, one row a record with eight values a line.
void printel(int NEL, int IVAR1, int IVAR2, int N, rt::fmat<const double> XK, int NC, rt::fvec<const double> RH);

// Installs infnick and melmcon in the services the solve driver calls.
void install_constrained_services();

}  // namespace bostra
