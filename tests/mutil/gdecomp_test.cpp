// Tests of the dense and banded LU family with partial pivoting: the kernel's own cases, the
// messages and stops, and solutions against an independent elimination.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mutil/dense.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/program_profile.hpp"
#include "support/stop_status.hpp"

namespace gdecomp_test {

using linalg::CMat;
using linalg::Mat;
using linalg::Vec;

// A band matrix of order n (lower bandwidth iq, upper ip), dense row-major for the reference
// and in the widened band storage of gdecompb.
struct Band {
    int n, iq, ip, nc;
    std::vector<double> dense;  // n * n, row-major
    std::vector<double> store;  // nc * n, column-major
    double m(int i, int j) const { return dense[static_cast<std::size_t>(i) * n + j]; }  // 0-based
};

Band make_band(int n, int iq, int ip, const std::function<double(int, int)>& value) {
    Band b{n, iq, ip, std::min(2 * iq + ip + 1, n), std::vector<double>(static_cast<std::size_t>(n) * n, 0.0), {}};
    b.store.assign(static_cast<std::size_t>(b.nc) * n, 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            if (j > i + ip || i > j + iq) continue;
            const double v = value(i, j);
            b.dense[static_cast<std::size_t>(i - 1) * n + (j - 1)] = v;
            b.store[(linalg::indb(i, j, iq, ip, n) - 1) + static_cast<std::size_t>(j - 1) * b.nc] = v;
        }
    return b;
}

std::vector<double> random_vector(test::Rand& r, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(r());
    return v;
}

TEST(Gdecomp, TwoByTwoFactorsAndSolve) {
    test::ProgramProfile pg(test::Program::bostra);
    // Rows (2, 1) and (4, 3), column-major; the second row is the pivot.
    std::vector<double> a{2, 4, 1, 3};
    std::vector<int> ipvt(2, 0);
    linalg::gdecomp(Mat(a.data(), 2), 2, rt::fvec<int>(ipvt));
    EXPECT_EQ(ipvt[0], 2);
    EXPECT_EQ(a, (std::vector<double>{4, 0.5, 3, -0.5}));
    std::vector<double> b{1, 2};  // A (0.5, 0)
    linalg::linvpx(CMat(a.data(), 2), Vec(b), 2, rt::fvec<const int>(ipvt));
    linalg::uinvx(CMat(a.data(), 2), Vec(b), 2);
    EXPECT_EQ(b, (std::vector<double>{0.5, 0.0}));
}

TEST(Gdecomp, SolvesRandomSystemsWithInterchanges) {
    test::ProgramProfile pg(test::Program::bostra);
    test::Rand r(85);
    for (int n : {1, 2, 5, 13, 40}) {
        const int ld = n + 3;
        std::vector<double> a(static_cast<std::size_t>(ld) * n, 0.0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) a[i + static_cast<std::size_t>(j) * ld] = r();
        const auto b = random_vector(r, n);
        const auto ref = test::dense_solve<double>(n, [&](int i, int j) { return a[i + static_cast<std::size_t>(j) * ld]; }, b);
        std::vector<int> ipvt(n, 0);
        linalg::gdecomp(Mat(a.data(), ld), n, rt::fvec<int>(ipvt));
        auto x = b;
        linalg::linvpx(CMat(a.data(), ld), Vec(x), n, rt::fvec<const int>(ipvt));
        linalg::uinvx(CMat(a.data(), ld), Vec(x), n);
        EXPECT_LT(test::rel_diff(x, ref), 1e-9) << "n=" << n;
    }
}

// Small pivots stop the run with the program's message, the last pivot included.
TEST(Gdecomp, SmallPivotsStopTheRun) {
    struct Case {
        test::Program program;
        std::vector<double> a;  // 2 x 2, column-major
        const char* line;
    };
    const Case cases[] = {
        {test::Program::bostra, {0, 0, 1, 2}, " SMALL PIVOT = 0.0\n"},           // zero first column
        {test::Program::narvel, {0, 0, 1, 2}, " SMALL PIVOT,k,vm = 1 0.0\n"},
        {test::Program::bostra, {1, 2, 2, 4}, " SMALL PIVOT = 0.0\n"},           // singular in the last pivot only
        {test::Program::narvel, {1, 2, 2, 4}, " SMALL PIVOT,k,vm = 2 0.0\n"},
        {test::Program::bostra, {1e-21, 0, 0, 1}, " SMALL PIVOT = 1.0E-21\n"},   // below the single threshold
    };
    for (const auto& c : cases) {
        test::ProgramProfile pg(c.program);
        rt::TerminalRedirect term;
        auto a = c.a;
        std::vector<int> ipvt(2, 0);
        EXPECT_EQ(test::stop_status([&] { linalg::gdecomp(Mat(a.data(), 2), 2, rt::fvec<int>(ipvt)); }), 1);
        EXPECT_NE(term.output().find(c.line), std::string::npos) << term.output();
    }
    // narvel's threshold is much smaller: 1e-21 is an acceptable pivot there.
    test::ProgramProfile pg(test::Program::narvel);
    std::vector<double> a{1e-21, 0, 0, 1};
    std::vector<int> ipvt(2, 0);
    EXPECT_EQ(test::stop_status([&] { linalg::gdecomp(Mat(a.data(), 2), 2, rt::fvec<int>(ipvt)); }), -1);
}

TEST(Ind, StorageRowsAndRangeStops) {
    test::ProgramProfile pg(test::Program::bostra);
    struct Case {
        int i, j, iq, ip, n, row;  // row 0: stops
        const char* line;
    };
    const Case cases[] = {
        {1, 1, 1, 2, 5, 1, ""},
        {3, 4, 1, 2, 5, 2, ""},
        {5, 4, 1, 2, 5, 4, ""},
        {2, 3, 1, 2, 5, 2, ""},  // column within the first IP + 1: row I
        {1, 4, 1, 2, 5, 0, " IND: I,J OUT OF RANGE, I,J,IQ,IP,N= 1 4 1 2 5\n"},
        {4, 2, 1, 2, 5, 0, " IND: I,J OUT OF RANGE, I,J,IQ,IP,N= 4 2 1 2 5\n"},
        {6, 5, 1, 2, 5, 0, " IND: I,J OUT OF RANGE, I,J,IQ,IP,N= 6 5 1 2 5\n"},
    };
    for (const auto& c : cases) {
        rt::TerminalRedirect term;
        int row = 0;
        const int st = test::stop_status([&] { row = linalg::ind(c.i, c.j, c.iq, c.ip, c.n); });
        if (c.row) {
            EXPECT_EQ(st, -1);
            EXPECT_EQ(row, c.row) << c.i << "," << c.j;
        } else {
            EXPECT_EQ(st, 1);
            EXPECT_NE(term.output().find(c.line), std::string::npos) << term.output();
        }
    }
}

TEST(Gdecompb, ReportsRowsAndMinimumPivot) {
    test::ProgramProfile pg(test::Program::bostra);
    {  // N = 1: only the minimum-pivot line.
        rt::TerminalRedirect term;
        std::vector<double> a{3.0};
        std::vector<int> ipvt(1, 0);
        linalg::gdecompb(Mat(a.data(), 1), 1, 0, 0, rt::fvec<int>(ipvt));
        const std::string out = term.output();
        // The starting minimum, 1e20 in single precision, and |A(1, 1)|.
        EXPECT_EQ(out, " MINIMUM PIVOT = 100000002004087734272.0 3.0\n");
    }
    {  // Tridiagonal of order 3, diagonal 4: two rows processed, pivots 4, 3.75, 56/15.
        auto b = make_band(3, 1, 1, [](int i, int j) { return i == j ? 4.0 : 1.0; });
        rt::TerminalRedirect term;
        std::vector<int> ipvt(3, 0);
        linalg::gdecompb(Mat(b.store.data(), b.nc), 3, 1, 1, rt::fvec<int>(ipvt));
        EXPECT_EQ(term.output(), " PROCESSING ROW K= 1\n PROCESSING ROW K= 2\n MINIMUM PIVOT = 3.75 " +
                                     rt::fmt::real(std::fabs(4.0 - 1.0 / 3.75)) + "\n");
    }
}

TEST(Gdecompb, StopsOnNarrowStorageAndSmallPivots) {
    test::ProgramProfile pg(test::Program::bostra);
    struct Case {
        std::vector<double> dense;  // 3 x 3, row-major, tridiagonal
        int nc;
        const char* line;
    };
    const Case cases[] = {
        {{1, 1, 0, 1, 1, 1, 0, 1, 1}, 3, " GDECOMPB: NC TOO SMALL, NC,IP,IQ= 3 1 1\n"},  // needs 2 IQ + IP + 1 = 4 > N: 3 is enough
        {{0, 1, 0, 0, 1, 1, 0, 1, 1}, 3, " SMALL PIVOT = 0.0\n"},                        // zero first column
        {{1, 1, 0, 1, 1, 1, 0, 0, 1}, 3, " SMALL PIVOT = 0.0\n"},                        // zero second pivot
        {{1, 1, 0, 1, 2, 1, 0, 1, 1}, 3, " SMALL PIVOT = 0.0\n"},                        // singular in the last pivot only
        {{1, 1, 0, 1, 1, 1, 0, 1, 1}, 2, " GDECOMPB: NC TOO SMALL, NC,IP,IQ= 2 1 1\n"},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        auto b = make_band(3, 1, 1, [&](int i, int j) { return c.dense[(i - 1) * 3 + (j - 1)]; });
        std::vector<double> store(static_cast<std::size_t>(c.nc) * 3, 0.0);
        for (int j = 0; j < 3; ++j)
            for (int r = 0; r < std::min(c.nc, b.nc); ++r) store[r + j * c.nc] = b.store[r + j * b.nc];
        rt::TerminalRedirect term;
        std::vector<int> ipvt(3, 0);
        const int st = test::stop_status([&] { linalg::gdecompb(Mat(store.data(), c.nc), 3, 1, 1, rt::fvec<int>(ipvt)); });
        if (k == 0) {
            EXPECT_EQ(st, -1);
            EXPECT_EQ(term.output().find("NC TOO SMALL"), std::string::npos);
        } else {
            EXPECT_EQ(st, 1) << k;
            EXPECT_NE(term.output().find(c.line), std::string::npos) << k << term.output();
        }
    }
}

// Random band matrices without diagonal dominance need row exchanges; the factors keep the
// fill-in so that the banded solve matches the dense one.
TEST(Gdecompb, SolvesBandSystemsThatNeedRowExchanges) {
    test::ProgramProfile pg(test::Program::bostra);
    test::Rand r(1985);
    struct Shape {
        int n, iq, ip;
    };
    const Shape shapes[] = {{2, 1, 1}, {6, 1, 1}, {9, 2, 1}, {12, 1, 3}, {15, 3, 2}, {8, 7, 7}, {10, 0, 2}};
    for (auto [n, iq, ip] : shapes) {
        auto b = make_band(n, iq, ip, [&](int, int) { return r(); });
        const auto rhs = random_vector(r, n);
        const auto ref = test::dense_solve<double>(n, [&](int i, int j) { return b.m(i, j); }, rhs);
        std::vector<int> ipvt(n, 0);
        rt::TerminalRedirect term;
        linalg::gdecompb(Mat(b.store.data(), b.nc), n, iq, ip, rt::fvec<int>(ipvt));
        const CMat f(b.store.data(), b.nc);
        auto x = rhs;
        linalg::linvpxb(f, Vec(x), iq, ip, n, rt::fvec<const int>(ipvt));
        auto xi = rhs;
        linalg::linvpxib(f, Vec(xi), n, n - 1, iq, ip, rt::fvec<const int>(ipvt));
        EXPECT_EQ(xi, x);
        linalg::uinvxb(f, Vec(x), iq, ip, n);
        EXPECT_LT(test::rel_diff(x, ref), 1e-9) << n << " " << iq << " " << ip;

        // xuinvb solves U^T y = c with U as stored.
        const auto c = random_vector(r, n);
        auto y = c;
        linalg::xuinvb(f, Vec(y), n, iq, ip);
        std::vector<double> uty(n, 0.0);
        for (int i = 1; i <= n; ++i)
            for (int j = std::max(1, i - ip - iq); j <= i; ++j)
                uty[i - 1] += f(linalg::indb(j, i, iq, ip, n), i) * y[j - 1];
        EXPECT_LT(test::rel_diff(uty, c), 1e-9);
    }
    // At least the larger shapes exchange rows (the fault this guards lives there).
    auto b = make_band(12, 1, 3, [&](int i, int j) { return i == j + 1 ? 2.0 : (i == j ? 0.5 : 1.0); });
    std::vector<int> ipvt(12, 0);
    rt::TerminalRedirect term;
    linalg::gdecompb(Mat(b.store.data(), b.nc), 12, 1, 3, rt::fvec<int>(ipvt));
    EXPECT_EQ(ipvt[0], 2);
    auto x = std::vector<double>(12, 1.0);
    const auto ref = test::dense_solve<double>(12, [&](int i, int j) { return b.m(i, j); }, x);
    const CMat f(b.store.data(), b.nc);
    linalg::linvpxb(f, Vec(x), 1, 3, 12, rt::fvec<const int>(ipvt));
    linalg::uinvxb(f, Vec(x), 1, 3, 12);
    EXPECT_LT(test::rel_diff(x, ref), 1e-12);
}

// Without interchanges (a column-dominant band), linvxb applies L^-1: L y = b.
TEST(Gdecompb, LinvxbAppliesTheLowerFactorWithoutInterchanges) {
    test::ProgramProfile pg(test::Program::bostra);
    test::Rand r(7);
    const int n = 10, iq = 2, ip = 1;
    auto b = make_band(n, iq, ip, [&](int i, int j) { return i == j ? 10.0 : r(); });
    std::vector<int> ipvt(n, 0);
    rt::TerminalRedirect term;
    linalg::gdecompb(Mat(b.store.data(), b.nc), n, iq, ip, rt::fvec<int>(ipvt));
    for (int i = 1; i < n; ++i) ASSERT_EQ(ipvt[i - 1], i);
    const CMat f(b.store.data(), b.nc);
    const auto rhs = random_vector(r, n);
    auto y = rhs;
    linalg::linvxb(f, Vec(y), iq, ip, n);
    auto yp = rhs;
    linalg::linvpxb(f, Vec(yp), iq, ip, n, rt::fvec<const int>(ipvt));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], yp[i], 1e-13);
    std::vector<double> ly(y);
    for (int i = 2; i <= n; ++i)
        for (int j = std::max(1, i - iq); j < i; ++j) ly[i - 1] += f(linalg::indb(i, j, iq, ip, n), j) * y[j - 1];
    EXPECT_LT(test::rel_diff(ly, rhs), 1e-13);
}

}  // namespace gdecomp_test
