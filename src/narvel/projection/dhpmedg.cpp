// dhpmedg, dhpvert: Dirichlet data on the nodes of a boundary side.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/complex_solvers/zsolve.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr int kMaxUnknowns = 8;

// Second derivatives of the N - 1 side bubbles xi (1 - xi) (xi - 1/2)^(k - 1) at XI.
void bubble_second_derivatives(double XI, int N, rt::fvec<double> D2) {
    if (N < 2) return;
    const double c = XI - 0.5;
    double v = XI * (1.0 - XI), d = 1.0 - 2.0 * XI, dd = -2.0;
    D2(1) = dd;
    for (int k = 2; k <= N - 1; ++k) {
        // phi_k = c phi_(k-1): phi_k'' = 2 phi_(k-1)' + c phi_(k-1)''.
        const double vk = c * v, dk = v + c * d, ddk = 2.0 * d + c * dd;
        v = vk, d = dk, dd = ddk;
        D2(k) = dd;
    }
}

}  // namespace

void dhpmedg(int NORD, const std::array<double, 3>& X1, const std::array<double, 3>& X2, rt::fmat<const double> XNOD,
             rt::fmat<std::complex<double>> ZDOF) {
    using zreal = std::complex<double>;
    const gutil::Trace trace(gutil::routine<"dhpmedg">, "DHPMEDG");
    if (NORD < 1 || NORD > 9) {
        rt::fail_run(rt::fmt::free("DHPEMEDG: wrong input"));
    }
    if (trace) {
        trace.value("NORD", NORD);
        trace.array("X1", X1, 1, 2);
        trace.array("X2", X2, 1, 2);
        if (NORD == 1) trace.stop();
        if (NORD > 1) trace.matrix("XNOD", XNOD, 1, 3, 1, NORD - 1).stop();
    }

    // The side geometry in shape1's basis: 1 - xi, xi, then the bubbles. The side is planar: only
    // x and y are read.
    rt::Arr2<double, 3, 10> XLOC;
    for (int i = 1; i <= 2; ++i) {
        XLOC(i, 1) = X1[static_cast<std::size_t>(i - 1)];
        XLOC(i, 2) = X2[static_cast<std::size_t>(i - 1)];
        for (int k = 1; k <= NORD - 1; ++k) XLOC(i, k + 2) = XNOD(i, k);
    }
    rt::Arr1<double, 10> VSHAP, DVSHAP;
    std::array<double, 2> RT{}, T{};
    std::array<double, 3> X{};
    zreal ZET, ZDETDS, ZEX3, ZEX4;

    // The tangent x'(xi) and the point x(xi) of the side geometry.
    auto geometry_at = [&](double xi) {
        shape1(xi, NORD, VSHAP, DVSHAP);
        for (int i = 1; i <= 2; ++i) {
            double t = 0.0, x = 0.0;
            for (int j = 1; j <= NORD + 1; ++j) {
                t += XLOC(i, j) * DVSHAP(j);
                x += XLOC(i, j) * VSHAP(j);
            }
            T[static_cast<std::size_t>(i - 1)] = t;
            X[static_cast<std::size_t>(i - 1)] = x;
        }
    };

    // Values of u = E . x' at the two ends.
    zreal ZDOFE[2];
    const std::array<const std::array<double, 3>*, 2> XE = {&X1, &X2};
    for (int e = 0; e < 2; ++e) {
        geometry_at(static_cast<double>(e));
        const double DS = std::sqrt(T[0] * T[0] + T[1] * T[1]);
        RT = {T[0] / DS, T[1] / DS};
        const std::array<double, 3>& end = *XE[static_cast<std::size_t>(e)];
        exactem({end[0], end[1], 0.0}, RT, ZET, ZDETDS, ZEX3, ZEX4);
        ZDOFE[e] = DS * ZET;
        if (trace) {
            trace.array("RT", RT, 1, 2);
            trace.value(e == 0 ? "ZDOF1" : "ZDOF2", ZDOFE[e]).stop();
        }
    }
    const zreal ZDOF1 = ZDOFE[0], ZDOF2 = ZDOFE[1];
    ZDOF(1, 1) = ZDOF1;
    ZDOF(1, 2) = ZDOF2;
    if (NORD == 1) {
        ZDOF(1, 3) = 0.0;
        trace.matrix("ZDOF", ZDOF, 1, 1, 1, 2).stop();
        return;
    }

    // H1-seminorm projection of u: for each bubble k, sum_m A(k, m) c_m = int phi_k' u', with
    //   u' = d/dxi [E(x) . x'] = x'^T (grad E) x' + E . x''
    //      = |x'|^2 ZDETDS + |x''| (E . x''/|x''|);
    // the second term vanishes on a straight side.
    const int NRDOF = NORD - 1;
    const int NINT = NORD + 1;
    rt::Arr2<double, kMaxUnknowns, kMaxUnknowns> A;
    rt::Arr1<zreal, kMaxUnknowns> ZB, ZU;
    rt::Arr1<double, kMaxUnknowns> VB, DVB, D2B;
    for (int l = 1; l <= NINT; ++l) {
        const double xi = cint.XIGAUS(l, NINT), w = cint.WAGAUS(l, NINT);
        geometry_at(xi);
        const double S2 = T[0] * T[0] + T[1] * T[1];
        RT = {T[0] / std::sqrt(S2), T[1] / std::sqrt(S2)};
        exactem(X, RT, ZET, ZDETDS, ZEX3, ZEX4);
        if (trace) {
            trace.array("RT", RT, 1, 2);
            trace.value("ZET", ZET);
            trace.value("ZDETDS", ZDETDS).stop();
        }
        // The bending of the side: x'' and the field's component along it.
        bubble_second_derivatives(xi, NORD, D2B);
        double XPP[2] = {0.0, 0.0};
        for (int i = 1; i <= 2; ++i)
            for (int k = 1; k <= NRDOF; ++k) XPP[i - 1] += XLOC(i, k + 2) * D2B(k);
        const double APP = std::sqrt(XPP[0] * XPP[0] + XPP[1] * XPP[1]);
        zreal ZBEND = 0.0;
        if (APP > 0.0) {
            const std::array<double, 2> DIR = {XPP[0] / APP, XPP[1] / APP};
            zreal ZEN, ZD, Z3, Z4;
            exactem(X, DIR, ZEN, ZD, Z3, Z4);
            ZBEND = APP * ZEN;
        }
        const zreal R = S2 * ZDETDS + ZBEND - (ZDOF2 - ZDOF1);
        shmedg(xi, NORD, VB, DVB);
        for (int k = 1; k <= NRDOF; ++k) {
            const double dk = DVB(k);
            ZB(k) += w * dk * R;
            for (int m = 1; m <= NRDOF; ++m) A(k, m) += w * dk * DVB(m);
        }
    }
    if (trace) {
        trace.matrix("A", A.view(), 1, NRDOF, 1, NRDOF);
        trace.array("ZB", ZB, 1, NRDOF).stop();
    }
    zgausse(A.view(), ZB.view(), ZU.view(), NRDOF);
    for (int k = 1; k <= NRDOF; ++k) ZDOF(1, k + 2) = ZU(k);
    for (int j = NORD + 2; j <= 2 * NORD + 1; ++j) ZDOF(1, j) = 0.0;
    trace.matrix("ZDOF", ZDOF, 1, 1, 1, NORD + 1).stop();
}

void dhpvert(const std::array<double, 3>& /*X*/, rt::fvec<std::complex<double>> ZDOF) {
    for (int e = 1; e <= data_structure2D.MAXEQNS; ++e) ZDOF(e) = 0.0;
}

}  // namespace narvel
