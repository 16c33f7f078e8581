// Inverse of a matrix by elimination without pivoting.
#include "mutil/dense.hpp"

namespace linalg {

void invert(CMat A, Mat AINV, Mat W, Vec V, int N) {
    for (long j = 1; j <= N; ++j)
        for (long i = 1; i <= N; ++i) W(i, j) = A(i, j);
    tri(W, N);
    const CMat Wf(W.data(), W.ld(), W.ncol());
    for (long I = 1; I <= N; ++I) {
        for (long i = 1; i <= W.ld(); ++i) V(i) = 0.0;
        V(I) = 1.0;
        rhsub(Wf, AINV.col(I), V, N);
    }
}

}  // namespace linalg
