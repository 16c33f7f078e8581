// The modified element of the scalar (H1) unknowns and the element geometry.
//
// A vertex or mid-side node of a small element may lie on a side of a bigger neighbour and
// then has no degrees of freedom of its own (a constrained, or hanging, node). The node
// analysis (logict1, logicq1) finds, for one active element, which of its local nodes are
// actual nodes and which are constrained, and how; the modified element (logic) then gives,
// for every local dof in shape-function order, the actual dofs and the coefficients that make
// it up. nodcor uses it to hand out an element's geometry dofs.
//
// Sides and orientation: triangle side i joins vertices i and i mod 3 + 1, quadrilateral side
// i vertices i and i mod 4 + 1. A mid-side node's dofs belong to its side in the node's own
// direction: from the lower-numbered end vertex to the higher when both ends are nodes;
// otherwise as the side of the corner son for a triangle's interior side, and along the master
// coordinate for a quadrilateral side (sides 1 and 2 forwards, 3 and 4 backwards). An element
// whose side runs the other way takes bubble d with the factor (-1)^(d-1).
//
// Local node analysis (NODLOC, NORIENT, NCONS):
// - NODLOC: one entry per local node in the order of `nodes` (7 or 9): > 0 the actual node,
//   -j the local node is constrained and described by record j of NCONS, 0 no node.
// - NORIENT: per side +1 (the element runs with the node's direction), -1, or 0 (not set).
// - NCONS(1..5, j): a constrained vertex: the two end vertices of the father side it lies
//   at the mid-point of, that side's mid-side node (0: none), 0, 0. A constrained mid-side
//   node (half of a father side): the same three entries, then the half flags: entry 4 when
//   the half starts at the father side's first vertex, entry 5 when it ends at its second; -1
//   when it is the first half in the side's own direction, +1 the second.
//
// Modified element: actual dofs are numbered vertices of NOD1 first (one dof each), then the
// dofs of the nodes of NOD2 in order, then the NDOF3 middle dofs; local dof k is the sum over
// j = 1..NRCON(k) of CONSTR(j, k) times actual dof NAC(j, k).
//
// Inputs the node analysis cannot describe end the run with a message naming the element:
// a triangle with a constrained vertex whose father is not a triangle broken into four with
// node vertices, and quadrilateral constraint chains deeper than two levels.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

inline constexpr int kMaxConstraintEntries = 20;  // rows of NAC and CONSTR
inline constexpr int kMaxLocalDofs = 100;         // columns of NAC and CONSTR, entries of NRCON
inline constexpr int kNodDim = 9;                 // entries of NOD1, NOD2, NDOF2
inline constexpr int kTriangleRecords = 6;        // columns of a triangle's NCONS
inline constexpr int kQuadRecords = 20;           // columns of a quadrilateral's NCONS
inline constexpr int kMaxActualGeometryDofs = 80;  // nodcor's limit

// The modified element as one record (the eleven arrays and counts of logic).
struct ModifiedElement {
    rt::Arr1<int, kNodDim> NOD1;
    int NVERT = 0;
    rt::Arr1<int, kNodDim> NOD2;
    rt::Arr1<int, kNodDim> NDOF2;
    int NMSID = 0;
    int NOD3 = 0;
    int NDOF3 = 0;
    rt::Arr1<int, kMaxLocalDofs> NRCON;
    rt::Arr2<int, kMaxConstraintEntries, kMaxLocalDofs> NAC;
    rt::Arr2<double, kMaxConstraintEntries, kMaxLocalDofs> CONSTR;
};

// The modified element of element NEL ("trian" or "quadr"; another type leaves the outputs
// untouched).
void logic(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
           int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR);
void logic(int NEL, ModifiedElement& M);

// Node analysis of triangle NEL: NODLOC(7), NORIENT(3), NCONS(5, 6).
void logict1(int NEL, rt::fvec<int> NODLOC, rt::fvec<int> NORIENT, rt::fmat<int> NCONS);
// The triangle's modified element (logic's arguments).
void logict(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
            int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR);

// Side orientations NORIENT(4) of a quadrilateral from its local node entries NODLOC(9).
void orientq(rt::fvec<const int> NODLOC, rt::fvec<int> NORIENT);
// A quadrilateral son's local nodes from its father's: FN the father's 9 entries (its `nodes`
// or its own analysis), SN the son's `nodes`, NCNT the running record count of NCONS(5, 20),
// KINDRF the father's refinement kind, ISON the son's position, FORIENT the father's side
// orientations; output NODLOC(9).
void logicq2(rt::fvec<const int> FN, rt::fvec<const int> SN, int& NCNT, rt::fmat<int> NCONS, int KINDRF, int ISON,
             rt::fvec<const int> FORIENT, rt::fvec<int> NODLOC);
// Node analysis of quadrilateral NEL: NODLOC(9), NORIENT(4), NCONS(5, 20).
void logicq1(int NEL, rt::fvec<int> NODLOC, rt::fvec<int> NORIENT, rt::fmat<int> NCONS);
// The quadrilateral's modified element before chained vertices are removed: logic's arguments,
// then A (local dofs) and B (A plus one row per chained vertex, in columns A+1..B). NOD1 may
// hold chained vertices (negative record numbers); NAC and CONSTR need B columns.
void logicmq(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
             int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR, int& A, int& B);
// The quadrilateral's modified element (logic's arguments).
void logicq(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
            int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR);

// Geometry dofs of element NEL: XNOD(i, k) (3 rows), i = 1..NDIMEN, k = 1..NRDOF (the local
// dof count from findap and celndof), in shape-function order, constrained nodes included.
// Traced under "NODCOR".
void nodcor(int NEL, rt::fmat<double> XNOD);

}  // namespace narvel
