// cholsol: solves symmetric positive definite systems in packed storage (the upper triangle
// by columns), with its kernels sptou (A = U^T U), situmr (U^T X = B), siumr (U X = Y) and
// the dot products siprx (along a packed row) and sisms.
#include <cmath>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

// Position of entry (i, j), i <= j, of a packed upper triangle.
inline long kCholsolAt(long i, long j) { return j * (j - 1) / 2 + i; }

}  // namespace

// A call with only ISOL = 1 takes U as it stands, so U must hold the factor from an earlier call
// with IDEC = 1. Such a call also leaves IERR alone unless a pivot is too small, because only
// sptou sets it to zero.
void cholsol(rt::fvec<const double> A, rt::fmat<const double> B, rt::fmat<double> X, rt::fvec<double> U,
             int N, int NRHS, int IDEC, int ISOL, int& IERR) {
    if (IDEC == 1) {
        sptou(A, N, U, IERR);
        if (IERR != 0) rt::fail_run(" ***STOP IN +CHOLSOL+ DUE TO INDEFINITENESS OF +A+***");
    }
    if (ISOL == 1) {
        situmr(U, N, NRHS, B, X, IERR);
        // X serves as both right-hand side and result. This works because siumr reads row i before
        // it overwrites it, and otherwise needs only the rows below, which are already solved.
        siumr(U, N, NRHS, X, X, IERR);
    }
}

// Builds U row by row, each row from the rows above it, and leaves A untouched. Packed A = (4, 2,
// 5) gives U(1) = 2, U(2) = 2 / 2 = 1, and then the last pivot sqrt(5 - 1 * 1) = 2.
void sptou(rt::fvec<const double> A, int N, rt::fvec<double> U, int& IERR) {
    const double kept = erinfo.PIVMIN;
    double ss = 0;
    for (long p = 1; p <= kCholsolAt(N, N); ++p) ss += A(p) * A(p);
    // The pivot threshold scales with the matrix. The norm under it counts each off-diagonal entry
    // once, since only the stored triangle is summed.
    const double tau = erinfo.EPSMCH * std::sqrt(ss);
    erinfo.PIVMIN = tau;
    IERR = 0;
    // The factorization is a lambda so that its early returns on a bad pivot still reach the line
    // that puts PIVMIN back.
    auto body = [&]() {
        if (A(1) < tau) {
            IERR = 1;
            return;
        }
        U(1) = std::sqrt(A(1));
        for (int j = 2; j <= N; ++j) U(kCholsolAt(1, j)) = A(kCholsolAt(1, j)) / U(1);
        for (int i = 2; i <= N - 1; ++i) {
            double s = A(kCholsolAt(i, i));
            for (int k = 1; k < i; ++k) s -= U(kCholsolAt(k, i)) * U(kCholsolAt(k, i));
            if (s < tau) {
                IERR = 1;
                return;
            }
            const double uii = std::sqrt(s);
            U(kCholsolAt(i, i)) = uii;
            for (int j = i + 1; j <= N; ++j) {
                double t = A(kCholsolAt(i, j));
                for (int k = 1; k < i; ++k) t -= U(kCholsolAt(k, i)) * U(kCholsolAt(k, j));
                U(kCholsolAt(i, j)) = t / uii;
            }
        }
        // The last row has only its diagonal entry, so it stands outside the loop. For N = 1 the
        // first pivot has already finished the work.
        if (N >= 2) {
            double s = A(kCholsolAt(N, N));
            for (int k = 1; k < N; ++k) s -= U(kCholsolAt(k, N)) * U(kCholsolAt(k, N));
            if (s < tau) IERR = 1;
            else U(kCholsolAt(N, N)) = std::sqrt(s);
        }
    };
    body();
    erinfo.PIVMIN = kept;
}

void situmr(rt::fvec<const double> U, int N, int NRHS, rt::fmat<const double> B, rt::fmat<double> X, int& IERR) {
    const double pivmin = erinfo.PIVMIN;
    if (std::fabs(U(1)) < pivmin) {
        IERR = 1;
        return;
    }
    for (int r = 1; r <= NRHS; ++r) X(1, r) = B(1, r) / U(1);
    for (int j = 2; j <= N; ++j) {
        const double ujj = U(kCholsolAt(j, j));
        if (std::fabs(ujj) < pivmin) {
            IERR = 1;
            return;
        }
        // Column j of U lies contiguously in packed storage and is row j of U^T, so a plain dot
        // product with the solved rows 1..j-1 is enough.
        for (int r = 1; r <= NRHS; ++r)
            X(j, r) = (B(j, r) - sisms(U.from(kCholsolAt(1, j)), X.col(r), j - 1)) / ujj;
    }
}

void siumr(rt::fvec<const double> U, int N, int NRHS, rt::fmat<const double> Y, rt::fmat<double> X, int& IERR) {
    const double pivmin = erinfo.PIVMIN;
    const double unn = U(kCholsolAt(N, N));
    if (std::fabs(unn) < pivmin) {
        IERR = 1;
        return;
    }
    for (int r = 1; r <= NRHS; ++r) X(N, r) = Y(N, r) / unn;
    for (int i = N - 1; i >= 1; --i) {
        const double uii = U(kCholsolAt(i, i));
        if (std::fabs(uii) < pivmin) {
            IERR = 1;
            return;
        }
        for (int r = 1; r <= NRHS; ++r)
            X(i, r) = (Y(i, r) - siprx(U.from(kCholsolAt(i, i + 1)), X.col(r), i + 1, N)) / uii;
    }
}

// From (i, k) to (i, k + 1) the packed position grows by k. For row 1 with J1 = 2 and J2 = 4, p
// takes the values 1, 3, 6, which are the packed positions 2, 4, 7.
double siprx(rt::fvec<const double> U, rt::fvec<const double> X, int J1, int J2) {
    double s = 0;
    long p = 1;
    for (int k = J1; k <= J2; ++k) {
        s += X(k) * U(p);
        p += k;
    }
    return s;
}

double sisms(rt::fvec<const double> A, rt::fvec<const double> B, int M) {
    double s = 0;
    for (int k = 1; k <= M; ++k) s += A(k) * B(k);
    return s;
}

}  // namespace bostra
