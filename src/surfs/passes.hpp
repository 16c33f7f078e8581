// The passes of a solution: complete solution (complt: forward elimination frwcp and back
// substitution bckwrd) and resolution (resol: forward pass frwrs and bckwrd).
#pragma once

#include <algorithm>
#include <array>

#include "surfs/callbacks.hpp"
#include "surfs/front.hpp"

namespace surfs {

template <class T>
void complt(T* A, const Callbacks<T>& cb);
template <class T>
void frwcp(const Areas<T>& w, const Callbacks<T>& cb);
// BB: right-hand-side buffer (resolution), UB: equation buffer.
template <class T>
void bckwrd(const Areas<T>& w, T* BB, T* UB, const Callbacks<T>& cb);
template <class T>
void resol(T* A, const Callbacks<T>& cb);
template <class T>
void frwrs(const Areas<T>& w, T* BB, T* UB, const Callbacks<T>& cb);

// The first four areas of the work array (their sizes are the same in both kinds of solution).
template <class T>
Areas<T> head_areas(T* A) {
    Areas<T> w;
    w.A1 = A;
    w.AL = w.A1 + surfc1.NUMELM;
    w.AM = w.AL + surfc2.MLDEST;
    w.AN = w.AM + surfc2.MDOF;
    w.AE = w.AN + surfc2.MDOF;
    return w;
}

// The start of an element in a forward pass: its destination codes from solin1 (an element
// without groups leaves the front width in word K of area A1 and is skipped) and their decoding
// into LDEST, ANDEST, NE and NDOFM; the front widens to cover the element's positions. Returns
// 1 to go on with the element, 0 to skip it, -1 when the codes do not fit the prefront (IERR).
template <class T>
int start_element(const Areas<T>& w, const Callbacks<T>& cb, int k, int& NE) {
    auto& c2 = surfc2;
    int NNOD = 0;
    cb.solin1(k, NNOD, rt::fvec<T>(w.AL, c2.MLDEST));
    if (NNOD == 0) {
        w.A1[k - 1] = T(static_cast<double>(c2.LFW));
        return 0;
    }
    int NFWEL = 0;
    if (!dest(NNOD, w.AL, NE, w.AM, w.AN, NFWEL)) return -1;
    c2.NFW = std::max(NFWEL, c2.LFW);
    return 1;
}

inline long overhead() { return static_cast<long>(surfc1.NUMELM) + surfc2.MLDEST + 2L * surfc2.MDOF; }

// Clamps a size into a control word.
inline int word(long v) { return static_cast<int>(v > 2147483647L ? 2147483647L : (v < -2147483647L ? -2147483647L : v)); }

}  // namespace surfs
