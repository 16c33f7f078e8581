// LU factorisation with partial pivoting (decomp), solution (gauss2) and inverse (matinv).
#include <cmath>
#include <utility>

#include "blas/blas1.hpp"
#include "mutil/dense.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/profile.hpp"
#include "runtime/units.hpp"

namespace linalg {

// Factorises a matrix in place, then solves with the factors or turns them into the inverse.
// decomp leaves U on and above the diagonal and the multipliers below it, with the pivot rows in
// IPVT. Its interchanges skip columns already eliminated, so gauss2 and matinv must apply them
// step by step, not all at once. Both need a factorisation that ended with INFO = 0, and matinv
// destroys the factors.
void decomp(int N, Mat A, rt::fvec<int> IPVT, int& INFO) {
    INFO = 0;
    for (int K = 1; K <= N; ++K) {
        const int L = isamax(N - K + 1, &A(K, K), 1);
        // isamax counts from row K: position 2 at K = 3 means row 4.
        IPVT(K) = K + L - 1;
        const int P = IPVT(K);
        const double mag = std::fabs(A(P, K));
        if (mag <= kDecompSmallPivot) {
            if (rt::profile().pivots.decomp_names_column)
                rt::term_write(rt::fmt::free("K,PIVOT=", K, mag));
            else
                rt::term_write(rt::fmt::free("PIVOT=", mag));
            rt::halt_pause();
        }
        // A tiny but nonzero pivot is still used once the pause returns; only an exact zero stops
        // here, with later IPVT entries unset.
        if (A(P, K) == 0.0) {
            INFO = 1;
            return;
        }
        std::swap(A(P, K), A(K, K));
        const double T = 1.0 / A(K, K);
        if (K < N) sscal(N - K, T, &A(K + 1, K), 1);
        for (int J = K + 1; J <= N; ++J) {
            // The exchange comes first because A(K, J) must be the pivot row's entry before it
            // scales the update.
            std::swap(A(P, J), A(K, J));
            saxpy(N - K, -A(K, J), &A(K + 1, K), 1, &A(K + 1, J), 1);
        }
    }
}

void gauss2(int N, CMat A, rt::fvec<const int> IPVT, Vec B, Vec X) {
    for (int I = 1; I <= N - 1; ++I) {
        std::swap(B(IPVT(I)), B(I));
        saxpy(N - I, -B(I), &A(I + 1, I), 1, &B(I + 1), 1);
    }
    for (int C = N; C >= 1; --C) {
        X(C) = B(C) / A(C, C);
        // Removes the X(C) just found from the equations above, so B(C - 1) is ready for the next
        // division.
        saxpy(C - 1, -X(C), &A(1, C), 1, B.data(), 1);
    }
}

void matinv(int N, Mat A, rt::fvec<const int> IPVT, Vec WORK) {
    if (N <= 0) return;
    // The inverse of U, column by column from the last.
    for (int K = N; K >= 2; --K) {
        // Column K is solved from columns 1..K-1 of U, which must still be uninverted, so K runs
        // downwards.
        A(K, K) = 1.0 / A(K, K);
        sscal(K - 1, -A(K, K), &A(1, K), 1);
        A(K - 1, K) = A(K - 1, K) / A(K - 1, K - 1);
        for (int E = K - 1; E >= 2; --E) {
            saxpy(E - 1, -A(E, K), &A(1, E), 1, &A(1, K), 1);
            A(E - 1, K) = A(E - 1, K) / A(E - 1, E - 1);
        }
    }
    A(1, 1) = 1.0 / A(1, 1);
    // The multipliers and the interchanges.
    for (int K = N - 1; K >= 1; --K) {
        // Saves column K of the inverse of U; its multipliers stay in A until the update below has
        // read them.
        for (int i = 1; i <= K; ++i) WORK(i) = A(i, K);
        for (int i = K + 1; i <= N; ++i) WORK(i) = 0.0;
        for (int I = K + 1; I <= N; ++I) saxpy(N, -A(I, K), &A(1, I), 1, WORK.data(), 1);
        for (int i = 1; i <= N; ++i) A(i, K) = WORK(i);
        // Row interchanges of the matrix become column interchanges of its inverse, undone from
        // the last step to the first.
        if (IPVT(K) != K) sswap(N, &A(1, K), 1, &A(1, IPVT(K)), 1);
    }
}

}  // namespace linalg
