// The gather of an element's local solution: the dofs of its own E and P shape functions from
// the values of its actual nodes, through the constraint rows of the modified element
// (logicem), also where it has hanging nodes, whose values are never stored. It is the exact
// reverse of the assembly for the solver (celemem), which uses the same rows. The refinement,
// the error estimation, the displays and the scattering test read the solution only through
// it and through interp.
//
// ZSOL(k): k = 1..NRDOFE the local E dofs, NRDOFE + k (k = 1..NRDOFP) the local P dofs, in the
// order of the shape functions (celndofem's counts). MAXEQNS is 1: one row, held as a vector.
#pragma once

#include <array>
#include <complex>

#include "narvel/constraints/logic.hpp"
#include "narvel/elements/integrals.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// Most modified dofs of an element that logicem can return: kNodDim mid-side nodes of a big
// side's largest order (8: order + 1 E and order P dofs each), kNodDim vertices and the middle
// node of the largest orders (a quadrilateral of orders 5: 60 E and 25 P dofs).
inline constexpr int kMaxModifiedE = kNodDim * 9 + 60;
inline constexpr int kMaxModifiedP = kNodDim + kNodDim * 8 + 25;
inline constexpr int kMaxModifiedDofs = kMaxModifiedE + kMaxModifiedP;

// The node address table of a nodal vector of the convergence study: for node n,
// |NADRES(n)| = p * 1000 + c, its c values at positions p .. p + c - 1 (E values, then P values,
// as in the node record); the sign is ignored. Nothing fills it: it stays 0.
struct Cnadres {
    rt::Arr1<int, 25000> NADRES;
    int NADRES1 = 0;
};
inline Cnadres cnadres;

// The nodal vectors of the convergence study. Nothing fills them: they stay 0.
struct Csolv1 {
    std::array<std::complex<double>, 272000> ZSOLV{};
};
inline Csolv1 csolv1;

// The local solution of active finite element NEL from its actual nodes' zdofs into
// ZSOL(1..NRDOFE + NRDOFP). Traced under "SOLELM" (switch 1: everything; minus NEL: the
// element and its actual nodes). Ends the run when ZSOL is shorter than the element's local
// dofs or the element has more modified dofs than the work array holds.
void solelmem(int NEL, rt::fvec<std::complex<double>> ZSOL);

// The same, taking each actual node's values from the nodal vector at the start of csolv1
// through cnadres. Traced under "SOLELM0". A node without values in the vector (NADRES 0, as
// the empty reference copy leaves every node) gives zeros; an address without a first
// position or one whose values would run past the vector ends the run naming the node.
void solelmem0(int NEL, rt::fvec<std::complex<double>> ZSOL);

// The set-up of cnadres, the copy of the nodal solution into Z and the clearing of Z for the
// convergence study: empty, they return at once and change nothing.
void esnadres();
void scopybj1(rt::fvec<std::complex<double>> Z, int I0, int I1);
void setzbj(rt::fvec<std::complex<double>> Z, int I);

// zdofs(1, k) = B zdofs(1, k) + A ZU(p + k - 1), k = 1..c, for every node n = 1..NRNODS with
// |NADRES(n)| = p * 1000 + c (nothing for c = 0, so nothing at all while cnadres is 0). ICU0
// and ICU1 are only printed. Traced under "SCOPYBJ". A node with fewer than c values, p < 1,
// or positions past the end of ZU end the run naming the node.
void saxpybj1(rt::fvec<const std::complex<double>> ZU, int ICU0, int ICU1, double A, double B);

}  // namespace narvel
