// sdot and sdot1: dot products of two strided vectors.
#include "blas/blas1.hpp"

namespace linalg {

double sdot(int N, const double* X, int INCX, const double* Y, int INCY) {
    if (N <= 0) return 0.0;
    if (N == 1) return X[0] * Y[0];
    double s = 0.0;
    for (int i = 1; i <= N; ++i) s += X[detail::at(i, N, INCX)] * Y[detail::at(i, N, INCY)];
    return s;
}

double sdot1(int N, const double* X, int INCX, const double* Y, int INCY) {
    double s = 0.0;
    for (int i = 1; i <= N; ++i) s += X[detail::at(i, N, INCX)] * Y[detail::at(i, N, INCY)];
    return s;
}

}  // namespace linalg
