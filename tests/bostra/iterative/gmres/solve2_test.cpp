// The iterative solve with the block-Jacobi sweep on order-1 meshes with hanging vertices and
// the unsymmetric step-like test element: the same solution as the dense solve of the system
// the test assembles and as the frontal solver, for any subdomains and buffer length.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi_fixture.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "ffld/units.hpp"
#include "runtime/units.hpp"
#include "support/bostra_patch_system.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace solve2_test {

std::vector<double> unew() {
    const auto& U = bostra::cunew.UNEW;
    return std::vector<double>(U.data(), U.data() + static_cast<std::size_t>(test::kPatchLd) * 4);
}

struct Solve2 : ::testing::Test {
    void SetUp() override { test::reset_bjacobi(200000); }
    void TearDown() override {
        rt::units().close(bostra::kSubdomainUnit);
        rt::units().close(bostra::kFactorUnit);
        bostra::flow_services() = {};
    }
    struct Result {
        double RATE = -1;
        int ICONV = -1, ITER = -1, NWRITE = -1;
        std::string out;
    };
    static Result run(int IFGS, double EPS, int IACCEL = 2) {
        Result r;
        rt::TerminalRedirect term;
        bostra::solve2(IACCEL, IFGS, 20, EPS, 1, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), r.RATE, r.ICONV,
                       r.ITER, r.NWRITE);
        r.out = term.output();
        return r;
    }
};

// NREQNS 1, 2 and 4, several subdomain sizes and buffer lengths, both orderings: the dense
// solution to the accuracy asked, and the frontal solver's.
TEST_F(Solve2, MatchesTheDirectSolvers) {
    struct Case {
        int NRQ, K2, L2, LENBUF, IFGS;
        unsigned seed;
    };
    for (const Case c : {Case{1, 1, 1, 200000, 1, 3}, Case{2, 2, 2, 997, 1, 5}, Case{4, 1, 2, 200000, 1, 7},
                         Case{1, 4, 4, 300, 1, 11}, Case{4, 2, 4, 5000, 1, 13}, Case{2, 2, 1, 200000, 0, 17}}) {
        SCOPED_TRACE(testing::Message() << "NREQNS " << c.NRQ << " K2 " << c.K2 << " L2 " << c.L2 << " LENBUF "
                                        << c.LENBUF << " IFGS " << c.IFGS);
        SetUp();
        test::Project proj("case1", "IWS=0\n");
        test::PatchProblem p{test::BostraMesh::rectangle(2, 2, {1, 0}), {}};
        test::step_element(p.elem);
        bostra::csymet.ISYM = 2;
        try {
            test::make_patch_problem(p, 8, c.seed, c.NRQ, c.K2, c.L2);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        bostra::cbuff31.LENBUF = c.LENBUF;
        const test::GlobalSystem g = test::assemble_global();
        const auto x = g.solve();

        bostra::cunew = {};
        const Result r = run(c.IFGS, 1e-10);
        EXPECT_EQ(r.ICONV, 1) << r.out;
        EXPECT_GE(r.ITER, 1);
        if (c.LENBUF < 10000) {
            EXPECT_GT(r.NWRITE, 0);
        }
        const auto it = unew();
        EXPECT_LT(test::rel_diff(test::get_unknowns(g, it), x), 1e-8);
        EXPECT_TRUE(test::in_order(r.out, {" CALLING GMRES...IFGS= " + std::to_string(c.IFGS) + "\n",
                                           " SPACE FOR KRYLOV BASE, MVECT= 9\n", " SPACE FOR BUFFERING         = 10000\n",
                                           " ENTERING GMRES...\n", " ERROR  = ", " RATE   = ", " ICONV  = 1\n",
                                           " ITER   = " + std::to_string(r.ITER) + "\n",
                                           " NWRITE = " + std::to_string(r.NWRITE) + "\n",
                                           " " + std::string(46, '*') + "\n"}))
            << r.out;

        bostra::cunew = {};
        {
            rt::TerminalRedirect term;
            bostra::solve1(2, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        }
        EXPECT_LT(test::rel_diff(test::get_unknowns(g, it), test::get_unknowns(g, unew())), 1e-8);
        TearDown();
    }
}

// Locations in use scattered up to the end of the table: the Krylov space is sized from the
// largest, so its vectors do not overlap, and the solve still matches.
TEST_F(Solve2, ScatteredLocations) {
    test::Project proj("case1", "IWS=0\n");
    test::PatchProblem p{test::BostraMesh::rectangle(2, 2, {1, 0}), {}};
    test::step_element(p.elem);
    bostra::csymet.ISYM = 2;
    test::make_patch_problem(p, 4, 23, 4, 2, 2);
    std::set<int> used;
    bostra::walk_locations([&](int L) { used.insert(L); });
    ASSERT_LT(static_cast<int>(used.size()) * 4 * 10, bostra::kWorkWords);  // a count that gives 9 vectors
    // Move the first location of one node to the table's last word.
    const int node = bostra::celem.nick(3, 1) / 100;
    ASSERT_GT(node, 0);
    ASSERT_FALSE(used.count(bostra::kMaxDofs));
    const int L0 = bostra::cnode.NADRES(node);
    bostra::cnu.NU(bostra::kMaxDofs) = bostra::cnu.NU(L0);
    bostra::cnode.NADRES(node) = bostra::kMaxDofs;
    EXPECT_EQ(bostra::gmres_last_location(), bostra::kMaxDofs);

    const test::GlobalSystem g = test::assemble_global();
    const auto x = g.solve();
    bostra::cunew = {};
    const Result r = run(1, 1e-11);
    EXPECT_EQ(r.ICONV, 1);
    EXPECT_TRUE(test::in_order(r.out, {" SPACE FOR KRYLOV BASE, MVECT= 4\n"})) << r.out;
    EXPECT_LT(test::rel_diff(test::get_unknowns(g, unew()), x), 1e-9);
}

// Another accelerator leaves UNEW as it is, prints nothing, and still restores the thresholds
// of the dense kernels; with no degree of freedom in use there is nothing to solve.
TEST_F(Solve2, OtherAcceleratorsAndEmptyMeshes) {
    test::Project proj("case1", "IWS=0\n");
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    for (int i = 1; i <= bostra::kMaxDofs; ++i) bostra::cunew.UNEW(i, 1) = i;
    const auto before = unew();
    bostra::erinfo.PIVMIN = 1;
    bostra::erinfo.EPSMCH = 0;
    Result r = run(1, 1e-8, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(unew(), before);
    EXPECT_EQ(bostra::erinfo.PIVMIN, 2.2e-25);
    EXPECT_EQ(bostra::erinfo.BIGNUM, 1.8e25);
    EXPECT_EQ(bostra::erinfo.TOL, 1e-7);
    EXPECT_EQ(bostra::erinfo.EPSMCH, 2.2e-16);

    bostra::cdata.NRELEM = 0;
    r = run(1, 1e-8);
    EXPECT_EQ(r.ICONV, 1);
    EXPECT_EQ(r.ITER, 0);
    EXPECT_EQ(unew(), before);
    EXPECT_TRUE(test::in_order(r.out, {" CALLING GMRES...IFGS= 1\n", " ERROR  = 0.0\n", " ICONV  = 1\n"})) << r.out;
}

}  // namespace solve2_test
