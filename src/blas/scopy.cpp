// scopy: copies a strided vector.
#include "blas/blas1.hpp"

namespace linalg {

void scopy(int N, const double* X, int INCX, double* Y, int INCY) {
    if (N <= 0) return;
    if (INCX == 1 && INCY == 1) {
        for (int i = 0; i < N; ++i) Y[i] = X[i];
        return;
    }
    for (int i = 1; i <= N; ++i) Y[detail::at(i, N, INCY)] = X[detail::at(i, N, INCX)];
}

}  // namespace linalg
