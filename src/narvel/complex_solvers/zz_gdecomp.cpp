// zz_gdecomp, zz_linvpx, zz_uinvx: complex LU factorisation with partial pivoting and its
// substitutions.
#include <algorithm>
#include <utility>

#include "narvel/complex_solvers/zsolve.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

using namespace zsolve_detail;

void zz_gdecomp(rt::fmat<zreal> A, int N, rt::fvec<int> IPVT) {
    double PMIN = 1.0e32;
    for (int I = 1; I <= N - 1; ++I) {
        // Largest modulus from the diagonal down; ties keep the earlier row.
        int J = I;
        double P = zmod(A(I, I));
        for (int K = I + 1; K <= N; ++K) {
            const double m = zmod(A(K, I));
            if (m > P) {
                P = m;
                J = K;
            }
        }
        IPVT(I) = J;
        if (P < 1.0e-32) {
            rt::fail_run(rt::fmt::free("SMALL PIVOT,k,vm = ", I, P));
        }
        if (J != I) {
            // The swap starts at column I, so multipliers stored in earlier columns are not moved
            // with their rows. zz_linvpx must therefore apply the exchanges one step at a time.
            for (int K = I; K <= N; ++K) std::swap(A(I, K), A(J, K));
        }
        for (int R = I + 1; R <= N; ++R) {
            const zreal M = zdiv(A(R, I), A(I, I));
            for (int K = I + 1; K <= N; ++K) A(R, K) -= zmul(M, A(I, K));
            // The multiplier takes the place of the eliminated entry, where zz_linvpx reads it.
            // Rows (1, 2), (4, 4) give IPVT(1) = 2, multiplier 0.25 and A(2, 2) = 2 - 0.25 * 4 =
            // 1.
            A(R, I) = M;
        }
        PMIN = std::min(PMIN, P);
    }
    rt::term_write(rt::fmt::free("MINIMUM PIVOT = ", PMIN));
}

void zz_linvpx(rt::fmat<const zreal> A, rt::fvec<zreal> B, int N, rt::fvec<const int> IPVT) {
    for (int I = 1; I <= N - 1; ++I) {
        std::swap(B(I), B(IPVT(I)));
        for (int J = I + 1; J <= N; ++J) B(J) -= zmul(A(J, I), B(I));
    }
}

// Expects B already reduced by zz_linvpx and overwrites it with the solution, last unknown first,
// so each row uses only finished entries.
void zz_uinvx(rt::fmat<const zreal> A, rt::fvec<zreal> B, int N) {
    if (N <= 0) return;
    B(N) = zdiv(B(N), A(N, N));
    for (int I = N - 1; I >= 1; --I) {
        zreal s = B(I);
        for (int J = I + 1; J <= N; ++J) s -= zmul(A(I, J), B(J));
        B(I) = zdiv(s, A(I, I));
    }
}

}  // namespace narvel
