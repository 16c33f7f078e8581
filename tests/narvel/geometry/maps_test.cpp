// Surfaces, points, Newton solvers, curves and figure maps, checked against closed-form
// geometry, identities of each kind and central differences of the maps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geom_harness.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/geometry/geometry.hpp"
#include "support/stop_status.hpp"

using geomtest::has;
using geomtest::Model;
using narvel::cgeom;
using narvel::cgeomr;

namespace {

constexpr double kPi = 3.141592653589793;
const double kR = std::sqrt(0.5);

// A map from N reference coordinates to a point X(3) and DXDXI (3 x N, by columns).
using Map = std::function<void(const double* xi, double* X, double* D)>;

// The columns of DXDXI agree with central differences of X, relative to the column's size.
void expect_derivatives(const Map& map, std::vector<double> xi, int ncomp, double tol = 1e-7, double h = 1e-5) {
    const int n = static_cast<int>(xi.size());
    double X[3] = {}, D[9] = {};
    map(xi.data(), X, D);
    for (int j = 0; j < n; ++j) {
        std::vector<double> xp = xi, xm = xi;
        xp[static_cast<std::size_t>(j)] += h;
        xm[static_cast<std::size_t>(j)] -= h;
        double Xp[3] = {}, Xm[3] = {}, Dd[9];
        map(xp.data(), Xp, Dd);
        map(xm.data(), Xm, Dd);
        double col = 0.0;
        for (int i = 0; i < ncomp; ++i) col += D[i + 3 * j] * D[i + 3 * j];
        col = std::sqrt(col);
        for (int i = 0; i < ncomp; ++i) {
            const double fd = (Xp[i] - Xm[i]) / (2 * h);
            EXPECT_NEAR(D[i + 3 * j], fd, tol * std::max(col, 1e-3))
                << "component " << i + 1 << ", derivative " << j + 1 << " at xi = " << xi[0] << " " << (n > 1 ? xi[1] : 0.0);
        }
    }
}

Map curve_map(int c) {
    return [c](const double* t, double* X, double* D) { narvel::curve(c, t[0], X, D); };
}
Map trian_map(int t) {
    return [t](const double* xi, double* X, double* D) {
        double x[2] = {xi[0], xi[1]};
        narvel::trian(t, x, X, D);
    };
}
Map recta_map(int r) {
    return [r](const double* xi, double* X, double* D) { narvel::recta(r, xi, X, D); };
}

// Points of the reference triangle and square away from corners and clamps.
const std::vector<std::vector<double>> kTrianglePoints = {{0.2, 0.3}, {0.6, 0.1}, {0.1, 0.7}, {0.33, 0.33}, {0.05, 0.05}};
const std::vector<std::vector<double>> kSquarePoints = {{0.2, 0.3}, {0.7, 0.1}, {0.5, 0.5}, {0.9, 0.8}, {0.1, 0.95}};

double dist(const double* a, const double* b, int n = 3) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

void load_ok(Model& m) {
    const auto o = m.load();
    ASSERT_EQ(o.status, 0) << o.term;
}

}  // namespace

// ---- Surfaces ------------------------------------------------------------------------------

TEST(Surfaces, KindsGiveTheirFunctions) {
    double F, G[3];
    {  // plane through (0, 0, 1) with normal (0, 0, 2): the normal is normalised in place
        double X[3] = {5, 7, 4}, X0[3] = {0, 0, 1}, RN[3] = {0, 0, 2};
        narvel::plane1(X, X0, RN, F, G);
        EXPECT_EQ(F, 3.0);
        EXPECT_EQ(G[2], 1.0);
        EXPECT_EQ(RN[2], 1.0);
    }
    {  // plane through three points seen counter-clockwise from +z
        double X[3] = {3, 4, 2}, A[3] = {0, 0, 0}, B[3] = {1, 0, 0}, C[3] = {0, 1, 0};
        narvel::plane2(X, A, B, C, F, G);
        EXPECT_EQ(F, 2.0);
        EXPECT_EQ(G[0], 0.0);
        EXPECT_EQ(G[2], 1.0);
    }
    {
        double X[3] = {1, 0, 0}, C[3] = {1, 0, 0};
        narvel::sphere1(X, C, 2.0, F, G);
        EXPECT_EQ(F, -4.0);
        EXPECT_EQ(G[0], 0.0);
    }
    {  // distance from the axis does not depend on the axial coordinate
        double X[3] = {3, 4, 9}, B[3] = {0, 0, 0}, D[3] = {0, 0, 5};
        narvel::cylinder1(X, B, D, 1.0, F, G);
        EXPECT_NEAR(F, 24.0, 1e-13);
        EXPECT_NEAR(G[0], 6.0, 1e-13);
        EXPECT_NEAR(G[1], 8.0, 1e-13);
        EXPECT_NEAR(G[2], 0.0, 1e-13);
    }
    {  // vertical axis: semi-axis 2 along x, 1 along y
        double B[3] = {0, 0, 0}, D[3] = {0, 0, 1}, RC[2] = {2, 1};
        for (double z : {-3.0, 0.0, 7.0}) {
            double X1[3] = {2, 0, z}, X2[3] = {0, 1, z};
            narvel::cone1(X1, B, D, RC, F, G);
            EXPECT_NEAR(F, 0.0, 1e-15);
            narvel::cone1(X2, B, D, RC, F, G);
            EXPECT_NEAR(F, 0.0, 1e-15);
        }
    }
    {  // tilted axis and equal radii: the circular cylinder divided by r^2
        double B[3] = {1, -1, 2}, D[3] = {1, 1, 0}, RC[2] = {1.5, 1.5};
        double X[3] = {0.3, 2.0, -1.0}, Fc, Gc[3];
        narvel::cone1(X, B, D, RC, F, G);
        narvel::cylinder1(X, B, D, 1.5, Fc, Gc);
        EXPECT_NEAR(F, Fc / 2.25, 1e-14);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(G[i], Gc[i] / 2.25, 1e-14);
    }
}

TEST(Surfaces, GradientsAreDerivativesOfTheValues) {
    double B[3] = {0.5, -1, 2}, D[3] = {0.3, 1, 2}, RC[2] = {1.5, 0.7};
    double P1[3] = {0, 0, 1}, P2[3] = {2, 0, 0.5}, P3[3] = {0, 3, 1}, N[3] = {1, 2, -2};
    const std::function<void(const double*, double&, double*)> kinds[] = {
        [&](const double* X, double& F, double* G) { double n[3] = {N[0], N[1], N[2]}; narvel::plane1(X, P1, n, F, G); },
        [&](const double* X, double& F, double* G) { narvel::plane2(X, P1, P2, P3, F, G); },
        [&](const double* X, double& F, double* G) { narvel::sphere1(X, P2, 1.3, F, G); },
        [&](const double* X, double& F, double* G) { narvel::cylinder1(X, B, D, 0.8, F, G); },
        [&](const double* X, double& F, double* G) { narvel::cone1(X, B, D, RC, F, G); },
    };
    const double X[3] = {0.7, -0.4, 1.9};
    for (const auto& f : kinds) {
        double F, G[3];
        f(X, F, G);
        for (int j = 0; j < 3; ++j) {
            double Xp[3] = {X[0], X[1], X[2]}, Xm[3] = {X[0], X[1], X[2]}, Fp, Fm, Gd[3];
            Xp[j] += 1e-6;
            Xm[j] -= 1e-6;
            f(Xp, Fp, Gd);
            f(Xm, Fm, Gd);
            EXPECT_NEAR(G[j], (Fp - Fm) / 2e-6, 1e-7);
        }
    }
}

TEST(Surfaces, BadDirectionStops) {
    double X[3] = {1, 1, 1}, B[3] = {0, 0, 0}, D[3] = {0, 0, 1e-11}, RC[2] = {1, 1}, F, G[3];
    {
        rt::TerminalRedirect term;
        EXPECT_THROW(narvel::cylinder1(X, B, D, 1.0, F, G), rt::RunStop);
        EXPECT_EQ(term.output(), " CYLINDER1: BAD VECTOR OF DIRECTION\n ITS BEGINING = 0.0 0.0 0.0\n"
                                 " VECTOR OF DIRECTION 0.0 0.0 1.0E-11\n");
    }
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { narvel::cone1(X, B, D, RC, F, G); }), 1);
    EXPECT_TRUE(has(term.output(), " CONE1: BAD VECTOR OF DIRECTION\n"));
}

// The surfaces of the model by label, including those through geometry points.
TEST(Surfaces, SurfDispatchesOnTheLabel) {
    Model m;
    m.ndim = 3;
    m.surfaces = {{1, "0 0 1\n0 0 2\n"},           // 1: plane z = 1
                  {9, "0 0 1\n0 0 2\n"},           // 2: bad label, read and evaluated as 1
                  {3, "1 0 0\n2\n"},               // 3: sphere
                  {4, "0 0 0\n0 0 5\n1\n"},        // 4: cylinder
                  {5, "1\n0 0 3\n"},               // 5: plane through point 1 with normal z
                  {6, "1\n2 2 3\n1 3 3\n"},        // 6: plane z = 3 through point 1 and two points
                  {7, "0 0 0\n0 0 1\n2 1\n"}};     // 7: elliptic cylinder
    m.add_point({1, 2, 3});
    load_ok(m);
    const double X[3] = {5, 7, 4};
    const double want[] = {3, 3, 16 + 49 + 16 - 4, 25 + 49 - 1, 1, 1, 25.0 / 4 + 49 - 1};
    rt::TerminalRedirect term;
    for (int s = 1; s <= 7; ++s) {
        double F, G[3];
        narvel::surf(s, X, F, G);
        EXPECT_NEAR(F, want[s - 1], 1e-12) << "surface " << s;
    }
    EXPECT_EQ(term.output(), " SURF\n BAD LABEL OF SURFACE: LABEL= 9\n");
    EXPECT_EQ(cgeomr.RGEOM(cgeom.SURFPTR(2, 1) + 5), 2.0);  // the stored normal is unchanged
}

TEST(Surfaces, EquationSetsAndTheirJacobians) {
    Model m;
    m.ndim = 3;
    m.surfaces = {{3, "0.1 0.2 0.3\n1.5\n"}, {1, "0 0 0\n1 2 3\n"}, {4, "0 1 0\n1 0 1\n0.5\n"},
                  {7, "0 0 0\n0 1 1\n1 2\n"}, {2, "1 0 0\n0 1 0\n0 0 1\n"}};
    load_ok(m);
    narvel::sphepoint.X(1) = 0.2;
    narvel::sphepoint.X(2) = -0.1;
    narvel::sphepoint.X(3) = 0.4;
    const int Nsu[5] = {1, 2, 3, 4, 5};
    const double Xi[2] = {0.3, 0.6}, XIF[4] = {0.2, 0.7, 0.4, 0.9};
    const double X[3] = {0.4, 0.9, -0.3};
    for (int set = 1; set <= 4; ++set) {
        SCOPED_TRACE(set);
        double A[9], B[3];
        narvel::usrfun(set, Nsu, Xi, XIF, X, A, B);
        for (int j = 0; j < 3; ++j) {
            double Xp[3] = {X[0], X[1], X[2]}, Xm[3] = {X[0], X[1], X[2]}, Ad[9], Bp[3], Bm[3];
            Xp[j] += 1e-6;
            Xm[j] -= 1e-6;
            narvel::usrfun(set, Nsu, Xi, XIF, Xp, Ad, Bp);
            narvel::usrfun(set, Nsu, Xi, XIF, Xm, Ad, Bm);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(A[i + 3 * j], -(Bp[i] - Bm[i]) / 2e-6, 1e-7);
        }
    }
    // Set 2 runs from surface 3 (xi1 = 0) to surface 4 (xi1 = 1).
    double A[9], B[3], F3, F4, G[3];
    narvel::surf(3, X, F3, G);
    narvel::surf(4, X, F4, G);
    const double at0[2] = {0, 0}, at1[2] = {1, 0};
    narvel::usrfun(2, Nsu, at0, XIF, X, A, B);
    EXPECT_EQ(B[2], -F3);
    narvel::usrfun(2, Nsu, at1, XIF, X, A, B);
    EXPECT_EQ(B[2], -F4);

    rt::TerminalRedirect term;
    EXPECT_THROW(narvel::usrfun(5, Nsu, Xi, XIF, X, A, B), rt::RunStop);
    EXPECT_EQ(term.output(), " USRFUN: Nusf NUMBER= 5 NO EXIST\n");
}

TEST(Surfaces, SphericalEquationSet) {
    // The Jacobian is the derivative of G = -BETA at angles inside the octant.
    for (const auto& ab : std::vector<std::array<double, 2>>{{0.3, 0.4}, {1.2, 0.1}, {0.7, 1.3}}) {
        const double Xi[2] = {0.25, 0.4};
        double X[2] = {ab[0], ab[1]}, A[4], B[2];
        narvel::usrfun2(1, Xi, X, A, B);
        for (int j = 0; j < 2; ++j) {
            double Xp[2] = {ab[0], ab[1]}, Xm[2] = {ab[0], ab[1]}, Ad[4], Bp[2], Bm[2];
            Xp[j] += 1e-6;
            Xm[j] -= 1e-6;
            narvel::usrfun2(1, Xi, Xp, Ad, Bp);
            narvel::usrfun2(1, Xi, Xm, Ad, Bm);
            for (int i = 0; i < 2; ++i) EXPECT_NEAR(A[i + 2 * j], -(Bp[i] - Bm[i]) / 2e-6, 1e-7);
        }
    }
    const double Xi[2] = {0.5, 0.5};
    double X[2] = {-0.3, 2.0}, A[4], B[2];
    narvel::usrfun2(1, Xi, X, A, B);
    EXPECT_EQ(X[0], 1.0e-10);
    EXPECT_EQ(X[1], 1.57079632679);

    rt::TerminalRedirect term;
    EXPECT_THROW(narvel::usrfun2(2, Xi, X, A, B), rt::RunStop);
    EXPECT_EQ(term.output(), " USRFUN2: Nusf NUMBER = 2 DOES NOT EXIST\n");
}

// ---- Points and solvers --------------------------------------------------------------------

TEST(Points, StoredAndIntersectionPoints) {
    Model m;
    m.ndim = 3;
    m.surfaces = {{1, "1 0 0\n1 0 0\n"},     // 1: x = 1
                  {1, "0 2 0\n0 1 0\n"},     // 2: y = 2
                  {2, "0 0 3\n1 0 3\n0 1 3\n"},  // 3: z = 3
                  {5, "1\n1 1 1\n"},         // 4: x + y + z = 6 through point 1
                  {1, "0 0 0\n0 1 0\n"},     // 5: y = 0
                  {1, "0 0 0\n0 0 1\n"}};    // 6: z = 0
    m.points.push_back({50, {-4, 7, 0.5}, {1, 2, 3}, {}});
    // Point 2 lies on a surface through point 1: each evaluation of surface 4 solves for
    // point 1 inside the solve for point 2.
    m.points.push_back({50, {0, 0, 0}, {4, 5, 6}, {}});
    load_ok(m);
    rt::TerminalRedirect term;
    double X[3];
    narvel::pointr(1, X);
    EXPECT_EQ(X[0], 1.0);
    EXPECT_EQ(X[1], 2.0);
    EXPECT_EQ(X[2], 3.0);
    narvel::pointr(2, X);
    EXPECT_NEAR(X[0], 6.0, 1e-14);
    EXPECT_EQ(X[1], 0.0);
    EXPECT_EQ(X[2], 0.0);
    EXPECT_EQ(term.output(), "");

    Model flat;
    flat.add_point({3, 4});
    load_ok(flat);
    double Y[3] = {0, 0, 99};
    narvel::pointr(1, Y);
    EXPECT_EQ(Y[0], 3.0);
    EXPECT_EQ(Y[1], 4.0);
    EXPECT_EQ(Y[2], 99.0);
}

// A point on the unit sphere, the plane z = 0 and the plane x = y: it satisfies the three
// equations to the tolerance of the solve.
TEST(Points, IntersectionPointSatisfiesItsSurfaces) {
    Model m;
    m.ndim = 3;
    m.surfaces = {{3, "0 0 0\n1\n"}, {1, "0 0 0\n0 0 1\n"}, {2, "0 0 0\n0 0 1\n1 1 0\n"}};
    m.points.push_back({50, {1, 0.5, 0.2}, {1, 2, 3}, {}});
    load_ok(m);
    double X[3];
    narvel::pointr(1, X);
    for (int s = 1; s <= 3; ++s) {
        double F, G[3];
        narvel::surf(s, X, F, G);
        EXPECT_LE(std::abs(F), 1e-10) << "surface " << s;
    }
    EXPECT_NEAR(X[0], kR, 1e-10);
    EXPECT_NEAR(X[1], kR, 1e-10);
}

TEST(Points, NewtonWithoutConvergenceReportsAndGoesOn) {
    // A sphere of radius 1 and the planes x = 2, y = 0 do not meet: the iterates of z swing
    // between 1 and -1.
    Model m;
    m.ndim = 3;
    m.surfaces = {{3, "0 0 0\n1\n"}, {1, "2 0 0\n1 0 0\n"}, {1, "0 0 0\n0 1 0\n"}};
    m.points.push_back({50, {2, 0, 1}, {1, 2, 3}, {}});
    load_ok(m);
    rt::TerminalRedirect term;
    double X[3];
    narvel::pointr(1, X);
    EXPECT_EQ(term.output(), " MNEWT IS NOT CONVRGEC\n Nusf = 1\n Nsu = 1 2 3\n Xi = 0.0 0.0\n");
    EXPECT_EQ(X[0], 2.0);
    EXPECT_EQ(X[1], 0.0);
    EXPECT_EQ(std::abs(X[2]), 1.0);
}

TEST(Points, CramerSolves) {
    double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, B[3] = {4, -5, 6}, X[3];
    narvel::saruss(I, B, X);
    EXPECT_EQ(X[0], 4.0);
    EXPECT_EQ(X[1], -5.0);
    EXPECT_EQ(X[2], 6.0);
    // A general system: the residual vanishes.
    double A[9] = {2, -1, 0.5, 1, 3, -2, 0.25, 1, 4};
    narvel::saruss(A, B, X);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(A[i] * X[0] + A[i + 3] * X[1] + A[i + 6] * X[2], B[i], 1e-13);
    double A2[4] = {2, 0, 0, 4}, B2[2] = {2, 4}, X2[2];
    narvel::saruss2(A2, B2, X2);
    EXPECT_EQ(X2[0], 1.0);
    EXPECT_EQ(X2[1], 1.0);
    // The singularity threshold is the single-precision 1.0E-13.
    double S[9] = {2.0e-13, 0, 0, 0, 1, 0, 0, 0, 1};
    narvel::saruss(S, B, X);
    EXPECT_NEAR(X[0], 2.0e13, 1e3);
    S[0] = 5.0e-14;
    rt::TerminalRedirect term;
    EXPECT_THROW(narvel::saruss(S, B, X), rt::RunStop);
    EXPECT_EQ(term.output(), " detA= 5.0E-14\n SARUSS: SINGULAR METRIX A=\n 5.0E-14 0.0 0.0\n 0.0 1.0 0.0\n 0.0 0.0 1.0\n");
    term.clear_output();
    double S2[4] = {1, 2, 2, 4};
    EXPECT_THROW(narvel::saruss2(S2, B2, X2), rt::RunStop);
    EXPECT_EQ(term.output(), " detA= 0.0\n SARUSS2: SINGULAR METRIX A=\n 1.0 2.0\n 2.0 4.0\n");
}

TEST(Points, AngleNewtonWithoutConvergencePauses) {
    // No point of the octant belongs to a reference point this far outside the triangle.
    const double Xi[2] = {2.0, 1.5}, X0[2] = {0.5, 0.5};
    double X[2];
    narvel::install_profile();
    rt::TerminalRedirect term("\n");
    narvel::mnewt2(1, Xi, X0, X);
    EXPECT_TRUE(has(term.output(), " MNEWT2: NO CONVERGENCE !!\n Xi = 2.0 1.5\n")) << term.output();
    EXPECT_TRUE(has(term.output(), "PAUSE - type anything"));
}

// ---- Curves --------------------------------------------------------------------------------

TEST(Curves, SegmentsAndCircles) {
    Model m;
    m.add_point({0, 0});   // 1
    m.add_point({2, 0});   // 2
    m.add_point({1, 0});   // 3
    m.add_point({0, 1});   // 4
    const double c[2] = {1, 2}, r = 3, a1 = 0.3, a2 = 2.0;
    m.add_point({c[0] + r * std::cos(a1), c[1] + r * std::sin(a1)});  // 5
    m.add_point({c[0] + r * std::cos(a2), c[1] + r * std::sin(a2)});  // 6
    m.add_curve(1, 2);                     // 1: segment
    m.add_curve(3, 4, -1, {0, 0});         // 2: quarter circle
    m.add_curve(3, 4, -2, {0, 0});         // 3: arc of 90 degrees
    m.add_curve(5, 6, -2, {c[0], c[1]});   // 4: arc of 1.7 rad about (1, 2)
    m.add_curve(4, 3, -1, {0, 0});         // 5: quarter circle the other way
    load_ok(m);

    double X[3] = {0, 0, 99}, D[3];
    for (double t : {0.0, 0.25, 0.8}) {
        narvel::curve(1, t, X, D);
        EXPECT_EQ(X[0], 2 * t);
        EXPECT_EQ(X[1], 0.0);
        EXPECT_EQ(D[0], 2.0);
        EXPECT_EQ(D[1], 0.0);
    }
    EXPECT_EQ(X[2], 99.0);  // two components only
    for (int cv : {2, 3}) {
        SCOPED_TRACE(cv);
        narvel::curve(cv, 0.5, X, D);
        EXPECT_NEAR(X[0], kR, 1e-15);
        EXPECT_NEAR(X[1], kR, 1e-15);
        narvel::curve(cv, 0.0, X, D);
        EXPECT_NEAR(D[0], 0.0, 1e-15);
        EXPECT_NEAR(D[1], kPi / 2, 1e-15);
        narvel::curve(cv, 1.0, X, D);
        EXPECT_NEAR(X[0], 0.0, 1e-15);
        EXPECT_NEAR(X[1], 1.0, 1e-15);
        EXPECT_NEAR(D[0], -kPi / 2, 1e-15);
        EXPECT_NEAR(D[1], 0.0, 1e-15);
    }
    // The general arc: on its circle, from P1 to P2 at the angle speed of the arc.
    for (double t : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) {
        narvel::curve(4, t, X, D);
        EXPECT_NEAR(dist(X, c, 2), r, 1e-14);
        EXPECT_NEAR(std::atan2(X[1] - c[1], X[0] - c[0]), a1 + (a2 - a1) * t, 1e-14);
        EXPECT_NEAR(std::hypot(D[0], D[1]), r * (a2 - a1), 1e-13);
    }
    for (int cv = 1; cv <= 5; ++cv)
        for (double t : {0.1, 0.5, 0.77}) expect_derivatives(curve_map(cv), {t}, 2);
    // Reversed, the quarter circle runs from (0, 1) to (1, 0) on the same circle.
    narvel::curve(5, 0.25, X, D);
    double Y[3], E[3];
    narvel::curve(2, 0.75, Y, E);
    EXPECT_NEAR(X[0], Y[0], 1e-15);
    EXPECT_NEAR(X[1], Y[1], 1e-15);
}

TEST(Curves, ArcInSpace) {
    Model m;
    m.ndim = 3;
    m.add_point({0, 1, 0});
    m.add_point({0, 0, 1});
    m.add_point({1, 0, 0});
    m.add_curve(1, 2, -2, {0, 0, 0});
    m.add_curve(3, 2, -1, {0, 0, 0});
    load_ok(m);
    double X[3], D[3];
    narvel::curve(1, 0.5, X, D);
    EXPECT_NEAR(X[0], 0.0, 1e-15);
    EXPECT_NEAR(X[1], kR, 1e-15);
    EXPECT_NEAR(X[2], kR, 1e-15);
    for (int c : {1, 2})
        for (double t : {0.0, 0.3, 0.6, 1.0}) {
            narvel::curve(c, t, X, D);
            EXPECT_NEAR(std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]), 1.0, 1e-14);
            EXPECT_NEAR(X[0] * D[0] + X[1] * D[1] + X[2] * D[2], 0.0, 1e-14);  // tangent to the sphere
        }
    expect_derivatives(curve_map(1), {0.4}, 3);
    expect_derivatives(curve_map(2), {0.4}, 3);
}

// The unit circle in the plane z = 0 as the intersection of a sphere and a plane, run from the
// plane y = 0 to the plane x = 0: at t the point at angle atan2(t, 1 - t).
TEST(Curves, IntersectionOfTwoSurfaces) {
    Model m;
    m.ndim = 3;
    m.surfaces = {{3, "0 0 0\n1\n"}, {1, "0 0 0\n0 0 1\n"}, {1, "0 0 0\n0 1 0\n"}, {1, "0 0 0\n-1 0 0\n"}};
    m.add_point({1, 0, 0});
    m.add_point({0, 1, 0});
    m.add_curve(1, 2, 50);
    m.curves[0].surfs = {1, 2, 3, 4};
    load_ok(m);
    for (double t : {0.0, 0.2, 0.5, 0.75, 1.0}) {
        double X[3], D[3];
        narvel::curve(1, t, X, D);
        const double th = std::atan2(t, 1 - t), dth = 1 / ((1 - t) * (1 - t) + t * t);
        EXPECT_NEAR(X[0], std::cos(th), 1e-12);
        EXPECT_NEAR(X[1], std::sin(th), 1e-12);
        EXPECT_NEAR(X[2], 0.0, 1e-15);
        EXPECT_NEAR(D[0], -dth * std::sin(th), 1e-10);
        EXPECT_NEAR(D[1], dth * std::cos(th), 1e-10);
        EXPECT_NEAR(D[2], 0.0, 1e-12);
    }
    expect_derivatives(curve_map(1), {0.3}, 3);
}

// ---- Rectangles ----------------------------------------------------------------------------

TEST(Rectangles, StraightAndCurvedSides) {
    Model m;
    m.add_point({0, 0});
    m.add_point({2, 0});
    m.add_point({2, 1});
    m.add_point({0, 1});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(3, 4);
    m.add_curve(4, 1);
    m.add_rectangle({1, 2, 3, 4});
    m.add_point({3, 0.5});  // 5: a skew quadrilateral with straight sides, label 2
    m.add_curve(1, 5);
    m.add_curve(5, 3);
    m.add_rectangle({5, 6, 3, 4}, 2);
    load_ok(m);
    double xi[2] = {0.5, 0.5}, X[3] = {0, 0, 99}, D[6] = {0, 0, 77, 0, 0, 77};
    narvel::recta(1, xi, X, D);
    EXPECT_EQ(X[0], 1.0);
    EXPECT_EQ(X[1], 0.5);
    EXPECT_EQ(X[2], 99.0);
    EXPECT_EQ(D[0], 2.0);
    EXPECT_EQ(D[1], 0.0);
    EXPECT_EQ(D[3], 0.0);
    EXPECT_EQ(D[4], 1.0);
    EXPECT_EQ(D[2], 77.0);
    // Straight sides: the curved-sided map is the bilinear map of the corners.
    const double V[4][2] = {{0, 0}, {3, 0.5}, {2, 1}, {0, 1}};
    for (const auto& p : kSquarePoints) {
        narvel::recta(2, p.data(), X, D);
        for (int i = 0; i < 2; ++i) {
            const double b = (1 - p[0]) * (1 - p[1]) * V[0][i] + p[0] * (1 - p[1]) * V[1][i] + p[0] * p[1] * V[2][i] +
                             (1 - p[0]) * p[1] * V[3][i];
            EXPECT_NEAR(X[i], b, 1e-15);
        }
        expect_derivatives(recta_map(1), p, 2);
        expect_derivatives(recta_map(2), p, 2);
    }
    rt::TerminalRedirect term;
    EXPECT_THROW(narvel::recta2(1, xi, X, D), rt::RunStop);
    EXPECT_EQ(term.output(), " WRONG CALL TO RECTA2 !!\n label = 1\n");
}

// The quarter annulus of the fixture: its transfinite map is exactly the polar map, and each
// side, reversed or not, is its curve.
TEST(Rectangles, QuarterAnnulusIsThePolarMap) {
    const auto o = geomtest::read_geometry(test::read_file(std::string(NGEOM_FIXTURES) + "/quarter_annulus.geom"));
    ASSERT_EQ(o.status, 0) << o.term;
    for (double a : {0.0, 0.1, 0.5, 0.8, 1.0})
        for (double b : {0.0, 0.3, 0.5, 1.0}) {
            const double xi[2] = {a, b};
            double X[3], D[6];
            narvel::recta(1, xi, X, D);
            const double r = 1 + a, th = b * kPi / 2;
            EXPECT_NEAR(X[0], r * std::cos(th), 1e-15);
            EXPECT_NEAR(X[1], r * std::sin(th), 1e-15);
            EXPECT_NEAR(D[0], std::cos(th), 1e-15);
            EXPECT_NEAR(D[1], std::sin(th), 1e-15);
            EXPECT_NEAR(D[3], -r * kPi / 2 * std::sin(th), 1e-14);
            EXPECT_NEAR(D[4], r * kPi / 2 * std::cos(th), 1e-14);
        }
    for (const auto& p : kSquarePoints) expect_derivatives(recta_map(1), p, 2);
    // Label 3 is mapped as label 2.
    double X2[3], D2[6], X3[3], D3[6];
    const double xi[2] = {0.3, 0.7};
    narvel::recta(1, xi, X2, D2);
    cgeom.IGEOM(cgeom.RECTAPTR(1, 1)) = 3;
    narvel::recta(1, xi, X3, D3);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(X3[i], X2[i]);
}

TEST(Rectangles, CylindricalPieces) {
    Model m;
    m.ndim = 3;
    // Rectangle 1: a quarter of the cylinder of radius 1 about the z axis, 5 high.
    m.add_point({1, 0, 0});
    m.add_point({0, 1, 0});
    m.add_point({0, 1, 5});
    m.add_point({1, 0, 5});
    // Rectangle 2: an eighth of the cylinder of radius 2 about the z axis, 3 high.
    const double c45 = std::sqrt(0.5);
    m.add_point({2, 0, 0});
    m.add_point({2 * c45, 2 * c45, 0});
    m.add_point({2 * c45, 2 * c45, 3});
    m.add_point({2, 0, 3});
    for (int b : {0, 4})
        for (int k = 1; k <= 4; ++k) m.add_curve(b + k, b + k % 4 + 1);
    m.add_rectangle({1, 2, 3, 4}, -1);
    m.add_rectangle({5, 6, 7, 8}, -1);
    load_ok(m);
    // The eighth of a cylinder has a label of its own that the reader does not take.
    cgeom.IGEOM(cgeom.RECTAPTR(1, 2)) = -2;
    double X[3], D[6];
    const double xi[2] = {0.5, 0.4};
    narvel::recta(1, xi, X, D);
    EXPECT_NEAR(X[0], c45, 1e-15);
    EXPECT_NEAR(X[1], c45, 1e-15);
    EXPECT_NEAR(X[2], 2.0, 1e-15);
    for (const auto& p : kSquarePoints) {
        narvel::recta(1, p.data(), X, D);
        EXPECT_NEAR(std::hypot(X[0], X[1]), 1.0, 1e-14);
        EXPECT_NEAR(X[2], 5 * p[1], 1e-14);
        narvel::recta(2, p.data(), X, D);
        EXPECT_NEAR(X[0] * X[0] + X[1] * X[1], 4.0, 1e-13);
        EXPECT_NEAR(std::atan2(X[1], X[0]), p[0] * kPi / 4, 1e-14);
        EXPECT_NEAR(X[2], 3 * p[1], 1e-14);
        expect_derivatives(recta_map(1), p, 3);
        expect_derivatives(recta_map(2), p, 3);
    }
}

namespace {

// The unit square on the plane z = 0 (surface 1) with a plane through each side; normals of
// the planes of opposite sides point alike unless FLIP.
Model square_on_plane(bool flip) {
    Model m;
    m.ndim = 3;
    m.surfaces = {{1, "0 0 0\n0 0 1\n"},
                  {1, flip ? "0 0 0\n-1 0 0\n" : "0 0 0\n1 0 0\n"},  // 2: x = 0, side 4
                  {1, "1 0 0\n1 0 0\n"},                           // 3: x = 1, side 2
                  {1, "0 0 0\n0 1 0\n"},                           // 4: y = 0, side 1
                  {1, "0 1 0\n0 1 0\n"}};                          // 5: y = 1, side 3
    m.add_point({0, 0, 0});
    m.add_point({1, 0, 0});
    m.add_point({1, 1, 0});
    m.add_point({0, 1, 0});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(4, 3);
    m.add_curve(4, 1);
    m.add_rectangle({1, 2, -3, 4}, 50);
    // NSURE: the surface, then the surfaces of sides 1 to 4.
    m.rectangles[0].surfs = {1, 4, 3, 5, 2};
    return m;
}

}  // namespace

TEST(Rectangles, OnASurface) {
    Model m = square_on_plane(false);
    load_ok(m);
    rt::TerminalRedirect term;
    for (const auto& p : kSquarePoints) {
        double X[3], D[6];
        narvel::recta(1, p.data(), X, D);
        EXPECT_NEAR(X[0], p[0], 1e-14);
        EXPECT_NEAR(X[1], p[1], 1e-14);
        EXPECT_NEAR(X[2], 0.0, 1e-14);
        const double I[6] = {1, 0, 0, 0, 1, 0};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(D[k], I[k], 1e-12);
    }
    EXPECT_EQ(term.output(), "");

    // The plane of side 4 turned round: the pencil parameters go negative, which is reported,
    // and the run halts until the operator lets it go on.
    Model flipped = square_on_plane(true);
    load_ok(flipped);
    rt::TerminalRedirect term2("\n");
    const double xi[2] = {0.2, 0.5};
    double X[3], D[6];
    narvel::recta(1, xi, X, D);
    EXPECT_TRUE(has(term2.output(), " Recta 1\n")) << term2.output();
    EXPECT_TRUE(has(term2.output(), "PAUSE - type anything"));
    EXPECT_NEAR(X[2], 0.0, 1e-12);
}

TEST(Rectangles, OnACurvedSurface) {
    // A piece of the cylinder x^2 + y^2 = 1 between the planes z = 0 and z = 2, cut by the
    // planes y = 0 and x = 0 along the axis; the side curves are its two quarter circles and
    // two segments.
    Model m;
    m.ndim = 3;
    m.surfaces = {{4, "0 0 0\n0 0 1\n1\n"},
                  {1, "0 0 0\n0 1 0\n"},    // 2: y = 0 (side 4)
                  {1, "0 0 0\n-1 0 0\n"},   // 3: x = 0 (side 2), oriented like surface 2
                  {1, "0 0 0\n0 0 -1\n"},   // 4: z = 0 (side 1)
                  {1, "0 0 2\n0 0 -1\n"}};  // 5: z = 2 (side 3)
    m.add_point({1, 0, 0});
    m.add_point({0, 1, 0});
    m.add_point({0, 1, 2});
    m.add_point({1, 0, 2});
    m.add_curve(1, 2, -1, {0, 0, 0});
    m.add_curve(2, 3);
    m.add_curve(4, 3, -1, {0, 0, 2});
    m.add_curve(4, 1);
    m.add_rectangle({1, 2, -3, 4}, 50);
    m.rectangles[0].surfs = {1, 4, 3, 5, 2};
    load_ok(m);
    rt::TerminalRedirect term;
    for (const auto& p : kSquarePoints) {
        double X[3], D[6];
        narvel::recta(1, p.data(), X, D);
        EXPECT_NEAR(std::hypot(X[0], X[1]), 1.0, 1e-10);
        EXPECT_NEAR(std::atan2(X[1], X[0]), p[0] * kPi / 2, 1e-10);
        EXPECT_NEAR(X[2], 2 * p[1], 1e-10);
        expect_derivatives(recta_map(1), p, 3);
    }
    EXPECT_EQ(term.output(), "");
}

// ---- Triangles -----------------------------------------------------------------------------

namespace {

// The triangle (0,0), (1,0), (0,1) in the plane; side 2 straight or the quarter circle.
Model plane_triangle(int label, bool arc, bool reversed_arc = false) {
    Model m;
    m.add_point({0, 0});
    m.add_point({1, 0});
    m.add_point({0, 1});
    m.add_curve(1, 2);
    if (!arc) {
        m.add_curve(2, 3);
    } else if (!reversed_arc) {
        m.add_curve(2, 3, -1, {0, 0});
    } else {
        m.add_curve(3, 2, -1, {0, 0});
    }
    m.add_curve(3, 1);
    m.add_triangle({1, reversed_arc ? -2 : 2, 3}, label);
    return m;
}

}  // namespace

TEST(Triangles, StraightSides) {
    Model m = plane_triangle(1, false);
    load_ok(m);
    for (const auto& p : kTrianglePoints) {
        double xi[2] = {p[0], p[1]}, X[3] = {0, 0, 99}, D[6];
        narvel::trian(1, xi, X, D);
        EXPECT_EQ(X[0], p[0]);
        EXPECT_EQ(X[1], p[1]);
        EXPECT_EQ(X[2], 99.0);
        EXPECT_EQ(D[0], 1.0);
        EXPECT_EQ(D[1], 0.0);
        EXPECT_EQ(D[3], 0.0);
        EXPECT_EQ(D[4], 1.0);
    }
}

// The curved-sided triangle: affine for straight sides, each side onto its curve, corners
// exact, exact derivatives, the trace lines at every call.
TEST(Triangles, CurvedSidesBlend) {
    {  // straight sides of a general triangle: the affine map
        Model m;
        m.add_point({0.5, 0.2});
        m.add_point({3, -1});
        m.add_point({1, 2});
        m.add_curve(1, 2);
        m.add_curve(2, 3);
        m.add_curve(1, 3);
        m.add_triangle({1, 2, -3}, 2);
        load_ok(m);
        rt::TerminalRedirect term;
        for (const auto& p : std::vector<std::vector<double>>{{0, 0}, {1, 0}, {0, 1}, {0.2, 0.3}, {0.5, 0.5}, {0, 0.4}}) {
            double xi[2] = {p[0], p[1]}, X[3], D[6];
            narvel::trian(1, xi, X, D);
            EXPECT_NEAR(X[0], 0.5 + 2.5 * p[0] + 0.5 * p[1], 1e-15);
            EXPECT_NEAR(X[1], 0.2 - 1.2 * p[0] + 1.8 * p[1], 1e-15);
            EXPECT_NEAR(D[0], 2.5, 1e-15);
            EXPECT_NEAR(D[1], -1.2, 1e-15);
            EXPECT_NEAR(D[3], 0.5, 1e-15);
            EXPECT_NEAR(D[4], 1.8, 1e-15);
        }
        EXPECT_TRUE(has(term.output(), " TRIAN2  XV 0.5 0.2 0.0 3.0 -1.0 0.0 1.0 2.0 0.0\n TRIAN2  Xi 0.2 0.3\n"
                                       " TRIAN2  FIRST SIDE CORRECT\n TRIAN2  SECOND SIDE CORRECT\n"))
            << term.output();
    }
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Model m = plane_triangle(2, true, reversed);
        load_ok(m);
        rt::TerminalRedirect term;
        auto at = [](double a, double b, double* X, double* D) {
            double xi[2] = {a, b};
            narvel::trian(1, xi, X, D);
        };
        double X[3], D[6];
        for (double u : {0.0, 0.1, 0.5, 0.9, 1.0}) {
            at(1 - u, u, X, D);  // side 2: the quarter circle
            EXPECT_NEAR(X[0], std::cos(u * kPi / 2), 1e-15);
            EXPECT_NEAR(X[1], std::sin(u * kPi / 2), 1e-15);
            at(u, 0, X, D);  // side 1
            EXPECT_NEAR(X[0], u, 1e-15);
            EXPECT_NEAR(X[1], 0.0, 1e-15);
            at(0, u, X, D);  // side 3
            EXPECT_NEAR(X[0], 0.0, 1e-15);
            EXPECT_NEAR(X[1], u, 1e-15);
        }
        for (const auto& p : kTrianglePoints) expect_derivatives(trian_map(1), p, 2);
        // Near the corners the derivatives stay finite and tend to their limits.
        at(0, 0, X, D);
        for (double d : D) EXPECT_TRUE(std::isfinite(d));
        double Xn[3], Dn[6];
        at(1e-9, 1e-9, Xn, Dn);
        for (int k : {0, 1, 3, 4}) EXPECT_NEAR(Dn[k], D[k], 1e-7);
    }
}

TEST(Triangles, CircularKinds) {
    Model m;
    m.ndim = 3;
    // Triangle 1, label -1: the octant with the pole at (0, 0, -1).
    m.add_point({0, 0, -1});
    m.add_point({0, 1, 0});
    m.add_point({1, 0, 0});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(3, 1);
    m.add_triangle({1, 2, 3}, -1);
    // Triangle 2, label -2: the quarter disc of radius 2 at the origin, in the plane z = 0.
    m.add_point({0, 0, 0});
    m.add_point({2, 0, 0});
    m.add_point({0, 2, 0});
    m.add_curve(4, 5);
    m.add_curve(5, 6, -1, {0, 0, 0});
    m.add_curve(6, 4);
    m.add_triangle({4, 5, 6}, -2);
    m.triangles[1].reals = {0, 0, 0};
    // Triangle 3, label -3: the cap of the unit sphere above the latitude z = 1/2.
    const double sa = std::sqrt(0.75), ca = 0.5;
    m.add_point({0, 0, 1});
    m.add_point({sa, 0, ca});
    m.add_point({0, sa, ca});
    m.add_curve(7, 8, -2, {0, 0, 0});
    m.add_curve(8, 9, -1, {0, 0, ca});
    m.add_curve(9, 7, -2, {0, 0, 0});
    m.add_triangle({7, 8, 9}, -3);
    // Triangle 4, label -4: the octant x, y, z >= 0 bounded by three quarter circles.
    m.add_point({1, 0, 0});
    m.add_point({0, 1, 0});
    m.add_point({0, 0, 1});
    m.add_curve(10, 11, -1, {0, 0, 0});
    m.add_curve(11, 12, -1, {0, 0, 0});
    m.add_curve(12, 10, -1, {0, 0, 0});
    m.add_triangle({10, 11, 12}, -4);
    load_ok(m);

    rt::TerminalRedirect term;
    double xi[2] = {0.5, 0.5}, X[3], D[6];
    narvel::trian(1, xi, X, D);
    EXPECT_NEAR(X[0], kR, 1e-15);
    EXPECT_NEAR(X[1], kR, 1e-15);
    EXPECT_NEAR(X[2], 0.0, 1e-15);
    narvel::trian(2, xi, X, D);
    EXPECT_NEAR(X[0], std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(X[1], std::sqrt(2.0), 1e-15);
    xi[0] = xi[1] = 0;
    narvel::trian(2, xi, X, D);
    EXPECT_NEAR(X[0], 0.002, 1e-16);
    EXPECT_EQ(X[1], 0.0);
    // Corners of the sector and of the spherical octant.
    const double corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int t : {3, 4}) {
        const int first = t == 3 ? 7 : 10;
        for (int k = 0; k < 3; ++k) {
            double c[2] = {corners[k][0], corners[k][1]}, P[3];
            narvel::trian(t, c, X, D);
            narvel::pointr(first + k, P);
            EXPECT_LT(dist(X, P), 1e-15) << "triangle " << t << " corner " << k + 1;
        }
    }
    for (const auto& p : kTrianglePoints) {
        for (int t : {1, 3, 4}) {
            double x[2] = {p[0], p[1]};
            narvel::trian(t, x, X, D);
            EXPECT_NEAR(std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]), 1.0, 1e-14) << t;
        }
        double x[2] = {p[0], p[1]};
        narvel::trian(2, x, X, D);
        EXPECT_NEAR(std::hypot(X[0], X[1]), 2 * (p[0] + p[1]), 1e-14);
        EXPECT_NEAR(std::atan2(X[1], X[0]), kPi / 2 * p[1] / (p[0] + p[1]), 1e-14);
        expect_derivatives(trian_map(1), p, 3);
        expect_derivatives(trian_map(2), p, 3);
        expect_derivatives(trian_map(3), p, 3);
        expect_derivatives(trian_map(4), p, 3);
    }
    // The sector's side 2 is its circle of latitude; the octant's side 1 the equator.
    for (double u : {0.2, 0.6}) {
        double a[2] = {1 - u, u};
        narvel::trian(3, a, X, D);
        EXPECT_NEAR(X[2], ca, 1e-15);
        double b[2] = {u, 0};
        narvel::trian(4, b, X, D);
        EXPECT_NEAR(X[0], std::cos(u * kPi / 2), 1e-12);
        EXPECT_NEAR(X[1], std::sin(u * kPi / 2), 1e-12);
        EXPECT_NEAR(X[2], 0.0, 1e-12);
    }
    EXPECT_EQ(term.output(), "");
}

TEST(Triangles, SphericalOctantNearItsCorners) {
    Model m;
    m.ndim = 3;
    m.add_point({1, 0, 0});
    m.add_point({0, 1, 0});
    m.add_point({0, 0, 1});
    m.add_curve(1, 2, -1, {0, 0, 0});
    m.add_curve(2, 3, -1, {0, 0, 0});
    m.add_curve(3, 1, -1, {0, 0, 0});
    m.add_triangle({1, 2, 3}, -4);
    load_ok(m);
    rt::TerminalRedirect term("\n\n");
    double xi[2] = {4e-9, 4e-9}, X[3], D[6];
    narvel::trian(1, xi, X, D);
    EXPECT_EQ(xi[0], 1e-8);
    EXPECT_EQ(xi[1], 1e-8);
    EXPECT_TRUE(has(term.output(), " Xi TOO SMALL !!! SUBSTITUTIONS FOR Xi\n Xi(1) = 1.0E-08\n Xi(2) = 1.0E-08\n"
                                   " PREVIOUS VALUES Xi = 4.0E-09 4.0E-09\n"))
        << term.output();
    EXPECT_NEAR(X[0], 1.0, 1e-7);
    double near3[2] = {0.0, 1.0 - 1e-7};
    narvel::trian(1, near3, X, D);
    EXPECT_EQ(near3[0], 1e-7);
    EXPECT_EQ(near3[1], 0.99999);
    EXPECT_NEAR(X[2], 1.0, 1e-8);
}

TEST(Triangles, OnASurface) {
    // The triangle (0,0,0), (1,0,0), (0,1,0) on the plane z = 0 with planes through its sides.
    Model m;
    m.ndim = 3;
    m.surfaces = {{1, "0 0 0\n0 0 1\n"},               // 1: z = 0
                  {1, "0 0 0\n0 1 0\n"},               // 2: y = 0, side 1
                  {1, "1 0 0\n1 1 0\n"},               // 3: x + y = 1, side 2
                  {1, "0 0 0\n-1 0 0\n"}};             // 4: x = 0, side 3, oriented like surface 2
    m.add_point({0, 0, 0});
    m.add_point({1, 0, 0});
    m.add_point({0, 1, 0});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(1, 3);
    m.add_triangle({1, 2, -3}, 50);
    m.triangles[0].surfs = {1, 2, 3, 4};
    load_ok(m);
    rt::TerminalRedirect term;
    double X[3], D[6];
    double c1[2] = {0, 0};
    narvel::trian(1, c1, X, D);
    EXPECT_EQ(X[0], 0.0);
    EXPECT_EQ(D[0], 1.0);
    EXPECT_EQ(D[4], 1.0);
    double tiny[2] = {4e-7, 4e-7};
    narvel::trian(1, tiny, X, D);
    EXPECT_EQ(tiny[0], 1e-6);
    EXPECT_EQ(tiny[1], 1e-6);
    for (double s : {0.1, 0.5, 0.9}) {
        double a[2] = {s, 0}, b[2] = {0, s};
        narvel::trian(1, a, X, D);
        EXPECT_NEAR(X[0], s, 1e-12);
        EXPECT_NEAR(X[1], 0.0, 1e-12);
        narvel::trian(1, b, X, D);
        EXPECT_NEAR(X[0], 0.0, 1e-12);
        EXPECT_NEAR(X[1], s, 1e-12);
    }
    for (const auto& p : kTrianglePoints) {
        double x[2] = {p[0], p[1]};
        narvel::trian(1, x, X, D);
        EXPECT_NEAR(X[2], 0.0, 1e-13);
        EXPECT_GE(X[0], -1e-12);
        EXPECT_GE(X[1], -1e-12);
        EXPECT_LE(X[0] + X[1], 1 + 1e-12);
        expect_derivatives(trian_map(1), p, 3);
    }
    EXPECT_EQ(term.output(), "");
}

TEST(Triangles, WrongDataStops) {
    {  // a spherical sector whose first side is a segment
        Model m;
        m.ndim = 3;
        m.add_point({0, 0, 1});
        m.add_point({1, 0, 0});
        m.add_point({0, 1, 0});
        m.add_curve(1, 2);
        m.add_curve(2, 3, -1, {0, 0, 0});
        m.add_curve(3, 1, -1, {0, 0, 0});
        m.add_triangle({1, 2, 3}, -3);
        load_ok(m);
        rt::TerminalRedirect term;
        double xi[2] = {0.2, 0.2}, X[3], D[6];
        EXPECT_THROW(narvel::trian(1, xi, X, D), rt::RunStop);
        EXPECT_EQ(term.output(), " TRIAN LABEL -3 No = 1\n FIRST AND THIIRD CURVE MUST BE LABEL -2\n");
        // A second side that is an arc is reported and mapped all the same.
        cgeom.IGEOM(cgeom.CURVEPTR(1, 1)) = -1;
        cgeomr.RGEOM(cgeom.CURVEPTR(2, 1)) = 0.0;
        cgeom.IGEOM(cgeom.CURVEPTR(1, 2)) = -2;
        term.clear_output();
        narvel::trian(1, xi, X, D);
        EXPECT_EQ(term.output(), " TRIAN LABEL -3 No = 1\n SECOND CURVE MUST BE LABEL -1\n");
        // The spherical octant takes quarter circles only.
        cgeom.IGEOM(cgeom.TRIANPTR(1, 1)) = -4;
        term.clear_output();
        EXPECT_THROW(narvel::trian(1, xi, X, D), rt::RunStop);
        EXPECT_EQ(term.output(), " SPHERICAL OCTANT No = 1\n CURVE NO 2 MUST BE LABEL -1\n");
        // The curved-sided map refuses other labels.
        cgeom.IGEOM(cgeom.TRIANPTR(1, 1)) = 50;
        term.clear_output();
        EXPECT_THROW(narvel::trian2(1, xi, X, D), rt::RunStop);
        EXPECT_EQ(term.output(), " WRONG CALL TO TRIAN2 !!\n");
    }
}

// ---- Prisms --------------------------------------------------------------------------------

namespace {

Model prism_box(int label) {
    Model m;
    m.ndim = m.mandim = 3;
    const double P[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1.5}, {2, 1, 1}, {0, 1, 1}};
    for (const auto& p : P) m.add_point({p[0], p[1], p[2]});
    for (int b : {0, 4})
        for (int k = 1; k <= 4; ++k) m.add_curve(b + k, b + k % 4 + 1);
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k + 4);
    m.add_rectangle({1, 2, 3, 4});
    m.add_rectangle({5, 6, 7, 8});
    m.add_rectangle({1, 10, -5, -9});
    m.add_rectangle({2, 11, -6, -10});
    m.add_rectangle({3, 12, -7, -11});
    m.add_rectangle({4, 9, -8, -12});
    m.brect.push_back({label, {12, 22, 32, 42, 52, 62}});
    return m;
}

Model prism_wedge(int label) {
    Model m;
    m.ndim = m.mandim = 3;
    const double P[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.1, 1}, {1.5, 0, 1.2}, {0, 1, 0.8}};
    for (const auto& p : P) m.add_point({p[0], p[1], p[2]});
    for (int b : {0, 3})
        for (int k = 1; k <= 3; ++k) m.add_curve(b + k, b + k % 3 + 1);
    for (int k = 1; k <= 3; ++k) m.add_curve(k, k + 3);
    m.add_triangle({1, 2, 3});
    m.add_triangle({4, 5, 6});
    m.add_rectangle({1, 8, -4, -7});
    m.add_rectangle({2, 9, -5, -8});
    m.add_rectangle({3, 7, -6, -9});
    m.btria.push_back({label, {11, 21, 12, 22, 32}});
    return m;
}

}  // namespace

TEST(Prisms, StraightAndCurvedPrisms) {
    for (int label : {1, 0}) {
        SCOPED_TRACE(label);
        Model box = prism_box(label);
        load_ok(box);
        const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 8; ++k) {
            const double xi[3] = {sq[k % 4][0], sq[k % 4][1], k < 4 ? 0.0 : 1.0};
            double X[3], D[9], P[3];
            narvel::brecta(1, xi, X, D);
            narvel::pointr(k + 1, P);
            EXPECT_LT(dist(X, P), 1e-15) << "corner " << k + 1;
        }
        const Map bmap = [](const double* xi, double* X, double* D) { narvel::brecta(1, xi, X, D); };
        for (const auto& p : std::vector<std::vector<double>>{{0.2, 0.3, 0.4}, {0.9, 0.1, 0.7}})
            expect_derivatives(bmap, p, 3);
        // On the first base the map is the base's own map; across, the difference of the bases.
        const double xi[3] = {0.3, 0.6, 0.0};
        double X[3], D[9], B1[3], DB1[6], B2[3], DB2[6];
        narvel::brecta(1, xi, X, D);
        narvel::recta(1, xi, B1, DB1);
        narvel::recta(2, xi, B2, DB2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(X[i], B1[i], 1e-15);
            EXPECT_NEAR(D[i + 6], B2[i] - B1[i], 1e-15);
        }

        Model wedge = prism_wedge(label);
        load_ok(wedge);
        const double tri[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int k = 0; k < 6; ++k) {
            const double w[3] = {tri[k % 3][0], tri[k % 3][1], k < 3 ? 0.0 : 1.0};
            double P[3];
            narvel::btrian(1, w, X, D);
            narvel::pointr(k + 1, P);
            EXPECT_LT(dist(X, P), 1e-15) << "corner " << k + 1;
        }
        const Map wmap = [](const double* xi, double* X, double* D) { narvel::btrian(1, xi, X, D); };
        for (const auto& p : std::vector<std::vector<double>>{{0.2, 0.3, 0.4}, {0.6, 0.1, 0.9}})
            expect_derivatives(wmap, p, 3);
    }
}
