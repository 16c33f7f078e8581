// ztri, zzrhsub: complex Gaussian elimination without pivoting and its solve.
#include "narvel/complex_solvers/zsolve.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

using namespace zsolve_detail;

namespace {

// The single-precision threshold 1.0E-30, widened to 64 bits.
constexpr double kSmallPivot = static_cast<double>(1.0e-30f);

}  // namespace

// Entries below the diagonal stay as they were when their column was eliminated, since K starts at
// I + 1; zzrhsub depends on this and forms each multiplier again from A(J, I) and A(I, I).
void ztri(rt::fmat<zreal> A, int N) {
    namespace f = rt::fmt;
    for (int I = 1; I <= N - 1; ++I) {
        if (zmod(A(I, I)) < kSmallPivot) {
            rt::fail_run({"", " reduction failed due to small pivot",
                          " equation no." + f::I(I, 5) + " pivot " + f::E(A(I, I).real(), 10, 3) +
                              f::E(A(I, I).imag(), 10, 3)});
        }
        for (int J = I + 1; J <= N; ++J) {
            const zreal F = zdiv(A(J, I), A(I, I));
            for (int K = I + 1; K <= N; ++K) A(J, K) -= zmul(A(I, K), F);
        }
    }
}

// Takes A as ztri leaves it and uses B as work space. For rows (2, 1), (4, 5) ztri leaves 4 and
// makes A(2, 2) = 3; B = (3, 9) becomes (3, 3), then X(2) = 1, X(1) = 1.
void zzrhsub(rt::fmat<const zreal> A, rt::fvec<zreal> X, rt::fvec<zreal> B, int N) {
    if (N <= 0) return;
    for (int I = 1; I <= N - 1; ++I) {
        for (int J = I + 1; J <= N; ++J) B(J) -= zdiv(zmul(A(J, I), B(I)), A(I, I));
    }
    X(N) = zdiv(B(N), A(N, N));
    for (int D = N - 1; D >= 1; --D) {
        for (int J = D + 1; J <= N; ++J) B(D) -= zmul(X(J), A(D, J));
        X(D) = zdiv(B(D), A(D, D));
    }
}

}  // namespace narvel
