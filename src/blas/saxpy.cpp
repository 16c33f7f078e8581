// saxpy: a strided vector plus a multiple of another.
#include "blas/blas1.hpp"

namespace linalg {

void saxpy(int N, double A, const double* X, int INCX, double* Y, int INCY) {
    if (N <= 0 || A == 0.0) return;
    if (INCX == 1 && INCY == 1) {
        for (int i = 0; i < N; ++i) Y[i] += A * X[i];
        return;
    }
    for (int i = 1; i <= N; ++i) Y[detail::at(i, N, INCY)] += A * X[detail::at(i, N, INCX)];
}

}  // namespace linalg
