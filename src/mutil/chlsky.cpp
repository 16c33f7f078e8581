// One-call solve by Crout's method with row interchanges.
#include <cmath>
#include <utility>

#include "mutil/dense.hpp"
#include "runtime/farray.hpp"

namespace linalg {

namespace {

// Exchanges rows R and S of A (all N columns) and entries R and S of B.
void swap_rows(const Mat& A, const Vec& B, int N, int R, int S) {
    if (R == S) return;
    for (int j = 1; j <= N; ++j) std::swap(A(R, j), A(S, j));
    std::swap(B(R), B(S));
}

// The row K >= FROM with the largest |A(K, J)|, the first on ties.
int largest(const rt::fmat<double>& A, int N, int FROM, int J) {
    int best = FROM;
    for (int K = FROM + 1; K <= N; ++K)
        if (std::fabs(A(K, J)) > std::fabs(A(best, J))) best = K;
    return best;
}

}  // namespace

void chlsky(Mat A, int N, Vec B) {
    if (N <= 0) return;
    swap_rows(A, B, N, 1, largest(A, N, 1, 1));
    for (int J = 2; J <= N; ++J) A(1, J) = A(1, J) / A(1, 1);
    B(1) = B(1) / A(1, 1);
    for (int J = 2; J <= N; ++J) {
        for (int K = J; K <= N; ++K) {
            double s = A(K, J);
            for (int l = 1; l < J; ++l) s -= A(K, l) * A(l, J);
            A(K, J) = s;
        }
        if (J < N) {
            swap_rows(A, B, N, J, largest(A, N, J, J));
            for (int K = J + 1; K <= N; ++K) {
                double s = A(J, K);
                for (int l = 1; l < J; ++l) s -= A(J, l) * A(l, K);
                A(J, K) = s / A(J, J);
            }
        }
        double s = B(J);
        for (int k = 1; k < J; ++k) s -= A(J, k) * B(k);
        B(J) = s / A(J, J);
    }
    // Back substitution into the first column of A.
    A(N, 1) = B(N);
    for (int D = N - 1; D >= 1; --D) {
        double s = B(D);
        for (int k = D + 1; k <= N; ++k) s -= A(k, 1) * A(D, k);
        A(D, 1) = s;
    }
    for (int i = 1; i <= N; ++i) B(i) = A(i, 1);
}

}  // namespace linalg
