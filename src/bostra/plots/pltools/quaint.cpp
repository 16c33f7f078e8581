// quaint and quaind: the points of one element side, as drawn and as displaced.
#include <cmath>
#include <utility>

#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/elvalues.hpp"

namespace bostra {

namespace {

// The two vertices and the mid-side node of each side, in rotational order.
constexpr int kQuaintA[4] = {1, 2, 3, 4};
constexpr int kQuaintB[4] = {2, 3, 4, 1};
constexpr int kQuaintM[4] = {5, 6, 7, 8};

// The number of points of side ISIDE and their spacing in the side's parameter.
void quaint_sampling(int ISIDE, rt::fmat<const double> XY, int& n, double& spacing) {
    n = 9;
    spacing = 0.25;
    if (cgraph.IGRAPH != 1) return;
    const int a = kQuaintA[ISIDE - 1], b = kQuaintB[ISIDE - 1], m = kQuaintM[ISIDE - 1];
    const double cross = (XY(1, a) - XY(1, m)) * (XY(2, b) - XY(2, a)) - (XY(2, a) - XY(2, m)) * (XY(1, b) - XY(1, a));
    if (std::fabs(cross) < 1.0E-4) {
        n = 2;
        spacing = 2;
    }
}

// The master point of parameter t on side ISIDE (t from -1 to 1 runs counterclockwise).
void quaint_master(int ISIDE, double t, double& XI, double& ETA) {
    switch (ISIDE) {
    case 1: XI = t, ETA = -1; break;
    case 2: XI = 1, ETA = t; break;
    case 3: XI = -t, ETA = 1; break;
    default: XI = -1, ETA = -t; break;
    }
}

}  // namespace

void quaint(int ISIDE, rt::fmat<const double> XY, int& NP, int& NQ, double DIR, rt::fmat<double> POLY,
            rt::fmat<double> EDGE) {
    int n = 0;
    double spacing = 0;
    quaint_sampling(ISIDE, XY, n, spacing);
    for (int i = 1; i <= n; ++i) {
        const double t = DIR * (static_cast<float>(i - 1) * spacing - 1);
        double XI = 0, ETA = 0, X = 0, Y = 0;
        quaint_master(ISIDE, t, XI, ETA);
        cordin(XY, XI, ETA, X, Y);
        ++NP;
        POLY(1, NP) = X;
        POLY(2, NP) = Y;
        if (DIR == 1 && NP != 1) {
            EDGE(1, NQ) = X;
            EDGE(2, NQ) = Y;
            ++NQ;
        }
    }
}

void quaind(int ISIDE, rt::fmat<const double> XY) {
    int n = 0;
    double spacing = 0;
    quaint_sampling(ISIDE, XY, n, spacing);
    auto& d = cdefor2;
    for (int i = 1; i <= n && d.NPTS < kOutlinePoints; ++i) {
        double XI = 0, ETA = 0, X = 0, Y = 0, U = 0, V = 0;
        quaint_master(ISIDE, (i - 1) * spacing - 1, XI, ETA);
        inter1(0, std::as_const(cdefor.NDOFN).view(), std::as_const(d.DOFU).view(), XY, XI, ETA, U, X, Y);
        inter1(0, std::as_const(cdefor.NDOFN).view(), std::as_const(d.DOFV).view(), XY, XI, ETA, V, X, Y);
        ++d.NPTS;
        d.XUND(1, d.NPTS) = X;
        d.XUND(2, d.NPTS) = Y;
        d.XDEF(1, d.NPTS) = X + cdefor.SCALE * U;
        d.XDEF(2, d.NPTS) = Y + cdefor.SCALE * V;
    }
}

}  // namespace bostra
