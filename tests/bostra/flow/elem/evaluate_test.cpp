// Point evaluation: on a refined mesh whose solution arrays hold fields of the element space,
// the new and old solutions, their derivatives and interp give the fields and gradients at the
// point; getcoord inverts affine maps exactly (one Newton step, and one more to see the
// correction vanish) and curved maps to its tolerance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "elem_fixture.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/project.hpp"

namespace {

// A field of degree 3 in x and in y with its gradient: a + b x + c y + d x^2 y + e x y^3 - f x^3.
struct Field {
    std::array<double, 6> k;
    double operator()(double x, double y) const {
        return k[0] + k[1] * x + k[2] * y + k[3] * x * x * y + k[4] * x * y * y * y - k[5] * x * x * x;
    }
    double dx(double x, double y) const { return k[1] + 2 * k[3] * x * y + k[4] * y * y * y - 3 * k[5] * x * x; }
    double dy(double x, double y) const { return k[2] + k[3] * x * x + 3 * k[4] * x * y * y; }
};

struct Evaluate : test::ElementTest {};

TEST_F(Evaluate, SolutionsAtAPointAreTheFieldsOfTheElementSpace) {
    test::LibraryBubbles library;
    test::fill_crrr();
    auto mesh = test::BostraMesh::rectangle(3, 2, {.side = 3, .interior = 3});
    mesh.hand_over();
    std::mt19937 rng(6);
    mesh.refine_randomly(rng, 8);
    std::uniform_real_distribution<double> u(-1, 1);
    std::array<Field, 4> fold, fnew;
    for (int c = 0; c < 4; ++c) {
        for (double& v : fold[static_cast<std::size_t>(c)].k) v = u(rng);
        for (double& v : fnew[static_cast<std::size_t>(c)].k) v = u(rng);
        test::set_field(mesh, bostra::cuold.UOLD.view().col(c + 1), fold[static_cast<std::size_t>(c)]);
        test::set_field(mesh, bostra::cunew.UNEW.view().col(c + 1), fnew[static_cast<std::size_t>(c)]);
    }
    const double tol = 1e-11;
    for (int NEL : mesh.active()) {
        SCOPED_TRACE(NEL);
        const test::Rect& r = mesh.rect(NEL);
        for (int trial = 0; trial < 3; ++trial) {
            const double xi = u(rng), eta = u(rng);
            const double x = r.x0 + (xi + 1) / 2 * (r.x1 - r.x0), y = r.y0 + (eta + 1) / 2 * (r.y1 - r.y0);
            rt::Arr1<double, 4> U, UX, UY;
            bostra::nfesol(NEL, xi, eta, U);
            for (int c = 1; c <= 4; ++c) EXPECT_NEAR(U(c), fnew[static_cast<std::size_t>(c - 1)](x, y), tol);
            bostra::ofesol(NEL, xi, eta, U);
            for (int c = 1; c <= 4; ++c) EXPECT_NEAR(U(c), fold[static_cast<std::size_t>(c - 1)](x, y), tol);
            for (int which = 0; which < 2; ++which) {
                double X = 0, Y = 0;
                if (which == 0) {
                    bostra::nfesol1(NEL, xi, eta, X, Y, U, UX, UY);
                } else {
                    bostra::ofesol1(NEL, xi, eta, X, Y, U, UX, UY);
                }
                const auto& f = which == 0 ? fnew : fold;
                EXPECT_NEAR(X, x, 1e-14);
                EXPECT_NEAR(Y, y, 1e-14);
                for (int c = 1; c <= 4; ++c) {
                    const Field& g = f[static_cast<std::size_t>(c - 1)];
                    EXPECT_NEAR(U(c), g(x, y), tol);
                    EXPECT_NEAR(UX(c), g.dx(x, y), 1e3 * tol);
                    EXPECT_NEAR(UY(c), g.dy(x, y), 1e3 * tol);
                }
            }
            // interp from the element's coefficients and node coordinates.
            rt::Arr1<double, bostra::kMaxElementDofs> UE;
            rt::Arr1<int, 9> NDOFN;
            int NDOF = 0;
            bostra::solelm(NEL, NDOF, NDOFN, UE, std::as_const(bostra::cunew.UNEW).view().col(2));
            rt::Arr2<double, 2, 9> XNOD;
            bostra::nodcor(NEL, XNOD.view());
            double V = 0, X = 0, Y = 0;
            bostra::interp(0, std::as_const(NDOFN).view(), std::as_const(UE).view(), std::as_const(XNOD).view(), xi, eta, V,
                           X, Y);
            EXPECT_NEAR(V, fnew[1](x, y), tol);
            EXPECT_NEAR(X, x, 1e-14);
            EXPECT_NEAR(Y, y, 1e-14);
        }
    }
}

// interp passes the functions of a node without coefficients: vertex 2 with a count of 0 adds
// nothing, and the coefficients that follow meet their own functions (side 2 of order 3, the
// middle of order 2).
TEST_F(Evaluate, InterpSkipsNodesWithoutCoefficients) {
    const test::Nodes X = test::rectangle_nodes(0, 0, 2, 2);
    const std::array<int, 9> NDOFN = {1, 0, 1, 1, 0, 2, 0, 0, 1};
    const std::array<double, 6> UE = {1, 3, 4, 0.5, -0.25, 0.75};
    const double xi = 0.3, eta = -0.6;
    double V = 0, x = 0, y = 0;
    bostra::interp(0, rt::fvec<const int>(NDOFN.data(), 9), rt::fvec<const double>(UE.data(), 6), X.view(), xi, eta, V, x,
                   y);
    auto phi = [](int i, double t) { return test::ref_phi(i, t); };
    const double want = 1 * phi(1, xi) * phi(1, eta) + 3 * phi(2, xi) * phi(2, eta) + 4 * phi(1, xi) * phi(2, eta) +
                        phi(2, xi) * (0.5 * phi(3, eta) - 0.25 * phi(4, eta)) + 0.75 * phi(3, xi) * phi(3, eta);
    EXPECT_NEAR(V, want, 1e-15);
    EXPECT_NEAR(x, 1.3, 1e-15);
    EXPECT_NEAR(y, 0.4, 1e-15);
}

TEST_F(Evaluate, GetcoordInvertsTheMap) {
    struct Case {
        const char* name;
        test::Nodes X;
        double tol;
        bool affine;
    };
    const Case cases[] = {
        {"parallelogram",
         test::nodes_of([](double xi, double eta) { return std::array<double, 2>{3 + 2 * xi + 0.5 * eta, -1 + 0.3 * xi + eta}; }),
         1e-14, true},
        {"curved", test::nodes_of([](double xi, double eta) {
             return std::array<double, 2>{1 + xi + 0.15 * eta * eta - 0.05 * xi * eta, 2 + 0.8 * eta + 0.1 * xi * xi};
         }),
         1e-5, false},
    };
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-0.95, 0.95);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 10; ++trial) {
            const double xi0 = u(rng), eta0 = u(rng);
            double X = 0, Y = 0, d1, d2, d3, d4, d5;
            bostra::jcbian(c.X.view(), xi0, eta0, X, Y, d1, d2, d3, d4, d5);
            double XI = 0, ETA = 0;
            const int iters = bostra::getcoord(c.X.view(), X, Y, XI, ETA);
            EXPECT_NEAR(XI, xi0, c.tol);
            EXPECT_NEAR(ETA, eta0, c.tol);
            // Every start lies further than the tolerance from the point: on an affine map the
            // first step lands on it and the second only sees that it did.
            if (c.affine) {
                EXPECT_EQ(iters, 2);
            } else {
                EXPECT_GE(iters, 2);
                EXPECT_LE(iters, 10);
            }
            // Started within the tolerance, the first correction is already small enough.
            if (c.affine) {
                XI = xi0 + 2e-4;
                ETA = eta0 - 2e-4;
                EXPECT_EQ(bostra::getcoord(c.X.view(), X, Y, XI, ETA), 1);
                EXPECT_NEAR(XI, xi0, c.tol);
                EXPECT_NEAR(ETA, eta0, c.tol);
            }
        }
    }
}

}  // namespace
