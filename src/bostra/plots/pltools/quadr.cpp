// quadr1 and quadr: the part of a small quadrilateral that lies in a level band.
#include "bostra/plots/pltools/bands.hpp"

#include <cmath>

namespace bostra {

namespace {

// The point of edge I -> J where the linear interpolant of the corner values equals LEVEL.
void quadr_cross(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<const double> F, int I, int J,
                 double LEVEL, double& PX, double& PY) {
    const double s = (LEVEL - F(I)) / (F(J) - F(I));
    PX = X(I) + s * (X(J) - X(I));
    PY = Y(I) + s * (Y(J) - Y(I));
}

void quadr_append(rt::fmat<double> POLY, int& NP, double PX, double PY) {
    ++NP;
    POLY(1, NP) = PX;
    POLY(2, NP) = PY;
}

// Also a cell with a corner value or a level that is not a finite number: it has no place in
// any band, and the walk round it would not end as a walk round finite values does.
bool quadr_outside(rt::fvec<const double> F, double FLO, double FHI) {
    if (!std::isfinite(FLO) || !std::isfinite(FHI)) return true;
    for (int k = 1; k <= 4; ++k)
        if (!std::isfinite(F(k))) return true;
    bool below = true, above = true;
    for (int k = 1; k <= 4; ++k) {
        below = below && F(k) < FLO;
        above = above && F(k) > FHI;
    }
    return below || above;
}

// The walk round the corners (steps 3 and 4 of the band polygon): with SEG, also the pieces of
// the level line FLO; NSEG their number.
void quadr_walk(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<const double> F, double FLO,
                double FHI, int& NP, rt::fmat<double> POLY, rt::fmat<double>* SEG, int& NSEG) {
    bool INSIDE = FLO <= F(1) && F(1) < FHI;
    int KD = 0, KU = 0;
    double PX = 0, PY = 0;
    // The points where the boundary leaves the band downward; slot 1 may be taken over by the
    // last one, so that SEG needs room for its NSEG pieces only.
    double DOWN[4][2] = {};
    auto cross = [&](int I, int J, double LEVEL) {
        quadr_cross(X, Y, F, I, J, LEVEL, PX, PY);
        quadr_append(POLY, NP, PX, PY);
    };
    auto down = [&] {  // the boundary leaves the band through FLO at the last point
        ++KD;
        DOWN[KD][0] = PX;
        DOWN[KD][1] = PY;
    };
    for (int I = 1; I <= 4; ++I) {
        const int J = I % 4 + 1;
        if (INSIDE) {
            quadr_append(POLY, NP, X(I), Y(I));
            if (F(J) >= FHI) {
                cross(I, J, FHI);
                INSIDE = false;
            } else if (F(J) < FLO) {
                cross(I, J, FLO);
                INSIDE = false;
                down();
            }
        } else if (F(I) >= FHI) {
            if (F(J) >= FHI) continue;
            cross(I, J, FHI);
            if (FLO <= F(J)) {
                INSIDE = true;
            } else {
                cross(I, J, FLO);
                down();
            }
        } else {
            if (F(J) < FLO) continue;
            cross(I, J, FLO);
            ++KU;
            if (SEG) (*SEG)(3, KU) = PX, (*SEG)(4, KU) = PY;
            // The first slot waits for the start of this piece, which the walk meets last.
            if (NP == 1) KD = 1;
            if (F(J) < FHI)
                INSIDE = true;
            else
                cross(I, J, FHI);
        }
    }
    if (SEG)
        for (int k = 1; k <= KU; ++k) {
            const int from = k == 1 && KD > KU ? KD : k;
            (*SEG)(1, k) = DOWN[from][0];
            (*SEG)(2, k) = DOWN[from][1];
        }
    NSEG = KU;
}

}  // namespace

void quadr1(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> F, double FLO, double FHI, int& NP,
            rt::fmat<double> POLY, int& NSEG, rt::fmat<double> SEG) {
    NSEG = 0;
    NP = 0;
    if (quadr_outside(F, FLO, FHI)) return;
    // No corner exactly on a level.
    const double nudge = static_cast<double>(0.001f) * (FHI - FLO);
    for (int k = 1; k <= 4; ++k)
        if (F(k) == FLO || F(k) == FHI) F(k) += nudge;
    quadr_walk(X, Y, F, FLO, FHI, NP, POLY, &SEG, NSEG);
}

void quadr(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<const double> F, double FLO, double FHI,
           int& NP, rt::fmat<double> POLY) {
    NP = 0;
    if (quadr_outside(F, FLO, FHI)) return;
    int NSEG = 0;
    quadr_walk(X, Y, F, FLO, FHI, NP, POLY, nullptr, NSEG);
}

}  // namespace bostra
