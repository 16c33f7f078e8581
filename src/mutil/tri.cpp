// Gaussian elimination without pivoting (tri), its solve (rhsub) and the one-call solve (gausse).
#include <cmath>
#include <string>

#include "mutil/dense.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace linalg {

// Solves a dense system by elimination without row interchanges, ending the run when a pivot met
// during elimination is too small. The matrix is reduced in place first, and the solve then
// replays the same steps on the right-hand side, so both must see the same array.
void tri_small_pivot(int I, double pivot) {
    namespace f = rt::fmt;
    const auto& w = rt::profile().pivots;
    const std::string detail = std::string(w.tri_row) + f::I(I, 5) + std::string(w.tri_pivot) + f::E(pivot, 10, 3);
    if (w.tri_separate_lines) rt::fail_in("TRI", {"", w.tri_title, detail});
    rt::fail_in("TRI", {std::string(w.tri_title) + detail});
}

void tri(Mat A, int N) {
    for (int I = 1; I <= N - 1; ++I) {
        if (std::fabs(A(I, I)) < kTriSmallPivot) tri_small_pivot(I, A(I, I));
        for (int J = I + 1; J <= N; ++J) {
            // A zero entry needs no elimination, and rhsub then subtracts zero for it.
            if (A(J, I) == 0.0) continue;
            const double F = A(J, I) / A(I, I);
            for (int K = I + 1; K <= N; ++K) A(J, K) = A(J, K) - A(I, K) * F;
        }
    }
}

// B is overwritten as work space; the solution goes to X.
void rhsub(CMat A, Vec X, Vec B, int N) {
    if (N <= 0) return;
    for (int I = 1; I <= N - 1; ++I)
        for (int J = I + 1; J <= N; ++J) B(J) = B(J) - A(J, I) * B(I) / A(I, I);
    X(N) = B(N) / A(N, N);
    for (int D = N - 1; D >= 1; --D) {
        for (int J = D + 1; J <= N; ++J) B(D) = B(D) - X(J) * A(D, J);
        X(D) = B(D) / A(D, D);
    }
}

void gausse(Mat A, Vec B, Vec X, int N) {
    tri(A, N);
    rhsub(CMat(A.data(), A.ld(), A.ncol()), X, B, N);
}

}  // namespace linalg
