// Dense LU with partial pivoting (gdecomp) and its two substitutions (linvpx, uinvx).
#include <cmath>
#include <utility>

#include "mutil/dense.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"

namespace linalg {

namespace {

// Ends the run when the pivot of step K is too small.
void kGdecompCheckPivot(int K, double pivot) {
    const double mag = std::fabs(pivot);
    if (rt::profile().pivots.gdecomp_double) {
        if (mag < kGdecompSmallPivotNarvel) rt::fail_in("GDECOMP", {rt::fmt::free("SMALL PIVOT,k,vm = ", K, pivot)});
    } else if (mag < kGdecompSmallPivot) {
        rt::fail_in("GDECOMP", {rt::fmt::free("SMALL PIVOT = ", pivot)});
    }
}

}  // namespace

void gdecomp(Mat A, int N, rt::fvec<int> IPVT) {
    for (int I = 1; I <= N - 1; ++I) {
        int P = I;
        for (int J = I + 1; J <= N; ++J)
            if (std::fabs(A(J, I)) > std::fabs(A(P, I))) P = J;
        IPVT(I) = P;
        kGdecompCheckPivot(I, A(P, I));
        if (P != I)
            for (int K = I; K <= N; ++K) std::swap(A(I, K), A(P, K));
        for (int J = I + 1; J <= N; ++J) {
            const double M = A(J, I) / A(I, I);
            for (int K = I + 1; K <= N; ++K) A(J, K) = A(J, K) - A(I, K) * M;
            A(J, I) = M;
        }
    }
    // The substitutions divide by the last pivot too.
    if (N >= 1) kGdecompCheckPivot(N, A(N, N));
}

void linvpx(CMat A, Vec B, int N, rt::fvec<const int> IPVT) {
    for (int I = 1; I <= N - 1; ++I) {
        std::swap(B(I), B(IPVT(I)));
        for (int J = I + 1; J <= N; ++J) B(J) = B(J) - A(J, I) * B(I);
    }
}

void uinvx(CMat A, Vec B, int N) {
    if (N <= 0) return;
    B(N) = B(N) / A(N, N);
    for (int I = N - 1; I >= 1; --I) {
        double S = 0.0;
        for (int J = I + 1; J <= N; ++J) S += B(J) * A(I, J);
        B(I) = (B(I) - S) / A(I, I);
    }
}

}  // namespace linalg
