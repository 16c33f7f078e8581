// interp, getcoord: the value of one field at a reference point of an element from its
// element coefficients, and the reference point of a physical point.
#include <cmath>
#include <utility>

#include "bostra/flow/elem/elem.hpp"
#include "ffld/messages.hpp"

namespace bostra {

void interp(int /*NEL*/, rt::fvec<const int> NDOFN, rt::fvec<const double> UE, rt::fmat<const double> XNOD, double XI,
            double ETA, double& U, double& X, double& Y) {
    rt::Arr1<int, 9> NORD;
    for (int k = 1; k <= 4; ++k) NORD(k) = 1;
    for (int k = 5; k <= 8; ++k) NORD(k) = NDOFN(k) + 1;
    NORD(9) = static_cast<int>(std::sqrt(static_cast<float>(NDOFN(9)) + 0.1f) + 1.0f);
    rt::Arr1<double, kMaxElementDofs> PHI;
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

int getcoord(rt::fmat<const double> XNOD, double X, double Y, double& XI, double& ETA) {
    const double tol = static_cast<double>(0.001f);
    for (int iter = 1;; ++iter) {
        if (iter > 10) ffld::error_("GETCOO");
        // The residual and the Jacobian of the nine-node map; the correction solves the 2 x 2
        // system (the inverse Jacobian is Cramer's rule).
        double XXI = 0, XETA = 0, YXI = 0, YETA = 0, x = 0, y = 0, XIX = 0, XIY = 0, ETAX = 0, ETAY = 0, DETJ = 0;
        bjcbian(XNOD, XI, ETA, XXI, XETA, YXI, YETA, x, y, XIX, XIY, ETAX, ETAY, DETJ);
        const double rx = X - x, ry = Y - y;
        const double dxi = XIX * rx + XIY * ry;
        const double deta = ETAX * rx + ETAY * ry;
        XI += dxi;
        ETA += deta;
        if (std::fabs(dxi) < tol && std::fabs(deta) < tol) return iter;  // NaN goes on, to the limit
    }
}

}  // namespace bostra
