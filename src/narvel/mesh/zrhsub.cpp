// zrhsub, zgausse: a real matrix with a complex right-hand side, by elimination without
// pivoting.
#include "mutil/dense.hpp"
#include "narvel/mesh/zsolve.hpp"
#include "runtime/farray.hpp"

namespace narvel {

void zrhsub(const double* Ap, zreal* Xp, zreal* Bp, int NDIM, int N) {
    if (N <= 0) return;
    const rt::fmat<const double> A(Ap, NDIM);
    const rt::fvec<zreal> X(Xp, N), B(Bp, N);
    for (int I = 1; I <= N - 1; ++I) {
        for (int J = I + 1; J <= N; ++J) B(J) -= (A(J, I) * B(I)) / A(I, I);
    }
    X(N) = B(N) / A(N, N);
    for (int D = N - 1; D >= 1; --D) {
        for (int J = D + 1; J <= N; ++J) B(D) -= X(J) * A(D, J);
        X(D) = B(D) / A(D, D);
    }
}

void zgausse(double* A, int NDIM, zreal* B, zreal* X, int N) {
    linalg::tri(rt::fmat<double>(A, NDIM, N), N);
    zrhsub(A, X, B, NDIM, N);
}

}  // namespace narvel
