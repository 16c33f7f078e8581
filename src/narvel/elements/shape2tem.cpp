// shape2tem: the G, P and E shape functions of the master triangle at one point.
//
// Everything comes from one evaluation of the H1 functions with every order raised to M + 1
// (M the largest order of the element, normally the middle order p): the vertex functions,
// M functions s(i,1..M) per side and the bubbles of degree up to M - 2. The three families
// are copies, sign changes and constant multiples of those values and derivatives.
#include <algorithm>
#include <array>

#include "narvel/elements/shapeem.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// Gradients of the barycentric coordinates l1, l2, l3.
constexpr double kGradL[3][2] = {{-1.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}};
// Per side: its tangent t = e/|e|^2 and its normal n = m/|m|^2 (e the edge vector, m the
// outward normal of the same length).
constexpr double kTangent[3][2] = {{1.0, 0.0}, {-0.5, 0.5}, {0.0, -1.0}};
constexpr double kNormal[3][2] = {{0.0, -1.0}, {0.5, 0.5}, {-1.0, 0.0}};

}  // namespace

void shape2tem(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOFG, rt::fvec<double> VSHAPG,
               rt::fmat<double> DVSHAPG, int& NRDOFP, rt::fvec<double> VSHAPP, rt::fmat<double> DVSHAPP,
               int& NRDOFE, int& NRDOFET, int& NRDOFEN, int& NRDOFEB, rt::fmat<double> VSHAPE,
               rt::farr3<double> DVSHAPE) {
    const int p = NORDER(4);
    const int M = std::max({p, NORDER(1), NORDER(2), NORDER(3)});
    if (M > kMaxOrderTem) {
        rt::fail_run(rt::fmt::free("SHAPE2TEM: ORDER TOO BIG", M, " (AT MOST", kMaxOrderTem, ")"));
    }

    // The one H1 evaluation.
    const std::array<int, 4> NORDER0 = {M + 1, M + 1, M + 1, M + 1};
    std::array<double, kMaxShapeFunctions> V;
    std::array<double, 2 * kMaxShapeFunctions> DV;
    int nrdof = 0;
    shape2t(XI, NORDER0, nrdof, V, rt::fmat<double>(DV.data(), 2, kMaxShapeFunctions));
    auto val = [&](int j) { return V[static_cast<std::size_t>(j - 1)]; };
    auto der = [&](int k, int j) { return DV[static_cast<std::size_t>(2 * (j - 1) + (k - 1))]; };
    auto side = [&](int i, int k) { return 3 + (i - 1) * M + k; };  // s(i,k)
    const int bubbles = 3 + 3 * M;                                  // before the first bubble

    auto copy_h1 = [&](int& n, rt::fvec<double> VS, rt::fmat<double> DVS, int from) {
        ++n;
        VS(n) = val(from);
        DVS(1, n) = der(1, from);
        DVS(2, n) = der(2, from);
    };

    // G: the H1 set of NORDER; P: the H1 set of NORDER + 1.
    int nG = 0, nP = 0;
    for (int j = 1; j <= 3; ++j) {
        copy_h1(nG, VSHAPG, DVSHAPG, j);
        copy_h1(nP, VSHAPP, DVSHAPP, j);
    }
    for (int i = 1; i <= 3; ++i) {
        for (int k = 1; k <= NORDER(i) - 1; ++k) copy_h1(nG, VSHAPG, DVSHAPG, side(i, k));
        for (int k = 1; k <= NORDER(i); ++k) copy_h1(nP, VSHAPP, DVSHAPP, side(i, k));
    }
    for (int m = 1; m <= (p - 1) * (p - 2) / 2; ++m) copy_h1(nG, VSHAPG, DVSHAPG, bubbles + m);
    for (int m = 1; m <= p * (p - 1) / 2; ++m) copy_h1(nP, VSHAPP, DVSHAPP, bubbles + m);

    // E: H1 function `from` times the constant vector (c1, c2), times FACTOR.
    int n = 0;
    auto put_e = [&](int from, double factor, double c1, double c2) {
        ++n;
        const double f = factor * val(from);
        const double d1 = factor * der(1, from), d2 = factor * der(2, from);
        VSHAPE(1, n) = f * c1;
        VSHAPE(2, n) = f * c2;
        DVSHAPE(1, 1, n) = d1 * c1;
        DVSHAPE(2, 1, n) = d2 * c1;
        DVSHAPE(1, 2, n) = d1 * c2;
        DVSHAPE(2, 2, n) = d2 * c2;
    };
    for (int i = 1; i <= 3; ++i) {
        const int a = i, b = i % 3 + 1;
        put_e(a, 1.0, kGradL[b - 1][0], kGradL[b - 1][1]);   // la grad lb
        put_e(b, -1.0, kGradL[a - 1][0], kGradL[a - 1][1]);  // -lb grad la
        for (int k = 1; k <= NORDER(i) - 1; ++k) put_e(side(i, k), 1.0, kTangent[i - 1][0], kTangent[i - 1][1]);
    }
    for (int i = 1; i <= 3; ++i) {
        for (int k = 1; k <= p - 1; ++k) put_e(side(i, k), 1.0, kNormal[i - 1][0], kNormal[i - 1][1]);
    }
    for (int m = 1; m <= (p - 1) * (p - 2) / 2; ++m) {
        put_e(bubbles + m, 1.0, 1.0, 0.0);
        put_e(bubbles + m, 1.0, 0.0, 1.0);
    }

    const int N = NORDER(1) + NORDER(2) + NORDER(3);
    NRDOFG = N + (p - 1) * (p - 2) / 2;
    NRDOFP = N + 3 + p * (p - 1) / 2;
    NRDOFET = N + 3;
    NRDOFEN = 3 * (p - 1);
    NRDOFEB = (p - 1) * (p - 2);
    NRDOFE = NRDOFET + NRDOFEN + NRDOFEB;
}

}  // namespace narvel
