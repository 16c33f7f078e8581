// The part of a small triangle or quadrilateral whose value lies in one band of levels: the
// kernel of the contour fills of both programs' plots.
#pragma once

#include "runtime/farray.hpp"

namespace gutil {

// How corner values that lie exactly on a level are moved off it before the cut (in the
// caller's array, so that the next band of the same cell sees the moved value):
//  none      they stay;
//  into_band one on the lower level rises, one on the upper level falls, by 0.001 of the band
//            width: the corner belongs to the band being cut;
//  upward    one on either level rises by 0.001 of the band width.
enum class LevelNudge { none, into_band, upward };

// The cut of the convex polygon with the N corners (3 or 4, in rotational order) X(1..N),
// Y(1..N) and the corner values W(1..N), linear along the edges, by the band FLO <= w < FHI.
struct BandCut {
    int NP = 0;    // points of the band polygon POLY(1..2, 1..NP), at most 2 N
    int NSEG = 0;  // pieces of the level line FLO in SEG, at most N / 2
};

// The band polygon in the order of the corners, and, with SEG, the pieces of the level line
// FLO: SEG(1..2, k) where the boundary leaves the band downward, SEG(3..4, k) where it next
// comes back. Nothing (NP = 0) when all corners lie below FLO or all above FHI, or when a
// corner value or a level is not a finite number.
BandCut band_cut(int N, rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double FLO,
                 double FHI, LevelNudge NUDGE, rt::fmat<double> POLY, rt::fmat<double>* SEG);

}  // namespace gutil
