// Tests of the frontal solver: prefront, elimination, solution, resolution and their reports.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <complex>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/project.hpp"
#include "gutil/dbg.hpp"
#include "runtime/format.hpp"
#include "support/program_profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"
#include "surfs/solver_harness.hpp"
#include "surfs/tapes.hpp"

using test::ElementSystem;
using test::Rand;
using cplx = std::complex<double>;

namespace {

// Each test runs in a fresh directory (the tapes are files there) with the terminal captured.
class Frontal : public testing::Test {
protected:
    // The tape table and its cache size are globals that outlive a test, so both are put back
    // here. TearDown runs before the members are destroyed, so the tapes are closed while the
    // temporary directory still exists.
    void TearDown() override {
        surfs::close_all_tapes();
        surfs::tapes.cache_bytes = surfs::kTapeCacheBytes;
    }
    // Members are built in this order and destroyed in reverse. A test that wants narvel's
    // behaviour installs that profile over this one in its body.
    test::ProgramProfile profile{test::Program::bostra};
    test::TempDir dir;
    rt::TerminalRedirect term{""};
};

// Typed variant of the fixture. The base class depends on the type parameter, so a typed test body
// has to reach inherited members such as term through this->.
template <class T>
class FrontalT : public Frontal {};
using Scalars = testing::Types<double, cplx>;
// Each typed test is run once with real and once with complex scalars, so its body must use
// TypeParam for whatever the solver computes with.
TYPED_TEST_SUITE(FrontalT, Scalars);

// One mesh shape for the solution test; the name is used in the trace message of a failure.
struct MeshCase {
    const char* name;
    // Selects the branch in make_mesh. Kind 1 is also tested by value in the solution test, which
    // then expects element 5 to have no solution.
    int kind;  // 0 shared random groups, 1 with an empty element, 2 two parts, 3 quadrilaterals
};
const MeshCase kMeshes[] = {{"shared", 0}, {"empty element", 1}, {"two parts", 2}, {"quads", 3}};

// The random kinds draw from r and so advance it: each call yields another mesh, and adding or
// reordering cases changes the data of those that follow. The quadrilateral mesh takes nothing
// from r.
test::Mesh make_mesh(Rand& r, int kind) {
    switch (kind) {
        case 0: return test::random_mesh(r, 14, 9, 0, false);
        // The argument 5 is the 1-based number of the element left without groups; the solution
        // test looks for it at index 4.
        case 1: return test::random_mesh(r, 12, 8, 5, false);
        case 2: return test::random_mesh(r, 16, 7, 0, true);
        default: return test::quad_mesh(5, 2);
    }
}

// The prefront search written out plainly: the next occurrence of each code is found
// by a forward scan of the rest of the list.
std::vector<int> forward_search_codes(const std::vector<int>& IN, const std::vector<int>& code, int& mfw) {
    // Must equal the NICMUL that control sets, since both the group codes and the destination
    // codes are packed with it.
    const int mul = 100;
    // An entry has two meanings in turn. Before its element is reached it holds the front position
    // handed on by the previous occurrence of the group, or 0 if there was none; afterwards it
    // holds the finished destination code.
    std::vector<int> ides(code.size(), 0);
    // Positions count from 1. nextfree is the first unused front position, furthest the last list
    // index to which a position has been handed on, and start the list index where the current
    // element begins.
    long nextfree = 1, furthest = -1, start = 0;
    mfw = 0;
    for (std::size_t k = 0; k < IN.size(); ++k) {
        const int n = IN[k];
        // An empty element owns no codes, so start stays where it is and the front does not
        // change.
        if (n <= 0) continue;
        // Front position and width of each group that leaves with this element, kept for closing
        // the gaps below.
        std::vector<std::pair<int, int>> pairs;
        long leaving = 0;
        for (long i = start; i < start + n; ++i) {
            // The last two digits are the number of unknowns: code 303 is a group of 3.
            const int ndof = code[i] % mul;
            long pos;
            int inf;
            // Nothing was handed on, so the group is new and is appended at the end of the front.
            // The front can widen here alone, which is why mfw is updated in this branch and not
            // in the other.
            if (ides[i] < 1) {
                pos = nextfree;
                nextfree += ndof;
                mfw = std::max<int>(mfw, static_cast<int>(pos + ndof - 1));
                inf = 0;
            } else {
                pos = ides[i];
                inf = 1;
            }
            // Position, width and flag are packed in decimal: position 3, width 1, flag 0 gives (3
            // * 100 + 1) * 10 + 0 = 3010.
            ides[i] = static_cast<int>((pos * mul + ndof) * 10 + inf);
            long m = -1;
            // The whole code is compared, width included, so a group has to carry the same number
            // of unknowns in each element for its occurrences to be linked.
            for (long j = i + 1; j < static_cast<long>(code.size()); ++j)
                if (code[j] == code[i]) {
                    m = j;
                    break;
                }
            if (m >= 0) {
                // Hands the position on to the next occurrence. It is still a bare position there,
                // so the compaction below can lower it until that element is reached.
                ides[m] = static_cast<int>(pos);
                furthest = std::max(furthest, m);
            } else {
                // No later occurrence, so the group leaves. Adding 2 turns flag 0 into 2 (enters
                // and leaves here) and flag 1 into 3 (entered earlier, leaves here).
                ides[i] += 2;
                pairs.push_back({static_cast<int>(pos), ndof});
                leaving += ndof;
            }
        }
        // After the last element there is no later position to adjust, so the compaction is
        // skipped.
        if (leaving > 0 && k + 1 < IN.size()) {
            nextfree -= leaving;
            // Each position still waiting is lowered by the total width of the leaving groups in
            // front of it. With {102, 201}, {201, 303}, group 1 leaves from position 1 with width
            // 2, so group 2 drops from 3 to 1 and nextfree from 4 to 2. Group 3 then takes
            // positions 2 to 4, and mfw becomes 4.
            for (long j = start + n; j <= furthest; ++j) {
                // Entries below 1 belong to groups that have not entered yet; they must stay below
                // 1 to be recognised as new.
                if (ides[j] < 1) continue;
                // The sum is gathered first and subtracted afterwards, because the comparison
                // needs the position as it was before the move.
                int drop = 0;
                for (auto [p, d] : pairs)
                    if (p <= ides[j]) drop += d;
                ides[j] -= drop;
            }
        }
        start += n;
    }
    return ides;
}

}  // namespace

// ---------------------------------------------------------------------------------- prefront

TEST_F(Frontal, PrefrontOfOneElementMarksEveryGroupLast) {
    ElementSystem<double> s;
    // Three groups of 1, 3 and 2 unknowns, so they start at front positions 1, 2 and 5 and fill a
    // front of 6. The leading digits are not in ascending order, which shows that positions follow
    // the list and not the group number.
    s.mesh.codes = {{701, 503, 902}};
    test::control(1, 1, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    EXPECT_EQ(surfs::surfc1.IERR, 0);
    // Positions in list order, flag 2 for each.
    EXPECT_EQ(s.dest[0], (std::vector<int>{(1 * 100 + 1) * 10 + 2, (2 * 100 + 3) * 10 + 2, (5 * 100 + 2) * 10 + 2}));
    EXPECT_EQ(surfs::surfc2.MFW, 6);
    EXPECT_EQ(surfs::surfc2.MDOF, 6);
    // The largest number of groups in an element, as against MDOF, its number of unknowns.
    EXPECT_EQ(surfs::surfc2.MLDEST, 3);
    // Overhead 1 + 3 + 12; element 21; front 21 + 6.
    EXPECT_EQ(z.minsym, 16 + 21 + 21 + 6);
    // Without symmetry the element matrix and the front are stored in full, 6 * 6 = 36 each, in
    // place of the packed 6 * 7 / 2 = 21. The final 6 is the matrix part of the smallest buffer.
    EXPECT_EQ(z.minuns, 16 + 36 + 36 + 6);
    // Words for each right-hand side: 6 in the element, 6 in the front and 1 in the smallest
    // buffer.
    EXPECT_EQ(z.minrhs, 6 + 6 + 1);
}

TEST_F(Frontal, SharedGroupEntersWithFlagZeroAndLeavesWithFlagThree) {
    ElementSystem<double> s;
    // Group 1 (2 unknowns) leaves with element 1; group 2 (1 unknown) is shared; group 3 enters later.
    s.mesh.codes = {{102, 201}, {201, 303}};
    test::control(1, 2, 1);
    auto cb = s.callbacks();
    test::prefront(s, cb);
    EXPECT_EQ(s.dest[0], (std::vector<int>{(1 * 100 + 2) * 10 + 2, (3 * 100 + 1) * 10 + 0}));
    // After element 1 the front closes the gap of group 1: group 2 moves from 3 to 1.
    EXPECT_EQ(s.dest[1], (std::vector<int>{(1 * 100 + 1) * 10 + 3, (2 * 100 + 3) * 10 + 2}));
    // The maximum is reached with element 2, where group 3 occupies positions 2 to 4; element 1
    // needed just 3.
    EXPECT_EQ(surfs::surfc2.MFW, 4);
}

TEST_F(Frontal, PrefrontCodesEqualThoseOfTheForwardSearch) {
    Rand r(99);
    // Large meshes with many shared groups, an empty element (number 17 of the second) and a mesh
    // in two separate parts, so that gaps are closed in many different patterns.
    std::vector<test::Mesh> meshes = {test::quad_mesh(12, 3), test::random_mesh(r, 300, 40, 17, false),
                                      test::random_mesh(r, 200, 25, 0, true)};
    for (auto& m : meshes) {
        ElementSystem<double> s;
        s.mesh = m;
        test::control(2, static_cast<int>(m.codes.size()), 1);
        auto cb = s.callbacks();
        std::vector<int> IN, IA;
        s.code_list(IN, IA);
        // The array is sized 2 * (number of codes + largest element), so half its length less the
        // largest element is the number of codes. With 3 codes and at most 2 to an element, 10 / 2
        // - 2 = 3. What follows the codes is working space and is cut off.
        const std::vector<int> list(IA.begin(), IA.begin() + (IA.size() / 2 - *std::max_element(IN.begin(), IN.end())));
        // The harness builds lists of its own, so the solver's use of its integer array cannot
        // disturb the copy taken above.
        test::prefront(s, cb);
        int mfw = 0;
        auto want = forward_search_codes(IN, list, mfw);
        std::vector<int> got;
        // Joining the element vectors in order restores the order of the code list, which is how
        // the forward search returns its result.
        for (auto& d : s.dest) got.insert(got.end(), d.begin(), d.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(surfs::surfc2.MFW, mfw);
    }
}

TEST_F(Frontal, PrefrontReportsTooSmallIntegerArray) {
    ElementSystem<double> s;
    s.mesh.codes = {{101, 201}, {201}};
    test::control(1, 2, 1);
    auto cb = s.callbacks();
    // The solver is called directly here because the harness would size the integer array itself.
    // The three codes are followed by six words of working space, one word less than needed.
    std::vector<int> IN{2, 1}, IA{101, 201, 201, 0, 0, 0, 0, 0, 0};
    surfs::surfc1.MA = 9;  // needs 2 * (2 + 3) = 10
    int a, b, c;
    surfs::surfsp<double>(IN, IA, a, b, c, cb);
    EXPECT_EQ(surfs::surfc1.IERR, 1);
    EXPECT_TRUE(s.dest[0].empty());  // nothing handed to preout
    EXPECT_EQ(term.output(),
              "\n\nERROR IN SURFSP: NOT ENOUGH ROOM IN ARRAY IA\n     STORAGE REQUIRED      10\n"
              "     STORAGE AVAILABLE       9\n");
}

TEST_F(Frontal, NarvelReportsTheCompletedPrefront) {
    narvel::install_profile();
    ElementSystem<cplx> s;
    s.mesh.codes = {{101, 202}};
    test::control(2, 1, 1);
    auto cb = s.callbacks();
    // Groups of 1 and 2 unknowns in a single element give 3 for both the front width and the
    // element's unknowns.
    auto z = test::prefront(s, cb);
    const std::string out = term.output();
    EXPECT_NE(out.find(" COMPLETED PREFRONT \n MAXIMUM FRONT WIDTH =  3\n MAXIMUM ELEMENT DOF =  3\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("UNSYMMETRIC PROBLEM MIN. STORAGE =  " + std::to_string(z.minuns) + " + " +
                       std::to_string(z.minrhs) + "*NRHS"),
              std::string::npos)
        << out;
    // Just the label is looked for, since the time itself differs from run to run.
    EXPECT_NE(out.find("TIME IN PREFRONT ="), std::string::npos);
}

TEST_F(Frontal, DestinationCodesArePrintedOnRequest) {
    ElementSystem<double> s;
    s.mesh.codes = {{101}};
    test::control(1, 1, 1);
    // Has to come after control, which replaces the whole of surfc1.
    surfs::surfc1.IPRDES = 1;
    auto cb = s.callbacks();
    test::prefront(s, cb);
    // The code is position 1, width 1, flag 2: (1 * 100 + 1) * 10 + 2 = 1012. Comparing the whole
    // output also shows that bostra does not print narvel's summary of the prefront.
    EXPECT_EQ(term.output(), "DESVEC: iel,nnod       1       1  (Ibb(ips+i),i=1,n)\n              1012\n");
}

// ---------------------------------------------------------------------------------- solution

TYPED_TEST(FrontalT, SolvesElementSystemsLikeAnIndependentDenseSolve) {
    using T = TypeParam;
    // One generator feeds all combinations, so each solves a different system; the trace message
    // is what identifies the one that failed.
    Rand r(2024);
    for (const auto& mc : kMeshes)
        for (int isym = 1; isym <= 4; ++isym)
            for (int nrhs : {1, 2}) {
                SCOPED_TRACE(testing::Message() << mc.name << " ISYM " << isym << " NRHS " << nrhs);
                ElementSystem<T> s;
                s.mesh = make_mesh(r, mc.kind);
                // Modes 1 and 4 are the symmetric ones, 2 and 3 the unsymmetric ones. The element
                // system must agree with the mode, because it decides whether the matrices are
                // handed over packed.
                s.sym = isym == 1 || isym == 4;
                s.nrhs = nrhs;
                // One unknown in three gets a negative diagonal, so the matrix is not definite and
                // pivots of both signs occur.
                s.fill(r, 6.0, [](int g) { return g % 3 == 1 ? -1.0 : 1.0; });
                const auto ref = s.reference();
                const int nelem = static_cast<int>(s.mesh.codes.size());

                // A large work array, then the smallest one: the same bits.
                test::control(isym, nelem, nrhs);
                auto cb = s.callbacks();
                auto z = test::prefront(s, cb);
                ASSERT_EQ(surfs::surfc1.IERR, 0);
                std::vector<T> A;
                // The surplus goes to the buffer, which can then hold the whole factorisation in
                // modes 1 and 2.
                test::solution(cb, z.smallest(isym, nrhs) + 100000, A);
                ASSERT_EQ(surfs::surfc1.IERR, 0);
                EXPECT_LT(s.error_against(ref), 1e-12);
                const auto large = s.sol;
                if (isym <= 2) {
                    EXPECT_EQ(surfs::surfc2.NDUMP, 0);  // everything stayed in memory
                }

                // The call-backs append to this list, so without clearing it the order check below
                // would see the visits of both solutions.
                s.solout_order.clear();
                // No new prefront is needed: its destination codes and sizes do not depend on the
                // length of the work array.
                test::solution(cb, z.smallest(isym, nrhs), A);
                ASSERT_EQ(surfs::surfc1.IERR, 0);
                // The smallest buffer holds one elimination: a row of the front and its right-hand
                // sides, and in mode 3 a column of the front as well.
                EXPECT_EQ(surfs::surfc2.MBUF, surfs::surfc2.MFW + nrhs + (isym == 3 ? surfs::surfc2.MFW : 0));
                EXPECT_GT(surfs::surfc2.IFU, 1);  // the buffer was dumped
                // The large array eliminates in blocks, the smallest one unknown at a time: the
                // same numbers but for rounding.
                EXPECT_LT(test::difference(s.sol, large), 1e-13);
                // Back substitution visits the elements backwards.
                int firstfull = 1;
                while (s.mesh.codes[firstfull - 1].empty()) ++firstfull;
                ASSERT_FALSE(s.solout_order.empty());
                EXPECT_EQ(s.solout_order.back(), firstfull);
                // Sorted when read from the back means that the recorded element numbers never
                // increase.
                EXPECT_TRUE(std::is_sorted(s.solout_order.rbegin(), s.solout_order.rend()));
                if (mc.kind == 1) {
                    EXPECT_TRUE(s.sol[4].empty());  // the empty element gets no solout
                }
            }
}

TYPED_TEST(FrontalT, TheCallBackMayAddIntoTheFrontItself) {
    using T = TypeParam;
    Rand r(8);
    for (int isym : {1, 2}) {
        ElementSystem<T> s;
        s.mesh = test::random_mesh(r, 15, 8, 6, true);
        s.sym = isym == 1;
        s.nrhs = 2;
        // Tells the element system to add into the front; the last argument of control tells the
        // solver the same. The two must agree, since they decide which storage the call-back is
        // given.
        s.iassem = 0;
        s.fill(r, 5.0, [](int) { return 1.0; });
        test::control(isym, 15, 2, 0);
        auto cb = s.callbacks();
        auto z = test::prefront(s, cb);
        std::vector<T> A;
        // Both the tightest work array and one with spare buffer are tried, on the same prefront.
        for (long ma : {z.smallest(isym, 2), z.smallest(isym, 2) + 5000}) {
            test::solution(cb, ma, A);
            ASSERT_EQ(surfs::surfc1.IERR, 0);
            EXPECT_LT(s.error_against(s.reference()), 1e-12) << "ISYM " << isym << " MA " << ma;
        }
    }
}

// Each call-back is handed views whose extents are the areas it may use, all inside the work
// array: the codes of the largest element, the element's unknowns, its matrix (packed when
// symmetric; the front itself when it adds into the front; nothing in a resolution's pass of
// right-hand sides) ahead of its right-hand sides, and its solution (local, or the front's).
TEST_F(Frontal, CallBacksAreHandedViewsOfTheAreasTheyMayUse) {
    Rand r(12);
    struct Case {
        int isym, iassem;
    };
    // Modes 3 and 4 are used because they allow a resolution, which is the second kind of pass to
    // be checked.
    for (const Case c : {Case{3, 1}, Case{4, 1}, Case{3, 0}, Case{4, 0}}) {
        SCOPED_TRACE(testing::Message() << "ISYM " << c.isym << " IASSEM " << c.iassem);
        ElementSystem<double> s;
        s.mesh = test::random_mesh(r, 12, 8, 5, false);
        s.sym = c.isym == 4;
        s.nrhs = 2;
        s.iassem = c.iassem;
        s.fill(r, 5.0, [](int) { return 1.0; });
        test::control(c.isym, 12, 2, c.iassem);
        std::vector<double> A;
        // Mismatches are collected and reported once at the end, as the wrappers run for each
        // element in several passes.
        std::vector<std::string> wrong;
        auto check = [&wrong](bool ok, const char* what) {
            if (!ok) wrong.push_back(what);
        };
        // A is captured by reference because each solution refills it and may move its storage, so
        // the bounds have to be read at the time of the call. An empty view at the very end of the
        // array still counts as inside.
        auto inside = [&A](const double* p, long n) { return p >= A.data() && p + n <= A.data() + A.size(); };
        const auto& c2 = surfs::surfc2;
        auto cb = s.callbacks();
        // The original call-back is copied and captured by value. Calling through cb inside the
        // wrapper would reach the wrapper itself and never end.
        auto pre = cb.preout;
        cb.preout = [&, pre](int IEL, int NNOD, rt::fvec<const int> IDEST) {
            check(IDEST.size() == NNOD, "preout IDEST");
            pre(IEL, NNOD, IDEST);
        };
        auto in1 = cb.solin1;
        cb.solin1 = [&, in1](int IEL, int& NNOD, rt::fvec<double> DEST) {
            // NNOD is an output of this call-back, so the solver cannot know the element's size
            // yet and hands over room for the one with the most groups.
            check(DEST.size() == c2.MLDEST && inside(DEST.data(), DEST.size()), "solin1 DEST");
            in1(IEL, NNOD, DEST);
        };
        auto in2 = cb.solin2;
        cb.solin2 = [&, in2](int IEL, int MODE, int NDOFM, int NRHS, auto LDEST, auto ELEMA, auto ELEMB) {
            // The expected length of the matrix view. For an element of 3 unknowns it is 6 words
            // packed or 9 in full; when adding into the front it is MKF whatever the element; in
            // MODE 1 it is 0.
            const long n = NDOFM, matrix = MODE == 1 ? 0 : c.iassem == 0 ? c2.MKF : s.sym ? n * (n + 1) / 2 : n * n;
            check(LDEST.size() == n && inside(LDEST.data(), n), "solin2 LDEST");
            check(ELEMA.size() == matrix && inside(ELEMA.data(), matrix), "solin2 ELEMA");
            // The leading dimension tells whose storage it is: the element's own number of
            // unknowns for a local array, the front width when the call-back adds into the front.
            check(ELEMB.ld() == (c.iassem == 1 ? n : c2.MFW) && ELEMB.ncol() == NRHS &&
                      inside(ELEMB.data(), ELEMB.ld() * NRHS) && ELEMA.data() + matrix <= ELEMB.data(),
                  "solin2 ELEMB");
            in2(IEL, MODE, NDOFM, NRHS, LDEST, ELEMA, ELEMB);
        };
        auto out = cb.solout;
        cb.solout = [&, out](int IEL, int NDOFM, int NRHS, rt::fvec<const double> LDEST, rt::fmat<const double> SOL) {
            check(LDEST.size() == NDOFM, "solout LDEST");
            check(SOL.ld() == (c.iassem == 1 ? NDOFM : c2.MFW) && SOL.ncol() == NRHS && inside(SOL.data(), SOL.ld() * NRHS),
                  "solout SOL");
            out(IEL, NDOFM, NRHS, LDEST, SOL);
        };
        auto z = test::prefront(s, cb);
        const long ma = z.smallest(c.isym, 2) + 300;
        test::solution(cb, ma, A);
        ASSERT_EQ(surfs::surfc1.IERR, 0);
        // The second solution works on kept factors, so the wrappers are now called with MODE 1
        // too and the empty matrix view is checked.
        s.new_rhs(r);
        surfs::surfc1.IRESOL = 1;
        test::solution(cb, ma, A);
        ASSERT_EQ(surfs::surfc1.IERR, 0);
        EXPECT_LT(s.error_against(s.reference()), 1e-12);
        // The streamed text is evaluated on failure alone, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong views, the first in " << wrong.front();
    }
}

TEST_F(Frontal, NegativePivotsCountNegativeEigenvalues) {
    Rand r(31);
    ElementSystem<double> s;
    s.mesh = test::quad_mesh(4, 2);
    s.sym = true;
    // With no right-hand sides the work array needs just its matrix part, so smallest() adds
    // nothing for minrhs.
    s.nrhs = 0;
    // Diagonal 30 times the number of elements sharing the unknown, off-diagonal entries at most
    // 1: every Gershgorin disc keeps the sign of its centre, so the assembled matrix has exactly
    // as many negative eigenvalues as negative diagonal entries.
    auto sign = [](int g) { return (g * 7) % 5 < 2 ? -1.0 : 1.0; };
    s.fill(r, 30.0, sign);
    test::control(1, 16, 0);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    std::vector<double> A;
    test::solution(cb, z.smallest(1, 0), A);
    int negative = 0;
    for (int g = 0; g < s.neq; ++g) negative += sign(g) < 0;
    EXPECT_EQ(surfs::surfc1.IERR, 0);
    // By Sylvester's law of inertia, symmetric elimination yields as many negative pivots as the
    // matrix has negative eigenvalues, whatever the order of elimination.
    EXPECT_EQ(surfs::surfc1.NEGPIV, negative);
    EXPECT_EQ(surfs::surfc1.POSPIV, s.neq - negative);
    EXPECT_TRUE(s.solout_order.empty());  // NRHS 0: factorisation only
}

TEST_F(Frontal, ComplexPivotsAreAllCountedPositive) {
    Rand r(32);
    ElementSystem<cplx> s;
    s.mesh = test::quad_mesh(3, 1);
    s.nrhs = 1;
    // Every second diagonal is negative, yet none is expected in NEGPIV: complex numbers have no
    // order, so a complex pivot is not given a sign.
    s.fill(r, 10.0, [](int g) { return g % 2 ? -1.0 : 1.0; });
    test::control(2, 9, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    std::vector<cplx> A;
    test::solution(cb, z.smallest(2, 1), A);
    EXPECT_EQ(surfs::surfc1.NEGPIV, 0);
    EXPECT_EQ(surfs::surfc1.POSPIV, s.neq);
}

// -------------------------------------------------------------------------------- resolution

TYPED_TEST(FrontalT, ResolutionEqualsAFreshCompleteSolution) {
    using T = TypeParam;
    Rand r(77);
    for (int isym : {3, 4})
        for (int extra : {0, 3000}) {
            SCOPED_TRACE(testing::Message() << "ISYM " << isym << " extra " << extra);
            ElementSystem<T> s;
            s.mesh = test::random_mesh(r, 18, 10, 9, true);
            s.sym = isym == 4;
            s.nrhs = 2;
            s.fill(r, 6.0, [](int g) { return g % 4 == 0 ? -1.0 : 1.0; });
            test::control(isym, 18, 2);
            auto cb = s.callbacks();
            auto z = test::prefront(s, cb);
            const long ma = z.smallest(isym, 2) + extra;
            std::vector<T> A;
            test::solution(cb, ma, A);
            ASSERT_EQ(surfs::surfc1.IERR, 0);
            // Saved now because the resolution overwrites the pivot counts with -1.
            const int negpiv = surfs::surfc1.NEGPIV;

            // New right-hand sides on the kept factors.
            s.new_rhs(r);
            s.solin2_calls = 0;
            // The harness refills the work array with -777 before each solution, so nothing left
            // in it can help: the factors have to come back from the tapes, and the sizes from the
            // globals.
            surfs::surfc1.IRESOL = 1;
            test::solution(cb, ma, A);
            ASSERT_EQ(surfs::surfc1.IERR, 0);
            EXPECT_EQ(surfs::surfc1.NEGPIV, -1);
            EXPECT_EQ(surfs::surfc1.POSPIV, -1);
            // A copy, since the complete solution below overwrites s.sol.
            const auto resolved = s.sol;
            EXPECT_LT(s.error_against(s.reference()), 1e-12);

            // A fresh complete solution of the same system.
            test::control(isym, 18, 2);
            test::prefront(s, cb);
            test::solution(cb, ma, A);
            ASSERT_EQ(surfs::surfc1.IERR, 0);
            EXPECT_EQ(surfs::surfc1.NEGPIV, negpiv);
            // The same numbers but for rounding: the complete solution eliminates the front in
            // blocks, the resolution applies the stored factors one unknown at a time.
            EXPECT_LT(test::difference(s.sol, resolved), 1e-13);
        }
}

TEST_F(Frontal, ResolutionWithAnotherNumberOfRightHandSides) {
    Rand r(5);
    for (int isym : {3, 4}) {
        ElementSystem<double> s;
        s.mesh = test::quad_mesh(4, 1);
        s.sym = isym == 4;
        s.nrhs = 1;
        s.fill(r, 8.0, [](int) { return 1.0; });
        test::control(isym, 16, 1);
        auto cb = s.callbacks();
        auto z = test::prefront(s, cb);
        // Sized for one right-hand side plus 400 words. The resolution gets the same array, so the
        // two further right-hand sides must find their room within it.
        const long ma = z.smallest(isym, 1) + 400;
        std::vector<double> A;
        test::solution(cb, ma, A);
        ASSERT_EQ(surfs::surfc1.IERR, 0);
        // The count is held twice, here for the call-backs and in surfc1 for the solver; both
        // change before the resolution.
        s.nrhs = 3;
        s.new_rhs(r);
        surfs::surfc1.NRHS = 3;
        surfs::surfc1.IRESOL = 1;
        test::solution(cb, ma, A);
        ASSERT_EQ(surfs::surfc1.IERR, 0) << term.output();
        EXPECT_LT(s.error_against(s.reference()), 1e-12) << "ISYM " << isym;
    }
}

// ------------------------------------------------------------------------------------ errors

TEST_F(Frontal, ZeroPivotStopsTheForwardPass) {
    ElementSystem<double> s;
    // Unknown 1 belongs to element 1 alone and is eliminated there; unknown 2 is shared, so its
    // pivot is not needed until element 2.
    s.mesh.codes = {{101, 201}, {201, 301}};
    s.nrhs = 1;
    Rand r(1);
    s.fill(r, 1.0, [](int) { return 1.0; });
    for (auto& v : s.mat[1]) v = 0.0;
    // Unknown 1 has pivot 1 and no coupling, so eliminating it leaves unknown 2 at zero, and the
    // message names element 2. The matrix is its own transpose and therefore serves both modes of
    // the loop.
    s.mat[0] = {1.0, 0.0, 0.0, 0.0};  // unknown 2 gets no diagonal from element 1 either
    for (int isym : {1, 2}) {
        s.sym = isym == 1;
        test::control(isym, 2, 1);
        auto cb = s.callbacks();
        auto z = test::prefront(s, cb);
        term.clear_output();
        std::vector<double> A;
        test::solution(cb, z.smallest(isym, 1), A);
        EXPECT_EQ(surfs::surfc1.IERR, 2);
        EXPECT_EQ(term.output(), "ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:   2\n");
        EXPECT_TRUE(s.solout_order.empty());
    }
}

TEST_F(Frontal, BufferOneWordTooShortNamesTheSmallestWorkArray) {
    Rand r(3);
    for (int isym = 1; isym <= 4; ++isym) {
        ElementSystem<double> s;
        s.mesh = test::quad_mesh(3, 2);
        s.sym = isym == 1 || isym == 4;
        s.nrhs = 2;
        s.fill(r, 5.0, [](int) { return 1.0; });
        test::control(isym, 9, 2);
        auto cb = s.callbacks();
        auto z = test::prefront(s, cb);
        const long smallest = z.smallest(isym, 2);
        term.clear_output();
        std::vector<double> A;
        // One word less leaves the buffer unable to hold a single elimination, and the message
        // must name exactly the size computed from the prefront.
        test::solution(cb, smallest - 1, A);
        EXPECT_EQ(surfs::surfc1.IERR, 6);
        EXPECT_EQ(term.output(), "ERROR IN SURFS: NOT ENOUGH ROOM IN BUFFER\nMINIMUM SIZE OF WORK ARRAY  = " +
                                     rt::fmt::I(smallest, 7) + "\n");
        // Repeated without a new prefront: the refused call must have left the prefront's sizes
        // intact, and the complete solution resets IERR by itself.
        test::solution(cb, smallest, A);
        EXPECT_EQ(surfs::surfc1.IERR, 0);
    }
}

TEST_F(Frontal, ResolutionChecksInTheirOrder) {
    Rand r(4);
    ElementSystem<double> s;
    s.mesh = test::quad_mesh(2, 1);
    s.sym = true;
    s.nrhs = 1;
    s.fill(r, 5.0, [](int) { return 1.0; });
    test::control(4, 4, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    const long ma = z.smallest(4, 1);
    std::vector<double> A;
    // A complete solution in mode 4 comes first, so that factors exist and each refusal below is
    // due to the changed parameters.
    test::solution(cb, ma, A);
    ASSERT_EQ(surfs::surfc1.IERR, 0);
    // One faulty resolution request, with the code and the message expected for it.
    struct Case {
        int isym, nrhs;
        long ma;
        int ierr;
        std::string msg;
    };
    const std::string tooMany = "ERROR: TOO MANY RHS\nMAXIMUM NUMBER OF RHS = 0\n";
    // Several cases break more than one rule, and the code returned shows which check comes first.
    // Mode 2 with 0 right-hand sides gives 3, not 4; 0 right-hand sides with a short array gives
    // 4, not 6; 50 with a short array gives 6, and with the full array 5.
    const Case cases[] = {
        {2, 0, ma, 3, "ERROR IN SURFS: ATTEMPTED RESOLUTION WITH RESOLUTION INACTIVATED (IE: ISYM=2 OR 1)\n"},
        {1, 1, ma, 3, "ERROR IN SURFS: ATTEMPTED RESOLUTION WITH RESOLUTION INACTIVATED (IE: ISYM=2 OR 1)\n"},
        {4, 0, ma - 1, 4, "ERROR IN SURFS: ATTEMPTED RESOLUTION WITH 0 RHS\n"},
        {4, 50, ma - 1, 6, "ERROR IN SURFS: ATTEMPTED RESOLUTION WITH LESS WORKSPACE THAN WAS PREVIOUSLY ALLOCATED\n"},
        {4, 50, ma, 5, tooMany},
    };
    for (const auto& c : cases) {
        surfs::surfc1.ISYM = c.isym;
        surfs::surfc1.NRHS = c.nrhs;
        surfs::surfc1.IRESOL = 1;
        term.clear_output();
        s.solout_order.clear();
        test::solution(cb, c.ma, A);
        EXPECT_EQ(surfs::surfc1.IERR, c.ierr);
        EXPECT_EQ(term.output(), c.msg);
        EXPECT_TRUE(s.solout_order.empty());
    }
    // Any other IRESOL does nothing.
    surfs::surfc1.IRESOL = 2;
    // A value the solver does not return in these tests, so finding it again shows that IERR was
    // not touched.
    surfs::surfc1.IERR = 77;
    test::solution(cb, ma, A);
    EXPECT_EQ(surfs::surfc1.IERR, 77);
}

TEST_F(Frontal, UnreadableTapeEndsTheBackSubstitution) {
    narvel::install_profile();  // narvel's tapes stay as named files
    Rand r(6);
    ElementSystem<cplx> s;
    s.mesh = test::quad_mesh(3, 1);
    s.sym = true;
    s.nrhs = 1;
    s.fill(r, 5.0, [](int) { return 1.0; });
    test::control(4, 9, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    const long ma = z.smallest(4, 1) + 2000;
    std::vector<cplx> A;
    test::solution(cb, ma, A);
    ASSERT_EQ(surfs::surfc1.IERR, 0);
    ASSERT_TRUE(std::filesystem::exists("tape24"));
    // The file is emptied behind the solver's back, so the next read of a factor record from it
    // finds no data.
    std::filesystem::resize_file("tape24", 0);
    term.clear_output();
    s.solout_order.clear();
    // A resolution needs the stored factors from the tapes, because the work array has been
    // refilled. The failed read ends it before any element solution is passed on.
    surfs::surfc1.IRESOL = 1;
    test::solution(cb, ma, A);
    EXPECT_EQ(surfs::surfc1.IERR, 30);
    EXPECT_NE(term.output().find("ERROR IN READING FROM DIRECT ACCESS FILE\n                BUFFER - UUNIT -  24"),
              std::string::npos)
        << term.output();
    EXPECT_TRUE(s.solout_order.empty());
}

// The bytes of every open tape, read through its descriptor (bostra's files have no name).
std::map<int, std::string> tape_contents() {
    std::map<int, std::string> files;
    for (int slot = 0; slot < 9; ++slot) {
        const int fd = surfs::tapes.fd[static_cast<std::size_t>(slot)];
        // A negative descriptor marks a slot without an open tape; it gets no entry, so comparing
        // two maps also compares which tapes are open.
        if (fd < 0) continue;
        std::string bytes;
        char chunk[65536];
        // pread takes its offset from what has been gathered so far and leaves the descriptor's
        // own position alone, so looking at a tape does not disturb the solver. The loop ends at
        // end of file or on an error.
        for (ssize_t got; (got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()))) > 0;)
            bytes.append(chunk, static_cast<std::size_t>(got));
        files[slot] = bytes;
    }
    return files;
}

// The tapes' cache changes no byte: a solution of every mode and a resolution, with the
// smallest work array (a record per elimination) and a middling one, leave the same tape files
// and the same solutions with no cache, one smaller than most records (those go straight to the
// file, the others are gathered), a small one (its window moves many times, forwards while the
// records are written, backwards while the back substitution reads them) and the usual one.
TYPED_TEST(FrontalT, TheTapesCacheChangesNeitherFilesNorSolutions) {
    using T = TypeParam;
    Rand r(77);
    for (int isym = 1; isym <= 4; ++isym)
        for (int extra : {0, 300}) {
            SCOPED_TRACE(testing::Message() << "ISYM " << isym << " extra " << extra);
            ElementSystem<T> s;
            s.mesh = test::quad_mesh(6, 2);
            s.sym = isym == 1 || isym == 4;
            s.nrhs = 2;
            s.fill(r, 6.0, [](int g) { return g % 3 == 1 ? -1.0 : 1.0; });
            std::map<int, std::string> first_files;
            std::vector<std::vector<T>> first_sol, first_resol;
            // The run without a cache has to come first, as it supplies the files and solutions
            // that the others are compared with. The system is filled outside this loop, so all
            // four runs solve the same one.
            for (long cache : {0L, 200L, 4096L, surfs::kTapeCacheBytes}) {
                SCOPED_TRACE(testing::Message() << "cache " << cache);
                // The cache size is changed while no tape is open, so that no tape is used with
                // two sizes.
                surfs::close_all_tapes();
                surfs::tapes.cache_bytes = cache;
                test::control(isym, 36, 2);
                auto cb = s.callbacks();
                auto z = test::prefront(s, cb);
                std::vector<T> A;
                test::solution(cb, z.smallest(isym, 2) + extra, A);
                ASSERT_EQ(surfs::surfc1.IERR, 0);
                // Kept separately because a resolution writes its result over s.sol. In modes 1
                // and 2 there is none, and both comparisons below are of the same solution.
                const auto sol = s.sol;
                if (isym >= 3) {  // the modes that keep their tapes for a resolution
                    surfs::surfc1.IRESOL = 1;
                    test::solution(cb, z.smallest(isym, 2) + extra, A);
                    ASSERT_EQ(surfs::surfc1.IERR, 0);
                }
                // Read while the tapes are still open, as closing them gives up the descriptors.
                // This also requires gathered records to have reached the files by the end of a
                // solution.
                const auto files = tape_contents();
                EXPECT_LT(s.error_against(s.reference()), 1e-12);
                if (cache == 0) {
                    // Guards against a comparison of nothing with nothing.
                    ASSERT_FALSE(files.empty());
                    first_files = files;
                    first_sol = sol;
                    first_resol = s.sol;
                } else {
                    EXPECT_TRUE(files == first_files);
                    // Exactly zero is required, not a small tolerance: the cache must not alter
                    // the arithmetic, so the results have to agree bit for bit.
                    EXPECT_EQ(test::difference(sol, first_sol), 0.0);
                    EXPECT_EQ(test::difference(s.sol, first_resol), 0.0);
                }
            }
        }
}

// A write that fails in the middle of a solve is reported as the failed write of that record,
// message and code, exactly as without the cache, and nothing is passed on to the caller.
TEST_F(Frontal, AFailedTapeWriteEndsTheSolveWithOrWithoutTheCache) {
    Rand r(78);
    for (int isym : {1, 3}) {
        ElementSystem<double> s;
        s.mesh = test::quad_mesh(6, 2);
        s.sym = isym == 1;
        s.nrhs = 1;
        s.fill(r, 6.0, [](int) { return 1.0; });
        std::string first;
        for (long cache : {0L, surfs::kTapeCacheBytes}) {
            SCOPED_TRACE(testing::Message() << "ISYM " << isym << " cache " << cache);
            surfs::tapes.cache_bytes = cache;
            test::control(isym, 36, 1);
            auto cb = s.callbacks();
            auto z = test::prefront(s, cb);
            s.solout_order.clear();
            term.clear_output();
            std::vector<double> A;
            rlimit old{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
            // By default this signal ends the process when a file grows past the limit. Ignored,
            // it lets the write fail with an error that the solver can report.
            auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // Just the soft limit is lowered, to 3000 bytes; the hard limit stays, so the old
            // value can be restored without privileges.
            small.rlim_cur = 3000;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            test::solution(cb, z.smallest(isym, 1), A);
            // The limit and the handler are restored before the checks, so that the test program's
            // own output is not held to 3000 bytes.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, old_handler);
            surfs::close_all_tapes();
            EXPECT_EQ(surfs::surfc1.IERR, 20);
            EXPECT_TRUE(s.solout_order.empty());
            const std::string out = term.output();
            // Searching backwards from position 0 can match at the very start alone, so this tests
            // that the output begins with the message.
            EXPECT_EQ(out.rfind("\n\nERROR IN WRITING TO DIRECT ACCESS FILE\n                BUFFER -        UUNIT -  ", 0), 0u) << out;
            // The first ERROR stands at index 2, after two line breaks; starting at index 10
            // passes over it and finds a second message if there is one.
            EXPECT_EQ(out.find("ERROR", 10), std::string::npos) << out;  // one message
            if (cache == 0)
                first = out;
            else
                EXPECT_EQ(out, first);
        }
    }
}

TEST_F(Frontal, TapeThatCannotBeOpened) {
    // A directory occupies the tape's name, so opening it for writing fails, even for a privileged
    // user for whom file permissions would not count.
    std::filesystem::create_directory("tape19");
    ElementSystem<double> s;
    s.mesh.codes = {{101}};
    s.nrhs = 1;
    Rand r(1);
    s.fill(r, 2.0, [](int) { return 1.0; });
    test::control(1, 1, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    std::vector<double> A;
    test::solution(cb, z.smallest(1, 1), A);
    EXPECT_EQ(surfs::surfc1.IERR, 10);
    EXPECT_EQ(term.output(), "\n\nERROR IN OPENING DIRECT ACCESS FILE\nTAPE NAME       UUNIT -  19\n");
    EXPECT_TRUE(s.solout_order.empty());
}

TEST_F(Frontal, ElementWiderThanTheAssemblyLimit) {
    ElementSystem<double> s;
    // A group can hold at most 99 unknowns with NICMUL 100, so four groups are needed: 99 + 99 +
    // 99 + 29 = 326.
    s.mesh.codes = {{199, 299, 399, 429}};  // 326 unknowns
    s.sym = true;
    s.nrhs = 1;
    Rand r(1);
    s.fill(r, 2.0, [](int) { return 1.0; });
    test::control(1, 1, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    std::vector<double> A;
    test::solution(cb, z.smallest(1, 1), A);
    // The prefront uses code 1 as well, for a short integer array; the message is what tells the
    // two apart.
    EXPECT_EQ(surfs::surfc1.IERR, 1);
    EXPECT_EQ(term.output(), "THE TEMP ARRAY: ntemp MUST BE INCREASED IN SYMASM\n");
}

TEST_F(Frontal, NarvelStopsOnATinyBuffer) {
    narvel::install_profile();
    ElementSystem<cplx> s;
    s.mesh.codes = {{101}};
    s.nrhs = 1;
    Rand r(1);
    s.fill(r, 2.0, [](int) { return 1.0; });
    test::control(2, 1, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    std::vector<cplx> A;
    // The smallest buffer here is 2 words, front width 1 plus one right-hand side, so 997 more
    // make 999, which narvel refuses by throwing. One word more, 1000, is accepted below, using
    // the same prefront.
    EXPECT_THROW(test::solution(cb, z.smallest(2, 1) + 997, A), rt::RunStop);
    EXPECT_NE(term.output().find("COMPLT:TOO LITTLE BUFFER !! MBUF = 999"), std::string::npos);
    test::solution(cb, z.smallest(2, 1) + 998, A);
    EXPECT_EQ(surfs::surfc1.IERR, 0);
}

// narvel traces the solver's routines through the breakpoint facility (the lines of dbgprint
// while a routine's switch is 1); bostra does not, and registers none of them.
TEST_F(Frontal, NarvelTracesTheSolverThroughTheBreakpointFacility) {
    // Builds the expected trace line: routine and variable name are each padded to 8 characters
    // ahead of the value.
    auto line = [](const char* rout, const char* name, int v) {
        return rt::fmt::free(rt::fpad(rout, 8) + ":" + rt::fpad(name, 8), "       =", v) + "\n";
    };
    for (const bool narvel : {true, false}) {
        SCOPED_TRACE(narvel ? "narvel" : "bostra");
        if (narvel)
            narvel::install_profile();
        else
            bostra::install_profile();
        term.clear_output();
        // The facility's state is global, so each round starts from empty tables; otherwise the
        // routines registered under narvel would still be counted for bostra.
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        gutil::cdbg1.NRBREAKS = 2;
        gutil::cdbg1.LPRNAME(1) = "SURFSS";
        gutil::cdbg1.LPRNAME(2) = "COMPLT";
        gutil::cdbg.IPRINT(13) = 1;
        gutil::cdbg.IPRINT(14) = 1;
        ElementSystem<cplx> s;
        s.mesh.codes = {{101}};
        Rand r(1);
        s.fill(r, 2.0, [](int) { return 1.0; });
        test::control(2, 1, 1);
        auto cb = s.callbacks();
        auto z = test::prefront(s, cb);
        std::vector<cplx> A;
        // The extra 1000 words bring the buffer to 1002, beyond the size at which narvel stops.
        test::solution(cb, z.smallest(2, 1) + 1000, A);
        ASSERT_EQ(surfs::surfc1.IERR, 0);
        const std::string out = term.output();
        // Each pair is joined into one string, so the two lines must follow each other directly.
        // The same check demands their presence under narvel and their absence under bostra.
        for (const std::string& lines : {line("SURFSS", "ISYM", 2) + line("SURFSS", "IRESOL", 0),
                                         line("COMPLT", "MBUF", surfs::surfc2.MBUF) + line("COMPLT", "MW", surfs::surfc2.MW)})
            EXPECT_EQ(out.find(lines) != std::string::npos, narvel) << out;
        // surfss, complt, frwcp, bckwrd and elmsol trace in a complete solution.
        EXPECT_EQ(gutil::cdbg1.registered.size(), narvel ? 5u : 0u);
    }
    // The fixture does not reset these globals, so they are cleared here for the tests that
    // follow.
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

TEST_F(Frontal, StorageTableAndControlLine) {
    ElementSystem<double> s;
    s.mesh.codes = {{101}};
    s.nrhs = 1;
    Rand r(1);
    s.fill(r, 2.0, [](int) { return 1.0; });
    test::control(1, 1, 1);
    // These switches are set after control, which would clear them.
    surfs::surfc1.IPRTIM = 1;
    surfs::surfc1.IPRPIV = 1;
    surfs::surfc1.IPFSS1() = 1;
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    std::vector<double> A;
    // With one unknown the smallest array is 10 words: 4 overhead, 2 for the element, 2 for the
    // front and 2 for the buffer, matrix and right-hand side together. The 3 extra go to the
    // buffer, hence 5 and a total of 13 in the table below.
    test::solution(cb, z.smallest(1, 1) + 3, A);
    EXPECT_EQ(surfs::surfc1.IERR, 0);
    const std::string out = term.output();
    EXPECT_NE(out.find("SURFSS:  ISYM,NUMELM,IRESOL,NRHS,MA,IWRT,IASSEM,NFSOUT,NICMUL\n"
                       "                 1       1       0       1      13       0       1       6     100\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("SYMMETRIC FORWARD ELIMINATION\nRESOLUTION INACTIVATED\n            OVER HEAD:      4\n"
                       "              ELEMENT:      2\n                FRONT:      2\n               BUFFER:      5\n"
                       "        TOTAL STORAGE:     13\n"),
              std::string::npos)
        << out;
    char pivot[64];
    // Nothing is eliminated before the single unknown, so its pivot is the element's matrix entry
    // unchanged.
    std::snprintf(pivot, sizeof pivot, "IEL,NFW,ID,PIVOT    1    1    1%s\n", rt::fmt::E(s.mat[0][0], 12, 3, 1).c_str());
    EXPECT_NE(out.find(pivot), std::string::npos) << out;
}

TEST(FrontalSwitches, TheBreakpointLoopSetsTheSwitchWordsByName) {
    // Installed at start-up (here bostra's): the command loop reaches words 17..28 of surfc1
    // by name.
    test::Project p("case1", "IPFSS1=1,IPFSXX=-4,IPFSBF=1,G\n");
    rt::TerminalRedirect term;
    // Starting from cleared words makes the zero expected of IPFSLH below meaningful: a switch the
    // commands do not name must keep its value.
    surfs::surfc1 = surfs::Surfc1{};
    gutil::breakpoint_loop();
    EXPECT_EQ(surfs::surfc1.IPFSS1(), 1);
    EXPECT_EQ(surfs::surfc1.IPFSXX(), -4);
    EXPECT_EQ(surfs::surfc1.IPFSBF(), 1);
    EXPECT_EQ(surfs::surfc1.IPFSLH(), 0);
    surfs::surfc1 = surfs::Surfc1{};
}

TEST_F(Frontal, CodesThatDoNotFitThePrefrontAreRefused) {
    ElementSystem<double> s;
    s.mesh.codes = {{101, 201}};
    s.nrhs = 1;
    Rand r(1);
    s.fill(r, 2.0, [](int) { return 1.0; });
    test::control(2, 1, 1);
    auto cb = s.callbacks();
    auto z = test::prefront(s, cb);
    // Altered after the prefront, so the code handed back during the solution, 9012, contradicts
    // the front width the solver has stored.
    s.dest[0][1] = (9 * 100 + 1) * 10 + 2;  // position 9 in a front of width 2
    std::vector<double> A;
    test::solution(cb, z.smallest(2, 1), A);
    EXPECT_EQ(surfs::surfc1.IERR, 7);
    EXPECT_EQ(term.output(), "\n\nERROR IN DEST: DESTINATION CODES DO NOT MATCH THE PREFRONT\n");
}

TEST(FrontalPositions, PackedUnsymmetricAndRightHandSideLayouts) {
    // The position functions read these widths from the global block. Distinct values, 5 for the
    // current front and 7 for the maximum, show which one each layout uses.
    surfs::surfc2.NFW = 5;
    surfs::surfc2.MFW = 7;
    // Packed by triangles: entry (2, 4) lies at 4 * 3 / 2 + 2 = 8. Swapping the indices and
    // negating one gives the same place, so neither order nor sign matters.
    EXPECT_EQ(surfs::locls(2, 4), 4 * 3 / 2 + 2);
    EXPECT_EQ(surfs::locls(-4, 2), 8);
    // The full layout steps by the current width: (3 - 1) * 5 + 2 = 12. Right-hand sides step by
    // the maximum width instead: (2 - 1) * 7 + 3 = 10.
    EXPECT_EQ(surfs::loclu(3, -2), 2 * 5 + 2);
    EXPECT_EQ(surfs::locr(2, -3), 7 + 3);
    surfs::surfc2 = surfs::Surfc2{};
}
