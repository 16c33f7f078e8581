// Complex dense solvers against an independent solve written here (Gauss-Jordan elimination
// with complete pivoting), on random well-conditioned systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mutil/dense.hpp"
#include "narvel/complex_solvers/zsolve.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace {

using cplx = std::complex<double>;
// Upper bound for relative_error: the 2-norm of the error over the 2-norm of the reference
// solution.
constexpr double kRelTol = 1e-12;

// Dense N x N matrix with leading dimension ld; the rows below N are padding that the
// solvers must neither read into the result nor write.
struct Matrix {
    int n, ld;
    std::vector<cplx> a;
    // Every entry starts as NaN, padding included, and callers then fill only rows 1 to n. A
    // solver that took padding into its arithmetic would carry NaN into the solution, and
    // EXPECT_LT fails on NaN.
    Matrix(int n_, int ld_) : n(n_), ld(ld_), a(static_cast<std::size_t>(ld_ * n_), cplx(std::nan(""), std::nan(""))) {}
    // Indices are 1-based and storage runs column by column: with ld = 5, element (2, 3) is a[1 +
    // 2 * 5] = a[11].
    cplx& operator()(int i, int j) { return a[static_cast<std::size_t>((i - 1) + (j - 1) * ld)]; }
    cplx operator()(int i, int j) const { return a[static_cast<std::size_t>((i - 1) + (j - 1) * ld)]; }
    // The view points into this matrix's own storage, so it must not outlive the matrix, and a
    // solver writing through it overwrites the entries.
    rt::fmat<cplx> view() { return {a.data(), ld, n}; }
    rt::fmat<const cplx> cview() const { return {a.data(), ld, n}; }
    // Looks for the constructor's NaN in rows n + 1 to ld of each column, for n = 3 and ld = 5
    // rows 4 and 5. With ld equal to n there is no padding and the answer is true.
    bool padding_untouched() const {
        for (int j = 1; j <= n; ++j) {
            for (int i = n + 1; i <= ld; ++i) {
                if (!std::isnan((*this)(i, j).real())) return false;
            }
        }
        return true;
    }
};

// A real matrix of leading dimension LD and N columns, and a read-only view of it.
rt::fmat<double> rview(std::vector<double>& a, int ld, int n) { return {a.data(), ld, n}; }
rt::fmat<const double> crview(const std::vector<double>& a, int ld, int n) { return {a.data(), ld, n}; }

// Solves A x = b by Gauss-Jordan elimination with complete pivoting.
std::vector<cplx> reference_solve(const Matrix& m, std::vector<cplx> b) {
    const int n = m.n;
    std::vector<std::vector<cplx>> a(static_cast<std::size_t>(n), std::vector<cplx>(static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i) {
        // Copies into 0-based rows and leaves the padding behind; the caller's matrix stays as it
        // was.
        for (int j = 0; j < n; ++j) a[i][j] = m(i + 1, j + 1);
    }
    // col[k] is the original index of the unknown now standing in column k; column swaps reorder
    // the unknowns, and this is what undoes it at the end.
    std::vector<int> col(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) col[j] = j;
    for (int k = 0; k < n; ++k) {
        int pr = k, pc = k;
        // Searches the whole remaining block, not just column k, so that each pivot is the largest
        // modulus left.
        for (int i = k; i < n; ++i) {
            for (int j = k; j < n; ++j) {
                if (std::abs(a[i][j]) > std::abs(a[pr][pc])) {
                    pr = i;
                    pc = j;
                }
            }
        }
        std::swap(a[k], a[pr]);
        std::swap(b[k], b[pr]);
        // The swap covers all rows, also those above k, because they still hold nonzero entries in
        // columns k and beyond.
        for (int i = 0; i < n; ++i) std::swap(a[i][k], a[i][pc]);
        std::swap(col[k], col[pc]);
        // Clears column k above the pivot as well as below it, so a diagonal system remains and no
        // back substitution is needed.
        for (int i = 0; i < n; ++i) {
            if (i == k) continue;
            // The factor must be taken before the next loop, whose first pass overwrites a[i][k].
            // Starting that loop at k is enough, since the pivot row is already zero to the left
            // of it.
            const cplx f = a[i][k] / a[k][k];
            for (int j = k; j < n; ++j) a[i][j] -= f * a[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<cplx> x(static_cast<std::size_t>(n));
    // Puts each unknown back in its original place: with col = {1, 0}, the first quotient is x[1].
    for (int k = 0; k < n; ++k) x[col[k]] = b[k] / a[k][k];
    return x;
}

double relative_error(const std::vector<cplx>& x, const std::vector<cplx>& ref, int n) {
    double num = 0.0, den = 0.0;
    for (int i = 0; i < n; ++i) {
        // std::norm is the squared modulus, so the root at the end gives a ratio of 2-norms.
        num += std::norm(x[i] - ref[i]);
        den += std::norm(ref[i]);
    }
    return std::sqrt(num / den);
}

// A random matrix; DOMINANT adds a diagonal that makes elimination without pivoting safe.
// REAL leaves the imaginary parts 0.
Matrix random_matrix(std::mt19937& g, int n, int ld, bool dominant, bool real) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix m(n, ld);
    for (int j = 1; j <= n; ++j) {
        // For a real matrix the second draw is skipped, so the generator advances once per entry
        // instead of twice.
        for (int i = 1; i <= n; ++i) m(i, j) = cplx(u(g), real ? 0.0 : u(g));
    }
    if (dominant) {
        // The real part of the diagonal ends up between n and n + 2. In a real matrix it therefore
        // outweighs the other n - 1 entries of its row, each at most 1 in size.
        for (int i = 1; i <= n; ++i) m(i, i) += cplx(n + 1.0, 0.0);
    } else {
        // The real part of the diagonal is now only between 1 and 3, so another entry of the
        // column can be larger and interchanges do occur.
        for (int i = 1; i <= n; ++i) m(i, i) += cplx(2.0, 0.0);
    }
    return m;
}

std::vector<cplx> random_vector(std::mt19937& g, int n) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<cplx> b(static_cast<std::size_t>(n));
    for (auto& v : b) v = cplx(u(g), u(g));
    return b;
}

std::vector<double> real_parts(const Matrix& m) {
    // Keeps the full ld by n layout, NaN padding included, so the same leading dimension addresses
    // the copy.
    std::vector<double> r(m.a.size());
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = m.a[i].real();
    return r;
}

struct Size {
    int n, ld;
};
// Covers order 1, where there is nothing to eliminate, and leading dimensions both equal to n and
// larger, the latter giving the padding check something to look at.
const std::vector<Size> kSizes = {{1, 1}, {2, 2}, {3, 5}, {7, 7}, {12, 15}, {30, 31}};

TEST(ZzGdecomp, SolvesRandomSystemsWithTheSubstitutions) {
    std::mt19937 g(11);
    // Captures the minimum pivot line that zz_gdecomp prints on each call.
    rt::TerminalRedirect term;
    for (const Size& s : kSizes) {
        for (int trial = 0; trial < 5; ++trial) {
            Matrix a = random_matrix(g, s.n, s.ld, false, false);
            // The factorisation overwrites a, so the reference solve needs this copy.
            const Matrix a0 = a;
            const std::vector<cplx> b0 = random_vector(g, s.n);
            std::vector<cplx> b = b0;
            std::vector<int> ipvt(static_cast<std::size_t>(std::max(s.n, 1)), 0);
            narvel::zz_gdecomp(a.view(), s.n, ipvt);
            // The lower factor with its interchanges goes first, then the upper triangle; both
            // work in place, and b ends as the solution.
            narvel::zz_linvpx(a.cview(), b, s.n, ipvt);
            narvel::zz_uinvx(a.cview(), b, s.n);
            EXPECT_LT(relative_error(b, reference_solve(a0, b0), s.n), kRelTol) << "N = " << s.n;
            EXPECT_TRUE(a.padding_untouched());
        }
    }
}

// The pivot rows are the ones of largest modulus: a matrix whose largest column entries lie
// below the diagonal is factorised with interchanges, and still solved.
TEST(ZzGdecomp, PivotsOnTheLargestModulusAndKeepsTheEarlierRowOnTies) {
    rt::TerminalRedirect term;
    // Rows (0, i) and (1, 0).
    Matrix a(2, 2);
    a(1, 1) = 0.0;
    a(1, 2) = cplx(0, 1);
    a(2, 1) = 1.0;
    a(2, 2) = 0.0;
    std::array<int, 1> ipvt = {0};
    narvel::zz_gdecomp(a.view(), 2, ipvt);
    // Column 1 holds 0 and 1, so row 2 moves up and the rows become (1, 0) and (0, i). Pivot rows
    // are counted from 1.
    EXPECT_EQ(ipvt[0], 2);
    EXPECT_EQ(a(1, 1), cplx(1, 0));
    EXPECT_EQ(a(1, 2), cplx(0, 0));
    EXPECT_EQ(a(2, 1), cplx(0, 0));  // the multiplier
    EXPECT_EQ(a(2, 2), cplx(0, 1));
    EXPECT_EQ(term.output(), " MINIMUM PIVOT = 1.0\n");

    // Equal moduli 3 (3 and 3i): the earlier row stays the pivot.
    Matrix t(2, 2);
    t(1, 1) = 3.0;
    t(2, 1) = cplx(0, 3);
    t(1, 2) = 1.0;
    t(2, 2) = 5.0;
    narvel::zz_gdecomp(t.view(), 2, ipvt);
    // ipvt still held 2 from the first matrix, so the 1 was written by this call.
    EXPECT_EQ(ipvt[0], 1);
    EXPECT_EQ(t(2, 1), cplx(0, 1));
    // The multiplier is 3i / 3 = i, which leaves 5 - i * 1 = 5 - i.
    EXPECT_EQ(t(2, 2), cplx(5, -1));
}

TEST(ZzGdecomp, OrderOneIsLeftUnchanged) {
    rt::TerminalRedirect term;
    cplx a[1] = {cplx(2, -3)};
    std::array<int, 1> ipvt = {-5};
    // Order 1 has no elimination step: the entry and the marker -5 must survive, and the printed
    // minimum is still its large starting value.
    narvel::zz_gdecomp(rt::fmat<cplx>(a, 1, 1), 1, ipvt);
    EXPECT_EQ(a[0], cplx(2, -3));
    EXPECT_EQ(ipvt[0], -5);
    EXPECT_EQ(term.output(), " MINIMUM PIVOT = 1.0E+32\n");
}

TEST(ZzGdecomp, SmallPivotEndsTheRun) {
    // Column 2 is zero from the diagonal down after step 1.
    Matrix a(3, 3);
    // Column 2 is twice column 1. Row 3 is the first pivot row, and elimination leaves 4 - (2/3) *
    // 6 = 0 and 2 - (1/3) * 6 = 0, so step 2 finds no pivot.
    const cplx rows[3][3] = {{1, 2, 3}, {2, 4, 1}, {3, 6, 2}};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) a(i, j) = rows[i - 1][j - 1];
    }
    std::array<int, 2> ipvt = {0, 0};
    rt::TerminalRedirect term;
    EXPECT_THROW(narvel::zz_gdecomp(a.view(), 3, ipvt), rt::RunStop);
    EXPECT_EQ(term.output(), " SMALL PIVOT,k,vm = 2 0.0\n");
}

TEST(Zlinvpx, SolvesRealFactorsWithComplexRightHandSides) {
    std::mt19937 g(23);
    for (const Size& s : kSizes) {
        for (int trial = 0; trial < 5; ++trial) {
            const Matrix a0 = random_matrix(g, s.n, s.ld, false, true);
            const std::vector<cplx> b0 = random_vector(g, s.n);
            // The real factors of decomp, partial pivoting in the same layout.
            std::vector<double> ar = real_parts(a0);
            std::vector<int> ipvt(static_cast<std::size_t>(s.n), 0);
            // Preset to a nonzero value, so that the 0 checked below must come from decomp.
            int info = -1;
            linalg::decomp(s.n, rt::fmat<double>(ar.data(), s.ld, s.n), rt::fvec<int>(ipvt), info);
            ASSERT_EQ(info, 0);
            std::vector<cplx> b = b0;
            narvel::zlinvpx(crview(ar, s.ld, s.n), b, s.n, ipvt);
            narvel::zuinvx(crview(ar, s.ld, s.n), b, s.n);
            EXPECT_LT(relative_error(b, reference_solve(a0, b0), s.n), kRelTol) << "N = " << s.n;
        }
    }
}

TEST(Ztri, SolvesRandomSystemsWithZzrhsub) {
    std::mt19937 g(5);
    for (const Size& s : kSizes) {
        for (int trial = 0; trial < 5; ++trial) {
            // ztri returns no pivot rows, as it factorises without interchanges; hence the
            // dominant diagonal.
            Matrix a = random_matrix(g, s.n, s.ld, true, false);
            const Matrix a0 = a;
            const std::vector<cplx> b0 = random_vector(g, s.n);
            std::vector<cplx> b = b0, x(static_cast<std::size_t>(s.n));
            narvel::ztri(a.view(), s.n);
            // Below the diagonal, A(j, i) keeps the numerator of the multiplier of step i, so
            // L(j, i) = A(j, i) / A(i, i) and the upper triangle U give back the matrix.
            for (int i = 2; i <= s.n; ++i) EXPECT_EQ(a(i, 1), a0(i, 1));
            double err = 0.0, norm = 0.0;
            for (int i = 1; i <= s.n; ++i) {
                for (int j = 1; j <= s.n; ++j) {
                    cplx lu = 0.0;
                    // L has a unit diagonal that is not stored, hence the 1.0 for k == i. For i =
                    // j = 2 the sum is a(2, 1) / a(1, 1) * a(1, 2) + a(2, 2).
                    for (int k = 1; k <= std::min(i, j); ++k) lu += (k == i ? 1.0 : a(i, k) / a(k, k)) * a(k, j);
                    err = std::max(err, std::abs(lu - a0(i, j)));
                    norm = std::max(norm, std::abs(a0(i, j)));
                }
            }
            EXPECT_LT(err, 1e-13 * norm * s.n);
            narvel::zzrhsub(a.cview(), x, b, s.n);
            EXPECT_LT(relative_error(x, reference_solve(a0, b0), s.n), kRelTol) << "N = " << s.n;
            EXPECT_TRUE(a.padding_untouched());
        }
    }
}

TEST(Ztri, SmallPivotEndsTheRunWithItsMessage) {
    struct Case {
        cplx a11;
        std::string line;
    };
    // 1.0E-30 as a 64-bit real lies below the single-precision threshold 1.0000000031710769E-30.
    const std::vector<Case> cases = {
        {cplx(0, 0), " equation no.    1 pivot  0.000E+00 0.000E+00"},
        {cplx(0, 1e-30), " equation no.    1 pivot  0.000E+00 0.100E-29"},
        {cplx(-6e-31, 6e-31), " equation no.    1 pivot -0.600E-30 0.600E-30"},
    };
    // The third pivot has modulus about 8.5e-31, below the threshold, while its parts add up to
    // 1.2e-30; a test on that sum would let it pass.
    for (const Case& c : cases) {
        cplx a[4] = {c.a11, 1.0, 1.0, 1.0};
        rt::TerminalRedirect term;
        EXPECT_THROW(narvel::ztri(rt::fmat<cplx>(a, 2, 2), 2), rt::RunStop);
        EXPECT_EQ(term.output(), "\n reduction failed due to small pivot\n" + c.line + "\n");
    }
    // Just above the threshold, and a zero last pivot, pass.
    cplx a[4] = {cplx(0, 2e-30), 1.0, 1.0, 0.0};
    rt::TerminalRedirect term;
    narvel::ztri(rt::fmat<cplx>(a, 2, 2), 2);
    EXPECT_EQ(term.output(), "");
}

TEST(Zrhsub, SolvesRealFactorsOfTriWithComplexRightHandSides) {
    std::mt19937 g(31);
    for (const Size& s : kSizes) {
        for (int trial = 0; trial < 5; ++trial) {
            const Matrix a0 = random_matrix(g, s.n, s.ld, true, true);
            const std::vector<cplx> b0 = random_vector(g, s.n);
            std::vector<double> ar = real_parts(a0);
            // tri replaces ar by its factors, which zrhsub then reads; the reference solve uses
            // the untouched a0.
            linalg::tri(rt::fmat<double>(ar.data(), s.ld, s.n), s.n);
            std::vector<cplx> b = b0, x(static_cast<std::size_t>(s.n));
            narvel::zrhsub(crview(ar, s.ld, s.n), x, b, s.n);
            EXPECT_LT(relative_error(x, reference_solve(a0, b0), s.n), kRelTol) << "N = " << s.n;
        }
    }
}

TEST(Zgausse, SolvesRealSystemsWithComplexRightHandSides) {
    std::mt19937 g(37);
    for (const Size& s : kSizes) {
        for (int trial = 0; trial < 5; ++trial) {
            const Matrix a0 = random_matrix(g, s.n, s.ld, true, true);
            const std::vector<cplx> b0 = random_vector(g, s.n);
            std::vector<double> ar = real_parts(a0);
            std::vector<cplx> b = b0, x(static_cast<std::size_t>(s.n));
            // Factorises and solves in one call, and takes b before x, the reverse of zrhsub.
            narvel::zgausse(rview(ar, s.ld, s.n), b, x, s.n);
            EXPECT_LT(relative_error(x, reference_solve(a0, b0), s.n), kRelTol) << "N = " << s.n;
        }
    }
}

TEST(Zgausse, DiagonalMatrixDividesPartByPart) {
    // The divisors 2, -4 and 0.5 are powers of two in size, so the quotients are exact and can be
    // compared with EXPECT_EQ: (2 - 8i) / -4 = -0.5 + 2i.
    double a[9] = {2, 0, 0, 0, -4, 0, 0, 0, 0.5};
    cplx b[3] = {cplx(1, 3), cplx(2, -8), cplx(-1, 0.25)};
    cplx x[3];
    narvel::zgausse(rt::fmat<double>(a, 3, 3), rt::fvec<cplx>(b, 3), rt::fvec<cplx>(x, 3), 3);
    EXPECT_EQ(x[0], cplx(0.5, 1.5));
    EXPECT_EQ(x[1], cplx(-0.5, 2));
    EXPECT_EQ(x[2], cplx(-2, 0.5));
}

TEST(Zgausse, SmallPivotEndsTheRunWithTrisMessage) {
    narvel::install_profile();
    // The zero in the first diagonal place stops the reduction at equation 1. The pivot is real,
    // so the message shows one number where ztri shows two.
    double a[4] = {0, 1, 1, 1};
    cplx b[2] = {1.0, 2.0};
    cplx x[2];
    rt::TerminalRedirect term;
    EXPECT_THROW(narvel::zgausse(rt::fmat<double>(a, 2, 2), rt::fvec<cplx>(b, 2), rt::fvec<cplx>(x, 2), 2), rt::RunStop);
    EXPECT_EQ(term.output(), "\n reduction failed due to small pivot\n equation no.    1 pivot  0.000E+00\n");
}

}  // namespace
