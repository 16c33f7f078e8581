// The adaptive step (adapt): its work arrays, kept between steps, each step rewriting the
// entries it reads.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// The largest number of active elements one step accepts.
inline constexpr int kMaxAdapt = 3000;

// ERRORS, ERRORD, ERRORB: the residual estimate and the two divergence indicators of the j-th
// element of the traversal; ERRTOT its total; LISTRE the marked elements in traversal order,
// IREF of them; IBC the side flags of the element being tested.
struct Cadapt {
    rt::Vec1<double> ERRORS = rt::Vec1<double>(kMaxAdapt);
    rt::Vec1<double> ERRORD = rt::Vec1<double>(kMaxAdapt);
    rt::Vec1<double> ERRORB = rt::Vec1<double>(kMaxAdapt);
    rt::Vec1<double> ERRTOT = rt::Vec1<double>(kMaxAdapt);
    rt::Vec1<int> LISTRE = rt::Vec1<int>(kMaxAdapt);
    rt::Arr1<int, 4> IBC;
    int IREF = 0;
};
inline Cadapt cadapt;

// The two last stages of the step, on the arrays of cadapt:
// - adapt_mark: IREF and LISTRE, the elements of the traversal (NRELES of them) whose ERRTOT
//   is strictly above 0.05 (in single precision) of the largest one, or of 0, and that have no
//   side of flag 9 (an infinite element), in traversal order;
// - adapt_refine: prints "NEL=" for every marked element and breaks it with refine4, unless
//   an earlier break of the loop has already broken it.
void adapt_mark(int NRELES);
void adapt_refine();

}  // namespace narvel
