// Test support: an independent textbook dense solve (Gaussian elimination with partial
// pivoting on a row-major copy) and small random-matrix helpers, used as the reference for
// the solvers.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace test {

inline double mag(double v) { return std::fabs(v); }
inline double mag(std::complex<double> v) { return std::abs(v); }
inline double re_of(double v) { return v; }
inline double re_of(std::complex<double> v) { return v.real(); }

// Solves M x = b for each right-hand side b of BS, with one elimination of the matrix given by
// a callable m(i, j) (0-based) of order n. Each solution is the one dense_solve gives for it.
template <class T, class F>
std::vector<std::vector<T>> dense_solve_many(int n, F m, std::vector<std::vector<T>> bs) {
    std::vector<std::vector<T>> a(static_cast<std::size_t>(n), std::vector<T>(static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i][j] = m(i, j);
    // The rows through plain pointers: the tests' own sources compile unoptimised under the
    // sanitizers, where a call for every subscript made the reference the longest part of the
    // solver tests.
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (mag(a[i][k]) > mag(a[p][k])) p = i;
        std::swap(a[k], a[p]);
        for (auto& b : bs) std::swap(b[k], b[p]);
        const T* ak = a[k].data();
        for (int i = k + 1; i < n; ++i) {
            T* ai = a[i].data();
            T f = ai[k] / ak[k];
            for (int j = k; j < n; ++j) ai[j] -= f * ak[j];
            for (auto& b : bs) b[i] -= f * b[k];
        }
    }
    std::vector<std::vector<T>> xs;
    for (const auto& b : bs) {
        std::vector<T> x(static_cast<std::size_t>(n));
        for (int i = n - 1; i >= 0; --i) {
            const T* ai = a[i].data();
            T s = b[i];
            for (int j = i + 1; j < n; ++j) s -= ai[j] * x[j];
            x[i] = s / ai[i];
        }
        xs.push_back(std::move(x));
    }
    return xs;
}

// Solves M x = b for a matrix given by a callable m(i, j) (0-based) of order n.
template <class T, class F>
std::vector<T> dense_solve(int n, F m, std::vector<T> b) {
    std::vector<std::vector<T>> bs;
    bs.push_back(std::move(b));
    return std::move(dense_solve_many<T>(n, m, std::move(bs)).front());
}

// Largest |x - y| over the largest |y|.
template <class T>
double rel_diff(const std::vector<T>& x, const std::vector<T>& y) {
    double d = 0, s = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        d = std::max(d, mag(x[i] - y[i]));
        s = std::max(s, mag(y[i]));
    }
    return s > 0 ? d / s : d;
}

// Random values in [-1, 1].
class Rand {
public:
    explicit Rand(std::uint32_t seed) : g_(seed) {}
    double operator()() { return d_(g_); }
    int below(int n) { return static_cast<int>(g_() % static_cast<std::uint32_t>(n)); }
    template <class T>
    T value() {
        if constexpr (std::is_same_v<T, double>)
            return (*this)();
        else
            return T((*this)(), (*this)());
    }

private:
    std::mt19937 g_;
    std::uniform_real_distribution<double> d_{-1.0, 1.0};
};

// A random well-conditioned column-major matrix of order n in an array with leading
// dimension ld (diagonal raised so that the matrix is diagonally dominant).
inline std::vector<double> random_matrix(Rand& r, int n, int ld) {
    std::vector<double> a(static_cast<std::size_t>(ld) * n, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) a[i + static_cast<std::size_t>(j) * ld] = r();
    for (int i = 0; i < n; ++i) a[i + static_cast<std::size_t>(i) * ld] += (r() > 0 ? 1 : -1) * (n + 1.0);
    return a;
}

}  // namespace test
