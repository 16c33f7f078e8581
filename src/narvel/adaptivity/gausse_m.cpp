// gausse_m and rhsub_m: a real matrix, factorised without pivoting, with a complex right-hand
// side (the local solves of the error estimator).
#include <cmath>
#include <complex>

#include "mutil/dense.hpp"
#include "narvel/adaptivity/estimator.hpp"

namespace narvel {

using zc = std::complex<double>;

void gausse_m(rt::fmat<double> A, rt::fvec<zc> B, rt::fvec<zc> X, int N) {
    if (N <= 0) return;
    linalg::tri(A, N);
    // tri leaves the last pivot untested; a zero there would give non-finite values silently.
    if (std::fabs(A(N, N)) < linalg::kTriSmallPivot) linalg::tri_small_pivot(N, A(N, N));
    rhsub_m(rt::fmat<const double>(A.data(), A.ld(), A.ncol()), X, B, N);
}

void rhsub_m(rt::fmat<const double> A, rt::fvec<zc> X, rt::fvec<zc> B, int N) {
    if (N <= 0) return;
    for (int J = 1; J <= N - 1; ++J) {
        const zc bj = B(J) / A(J, J);
        for (int I = J + 1; I <= N; ++I)
            if (A(I, J) != 0.0) B(I) -= A(I, J) * bj;
    }
    X(N) = B(N) / A(N, N);
    for (int I = N - 1; I >= 1; --I) {
        zc s = B(I);
        for (int K = I + 1; K <= N; ++K) s -= A(I, K) * X(K);
        X(I) = s / A(I, I);
    }
}

}  // namespace narvel
