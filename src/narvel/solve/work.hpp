// The work arrays of the solve driver, its call-backs and the element system, kept between
// calls as named blocks: fixed sizes, their contents of no meaning from one element to the
// next. Tests reset a block by assigning a fresh value.
#pragma once

#include <complex>
#include <vector>

#include "narvel/constraints/logicem.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// solve1: the actual nodes of one element of the element order (finite or infinite) and its
// local and modified dof counts.
struct Solve1Work {
    MaxwellModifiedElement M;
    int NRDOFP = 0, NRDOFE = 0;
    // The element order's scratch: per group key, the last element that holds it and whether
    // it has entered the front.
    std::vector<int> LAST;
    std::vector<char> SEEN;
    // Per element of the solver's order: its centre and the least coordinates of its vertices.
    std::vector<double> WHERE;
    int modified() const {
        int n = M.NVERT + M.NDOF3E + M.NDOF3P;
        for (int l = 1; l <= M.NMSID; ++l) n += M.NDOF2E(l) + M.NDOF2P(l);
        return n;
    }
    // Groups without dofs (the p groups of an infinite element of radial order 0) get no
    // nickname.
    int groups() const {
        int n = M.NVERT + (M.NDOF3E > 0 ? 1 : 0) + (M.NDOF3P > 0 ? 1 : 0);
        for (int l = 1; l <= M.NMSID; ++l) n += (M.NDOF2E(l) > 0 ? 1 : 0) + (M.NDOF2P(l) > 0 ? 1 : 0);
        return n;
    }
};
inline Solve1Work solve1_work;

// celemem: the modified element of one element and the pivots of its debug solves.
struct CelememWork {
    // The element debug solves hold at most this many unknowns.
    static constexpr int kMaxDebugSolve = 100;
    MaxwellModifiedElement M;
    rt::Arr1<int, kMaxDebugSolve> IP;
};
inline CelememWork celemem_work;

// solout0: the modified element whose solution is stored.
struct SoloutWork {
    MaxwellModifiedElement M;
};
inline SoloutWork solout_work;

// solin20 and solout0: the solver's order of an element's dofs and the element's system or
// solution in the other order.
struct SolverOrderWork {
    std::vector<int> ORDER;
    std::vector<std::complex<double>> Z;
};
inline SolverOrderWork solver_order_work;

}  // namespace narvel
