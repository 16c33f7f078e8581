// Band factorisation A = L L^T with the determinant (ludapb) and the matching solve (luelpb).
#include <algorithm>
#include <cmath>
#include <string>

#include "mutil/dense.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/kernel.hpp"

namespace linalg {

namespace {

// The message on the program's output, and with the band's rows on its error listing.
void report_not_definite(const rt::fmat<const double>& B, int N, int NC, int IER) {
    namespace f = rt::fmt;
    auto& k = rt::kernel_services();
    const std::string line = " ERROR IN LUDAPB ,  IER= " + f::I(IER, 4);
    k.message(line);
    k.error_line(line);
    for (int i = 1; i <= N; ++i) {
        std::string row = f::I(i, 4);
        for (int j = 1; j <= NC + 1; ++j) {
            if (j > 1 && (j - 1) % 10 == 0) {
                k.error_line(row);
                row = f::X(4);
            }
            row += f::F(B(i, j), 8, 4);
        }
        k.error_line(row);
    }
}

}  // namespace

void ludapb(CMat B, int N, int NC, Mat UL, double& D1, double& D2, int& IER) {
    const double RN = 1.0 / (16.0 * N);
    D1 = 1.0;
    D2 = 0.0;
    IER = 0;
    // The corner of the band that lies above row 1 (only the rows the matrix has: a band wider
    // than the matrix must not write past row N).
    if (NC != 0)
        for (int I = 1; I <= std::min(NC, N); ++I)
            for (int J = I; J <= NC; ++J) UL(I, NC + 1 - J) = 0.0;
    for (int I = 1; I <= N; ++I) {
        for (int J = std::max(1, NC + 2 - I); J <= NC + 1; ++J) {
            const int L = I - NC - 1 + J;
            double SUM = B(I, J);
            for (int k = 1; k <= J - 1; ++k) SUM -= UL(I, k) * UL(L, NC + 1 - J + k);
            if (J <= NC) {
                UL(I, J) = SUM * UL(L, NC + 1);
                continue;
            }
            if (B(I, NC + 1) + SUM * RN <= B(I, NC + 1)) {
                IER = 129;
                report_not_definite(B, N, NC, IER);
                return;
            }
            UL(I, NC + 1) = 1.0 / std::sqrt(SUM);
            D1 = D1 * SUM;
            // Keep 0.0625 < |D1| <= 1 (an infinite product cannot be brought into range).
            if (!std::isfinite(D1)) continue;
            while (std::fabs(D1) > 1.0) {
                D1 = D1 * 0.0625;
                D2 = D2 + 4.0;
            }
            while (std::fabs(D1) <= 0.0625) {
                D1 = D1 * 16.0;
                D2 = D2 - 4.0;
            }
        }
    }
}

void luelpb(CMat UL, CVec B, int N, int NC, Vec X) {
    if (N <= 0) return;
    // Forward, L y = B: rows before the first non-zero right-hand side entry stay 0.
    bool started = false;
    int L = 0;
    for (int I = 1; I <= N; ++I) {
        double SUM = B(I);
        if (NC > 0) {
            if (started) {
                L = std::min(L + 1, NC);
                for (int m = 0; m <= L - 1; ++m) SUM -= X(I - L + m) * UL(I, NC + 1 - L + m);
            } else if (SUM != 0.0) {
                started = true;
            }
        }
        X(I) = SUM * UL(I, NC + 1);
    }
    // Back, L^T x = y.
    X(N) = X(N) * UL(N, NC + 1);
    for (int K = N - 1; K >= 1; --K) {
        double SUM = X(K);
        for (int J = K + 1; J <= std::min(N, K + NC); ++J) SUM -= X(J) * UL(J, NC + 1 - (J - K));
        X(K) = SUM * UL(K, NC + 1);
    }
}

}  // namespace linalg
