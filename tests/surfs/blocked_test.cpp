// The blocked forward elimination against the one-unknown-at-a-time elimination: on random
// meshes, every symmetry mode, real and complex, several numbers of right-hand sides, work
// arrays from the smallest to a large one, both ways of working (pivots waiting in blocks, and
// each eliminated at once with the update deferred), the two must write the same equation
// records and multipliers (the same lengths, the same values but for rounding, with or without
// entries small enough to skip their updates), the same pivot counts and error codes, and
// records that the back substitution and a resolution read back correctly; also where elements
// have unknowns of their own, whose eliminations reach few slots of the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "runtime/units.hpp"
#include "support/program_profile.hpp"
#include "support/tempdir.hpp"
#include "surfs/solver_harness.hpp"
#include "surfs/fast.hpp"
#include "surfs/tapes.hpp"

using test::ElementSystem;
using test::Rand;
using cplx = std::complex<double>;

namespace {

// What a forward pass left for the back substitution: the equation records (tape U, or the
// buffer when nothing was written) and, for ISYM 3, the multiplier records of tape L.
template <class T>
struct Written {
    std::vector<std::vector<T>> u, l;
    int ifu = 0, ndump = 0, negpiv = 0, pospiv = 0, ierr = 0;
};

template <class T>
Written<T> written(const std::vector<T>& A) {
    Written<T> w;
    auto& c1 = surfs::surfc1;
    auto& c2 = surfs::surfc2;
    w.ifu = c2.IFU;
    w.ndump = c2.NDUMP;
    w.negpiv = c1.NEGPIV;
    w.pospiv = c1.POSPIV;
    w.ierr = c1.IERR;
    auto read = [](const char* tape, int n, std::vector<std::vector<T>>& out) {
        std::vector<T> buf(static_cast<std::size_t>(surfs::surfc2.MBUF) + 1);
        for (int r = 1; r <= n; ++r) {
            int rec = r, len = 0, err = 0;
            surfs::zdirio<T>(tape, "READ", rec, len, rt::fvec<T>(buf), err);
            ASSERT_EQ(err, 0) << tape << " record " << r;
            out.emplace_back(buf.begin(), buf.begin() + len);
        }
    };
    if (c2.NDUMP == 1) {
        read("U", c2.IFU, w.u);
    } else {
        const long iab = c1.NUMELM + c2.MLDEST + 2L * c2.MDOF + c2.MW;
        w.u.emplace_back(A.begin() + iab, A.begin() + iab + c2.LENMEM);
    }
    if (c1.ISYM == 3) read("L", c2.IFL + 1, w.l);
    return w;
}

template <class T>
double record_difference(const std::vector<std::vector<T>>& a, const std::vector<std::vector<T>>& b) {
    if (a.size() != b.size()) return 1e300;
    double d = 0, s = 1e-300;
    for (std::size_t r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return 1e300;
        for (std::size_t i = 0; i < a[r].size(); ++i) {
            d = std::max(d, test::mag(a[r][i] - b[r][i]));
            s = std::max(s, test::mag(b[r][i]));
        }
    }
    return d / s;
}

template <class T>
class Blocked : public testing::Test {
protected:
    void TearDown() override {
        surfs::close_all_tapes();
        surfs::elimination = surfs::Elimination{};
    }
    test::ProgramProfile profile{test::Program::bostra};
    test::TempDir dir;
    rt::TerminalRedirect term{""};
};
using Scalars = testing::Types<double, cplx>;
TYPED_TEST_SUITE(Blocked, Scalars);

}  // namespace

TYPED_TEST(Blocked, WritesWhatTheOneAtATimeEliminationWrites) {
    using T = TypeParam;
    Rand r(4242);
    for (int trial = 0; trial < 48; ++trial) {
        const int isym = 1 + trial % 4;
        const int nrhs = (trial / 4) % 3;  // 0, 1 or 2 right-hand sides
        ElementSystem<T> s;
        switch (trial % 5) {
            case 0: s.mesh = test::random_mesh(r, 10 + r.below(30), 6 + r.below(20), r.below(5), false); break;
            case 1: s.mesh = test::random_mesh(r, 20 + r.below(20), 8 + r.below(10), 0, true); break;
            case 2: s.mesh = test::quad_mesh(2 + r.below(6), 1 + r.below(3)); break;
            case 3: s.mesh = test::quad_mesh(3 + r.below(3), 4 + r.below(6)); break;  // blocks of more than 16 pivots
            default: s.mesh = test::quad_mesh(6 + r.below(6), 1); break;               // pivots waiting across elements
        }
        // Fronts wider than the column blocks of the symmetric update (about 130 to 165).
        const bool wide = trial % 7 == 6;
        if (wide) s.mesh = test::quad_mesh(3, 26 + r.below(8));
        // Elements with unknowns of their own, eliminated first, on fronts three times as wide as
        // an element: their updates reach the element's slots only.
        if (trial % 7 == 2) s.mesh = test::quad_mesh(11, 1, 1);
        const int nelem = static_cast<int>(s.mesh.codes.size());
        s.sym = isym == 1 || isym == 4;
        s.nrhs = nrhs;
        // Diagonals of 4 to 7 against off-diagonals in [-1, 1]; the wide elements (over a hundred
        // unknowns) get diagonals that keep them dominant, so that no pivot's growth blurs the
        // comparison of the two orders of summation.
        s.fill(r, wide ? 600.0 : 4.0 + r.below(4), [trial](int g) { return (g * 5 + trial) % 7 < 2 ? -1.0 : 1.0; });
        if (trial % 3 == 1) {
            // Entries at the multiplier threshold's scale: their updates are skipped.
            for (auto& a : s.mat) {
                const int n = static_cast<int>(std::sqrt(static_cast<double>(a.size())));
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                        if (i != j && (i * 3 + j * 5 + trial) % 4 == 0) {
                            a[static_cast<std::size_t>(i * n + j)] = T(3e-16 * ((i + j) % 2 ? 1.0 : -1.0));
                            if (s.sym) a[static_cast<std::size_t>(j * n + i)] = a[static_cast<std::size_t>(i * n + j)];
                        }
            }
        }
        test::control(isym, nelem, nrhs);
        auto cb = s.callbacks();
        auto z = test::prefront(s, cb);
        ASSERT_EQ(surfs::surfc1.IERR, 0);
        const long w = surfs::surfc2.MFW + surfs::kDelaySlots;
        const long extras[] = {0, r.below(50), w * w + r.below(static_cast<int>(4 * w * w)), 400000};
        // The independent dense solution, made again only when the right-hand sides change.
        std::vector<std::vector<T>> ref;
        auto reference = [&s, &ref]() -> const std::vector<std::vector<T>>& {
            if (ref.empty()) ref = s.reference();
            return ref;
        };
        for (long extra : extras) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << " ISYM " << isym << " NRHS " << nrhs << " extra " << extra);
            const long ma = z.smallest(isym, nrhs) + extra;
            std::vector<T> A;
            // The one-at-a-time elimination, then the blocked one both with waiting blocks (with
            // spare slots or without, as the array allows) and with the deferred update.
            using Way = surfs::Elimination::Way;
            Written<T> got[3];
            std::vector<std::vector<T>> sol[3];
            // Blocks of the size chosen from the front's width, and of 16 and 32 pivots.
            const long blocks[] = {0, 16, 32};
            for (int run = 0; run < 3; ++run) {
                surfs::elimination.blocked = run > 0;
                surfs::elimination.way = run == 1 ? Way::blocks : Way::deferred;
                surfs::elimination.block = blocks[(trial / 2) % 3];
                test::control(isym, nelem, nrhs);
                test::prefront(s, cb);
                test::solution(cb, ma, A);
                got[run] = written(A);
                sol[run] = s.sol;
            }
            surfs::elimination = surfs::Elimination{};
            for (int run = 1; run < 3; ++run) {
                SCOPED_TRACE(run == 1 ? "waiting blocks" : "deferred update");
                EXPECT_EQ(got[run].ierr, got[0].ierr);
                EXPECT_EQ(got[run].negpiv, got[0].negpiv);
                EXPECT_EQ(got[run].pospiv, got[0].pospiv);
                EXPECT_EQ(got[run].ifu, got[0].ifu);
                EXPECT_EQ(got[run].ndump, got[0].ndump);
                EXPECT_LT(record_difference(got[run].u, got[0].u), 1e-13);
                EXPECT_LT(record_difference(got[run].l, got[0].l), 1e-13);
                if (nrhs > 0) {
                    EXPECT_LT(test::difference(sol[run], sol[0]), 1e-13);
                }
            }
            if (nrhs == 0) continue;
            EXPECT_LT(s.error_against(reference()), 1e-11);
            if (isym >= 3) {
                // The blocked pass's factors solve new right-hand sides.
                s.new_rhs(r);
                ref.clear();
                surfs::surfc1.IRESOL = 1;
                test::solution(cb, ma, A);
                ASSERT_EQ(surfs::surfc1.IERR, 0);
                EXPECT_LT(s.error_against(reference()), 1e-11);
            }
        }
    }
}

TYPED_TEST(Blocked, ZeroPivotInsideABlockStopsLikeTheOneAtATimeElimination) {
    using T = TypeParam;
    Rand r(77);
    for (int isym = 1; isym <= 4; ++isym) {
        ElementSystem<T> s;
        s.mesh = test::quad_mesh(4, 2);
        s.sym = isym == 1 || isym == 4;
        s.nrhs = 1;
        s.fill(r, 5.0, [](int) { return 1.0; });
        // Unknowns of node 7 lose every matrix entry: the first of them meets a zero pivot
        // when its last element (the 6th) is eliminated.
        auto touches = [&](int e) {
            for (int c : s.mesh.codes[static_cast<std::size_t>(e)])
                if (c / 100 == 7) return true;
            return false;
        };
        auto dead = [&](int g) { return g == s.first.at(7) || g == s.first.at(7) + 1; };
        for (int e = 0; e < 16; ++e) {
            if (!touches(e)) continue;
            const int n = s.ndofm(e);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (dead(s.global(e, i)) || dead(s.global(e, j)))
                        s.mat[static_cast<std::size_t>(e)][static_cast<std::size_t>(i * n + j)] = T(0.0);
        }
        // One at a time; waiting blocks with a large array and with the smallest; the deferred
        // update with the smallest array and with a large one.
        using Way = surfs::Elimination::Way;
        std::string out[5];
        int negpiv[5], pospiv[5];
        for (int run = 0; run < 5; ++run) {
            surfs::elimination.blocked = run > 0;
            surfs::elimination.way = run >= 3 ? Way::deferred : Way::blocks;
            test::control(isym, 16, 1);
            auto cb = s.callbacks();
            auto z = test::prefront(s, cb);
            this->term.clear_output();
            std::vector<T> A;
            test::solution(cb, z.smallest(isym, 1) + (run < 2 || run == 4 ? 50000 : 0), A);
            EXPECT_EQ(surfs::surfc1.IERR, 2);
            EXPECT_TRUE(s.solout_order.empty());
            out[run] = this->term.output();
            negpiv[run] = surfs::surfc1.NEGPIV;
            pospiv[run] = surfs::surfc1.POSPIV;
        }
        EXPECT_NE(out[0].find("ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:"), std::string::npos);
        for (int run = 1; run < 5; ++run) {
            EXPECT_EQ(out[run], out[0]) << "ISYM " << isym << " run " << run;
            EXPECT_EQ(negpiv[run], negpiv[0]) << "run " << run;
            EXPECT_EQ(pospiv[run], pospiv[0]) << "run " << run;
        }
    }
}

// The triangle in rectangular full storage: every pair (i, j), i >= j, of every order gets its
// own word of the N(N+1)/2, and the runs that the elimination copies as blocks are contiguous:
// down a column among the first ceil(N/2), along a row beyond them.
TEST(RectangularFullStorage, EveryPairHasItsOwnWordAndTheRunsAreContiguous) {
    for (long n = 1; n <= 41; ++n) {
        SCOPED_TRACE(testing::Message() << "order " << n);
        std::vector<double> words(static_cast<std::size_t>(n * (n + 1) / 2)), rhs(static_cast<std::size_t>(n));
        surfs::FastFront<double> ff;
        ff.reset(words.data(), rhs.data(), n, 0, true, true);
        ff.use_rfp();
        std::vector<int> hits(words.size(), 0);
        long outside = 0, broken = 0;
        for (long i = 1; i <= n; ++i)
            for (long j = 1; j <= i; ++j) {
                const long w = ff.packed_index(i, j);
                if (w < 0 || w >= static_cast<long>(words.size()))
                    ++outside;
                else
                    ++hits[static_cast<std::size_t>(w)];
                if (j <= ff.rk && i < n && ff.packed_index(i + 1, j) != w + 1) ++broken;
                if (j > ff.rk && j < i && ff.packed_index(i, j + 1) != w + 1) ++broken;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(broken, 0);
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), static_cast<long>(words.size()));
        EXPECT_EQ(&ff.at(n, 1), words.data() + ff.packed_index(n, 1));
    }
}
