// The work arrays of the routines the program keeps but does not run, kept between calls as
// named blocks (fixed sizes; tests reset a block by assigning a fresh value).
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/integrals_detail.hpp"
#include "narvel/retired/affine.hpp"
#include "narvel/retired/assembly_variants.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// celem: the local system of the scalar assembly and the modified element.
struct CelemWork {
    std::vector<std::complex<double>> ZALOC, ZBLOC;
    ModifiedElement M;
};
inline CelemWork celem_work;

// affelem: one element from the master tables.
struct AffelemWork {
    integrals_detail::ElementData D;
    integrals_detail::Shapes S;
    rt::Arr1<int, kAffineE> IE;
    rt::Arr1<int, kAffineP> IP;
    rt::Arr2<double, 2, 2> DXDXI, DXIDX, DXIDX2;
};
inline AffelemWork affelem_work;

// tstsol, scatterr, telem: the scattering test kit.
struct TstsolWork {
    integrals_detail::ElementData D;
    integrals_detail::Shapes S;
    rt::Arr1<std::complex<double>, kMaxElementDofs> ZSOL;
    MaxwellModifiedElement M;  // tstsol and scatterr
    MaxwellModifiedElement N;  // noelnod's own copy
    std::vector<std::complex<double>> ZALHS, ZARHS;  // telem: the element system
    std::vector<std::complex<double>> ZALOC, ZBLOC;  // telem: celemem's local system
};
inline TstsolWork tstsol_work;

// celemem0 to celemem3: the persisting arrays of one variant, a block for each.
struct CelememOwn {
    std::array<std::complex<double>, static_cast<std::size_t>(kOwnElementDofs) * kOwnElementDofs> ZALOC{};
    std::array<std::complex<double>, kOwnElementDofs> ZBLOC{};
    std::array<int, 5> NORDER{};
    MaxwellModifiedElement M;
};
inline CelememOwn celemem0_own, celemem1_own, celemem2_own, celemem3_own;

}  // namespace narvel
