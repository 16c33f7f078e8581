// The element integrals against hand-computed matrices, areas, the divergence theorem and a
// dense reference built from the shape functions with a rule of its own; what the hooks see at
// each point; the boundary terms' normals, the functions they touch and the wall rows without
// penalty; the averaged normals at corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "elem_fixture.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

namespace {

using bostra::coeff_services;
using Mat = rt::fmat<double>;
using Vec = rt::fvec<double>;

// The coefficient arrays a hook is handed at one interior point, cleared before the test's
// function fills them.
struct Interior {
    std::array<Mat, 9> a;  // A11, A12, A21, A22, B1, B2, D1, D2, C
    Vec RH, RHX, RHY;
};
enum { kA11, kA12, kA21, kA22, kB1, kB2, kD1, kD2, kC };

void install_mcoeff(std::function<void(double XA, double YA, Interior&)> f) {
    coeff_services().mcoeff = [f](int, double XA, double YA, const bostra::ElementPoint&, Mat A11, Mat A12, Mat A21,
                                  Mat A22, Mat B1, Mat B2, Mat D1, Mat D2, Mat C, Vec RH, Vec RHX, Vec RHY) {
        Interior p{{A11, A12, A21, A22, B1, B2, D1, D2, C}, RH, RHX, RHY};
        for (Mat& m : p.a)
            for (int j = 1; j <= 4; ++j)
                for (int i = 1; i <= 4; ++i) m(i, j) = 0.0;
        for (int i = 1; i <= 4; ++i) RH(i) = RHX(i) = RHY(i) = 0.0;
        f(XA, YA, p);
    };
}

// What a boundary hook sees and sets at one point.
struct Boundary {
    int NEL, KINDS, NRBND;
    double XA, YA, XNORM, YNORM, XTANG, YTANG;
    const bostra::SidePoint& S;
    Mat ATT, BT, PT, C;
    Vec GT, G;
};

// A Gauss rule of N points along every side, and a bcoeff that clears its arrays and calls F.
void install_boundary(int N, std::function<void(Boundary&)> f) {
    coeff_services().bointg = [N](int, int, Vec XBND, Vec WBND, int& NINTB) {
        std::vector<double> x, w;
        test::gauss_rule(N, x, w);
        NINTB = N;
        for (int i = 1; i <= N; ++i) XBND(i) = x[static_cast<std::size_t>(i - 1)], WBND(i) = w[static_cast<std::size_t>(i - 1)];
    };
    coeff_services().bcoeff = [f](int NEL, int, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
                                  double XTANG, double YTANG, const bostra::SidePoint& S, Mat ATT, Mat BT, Mat PT,
                                  Mat C, Vec GT, Vec G) {
        for (Mat m : {ATT, BT, PT, C})
            for (int j = 1; j <= 4; ++j)
                for (int i = 1; i <= 4; ++i) m(i, j) = 0.0;
        for (int i = 1; i <= 4; ++i) GT(i) = G(i) = 0.0;
        Boundary b{NEL, KINDS, NRBND, XA, YA, XNORM, YNORM, XTANG, YTANG, S, ATT, BT, PT, C, GT, G};
        f(b);
    };
}

using Orders = std::array<int, 9>;

int count(const Orders& o) {
    int n = 4;
    for (int s = 4; s < 8; ++s) n += std::max(o[static_cast<std::size_t>(s)] - 1, 0);
    const int m = std::max(o[8] - 1, 0);
    return n + m * m;
}

// An element matrix and load with room for four equations of kMaxElementDofs functions.
struct ElementArrays {
    std::vector<double> xk = std::vector<double>(bostra::kElementSystemOrder * bostra::kElementSystemOrder, 0.0);
    std::vector<double> rh = std::vector<double>(bostra::kElementSystemOrder, 0.0);
    Mat XK() { return Mat(xk.data(), bostra::kElementSystemOrder, bostra::kElementSystemOrder); }
    Vec RHS() { return Vec(rh.data(), bostra::kElementSystemOrder); }
};

void run_melem(int NEL, const Orders& o, const test::Nodes& X, ElementArrays& e) {
    bostra::melem(NEL, rt::fvec<const int>(o.data(), 9), count(o), X.view(), bostra::kElementSystemOrder, e.XK(),
                  e.RHS());
}

void run_bcelem(int NEL, Orders& o, const test::Nodes& X, ElementArrays& e) {
    bostra::bcelem(NEL, rt::fvec<int>(o.data(), 9), count(o), X.view(), bostra::kElementSystemOrder, e.XK(), e.RHS());
}

struct Integrals : test::ElementTest {
    void SetUp() override {
        ElementTest::SetUp();
        coeff_services() = {};
        bostra::cpenal = {};
        bostra::cbcelem = {};
        bostra::cpreso = {};
        bostra::ceqsys.NREQNS = 1;
    }
};

// A curved element: its sides are parabolas, its middle node off the centre.
test::Nodes curved() {
    auto X = test::nodes_of([](double xi, double eta) {
        return std::array<double, 2>{1 + xi + 0.15 * eta * eta - 0.05 * xi * eta, 2 + 0.8 * eta + 0.1 * xi * xi};
    });
    X(1, 9) += 0.03;
    X(2, 9) -= 0.02;
    return X;
}

// The area enclosed by the element's four parabolic sides, by the integral of x dy along them.
double enclosed_area(const test::Nodes& X) {
    const int sides[4][3] = {{1, 5, 2}, {2, 6, 3}, {3, 7, 4}, {4, 8, 1}};
    std::vector<double> t, w;
    test::gauss_rule(4, t, w);
    double area = 0;
    for (const auto& s : sides)
        for (std::size_t q = 0; q < t.size(); ++q) {
            const auto L = test::quad_lagrange(t[q]), D = test::quad_lagrange_d(t[q]);
            double x = 0, dy = 0;
            for (int m = 0; m < 3; ++m) {
                x += L[static_cast<std::size_t>(m)] * X(1, s[m]);
                dy += D[static_cast<std::size_t>(m)] * X(2, s[m]);
            }
            area += w[q] * x * dy;
        }
    return area;
}

TEST_F(Integrals, LaplaceBlockOfTheUnitSquare) {
    install_mcoeff([](double, double, Interior& p) { p.a[kA11](1, 1) = p.a[kA22](1, 1) = 1.0; });
    ElementArrays e;
    run_melem(1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, test::rectangle_nodes(0, 0, 1, 1), e);
    const double d = 2.0 / 3, s = -1.0 / 6, o = -1.0 / 3;
    const double want[4][4] = {{d, s, o, s}, {s, d, s, o}, {o, s, d, s}, {s, o, s, d}};
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) EXPECT_NEAR(e.XK()(i, j), want[i - 1][j - 1], 1e-15) << i << " " << j;
        EXPECT_EQ(e.RHS()(i), 0.0);
    }
}

TEST_F(Integrals, MassAndLoadOfOrderOneSumToTheArea) {
    install_mcoeff([](double, double, Interior& p) {
        p.a[kC](1, 1) = 1.0;
        p.RH(1) = 1.0;
    });
    const std::pair<const char*, test::Nodes> cases[] = {{"rectangle", test::rectangle_nodes(1, 2, 3.5, 2.5)},
                                                         {"curved", curved()}};
    for (const auto& [name, X] : cases) {
        SCOPED_TRACE(name);
        ElementArrays e;
        run_melem(1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, X, e);
        double sk = 0, sr = 0;
        for (int i = 1; i <= 4; ++i) {
            sr += e.RHS()(i);
            for (int j = 1; j <= 4; ++j) sk += e.XK()(i, j);
        }
        const double area = enclosed_area(X);
        EXPECT_NEAR(sk, area, 1e-14);
        EXPECT_NEAR(sr, area, 1e-14);
    }
    EXPECT_NEAR(enclosed_area(test::rectangle_nodes(1, 2, 3.5, 2.5)), 1.25, 1e-15);
}

// The number of Gauss points comes from the side orders only; at every point the hook sees
// the point once, with the shape functions, their derivatives and the map's Jacobians of that
// point in cmelem, celsize1 and celsize2.
TEST_F(Integrals, TheHookSeesEveryPointOnceWithItsShapeFunctionsAndJacobians) {
    struct Case {
        Orders o;
        int NINT;
    };
    const Case cases[] = {{{1, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
                          {{1, 1, 1, 1, 1, 8, 1, 1, 1}, 9},
                          {{1, 1, 1, 1, 2, 3, 1, 4, 2}, 5},
                          {{1, 1, 1, 1, 3, 3, 3, 3, 1}, 4},
                          {{1, 1, 1, 1, 3, 3, 3, 3, 3}, 4}};
    const test::Nodes X = curved();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NINT);
        const int N = count(c.o);
        std::set<std::pair<int, int>> seen;
        int calls = 0;
        install_mcoeff([&](double XA, double YA, Interior&) {
            ++calls;
            const auto& m = bostra::cmelem;
            seen.insert({m.IINT, m.IJNT});
            EXPECT_EQ(m.XI, bostra::cint.XG(m.IINT, c.NINT));
            EXPECT_EQ(m.ETA, bostra::cint.XG(m.IJNT, c.NINT));
            double x, y, xix, xiy, etax, etay, det;
            bostra::jcbian(X.view(), m.XI, m.ETA, x, y, xix, xiy, etax, etay, det);
            EXPECT_EQ(XA, x);
            EXPECT_EQ(YA, y);
            const auto& J = bostra::celsize1;
            const auto& K = bostra::celsize2;
            EXPECT_EQ(K.XIX, xix);
            EXPECT_EQ(K.ETAY, etay);
            EXPECT_NEAR(K.XIX * J.BXX + K.XIY * J.BYX, 1.0, 1e-14);
            EXPECT_NEAR(K.XIX * J.BXY + K.XIY * J.BYY, 0.0, 1e-14);
            EXPECT_NEAR(K.ETAX * J.BXX + K.ETAY * J.BYX, 0.0, 1e-14);
            EXPECT_NEAR(K.ETAX * J.BXY + K.ETAY * J.BYY, 1.0, 1e-14);
            rt::Arr1<double, bostra::kMaxElementDofs> PHI, PXI, PETA;
            bostra::shape2(rt::fvec<const int>(c.o.data(), 9), m.XI, m.ETA, PHI);
            bostra::dshap2(rt::fvec<const int>(c.o.data(), 9), m.XI, m.ETA, PXI, PETA);
            for (int i = 1; i <= N; ++i) {
                EXPECT_EQ(m.PHI(i), PHI(i));
                EXPECT_NEAR(m.PHIX(i), xix * PXI(i) + etax * PETA(i), 1e-13);
                EXPECT_NEAR(m.PHIY(i), xiy * PXI(i) + etay * PETA(i), 1e-13);
            }
        });
        ElementArrays e;
        run_melem(3, c.o, X, e);
        EXPECT_EQ(calls, c.NINT * c.NINT);
        EXPECT_EQ(static_cast<int>(seen.size()), c.NINT * c.NINT);
    }
}

// Through the constrained element on a refined mesh: at every point of every element, the old
// solution gathered in cpreso, taken with the shape values of cmelem, is the field at (XA, YA).
TEST_F(Integrals, TheHookSeesTheCurrentElementOfTheConstrainedElement) {
    test::LibraryBubbles library;
    test::fill_crrr();
    auto mesh = test::BostraMesh::rectangle(2, 2, {.side = 3, .interior = 3});
    mesh.hand_over();
    std::mt19937 rng(4);
    mesh.refine_randomly(rng, 5);
    auto g = [](double x, double y) { return 1 + x * x * y - 0.5 * y * y * y + x * y; };
    test::set_field(mesh, bostra::cuold.UOLD.view().col(1), g);
    bostra::install_constrained_services();
    bostra::install_elem_services();
    install_boundary(2, [](Boundary&) {});
    int NEL = 0, points = 0;
    install_mcoeff([&](double XA, double YA, Interior& p) {
        ++points;
        EXPECT_EQ(bostra::cpreso.NEL, NEL);
        double u = 0;
        for (int i = 1; i <= bostra::cpreso.NDOF; ++i) u += bostra::cpreso.UELOLD(i, 1) * bostra::cmelem.PHI(i);
        EXPECT_NEAR(u, g(XA, YA), 1e-12) << "element " << NEL;
        const test::Rect& r = mesh.rect(NEL);
        EXPECT_TRUE(XA > r.x0 && XA < r.x1 && YA > r.y0 && YA < r.y1);
        p.a[kC](1, 1) = 1.0;
    });
    ElementArrays e;
    rt::Arr2<double, bostra::kMaxElementDofs, bostra::kMaxElementDofs> W1;
    rt::Arr1<double, bostra::kMaxElementDofs> W2;
    for (int NE : mesh.active()) {
        NEL = NE;
        bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder, e.XK(),
                        e.RHS(), bostra::kMaxElementDofs, W1.view(),
                        W2);
    }
    EXPECT_GE(points, 16 * static_cast<int>(mesh.active().size()));
}

// Four coupled equations with random coefficients (about a third exactly 0.0, some varying with
// the point), on curved elements of mixed orders, against the sums of the bilinear form built
// here from shape2, dshap2, a map and a Gauss rule of this test's own.
TEST_F(Integrals, CoupledEquationsEqualADenseReference) {
    bostra::ceqsys.NREQNS = 4;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    // coef[a][i][j]: the constant part; vary[a][i][j]: whether it scales with 1 + 0.1 x - 0.2 y.
    double coef[9][4][4], load[3][4];
    bool vary[9][4][4];
    for (auto& a : coef)
        for (auto& row : a)
            for (double& v : row) v = rng() % 3 == 0 ? 0.0 : u(rng);
    for (auto& a : vary)
        for (auto& row : a)
            for (bool& v : row) v = rng() % 2 == 0;
    for (auto& a : load)
        for (double& v : a) v = rng() % 3 == 0 ? 0.0 : u(rng);
    auto factor = [](double x, double y) { return 1 + 0.1 * x - 0.2 * y; };
    auto value = [&](int a, int i, int j, double x, double y) {
        return coef[a][i][j] * (vary[a][i][j] ? factor(x, y) : 1.0);
    };
    install_mcoeff([&](double XA, double YA, Interior& p) {
        for (int a = 0; a < 9; ++a)
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j) p.a[static_cast<std::size_t>(a)](i, j) = value(a, i - 1, j - 1, XA, YA);
        for (int i = 1; i <= 4; ++i) {
            p.RH(i) = load[0][i - 1] * factor(XA, YA);
            p.RHX(i) = load[1][i - 1];
            p.RHY(i) = load[2][i - 1];
        }
    });

    const Orders cases[] = {{1, 1, 1, 1, 2, 3, 1, 4, 2}, {1, 1, 1, 1, 8, 5, 6, 7, 4}, {1, 1, 1, 1, 1, 1, 1, 1, 1}};
    const test::Nodes X = curved();
    for (const Orders& o : cases) {
        const int N = count(o);
        SCOPED_TRACE(N);
        ElementArrays e;
        std::fill(e.xk.begin(), e.xk.end(), 9.0);  // melem clears what it sets
        run_melem(5, o, X, e);

        const int NINT = std::max({1, o[4], o[5], o[6], o[7]}) + 1;
        std::vector<double> t, w;
        test::gauss_rule(NINT, t, w);
        const int n = 4 * N;
        std::vector<double> K(static_cast<std::size_t>(n * n), 0.0), F(static_cast<std::size_t>(n), 0.0);
        rt::Arr1<double, bostra::kMaxElementDofs> PHI, PXI, PETA;
        for (int b = 0; b < NINT; ++b)
            for (int a = 0; a < NINT; ++a) {
                const double xi = t[static_cast<std::size_t>(a)], eta = t[static_cast<std::size_t>(b)];
                // The nine-node map, written out.
                const auto Lx = test::quad_lagrange(xi), Dx = test::quad_lagrange_d(xi);
                const auto Le = test::quad_lagrange(eta), De = test::quad_lagrange_d(eta);
                const int ix[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1}, ie[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
                double x = 0, y = 0, xx = 0, xe = 0, yx = 0, ye = 0;
                for (int k = 0; k < 9; ++k) {
                    const double f = Lx[ix[k]] * Le[ie[k]], fx = Dx[ix[k]] * Le[ie[k]], fe = Lx[ix[k]] * De[ie[k]];
                    x += f * X(1, k + 1), y += f * X(2, k + 1);
                    xx += fx * X(1, k + 1), xe += fe * X(1, k + 1);
                    yx += fx * X(2, k + 1), ye += fe * X(2, k + 1);
                }
                const double det = xx * ye - xe * yx;
                const double wt = w[static_cast<std::size_t>(a)] * w[static_cast<std::size_t>(b)] * det;
                bostra::shape2(rt::fvec<const int>(o.data(), 9), xi, eta, PHI);
                bostra::dshap2(rt::fvec<const int>(o.data(), 9), xi, eta, PXI, PETA);
                std::vector<double> vx(static_cast<std::size_t>(N)), vy(static_cast<std::size_t>(N));
                for (int k = 1; k <= N; ++k) {
                    vx[static_cast<std::size_t>(k - 1)] = (ye * PXI(k) - yx * PETA(k)) / det;
                    vy[static_cast<std::size_t>(k - 1)] = (-xe * PXI(k) + xx * PETA(k)) / det;
                }
                for (int i = 0; i < 4; ++i) {
                    for (int j = 0; j < 4; ++j)
                        for (int l = 1; l <= N; ++l)
                            for (int k = 1; k <= N; ++k) {
                                const double Vx = vx[static_cast<std::size_t>(k - 1)], Vy = vy[static_cast<std::size_t>(k - 1)];
                                const double Ux = vx[static_cast<std::size_t>(l - 1)], Uy = vy[static_cast<std::size_t>(l - 1)];
                                const double V = PHI(k), U = PHI(l);
                                const double s = value(kA11, i, j, x, y) * Vx * Ux + value(kA12, i, j, x, y) * Vx * Uy +
                                                 value(kA21, i, j, x, y) * Vy * Ux + value(kA22, i, j, x, y) * Vy * Uy +
                                                 value(kB1, i, j, x, y) * V * Ux + value(kB2, i, j, x, y) * V * Uy +
                                                 value(kD1, i, j, x, y) * Vx * U + value(kD2, i, j, x, y) * Vy * U +
                                                 value(kC, i, j, x, y) * V * U;
                                K[static_cast<std::size_t>((i * N + k - 1) + (j * N + l - 1) * n)] += wt * s;
                            }
                    for (int k = 1; k <= N; ++k)
                        F[static_cast<std::size_t>(i * N + k - 1)] +=
                            wt * (load[0][i] * factor(x, y) * PHI(k) + load[1][i] * vx[static_cast<std::size_t>(k - 1)] +
                                  load[2][i] * vy[static_cast<std::size_t>(k - 1)]);
                }
            }
        double scale = 0, worst = 0, fscale = 0, fworst = 0;
        for (int j = 1; j <= n; ++j) {
            for (int i = 1; i <= n; ++i) {
                const double want = K[static_cast<std::size_t>((i - 1) + (j - 1) * n)];
                scale = std::max(scale, std::fabs(want));
                worst = std::max(worst, std::fabs(e.XK()(i, j) - want));
            }
            fscale = std::max(fscale, std::fabs(F[static_cast<std::size_t>(j - 1)]));
            fworst = std::max(fworst, std::fabs(e.RHS()(j) - F[static_cast<std::size_t>(j - 1)]));
        }
        EXPECT_LT(worst, 1e-13 * scale);
        EXPECT_LT(fworst, 1e-13 * fscale);
        EXPECT_EQ(e.XK()(n + 1, 1), 9.0);  // outside the element's rows
    }
}

// A single unit square: every side is on the boundary.
struct BoundaryTerms : Integrals {
    test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);
    void SetUp() override {
        Integrals::SetUp();
        mesh = test::BostraMesh::rectangle(1, 1);
        mesh.hand_over();
        bostra::ceqsys.NREQNS = 1;
    }
};

// The hook is handed the side point: its master coordinates on the side, and the shape
// functions there, which give back the point and the x derivative of x.
TEST_F(BoundaryTerms, NormalsPointOutwardAndTangentsRunCounterClockwise) {
    std::map<int, std::array<double, 4>> seen;
    const test::Nodes X = test::rectangle_nodes(0, 0, 1, 1);
    install_boundary(2, [&seen, &X](Boundary& b) {
        const bostra::SidePoint& S = b.S;
        seen[S.IS] = {b.XNORM, b.YNORM, b.XTANG, b.YTANG};
        EXPECT_EQ(b.NRBND, S.IS);  // the builder numbers the boundaries by side
        const double on_side[5] = {0, S.ETA, S.XI, S.ETA, S.XI}, side_value[5] = {0, -1, 1, 1, -1};
        EXPECT_EQ(on_side[S.IS], side_value[S.IS]) << S.IS;
        EXPECT_GE(S.IINT, 1);
        double x = 0, y = 0, xx = 0;
        for (int k = 1; k <= 4; ++k) {
            x += S.E.PHI(k) * X(1, k);
            y += S.E.PHI(k) * X(2, k);
            xx += S.E.PHIX(k) * X(1, k);
        }
        EXPECT_NEAR(x, b.XA, 1e-15);
        EXPECT_NEAR(y, b.YA, 1e-15);
        EXPECT_NEAR(xx, 1.0, 1e-15);
        EXPECT_NEAR(b.XA, (S.XI + 1) / 2, 1e-15);
        EXPECT_NEAR(b.YA, (S.ETA + 1) / 2, 1e-15);
        b.G(1) = 1.0;
    });
    Orders o = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ElementArrays e;
    run_bcelem(1, o, X, e);
    const std::map<int, std::array<double, 4>> want = {
        {1, {0, -1, 1, 0}}, {2, {1, 0, 0, 1}}, {3, {0, 1, -1, 0}}, {4, {-1, 0, 0, -1}}};
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [side, v] : want)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(seen[side][static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k)]) << side;
    // G = 1 on every side: the loads sum to the perimeter.
    EXPECT_NEAR(e.RHS()(1) + e.RHS()(2) + e.RHS()(3) + e.RHS()(4), 4.0, 1e-15);
}

// With the outward normal's components as loads the four sides sum to 0, and with x n_x the
// divergence theorem gives the area, also on a curved element.
TEST_F(BoundaryTerms, TheDivergenceTheoremOnACurvedElement) {
    bostra::ceqsys.NREQNS = 3;
    install_boundary(3, [](Boundary& b) {
        b.G(1) = b.XNORM;
        b.G(2) = b.YNORM;
        b.G(3) = b.XA * b.XNORM;
    });
    Orders o = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ElementArrays e;
    const test::Nodes X = curved();
    run_bcelem(1, o, X, e);
    double s[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        for (int k = 1; k <= 4; ++k) s[i] += e.RHS()(i * 4 + k);
    EXPECT_NEAR(s[0], 0.0, 1e-14);
    EXPECT_NEAR(s[1], 0.0, 1e-14);
    EXPECT_NEAR(s[2], enclosed_area(X), 1e-14);
}

// Element 2 of three in a row touches the boundary with sides 1 and 3 only: nothing but the
// rows and columns of their functions changes, the other sides reach no hook, and the orders
// below 1 come back raised to 1.
TEST_F(Integrals, OnlyTheFunctionsOfBoundarySidesAreTouched) {
    auto mesh = test::BostraMesh::rectangle(3, 1, {.side = 3, .interior = 2});
    mesh.hand_over();
    bostra::ceqsys.NREQNS = 2;
    std::vector<int> sides;
    install_boundary(3, [&sides](Boundary& b) {
        if (sides.empty() || sides.back() != b.S.IS) sides.push_back(b.S.IS);
        for (Mat m : {b.ATT, b.BT, b.PT, b.C}) m(1, 1) = m(2, 2) = m(1, 2) = 1.0;
        b.PT(1, 1) = b.PT(2, 2) = b.PT(1, 2) = 2.0;  // so that no side integral cancels
        b.G(1) = b.GT(2) = 1.0;
    });
    Orders o = {1, 1, 1, 1, 3, 3, 3, 3, 2};
    const int N = count(o);
    ASSERT_EQ(N, 13);
    ElementArrays e;
    std::fill(e.xk.begin(), e.xk.end(), 5.0);
    std::fill(e.rh.begin(), e.rh.end(), 5.0);
    run_bcelem(2, o, test::rectangle_nodes(1, 0, 2, 1), e);
    EXPECT_EQ(sides, (std::vector<int>{1, 3}));
    // Side 1: vertices 1, 2 and functions 5, 6; side 3: vertices 3, 4 and functions 9, 10.
    const std::set<int> touched = {1, 2, 5, 6, 3, 4, 9, 10};
    for (int j = 1; j <= bostra::kElementSystemOrder; ++j) {
        const int fj = (j - 1) % N + 1;
        for (int i = 1; i <= 2 * N; ++i) {
            const int fi = (i - 1) % N + 1;
            const bool side_pair = j <= 2 * N && touched.count(fi) && touched.count(fj) &&
                                   ((fi <= 2 || fi == 5 || fi == 6) == (fj <= 2 || fj == 5 || fj == 6));
            if (!side_pair) {
                EXPECT_EQ(e.XK()(i, j), 5.0) << i << " " << j;
            }
            if (side_pair && i <= N && j <= N) {
                EXPECT_NE(e.XK()(i, j), 5.0) << i << " " << j;
            }
        }
        if (j <= 2 * N && !touched.count(fj)) {
            EXPECT_EQ(e.RHS()(j), 5.0) << j;
        }
    }

    // Orders below 1 are raised in the caller's array.
    sides.clear();
    Orders low = {1, 1, 1, 1, 0, -2, 1, 0, 0};
    run_bcelem(2, low, test::rectangle_nodes(1, 0, 2, 1), e);
    EXPECT_EQ(low, (Orders{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(sides, (std::vector<int>{1, 3}));

    // An element with no boundary side: no hook, nothing changed.
    bostra::reset_run_state();
    auto inner = test::BostraMesh::rectangle(3, 3);
    inner.hand_over();
    coeff_services() = {};  // any call would end the run
    std::fill(e.xk.begin(), e.xk.end(), 5.0);
    std::fill(e.rh.begin(), e.rh.end(), 5.0);
    Orders ones = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    run_bcelem(5, ones, test::rectangle_nodes(1, 1, 2, 2), e);
    EXPECT_TRUE(std::all_of(e.xk.begin(), e.xk.end(), [](double v) { return v == 5.0; }));
    EXPECT_TRUE(std::all_of(e.rh.begin(), e.rh.end(), [](double v) { return v == 5.0; }));
}

// Wall sides (kind 2) without penalty: for the wall on side 2, then on side 4, at orders 1 to
// 3, exactly the rows of the wall side's functions change: identity rows with load 0 in
// equations 2 and 3, rows and loads times EPSPENAL in equation 4. The line saying so comes once
// in the run.
TEST_F(BoundaryTerms, WallSidesWithoutPenalty) {
    bostra::ceqsys.NREQNS = 4;
    bostra::cpenal.NOPENAL = 1;
    bostra::cpenal.EPSPENAL = 0.25;
    install_boundary(2, [](Boundary&) {});  // no boundary terms: only the row treatment acts
    std::string said;
    for (int wall : {2, 4})
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE(testing::Message() << "wall " << wall << " order " << p);
            for (int b = 1; b <= 4; ++b) bostra::cbound.IBOUND(b) = b == wall ? 2 : 5;
            Orders o = {1, 1, 1, 1, p, p, p, p, p};
            const int N = count(o), n = 4 * N;
            // The wall side's functions: its two vertices and its own p - 1.
            std::set<int> f = {wall, wall % 4 + 1};
            int first = 4;
            for (int s = 1; s < wall; ++s) first += p - 1;
            for (int m = 1; m <= p - 1; ++m) f.insert(first + m);
            ElementArrays e;
            std::mt19937 rng(static_cast<unsigned>(wall * 10 + p));
            std::uniform_real_distribution<double> u(1, 2);
            for (double& v : e.xk) v = u(rng);
            for (double& v : e.rh) v = u(rng);
            const ElementArrays before = e;
            rt::TerminalRedirect term;
            run_bcelem(1, o, test::rectangle_nodes(0, 0, 1, 1), e);
            said += term.output();
            for (int i = 1; i <= bostra::kElementSystemOrder; ++i) {
                const int eq = (i - 1) / N + 1, fi = (i - 1) % N + 1;
                const bool wall_row = i <= n && eq >= 2 && f.count(fi);
                const auto at = static_cast<std::size_t>(i - 1);
                for (int j = 1; j <= bostra::kElementSystemOrder; ++j) {
                    const auto ij = at + static_cast<std::size_t>(j - 1) * bostra::kElementSystemOrder;
                    double want = before.xk[ij];
                    if (wall_row && j <= n) want = eq == 4 ? 0.25 * before.xk[ij] : (i == j ? 1.0 : 0.0);
                    ASSERT_EQ(e.xk[ij], want) << i << " " << j;
                }
                const double want = !wall_row ? before.rh[at] : eq == 4 ? 0.25 * before.rh[at] : 0.0;
                EXPECT_EQ(e.rh[at], want) << i;
            }
        }
    EXPECT_EQ(said, " BCELEM: N O   P E N A L T Y !!!\n");
    // A new run says it again.
    bostra::cbcelem = {};
    rt::TerminalRedirect term;
    ElementArrays e;
    Orders o = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    run_bcelem(1, o, test::rectangle_nodes(0, 0, 1, 1), e);
    EXPECT_EQ(term.output(), " BCELEM: N O   P E N A L T Y !!!\n");
}

// bcoef1 on the unit square (boundaries 1 to 4 by side) and on two squares in a row: inside a
// side nothing; at the start of a side the kinds decide, at its end the boundary numbers.
TEST_F(Integrals, CornerNormalsAreAveragedWhereTheBoundaryGoesOn) {
    const double r = 1 / std::sqrt(2.0);
    struct Case {
        const char* name;
        int nx;          // squares in the row
        int NEL, IS;
        double T;
        bool same_kinds;  // boundaries 1 and 4 of the same kind
        bool same_numbers;  // sides 1 and 4 of square 1 on boundary 1
        int IFLAG;
        double XN, YN;
    };
    const Case cases[] = {
        {"inside a side", 1, 1, 1, 0.3, true, true, 0, 7, 7},
        {"start of side 1, kinds equal", 1, 1, 1, -1.0, true, false, 1, -r, -r},
        {"start of side 1, kinds differ", 1, 1, 1, -1.0, false, false, 0, 7, 7},
        {"end of side 4, numbers differ", 1, 1, 4, -1.0, true, false, 0, 7, 7},
        {"end of side 4, numbers equal", 1, 1, 4, -1.0, false, true, 1, -r, -r},
        {"start of side 3 (T = +1)", 1, 1, 3, 1.0, false, false, 0, 7, 7},
        {"start of side 1 past the neighbour", 2, 2, 1, -1.0, false, false, 1, 0, -1},
        {"end of side 1 into the neighbour", 2, 1, 1, 1.0, false, false, 1, 0, -1},
        {"end of side 2: a corner of other numbers", 2, 2, 2, 1.0, true, false, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(c.nx, 1);
        mesh.hand_over();
        for (int b = 1; b <= 4; ++b) bostra::cbound.IBOUND(b) = 10 + b;
        if (c.same_kinds) bostra::cbound.IBOUND(4) = bostra::cbound.IBOUND(1);
        if (c.same_numbers) bostra::cneig.NEIG(4, 1) = -1;
        double XN = 7, YN = 7;
        int IFLAG = -1;
        bostra::bcoef1(c.NEL, c.IS, c.T, XN, YN, IFLAG);
        EXPECT_EQ(IFLAG, c.IFLAG);
        EXPECT_NEAR(XN, c.XN, 1e-15);
        EXPECT_NEAR(YN, c.YN, 1e-15);
    }
}

// bcoef1 and bcoef_join where more elements than two meet at a corner of the boundary: the
// re-entrant corner (1, 1) of the L of three unit squares (its inner sides one boundary), with
// a square split into four (a neighbour of half the length beside the corner), and the tip of
// a slit between the two left squares of a 2 x 2 block, the upper face turned up so that the
// four elements round the tip leave the gas 333 degrees. From either side of the corner the
// side beyond it is found, and the normal is the average of the two sides' own.
TEST_F(Integrals, CornerNormalsAreAveragedHoweverManyElementsMeetThere) {
    const double r = 1 / std::sqrt(2.0);
    // The slit's upper face runs from (0, 1.5) to the tip (1, 1): normal (-1, -2)/sqrt 5; the
    // lower one's (0, 1).
    const double sx = -1 / std::sqrt(5.0), sy = -2 / std::sqrt(5.0) + 1, sl = std::hypot(sx, sy);
    // The active element whose rectangle (of the builder's squares) is R.
    auto element = [](const test::BostraMesh& m, test::Rect R) {
        for (int e : m.active())
            if (m.rect(e) == R) return e;
        ADD_FAILURE() << "no element " << R.x0 << " " << R.y0;
        return 0;
    };
    struct End {
        test::Rect R;  // the element
        int IS;
        double T;
    };
    struct Case {
        const char* name;
        std::function<test::BostraMesh()> mesh;
        End a, b;  // the two sides that meet at the corner, a ending there and b starting there
        double XN, YN;
    };
    auto slit = [] {
        auto m = test::BostraMesh::rectangle(2, 2);
        m.hand_over();
        // Square 3 (above the slit) takes nodes of its own for the face's first vertex and its
        // middle; both faces are boundary 7.
        int row = 0;
        bostra::findno(3, row);
        const int n1 = bostra::cdata.NRNODE + 1, n5 = bostra::cdata.NRNODE + 2;
        bostra::celem.nick(1, row) = 100 * n1 + 1;
        bostra::celem.nick(5, row) = 100 * n5 + bostra::celem.nick(5, row) % 100;
        bostra::cnode.XNODE(1, n1) = 0, bostra::cnode.XNODE(2, n1) = 1.5;
        bostra::cnode.XNODE(1, n5) = 0.5, bostra::cnode.XNODE(2, n5) = 1.25;
        bostra::cneig.NEIG(3, 1) = -7;
        bostra::cneig.NEIG(1, 3) = -7;
        return m;
    };
    const Case cases[] = {
        {"three squares",
         [] {
             auto m = test::BostraMesh::lshape(1, {}, {1, 2, 3, 3, 5, 6});
             m.hand_over();
             return m;
         },
         {{1, 2, 0, 1}, 3, -1.0},
         {{0, 1, 1, 2}, 2, -1.0},
         r,
         r},
        {"the square above split: half a side at the corner",
         [] {
             auto m = test::BostraMesh::lshape(1, {}, {1, 2, 3, 3, 5, 6});
             m.hand_over();
             m.split4(3);
             return m;
         },
         {{1, 2, 0, 1}, 3, -1.0},
         {{0.5, 1, 1, 1.5}, 2, -1.0},
         r,
         r},
        {"the middle square split: four elements, two of them beside larger ones",
         [] {
             auto m = test::BostraMesh::lshape(1, {}, {1, 2, 3, 3, 5, 6});
             m.hand_over();
             m.split4(1);
             return m;
         },
         {{1, 2, 0, 1}, 3, -1.0},
         {{0, 1, 1, 2}, 2, -1.0},
         r,
         r},
        {"four squares round a slit's tip", slit, {{0, 1, 1, 2}, 1, 1.0}, {{0, 1, 0, 1}, 3, 1.0}, sx / sl, sy / sl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int b = 1; b <= 7; ++b) bostra::cbound.IBOUND(b) = 10 + b;
        const test::BostraMesh mesh = c.mesh();
        for (const End& e : {c.a, c.b}) {
            const int NEL = element(mesh, e.R);
            SCOPED_TRACE(testing::Message() << "element " << NEL << " side " << e.IS);
            double XN = 7, YN = 7;
            int IFLAG = -1;
            bostra::bcoef1(NEL, e.IS, e.T, XN, YN, IFLAG);
            EXPECT_EQ(IFLAG, 1);
            EXPECT_NEAR(XN, c.XN, 1e-14);
            EXPECT_NEAR(YN, c.YN, 1e-14);
            // The same side, found by the routine of sides of other numbers.
            XN = YN = 7;
            bostra::bcoef_join(NEL, e.IS, e.T, [](int NRBND) { return NRBND == 3 || NRBND == 7; }, -1, XN, YN, IFLAG);
            EXPECT_EQ(IFLAG, 1);
            EXPECT_NEAR(XN, c.XN, 1e-14);
            EXPECT_NEAR(YN, c.YN, 1e-14);
        }
    }
    // Sides of other numbers at the L's corner: bcoef1 leaves them their own normals, bcoef_join
    // averages them where it takes the other number.
    SetUp();
    auto m = test::BostraMesh::lshape(1);
    m.hand_over();
    for (int b = 1; b <= 6; ++b) bostra::cbound.IBOUND(b) = 10 + b;
    double XN = 7, YN = 7;
    int IFLAG = -1;
    bostra::bcoef1(2, 3, -1.0, XN, YN, IFLAG);
    EXPECT_EQ(IFLAG, 0);
    EXPECT_EQ(XN, 7);
    bostra::bcoef_join(2, 3, -1.0, [](int NRBND) { return NRBND == 4; }, -1, XN, YN, IFLAG);
    EXPECT_EQ(IFLAG, 1);
    EXPECT_NEAR(XN, r, 1e-14);
    EXPECT_NEAR(YN, r, 1e-14);
    bostra::bcoef_join(2, 3, -1.0, [](int NRBND) { return NRBND == 5; }, -1, XN, YN, IFLAG);
    EXPECT_EQ(IFLAG, 0);
}

TEST_F(Integrals, SidesThatDoNotMeetAndPointsOutOfReachEndTheRun) {
    test::Project p("case1");
    rt::Arr2<double, 2, 3> P1, P2;
    for (int m = 1; m <= 3; ++m) {
        P1(1, m) = m - 1;  // (0,0) .. (2,0)
        P2(1, m) = 2.5;    // starts at (2.5, 0), not at P1's end
        P2(2, m) = m - 1;
    }
    // The map x = xi^2 never reaches x = -1.
    const test::Nodes X = test::nodes_of([](double xi, double eta) { return std::array<double, 2>{xi * xi, eta}; });
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"BCOEF2", [&] {
             double XN = 0, YN = 0;
             bostra::bcoef2(std::as_const(P1).view(), std::as_const(P2).view(), XN, YN);
         }},
        {"GETCOO", [&] {
             double XI = 0.5, ETA = 0.0;
             bostra::getcoord(X.view(), -1.0, 0.0, XI, ETA);
         }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(call), 1);
        EXPECT_EQ(term.output(), std::string("   ***** ERROR IN ROUTINE ") + name +
                                     "\n   ***** RUN TERMINATED WITHOUT COMPLETION *****\n"
                                     " *** RUN TERMINATED IN ERROR, SEE THE ERROR LISTING decks/case1.err\n");
        rt::units().flush_all();
        EXPECT_NE(test::read_file("decks/case1.err").find("*** RUN TERMINATED WITHOUT COMPLETION ***"), std::string::npos);
    }
}

// A boundary rule longer than the library's buffers of 10 points ends the run, naming it.
TEST_F(BoundaryTerms, ARuleOfMoreThanTenPointsEndsTheRun) {
    install_boundary(1, [](Boundary&) {});
    coeff_services().bointg = [](int, int, Vec, Vec, int& NINTB) { NINTB = 11; };
    Orders o = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ElementArrays e;
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { run_bcelem(1, o, test::rectangle_nodes(0, 0, 1, 1), e); }), 1);
    EXPECT_EQ(term.output(), " BCELEM: A RULE OF 11 POINTS ALONG A SIDE, MORE THAN 10\n");
}

// The trace switches print when they are 1 or minus the element: MELEM1 at every point, MELEM2
// the blocks at the end, BCELEM1 at every boundary point.
TEST_F(BoundaryTerms, TraceSwitchesPrintForTheirElement) {
    install_mcoeff([](double, double, Interior& p) { p.a[kC](1, 1) = 1.0; });
    install_boundary(1, [](Boundary&) {});
    const Orders o = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const auto X = test::rectangle_nodes(0, 0, 1, 1);
    struct Case {
        int word, value, NEL;
        const char* first;  // how the first line printed begins, or "" for none
    };
    const Case cases[] = {{6, 1, 1, " MELEM   :IINT"},   {6, -1, 1, " MELEM   :IINT"}, {6, -2, 1, ""},
                          {7, 1, 1, " MELEM   :NEL"},    {8, -1, 1, " BCELEM  :NEL"},  {9, 1, 1, " BCELEM  :NEL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.word << " = " << c.value);
        gutil::cdbg = {};
        gutil::cdbg.IPRINT(c.word) = c.value;
        rt::TerminalRedirect term;
        ElementArrays e;
        Orders oo = o;
        run_melem(c.NEL, o, X, e);
        run_bcelem(c.NEL, oo, X, e);
        const std::string out = term.output();
        if (*c.first == '\0') {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(out.rfind(c.first, 0), 0u) << out;
        }
    }
}

}  // namespace
