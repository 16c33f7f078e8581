// duffy: a rule for integrands singular at one vertex of the unit square.
#include "narvel/adaptivity/convergence.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void duffy(int N, int IVERT, int& NPTS, rt::fmat<double> XS, rt::fvec<double> WA) {
    if (N < 1 || N > kMaxDuffyN)
        rt::fail_run(rt::fmt::free("DUFFY: N =", N, " OUTSIDE 1 ..", kMaxDuffyN, " (AT MOST", kMaxDuffyPoints,
                                   " POINTS)"));
    const auto& G = cint;
    const int NN = N * N;
    // The triangle 0 <= y <= x <= 1 collapsed at (0,0), then its mirror image 0 <= x <= y <= 1.
    int k = 0;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            ++k;
            const double xi = G.XIGAUS(i, N), xj = G.XIGAUS(j, N);
            const double w = G.WAGAUS(i, N) * xi * G.WAGAUS(j, N);
            XS(1, k) = xi;
            XS(2, k) = xi * xj;
            WA(k) = w;
            XS(1, k + NN) = xi * xj;
            XS(2, k + NN) = xi;
            WA(k + NN) = w;
        }
    NPTS = 2 * NN;
    // The collapsed corner moved to vertex IVERT.
    for (int m = 1; m <= NPTS; ++m) {
        const double x = XS(1, m), y = XS(2, m);
        switch (IVERT) {
            case 1:
                break;
            case 2:
                XS(1, m) = 1.0 - y;
                XS(2, m) = x;
                break;
            case 3:
                XS(1, m) = 1.0 - x;
                XS(2, m) = 1.0 - y;
                break;
            default:
                XS(1, m) = y;
                XS(2, m) = 1.0 - x;
                break;
        }
    }
}

}  // namespace narvel
