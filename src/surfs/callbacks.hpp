// The four routines of the calling program that the frontal solver calls. Each program (and
// each test) supplies its own set; the solver receives it with each entry call. Every array
// is a view over the solver's work array that carries its extent, so that a call-back that
// writes past what it was handed is caught where the bounds are checked.
#pragma once

#include <functional>

#include "runtime/farray.hpp"

namespace surfs {

template <class T>
struct Callbacks {
    // Prefront: element IEL's NNOD destination codes IDEST(1..NNOD), to be kept for solin1.
    std::function<void(int IEL, int NNOD, rt::fvec<const int> IDEST)> preout;
    // Every pass: returns NNOD and element IEL's destination codes as values in DEST(1..NNOD)
    // (0 groups: NNOD 0). DEST holds as many codes as the largest element has groups.
    std::function<void(int IEL, int& NNOD, rt::fvec<T> DEST)> solin1;
    // Forward passes: MODE 2 element matrix and right-hand sides, MODE 1 right-hand sides only.
    // LDEST(1..NDOFM): front position of each local unknown, negative when it is eliminated
    // after this element. With IASSEM 1, ELEMA receives the element matrix (symmetric: its
    // upper triangle packed by columns; unsymmetric: equation by equation) and ELEMB(NDOFM, NRHS)
    // the right-hand sides; with IASSEM 0, ELEMA is the front matrix itself (packed, or slots of
    // length KFW) and ELEMB(MFW, NRHS) the front right-hand sides, both added into. In MODE 1
    // ELEMA is empty.
    std::function<void(int IEL, int MODE, int NDOFM, int NRHS, rt::fvec<const T> LDEST, rt::fvec<T> ELEMA,
                       rt::fmat<T> ELEMB)>
        solin2;
    // Back substitution: NRHS columns of NDOFM solution values in local order, SOL(NDOFM, NRHS)
    // (IASSEM 1), or the front solution itself, SOL(MFW, NRHS) (IASSEM 0, local unknown i at
    // row |LDEST(i)|).
    std::function<void(int IEL, int NDOFM, int NRHS, rt::fvec<const T> LDEST, rt::fmat<const T> SOL)> solout;
};

}  // namespace surfs
