// band_cut: the walk round the corners of a cell that keeps the part in one band of values.
#include "gutil/band_cut.hpp"

#include <cmath>

namespace gutil {

namespace {

bool band_cut_outside(int N, rt::fvec<const double> W, double FLO, double FHI) {
    if (!std::isfinite(FLO) || !std::isfinite(FHI)) return true;
    for (int k = 1; k <= N; ++k)
        if (!std::isfinite(W(k))) return true;
    bool below = true, above = true;
    for (int k = 1; k <= N; ++k) {
        below = below && W(k) < FLO;
        above = above && W(k) > FHI;
    }
    return below || above;
}

void band_cut_nudge(int N, rt::fvec<double> W, double FLO, double FHI, LevelNudge NUDGE) {
    if (NUDGE == LevelNudge::none) return;
    const double eps = static_cast<double>(0.001f) * (FHI - FLO);
    for (int k = 1; k <= N; ++k) {
        if (NUDGE == LevelNudge::upward) {
            if (W(k) == FLO || W(k) == FHI) W(k) += eps;
        } else {
            if (W(k) == FLO) W(k) += eps;
            if (W(k) == FHI) W(k) -= eps;
        }
    }
}

}  // namespace

BandCut band_cut(int N, rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double FLO,
                 double FHI, LevelNudge NUDGE, rt::fmat<double> POLY, rt::fmat<double>* SEG) {
    BandCut r;
    if (band_cut_outside(N, W, FLO, FHI)) return r;
    band_cut_nudge(N, W, FLO, FHI, NUDGE);

    double PX = 0, PY = 0;
    auto append = [&](double x, double y) {
        ++r.NP;
        POLY(1, r.NP) = x;
        POLY(2, r.NP) = y;
    };
    // The point of edge I -> J where the value equals LEVEL, appended.
    auto cross = [&](int I, int J, double LEVEL) {
        const double s = (LEVEL - W(I)) / (W(J) - W(I));
        PX = X(I) + s * (X(J) - X(I));
        PY = Y(I) + s * (Y(J) - Y(I));
        append(PX, PY);
    };
    // The points where the boundary leaves the band downward; slot 1 waits for the start of a
    // piece whose beginning the walk meets last, so that SEG needs room for its pieces only.
    double DOWN[4][2] = {};
    int KD = 0;
    auto down = [&] {
        ++KD;
        DOWN[KD][0] = PX;
        DOWN[KD][1] = PY;
    };
    bool INSIDE = FLO <= W(1) && W(1) < FHI;
    for (int I = 1; I <= N; ++I) {
        const int J = I % N + 1;
        if (INSIDE) {
            append(X(I), Y(I));
            if (W(J) >= FHI) {
                cross(I, J, FHI);
                INSIDE = false;
            } else if (W(J) < FLO) {
                cross(I, J, FLO);
                INSIDE = false;
                down();
            }
        } else if (W(I) >= FHI) {
            if (W(J) >= FHI) continue;
            cross(I, J, FHI);
            if (FLO <= W(J)) {
                INSIDE = true;
            } else {
                cross(I, J, FLO);
                down();
            }
        } else {
            if (W(J) < FLO) continue;
            cross(I, J, FLO);
            ++r.NSEG;
            if (SEG) (*SEG)(3, r.NSEG) = PX, (*SEG)(4, r.NSEG) = PY;
            if (r.NP == 1) KD = 1;
            if (W(J) < FHI)
                INSIDE = true;
            else
                cross(I, J, FHI);
        }
    }
    if (SEG)
        for (int k = 1; k <= r.NSEG; ++k) {
            const int from = k == 1 && KD > r.NSEG ? KD : k;
            (*SEG)(1, k) = DOWN[from][0];
            (*SEG)(2, k) = DOWN[from][1];
        }
    return r;
}

}  // namespace gutil
