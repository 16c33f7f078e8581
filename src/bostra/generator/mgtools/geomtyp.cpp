// geomtyp: the curve record of the curved line being recorded.
#include "bostra/generator/mgtools/mgtools.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

constexpr int kEllipseValues = 5;

// A record that would not fit is a fault of the caller, which asks curve_fits first.
void check_room(int NVALUES) {
    const auto& g = cgeomtyp;
    if (g.ILINE < 1 || g.ILINE > kMaxCurves || g.NEXTR < 1 || g.NEXTR + NVALUES - 1 > kMaxCurveValues)
        rt::fail_in("GEOMTYP", {" GEOMTYP: NO ROOM FOR THE CURVE RECORD"});
}

}  // namespace

bool curve_fits(int NVALUES) {
    const auto& g = cgeomtyp;
    return g.ILINE + 1 <= kMaxCurves && g.NEXTR >= 1 && NVALUES >= 0 && g.NEXTR + NVALUES - 1 <= kMaxCurveValues;
}

void geomtyp(int N, int LD, rt::fvec<const double> V) {
    auto& g = cgeomtyp;
    if (g.ICTYPE == 1) {
        check_room(kEllipseValues);
        g.IPCURV(g.ILINE) = g.NEXTR;
        g.NPCURV(g.ILINE) = -kEllipseValues;
        for (int k = 0; k < kEllipseValues; ++k) g.RCURV(g.NEXTR + k) = V(k + 1);
        g.NEXTR += kEllipseValues;
    } else if (g.ICTYPE == 2) {
        check_room(2 * N + 1);
        g.IPCURV(g.ILINE) = g.NEXTR;
        g.NPCURV(g.ILINE) = N;
        g.RCURV(g.NEXTR) = 3.0;
        for (int k = 1; k <= N; ++k) {
            g.RCURV(g.NEXTR + 2 * k - 1) = V(k);
            g.RCURV(g.NEXTR + 2 * k) = V(LD + k);
        }
        g.NEXTR += 2 * N + 1;
    }
}

}  // namespace bostra
