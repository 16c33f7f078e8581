// sswap: exchanges two strided vectors.
#include "blas/blas1.hpp"

#include <utility>

namespace linalg {

// Swaps element i of X with element i of Y for N entries, contiguous vectors by plain indexing,
// and leaves both untouched when N <= 0.
void sswap(int N, double* X, int INCX, double* Y, int INCY) {
    if (N <= 0) return;
    if (INCX == 1 && INCY == 1) {
        for (int i = 0; i < N; ++i) std::swap(X[i], Y[i]);
        return;
    }
    for (int i = 1; i <= N; ++i) std::swap(X[detail::at(i, N, INCX)], Y[detail::at(i, N, INCY)]);
}

}  // namespace linalg
