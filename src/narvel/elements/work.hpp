// The work arrays of the element routines, kept between calls as named blocks: fixed sizes
// (nothing is allocated per element), their contents of no meaning from one call to the next.
// Tests reset a block by assigning a fresh value.
#pragma once

#include <array>

#include "narvel/elements/integrals.hpp"
#include "narvel/elements/integrals_detail.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// melemem: one element evaluation.
struct MelememWork {
    integrals_detail::ElementData D;
    integrals_detail::Shapes S;
    integrals_detail::Map M;
    rt::Arr2<double, 2, kMaxElementE> VSHAPEA;
    rt::Arr2<double, 2, kMaxElementP> DVSPDX;
    std::array<double, kMaxElementE> CURL;               // master curls at the point
    rt::Arr2<double, kMaxElementE, kMaxElementE> CTEMP;  // curl-curl integrals (upper triangle)
    rt::Arr2<double, kMaxElementE, kMaxElementE> ATEMP;  // mass integrals (upper triangle)
    rt::Arr2<double, kMaxElementE, kMaxElementP> BTEMP;  // (E_i, grad q_m)
};
inline MelememWork melemem_work;

// bcelemem: one element's side integrals; XILOC and WLOC hold a side rule.
struct BcelememWork {
    static constexpr int kMaxSidePoints = kMaxOrderTriangle + 1;  // a side of the largest order
    integrals_detail::ElementData D;
    integrals_detail::Shapes S;
    integrals_detail::Map M;
    rt::Arr1<int, 4> IBC;
    rt::Arr2<double, 2, kMaxSidePoints> XILOC;
    rt::Arr1<double, kMaxSidePoints> WLOC;
    rt::Arr2<double, 2, kMaxElementE> VSHAPEA;
    rt::Arr2<double, 2, kMaxElementP> DVSHAPPC;
    std::array<double, kMaxElementE> EY, ET;
    std::array<double, kMaxElementP> DQ;
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NNSIDE;
};
inline BcelememWork bcelemem_work;

// interp: one evaluation, sized for the largest orders the element routines accept.
struct InterpWork {
    rt::Arr1<double, kMaxElementG> VSHAP;
    rt::Arr2<double, 2, kMaxElementG> DVSHAP;
    rt::Arr1<double, kMaxElementP> VSHAPP;
    rt::Arr2<double, 2, kMaxElementP> DVSHAPP;
    rt::Arr2<double, 2, kMaxElementE> VSHAPE;
    rt::Arr3<double, 2, 2, kMaxElementE> DVSHAPE;
    rt::Arr2<double, 2, kMaxElementE> VSHAPEA;
    rt::Arr2<double, 2, 2> DXDXI, DXIDX;
};
inline InterpWork interp_work;

}  // namespace narvel
