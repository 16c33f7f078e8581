// The dense LU driver against an independent dense solve and determinant, and its edge cases:
// order 1, the pivot threshold, ties, the determinant line, the stop on a zero pivot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"

namespace {

using Vec = std::vector<double>;

struct Lu {
    int n, nrhs;
    Vec a, b, x;
    std::vector<int> ip, ipw;
    int isign = 0, ierr = -1;
    double dlog = 0;
    Lu(Vec a0, int n0, Vec b0, int nrhs0)
        : n(n0), nrhs(nrhs0), a(std::move(a0)), b(std::move(b0)), x(b.size(), 0.0), ip(static_cast<std::size_t>(n), 0),
          ipw(static_cast<std::size_t>(n), 0) {}
    void call(int idec, int isol, int col = 0, int ncols = -1) {
        if (ncols < 0) ncols = nrhs;
        const std::size_t off = static_cast<std::size_t>(col) * n;
        bostra::usol(rt::fmat<double>(a.data(), n, n), rt::fmat<const double>(b.data() + off, n, ncols),
                     rt::fmat<double>(x.data() + off, n, ncols), rt::fvec<int>(ip.data(), n),
                     rt::fvec<int>(ipw.data(), n), n, ncols, isign, dlog, idec, isol, ierr);
    }
};

// log10 |det| and the sign of det, by an independent elimination with row swaps.
std::pair<double, int> ref_det(const Vec& a0, int n) {
    std::vector<Vec> a(static_cast<std::size_t>(n), Vec(static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i][j] = a0[i + static_cast<std::size_t>(j) * n];
    double lg = 0;
    int sign = 1;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
        if (p != k) std::swap(a[k], a[p]), sign = -sign;
        lg += std::log10(std::fabs(a[k][k]));
        if (a[k][k] < 0) sign = -sign;
        for (int i = k + 1; i < n; ++i) {
            double f = a[i][k] / a[k][k];
            for (int j = k; j < n; ++j) a[i][j] -= f * a[k][j];
        }
    }
    return {lg, sign};
}

class Usol : public ::testing::Test {
protected:
    void SetUp() override { bostra::erinfo = {}; }
    rt::TerminalRedirect term;
};

TEST_F(Usol, SolvesRandomUnsymmetricSystemsLikeADenseSolve) {
    test::Rand r(80);
    const int orders[][2] = {{1, 1}, {2, 3}, {7, 1}, {31, 12}, {100, 375}, {208, 375}, {208, 1}};
    for (auto [n, nrhs] : orders) {
        SCOPED_TRACE(n);
        Vec a0(static_cast<std::size_t>(n) * n);
        for (auto& v : a0) v = r();  // not diagonally dominant: pivoting matters
        Vec b(static_cast<std::size_t>(n) * nrhs);
        for (auto& v : b) v = r();
        Lu lu(a0, n, b, nrhs);
        lu.call(1, 1);
        EXPECT_EQ(lu.ierr, 0);
        for (int c = 0; c < nrhs; c += std::max(1, nrhs / 7)) {
            Vec bc(b.begin() + static_cast<long>(c) * n, b.begin() + static_cast<long>(c + 1) * n);
            Vec ref = test::dense_solve<double>(n, [&](int i, int j) { return a0[i + static_cast<std::size_t>(j) * n]; }, bc);
            Vec got(lu.x.begin() + static_cast<long>(c) * n, lu.x.begin() + static_cast<long>(c + 1) * n);
            EXPECT_LT(test::rel_diff(got, ref), 1e-9);
        }
        // IP is a permutation that a further call leaves alone; IPW comes back sorted.
        std::vector<int> sorted = lu.ip;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> ident(static_cast<std::size_t>(n));
        std::iota(ident.begin(), ident.end(), 1);
        EXPECT_EQ(sorted, ident);
        EXPECT_EQ(lu.ipw, ident);
        auto [lg, sg] = ref_det(a0, n);
        EXPECT_NEAR(lu.dlog, lg, 1e-9 * std::max(1.0, std::fabs(lg)));
        EXPECT_EQ(lu.isign, sg);

        // Solving column after column with the kept factors gives the same bits.
        const std::vector<int> ip = lu.ip;
        const Vec whole = lu.x;
        std::fill(lu.x.begin(), lu.x.end(), 0.0);
        for (int c = 0; c < nrhs; ++c) lu.call(0, 1, c, 1);
        EXPECT_EQ(lu.x, whole);
        EXPECT_EQ(lu.ip, ip);
    }
}

// Several right-hand sides in one call (taken four at a time, and the rest) give each column
// the same solution, bit for bit, as a call for that column alone.
TEST_F(Usol, ManyColumnsAtOnceSolveEachColumnAsAlone) {
    std::mt19937 g(17);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int n : {1, 2, 5, 13, 40})
        for (int nrhs : {2, 4, 7, 9}) {
            SCOPED_TRACE(testing::Message() << "N " << n << " NRHS " << nrhs);
            Vec a(static_cast<std::size_t>(n) * n), b(static_cast<std::size_t>(n) * nrhs);
            for (double& v : a) v = d(g);
            for (double& v : b) v = d(g);
            Lu all(a, n, b, nrhs);
            all.call(1, 1);
            ASSERT_EQ(all.ierr, 0);
            Lu one(a, n, b, nrhs);
            one.call(1, 0);
            for (int c = 0; c < nrhs; ++c) one.call(0, 1, c, 1);
            EXPECT_EQ(all.x, one.x);
        }
}

TEST_F(Usol, EdgeCases) {
    struct Case {
        const char* what;
        int n;
        Vec a;
        int ierr;
        std::vector<int> ip;  // empty: not checked
        double x1;            // the first solution value for b = (1, 2, ...)
        std::string printed;  // a part of the terminal output ("" : nothing printed)
    };
    const double pmin = 2.2e-25;
    const double above = std::nextafter(pmin, 1.0);
    const Case cases[] = {
        {"order 1", 1, {4.0}, 0, {1}, 0.25, ""},
        {"order 1 at the threshold", 1, {pmin}, 1, {1}, 0, "zero pivot in   1  row"},
        {"order 1 above the threshold", 1, {above}, 0, {1}, 1 / above, ""},
        {"a column whose largest magnitude is the threshold", 2, {pmin, -pmin, 1, 1}, 1, {}, 0, "zero pivot in   1  row"},
        {"a last pivot at the threshold", 2, {1, 0, 0, pmin}, 1, {}, 0, "zero pivot in   2  row"},
        {"a last pivot just above it", 2, {1, 0, 0, above}, 0, {1, 2}, 1, ""},
        {"a tie: the later row wins", 2, {2, -2, 1, 3}, 0, {2, 1}, 0.125, ""},
        {"a three-way tie", 3, {1, -1, 1, 0, 1, 0, 0, 0, 1}, 0, {3, 2, 1}, 1, ""},
        {"the identity", 2, {1, 0, 0, 1}, 0, {1, 2}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        term.clear_output();
        Vec b(static_cast<std::size_t>(c.n));
        std::iota(b.begin(), b.end(), 1.0);
        Lu lu(c.a, c.n, b, 1);
        int ierr = -1;
        std::vector<int> ip(static_cast<std::size_t>(c.n));
        Vec a = c.a;
        bostra::sludcp(rt::fmat<double>(a.data(), c.n, c.n), c.n, rt::fvec<int>(ip.data(), c.n), ierr);
        EXPECT_EQ(ierr, c.ierr);
        if (!c.ip.empty()) {
            EXPECT_EQ(ip, c.ip);
        }
        if (c.ierr == 0) {
            term.clear_output();
            lu.call(1, 1);
            EXPECT_DOUBLE_EQ(lu.x[0], c.x1);
        }
        if (c.printed.empty()) {
            EXPECT_EQ(term.output(), "");
        } else {
            EXPECT_NE(term.output().find(c.printed), std::string::npos) << term.output();
        }
    }
}

TEST_F(Usol, DeterminantLines) {
    // A row exchange with positive pivots: det = -1, printed with a D exponent, then a blank line.
    Lu swap({0, 1, 1, 0}, 2, {1, 2}, 1);
    swap.call(1, 1);
    EXPECT_EQ(swap.isign, -1);
    EXPECT_EQ(swap.dlog, 0.0);
    EXPECT_EQ(term.output(),
              "     **** det(log10(a)) =     0.000000000000000D+00   sign(det(a)) = -1  ****\n\n");
    EXPECT_EQ(swap.x, (Vec{2, 1}));
    term.clear_output();
    Lu ident({1, 0, 0, 1}, 2, {1, 2}, 1);
    ident.call(1, 1);
    EXPECT_EQ(ident.isign, 1);
    EXPECT_EQ(ident.dlog, 0.0);
    EXPECT_EQ(term.output(), "");
    // log10 |det| of diag(-100, 1000) is 5.
    term.clear_output();
    Lu neg({-100, 0, 0, 1000}, 2, {1, 2}, 1);
    neg.call(1, 0);
    EXPECT_NE(term.output().find("0.500000000000000D+01   sign(det(a)) = -1"), std::string::npos) << term.output();
}

TEST_F(Usol, ZeroPivotStopsTheRun) {
    Lu lu({1, 2, 2, 4}, 2, {1, 1}, 1);
    EXPECT_EQ(test::stop_status([&] { lu.call(1, 1); }), 1);
    EXPECT_EQ(term.output(), "      **** zero pivot in   2  row ****\n"
                             " ***STOP IN +USOL+ DUE TO SINGULARITY OF +A+ ***\n");
}

TEST_F(Usol, SingularDeterminantAfterAZeroPivot) {
    // srldet on factors with a zero pivot: -BIGNUM, the sign of the pivots before it.
    Vec a = {-3, 0, 0, 0};
    std::vector<int> ipw = {1, 2};
    int isign = 0;
    double dlog = 0;
    bostra::srldet(rt::fmat<const double>(a.data(), 2, 2), 2, rt::fvec<int>(ipw.data(), 2), isign, dlog);
    EXPECT_EQ(dlog, -1.8e25);
    EXPECT_EQ(isign, -1);
}

}  // namespace
