// The scattering test kit on a solved mesh of rectangles with a hanging vertex: tstsol's area,
// dof counts and relative error against an independent integration, scatterr, telem against
// celemem, noelnod and enfzero.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/solve/local_arrays.hpp"
#include "narvel/solve/solve_fixture.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/retired/scattering_test.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "support/text_search.hpp"

namespace {

using stest::HpMesh;
using stest::Pt;
using stest::zc;

// The numbers after LABEL on its line.
std::vector<double> numbers_after(const std::string& out, const std::string& label) {
    const auto p = out.find(label);
    if (p == std::string::npos) return {};
    const auto e = out.find('\n', p);
    std::istringstream in(out.substr(p + label.size(), e - p - label.size()));
    std::vector<double> r;
    for (double v; in >> v;) r.push_back(v);
    return r;
}

class Kit : public stest::Solve {
protected:
    std::string debug_cards() const override { return "G\n"; }

    // Two unit squares side by side, the left one cut in two (a hanging vertex on the right
    // one's side 4), orders 3; problem 8 (a field of the element space) with Dirichlet data on
    // y = 0; solved. The cylinder's exterior: XMIU = EPSILON = 1.
    void solved_mesh(HpMesh& hp) {
        const int L = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
        hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
        hp.refine(L, 1);
        hp.build_nodes(meshfix::NodeOrders::uniform(3));
        reset();
        narvel::comega.OMEGA = 1.7;
        narvel::cexactem.IPROB = 8;
        // Side flags by the geometry: 1 on y = 0, 2 on the rest of the outline, 0 inside.
        for (int e : HpMesh::active()) {
            int bcond = 0, scale = 1;
            for (int s = 1; s <= 4; ++s, scale *= 10) {
                const auto [a, b] = hp.side_ends(e, s);
                auto on = [](double u, double v, double c) { return std::abs(u - c) < 1e-12 && std::abs(v - c) < 1e-12; };
                if (on(a.y, b.y, 0)) bcond += scale;
                else if (on(a.y, b.y, 1) || on(a.x, b.x, 0) || on(a.x, b.x, 2)) bcond += 2 * scale;
            }
            HpMesh::E(e).bcond = bcond;
        }
        stest::mark_dirichlet();
        std::map<std::pair<int, int>, zc> exact;
        ASSERT_LT(stest::exact_node_values(hp, exact), 1e-11);
        stest::fill_zdofs(exact, zc(5.0, 5.0));
        std::string out;
        ASSERT_EQ(solve(&out), -1) << out;
        narvel::rinfelm = {};
        narvel::rinfelm.XMIU = 1.0;
        narvel::rinfelm.EPSILON = 1.0;
        narvel::cexactcyl = {};
        narvel::ctstsol = {};
    }

    // sqrt(int |E8 - Ecyl|^2) / sqrt(int |Ecyl|^2) over the rectangles, with the N-point rule
    // in each direction.
    static double reference_error(const HpMesh& hp, int n) {
        rt::TerminalRedirect quiet;  // the cylinder's series warns inside the cylinder
        double s0 = 0, s1 = 0;
        for (int e : HpMesh::active()) {
            const auto& v = hp.vertices(e);
            const double hx = v[1].x - v[0].x, hy = v[3].y - v[0].y;
            for (auto [x, wx] : itest::gauss01(n))
                for (auto [y, wy] : itest::gauss01(n)) {
                    const std::array<double, 2> X = {v[0].x + hx * x, v[0].y + hy * y}, T = {0, 0};
                    zc a, b, c, d;
                    narvel::exactem(X, T, a, b, c, d);
                    const zc f[2] = {narvel::cder1.ZDER(1), narvel::cder1.ZDER(2)};
                    for (int comp = 0; comp < 2; ++comp) {
                        double re = 0, im = 0;
                        narvel::exactcyl(comp == 0 ? 4 : 5, X, re);
                        narvel::exactcyl(comp == 0 ? -4 : -5, X, im);
                        const double w = wx * wy * hx * hy;
                        s0 += w * (re * re + im * im);
                        s1 += w * std::norm(f[comp] - zc(re, im));
                    }
                }
        }
        return std::sqrt(s1) / std::sqrt(s0);
    }
};

TEST_F(Kit, TstsolReportsAreaDofCountsAndErrorOfASolvedMesh) {
    HpMesh hp(40, 400);
    solved_mesh(hp);
    // The mesh's dofs: every (node, value) of some element's modified element, E ones apart.
    std::set<std::pair<int, int>> all, field;
    narvel::MaxwellModifiedElement M;
    for (int e : HpMesh::active()) {
        narvel::logicem(e, M);
        for (const auto& d : stest::modified_all(M)) all.insert(d);
        for (const auto& d : stest::modified_e(M)) field.insert(d);
    }
    const double err = reference_error(hp, 4);
    ASSERT_GT(err, 0.05);

    for (const bool traced : {true, false}) {
        SCOPED_TRACE(traced ? "tstsol" : "scatterr");
        narvel::ctstsol = {};
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "TSTSOL";
        gutil::cdbg.IPRINT(13) = 1;
        rt::TerminalRedirect term("3 4\n\n");
        traced ? narvel::tstsol() : narvel::scatterr();
        const std::string out = term.output();
        EXPECT_EQ(test::has(out, ":NRELES"), traced) << out;
        EXPECT_TRUE(test::in_order(out, {"order of approx, nint = ? ", "ieldofE,ieldofp, infE, infP = ",
                                         "area, rel.err. = ", "PAUSE - type anything"}))
            << out;
        const auto counts = numbers_after(out, "ieldofE,ieldofp, infE, infP = ");
        ASSERT_EQ(counts.size(), 4u) << out;
        EXPECT_EQ(counts[0], static_cast<double>(field.size()));
        EXPECT_EQ(counts[1], static_cast<double>(all.size() - field.size()));
        EXPECT_EQ(counts[2], 0.0);
        EXPECT_EQ(counts[3], 0.0);
        const auto result = numbers_after(out, "area, rel.err. = ");
        ASSERT_EQ(result.size(), 2u) << out;
        EXPECT_NEAR(result[0], 2.0, 1e-12);
        EXPECT_NEAR(result[1], err, 1e-8 * err);
        // One line per element in tree order (the two halves, then the right square): its
        // counter and the area so far.
        EXPECT_TRUE(test::in_order(out, {"\n 1 0.5", "\n 2 1.0", "\n 3 2.0", "ieldofE"})) << out;
    }
}

// A zero solution has the error of the whole exact field; the number of Gauss points must be
// one the quadrature tables hold.
TEST_F(Kit, ZeroSolutionAndTheRuleRefusal) {
    HpMesh hp(40, 400);
    solved_mesh(hp);
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k)
        for (int j = 1; j <= ds.NODES(k).zdofs.cols(); ++j) ds.NODES(k).zdofs(1, j) = 0.0;
    {
        rt::TerminalRedirect term("1 5\n\n");
        narvel::scatterr();
        const auto result = numbers_after(term.output(), "area, rel.err. = ");
        ASSERT_EQ(result.size(), 2u) << term.output();
        EXPECT_NEAR(result[1], 1.0, 1e-14);
    }
    // From a script the run ends at the refused answer; typed, it is asked again.
    for (const char* answer : {"1 11\n", "1 0\n", "1 5 7\n"}) {
        SCOPED_TRACE(answer);
        rt::TerminalRedirect term(answer);
        EXPECT_EQ(test::stop_status([] { narvel::scatterr(); }), 1);
        EXPECT_TRUE(test::has(term.output(), "NINT")) << term.output();
        EXPECT_TRUE(term.output().ends_with(" *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n")) << term.output();
        rt::TerminalRedirect typed(std::string(answer) + "1 5\n\n");
        typed.typed();
        narvel::scatterr();
        EXPECT_TRUE(test::in_order(typed.output(), {" ANSWER AGAIN\n", "area, rel.err. = "})) << typed.output();
    }
}

// telem outside a solve: celemem's system, transposed back, formed in the kit's own arrays (the
// solver's stay as they are); the line with NEL and NRDOF as passed.
TEST_F(Kit, TelemGivesTheModifiedSystemInTheUsualOrientation) {
    HpMesh hp(40, 400);
    solved_mesh(hp);
    ASSERT_TRUE(narvel::frsolmod.ZALOC.empty());
    for (int nel : HpMesh::active()) {
        SCOPED_TRACE(nel);
        std::vector<zc> ZA(100 * 100, zc(-1.0)), ZB(100, zc(-1.0));
        int nrdof = 7, nrnod = 0;
        rt::TerminalRedirect term;
        narvel::telem(nel, nrdof, nrnod, rt::fmat<zc>(ZA.data(), 100, 100), rt::fvec<zc>(ZB));
        EXPECT_EQ(nrnod, 9);
        EXPECT_EQ(numbers_after(" " + term.output(), " "), (std::vector<double>{static_cast<double>(nel), 7.0}));
        EXPECT_TRUE(narvel::frsolmod.ZALOC.empty());

        test::LocalArrays L;
        std::vector<zc> X(100 * 100), Y(100);
        int n = 0;
        narvel::celemem(nel, L.zaloc(), L.zbloc(), rt::fvec<zc>(X), rt::fvec<zc>(Y), n);
        ASSERT_EQ(nrdof, n);
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(ZB[static_cast<std::size_t>(i - 1)], Y[static_cast<std::size_t>(i - 1)]);
            for (int j = 1; j <= n; ++j)
                EXPECT_EQ(ZA[static_cast<std::size_t>((i - 1) + (j - 1) * 100)],
                          X[static_cast<std::size_t>((j - 1) + (i - 1) * n)]);
        }
        EXPECT_EQ(ZA[static_cast<std::size_t>(n)], zc(-1.0));  // row n + 1 untouched
    }
}

TEST_F(Kit, NoelnodGivesTheNodesOfTheModifiedElement) {
    HpMesh hp(40, 400);
    solved_mesh(hp);
    narvel::MaxwellModifiedElement M;
    for (int nel : HpMesh::active()) {
        narvel::logicem(nel, M);
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(narvel::noelnod(nel, j), M.NOD1(j));
        for (int j = 5; j <= 8; ++j) EXPECT_EQ(narvel::noelnod(nel, j), M.NOD2(j - 4));
        EXPECT_EQ(narvel::noelnod(nel, 9), HpMesh::E(nel).nodes(9));
    }
    for (auto [nel, j] : {std::pair{HpMesh::active()[0], 10}, std::pair{HpMesh::active()[0], 0}, std::pair{-5, 7}}) {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::noelnod(nel, j); }), 1);
        const auto v = numbers_after(term.output(), "NOELNOD: there is no such node NEL,j = ");
        EXPECT_EQ(v, (std::vector<double>{static_cast<double>(nel), static_cast<double>(j)})) << term.output();
    }
}

TEST(Enfzero, RowBecomesTheUnitRow) {
    std::vector<zc> A(9), B = {zc(1, 1), zc(2, 2), zc(3, 3)};
    for (int k = 0; k < 9; ++k) A[static_cast<std::size_t>(k)] = zc(k + 1, -k);
    const auto A0 = A;
    narvel::enfzero(2, 3, 3, rt::fmat<zc>(A.data(), 3, 3), rt::fvec<zc>(B));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            const std::size_t k = static_cast<std::size_t>((i - 1) + (j - 1) * 3);
            EXPECT_EQ(A[k], i == 2 ? (j == 2 ? zc(1.0) : zc(0.0)) : A0[k]) << i << "," << j;
        }
    EXPECT_EQ(B, (std::vector<zc>{zc(1, 1), zc(0, 0), zc(3, 3)}));
}

}  // namespace
