// The passes of a solution: complete solution (complt: forward elimination frwcp and back
// substitution bckwrd) and resolution (resol: forward pass frwrs and bckwrd).
#pragma once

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

inline long overhead() { return static_cast<long>(surfc1.NUMELM) + surfc2.MLDEST + 2L * surfc2.MDOF; }

// Clamps a size into a control word.
inline int word(long v) { return static_cast<int>(v > 2147483647L ? 2147483647L : (v < -2147483647L ? -2147483647L : v)); }

}  // namespace surfs
