// The four routines of the calling program that the frontal solver calls. Each program (and
// each test) supplies its own set; the solver receives it with each entry call.
#pragma once

#include <functional>

namespace surfs {

template <class T>
struct Callbacks {
    // Prefront: element IEL's NNOD destination codes, to be kept for solin1.
    std::function<void(int IEL, int NNOD, const int* IDEST)> preout;
    // Every pass: returns NNOD and element IEL's destination codes as values (0 groups: NNOD 0).
    std::function<void(int IEL, int& NNOD, T* DEST)> solin1;
    // Forward passes: MODE 2 element matrix and right-hand sides, MODE 1 right-hand sides only.
    // LDEST(1..NDOFM): front position of each local unknown, negative when it is eliminated
    // after this element.
    std::function<void(int IEL, int MODE, int NDOFM, int NRHS, const T* LDEST, T* ELEMA, T* ELEMB)> solin2;
    // Back substitution: NRHS columns of NDOFM solution values in local order (IASSEM 1), or the
    // front solution itself (IASSEM 0, columns of MFW values, local unknown i at |LDEST(i)|).
    std::function<void(int IEL, int NDOFM, int NRHS, const T* LDEST, const T* SOL)> solout;
};

}  // namespace surfs
