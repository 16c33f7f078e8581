// The constrained element: elmcon and elmcon2 against T^T K T and T^T R formed densely from the
// transformation's definition, for every kind of constrained element and every order; melmcon
// around an element library that hands out random blocks; its current-element blocks; the
// element size; and its traces with the trial solves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "constrained.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/dense_ref.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

using Vec = std::vector<double>;

// The mesh and element data are global to the program, so each test starts from a reset. Tests
// that build several meshes must call reset_constrained again themselves, since SetUp runs once
// per test.
struct Condense : ::testing::Test {
    void SetUp() override { test::reset_constrained(); }
};

// A mesh with one element of the given kind (0 to 3) at uniform order P; returns the element.
int element_of_kind(int ICASE, int P, test::BostraMesh& mesh) {
    const test::MeshOrders o{P, P};
    // Kind 0 is an unsplit mesh; the others come from splitting a neighbour or the middle element,
    // after hand_over, and returning one of the new elements. These are numbered after the
    // originals: nine elements and four children make the last child 13. The numbers depend on the
    // mesh sizes here, so change both together.
    switch (ICASE) {
        case 0:
            mesh = test::BostraMesh::rectangle(2, 1, o);
            mesh.hand_over();
            return 2;
        case 1:
            mesh = test::BostraMesh::rectangle(2, 1, o);
            mesh.hand_over();
            mesh.split(2, 1);
            return 3;
        case 2:
            mesh = test::BostraMesh::rectangle(3, 3, o);
            mesh.hand_over();
            mesh.split4(5);
            return 13;
        default:
            mesh = test::BostraMesh::rectangle(3, 1, o);
            mesh.hand_over();
            mesh.split(2, 1);
            return 4;
    }
}

double rel(const Vec& got, const Vec& want) { return test::rel_diff(got, want); }

// Random blocks are condensed in place by the routine under test, while untouched copies go
// through the dense products with T. Agreement to rounding for each kind and order shows that the
// sparse bookkeeping in the index lists amounts to the same transformation.
TEST_F(Condense, ElmconIsTransposeTTimesKTimesTForEveryCaseAndOrder) {
    test::Rand r(11);
    for (int ICASE = 0; ICASE <= 3; ++ICASE)
        for (int P = 1; P <= 8; ++P) {
            SCOPED_TRACE(testing::Message() << "ICASE " << ICASE << " order " << P);
            test::reset_constrained();
            // Only a placeholder: element_of_kind assigns the real mesh.
            test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);
            const int NEL = element_of_kind(ICASE, P, mesh);
            const test::Info c = test::info(NEL);
            // Guards the setup: if the mesh gave another kind of element, the comparisons below
            // would quietly cover the wrong case.
            ASSERT_EQ(c.ICASE, ICASE);
            const int N = c.NDOF();
            // The block sits at rows and columns 1 + N of an array of leading dimension kElementSystemOrder
            // (the element matrix area).
            std::vector<double> XK(
                bostra::kElementSystemOrder * 2 * static_cast<std::size_t>(N) + bostra::kElementSystemOrder, 0.0),
                RH(2 * static_cast<std::size_t>(N));
            Vec K(static_cast<std::size_t>(N) * N), R(static_cast<std::size_t>(N));
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i) {
                    K[static_cast<std::size_t>(i + j * N)] = r();
                    // K is packed with N rows per column, XK has the larger leading dimension and
                    // the offset N in both directions. For N = 4, row 1 and column 2 (from 0) are
                    // K[9] and XK[5 + 6 * kElementSystemOrder].
                    XK[static_cast<std::size_t>(N + i + (N + j) * bostra::kElementSystemOrder)] =
                        K[static_cast<std::size_t>(i + j * N)];
                }
            // R keeps the original load, because the routine overwrites RH.
            for (int i = 0; i < N; ++i) RH[static_cast<std::size_t>(N + i)] = R[static_cast<std::size_t>(i)] = r();
            rt::Arr2<double, bostra::kMaxElementDofs, bostra::kMaxElementDofs> KN;
            rt::Arr1<double, bostra::kMaxElementDofs> RN;
            rt::Arr1<int, 2> J00;
            J00(1) = c.J00[0];
            J00(2) = c.J00[1];
            rt::Arr1<int, bostra::kMaxElementDofs> NFREE;
            rt::Arr1<int, 8> NWIN1, NWIN2;
            // The lists move from vectors counted from 0 to arrays counted from 1. Their used
            // lengths travel separately, as NFR, NC1 and NC2 in the call.
            for (std::size_t i = 0; i < c.NFREE.size(); ++i) NFREE(static_cast<long>(i) + 1) = c.NFREE[i];
            for (std::size_t i = 0; i < c.NWIN1.size(); ++i) NWIN1(static_cast<long>(i) + 1) = c.NWIN1[i];
            for (std::size_t i = 0; i < c.NWIN2.size(); ++i) NWIN2(static_cast<long>(i) + 1) = c.NWIN2[i];
            // Kind 3 has a routine of its own; both take the same arguments, so one call serves
            // all kinds.
            auto routine = ICASE == 3 ? bostra::elmcon2 : bostra::elmcon;
            // The matrix view starts at the block's first entry but keeps the leading dimension of
            // the whole area, so stepping one column moves a full kElementSystemOrder entries.
            routine(NEL, N, bostra::kElementSystemOrder,
                    rt::fmat<double>(&XK[static_cast<std::size_t>(N + N * bostra::kElementSystemOrder)],
                                     bostra::kElementSystemOrder),
                    rt::fvec<double>(&RH[static_cast<std::size_t>(N)], N), bostra::kMaxElementDofs, KN.view(), RN,
                    c.ICASE, J00, c.NCW1, c.NCW2, NFREE, c.NFR, NWIN1, c.NC1, NWIN2, c.NC2);
            // T comes from the element's description alone, independently of the routine's index
            // lists being applied. The products use K and R, since XK and RH now hold the results.
            const Vec T = test::dense_T(c, N);
            const Vec want = test::tkt(T, K, N), wantr = test::ttr(T, R, N);
            Vec got(static_cast<std::size_t>(N) * N), gotr(static_cast<std::size_t>(N));
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i)
                    got[static_cast<std::size_t>(i + j * N)] =
                        XK[static_cast<std::size_t>(N + i + (N + j) * bostra::kElementSystemOrder)];
            for (int i = 0; i < N; ++i) gotr[static_cast<std::size_t>(i)] = RH[static_cast<std::size_t>(N + i)];
            EXPECT_LT(rel(got, want), 1e-13);
            EXPECT_LT(rel(gotr, wantr), 1e-13);
            if (ICASE == 0) {
                // An unconstrained element must come back bit for bit, not merely within rounding.
                EXPECT_EQ(got, K);
            }
            // Nothing outside the block is touched.
            EXPECT_EQ(XK[0], 0.0);
            EXPECT_EQ(RH[0], 0.0);
        }
}

// An element library that hands out random blocks and loads (and records them), then adds a
// boundary term to the diagonal and the load.
struct RandomLibrary {
    test::Rand r{5};
    Vec K, R;  // equation-major, order NREQNS * NDOF, as melem wrote them plus the boundary term
    std::vector<int> idg;
    std::vector<double> xnod;
    int ndof = 0;
    // The lambdas hold a pointer to this object, so it must stay alive, and must not move, for as
    // long as melmcon may call the services. Each test installs a new one before its next call.
    void install() {
        auto& s = bostra::elem_services();
        s.melem = [this](int, rt::fvec<const int> IDG, int NDOF, rt::fmat<const double> XNOD, int, rt::fmat<double> XK,
                         rt::fvec<double> RH) {
            // The order follows the global NREQNS at the time of the call, so a test has to set
            // that before it calls melmcon.
            const int n = NDOF * bostra::ceqsys.NREQNS;
            ndof = NDOF;
            K.assign(static_cast<std::size_t>(n) * n, 0.0);
            R.assign(static_cast<std::size_t>(n), 0.0);
            for (int j = 1; j <= n; ++j) {
                // One random number goes to both places: XK with the caller's leading dimension,
                // and K packed to order n. XK(2, 3) is K[1 + 2 * n].
                for (int i = 1; i <= n; ++i) XK(i, j) = K[static_cast<std::size_t>((i - 1) + (j - 1) * n)] = r();
                RH(j) = R[static_cast<std::size_t>(j - 1)] = r();
            }
            // Copies of the 9 node entries and the 2 x 9 coordinates, kept so the tests can
            // inspect them after melmcon returns.
            idg.assign(IDG.data(), IDG.data() + 9);
            xnod.assign(XNOD.data(), XNOD.data() + 18);
        };
        // Adds the same amounts to the caller's arrays and to the record, so K and R describe the
        // full system before condensation. It must run after melem, which starts the record
        // afresh. If melmcon condensed before this term was added, the result would differ from
        // T^T K T wherever T is not the identity.
        s.bcelem = [this](int, rt::fvec<int>, int NDOF, rt::fmat<const double>, int, rt::fmat<double> XK,
                          rt::fvec<double> RH) {
            const int n = NDOF * bostra::ceqsys.NREQNS;
            for (int i = 1; i <= n; ++i) {
                XK(i, i) += 10.0;
                K[static_cast<std::size_t>((i - 1) + (i - 1) * n)] += 10.0;
                RH(i) += 1.0;
                R[static_cast<std::size_t>(i - 1)] += 1.0;
            }
        };
    }
};

// melmcon gets its blocks from RandomLibrary, which records them. The test then cuts the record
// into one N x N block per pair of equations, transforms each densely, and compares it with the
// same block of the returned system.
TEST_F(Condense, MelmconCondensesEveryBlockAndEachLoadOnce) {
    for (int NRQ : {1, 2, 4})
        for (int ICASE = 0; ICASE <= 3; ++ICASE) {
            SCOPED_TRACE(testing::Message() << "NREQNS " << NRQ << " ICASE " << ICASE);
            test::reset_constrained();
            test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);
            // Order 8 goes with four equations to give the largest system in this test: 81
            // unknowns per equation, 324 rows.
            const int NEL = element_of_kind(ICASE, NRQ == 4 ? 8 : 5, mesh);
            bostra::ceqsys.NREQNS = NRQ;
            RandomLibrary lib;
            lib.install();
            auto& X = bostra::cxkyk;
            bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder,
                            X.XK.view(), X.F.view(), bostra::kMaxElementDofs,
                            X.W1.view(), X.W2.view());
            const test::Info c = test::info(NEL);
            const int N = c.NDOF();
            // An assertion rather than an expectation, because the indexing into lib.K below is
            // valid only if both sizes agree.
            ASSERT_EQ(lib.ndof, N);
            EXPECT_EQ(lib.idg, std::vector<int>(c.IDGS.begin(), c.IDGS.end()));
            const Vec T = test::dense_T(c, N);
            const int n = N * NRQ;
            for (int o = 0; o < NRQ; ++o) {
                for (int t = 0; t < NRQ; ++t) {
                    Vec Kb(static_cast<std::size_t>(N) * N), got(static_cast<std::size_t>(N) * N);
                    for (int j = 0; j < N; ++j)
                        for (int i = 0; i < N; ++i) {
                            // Rows of equation o start at o * N and columns of equation t at t *
                            // N. With N = 36 and two equations n is 72, so o = 1, t = 0, i = 0, j
                            // = 1 reads K[108], which is XK(37, 2).
                            Kb[static_cast<std::size_t>(i + j * N)] =
                                lib.K[static_cast<std::size_t>((o * N + i) + (t * N + j) * n)];
                            got[static_cast<std::size_t>(i + j * N)] = X.XK(o * N + i + 1, t * N + j + 1);
                        }
                    // The same T serves every pair of equations, as the constraints act on the
                    // element's unknowns and do not mix equations.
                    EXPECT_LT(rel(got, test::tkt(T, Kb, N)), 1e-13) << "block " << o + 1 << "," << t + 1;
                }
                // The load belongs to the row equation o alone, hence its place outside the loop
                // over t. Transforming it again for each t would give a wrong load as soon as
                // there are several equations and T is not the identity.
                Vec Rb(lib.R.begin() + o * N, lib.R.begin() + (o + 1) * N), gotr(static_cast<std::size_t>(N));
                for (int i = 0; i < N; ++i) gotr[static_cast<std::size_t>(i)] = X.F(o * N + i + 1);
                EXPECT_LT(rel(gotr, test::ttr(T, Rb, N)), 1e-13) << "load " << o + 1;
            }
        }
}

// melmcon also leaves the element's number, size, local solution values and longest side in global
// blocks. These are compared with direct calls of solelm and nodcor, then the size is checked on
// single elements of known shape.
TEST_F(Condense, MelmconFillsTheCurrentElementAndItsSize) {
    test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);
    const int NEL = element_of_kind(2, 3, mesh);
    bostra::ceqsys.NREQNS = 1;
    test::Rand r(3);
    // Different random values in each of the four columns of both solutions, so that a mixed-up
    // column, or old taken for new, cannot pass. The fill runs 50 rows past the mesh's unknowns.
    for (int L = 1; L <= bostra::cdata.nrdof + 50; ++L)
        for (int k = 1; k <= 4; ++k) {
            bostra::cuold.UOLD(L, k) = r();
            bostra::cunew.UNEW(L, k) = r();
        }
    RandomLibrary lib;
    lib.install();
    auto& X = bostra::cxkyk;
    bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder, X.XK.view(),
                    X.F.view(), bostra::kMaxElementDofs,
                    X.W1.view(), X.W2.view());
    auto& p = bostra::cpreso;
    EXPECT_EQ(p.NEL, NEL);
    // Order 3 gives 4 vertices, 2 unknowns inside each of the 4 sides, and 2 * 2 in the interior:
    // 16.
    EXPECT_EQ(p.NDOF, 4 + 4 * 2 + 4);
    for (int k = 1; k <= 4; ++k) {
        int NDOF = 0;
        rt::Arr1<int, 9> LOC;
        rt::Arr1<double, bostra::kMaxElementDofs> UE;
        // solelm extracts the element's values from one global column and sets NDOF, which bounds
        // the loop below. Equality is exact, so melmcon has to arrive at the same numbers, not
        // just close ones.
        bostra::solelm(NEL, NDOF, LOC, UE, std::as_const(bostra::cuold.UOLD).view().col(k));
        for (int i = 1; i <= NDOF; ++i) EXPECT_EQ(p.UELOLD(i, k), UE(i));
        EXPECT_EQ(LOC, p.LOC);
        bostra::solelm(NEL, NDOF, LOC, UE, std::as_const(bostra::cunew.UNEW).view().col(k));
        for (int i = 1; i <= NDOF; ++i) EXPECT_EQ(p.uelnew(i, k), UE(i));
    }
    // The library saw the element's nine points (the hanging vertices in the middle of the
    // larger sides) and its size is the longest side.
    rt::Arr2<double, 2, 9> XNOD;
    bostra::nodcor(NEL, XNOD.view());
    EXPECT_EQ(lib.xnod, Vec(XNOD.data(), XNOD.data() + 18));
    // The element is one of four children of an element with sides of 1, so its own sides are 0.5.
    EXPECT_EQ(bostra::celsize.H, 0.5);

    // A rectangle of 2 x 1, and a general quadrilateral whose longest side is its third.
    struct Case {
        std::array<std::array<double, 2>, 4> corners;
        double size;
    };
    // In the second shape the sides are 1, about 1.12, about 4.61 and about 4.47. The fourth comes
    // close to the third, and one diagonal has length 5, so taking a diagonal, or skipping a side,
    // gives a different number.
    for (const Case& q : {Case{{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}}, 2.0}, Case{{{{0, 0}, {1, 0}, {1.5, 1}, {-2, 4}}}, std::hypot(3.5, 3.0)}}) {
        test::reset_constrained();
        bostra::ceqsys.NREQNS = 1;
        auto one = test::BostraMesh::rectangle(1, 1, {1, 1});
        one.hand_over();
        for (int k = 1; k <= 4; ++k) {
            // A nick entry carries the node number above its last two digits, which the integer
            // division drops.
            const int node = bostra::celem.nick(k, 1) / 100;
            // Coordinates are replaced after hand_over, directly in the program's own array, so
            // the element takes the shape of this case before melmcon reads it.
            bostra::cnode.XNODE(1, node) = q.corners[static_cast<std::size_t>(k - 1)][0];
            bostra::cnode.XNODE(2, node) = q.corners[static_cast<std::size_t>(k - 1)][1];
        }
        RandomLibrary lib1;
        lib1.install();
        bostra::melmcon(1, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder,
                        X.XK.view(), X.F.view(), bostra::kMaxElementDofs,
                        X.W1.view(), X.W2.view());
        EXPECT_DOUBLE_EQ(bostra::celsize.H, q.size);
    }
}

// The values printed under NAME by the breakpoint prints: " MELMCON :NAME    (   i)= v".
std::vector<double> printed(const std::string& out, const std::string& name) {
    std::vector<double> v;
    std::istringstream in(out);
    std::string line;
    const std::string head = "MELMCON :" + name;
    while (std::getline(in, line)) {
        // NAME has to include its padding blanks, as in "RH" followed by six, so that a longer
        // name with the same beginning does not match. Other output is skipped.
        if (line.find(head) == std::string::npos) continue;
        // The number starts two characters past ")=", so every line that matches the heading must
        // contain that mark. The values come back in printed order.
        v.push_back(std::stod(line.substr(line.find(")=") + 2)));
    }
    return v;
}

// Each case turns on one switch, feeds the answer to its question through the input deck and
// captures the terminal output. It then checks which parts were printed and, where a solve was
// requested, whether the printed solution satisfies the system at that stage.
TEST_F(Condense, TracesPrintTheBlocksAndSolveOnRequest) {
    // A one-wall element of order 2 with the test element (mass), one equation.
    test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);
    const int NEL = element_of_kind(1, 2, mesh);
    bostra::ceqsys.NREQNS = 1;
    test::TestElement elem;
    // The field is 1 + xy together with its two partial derivatives, y and x.
    elem.field = [](int, double x, double y, double& g, double& gx, double& gy) {
        g = 1 + x * y;
        gx = y;
        gy = x;
    };
    elem.install();
    const test::Info c = test::info(NEL);
    const int N = c.NDOF();

    struct Case {
        int word;              // the switch: MELMCON1, 2 or 3
        int value;             // 1, or -NEL
        std::string answers;   // the IWS answers in the deck
        std::string question;  // "" for MELMCON1
        bool solves;
    };
    // A switch value of 1 or of minus the element's number turns the trace on; minus another
    // number leaves it off. Word 4 asks before the condensation and word 5 after it, and only the
    // answer 1 leads to a printed solution.
    const std::vector<Case> cases = {
        {3, 1, "", "", false},
        {4, 1, "IWS=1\n", " SOLVE BEFORE ELMCON , IWS=0/1 ?", true},
        {4, -NEL, "IWS=0\n", " SOLVE BEFORE ELMCON , IWS=0/1 ?", false},
        {5, -NEL, "IWS=1\n", " SOLVE AFTER ELMCON , IWS=0/1 ?", true},
        {5, -(NEL + 1), "", "", false},  // another element: no trace
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "switch word " << k.word << " = " << k.value);
        test::Project p("case1", k.answers);
        // Clearing all the switches first leaves just this case's one set, so output from the
        // previous case's switch cannot appear.
        gutil::cdbg = {};
        gutil::cdbg.IPRINT(k.word) = k.value;
        // Has to exist before melmcon runs, since the output read below is what it captured.
        rt::TerminalRedirect term;
        auto& X = bostra::cxkyk;
        bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder,
                        X.XK.view(), X.F.view(), bostra::kMaxElementDofs,
                        X.W1.view(), X.W2.view());
        const std::string out = term.output();
        const bool on = k.value == 1 || k.value == -NEL;
        EXPECT_EQ(test::has(out, "MELMCON :XK"), on) << out;
        EXPECT_EQ(test::has(out, "MELMCON :IVAR1"), on);
        // One line per load entry when the trace is on, none when it is off.
        EXPECT_EQ(printed(out, "RH      ").size(), on ? static_cast<std::size_t>(N) : 0u);
        if (!k.question.empty()) {
            EXPECT_TRUE(test::has(out, k.question + "\n")) << out;
        }
        const std::vector<double> xsol = printed(out, "XSOL    ");
        if (!k.solves) {
            EXPECT_TRUE(xsol.empty());
            continue;
        }
        // The printed solution solves the printed block: the element's own matrix before the
        // condensation, the condensed one after it (the condensed matrix is what melmcon returns).
        ASSERT_EQ(xsol.size(), static_cast<std::size_t>(N)) << out;
        Vec Kb, Rb;
        // After melmcon returns, XK and F hold the condensed system, which is the one solved in
        // the second kind of trace.
        if (k.word == 5) {
            for (int j = 1; j <= N; ++j)
                for (int i = 1; i <= N; ++i) Kb.push_back(X.XK(i, j));
            for (int i = 1; i <= N; ++i) Rb.push_back(X.F(i));
        } else {
            // The matrix before condensation has been overwritten in XK by now, so the element
            // library is called again, directly, to produce it in separate arrays.
            rt::Arr2<double, bostra::kElementSystemOrder, bostra::kMaxElementDofs> own;
            rt::Arr1<double, bostra::kElementSystemOrder> ownr;
            rt::Arr2<double, 2, 9> XNOD;
            bostra::nodcor(NEL, XNOD.view());
            rt::Arr1<int, 9> IDG;
            for (int q = 1; q <= 9; ++q) IDG(q) = c.IDGS[static_cast<std::size_t>(q - 1)];
            bostra::elem_services().melem(NEL, IDG, N, std::as_const(XNOD).view(), bostra::kElementSystemOrder,
                                          own.view(), ownr);
            for (int j = 1; j <= N; ++j)
                for (int i = 1; i <= N; ++i) Kb.push_back(own(i, j));
            for (int i = 1; i <= N; ++i) Rb.push_back(ownr(i));
        }
        const Vec want = test::dense_solve<double>(N, [&](int i, int j) { return Kb[static_cast<std::size_t>(i + j * N)]; }, Rb);
        // The solution was read back from printed text, so this bound also requires the trace to
        // print enough digits.
        EXPECT_LT(test::rel_diff(xsol, want), 1e-12);
    }
}

TEST_F(Condense, PrintelWritesRowsOfEightValues) {
    rt::Arr2<double, 12, 12> K;
    rt::Arr1<double, 12> R;
    for (int j = 1; j <= 10; ++j) {
        // Each value spells out its place: row 3, column 7 prints as 3.07. A transposed or shifted
        // printout is therefore visible, and the negative loads stand apart from the matrix.
        for (int i = 1; i <= 10; ++i) K(i, j) = i + j / 100.0;
        R(j) = -j;
    }
    rt::TerminalRedirect term;
    bostra::printel(7, 1, 2, 10, std::as_const(K).view(), 12, R);
    std::string want =
        " ---------------------------------------------------\n NEL =    7  IVAR1,IVAR2 =  1 2  NC = 12\n"
        " STIFFNESS MATRIX AND LOAD VECTOR\n";
    // Row 1: eleven values, eight on the first line.
    want += " 0.10100E+01 0.10200E+01 0.10300E+01 0.10400E+01 0.10500E+01 0.10600E+01 0.10700E+01 0.10800E+01\n";
    // The load follows the row's ten matrix values. Its minus sign takes the place of the blank
    // between numbers, so the two run together here.
    want += " 0.10900E+01 0.11000E+01-0.10000E+01\n";
    EXPECT_EQ(term.output().substr(0, want.size()), want);
    // Three heading lines, then two lines for each of ten rows, because eleven values at eight per
    // line need a second one: 23 in all.
    EXPECT_EQ(test::count_of(term.output(), "\n"), 3 + 2 * 10);
}

}  // namespace
