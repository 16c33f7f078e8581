// The vector kernels of the iterative solver over the degree-of-freedom chains of the active
// nodes (each node once; the walk takes its marks away when it ends).
#include <algorithm>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/iterative/gmres/gmres.hpp"

namespace bostra {

// Overwrites X with A * X + B * Y, component by component, at the locations the walk visits; other
// rows of X keep their values.
void saxpyds(rt::fmat<double> X, rt::fmat<const double> Y, double A, double B) {
    const int NREQNS = ceqsys.NREQNS;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) X(L, c) = A * X(L, c) + B * Y(L, c);
    });
}

void sdotds(rt::fmat<const double> X, rt::fmat<const double> Y, double& D) {
    const int NREQNS = ceqsys.NREQNS;
    double sum = 0;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) sum += X(L, c) * Y(L, c);
    });
    D = sum;
}

void smultds(rt::fmat<double> X, double A) {
    const int NREQNS = ceqsys.NREQNS;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) X(L, c) = A * X(L, c);
    });
}

// S is the sum of squares; no square root is taken, so a caller that wants the norm must take it.
void snrm2ds(rt::fmat<const double> X, double& S) {
    const int NREQNS = ceqsys.NREQNS;
    double sum = 0;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) sum += X(L, c) * X(L, c);
    });
    S = sum;
}

namespace {

// Sum of x(i) y(i), i < n, in four interleaved partial sums.
double kChainDot(const double* x, const double* y, long n) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    long i = 0;
    // For n = 10 the blocks cover indices 0 to 3 and 4 to 7, and indices 8 and 9 go into s0 below.
    // The grouping can change the last digits compared with one running sum.
    for (; i + 4 <= n; i += 4) {
        s0 += x[i] * y[i];
        s1 += x[i + 1] * y[i + 1];
        s2 += x[i + 2] * y[i + 2];
        s3 += x[i + 3] * y[i + 3];
    }
    for (; i < n; ++i) s0 += x[i] * y[i];
    return (s0 + s1) + (s2 + s3);
}

// OP(pointer to X(first, c), pointer to Y(first, c), length) for every component and range.
template <class T, class U, class Op>
void kChainRuns(const LocationRuns& R, rt::fmat<T> X, rt::fmat<U> Y, Op op) {
    // Ranges include both ends, so (5, 8) gives a length of 4. Each range is handed over as a bare
    // pointer, which relies on the rows of a column being contiguous.
    const int NREQNS = ceqsys.NREQNS;
    for (int c = 1; c <= NREQNS; ++c)
        for (const auto& [a, b] : R) op(&X(a, c), &Y(a, c), static_cast<long>(b - a + 1));
}

}  // namespace

void saxpyds(const LocationRuns& R, rt::fmat<double> X, rt::fmat<const double> Y, double A, double B) {
    kChainRuns(R, X, Y, [A, B](double* x, const double* y, long n) {
        for (long i = 0; i < n; ++i) x[i] = A * x[i] + B * y[i];
    });
}

// Sums by component and then by range, while the walking version goes by location and then by
// component. The two can therefore differ in rounding even over the same locations.
void sdotds(const LocationRuns& R, rt::fmat<const double> X, rt::fmat<const double> Y, double& D) {
    double sum = 0;
    kChainRuns(R, X, Y, [&sum](const double* x, const double* y, long n) { sum += kChainDot(x, y, n); });
    D = sum;
}

void smultds(const LocationRuns& R, rt::fmat<double> X, double A) {
    // X fills both array arguments because kChainRuns expects two; the second pointer is ignored.
    kChainRuns(R, X, X, [A](double* x, double*, long n) {
        for (long i = 0; i < n; ++i) x[i] = A * x[i];
    });
}

// As in the walking version, S is the sum of squares without the root.
void snrm2ds(const LocationRuns& R, rt::fmat<const double> X, double& S) {
    double sum = 0;
    kChainRuns(R, X, X, [&sum](const double* x, const double*, long n) { sum += kChainDot(x, x, n); });
    S = sum;
}

// Returns the highest row number the walk reaches, or 0 when it visits no location.
int gmres_last_location() {
    int LMAX = 0;
    walk_locations([&](int L) {
        if (L > LMAX) LMAX = L;
    });
    return LMAX;
}

}  // namespace bostra
