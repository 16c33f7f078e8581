// usol: the dense LU driver of the block-Jacobi solver, with its kernels sludcp (decomposition
// with row pivoting through a permutation, rows never move), sluslv (substitution), srldet
// (log-determinant and sign) and sizms (a row of a matrix against a vector).
#include <cmath>
#include <string>

#include "bostra/bjutil/bjutil.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Solves A X = B for NRHS right-hand sides by LU factors written over A, in steps chosen by IDEC
// and ISOL. With IDEC = 1, A is factored, then the determinant's sign and logarithm are taken from
// the pivots. With ISOL = 1 the substitution reads those factors through IP, so a call with only
// ISOL = 1 needs A and IP unchanged from an earlier factoring call.
void usol(rt::fmat<double> A, rt::fmat<const double> B, rt::fmat<double> X, rt::fvec<int> IP,
          rt::fvec<int> IPW, int N, int NRHS, int& ISIGN, double& DLOG, int IDEC, int ISOL, int& IERR) {
    if (IDEC == 1) {
        sludcp(A, N, IP, IERR);
        if (IERR != 0) rt::fail_run(" ***STOP IN +USOL+ DUE TO SINGULARITY OF +A+ ***");
        // srldet sorts its permutation back to the identity, so it gets a copy; sluslv still needs
        // IP.
        for (int i = 1; i <= N; ++i) IPW(i) = IP(i);
        srldet(A, N, IPW, ISIGN, DLOG);
        if (ISIGN == -1) {
            rt::units().write_line(rt::kTerminalOut, "     **** det(log10(a)) = " + rt::fmt::D(DLOG, 25, 15) +
                                                         "   sign(det(a)) = " + rt::fmt::I(ISIGN, 2) + "  ****");
            rt::units().write_line(rt::kTerminalOut, "");
        }
    }
    if (ISOL == 1) sluslv(A, N, B, NRHS, X, IP);
}

// Row IP(j) of A is the j-th pivot row. For rows (1, 2) and (4, 2), IP becomes (2, 1), and row 1
// then holds the multiplier 0.25 and 2 - 0.25 * 2 = 1.5.
void sludcp(rt::fmat<double> A, int N, rt::fvec<int> IP, int& IERR) {
    const double pivmin = erinfo.PIVMIN;
    IERR = 0;
    int failed = 0;
    if (N == 1) {
        IP(1) = 1;
        if (!(std::fabs(A(1, 1)) > pivmin)) failed = 1;
    } else {
        for (int i = 1; i <= N; ++i) IP(i) = i;
        for (int j = 1; j <= N - 1 && failed == 0; ++j) {
            double amax = 0;
            int ipiv = j;
            for (int i = j; i <= N; ++i) {
                const double v = std::fabs(A(IP(i), j));
                if (v >= amax) {
                    amax = v;
                    ipiv = i;
                }
            }
            // The negated test also rejects a column of NaNs, which leaves amax at 0. The number
            // reported is the elimination step, not the stored row.
            if (!(amax > pivmin)) {
                failed = j;
                break;
            }
            const int t = IP(j);
            IP(j) = IP(ipiv);
            IP(ipiv) = t;
            const int r0 = IP(j);
            const double p = A(r0, j);
            for (int i = j + 1; i <= N; ++i) {
                const int r = IP(i);
                const double m = A(r, j) / p;
                // The multiplier takes the place of the eliminated entry, where sluslv reads it as
                // the unit lower factor.
                A(r, j) = m;
                for (int k = j + 1; k <= N; ++k) A(r, k) = A(r, k) - A(r0, k) * m;
            }
        }
        if (failed == 0 && !(std::fabs(A(IP(N), N)) > pivmin)) failed = N;
    }
    if (failed != 0) {
        IERR = 1;
        rt::units().write_line(rt::kTerminalOut,
                               "      **** zero pivot in " + rt::fmt::I(failed, 3) + "  row ****");
    }
}

// X must not share storage with B: with IP = (2, 1), X(1, i) is written before B(1, i) is read.
void sluslv(rt::fmat<const double> A, int N, rt::fmat<const double> B, int NRHS, rt::fmat<double> X,
            rt::fvec<const int> IP) {
    for (int i = 1; i <= NRHS; ++i) {
        if (N == 1) {
            X(1, i) = B(1, i) / A(1, 1);
            continue;
        }
        rt::fvec<const double> xi = X.col(i);
        X(1, i) = B(IP(1), i);
        // Forward substitution: xi views the column being filled, whose first j - 1 entries are
        // already final.
        for (int j = 2; j <= N; ++j) X(j, i) = B(IP(j), i) - sizms(A, N, xi, IP(j), j - 1);
        X(N, i) = X(N, i) / A(IP(N), N);
        for (int b = N - 1; b >= 1; --b) {
            double s = 0;
            for (int k = b + 1; k <= N; ++k) s += A(IP(b), k) * X(k, i);
            X(b, i) = (X(b, i) - s) / A(IP(b), b);
        }
    }
}

void srldet(rt::fmat<const double> A, int N, rt::fvec<int> IPW, int& ISIGN, double& DLOG) {
    DLOG = 0;
    int parity = 0;
    bool zero = false;
    for (int i = 1; i <= N; ++i) {
        // The pivots must be read before the sorting below destroys the order in IPW.
        const double d = A(IPW(i), i);
        if (d == 0) {
            DLOG = -erinfo.BIGNUM;
            zero = true;
            break;
        }
        DLOG += std::log10(std::fabs(d));
        if (d < 0) parity ^= 1;
    }
    if (!zero) {
        for (int j = 1; j <= N - 1; ++j) {
            if (IPW(j) == j) continue;
            for (int k = j + 1; k <= N; ++k) {
                if (IPW(k) != j) continue;
                // Each exchange puts j in its place and flips the sign: (2, 3, 1) becomes (1, 3,
                // 2), then (1, 2, 3), two flips, so the sign is unchanged.
                IPW(k) = IPW(j);
                IPW(j) = j;
                parity ^= 1;
                break;
            }
        }
    }
    ISIGN = parity != 0 ? -1 : 1;
}

double sizms(rt::fmat<const double> A, int N, rt::fvec<const double> V, int IROW, int M) {
    (void)N;  // the leading dimension, carried by the view
    double s = 0;
    for (int k = 1; k <= M; ++k) s += V(k) * A(IROW, k);
    return s;
}

}  // namespace bostra
