// zrhsub, zgausse: a real matrix with a complex right-hand side, by elimination without
// pivoting.
#include "mutil/dense.hpp"
#include "narvel/complex_solvers/zsolve.hpp"
#include "runtime/farray.hpp"

namespace narvel {

void zrhsub(rt::fmat<const double> A, rt::fvec<zreal> X, rt::fvec<zreal> B, int N) {
    if (N <= 0) return;
    for (int I = 1; I <= N - 1; ++I) {
        for (int J = I + 1; J <= N; ++J) B(J) -= (A(J, I) * B(I)) / A(I, I);
    }
    X(N) = B(N) / A(N, N);
    for (int D = N - 1; D >= 1; --D) {
        for (int J = D + 1; J <= N; ++J) B(D) -= X(J) * A(D, J);
        X(D) = B(D) / A(D, D);
    }
}

void zgausse(rt::fmat<double> A, rt::fvec<zreal> B, rt::fvec<zreal> X, int N) {
    linalg::tri(A, N);
    zrhsub(rt::fmat<const double>(A.data(), A.ld(), A.ncol()), X, B, N);
}

}  // namespace narvel
