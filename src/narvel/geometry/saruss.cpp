// 3 x 3 and 2 x 2 linear systems by Cramer's rule, the determinant by Sarrus' rule.
#include <cmath>

#include "narvel/geometry/geometry.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The singularity threshold: the single-precision 1.0E-13 widened to 64 bits.
constexpr double kSingular = static_cast<double>(1.0e-13f);

// Expands along the first row. The matrix is stored by columns and the lambda counts from 1, so
// a(2, 3) is A[1 + 3 * 2] = A[7].
double det3(const double* A) {
    auto a = [A](int i, int j) { return A[(i - 1) + 3 * (j - 1)]; };
    return a(1, 1) * (a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2)) + a(1, 2) * (a(2, 3) * a(3, 1) - a(2, 1) * a(3, 3)) +
           a(1, 3) * (a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1));
}

// Prints the matrix by rows, stepping n places to cross the columns. The last row is held back as
// the text for fail_run, which ends the run, so callers need no return path.
[[noreturn]] void singular(std::string_view who, double det, const double* A, int n) {
    rt::term_write(rt::fmt::free("detA=", det));
    rt::term_write(rt::fmt::free(who, ": SINGULAR METRIX A="));
    for (int i = 0; i < n - 1; ++i) {
        rt::fmt::Free row;
        for (int j = 0; j < n; ++j) row << A[i + n * j];
        rt::term_write(row.str());
    }
    rt::fmt::Free last;
    for (int j = 0; j < n; ++j) last << A[(n - 1) + n * j];
    rt::fail_run(last.str());
}

}  // namespace

void saruss(const double* A, const double* B, double* X) {
    const double det = det3(A);
    if (std::abs(det) <= kSingular) singular("SARUSS", det, A, 3);
    double R[3];
    for (int j = 0; j < 3; ++j) {
        // A fresh copy for each unknown restores the column replaced in the previous pass; column
        // j then gives way to B.
        double M[9];
        for (int k = 0; k < 9; ++k) M[k] = A[k];
        for (int i = 0; i < 3; ++i) M[i + 3 * j] = B[i];
        R[j] = det3(M) / det;
    }
    // Results wait in R until the last determinant is taken, so X may share storage with A or B.
    for (int j = 0; j < 3; ++j) X[j] = R[j];
}

// Also stored by columns: A = {2, 1, 1, 3} and B = {3, 5} give det = 5, x1 = (9 - 5) / 5 = 0.8 and
// x2 = (10 - 3) / 5 = 1.4.
void saruss2(const double* A, const double* B, double* X) {
    const double det = A[0] * A[3] - A[1] * A[2];
    if (std::abs(det) <= kSingular) singular("SARUSS2", det, A, 2);
    const double x1 = (A[3] * B[0] - A[2] * B[1]) / det;
    const double x2 = (A[0] * B[1] - A[1] * B[0]) / det;
    X[0] = x1;
    X[1] = x2;
}

}  // namespace narvel
