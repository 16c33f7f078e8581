// Tests of the dense and band solvers: solutions, pivot reports, pauses and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "mutil/dense.hpp"
#include "runtime/kernel.hpp"
#include "support/program_profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

using namespace linalg;

namespace {

// Checks dense and band linear solvers by solving small systems and comparing the answers with an
// elimination that does not use the routines under test. Random cases start from one generator per
// test, so the order of draws fixes each matrix and right-hand side. The solvers work on flat
// column-major arrays, and several overwrite their input, which is why the tests keep copies
// before calling and compare against those. Failure cases use singular, nearly singular or
// indefinite matrices, and compare the reported codes and the exact text sent to the terminal or
// to the message table.
struct Sys {
    int n, ld;
    std::vector<double> a, b, x;  // matrix (column-major, ld), right-hand side, reference solution
};

Sys random_system(test::Rand& r, int n, int ld) {
    Sys s{n, ld, test::random_matrix(r, n, ld), {}, {}};
    for (int i = 0; i < n; ++i) s.b.push_back(r());
    // Solved from the same a and b that are returned, reading entry (i, j) at i + j * ld, so the
    // padding rows between n and ld never enter the reference.
    s.x = test::dense_solve<double>(n, [&](int i, int j) { return s.a[i + j * ld]; }, s.b);
    return s;
}

struct Size {
    int n, ld;
};
// The pairs with ld above n, such as {3, 5}, catch a routine that steps from column to column by n
// instead of ld.
const Size kSizes[] = {{1, 1}, {2, 2}, {3, 5}, {7, 7}, {12, 15}, {30, 30}};

using ProgramGuard = test::ProgramProfile;

// The kernels' messages caught as lines (the table installed before comes back afterwards).
struct Messages {
    std::vector<std::string> out, err;
    // Initialised before the constructor body runs, so it holds the table as it was before the two
    // handlers are replaced.
    rt::KernelServices old = rt::kernel_services();
    Messages() {
        auto& k = rt::kernel_services();
        // The handlers capture this, so the object must stay where it is until its destructor puts
        // the old table back.
        k.message = [this](std::string_view line) { out.emplace_back(line); };
        k.error_line = [this](std::string_view line) { err.emplace_back(line); };
    }
    ~Messages() { rt::kernel_services() = old; }
};

}  // namespace

TEST(Decomp, SolvesRandomSystemsLikeAnIndependentElimination) {
    test::Rand r(11);
    for (auto [n, ld] : kSizes) {
        for (int rep = 0; rep < 3; ++rep) {
            auto s = random_system(r, n, ld);
            // decomp and matinv both work in this copy; s.a must stay as drawn because the product
            // check below needs the original matrix.
            auto a = s.a;
            std::vector<int> ipvt(n);
            // Starts at a value other than 0, so the check passes only if decomp has set it.
            int info = -1;
            decomp(n, Mat(a.data(), ld), rt::fvec<int>(ipvt), info);
            EXPECT_EQ(info, 0);
            auto b = s.b;
            std::vector<double> x(n);
            gauss2(n, CMat(a.data(), ld), rt::fvec<const int>(ipvt), Vec(b), Vec(x));
            EXPECT_LT(test::rel_diff(x, s.x), 1e-12) << "n=" << n;

            // The inverse: A^-1 b equals the solution, and A A^-1 = I.
            std::vector<double> work(n);
            // Takes the factors and ipvt left by decomp and puts the inverse in their place, so it
            // has to come after gauss2, which still needs the factors.
            matinv(n, Mat(a.data(), ld), rt::fvec<const int>(ipvt), Vec(work));
            std::vector<double> xi(n, 0.0);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) xi[i] += a[i + j * ld] * s.b[j];
            EXPECT_LT(test::rel_diff(xi, s.x), 1e-12) << "n=" << n;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double p = 0;
                    // Row i of the original times column j of the inverse. Both arrays have the
                    // same leading dimension, so one ld serves for both.
                    for (int k = 0; k < n; ++k) p += s.a[i + k * ld] * a[k + j * ld];
                    EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12);
                }
        }
    }
}

TEST(Decomp, PermutationMatrix) {
    std::vector<double> a{0, 1, 1, 0};
    std::vector<int> ipvt(2);
    int info = -1;
    decomp(2, Mat(a.data(), 2), rt::fvec<int>(ipvt), info);
    EXPECT_EQ(info, 0);
    // Pivot rows are counted from 1: step 1 picks row 2 because a(1,1) is 0, and the last entry is
    // 2, the order of the matrix.
    EXPECT_EQ(ipvt, (std::vector<int>{2, 2}));
    std::vector<double> b{2, 3}, x(2);
    gauss2(2, CMat(a.data(), 2), rt::fvec<const int>(ipvt), Vec(b), Vec(x));
    // The equations read x2 = 2 and x1 = 3. The numbers are small integers with pivots of 1, so an
    // exact comparison holds.
    EXPECT_EQ(x, (std::vector<double>{3, 2}));
}

TEST(Decomp, SmallAndZeroPivotsArePrintedAndPause) {
    struct Case {
        test::Program program;
        std::vector<double> a;
        int n, info;
        const char* line;
    };
    // Matrices are listed by columns, so {0, 0, 1, 2} has a zero first column and no row exchange
    // can give a pivot. That yields info 1, the number of the failing step, while 1e-11 is
    // reported too but still accepted with info 0.
    const Case cases[] = {
        {test::Program::bostra, {0, 0, 1, 2}, 2, 1, " PIVOT= 0.0"},
        {test::Program::narvel, {0, 0, 1, 2}, 2, 1, " K,PIVOT= 1 0.0"},
        {test::Program::bostra, {1e-11}, 1, 0, " PIVOT= 1.0E-11"},
    };
    for (const auto& c : cases) {
        ProgramGuard pg(c.program);
        // The single newline answers the one pause; with no input left, the pause would end the
        // run, as the next test shows.
        rt::TerminalRedirect term("\n");
        auto a = c.a;
        std::vector<int> ipvt(c.n, 0);
        int info = -1;
        decomp(c.n, Mat(a.data(), c.n), rt::fvec<int>(ipvt), info);
        EXPECT_EQ(info, c.info);
        EXPECT_EQ(ipvt[0], 1);
        const std::string out = term.output();
        EXPECT_NE(out.find(std::string(c.line) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(c.program == test::Program::narvel ? "PAUSE - type anything" : "pause - type anything"),
                  std::string::npos);
        if (c.info == 1) EXPECT_EQ(a, c.a);  // nothing factorised
        else EXPECT_EQ(a[0], 1e-11);         // still a valid factor
    }
}

TEST(Decomp, PauseAtEndOfTerminalInputEndsTheRun) {
    rt::TerminalRedirect term("");
    std::vector<double> a{0.0};
    std::vector<int> ipvt(1);
    int info = 0;
    EXPECT_THROW(decomp(1, Mat(a.data(), 1), rt::fvec<int>(ipvt), info), rt::RunStop);
}

TEST(Tri, GausseSolvesRandomSystems) {
    test::Rand r(5);
    for (auto [n, ld] : kSizes) {
        auto s = random_system(r, n, ld);
        auto a = s.a;
        auto b = s.b;
        std::vector<double> x(n);
        // gausse leaves its factors in a, and the second solve below depends on them.
        gausse(Mat(a.data(), ld), Vec(b), Vec(x), n);
        EXPECT_LT(test::rel_diff(x, s.x), 1e-12) << "n=" << n;
        // rhsub leaves the factors alone: a second solve gives the same answer.
        auto b2 = s.b;
        std::vector<double> x2(n);
        auto f = a;
        // The solution comes before the right-hand side here, the reverse of gausse. Swapping two
        // Vec arguments would still compile.
        rhsub(CMat(a.data(), ld), Vec(x2), Vec(b2), n);
        EXPECT_EQ(a, f);
        EXPECT_EQ(x2, x);
    }
}

TEST(Tri, DiagonalMatrixIsLeftUnchanged) {
    std::vector<double> a{2, 0, 0, 0, 4, 0, 0, 0, -8};
    auto a0 = a;
    std::vector<double> b{1, 2, 3}, x(3);
    gausse(Mat(a.data(), 3), Vec(b), Vec(x), 3);
    EXPECT_EQ(a, a0);
    // 1/2, 2/4 and 3/-8 are all exact in binary, so equality can be asked for instead of a
    // tolerance.
    EXPECT_EQ(x, (std::vector<double>{0.5, 0.5, -0.375}));
}

TEST(Tri, LastPivotIsNotTested) {
    std::vector<double> a{1, 0, 0, 0};
    // The second pivot is 0 after elimination, yet tri returns normally. A normal return therefore
    // does not tell a caller that the last pivot is nonzero.
    tri(Mat(a.data(), 2), 2);
    EXPECT_EQ(a[3], 0.0);
}

TEST(Tri, SmallPivotEndsTheRun) {
    for (auto prog : {test::Program::bostra, test::Program::narvel}) {
        ProgramGuard pg(prog);
        rt::TerminalRedirect term;
        // By columns this is a(1,1) = 0 with ones elsewhere. Its determinant is -1, so a row
        // exchange would rescue it; tri stops at equation 1 instead.
        std::vector<double> a{0, 1, 1, 1};
        EXPECT_EQ(test::stop_status([&a] { tri(Mat(a.data(), 2), 2); }), rt::kStatusError);
        if (prog == test::Program::bostra)
            EXPECT_EQ(term.output(), " REDUCTION FAILED DUE TO SMALL PIVOTEQUATION NO.    1 0.000E+00\n");
        else
            EXPECT_EQ(term.output(), "\n reduction failed due to small pivot\n equation no.    1 pivot  0.000E+00\n");
    }
}

TEST(Invert, InverseTimesMatrixIsIdentity) {
    test::Rand r(3);
    for (auto [n, ld] : kSizes) {
        auto a = test::random_matrix(r, n, ld);
        auto a0 = a;
        std::vector<double> ainv(static_cast<std::size_t>(ld) * n, 0), w(static_cast<std::size_t>(ld) * n), v(ld);
        invert(CMat(a.data(), ld), Mat(ainv.data(), ld), Mat(w.data(), ld), Vec(v), n);
        // The input matrix must survive, since the product below multiplies it by the computed
        // inverse.
        EXPECT_EQ(a, a0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double p = 0;
                for (int k = 0; k < n; ++k) p += a[i + k * ld] * ainv[k + j * ld];
                EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12);
            }
    }
}

TEST(Chlsky, SolvesRandomSystems) {
    test::Rand r(7);
    for (auto [n, ld] : kSizes) {
        (void)ld;
        auto s = random_system(r, n, n);
        // Mix the rows so that interchanges happen.
        auto a = s.a;
        auto b = s.b;
        // The right-hand side goes in through b and the solution comes back in it. The matrix is
        // packed, with n as leading dimension, so ld plays no part in this test.
        chlsky(Mat(a.data(), n, n), n, Vec(b));
        EXPECT_LT(test::rel_diff(b, s.x), 1e-12) << "n=" << n;
    }
}

TEST(Chlsky, ExchangesRowsForTheLargestPivot) {
    // Column 1 has its largest entry in row 3; the solution is independent of the order.
    std::vector<double> a{1, 2, 9, 0, 1, 3, 2, 1, 1};  // columns
    std::vector<double> b{1, 2, 3};
    // The reference has to be computed first: the lambda reads a, and chlsky is given writable
    // views of both a and b.
    auto x = test::dense_solve<double>(3, [&](int i, int j) { return a[i + 3 * j]; }, b);
    chlsky(Mat(a.data(), 3, 3), 3, Vec(b));
    EXPECT_LT(test::rel_diff(b, x), 1e-14);
}

namespace {

// A random symmetric positive definite band matrix of order n with nc sub-diagonals.
std::vector<double> random_band(test::Rand& r, int n, int nc, std::vector<double>& full) {
    full.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int k = 1; k <= nc && i - k >= 0; ++k) {
            double v = r();
            full[i + (i - k) * n] = v;
            full[(i - k) + i * n] = v;
        }
        // A row has at most 2 * nc entries off the diagonal, so with draws below 1 in size the
        // diagonal outweighs their sum, which makes the symmetric matrix positive definite.
        full[i + i * n] = 2.0 * nc + 1.0 + r();
    }
    std::vector<double> band(static_cast<std::size_t>(n) * (nc + 1), 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k <= nc && i - k >= 0; ++k) band[i + (nc - k) * n] = full[i + (i - k) * n];
    return band;
}

// Determinant by an independent elimination.
double det(std::vector<double> a, int n) {
    double d = 1;
    for (int k = 0; k < n; ++k) {
        // The determinant is the product of the pivots. No rows are exchanged, which suits
        // positive definite input because its pivots are all positive.
        d *= a[k + k * n];
        for (int i = k + 1; i < n; ++i) {
            double f = a[i + k * n] / a[k + k * n];
            for (int j = k; j < n; ++j) a[i + j * n] -= f * a[k + j * n];
        }
    }
    return d;
}

}  // namespace

TEST(Ludapb, FactorDeterminantAndSolve) {
    test::Rand r(17);
    // The pairs run from purely diagonal (nc = 0) to completely filled (12 with 11 sub-diagonals).
    for (auto [n, nc] : std::vector<std::pair<int, int>>{{1, 0}, {5, 0}, {6, 1}, {9, 3}, {40, 4}, {12, 11}}) {
        std::vector<double> full;
        auto band = random_band(r, n, nc, full);
        // Filled with -99 rather than 0, so that a solve relying on a slot ludapb had not set
        // would be likely to miss the reference.
        std::vector<double> ul(static_cast<std::size_t>(n) * (nc + 1), -99.0);
        double d1 = 0, d2 = 0;
        int ier = -1;
        ludapb(CMat(band.data(), n), n, nc, Mat(ul.data(), n), d1, d2, ier);
        ASSERT_EQ(ier, 0);
        // The determinant is returned as d1 * 2^d2, with d1 kept above 1/16 and at most 1 in size,
        // and d2 moving in steps of 4. This keeps large products within range.
        EXPECT_GT(std::fabs(d1), 0.0625);
        EXPECT_LE(std::fabs(d1), 1.0);
        EXPECT_EQ(std::fmod(d2, 4.0), 0.0);
        const double want = det(full, n);
        // Testing the ratio makes the tolerance relative, whatever the size of the determinant.
        EXPECT_NEAR(d1 * std::pow(2.0, d2) / want, 1.0, 1e-12) << "n=" << n << " nc=" << nc;

        std::vector<double> b(n);
        for (auto& v : b) v = r();
        // The bound n - 1 keeps at least the last entry random: n = 5 clears entries 0 to 2, and n
        // = 1 clears none.
        for (int k = 0; k < std::min(3, n - 1); ++k) b[k] = 0;  // leading zeros take the short path
        auto b0 = b;
        std::vector<double> x(n);
        luelpb(CMat(ul.data(), n), CVec(b), n, nc, Vec(x));
        EXPECT_EQ(b, b0);
        auto xr = test::dense_solve<double>(n, [&](int i, int j) { return full[i + j * n]; }, b);
        EXPECT_LT(test::rel_diff(x, xr), 1e-12) << "n=" << n << " nc=" << nc;
    }
}

TEST(Ludapb, DiagonalDeterminantSteps) {
    std::vector<double> b{2.0};
    std::vector<double> ul(1);
    double d1, d2;
    int ier;
    ludapb(CMat(b.data(), 1), 1, 0, Mat(ul.data(), 1), d1, d2, ier);
    // 2 exceeds 1, so it is divided by 16 once: 0.125 * 2^4 = 2.
    EXPECT_EQ(d1, 0.125);
    EXPECT_EQ(d2, 4.0);
    std::vector<double> b2{2.0, 8.0}, ul2(2);
    ludapb(CMat(b2.data(), 2), 2, 0, Mat(ul2.data(), 2), d1, d2, ier);
    // The product 2 * 8 = 16 is held as 1.0 * 2^4; a d1 of exactly 1 is not scaled again.
    EXPECT_EQ(d1, 1.0);
    EXPECT_EQ(d2, 4.0);
    // The factor's diagonal is stored as the reciprocal of the pivot's square root.
    EXPECT_EQ(ul2[0], 1.0 / std::sqrt(2.0));
    EXPECT_EQ(ul2[1], 1.0 / std::sqrt(8.0));
}

TEST(Ludapb, NotPositiveDefiniteIsReported) {
    Messages m;
    // Order 3 with one sub-diagonal; row 2 makes it indefinite.
    std::vector<double> b{0.0, 3.0, 0.5, 4.0, 1.0, 2.0};
    std::vector<double> ul(6);
    double d1, d2;
    int ier = 0;
    // With diagonal 4, 1, 2 and sub-diagonal 3, 0.5, the second pivot is 1 - 3 * 3 / 4 = -1.25, so
    // the factorisation fails there.
    ludapb(CMat(b.data(), 3), 3, 1, Mat(ul.data(), 3), d1, d2, ier);
    EXPECT_EQ(ier, 129);
    EXPECT_EQ(m.out, (std::vector<std::string>{" ERROR IN LUDAPB ,  IER=  129"}));
    // The error lines repeat the message and then list each band row with its number, sub-diagonal
    // entry first and diagonal last.
    EXPECT_EQ(m.err, (std::vector<std::string>{" ERROR IN LUDAPB ,  IER=  129", "   1  0.0000  4.0000",
                                               "   2  3.0000  1.0000", "   3  0.5000  2.0000"}));
}

TEST(Ludapb, BandRowsWrapAfterTenEntries) {
    Messages m;
    const int n = 1, nc = 11;
    std::vector<double> b(12, 0.0);
    // With n = 1 the twelve band columns are twelve consecutive values, and the last one is the
    // diagonal.
    b[11] = -1.0;  // a negative diagonal
    std::vector<double> ul(12);
    double d1, d2;
    int ier = 0;
    ludapb(CMat(b.data(), n), n, nc, Mat(ul.data(), n), d1, d2, ier);
    EXPECT_EQ(ier, 129);
    // Two lines for the row: ten entries, then the remaining two.
    ASSERT_EQ(m.err.size(), 3u);
    std::string first = "   1";
    for (int j = 1; j <= 10; ++j) first += "  0.0000";
    EXPECT_EQ(m.err[1], first);
    // The continuation line has four blanks in place of the row number, then entries eight
    // characters wide as on the first line.
    EXPECT_EQ(m.err[2], "      0.0000 -1.0000");
}
