// The packed Cholesky family against a dense solve, the identity, an indefinite matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"

namespace {

using Vec = std::vector<double>;

// Packed storage keeps the upper triangle column by column with 1-based i and j: j(j-1)/2 entries
// come before column j, so at(2, 3) = 3 + 2 - 1 = 4. It holds only for i <= j; a swapped pair
// would land in another column.
std::size_t at(int i, int j) { return static_cast<std::size_t>(j) * (j - 1) / 2 + i - 1; }

// A random SPD matrix G^T G + n I in packed storage, and its full form.
Vec random_spd(test::Rand& r, int n, Vec& full) {
    Vec g(static_cast<std::size_t>(n) * n);
    for (auto& v : g) v = r();
    full.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // G^T G alone may be nearly singular. Adding n on the diagonal keeps every eigenvalue
            // at least n, so no pivot comes near zero.
            double s = i == j ? n : 0.0;
            for (int k = 0; k < n; ++k) s += g[k + static_cast<std::size_t>(i) * n] * g[k + static_cast<std::size_t>(j) * n];
            full[i + static_cast<std::size_t>(j) * n] = s;
        }
    Vec packed(static_cast<std::size_t>(n) * (n + 1) / 2);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= j; ++i) packed[at(i, j)] = full[(i - 1) + static_cast<std::size_t>(j - 1) * n];
    return packed;
}

class Cholsol : public ::testing::Test {
protected:
    // erinfo is global and outlives a test, so it is reset here to keep one test's values out of
    // the next.
    void SetUp() override { bostra::erinfo = {}; }
    rt::TerminalRedirect term;
};

TEST_F(Cholsol, SolvesPackedSpdSystemsLikeADenseSolve) {
    test::Rand r(81);
    for (int n : {1, 2, 5, 40}) {
        SCOPED_TRACE(n);
        const int nrhs = 3;
        Vec full;
        Vec a = random_spd(r, n, full);
        // The factor goes to u and a stays as it was, which the U^T U check below relies on.
        Vec u(a.size(), 0.0), b(static_cast<std::size_t>(n) * nrhs), x(b.size());
        for (auto& v : b) v = r();
        // Starting from -1, a 0 afterwards can only have been written by the call.
        int ierr = -1;
        bostra::cholsol(rt::fvec<const double>(a.data(), static_cast<long>(a.size())),
                        rt::fmat<const double>(b.data(), n, nrhs), rt::fmat<double>(x.data(), n, nrhs),
                        rt::fvec<double>(u.data(), static_cast<long>(u.size())), n, nrhs, 1, 1, ierr);
        EXPECT_EQ(ierr, 0);
        for (int c = 0; c < nrhs; ++c) {
            Vec bc(b.begin() + c * n, b.begin() + (c + 1) * n);
            Vec ref = test::dense_solve<double>(n, [&](int i, int j) { return full[i + static_cast<std::size_t>(j) * n]; }, bc);
            EXPECT_LT(test::rel_diff(Vec(x.begin() + c * n, x.begin() + (c + 1) * n), ref), 1e-12);
        }
        // U^T U gives A back.
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= j; ++i) {
                double s = 0;
                // The sum ends at k = i because U is zero below its diagonal and i <= j. For i =
                // 1, j = 2 it is just u11 * u12.
                for (int k = 1; k <= i; ++k) s += u[at(k, i)] * u[at(k, j)];
                // The tolerance grows with the order: 1e-12 for n = 1, 1.6e-9 for n = 40.
                EXPECT_NEAR(s, a[at(i, j)], 1e-12 * n * n);
            }
    }
}

TEST_F(Cholsol, IdentityAndIndefiniteMatrices) {
    // The identity is its own factor. Filling u with -1 makes the test fail if the off-diagonal
    // zeros are not written.
    Vec id = {1, 0, 1, 0, 0, 1}, u(6, -1.0);
    int ierr = -1;
    bostra::sptou(rt::fvec<const double>(id.data(), 6), 3, rt::fvec<double>(u.data(), 6), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(u, id);

    Vec neg = {1, 0, -2, 0, 0, 1};  // a negative second diagonal entry
    ierr = -1;
    bostra::sptou(rt::fvec<const double>(neg.data(), 6), 3, rt::fvec<double>(u.data(), 6), ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(bostra::erinfo.PIVMIN, 2.2e-25);
    Vec first = {-1, 0, 1};  // at the first step
    ierr = -1;
    bostra::sptou(rt::fvec<const double>(first.data(), 3), 2, rt::fvec<double>(u.data(), 3), ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(bostra::erinfo.PIVMIN, 2.2e-25);

    Vec b = {1, 2, 3}, x(3);
    // Unlike sptou, which returns ierr = 1, cholsol ends the run on this matrix, so the call needs
    // stop_status around it.
    EXPECT_EQ(test::stop_status([&] {
                  bostra::cholsol(rt::fvec<const double>(neg.data(), 6), rt::fmat<const double>(b.data(), 3, 1),
                                  rt::fmat<double>(x.data(), 3, 1), rt::fvec<double>(u.data(), 6), 3, 1, 1, 1, ierr);
              }),
              1);
    EXPECT_NE(term.output().find("***STOP IN +CHOLSOL+ DUE TO INDEFINITENESS OF +A+***"), std::string::npos);
}

TEST_F(Cholsol, TriangularSolvesInPlaceAndTheirPivotTest) {
    // U = [[2, 1], [0, 4]]: U x = (4, 8) gives x = (1, 2), in place.
    Vec u = {2, 1, 4}, y = {4, 8};
    int ierr = 0;
    // y is both right-hand side and result, so an entry must be read before it is overwritten.
    // Back substitution gives x2 = 8 / 4 = 2, then x1 = (4 - 1 * 2) / 2 = 1, exact in floating
    // point.
    bostra::siumr(rt::fvec<const double>(u.data(), 3), 2, 1, rt::fmat<const double>(y.data(), 2, 1),
                  rt::fmat<double>(y.data(), 2, 1), ierr);
    EXPECT_EQ(y, (Vec{1, 2}));
    EXPECT_EQ(ierr, 0);
    // U^T x = (2, 9) gives x = (1, 2).
    Vec b = {2, 9}, x(2);
    // Forward substitution: x1 = 2 / 2 = 1, then x2 = (9 - 1 * 1) / 4 = 2.
    bostra::situmr(rt::fvec<const double>(u.data(), 3), 2, 1, rt::fmat<const double>(b.data(), 2, 1),
                   rt::fmat<double>(x.data(), 2, 1), ierr);
    EXPECT_EQ(x, (Vec{1, 2}));
    EXPECT_EQ(ierr, 0);
    // The last pivot is tiny but not zero, so a plain comparison with zero would miss it.
    Vec small = {2, 1, 1e-30};
    bostra::siumr(rt::fvec<const double>(small.data(), 3), 2, 1, rt::fmat<const double>(b.data(), 2, 1),
                  rt::fmat<double>(x.data(), 2, 1), ierr);
    EXPECT_EQ(ierr, 1);
    // siumr has just left 1 here; without the reset the last check would pass even if situmr
    // reported nothing.
    ierr = 0;
    bostra::situmr(rt::fvec<const double>(small.data(), 3), 2, 1, rt::fmat<const double>(b.data(), 2, 1),
                   rt::fmat<double>(x.data(), 2, 1), ierr);
    EXPECT_EQ(ierr, 1);
}

}  // namespace
