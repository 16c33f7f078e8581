// The estimation driver: errors by row, the loop lines, the time constants and the methods; fields
// of the element space give no error; the estimate of a finite element solution falls at the
// solution's rate and follows its energy error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "bostra/estimators/hpint2/estimator_fixture.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "ffld/units.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"
#include "surfs/tapes.hpp"

namespace {

struct Errestbj : test::EstimatorTest {
    void SetUp() override {
        test::EstimatorTest::SetUp();
        bostra::cerrestbj = {};
        bostra::estimator_plot_services() = {};
        bostra::ctime_ = {};
        bostra::ctime2 = {};
        bostra::ctgal2 = {};
        bostra::control = {};
        bostra::cwrksp = {};
    }
    void TearDown() override { surfs::close_all_tapes(); }

    test::TempDir dir;  // the frontal solver's scratch files
    static rt::fmat<double> uold() { return bostra::cuold.UOLD.view(); }
    static rt::fmat<double> unew() { return bostra::cunew.UNEW.view(); }
    static rt::fvec<double> errors() { return bostra::cwrksp.WRKSP.view(); }
};

// The "iel,error = " lines of OUT: their loop positions and errors.
struct LoopLine {
    int IEL;
    double ERROR;
};
std::vector<LoopLine> loop_lines(const std::string& out) {
    std::vector<LoopLine> lines;
    std::size_t at = 0;
    const std::string key = "iel,error = ";
    while ((at = out.find(key, at)) != std::string::npos) {
        at += key.size();
        LoopLine l{};
        std::istringstream in(out.substr(at, out.find('\n', at) - at));
        in >> l.IEL >> l.ERROR;
        lines.push_back(l);
    }
    return lines;
}

// ---- The driver ----

// Every active element's error lands at its row, the lines count the loop, not the elements;
// no other word of the array changes; the time constants follow DT, BETA and ALPHA; the flow
// step takes four equations.
TEST_F(Errestbj, ErrorsByRowLinesByLoopPositionAndTheTimeConstants) {
    auto mesh = test::BostraMesh::rectangle(3, 2, {.side = 2, .interior = 2}, {5, 6, 7, 8});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(2));
    bostra::ceqsys.NREQNS = 2;
    bostra::ceqsys.MAXNREQNS = 4;
    bostra::control.ICONTROL = 1;
    bostra::ctime_.DT = 0.5;
    bostra::ctime2.BETA = 0.25;
    bostra::ctime2.BETA1 = 0.75;
    bostra::ctgal2.ALPHA = 0.3;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int L = 1; L <= 4; ++L)
        for (int i = 1; i <= 300; ++i) bostra::cunew.UNEW(i, L) = u(rng);
    for (int i = 1; i <= 8000; ++i) bostra::cwrksp.WRKSP(i) = -7.0 - i;
    const auto sentinel = bostra::cwrksp;

    rt::TerminalRedirect term;
    bostra::errestbj(uold(), unew(), errors());

    EXPECT_EQ(bostra::ceqsys.NREQNS, 4);
    EXPECT_EQ(bostra::ctime2.DTSTEP, 0.5);
    EXPECT_EQ(bostra::ctime2.DTBETA, 0.125);
    EXPECT_EQ(bostra::ctime2.DTBETA1, 0.375);
    EXPECT_EQ(bostra::ctime_.DTSQ2, 0.125);
    EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA, 0.3 * 0.125);
    EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA1, 0.7 * 0.125);

    const auto active = mesh.active();
    const auto lines = loop_lines(term.output());
    ASSERT_EQ(lines.size(), active.size()) << term.output();
    std::vector<int> rows;
    for (std::size_t k = 0; k < active.size(); ++k) {
        SCOPED_TRACE(active[k]);
        EXPECT_EQ(lines[k].IEL, static_cast<int>(k) + 1);
        const int row = mesh.row(active[k]);
        rows.push_back(row);
        const double e = bostra::cwrksp.WRKSP(row);
        EXPECT_GT(e, 0);
        EXPECT_NEAR(lines[k].ERROR, e, 1e-4 * e);
        // The error alone, again.
        double again = -1;
        bostra::reserest(active[k], uold(), unew(), 8000, again);
        EXPECT_EQ(again, e);
    }
    for (int i = 1; i <= bostra::cwrksp.WRKSP.view().size(); ++i) {
        if (std::find(rows.begin(), rows.end(), i) != rows.end()) continue;
        ASSERT_EQ(bostra::cwrksp.WRKSP(i), sentinel.WRKSP(i)) << i;
    }
    EXPECT_FALSE(test::has(term.output(), "NEGATIVE"));
}

// The other methods: 1 asks the indicator per element, 3 stops before the loop, 4 estimates
// with the equilibrated fluxes; a stand-in indicator stops naming itself.
TEST_F(Errestbj, Methods) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 1, .interior = 1});
    mesh.hand_over();
    bostra::ceqsys.NREQNS = 1;
    bostra::ceqsys.MAXNREQNS = 1;
    std::vector<int> asked;
    bostra::estimator_plot_services().errind = [&](int NEL, double& ERROR, rt::fmat<const double> UNEW) {
        asked.push_back(NEL);
        EXPECT_EQ(UNEW.data(), bostra::cunew.UNEW.view().data());
        ERROR = 10.0 * NEL;
    };
    {
        bostra::cerrestbj.METHOD = 1;
        rt::TerminalRedirect term;
        bostra::errestbj(uold(), unew(), errors());
        EXPECT_EQ(asked, mesh.active());
        for (int NEL : mesh.active()) EXPECT_EQ(bostra::cwrksp.WRKSP(mesh.row(NEL)), 10.0 * NEL);
        EXPECT_EQ(loop_lines(term.output()).size(), 2u);
        EXPECT_EQ(problem.mcoeff_calls.size(), 0u);
    }
    {
        bostra::cerrestbj.METHOD = 3;
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { bostra::errestbj(uold(), unew(), errors()); }), 1);
        EXPECT_TRUE(test::has(term.output(), "ERRESTBJ: NEEDS MODIFICATION - UNEW2 !!!")) << term.output();
        EXPECT_FALSE(test::has(term.output(), "iel,error"));
    }
    {
        // The equilibrated-flux estimate of every element, ALPHAMX asked once.
        bostra::cerrestbj.METHOD = 4;
        bostra::cwrksp = {};
        bostra::calphamx = {};
        bostra::install_constrained_services();
        ffld::cinout.IN = ffld::cinout.ITERM;
        rt::TerminalRedirect term("ALPHAMX=1\n");
        bostra::errestbj(uold(), unew(), errors());
        EXPECT_TRUE(test::has(term.output(), "SET ALPHAMX=?")) << term.output();
        EXPECT_EQ(loop_lines(term.output()).size(), 2u) << term.output();
        EXPECT_EQ(bostra::calphamx.ALPHAMX, 1.0);
    }
    {
        bostra::cerrestbj.METHOD = 1;
        bostra::estimator_plot_services() = {};
        bostra::install_usertg0_services();
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { bostra::errestbj(uold(), unew(), errors()); }), -1) << term.output();
        // The installed density indicator, element by element.
        int NEL = 0;
        for (int n = 1; n <= bostra::cdata.NRELEM; ++n) {
            NEL = bostra::nelcon(NEL);
            int ROW = 0;
            bostra::findno(NEL, ROW);
            double E = 0;
            bostra::errind(NEL, E, unew());
            EXPECT_EQ(errors()(ROW), E) << NEL;
        }
    }
}

// ---- Exactness ----

// A field of every element's space with the data of the problem it solves: every error is 0 (to
// round-off), in both forms, with hanging nodes, and no negative error is reported.
TEST_F(Errestbj, FieldsOfTheElementSpaceGiveNoError) {
    std::mt19937 rng(94);
    for (int order = 1; order <= 4; ++order)
        for (int ISYM : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "order " << order << " ISYM " << ISYM);
            SetUp();
            auto mesh = test::BostraMesh::rectangle(3, 3, {.side = order, .interior = order}, {1, 2, 7, 8});
            mesh.hand_over(test::maps::affine(1.2, 0.3, -0.2, 0.9, 1, 2));
            ASSERT_TRUE(mesh.split4(5));
            ASSERT_TRUE(mesh.refine(mesh.active()[5], 1));
            bostra::ceqsys.NREQNS = 2;
            bostra::ceqsys.MAXNREQNS = 4;
            bostra::csymet.ISYM = ISYM;
            std::array<test::Poly, 4> f;
            std::uniform_real_distribution<double> u(-1, 1);
            for (int I = 0; I < 4; ++I) {
                auto& p = f[static_cast<std::size_t>(I)];
                for (int a = 0; a <= order; ++a)
                    for (int b = 0; a + b <= order; ++b) p.K[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = u(rng);
                test::set_mapped_field(mesh, unew().col(I + 1), [&p](double x, double y) { return p.at(x, y).u; });
                test::set_mapped_field(mesh, uold().col(I + 1), [&p](double x, double y) { return 2 + 0.1 * p.at(x, y).u; });
            }
            problem.kappa = 0.7;
            problem.cmat = {{{2, 0.4, 0, 0}, {0.4, 1.5, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
            problem.field = [&f](int I, double x, double y) { return f[static_cast<std::size_t>(I - 1)].at(x, y); };
            rt::TerminalRedirect term;
            bostra::errestbj(uold(), unew(), errors());
            for (int NEL : mesh.active()) {
                EXPECT_LT(bostra::cwrksp.WRKSP(mesh.row(NEL)), 1e-8) << NEL;
            }
            EXPECT_EQ(loop_lines(term.output()).size(), mesh.active().size());
            EXPECT_FALSE(test::has(term.output(), "NEGATIVE")) << term.output();
        }
}

// ---- Convergence ----

// u = sin(1.1 x) cos(0.7 y) + x y / 4 solves -kappa lap u + c u = f with its own flux on the
// boundary.
test::FieldAt smooth(double x, double y) {
    const double s = std::sin(1.1 * x), c = std::cos(1.1 * x), sy = std::sin(0.7 * y), cy = std::cos(0.7 * y);
    return {s * cy + x * y / 4, 1.1 * c * cy + y / 4, -0.7 * s * sy + x / 4, -(1.21 + 0.49) * s * cy};
}

// The energy error (kappa |grad e|^2 + c e^2, integrated per element at 8 x 8 Gauss points) of
// the solution in UNEW against smooth().
double energy_error(const test::BostraMesh& mesh, double kappa, double c) {
    double sum = 0;
    const int NG = 8;
    for (int NEL : mesh.active()) {
        rt::Arr1<int, 9> NORD;
        rt::Arr2<double, 2, 9> XYEL;
        bostra::estimator_orders(NEL, NORD.view());
        bostra::estimator_load(NEL, std::as_const(bostra::cuold.UOLD).view(), std::as_const(bostra::cunew.UNEW).view(),
                               XYEL.view());
        const int NDOF = bostra::cpreso.NDOF;
        for (int j = 1; j <= NG; ++j)
            for (int i = 1; i <= NG; ++i) {
                rt::Arr1<double, bostra::kMaxElementDofs> PHI, PHIX, PHIY;
                double X = 0, Y = 0, DETJ = 0;
                bostra::elem_point(std::as_const(NORD).view(), NDOF, std::as_const(XYEL).view(), bostra::cint.XG(i, NG),
                                   bostra::cint.XG(j, NG), X, Y, DETJ, PHI.view(), PHIX.view(), PHIY.view());
                double uh = 0, ux = 0, uy = 0;
                for (int k = 1; k <= NDOF; ++k) {
                    uh += bostra::cpreso.uelnew(k, 1) * PHI(k);
                    ux += bostra::cpreso.uelnew(k, 1) * PHIX(k);
                    uy += bostra::cpreso.uelnew(k, 1) * PHIY(k);
                }
                const test::FieldAt f = smooth(X, Y);
                const double e = f.u - uh, ex = f.ux - ux, ey = f.uy - uy;
                sum += DETJ * bostra::cint.WG2(i, j, NG) * (kappa * (ex * ex + ey * ey) + c * e * e);
            }
    }
    return std::sqrt(sum);
}

// Finite element solutions of orders 1 and 2 (SOLVE FRONTAL on the element library's integrals
// of the problem's coefficients) on meshes refined uniformly: the estimate falls as h^p, and its
// ratio to the energy error stays within bounds and settles. On this symmetric problem with the
// identity as symmetriser the error form gives the estimate of the symmetric path.
TEST_F(Errestbj, TheEstimateFollowsTheEnergyErrorOfASolution) {
    const double kappa = 0.8, c = 1.3;
    for (int p : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "order " << p);
        SetUp();
        bostra::install_dbase_services();
        bostra::install_constrained_services();
        bostra::install_elem_services();
        problem.install();
        auto mesh = test::BostraMesh::rectangle(2, 2, {.side = p, .interior = p}, {5, 6, 7, 8});
        mesh.hand_over(test::maps::affine(1, 0.25, 0, 1));
        bostra::ceqsys.NREQNS = 1;
        bostra::ceqsys.MAXNREQNS = 1;
        bostra::csymet.ISYM = 1;
        problem.kappa = kappa;
        problem.cmat = {{{c, 0, 0, 0}, {0, c, 0, 0}, {0, 0, c, 0}, {0, 0, 0, c}}};
        problem.field = [](int, double x, double y) { return smooth(x, y); };
        std::vector<double> eta, err, h;
        for (int level = 0; level < 4; ++level) {
            if (level > 0) {
                std::vector<std::pair<int, int>> cuts;
                for (int NEL : mesh.active()) cuts.push_back({NEL, 4});
                mesh.split_all(cuts);
            }
            rt::TerminalRedirect term;
            bostra::cunew = {};
            bostra::solve1(bostra::csymet.ISYM, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
            surfs::close_all_tapes();
            bostra::errestbj(uold(), unew(), errors());
            double sum = 0;
            for (int NEL : mesh.active()) sum += std::pow(bostra::cwrksp.WRKSP(mesh.row(NEL)), 2);
            eta.push_back(std::sqrt(sum));
            err.push_back(energy_error(mesh, kappa, c));
            if (level == 3) {
                // The error form with S = I against the symmetric path.
                std::vector<double> sym;
                for (int NEL : mesh.active()) sym.push_back(bostra::cwrksp.WRKSP(mesh.row(NEL)));
                bostra::csymet.ISYM = 2;
                bostra::errestbj(uold(), unew(), errors());
                std::size_t k = 0;
                for (int NEL : mesh.active()) {
                    EXPECT_NEAR(bostra::cwrksp.WRKSP(mesh.row(NEL)), sym[k], 1e-9 * sym[k]) << NEL;
                    ++k;
                }
            }
            EXPECT_FALSE(test::has(term.output(), "NEGATIVE"));
        }
        for (std::size_t k = 0; k < eta.size(); ++k) {
            const double eff = eta[k] / err[k];
            SCOPED_TRACE(testing::Message() << "level " << k << " eta " << eta[k] << " error " << err[k]);
            EXPECT_GT(eff, 0.5);
            EXPECT_LT(eff, 2.0);
            if (k > 0) {
                const double rate = std::log2(eta[k - 1] / eta[k]);
                if (k >= 2) {
                    EXPECT_NEAR(rate, p, 0.25);
                }
                EXPECT_NEAR(std::log2(err[k - 1] / err[k]), rate, 0.3);
            }
        }
        const double e2 = eta[2] / err[2], e3 = eta[3] / err[3];
        EXPECT_NEAR(e3, e2, 0.05 * e3);
    }
}

}  // namespace
