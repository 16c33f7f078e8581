// Tests of bostra's solver driver solve1 and its call-backs on a fake mesh data base.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/units.hpp"
#include "gutil/dbg.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/tempdir.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

namespace {

// A small fake of the mesh data base: k x k quadrilaterals whose vertex nodes carry 1 or 2
// units, horizontal mid-side nodes 1 unit, vertical ones none (the right side as -1, the left
// side as a node with no unknowns, 100 x node + 0), and every second element a middle node of
// 1 unit. Elements are numbered 10, 20, ... in a shuffled tree order.
struct FakeDb {
    // Set these before build(): k and nrq fix the sizes of the mesh and the matrices, and
    // install() and error() read nrq again.
    int k = 3, nrq = 1;
    bool sym = false;
    std::vector<int> order;                      // element numbers in nelcon order
    // A positive nickname is 100 x node + units, so 602 is node 6 with two units; -1 stands for a
    // node that is absent.
    std::map<int, std::array<int, 9>> nicks;     // by element number
    std::map<int, std::vector<double>> K, F;     // equation-major, (ND x ND) row-major and ND
    int nelcon_calls = 0;
    int nnodes = 0;

    // The sign test matters because -1 % 100 is -1 in C++ and would lower the sum of an element's
    // units.
    int units_of(int nick) const { return nick > 0 ? nick % 100 : 0; }

    void build(test::Rand& r, double diag = 8.0) {
        // Vertices are numbered row by row from 1: with k = 3, vertex (1, 1) is 1 * 4 + 1 + 1 = 6.
        auto vert = [this](int i, int j) { return j * (k + 1) + i + 1; };
        const int nv = (k + 1) * (k + 1);
        const int nh = k * (k + 1);  // horizontal edges
        // Node numbers come in blocks: vertices, horizontal edges, middles, then the vertical
        // edges. The last block lies beyond this count because its nodes carry no units.
        nnodes = nv + nh + k * k;
        std::vector<int> elems;
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                const int e = 10 * (j * k + i + 1);
                elems.push_back(e);
                // Even vertices carry two units and odd ones one, so node 6 becomes 602 and node 5
                // becomes 501. The mix exercises chains of different length.
                auto vn = [&](int node) { return node * 100 + (node % 2 == 0 ? 2 : 1); };
                std::array<int, 9> n{};
                n[0] = vn(vert(i, j));
                n[1] = vn(vert(i + 1, j));
                n[2] = vn(vert(i + 1, j + 1));
                n[3] = vn(vert(i, j + 1));
                n[4] = (nv + j * k + i + 1) * 100 + 1;        // bottom edge
                n[5] = -1;                                     // right edge: no unknowns
                // This is the number the element above computes for its bottom edge with j one
                // larger, which is how the two share the unknown.
                n[6] = (nv + (j + 1) * k + i + 1) * 100 + 1;  // top edge
                n[7] = (nv + nh + k * k + j * (k + 1) + i + 1) * 100;  // left edge: no unknowns
                n[8] = (j * k + i) % 2 == 0 ? (nv + nh + j * k + i + 1) * 100 + 1 : -1;
                nicks[e] = n;
            }
        // A tree order different from the numbering.
        order = elems;
        // Neighbours are swapped in pairs, so 10, 20, 30, 40 becomes 20, 10, 40, 30, and with an
        // odd count the last stays in place. Code that confuses the position in the sequence with
        // the element number then shows up.
        for (std::size_t a = 0; a + 1 < order.size(); a += 2) std::swap(order[a], order[a + 1]);
        // Degree-of-freedom chains: node by node, consecutive locations.
        int loc = 1;
        // The blocks are global and outlive a FakeDb, so chains of a larger mesh built earlier
        // must be cleared.
        bostra::cnode = bostra::Cnode{};
        bostra::cnu = bostra::Cnu{};
        // Shared nodes collapse to one entry here, and the map's ascending order makes the
        // locations grow with the node number.
        std::map<int, int> units;
        for (auto& [e, n] : nicks)
            for (int v : n)
                if (v > 0) units[v / 100] = v % 100;
        for (auto [node, u] : units) {
            // A node with no units gets the next free location as its address but does not use it
            // up, so its address must not be followed without looking at the unit count.
            bostra::cnode.NADRES(node) = loc;
            // Each entry points to the node's next location and 0 ends the chain. Node 1 takes
            // location 1; node 2 with two units takes 2 and 3, so NU(2) = 3 and NU(3) = 0.
            for (int q = 0; q < u; ++q, ++loc) bostra::cnu.NU(loc) = q + 1 < u ? loc + 1 : 0;
        }
        for (auto& [e, n] : nicks) {
            int ndof = 0;
            for (int v : n) ndof += units_of(v);
            const int nd = ndof * nrq;
            std::vector<double> a(static_cast<std::size_t>(nd) * nd);
            // For a symmetric matrix the lower entries copy the upper ones. Row q is already
            // complete when q < p, so the rows have to be filled in ascending order.
            for (int p = 0; p < nd; ++p)
                for (int q = 0; q < nd; ++q)
                    a[p * nd + q] = (sym && q < p) ? a[q * nd + p] : (p == q ? diag + r() : r());
            K[e] = a;
            std::vector<double> f(static_cast<std::size_t>(nd));
            for (auto& v : f) v = r();
            F[e] = f;
        }
    }

    // The call-backs keep a pointer to this object, so it must stay alive and in place for as long
    // as the solver can call them. Call build() first, or fill order and nicks by hand, since the
    // element count is taken from order here.
    void install() {
        auto& s = bostra::dbase_services();
        s.nelcon = [this](int NEL) {
            ++nelcon_calls;
            // Asking with 0 starts the walk; any other number returns its successor in the order
            // list.
            if (NEL == 0) return order.front();
            for (std::size_t i = 0; i + 1 < order.size(); ++i)
                if (order[i] == NEL) return order[i + 1];
            // Reached for an unknown element and also for the last one, so a driver that walks one
            // step too far stops the run.
            rt::fail_run("ERROR IN NELCON");
        };
        s.infnick = [this](int NEL, rt::fvec<int> NICK) {
            for (int j = 1; j <= 9; ++j) NICK(j) = nicks.at(NEL)[static_cast<std::size_t>(j - 1)];
        };
        s.melmcon = [this](int NEL, rt::fmat<const double>, rt::fmat<const double>, int, rt::fmat<double> XK,
                           rt::fvec<double> FF, int, rt::fmat<double>, rt::fvec<double>) {
            // The size comes from the unit count the solver side has put into cpreso, which must
            // match the nicknames build() used, because it is also the row stride of the stored
            // matrix.
            const int nd = bostra::cpreso.NDOF * nrq;
            const auto& a = K.at(NEL);
            for (int p = 0; p < nd; ++p) {
                FF(p + 1) = F.at(NEL)[p];
                for (int q = 0; q < nd; ++q) XK(p + 1, q + 1) = a[p * nd + q];
            }
        };
        bostra::cdata.NRELEM = static_cast<int>(order.size());
        // 1 selects the symmetric solve and 2 the unsymmetric one.
        bostra::csymet.ISYM = sym ? 1 : 2;
        bostra::ceqsys.NREQNS = nrq;
    }

    // Location of unit u (1-based over the element) of element e.
    std::vector<int> locations(int e) const {
        // The order is nickname by nickname and along each chain, the same order in which the
        // element matrix numbers its units.
        std::vector<int> locs;
        for (int v : nicks.at(e)) {
            if (v <= 0) continue;
            int loc = bostra::cnode.NADRES(v / 100);
            for (int q = 0; q < v % 100; ++q, loc = bostra::cnu.NU(loc)) locs.push_back(loc);
        }
        return locs;
    }

    // Assembled system in unknowns (loc - 1) * nrq + e - 1, solved independently; returns the
    // largest relative difference from UNEW.
    double error() const {
        int nloc = 0;
        for (auto& [e, n] : nicks)
            for (int l : locations(e)) nloc = std::max(nloc, l);
        const int neq = nloc * nrq;
        std::vector<double> g(static_cast<std::size_t>(neq) * neq, 0.0), b(static_cast<std::size_t>(neq), 0.0);
        for (auto& [e, n] : nicks) {
            const auto locs = locations(e);
            const int ndof = static_cast<int>(locs.size()), nd = ndof * nrq;
            // With ndof = 9 and nrq = 2, p = 10 is the second unit in the second equation: 10 % 9
            // = 1 picks locs[1] and 10 / 9 = 1 adds one to its block.
            auto gi = [&](int p) { return (locs[p % ndof] - 1) * nrq + p / ndof; };  // p = (eq-1)*NDOF + (u-1)
            for (int p = 0; p < nd; ++p) {
                b[gi(p)] += F.at(e)[p];
                // Contributions are added, not stored, because elements that share a node meet in
                // the same entries.
                for (int q = 0; q < nd; ++q) g[gi(p) * static_cast<std::size_t>(neq) + gi(q)] += K.at(e)[p * nd + q];
            }
        }
        // The full square system is solved even in symmetric cases, so the reference does not
        // depend on the solver's packed storage.
        auto x = test::dense_solve<double>(neq, [&](int i, int j) { return g[i * static_cast<std::size_t>(neq) + j]; }, b);
        std::vector<double> got(static_cast<std::size_t>(neq));
        for (int l = 1; l <= nloc; ++l)
            for (int e = 1; e <= nrq; ++e) got[(l - 1) * nrq + e - 1] = bostra::cunew.UNEW(l, e);
        return test::rel_diff(got, x);
    }
};

class Solve1 : public testing::Test {
protected:
    void SetUp() override {
        bostra::install_profile();
        bostra::install_window_services();
        ffld::cinout = ffld::Cinout{};
        bostra::cunew = bostra::Cunew{};
        bostra::cflags = bostra::Cflags{};
        gutil::cdbg = gutil::Cdbg{};
        surfs::surfc1 = surfs::Surfc1{};
        // The unit number is read from cinout, so this has to follow the reset above.
        ASSERT_TRUE(rt::units().open(ffld::cinout.IERRL, {"err.lst"}));
    }
    void TearDown() override {
        rt::units().close(ffld::cinout.IERRL);
        surfs::close_all_tapes();
        // The installed call-backs point into a FakeDb local to the finished test; replacing the
        // services keeps the next test from reaching it.
        bostra::dbase_services() = bostra::DbaseServices{};
        bostra::celseq = bostra::Celseq{};
        gutil::cdbg = gutil::Cdbg{};
    }
    std::string listing() {
        // Text may still sit in the unit's buffer, so it is flushed before the file is read.
        rt::units().flush(ffld::cinout.IERRL);
        return test::read_file("err.lst");
    }
    test::TempDir dir;
};

}  // namespace

TEST_F(Solve1, SolvesTheFakeMeshLikeAnIndependentDenseSolve) {
    struct Case {
        int nrq;
        bool sym;
    };
    for (auto c : {Case{1, true}, Case{1, false}, Case{2, true}, Case{4, false}}) {
        SCOPED_TRACE(testing::Message() << "NREQNS " << c.nrq << " sym " << c.sym);
        // The seed combines both parameters, giving 11, 10, 21 and 40, so each case gets its own
        // matrices and can be repeated.
        test::Rand r(static_cast<std::uint32_t>(c.nrq * 10 + c.sym));
        FakeDb db;
        db.k = 4;
        db.nrq = c.nrq;
        db.sym = c.sym;
        db.build(r);
        db.install();
        rt::TerminalRedirect term;
        bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        EXPECT_EQ(surfs::surfc1.IERR, 0);
        EXPECT_EQ(surfs::surfc1.ISYM, c.sym ? 1 : 2);
        EXPECT_LT(db.error(), 1e-12);
        EXPECT_EQ(bostra::cflags.IFLAG(1), 1);
        EXPECT_EQ(bostra::cflags.IFLAG(2), 0);
        EXPECT_EQ(bostra::cflags.IFLAG(3), 1);
        EXPECT_EQ(term.output(), " enter surfss\n exit surfss, IERR= 0\n");
        // The element list is walked once, by the driver.
        EXPECT_EQ(db.nelcon_calls, 16);
    }
}

TEST_F(Solve1, AFrontWiderThanTheSharedWorkArraySolvesInAnArrayOfItsOwn) {
    // Elements in checkerboard order: after the first colour nearly every node waits in the
    // front, whose matrix alone outgrows the shared work array with four equations.
    test::Rand r(21);
    FakeDb db;
    db.k = 7;
    db.nrq = 4;
    db.build(r);
    // Only the visiting order is replaced. Nicknames, chains and matrices keep the element numbers
    // from build(), so error() still applies.
    db.order.clear();
    for (int colour = 0; colour < 2; ++colour)
        for (int e = 0; e < db.k * db.k; ++e)
            if ((e / db.k + e % db.k) % 2 == colour) db.order.push_back(10 * (e + 1));
    db.install();
    rt::TerminalRedirect term;
    bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
    EXPECT_EQ(surfs::surfc1.IERR, 0);
    const long MFW = surfs::surfc2.MFW;
    EXPECT_GT(MFW * MFW, static_cast<long>(bostra::kWorkWords));
    // The length the solver was given exceeds the shared array, which shows that the separate
    // array was really used.
    EXPECT_GT(surfs::surfc1.MA, bostra::kWorkWords);
    EXPECT_LT(db.error(), 1e-11);
    EXPECT_EQ(term.output(), " enter surfss\n exit surfss, IERR= 0\n");
    EXPECT_EQ(bostra::cflags.IFLAG(1), 1);
}

TEST_F(Solve1, GroupCodesHoldAllUnitsOfAllEquations) {
    for (int nrq : {1, 4}) {
        test::Rand r(1);
        FakeDb db;
        db.k = 2;
        db.nrq = nrq;
        db.build(r);
        db.install();
        rt::TerminalRedirect term;
        bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        // Element 1 of the sequence is element 20: vertex nodes 2, 3, 6, 5.
        EXPECT_EQ(bostra::ciwork.IWORK(1), 2 * 100 + 2 * nrq);
        EXPECT_EQ(bostra::ciwork.IWORK(2), 3 * 100 + 1 * nrq);
        EXPECT_EQ(bostra::ciwork.IWORK(bostra::kPrefrontWords + 1), 6);  // six nicknames, two missing
        EXPECT_EQ(bostra::ciaele.IAELE(6, 1), 0);                       // -1 became 0
        EXPECT_EQ(bostra::ciaele.IAELE(8, 1), 0);                       // so did 100 x node + 0
    }
}

TEST_F(Solve1, Solin2WritesThePackedTriangleWhenSymmetric) {
    test::Rand r(2);
    FakeDb db;
    db.k = 1;
    db.nrq = 2;
    db.sym = true;
    db.build(r);
    db.install();
    rt::TerminalRedirect term;
    bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
    // NDOF is left over from the solve, whose only element has 6 vertex units and one each at the
    // bottom, top and middle: 9 units, so nd = 18.
    const int nd = bostra::cpreso.NDOF * 2;
    std::vector<double> a(static_cast<std::size_t>(nd) * nd, 99.0), b(static_cast<std::size_t>(nd));
    // Views larger than the packed triangle: solin2 writes no word past it.
    const rt::fvec<double> av(a.data(), nd * nd);
    const rt::fmat<double> bv(b.data(), nd, 1);
    bostra::solin2(1, 2, nd, 1, rt::fvec<const double>(), av, bv, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
    // The packed triangle of order 18 has 18 * 19 / 2 = 171 words, so a[170] is the last one
    // written and a[171] must keep its fill value.
    EXPECT_NE(a[nd * (nd + 1) / 2 - 1], 99.0);
    EXPECT_EQ(a[nd * (nd + 1) / 2], 99.0);
    // Unit-major order: unknown (u, e) at (u - 1) * 2 + e; the load of unit 1, equation 2 is
    // load entry NDOF + 1 of the equation-major order.
    EXPECT_EQ(b[1], db.F.at(10)[bostra::cpreso.NDOF]);
    // The mode is the solve's, not the problem's flag.
    surfs::surfc1.ISYM = 2;
    std::fill(a.begin(), a.end(), 99.0);
    bostra::solin2(1, 2, nd, 1, rt::fvec<const double>(), av, bv, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
    // In unsymmetric mode the whole square is written, so the last of the 18 * 18 = 324 words
    // changes.
    EXPECT_NE(a[nd * nd - 1], 99.0);
}

TEST_F(Solve1, DestinationCodesStayExactBeyondTwoToThe24) {
    // Front position 20000: the code exceeds what a 32-bit real holds exactly.
    const int code = (20000 * 100 + 3) * 10 + 1;
    ASSERT_GT(code, 1 << 24);
    int codes[] = {code, code + 1};
    // The codes are stored under element 7 and read back under the same number, so the pair is
    // tested as a round trip.
    bostra::preout(7, 2, rt::fvec<const int>(codes, 2));
    double dest[2];
    int nnod = 0;
    bostra::solin1(7, nnod, rt::fvec<double>(dest, 2));
    EXPECT_EQ(nnod, 2);
    EXPECT_EQ(dest[0], static_cast<double>(code));
    EXPECT_EQ(dest[1], static_cast<double>(code + 1));
}

TEST_F(Solve1, PrefrontFailureStopsTheRun) {
    // 8000 elements of nine nicknames need 2 * (9 + 72000) words: more than the prefront has.
    FakeDb db;
    db.order.resize(8000);
    for (int e = 0; e < 8000; ++e) {
        db.order[e] = e + 1;
        std::array<int, 9> n;
        // Each node number occurs once, up to 72000, with one unit. No matrices or chains are
        // built, so the stop has to come before any element is assembled.
        for (int j = 0; j < 9; ++j) n[j] = (e * 9 + j + 1) * 100 + 1;
        db.nicks[e + 1] = n;
    }
    db.install();
    rt::TerminalRedirect term("go\n");
    EXPECT_THROW(bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view()),
                 rt::RunStop);
    const std::string lst = listing();
    EXPECT_NE(lst.find("ERROR IN SURFSP: NOT ENOUGH ROOM IN ARRAY IA\n     STORAGE REQUIRED  144018\n"
                       "     STORAGE AVAILABLE  144009\n"),
              std::string::npos)
        << lst;
    EXPECT_NE(lst.find(" ERROR DETECTED IN SURFSP:  SEE project.ERR FILE FOR MESSAGE\n"), std::string::npos);
    EXPECT_NE(lst.find("TERMINATION OCCURED IN ROUTINE--SOLVE1"), std::string::npos);
}

TEST_F(Solve1, SolutionFailureStopsTheRun) {
    test::Rand r(3);
    FakeDb db;
    db.k = 2;
    db.build(r);
    // Zeroing after build() keeps the mesh and the loads valid, so the prefront succeeds and the
    // failure arises in the elimination.
    for (auto& [e, a] : db.K) std::fill(a.begin(), a.end(), 0.0);
    db.install();
    rt::TerminalRedirect term("go\n");
    EXPECT_THROW(bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view()),
                 rt::RunStop);
    EXPECT_NE(term.output().find(" exit surfss, IERR= 2\n"), std::string::npos);
    const std::string lst = listing();
    // The number printed is the position in the sequence: element 1 here is the one numbered 20.
    EXPECT_NE(lst.find("ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:   1\n"), std::string::npos) << lst;
    EXPECT_NE(lst.find(" ERROR DETECTED IN SURFSS:  SEE project.ERR FILE FOR MESSAGE\n"), std::string::npos);
    EXPECT_NE(lst.find("TERMINATION OCCURED IN ROUTINE--SOLVE1"), std::string::npos);
    // SetUp cleared the flag, and a successful solve sets it to 1, so 0 shows that the failed
    // solve did not mark itself as done.
    EXPECT_EQ(bostra::cflags.IFLAG(1), 0);
}

TEST_F(Solve1, ElementWithTooManyUnitsStopsTheRun) {
    FakeDb db;
    db.order = {5};
    std::array<int, 9> n;
    for (int j = 0; j < 9; ++j) n[j] = (j + 1) * 100 + 10;  // 90 units
    // K has no entry for element 5, so melmcon would throw std::out_of_range from at(). Expecting
    // RunStop therefore also checks that the size test comes before the matrix is requested.
    db.nicks[5] = n;
    db.install();
    rt::TerminalRedirect term;
    EXPECT_THROW(bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view()),
                 rt::RunStop);
    EXPECT_NE(term.output().find("TOO LITTLE SPACE _ SOLIN2. STOP\n"), std::string::npos);
}

TEST_F(Solve1, SoloutSwitchPrintsTheElementSolution) {
    test::Rand r(4);
    FakeDb db;
    db.k = 1;
    db.build(r);
    db.install();
    // The print switch is global; the fixture resets cdbg before and after each test, so it does
    // not leak into the others.
    gutil::cdbg.IPRINT(12) = -1;
    rt::TerminalRedirect term;
    bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
    const std::string out = term.output();
    EXPECT_NE(out.find("SOLOUT  :IEL     "), std::string::npos) << out;
    EXPECT_NE(out.find("SOLOUT  :ELE     (   1)="), std::string::npos) << out;
}
