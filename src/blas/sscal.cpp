// sscal: scales a strided vector in place.
#include "blas/blas1.hpp"

namespace linalg {

void sscal(int N, double A, double* X, int INCX) {
    if (N <= 0 || INCX <= 0 || A == 1.0) return;
    const long inc = INCX;
    if (A == 0.0) {
        // An exact zero, whatever the entry held (infinity or an undefined value included).
        for (long i = 0; i < N; ++i) X[i * inc] = 0.0;
    } else if (A == -1.0) {
        for (long i = 0; i < N; ++i) X[i * inc] = -X[i * inc];
    } else {
        for (long i = 0; i < N; ++i) X[i * inc] = A * X[i * inc];
    }
}

}  // namespace linalg
