// Test support for the element and boundary integrals: elements built directly in the element
// table (orders in their node entries, the figure in the father code), a stand-in for nodcor
// that hands out the vertices (plus optional curved-side coefficients), the run blocks reset,
// and independent tools for the reference values: Gauss-Legendre rules computed here, a
// value-with-gradient type for closed-form shape functions, and a least-squares solve.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/units.hpp"
#include "support/shapeem.hpp"

namespace itest {

using zc = std::complex<double>;
using meshfix::Pt;

inline constexpr double kPi = 3.141592653589793;

// The n-point Gauss-Legendre rule on [0, 1] (points and weights), by Newton's method on the
// Legendre polynomial of degree n.
inline std::vector<std::array<double, 2>> gauss01(int n) {
    std::vector<std::array<double, 2>> r;
    for (int i = 1; i <= n; ++i) {
        double x = std::cos(kPi * (i - 0.25) / (n + 0.5));
        double dp = 0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1, p1 = x;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = n * (x * p1 - p0) / (x * x - 1);
            const double dx = p1 / dp;
            x -= dx;
            if (std::abs(dx) < 1e-16) break;
        }
        r.push_back({0.5 * (1 - x), 1.0 / ((1 - x * x) * dp * dp)});
    }
    return r;
}

// A value with its derivatives along the two master coordinates.
struct D2 {
    double v = 0, d1 = 0, d2 = 0;
};
inline D2 operator+(D2 a, D2 b) { return {a.v + b.v, a.d1 + b.d1, a.d2 + b.d2}; }
inline D2 operator-(D2 a, D2 b) { return {a.v - b.v, a.d1 - b.d1, a.d2 - b.d2}; }
inline D2 operator-(D2 a) { return {-a.v, -a.d1, -a.d2}; }
inline D2 operator*(D2 a, D2 b) { return {a.v * b.v, a.d1 * b.v + a.v * b.d1, a.d2 * b.v + a.v * b.d2}; }
inline D2 operator*(double s, D2 a) { return {s * a.v, s * a.d1, s * a.d2}; }
// A vector field of the master element.
struct V2 {
    D2 c1, c2;
};

// Least squares min |A x - b| for a real m x n matrix (rows), by Householder QR.
inline std::vector<double> least_squares(std::vector<std::vector<double>> A, std::vector<double> b) {
    const std::size_t m = A.size(), n = A.empty() ? 0 : A[0].size();
    for (std::size_t k = 0; k < n; ++k) {
        double s = 0;
        for (std::size_t i = k; i < m; ++i) s += A[i][k] * A[i][k];
        const double alpha = A[k][k] > 0 ? -std::sqrt(s) : std::sqrt(s);
        std::vector<double> v(m, 0.0);
        for (std::size_t i = k; i < m; ++i) v[i] = A[i][k];
        v[k] -= alpha;
        double vv = 0;
        for (std::size_t i = k; i < m; ++i) vv += v[i] * v[i];
        if (vv == 0) continue;
        for (std::size_t j = k; j < n; ++j) {
            double d = 0;
            for (std::size_t i = k; i < m; ++i) d += v[i] * A[i][j];
            for (std::size_t i = k; i < m; ++i) A[i][j] -= 2 * d / vv * v[i];
        }
        double d = 0;
        for (std::size_t i = k; i < m; ++i) d += v[i] * b[i];
        for (std::size_t i = k; i < m; ++i) b[i] -= 2 * d / vv * v[i];
    }
    std::vector<double> x(n);
    for (std::size_t k = n; k-- > 0;) {
        double s = b[k];
        for (std::size_t j = k + 1; j < n; ++j) s -= A[k][j] * x[j];
        x[k] = s / A[k][k];
    }
    return x;
}

// One element system as the solve driver hands it over: ZALOC (MAXDOF x MAXDOF) and ZBLOC.
struct System {
    int maxdof = narvel::kMaxElementDofs;
    int n = 0;  // NRDOF
    int ne = 0, np = 0;
    std::vector<zc> A, b;
    explicit System(int maxdof_ = narvel::kMaxElementDofs, zc fill = 0.0)
        : maxdof(maxdof_),
          A(static_cast<std::size_t>(maxdof_) * static_cast<std::size_t>(maxdof_), fill),
          b(static_cast<std::size_t>(maxdof_), fill) {}
    zc& a(int i, int j) { return A[static_cast<std::size_t>((i - 1) + (j - 1) * maxdof)]; }
    zc a(int i, int j) const { return A[static_cast<std::size_t>((i - 1) + (j - 1) * maxdof)]; }
    zc& f(int i) { return b[static_cast<std::size_t>(i - 1)]; }
    rt::fmat<zc> mat() { return rt::fmat<zc>(A.data(), maxdof, maxdof); }
    rt::fvec<zc> vec() { return rt::fvec<zc>(b.data(), maxdof); }
    // Largest modulus of the block of rows R1..R2 and columns C1..C2.
    double max_abs(int r1, int r2, int c1, int c2) const {
        double m = 0;
        for (int j = c1; j <= c2; ++j)
            for (int i = r1; i <= r2; ++i) m = std::max(m, std::abs(a(i, j)));
        return m;
    }
};

// An affine element map x = X0 + J xi.
struct Affine {
    double x0, y0, j11, j12, j21, j22;
    double det() const { return j11 * j22 - j12 * j21; }
    // Covariant image J^-T (a, b) of a master vector.
    std::array<double, 2> cov(double a, double b) const {
        const double d = det();
        return {(j22 * a - j21 * b) / d, (-j12 * a + j11 * b) / d};
    }
    Pt at(double x, double y) const { return {x0 + j11 * x + j12 * y, y0 + j21 * x + j22 * y}; }
};

inline Affine affine_of(const std::vector<Pt>& v) {
    const Pt b = v.size() == 3 ? v[2] : v[3];
    return {v[0].x, v[0].y, v[1].x - v[0].x, b.x - v[0].x, v[1].y - v[0].y, b.y - v[0].y};
}

// The local E dofs of the exact field of the chosen problem on affine element NEL: the least-
// squares fit of the mapped E functions to the field at points inside the element (the fit is
// exact when the field lies in the element's space). Returns the fit's relative residual.
inline double fit_field(const std::vector<int>& orders, const std::vector<Pt>& v, int ne, std::vector<zc>& u) {
    const bool tri = orders.size() == 4;
    const Affine m = affine_of(v);
    std::vector<std::vector<double>> rows;
    std::vector<double> re, im;
    const int M = 14;
    for (int i = 0; i < M; ++i) {
        for (int j = 0; j < M; ++j) {
            const double x = (i + 0.37) / M, y = (j + 0.21) / M;
            if (tri && x + y >= 1) continue;
            const emtest::Em e = emtest::em(orders, x, y);
            const Pt p = m.at(x, y);
            const std::array<double, 2> X = {p.x, p.y}, T = {0.0, 0.0};
            zc a, b, c, d;
            narvel::exactem(X, T, a, b, c, d);
            for (int comp = 0; comp < 2; ++comp) {
                std::vector<double> row(static_cast<std::size_t>(ne));
                for (int k = 1; k <= ne; ++k) row[static_cast<std::size_t>(k - 1)] = m.cov(e.E(1, k), e.E(2, k))[comp];
                rows.push_back(row);
                const zc Ek = narvel::cder1.ZDER(comp + 1);
                re.push_back(Ek.real());
                im.push_back(Ek.imag());
            }
        }
    }
    const auto ur = least_squares(rows, re), ui = least_squares(rows, im);
    u.assign(static_cast<std::size_t>(ne), 0.0);
    for (int k = 0; k < ne; ++k) u[static_cast<std::size_t>(k)] = zc(ur[static_cast<std::size_t>(k)], ui[static_cast<std::size_t>(k)]);
    double res = 0, norm = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        zc s = 0;
        for (int k = 0; k < ne; ++k) s += rows[r][static_cast<std::size_t>(k)] * u[static_cast<std::size_t>(k)];
        res = std::max(res, std::abs(s - zc(re[r], im[r])));
        norm = std::max(norm, std::abs(zc(re[r], im[r])));
    }
    return res / norm;
}

// max |ZALOC u - ZBLOC| over the rows 1..NRDOF of S, relative to the largest sum of the moduli
// of a row's terms: round-off when U (its P part, missing here, taken 0) solves the system.
inline double residual(const System& s, std::vector<zc> u) {
    u.resize(static_cast<std::size_t>(s.n), 0.0);
    double scale = 0, res = 0;
    for (int i = 1; i <= s.n; ++i) {
        zc r = -s.b[static_cast<std::size_t>(i - 1)];
        double row = std::abs(r);
        for (int j = 1; j <= s.n; ++j) {
            r += s.a(i, j) * u[static_cast<std::size_t>(j - 1)];
            row += std::abs(s.a(i, j) * u[static_cast<std::size_t>(j - 1)]);
        }
        scale = std::max(scale, row);
        res = std::max(res, std::abs(r));
    }
    return res / scale;
}

class Integrals : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto& c = narvel::constraint_services();
        c.setcnstr = [] {};
        c.setcnstrt = [] {};
        c.setcnstrq = [] {};
        rt::TerminalRedirect quiet;
        narvel::const_();
        c = {};
    }

    void SetUp() override {
        narvel::comega = {};
        narvel::comega.OMEGA = 1.0;
        narvel::cphysics = {};
        for (int f = 1; f <= 4; ++f)
            for (int k = 1; k <= 2; ++k) material(f, k, 1.0, 1.0, 0.0);
        narvel::cwavenum = {};
        narvel::cexactem = {};
        narvel::cexactem.IROUT1 = 100;  // no menu: the tests choose the problem
        narvel::cexactem.IPROB = 2;     // no field
        narvel::cbcelem = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::constraint_services().nodcor = [this](int nel, rt::fmat<double> xnod) {
            for (int k = 1; k <= narvel::kMaxGeometryDofs; ++k)
                for (int i = 1; i <= 3; ++i) xnod(i, k) = 0.0;
            const auto& v = mesh.vertices(nel);
            for (std::size_t k = 0; k < v.size(); ++k) {
                xnod(1, static_cast<long>(k + 1)) = v[k].x;
                xnod(2, static_cast<long>(k + 1)) = v[k].y;
            }
            const auto it = extra.find(nel);
            if (it == extra.end()) return;
            for (std::size_t k = 0; k < it->second.size(); ++k) {
                xnod(1, static_cast<long>(v.size() + k + 1)) = it->second[k].x;
                xnod(2, static_cast<long>(v.size() + k + 1)) = it->second[k].y;
            }
        };
    }

    void TearDown() override {
        narvel::constraint_services() = {};
        narvel::data_structure2D = {};
        narvel::cexactem = {};
        narvel::cbcelem = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }

    static void material(int figure, int kind, zc mu, zc eps, double sigma) {
        narvel::cphysics.ZMU(figure, kind) = mu;
        narvel::cphysics.ZEPS(figure, kind) = eps;
        narvel::cphysics.SIGMA(figure, kind) = sigma;
    }

    // An initial element with vertices V (counterclockwise), the orders of its mid-side nodes
    // and middle node (a quadrilateral's middle as h*10 + v) held in its node entries, its side
    // flags and its figure.
    int add(const std::string& type, std::vector<Pt> v, std::vector<int> orders, int bcond = 0, int figure = 1) {
        const int nel = mesh.add_initial(type, std::move(v), figure);
        auto& el = meshfix::TestMesh::E(nel);
        const int first = type == "trian" ? 4 : 5;
        for (std::size_t k = 0; k < orders.size(); ++k) el.nodes(static_cast<long>(first + k)) = -orders[k];
        el.bcond = bcond;
        return nel;
    }

    // melemem, then bcelemem when SIDES, into a fresh system of MAXDOF.
    System integrate(int nel, bool sides = true, int maxdof = narvel::kMaxElementDofs) {
        System s(maxdof);
        narvel::melemem(nel, maxdof, s.mat(), s.vec());
        if (sides) narvel::bcelemem(nel, maxdof, s.mat(), s.vec());
        std::array<int, 5> nord{};
        narvel::findap(nel, nord);
        int g = 0;
        narvel::celndofem(meshfix::TestMesh::E(nel).type.view(), nord, g, s.np, s.ne);
        s.n = s.ne + s.np;
        return s;
    }

    meshfix::TestMesh mesh{40, 10};
    std::map<int, std::vector<Pt>> extra;  // geometry dofs after the vertices, per element
};

}  // namespace itest
