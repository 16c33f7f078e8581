// cordin, inter1 and displa: the element map and the value of one component at master points.
#include <cmath>
#include <utility>

#include "bostra/flow/elem/elem.hpp"
#include "bostra/plots/pltools/elvalues.hpp"

namespace bostra {

namespace {

// The master points of the nine nodes.
constexpr double kCordinXi[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
constexpr double kCordinEta[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};

}  // namespace

void cordin(rt::fmat<const double> XY, double XI, double ETA, double& X, double& Y) {
    // Each triple holds the quadratic Lagrange polynomials of the nodes -1, 0 and 1 in one
    // direction: each is 1 at its own node and 0 at the other two.
    const double L1x = XI * (XI - 1) / 2, L2x = 1 - XI * XI, L3x = XI * (XI + 1) / 2;
    const double L1e = ETA * (ETA - 1) / 2, L2e = 1 - ETA * ETA, L3e = ETA * (ETA + 1) / 2;
    // The products stand in node order, so the master point of node k gives exactly node k: at (0,
    // -1) only L2x * L1e, the fifth entry, is not 0.
    const double N[9] = {L1x * L1e, L3x * L1e, L3x * L3e, L1x * L3e, L2x * L1e,
                         L3x * L2e, L2x * L3e, L1x * L2e, L2x * L2e};
    X = 0;
    Y = 0;
    for (int k = 1; k <= 9; ++k) {
        X += N[k - 1] * XY(1, k);
        Y += N[k - 1] * XY(2, k);
    }
}

void inter1(int /*NDOF*/, rt::fvec<const int> NDOFN, rt::fvec<const double> DOF, rt::fmat<const double> XY, double XI,
            double ETA, double& VAL, double& X, double& Y) {
    cordin(XY, XI, ETA, X, Y);
    rt::Arr1<int, 9> NORD;
    for (int k = 1; k <= 4; ++k) NORD(k) = 1;
    for (int k = 5; k <= 8; ++k) NORD(k) = NDOFN(k) + 1;
    // A middle node of order p has (p - 1)^2 unknowns, so p is 1 plus the root of the count. The
    // 0.1 keeps the truncation from losing an order to rounding: a count of 4 gives 1 + 2.02,
    // hence 3, and a count of 0 gives 1.
    NORD(9) = static_cast<int>(1.0f + std::sqrt(0.1f + static_cast<float>(NDOFN(9))));
    rt::Arr1<double, 121> PHI;
    shape2(std::as_const(NORD).view(), XI, ETA, PHI.view());
    int n = 0;
    for (int k = 1; k <= 9; ++k) n += NDOFN(k);
    VAL = 0;
    for (int m = 1; m <= n; ++m) VAL += DOF(m) * PHI(m);
}

void displa(int /*NEL*/, double& DMAX, double SCALE, rt::fvec<const int> NDOFN, rt::fmat<const double> XY,
            rt::fmat<double> XYN, rt::fvec<const double> DOFU, rt::fvec<const double> DOFV) {
    DMAX = -1.0E10;
    for (int k = 1; k <= 9; ++k) {
        double U = 0, V = 0, X = 0, Y = 0;
        inter1(0, NDOFN, DOFU, XY, kCordinXi[k - 1], kCordinEta[k - 1], U, X, Y);
        inter1(0, NDOFN, DOFV, XY, kCordinXi[k - 1], kCordinEta[k - 1], V, X, Y);
        XYN(1, k) = XY(1, k) + SCALE * U;
        XYN(2, k) = XY(2, k) + SCALE * V;
        // The length is taken before SCALE is applied, and fmax passes over a NaN.
        DMAX = std::fmax(DMAX, std::sqrt(U * U + V * V));
    }
}

}  // namespace bostra
