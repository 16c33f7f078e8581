// The balance of the equilibration on a finite element solution (the frontal solve of the
// element library's integrals of the problem), and the interactive check driver. Facts: the
// residuals of a Galerkin solution tested with the vertex functions of one node sum to zero
// over the node's patch (the flux halves cancel pair by pair); with nothing clipped, the split
// factors make every patch element's residual and jumps balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "ffld/units.hpp"
#include "flux_fixture.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "surfs/tapes.hpp"

namespace {

struct FluxBalanceTest : test::FluxTest {
    // The solution of u = x^2 y + sin-free polynomial data on an nx x ny mesh, SPLIT split in
    // four; one equation.
    test::BostraMesh solved(int SPLIT) {
        bostra::install_dbase_services();
        bostra::install_constrained_services();
        bostra::install_elem_services();
        problem.install();
        auto mesh = test::BostraMesh::rectangle(3, 3, {.side = 1, .interior = 1});
        mesh.hand_over(test::maps::affine(1, 0.25, 0, 1));
        if (SPLIT > 0) {
            EXPECT_TRUE(mesh.split4(SPLIT));
        }
        bostra::ceqsys.NREQNS = 1;
        bostra::ceqsys.MAXNREQNS = 1;
        bostra::csymet.ISYM = 1;
        problem.kappa = 0.8;
        problem.cmat = {{{1.3, 0, 0, 0}, {0, 1.3, 0, 0}, {0, 0, 1.3, 0}, {0, 0, 0, 1.3}}};
        problem.field = [](int, double x, double y) {
            return test::FieldAt{x * x * y + 0.3 * y * y, 2 * x * y, x * x + 0.6 * y, 2 * y + 0.6};
        };
        rt::TerminalRedirect term;
        bostra::cunew = {};
        bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        surfs::close_all_tapes();
        return mesh;
    }

    struct Patch {
        int NOD0 = 0, NREL0 = 0;
        std::vector<int> els, ivert;
    };
    static Patch patch(int NOD0, int NEL) {
        rt::Arr1<int, 30> NELS0;
        rt::Arr2<int, 27, 30> LNODS, LOCS, IALOC, INLOC;
        rt::Arr1<int, 200> IANOD, INNOD;
        int NREL0 = 0, NRNODAC = 0, NRNODIN = 0, NDOFAC = 0, NDOFIN = 0;
        bostra::findpat_err(NOD0, NEL, 9, 27, 30, NREL0, NELS0.view(), LNODS.view(), LOCS.view(), 1, IANOD.view(), 200,
                            NRNODAC, IALOC.view(), INNOD.view(), 200, NRNODIN, INLOC.view(), NDOFAC, NDOFIN);
        Patch P{NOD0, NREL0, {}, {}};
        for (int i = 1; i <= NREL0; ++i) {
            P.els.push_back(NELS0(i));
            int v = 0;
            for (int q = 1; q <= 4 && v == 0; ++q)
                if (std::abs(LNODS(q, i)) == NOD0) v = q;
            P.ivert.push_back(v);
        }
        return P;
    }
    static double res(int NEL, int IVERT) {
        rt::Arr1<double, 4> R;
        int IERR = 0;
        bostra::residual(NEL, IVERT, R.view(), IERR);
        EXPECT_EQ(IERR, bostra::kFluxDone);
        return R(1);
    }
};

// Every vertex node of every element: the residuals of its patch sum to zero, on a uniform
// mesh and on one with hanging nodes.
TEST_F(FluxBalanceTest, PatchResidualsOfASolutionSumToZero) {
    for (const int SPLIT : {0, 5}) {
        SCOPED_TRACE(SPLIT);
        SetUp();
        const auto mesh = solved(SPLIT);
        int checked = 0;
        for (const int NEL : mesh.active()) {
            rt::Arr1<int, 27> LNOD, LOC;
            bostra::nickbj(NEL, LNOD.view(), LOC.view(), 27);
            for (int v = 1; v <= 4; ++v) {
                const Patch P = patch(LNOD(v), NEL);
                double sum = 0, big = 0;
                for (std::size_t i = 0; i < P.els.size(); ++i) {
                    ASSERT_GT(P.ivert[i], 0);
                    const double r = res(P.els[i], P.ivert[i]);
                    sum += r;
                    big = std::max(big, std::abs(r));
                }
                if (big < 1e-9) continue;  // a node of the boundary's essential conditions
                EXPECT_NEAR(sum, 0, 1e-10 * big) << NEL << " node " << P.NOD0;
                ++checked;
            }
        }
        EXPECT_GE(checked, 16);
    }
}

// An interior node of the uniform mesh, nothing clipped: with each element's factors toward
// its neighbours (its own equiflux), RES(i) + sum over j of FJ(i, j) (0.5 - factor(i, j)) = 0
// for every element of the patch.
TEST_F(FluxBalanceTest, FactorsBalanceThePatch) {
    const auto mesh = solved(0);
    bostra::calphamx = {1.0e6, 1};
    rt::Arr1<int, 27> LNOD, LOC;
    bostra::nickbj(5, LNOD.view(), LOC.view(), 27);
    for (int v = 1; v <= 4; ++v) {
        const Patch P = patch(LNOD(v), 5);
        ASSERT_EQ(P.NREL0, 4);
        double big = 0;
        std::vector<double> bal;
        for (std::size_t i = 0; i < P.els.size(); ++i) {
            const int NEL = P.els[i], IV = P.ivert[i];
            double b = res(NEL, IV);
            big = std::max(big, std::abs(b));
            rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
            int IERR = 0;
            bostra::equiflux(NEL, FSPLIT.view(), IERR);
            ASSERT_EQ(IERR, bostra::kFluxDone);
            const auto N = mesh.neighbours(NEL);
            for (int IS = 1; IS <= 4; ++IS) {
                const int NEL2 = N[static_cast<std::size_t>(IS - 1)];
                if (NEL2 <= 0 || std::find(P.els.begin(), P.els.end(), NEL2) == P.els.end()) continue;
                rt::Arr1<double, 4> FJ;
                bostra::fluxjump(NEL, NEL2, IS, IV, FJ.view(), IERR);
                const double f = FSPLIT(1, IS, IV, 1);
                EXPECT_NE(f, 0.5);
                b += FJ(1) * (0.5 - f);
            }
            bal.push_back(b);
        }
        for (double b : bal) EXPECT_NEAR(b, 0, 1e-9 * big) << "vertex " << v;
    }
}

// The same balance with hanging nodes, for every vertex node of the mesh with an element split
// in four: every patch element without constrained sides, its factors from its own equiflux
// (which then are the raw factors), toward each neighbour in the patch, two small ones
// included.
TEST_F(FluxBalanceTest, FactorsBalanceHangingNodePatches) {
    const auto mesh = solved(5);
    bostra::calphamx = {1.0e6, 1};
    int checked = 0, pairs_of_two = 0;
    std::vector<int> nodes;
    for (const int NEL : mesh.active()) {
        rt::Arr1<int, 27> LNOD, LOC;
        bostra::nickbj(NEL, LNOD.view(), LOC.view(), 27);
        for (int v = 1; v <= 4; ++v) {
            const int NOD0 = LNOD(v);
            if (NOD0 <= 0 || std::find(nodes.begin(), nodes.end(), NOD0) != nodes.end()) continue;
            nodes.push_back(NOD0);
            const Patch P = patch(NOD0, NEL);
            double big = 0;
            for (std::size_t i = 0; i < P.els.size(); ++i) big = std::max(big, std::abs(res(P.els[i], P.ivert[i])));
            if (big < 1e-9) continue;  // a node of the boundary's essential conditions
            for (std::size_t i = 0; i < P.els.size(); ++i) {
                const int NELI = P.els[i], IV = P.ivert[i];
                if (bostra::flux_record(NELI).KCONS != 0) continue;
                rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
                int IERR = 0;
                bostra::equiflux(NELI, FSPLIT.view(), IERR);
                ASSERT_EQ(IERR, bostra::kFluxDone);
                double b = res(NELI, IV);
                const auto N = mesh.neighbours(NELI);
                for (int IS = 1; IS <= 4; ++IS)
                    for (int K = 1; K <= 2; ++K) {
                        const int NEL2 = N[static_cast<std::size_t>(IS - 1 + 4 * (K - 1))];
                        if (NEL2 <= 0 || std::find(P.els.begin(), P.els.end(), NEL2) == P.els.end()) continue;
                        if (K == 2) ++pairs_of_two;
                        rt::Arr1<double, 4> FJ;
                        bostra::fluxjump(NELI, NEL2, IS, IV, FJ.view(), IERR);
                        b += FJ(1) * (0.5 - FSPLIT(K, IS, IV, 1));
                    }
                EXPECT_NEAR(b, 0, 1e-9 * big) << "node " << NOD0 << " element " << NELI;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 16);
    EXPECT_GT(pairs_of_two, 0);
}

// The clipping bound is inclusive: with ALPHAMX equal to the largest deviation |A - 0.5| of
// NEL's factors every factor is kept; one step below it that factor falls back to 0.5 and
// the others stay.
TEST_F(FluxBalanceTest, FactorAtTheClippingBoundIsKept) {
    const auto mesh = solved(0);
    const auto factors = [](double ALPHAMX) {
        bostra::calphamx = {ALPHAMX, 1};
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        int IERR = -1;
        bostra::equiflux(5, FSPLIT.view(), IERR);
        EXPECT_EQ(IERR, bostra::kFluxDone);
        return FSPLIT;
    };
    const auto free = factors(1.0e6);
    double dmax = 0;
    int inner = 0;
    for (int IS = 1; IS <= 4; ++IS)
        for (int IV = 1; IV <= 4; ++IV) {
            const double f = free(1, IS, IV, 1);
            if (f == 0) continue;
            ++inner;
            if (std::abs(f - 0.5) > dmax) dmax = std::abs(f - 0.5);
        }
    ASSERT_GT(inner, 4);
    ASSERT_GT(dmax, 1e-3);
    const auto kept = factors(dmax);
    const auto clipped = factors(std::nextafter(dmax, 0.0));
    for (int IS = 1; IS <= 4; ++IS)
        for (int IV = 1; IV <= 4; ++IV) {
            const double f = free(1, IS, IV, 1);
            EXPECT_EQ(kept(1, IS, IV, 1), f) << IS << " " << IV;
            const bool largest = f != 0 && std::abs(f - 0.5) == dmax;
            EXPECT_EQ(clipped(1, IS, IV, 1), largest ? 0.5 : f) << IS << " " << IV;
        }
}

// The check driver: NEL = 0 goes on to the loop over every element, IWS = 1 shows the table,
// IWS = 0 starts the cycle again (post-processing, solve); the end of the input ends the run
// with status 1.
TEST_F(FluxBalanceTest, CheckDriverScript) {
    const auto mesh = solved(0);
    int menus = 0;
    std::vector<double> shown;
    bostra::flow_services().postldem = [&](rt::fmat<double>, rt::fmat<double>) { ++menus; };
    bostra::flow_services().diserr = [&](rt::fvec<const double> W) {
        for (const int NEL : mesh.active()) shown.push_back(W(mesh.row(NEL)));
    };
    ffld::cinout.IN = ffld::cinout.ITERM;
    rt::TerminalRedirect term("NEL=5\nALPHAMX=0.4\nNEL=0\nIWS=1\nIWS=0\n");
    EXPECT_EQ(test::stop_status([] { bostra::test(); }), 1);
    surfs::close_all_tapes();
    const std::string out = term.output();
    EXPECT_EQ(menus, 4) << out;  // two per cycle; the second cycle ends at its first question
    std::size_t lines = 0;
    for (std::size_t at = out.find("NEL,ERROR = "); at != std::string::npos; at = out.find("NEL,ERROR = ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u + mesh.active().size()) << out;
    ASSERT_EQ(shown.size(), mesh.active().size());
    for (double e : shown) EXPECT_GT(e, 0.0);
    EXPECT_TRUE(test::has(out, "CALLING SOLVE1...")) << out;
    EXPECT_TRUE(test::has(out, "DISPLAY ERRORS, IWS=0/1")) << out;
}

}  // namespace
