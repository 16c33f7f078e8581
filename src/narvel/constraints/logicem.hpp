// The modified element of the Maxwell unknowns: the field E (H(curl), the element's orders)
// and the multiplier P (H1, every order raised by one).
//
// For one active element, logicem gives the actual nodes the element depends on and, for each
// of its local E and P dofs, the actual dofs and coefficients that make it up (a row). Hanging
// vertices and constrained half sides are expressed through the big side of the neighbour
// with the edge table RR1 (crrr.hpp); on quadrilaterals a hanging vertex may lie on a big side
// that itself ends in a hanging vertex (a chained vertex), which is substituted away.
//
// The sixteen outputs, in the order of the argument lists below:
//   NOD1(1..NVERT)           the actual vertex nodes (one P dof each)
//   NOD2(1..NMSID)           the actual mid-side nodes, with NDOF2E (p + 1) E and NDOF2P (p)
//                            P dofs each, p the node's order
//   NOD3, NDOF3E, NDOF3P     the element's middle node and its dofs (a triangle of order p:
//                            (p - 1)(p + 1) and p(p - 1)/2; a quadrilateral of orders h, v:
//                            v(h + 1) + h(v + 1) and h v)
//   NRCONE, NACE, CONSTRE    per local E dof i (column i): NRCONE(i) entries, local dof i =
//                            sum over j of CONSTRE(j, i) times modified E dof NACE(j, i)
//   NRCONP, NACP, CONSTRP    the same for the local P dofs
// NOD1, NOD2, NDOF2E, NDOF2P hold kNodDim entries; the row tables kMaxConstraintEntries
// entries per row and at least the element's local counts of rows (celndofem's NRDOFE and
// NRDOFP; MaxwellModifiedElement holds those of the largest supported orders).
//
// Numbering of the modified element (the positions in NACE and NACP; its counts, NRDOFES
// and NRDOFPS, are not returned):
//   E: the NOD2 nodes in list order, NDOF2E dofs each, then the middle node's NDOF3E;
//   P: the NOD1 vertices, vertex n at position n, then the NOD2 nodes' NDOF2P dofs each in
//      list order, then the middle node's NDOF3P.
// The d-th E (P) dof of a node is its d-th E (P) value in the node's zdofs (E first).
//
// Local numbering (the rows), the element's shape functions (shape2tem, shape2qem): E rows
// side by side (p + 1 each, p the order of the side's node or of the big side's node), then
// the middle node; P rows the vertices, then the sides (p each), then the middle node.
//
// Traced under "LOGICEM", "LOGICTEM", "LOGICQEM" and "LOGICMQE" (switch 1: every element;
// minus NEL: that element, where the routine allows it).
#pragma once

#include "narvel/constraints/logic.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// Largest element orders the row tables are sized for.
inline constexpr int kMaxOrderTriangleEm = 7;
inline constexpr int kMaxOrderQuadEm = 5;
// Local dofs of the largest supported elements: a quadrilateral of order 5 everywhere has
// 4 * 6 + 2 * 5 * 6 = 84 E and 4 + 4 * 5 + 25 = 49 P dofs; a triangle of order 7 has 72 and 45.
inline constexpr int kMaxLocalE = 84;
inline constexpr int kMaxLocalP = 49;
static_assert(3 * (kMaxOrderTriangleEm + 1) + (kMaxOrderTriangleEm - 1) * (kMaxOrderTriangleEm + 1) <= kMaxLocalE);
static_assert(3 + 3 * kMaxOrderTriangleEm + kMaxOrderTriangleEm * (kMaxOrderTriangleEm - 1) / 2 <= kMaxLocalP);
static_assert(4 * (kMaxOrderQuadEm + 1) + 2 * kMaxOrderQuadEm * (kMaxOrderQuadEm + 1) == kMaxLocalE);
static_assert(4 + 4 * kMaxOrderQuadEm + kMaxOrderQuadEm * kMaxOrderQuadEm == kMaxLocalP);

// The sixteen outputs as one record.
struct MaxwellModifiedElement {
    rt::Arr1<int, kNodDim> NOD1;
    int NVERT = 0;
    rt::Arr1<int, kNodDim> NOD2;
    rt::Arr1<int, kNodDim> NDOF2E;
    rt::Arr1<int, kNodDim> NDOF2P;
    int NMSID = 0;
    int NOD3 = 0;
    int NDOF3E = 0;
    int NDOF3P = 0;
    rt::Arr1<int, kMaxLocalE> NRCONE;
    rt::Arr2<int, kMaxConstraintEntries, kMaxLocalE> NACE;
    rt::Arr2<double, kMaxConstraintEntries, kMaxLocalE> CONSTRE;
    rt::Arr1<int, kMaxLocalP> NRCONP;
    rt::Arr2<int, kMaxConstraintEntries, kMaxLocalP> NACP;
    rt::Arr2<double, kMaxConstraintEntries, kMaxLocalP> CONSTRP;
};

// The modified element of element NEL: logictem when its type begins with "trian", logicqem
// otherwise.
void logicem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
             rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
             rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
             rt::fmat<double> CONSTRP);
void logicem(int NEL, MaxwellModifiedElement& M);

// The triangle (node analysis by logict1).
void logictem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
              rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
              rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
              rt::fmat<double> CONSTRP);
// logictem's work on a given node analysis NODLOC(7), NORIENT(3), NCONS(5, 6) of element NEL.
void logictem_analysed(int NEL, rt::fvec<const int> NODLOC, rt::fvec<const int> NORIENT, rt::fmat<const int> NCONS,
                       rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
                       rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P,
                       rt::fvec<int> NRCONE, rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP,
                       rt::fmat<int> NACP, rt::fmat<double> CONSTRP);

// The quadrilateral: logicmqem, then the chained vertices removed from NOD1 and their rows
// substituted into the P rows.
void logicqem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
              rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
              rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
              rt::fmat<double> CONSTRP);
// The quadrilateral before the chained vertices are removed (node analysis by logicq1): NOD1
// keeps each chained vertex as minus its record, with a P position of its own; the P rows
// NRLOCP + 1 to NRALLP, one per chained vertex in NOD1 order, express them through their big
// sides, so the P tables need NRALLP columns.
void logicmqem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
               rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
               rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
               rt::fmat<double> CONSTRP, int& NRLOCP, int& NRALLP);
// logicmqem's work on a given node analysis NODLOC(9), NORIENT(4), NCONS(5, 20) of NEL.
void logicmqem_analysed(int NEL, rt::fvec<const int> NODLOC, rt::fvec<const int> NORIENT,
                        rt::fmat<const int> NCONS, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2,
                        rt::fvec<int> NDOF2E, rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E,
                        int& NDOF3P, rt::fvec<int> NRCONE, rt::fmat<int> NACE, rt::fmat<double> CONSTRE,
                        rt::fvec<int> NRCONP, rt::fmat<int> NACP, rt::fmat<double> CONSTRP, int& NRLOCP,
                        int& NRALLP);

}  // namespace narvel
