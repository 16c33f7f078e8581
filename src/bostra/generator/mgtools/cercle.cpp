// cercle: a mid-side point of a GRID block on a circular arc through the side's corners.
#include <cmath>

#include "bostra/generator/mgtools/mgtools.hpp"

namespace bostra {

bool cercle(int K, int P, double XC, double YC, rt::fmat<double> PTS) {
    if (P == 1) {
        PTS(K + 4, 1) = XC;
        PTS(K + 4, 2) = YC;
        return true;
    }
    const int next = K == 4 ? 1 : K + 1;
    const double ax = PTS(K, 1), ay = PTS(K, 2);
    const double mx = (ax + PTS(next, 1)) / 2.0, my = (ay + PTS(next, 2)) / 2.0;
    const double R = std::hypot(ax - XC, ay - YC);
    const double E = std::hypot(mx - XC, my - YC);
    // A centre at the middle of the chord leaves the side of the arc undecided.
    if (E == 0.0) return false;
    PTS(K + 4, 1) = XC + (mx - XC) * R / E;
    PTS(K + 4, 2) = YC + (my - YC) * R / E;
    return true;
}

}  // namespace bostra
