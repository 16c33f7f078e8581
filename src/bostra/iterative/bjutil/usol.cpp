// usol: the dense LU driver of the block-Jacobi solver, with its kernels sludcp (decomposition
// with row pivoting through a permutation, rows never move), sluslv (substitution), srldet
// (log-determinant and sign) and sizms (a row of a matrix against a vector).
#include <cmath>
#include <string>
#include <vector>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

// With IDEC = 1 the factors replace A and the pivot order goes into IP. A later call with only
// ISOL = 1 needs both unchanged.
void usol(rt::fmat<double> A, rt::fmat<const double> B, rt::fmat<double> X, rt::fvec<int> IP,
          rt::fvec<int> IPW, int N, int NRHS, int& ISIGN, double& DLOG, int IDEC, int ISOL, int& IERR) {
    if (IDEC == 1) {
        sludcp(A, N, IP, IERR);
        if (IERR != 0) rt::fail_run(" ***STOP IN +USOL+ DUE TO SINGULARITY OF +A+ ***");
        // srldet sorts the permutation it is given back to 1..N, so it gets a copy; sluslv still
        // needs the pivot order in IP.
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

// Row IP(i) of A ends up holding the multipliers of L left of column i and the entries of U from
// column i on; the unit diagonal of L is not stored. With rows (1, 2) and (4, 3), IP becomes (2,
// 1), the multiplier is 1 / 4 = 0.25, and the last pivot is 2 - 3 * 0.25 = 1.25, stored in row 1.
void sludcp(rt::fmat<double> A, int N, rt::fvec<int> IP, int& IERR) {
    const double pivmin = erinfo.PIVMIN;
    IERR = 0;
    int failed = 0;
    if (N == 1) {
        IP(1) = 1;
        // The negated comparison also counts a NaN as a failed pivot, which a plain <= test would
        // let through.
        if (!(std::fabs(A(1, 1)) > pivmin)) failed = 1;
    } else {
        for (int i = 1; i <= N; ++i) IP(i) = i;
        for (int j = 1; j <= N - 1 && failed == 0; ++j) {
            double amax = 0;
            int ipiv = j;
            for (int i = j; i <= N; ++i) {
                const double v = std::fabs(A(IP(i), j));
                // On equal magnitudes the later row wins. Changing >= to > would alter the pivot
                // order, and with it the rounding of the results.
                if (v >= amax) {
                    amax = v;
                    ipiv = i;
                }
            }
            if (!(amax > pivmin)) {
                failed = j;
                break;
            }
            // Only the entries of IP are exchanged. Everything after this must reach a row of A
            // through IP.
            const int t = IP(j);
            IP(j) = IP(ipiv);
            IP(ipiv) = t;
            const int r0 = IP(j);
            const double p = A(r0, j);
            for (int i = j + 1; i <= N; ++i) {
                const int r = IP(i);
                const double m = A(r, j) / p;
                A(r, j) = m;
                // The update starts at column j + 1, because column j of this row now holds the
                // multiplier that the forward substitution needs.
                for (int k = j + 1; k <= N; ++k) A(r, k) = A(r, k) - A(r0, k) * m;
            }
        }
        // The elimination loop ends at column N - 1, so the last pivot is tested here.
        if (failed == 0 && !(std::fabs(A(IP(N), N)) > pivmin)) failed = N;
    }
    // The number reported is the elimination step that found no pivot, not the row of A as the
    // caller stored it.
    if (failed != 0) {
        IERR = 1;
        rt::units().write_line(rt::kTerminalOut,
                               "      **** zero pivot in " + rt::fmt::I(failed, 3) + "  row ****");
    }
}

// Forward substitution takes B in pivot order and needs no division, as L has a unit diagonal;
// back substitution then divides by the pivots of U. For N > 1, X must not share storage with B,
// because rows of B are still read through IP after the first rows of X have been written.
void sluslv(rt::fmat<const double> A, int N, rt::fmat<const double> B, int NRHS, rt::fmat<double> X,
            rt::fvec<const int> IP) {
    if (NRHS <= 0) return;
    if (N == 1) {
        for (int i = 1; i <= NRHS; ++i) X(1, i) = B(1, i) / A(1, 1);
        return;
    }
    // A single column works directly on A and avoids the N x N copy made below.
    if (NRHS == 1) {
        rt::fvec<const double> x1 = X.col(1);
        X(1, 1) = B(IP(1), 1);
        // x1 is a view of the column being filled, so sizms sees the values X(1..j-1) that the
        // earlier steps have just stored.
        for (int j = 2; j <= N; ++j) X(j, 1) = B(IP(j), 1) - sizms(A, N, x1, IP(j), j - 1);
        X(N, 1) = X(N, 1) / A(IP(N), N);
        for (int b = N - 1; b >= 1; --b) {
            double s = 0;
            for (int k = b + 1; k <= N; ++k) s += A(IP(b), k) * X(k, 1);
            X(b, 1) = (X(b, 1) - s) / A(IP(b), b);
        }
        return;
    }
    // Several columns: the factors' rows in pivot order, each row contiguous (row IP(j) of A
    // is column j of R), and four columns at a time. Every sum runs over the same terms in the
    // same order as for a single column, so each column's solution is the same to the bit.
    const std::size_t n = static_cast<std::size_t>(N);
    std::vector<double> R(n * n);
    for (int j = 1; j <= N; ++j)
        for (int k = 1; k <= N; ++k) R[(j - 1) * n + (k - 1)] = A(IP(j), k);
    const std::size_t ldx = static_cast<std::size_t>(X.ld());
    int i = 1;
    // With NRHS = 6 this loop takes columns 1 to 4 and stops at i = 5, leaving columns 5 and 6 to
    // the loop after it.
    for (; i + 3 <= NRHS; i += 4) {
        double* x0 = &X(1, i);
        // The columns of X lie ld() words apart, which may be more than N.
        double* x1 = x0 + ldx;
        double* x2 = x1 + ldx;
        double* x3 = x2 + ldx;
        x0[0] = B(IP(1), i);
        x1[0] = B(IP(1), i + 1);
        x2[0] = B(IP(1), i + 2);
        x3[0] = B(IP(1), i + 3);
        for (int j = 2; j <= N; ++j) {
            const double* r = R.data() + (j - 1) * n;
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (int k = 0; k < j - 1; ++k) {
                s0 += x0[k] * r[k];
                s1 += x1[k] * r[k];
                s2 += x2[k] * r[k];
                s3 += x3[k] * r[k];
            }
            x0[j - 1] = B(IP(j), i) - s0;
            x1[j - 1] = B(IP(j), i + 1) - s1;
            x2[j - 1] = B(IP(j), i + 2) - s2;
            x3[j - 1] = B(IP(j), i + 3) - s3;
        }
        const double dn = R[(n - 1) * n + (n - 1)];
        x0[N - 1] = x0[N - 1] / dn;
        x1[N - 1] = x1[N - 1] / dn;
        x2[N - 1] = x2[N - 1] / dn;
        x3[N - 1] = x3[N - 1] / dn;
        for (int b = N - 1; b >= 1; --b) {
            const double* r = R.data() + (b - 1) * n;
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            // b counts from 1 and k from 0, so starting at k = b covers the unknowns b + 1 to N,
            // all solved already.
            for (int k = b; k < N; ++k) {
                s0 += r[k] * x0[k];
                s1 += r[k] * x1[k];
                s2 += r[k] * x2[k];
                s3 += r[k] * x3[k];
            }
            const double d = r[b - 1];
            x0[b - 1] = (x0[b - 1] - s0) / d;
            x1[b - 1] = (x1[b - 1] - s1) / d;
            x2[b - 1] = (x2[b - 1] - s2) / d;
            x3[b - 1] = (x3[b - 1] - s3) / d;
        }
    }
    // The remaining one to three columns follow the same steps one at a time, reusing R.
    for (; i <= NRHS; ++i) {
        double* x = &X(1, i);
        x[0] = B(IP(1), i);
        for (int j = 2; j <= N; ++j) {
            const double* r = R.data() + (j - 1) * n;
            double s = 0;
            for (int k = 0; k < j - 1; ++k) s += x[k] * r[k];
            x[j - 1] = B(IP(j), i) - s;
        }
        x[N - 1] = x[N - 1] / R[(n - 1) * n + (n - 1)];
        for (int b = N - 1; b >= 1; --b) {
            const double* r = R.data() + (b - 1) * n;
            double s = 0;
            for (int k = b; k < N; ++k) s += r[k] * x[k];
            x[b - 1] = (x[b - 1] - s) / r[b - 1];
        }
    }
}

// DLOG sums the logarithms of the pivot magnitudes, which avoids the overflow that their product
// could cause. The sign comes from a parity bit, flipped for each negative pivot and each exchange
// needed to sort IPW.
void srldet(rt::fmat<const double> A, int N, rt::fvec<int> IPW, int& ISIGN, double& DLOG) {
    DLOG = 0;
    int parity = 0;
    bool zero = false;
    for (int i = 1; i <= N; ++i) {
        const double d = A(IPW(i), i);
        if (d == 0) {
            // An exact zero pivot ends the sum before log10 would see it. IPW is then left
            // unsorted.
            DLOG = -erinfo.BIGNUM;
            zero = true;
            break;
        }
        DLOG += std::log10(std::fabs(d));
        if (d < 0) parity ^= 1;
    }
    if (!zero) {
        // Each exchange puts value j in its final place, so the number of exchanges gives the
        // parity of the permutation. (3, 1, 2) becomes (1, 3, 2) and then (1, 2, 3): two
        // exchanges, no change of sign.
        for (int j = 1; j <= N - 1; ++j) {
            if (IPW(j) == j) continue;
            for (int k = j + 1; k <= N; ++k) {
                if (IPW(k) != j) continue;
                IPW(k) = IPW(j);
                IPW(j) = j;
                parity ^= 1;
                break;
            }
        }
    }
    ISIGN = parity != 0 ? -1 : 1;
}

// sluslv passes M = j - 1, so just the solved unknowns enter. Terms are added in ascending k, the
// order the several-column path also follows.
double sizms(rt::fmat<const double> A, int N, rt::fvec<const double> V, int IROW, int M) {
    (void)N;  // the leading dimension, carried by the view
    double s = 0;
    for (int k = 1; k <= M; ++k) s += V(k) * A(IROW, k);
    return s;
}

}  // namespace bostra
