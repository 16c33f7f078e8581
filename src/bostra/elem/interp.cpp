// interp, getcoord: the value of one field at a reference point of an element from its
// element coefficients, and the reference point of a physical point.
#include <algorithm>
#include <cmath>
#include <utility>

#include "bostra/elem/elem.hpp"
#include "ffld/messages.hpp"

namespace bostra {

void interp(int /*NEL*/, rt::fvec<const int> NDOFN, rt::fvec<const double> UE, rt::fmat<const double> XNOD, double XI,
            double ETA, double& U, double& X, double& Y) {
    rt::Arr1<int, 9> NORD;
    for (int k = 1; k <= 4; ++k) NORD(k) = 1;
    for (int k = 5; k <= 8; ++k) NORD(k) = NDOFN(k) + 1;
    NORD(9) = static_cast<int>(std::sqrt(static_cast<float>(NDOFN(9)) + 0.1f) + 1.0f);
    rt::Arr1<double, 81> PHI;
    shape2(std::as_const(NORD).view(), XI, ETA, PHI);
    // Node by node in element order: the functions of a node without coefficients are passed.
    U = 0;
    int ip = 0, iu = 0;
    for (int k = 1; k <= 9; ++k) {
        const int nf = k <= 4 ? 1 : k <= 8 ? NORD(k) - 1 : (NORD(9) - 1) * (NORD(9) - 1);
        if (NDOFN(k) == 0) {
            ip += nf;
            continue;
        }
        for (int m = 1; m <= nf; ++m) U += UE(++iu) * PHI(++ip);
    }
    double XIX = 0, XIY = 0, ETAX = 0, ETAY = 0, DETJ = 0;
    jcbian(XNOD, XI, ETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ);
}

void getcoord(rt::fmat<const double> XNOD, double X, double Y, double& XI, double& ETA) {
    const double tol = static_cast<double>(0.001f);
    rt::Arr1<double, 9> F, FXI, FETA;
    for (int iter = 1;; ++iter) {
        if (iter > 10) ffld::error_("GETCOO");
        lagr2d(XI, ETA, F, FXI, FETA);
        double x = 0, y = 0, xxi = 0, xeta = 0, yxi = 0, yeta = 0;
        for (int k = 1; k <= 9; ++k) {
            x += F(k) * XNOD(1, k);
            y += F(k) * XNOD(2, k);
            xxi += FXI(k) * XNOD(1, k);
            xeta += FETA(k) * XNOD(1, k);
            yxi += FXI(k) * XNOD(2, k);
            yeta += FETA(k) * XNOD(2, k);
        }
        // Cramer's rule for the correction.
        const double rx = X - x, ry = Y - y;
        const double det = xxi * yeta - xeta * yxi;
        const double dxi = (rx * yeta - ry * xeta) / det;
        const double deta = (xxi * ry - yxi * rx) / det;
        XI += dxi;
        ETA += deta;
        if (std::fabs(dxi) < tol && std::fabs(deta) < tol) return;  // NaN goes on, to the limit
    }
}

}  // namespace bostra
