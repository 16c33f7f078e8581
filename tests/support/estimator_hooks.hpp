// Test support: the problem hooks of the error estimators (coeff_services()), with spies.
//
// The problem, for each of the NREQNS components (equation I, solution component L):
//   A11 = A22 = kappa I, A12 = A21 = 0, D1 = d1 I, D2 = d2 I, B1 = B2 = 0, C = cmat,
//   loads RHX = g y, RHY = g x (divergence free) and RH = the strong form of the given field u:
//   RH_I = -kappa lap u_I - d1 u_I,x - d2 u_I,y + sum_L C(I, L) u_L,
// so that u solves it; on the boundary the natural flux of u, G = (kappa grad u + D u - load)
// . n, and the boundary blocks BTT, BTU, BUT, BUU = btt, btu, but, buu times I; the load GT = 0.
// bointg gives the flow problem's rule: Gauss-Lobatto for kinds 1 to 4 (NORDS + 1 points while
// cboint is 0, NORDS while it is 1), Gauss-Legendre of NORDS + 1 points for any other kind.
// symmetr gives the constant matrix smat (the identity by default), S2 = S3 = 0.
// The hooks record where they were called.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"

namespace test {

// A field's value, gradient and Laplacian at a point.
struct FieldAt {
    double u = 0, ux = 0, uy = 0, lap = 0;
};
// The field of component COMP (1 .. 4) at (x, y).
using EstimatorField = std::function<FieldAt(int COMP, double x, double y)>;

// The polynomial sum of K[a][b] x^a y^b (a, b = 0 .. 4).
struct Poly {
    std::array<std::array<double, 5>, 5> K{};
    FieldAt at(double x, double y) const {
        FieldAt f;
        auto pw = [](double t, int n) {
            double r = 1;
            for (int i = 0; i < n; ++i) r *= t;
            return r;
        };
        for (int a = 0; a <= 4; ++a)
            for (int b = 0; b <= 4; ++b) {
                const double k = K[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
                if (k == 0) continue;
                f.u += k * pw(x, a) * pw(y, b);
                if (a >= 1) f.ux += k * a * pw(x, a - 1) * pw(y, b);
                if (b >= 1) f.uy += k * b * pw(x, a) * pw(y, b - 1);
                if (a >= 2) f.lap += k * a * (a - 1) * pw(x, a - 2) * pw(y, b);
                if (b >= 2) f.lap += k * b * (b - 1) * pw(x, a) * pw(y, b - 2);
            }
        return f;
    }
};

struct EstimatorProblem {
    using Mat4 = std::array<std::array<double, 4>, 4>;
    double kappa = 1;
    double d1 = 0, d2 = 0;
    double g = 0;
    Mat4 cmat{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    EstimatorField field;  // unset: u = 0
    double btt = 0, btu = 0, but = 0, buu = 0;
    bool natural = true;  // G is u's natural flux (else 0)
    Mat4 smat{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    struct Point {
        int NEL, IINT, IJNT;
        double XI, ETA, X, Y;
    };
    struct BPoint {
        int NEL, IS, IINT, KIND, NRBND;
        double XI, ETA, X, Y, NX, NY;
    };
    struct Rule {
        int NORDS, KINDS, NINTB, IBOINT;
    };
    std::vector<Point> mcoeff_calls;
    std::vector<BPoint> bcoeff_calls;
    std::vector<Rule> bointg_calls;
    int symmetr_calls = 0;
    // When set, symmetr calls this instead of giving smat.
    std::function<void(rt::fvec<const double>, rt::fvec<const double>, rt::fvec<const double>, rt::fmat<double>,
                       rt::fmat<double>, rt::fmat<double>)>
        symmetr_hook;

    FieldAt u_at(int I, double x, double y) const { return field ? field(I, x, y) : FieldAt{}; }

    void clear_calls() {
        mcoeff_calls.clear();
        bcoeff_calls.clear();
        bointg_calls.clear();
        symmetr_calls = 0;
    }

    void install() {
        auto& s = bostra::coeff_services();
        s.mcoeff = [this](int, double X, double Y, const bostra::ElementPoint&, rt::fmat<double> A11,
                          rt::fmat<double> A12, rt::fmat<double> A21, rt::fmat<double> A22, rt::fmat<double> B1,
                          rt::fmat<double> B2, rt::fmat<double> D1, rt::fmat<double> D2, rt::fmat<double> C,
                          rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY) {
            mcoeff_calls.push_back({bostra::cpreso.NEL, bostra::cmelem.IINT, bostra::cmelem.IJNT, bostra::cmelem.XI,
                                    bostra::cmelem.ETA, X, Y});
            for (int i = 1; i <= 4; ++i) {
                for (int l = 1; l <= 4; ++l) {
                    const double id = i == l ? 1.0 : 0.0;
                    A11(i, l) = A22(i, l) = kappa * id;
                    A12(i, l) = A21(i, l) = B1(i, l) = B2(i, l) = 0;
                    D1(i, l) = d1 * id;
                    D2(i, l) = d2 * id;
                    C(i, l) = cmat[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(l - 1)];
                }
                RHX(i) = g * Y;
                RHY(i) = g * X;
                const FieldAt f = u_at(i, X, Y);
                double rh = -kappa * f.lap - d1 * f.ux - d2 * f.uy;
                for (int l = 1; l <= 4; ++l) rh += C(i, l) * u_at(l, X, Y).u;
                RH(i) = rh;
            }
        };
        s.bointg = [this](int NORDS, int KINDS, rt::fvec<double> XBND, rt::fvec<double> WBND, int& NINTB) {
            if (KINDS >= 1 && KINDS <= 4) {
                NINTB = bostra::cboint.IBOINT == 0 ? NORDS + 1 : NORDS;
                for (int i = 1; i <= NINTB; ++i) {
                    XBND(i) = bostra::cint1l.XL(i, NINTB);
                    WBND(i) = bostra::cint1l.WL(i, NINTB);
                }
            } else {
                NINTB = NORDS + 1;
                for (int i = 1; i <= NINTB; ++i) {
                    XBND(i) = bostra::cint.XG(i, NINTB);
                    WBND(i) = bostra::cint1.WG(i, NINTB);
                }
            }
            bointg_calls.push_back({NORDS, KINDS, NINTB, bostra::cboint.IBOINT});
        };
        s.bcoeff = [this](int NEL, int, int KINDS, int NRBND, double X, double Y, double NX, double NY, double, double,
                          const bostra::SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT, rt::fmat<double> PT,
                          rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G) {
            bcoeff_calls.push_back({NEL, S.IS, S.IINT, KINDS, NRBND, S.XI, S.ETA, X, Y, NX, NY});
            for (int i = 1; i <= 4; ++i) {
                for (int l = 1; l <= 4; ++l) {
                    const double id = i == l ? 1.0 : 0.0;
                    ATT(i, l) = btt * id;
                    BT(i, l) = btu * id;
                    PT(i, l) = but * id;
                    C(i, l) = buu * id;
                }
                GT(i) = 0;
                const FieldAt f = u_at(i, X, Y);
                G(i) = natural ? (kappa * f.ux + d1 * f.u - g * Y) * NX + (kappa * f.uy + d2 * f.u - g * X) * NY : 0.0;
            }
        };
        s.symmetr = [this](rt::fvec<const double> U, rt::fvec<const double> UX, rt::fvec<const double> UY,
                           rt::fmat<double> S, rt::fmat<double> S2, rt::fmat<double> S3) {
            ++symmetr_calls;
            if (symmetr_hook) {
                symmetr_hook(U, UX, UY, S, S2, S3);
                return;
            }
            for (int i = 1; i <= 4; ++i)
                for (int l = 1; l <= 4; ++l) {
                    S(i, l) = smat[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(l - 1)];
                    S2(i, l) = S3(i, l) = 0;
                }
        };
    }
};

}  // namespace test
