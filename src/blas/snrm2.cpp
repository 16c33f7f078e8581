// snrm2 and snrm21: Euclidean norms of a strided vector.
#include "blas/blas1.hpp"

#include <cmath>

namespace linalg {

double snrm2(int N, const double* X, int INCX) {
    if (N < 1 || INCX < 1) return 0.0;
    double s = 0.0;
    for (long i = 0; i < N; ++i) {
        double v = X[i * INCX];
        s += v * v;
    }
    return std::sqrt(s);
}

double snrm21(int N, const double* X, int INCX) {
    if (N <= 0) return 0.0;
    double s = 0.0;
    for (int i = 1; i <= N; ++i) {
        double v = X[detail::at(i, N, INCX)];
        s += v * v;
    }
    return std::sqrt(s);
}

}  // namespace linalg
