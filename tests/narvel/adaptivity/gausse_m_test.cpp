// gausse_m: real matrices factorised without pivoting, complex right-hand sides; checked
// against an independent dense solve with partial pivoting.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "narvel/adaptivity/estimator.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"

namespace {

using zc = std::complex<double>;

class GausseM : public ::testing::Test {
protected:
    void SetUp() override { narvel::install_profile(); }

    // Solves with gausse_m on copies; returns X.
    static std::vector<zc> solve(std::vector<double> a, int ld, std::vector<zc> b, int n) {
        std::vector<zc> x(static_cast<std::size_t>(n), zc(7.0, 7.0));
        narvel::gausse_m(rt::fmat<double>(a.data(), ld, n), rt::fvec<zc>(b.data(), n), rt::fvec<zc>(x.data(), n), n);
        return x;
    }
};

TEST_F(GausseM, OneUnknownIsTheQuotient) {
    const auto x = solve({4.0}, 1, {zc(2.0, -6.0)}, 1);
    EXPECT_EQ(x[0], zc(0.5, -1.5));
}

// The estimator's penalty: a diagonal entry of 1e30 gives that unknown its right-hand side
// over 1e30 and leaves the others exact; with coupling entries in its row and column the
// others solve the system without that unknown.
TEST_F(GausseM, PenaltyEntryHoldsItsUnknownAndLeavesTheOthers) {
    const std::vector<zc> b = {zc(1, 2), zc(3, -1), zc(5, 5), zc(-2, 1)};
    const auto x = solve({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1e30, 0, 0, 0, 0, 8}, 4, b, 4);
    EXPECT_EQ(x[0], b[0] / 2.0);
    EXPECT_EQ(x[1], b[1] / 4.0);
    EXPECT_LT(std::abs(x[2] - b[2] / 1e30), 1e-15 * std::abs(b[2] / 1e30));
    EXPECT_EQ(x[3], b[3] / 8.0);

    std::vector<double> a = {2, 1, 0, 0,  //
                             1, 3, 1, 0,  //
                             0, 1, 1e30, 1,  //
                             0, 0, 1, 5};
    const auto xc = solve(a, 4, b, 4);
    const std::vector<double> r = {2, 1, 0, 1, 3, 0, 0, 0, 5};
    const auto y = test::dense_solve<zc>(3, [&](int i, int j) { return r[static_cast<std::size_t>(i * 3 + j)]; },
                                         {b[0], b[1], b[3]});
    EXPECT_LT(std::abs(xc[0] - y[0]) + std::abs(xc[1] - y[1]) + std::abs(xc[3] - y[2]), 1e-14);
    EXPECT_LT(std::abs(xc[2]), 1e-29);
}

// Random well-conditioned matrices up to the estimator's sizes, stored with a larger leading
// dimension, against an independent solve; a real right-hand side gives zero imaginary parts.
TEST_F(GausseM, AgreesWithAnIndependentSolveUpToTheLocalProblemSizes) {
    test::Rand r(33);
    for (int n : {2, 3, 11, 60, 176, 321}) {
        SCOPED_TRACE(n);
        const int ld = n + 5;
        const auto a = test::random_matrix(r, n, ld);
        std::vector<zc> b(static_cast<std::size_t>(n)), breal(static_cast<std::size_t>(n));
        for (auto& v : b) v = r.value<zc>();
        for (auto& v : breal) v = r();
        const auto m = [&](int i, int j) { return a[static_cast<std::size_t>(i + j * ld)]; };
        EXPECT_LT(test::rel_diff(solve(a, ld, b, n), test::dense_solve<zc>(n, m, b)), 1e-13);
        const auto xr = solve(a, ld, breal, n);
        const auto yr = test::dense_solve<double>(n, m, [&] {
            std::vector<double> v;
            for (auto c : breal) v.push_back(c.real());
            return v;
        }());
        double d = 0, s = 0;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(xr[static_cast<std::size_t>(i)].imag(), 0.0);
            d = std::max(d, std::abs(xr[static_cast<std::size_t>(i)].real() - yr[static_cast<std::size_t>(i)]));
            s = std::max(s, std::abs(yr[static_cast<std::size_t>(i)]));
        }
        EXPECT_LT(d / s, 1e-13);
    }
}

// A pivot below 1e-30 stops the run with tri's message, the last pivot included.
TEST_F(GausseM, SmallPivotStopsTheRunWithItsEquation) {
    struct Case {
        const char* name;
        int n;
        std::vector<double> a;
        std::string line;
    };
    const Case cases[] = {
        {"zero first pivot", 2, {0, 1, 1, 1}, " equation no.    1 pivot  0.000E+00"},
        {"singular 2 x 2: last pivot", 2, {1, 2, 2, 4}, " equation no.    2 pivot  0.000E+00"},
        // Rows 3 = row 1 + row 2: only the last pivot shows it.
        {"singular 3 x 3: last pivot", 3, {1, 0, 1, 0, 1, 1, 2, 3, 5}, " equation no.    3 pivot  0.000E+00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::TerminalRedirect term;
        std::vector<zc> b(static_cast<std::size_t>(c.n), zc(1, 1)), x(b.size());
        std::vector<double> a = c.a;
        const int status = test::stop_status([&] {
            narvel::gausse_m(rt::fmat<double>(a.data(), c.n, c.n), rt::fvec<zc>(b.data(), c.n),
                             rt::fvec<zc>(x.data(), c.n), c.n);
        });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(term.output(), "\n reduction failed due to small pivot\n" + c.line + "\n");
    }
}

}  // namespace
