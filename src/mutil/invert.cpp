// Inverse of a matrix by elimination without pivoting.
#include "gutil/utils.hpp"
#include "mutil/dense.hpp"

namespace linalg {

void invert(const double* A, double* AINV, double* W, double* V, int NDIM, int N) {
    const long ld = NDIM;
    for (long j = 0; j < N; ++j)
        for (long i = 0; i < N; ++i) W[i + j * ld] = A[i + j * ld];
    tri(W, NDIM, N);
    for (long I = 1; I <= N; ++I) {
        gutil::setz(V, NDIM);
        V[I - 1] = 1.0;
        rhsub(W, AINV + (I - 1) * ld, V, NDIM, N);
    }
}

}  // namespace linalg
