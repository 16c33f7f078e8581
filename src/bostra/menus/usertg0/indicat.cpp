// indicat: weighted residual and entropy integrals of one element, per vertex.
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/indicator_element.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The coefficients of the entropy-flux term (column 2): the identity.
constexpr double kIndicatD11 = 1, kIndicatD12 = 0, kIndicatD21 = 0, kIndicatD22 = 1;

}  // namespace

// Gathers the three solutions on the element, forms entropy weights at the four vertices, then
// adds each integration point's contribution to row i of V for vertex i. Columns 1 to 8 each hold
// a separate integral and column 9 stays zero. The step length ctime_.DT must be nonzero, since
// the time derivative divides by it.
void indicat(int NEL, rt::fmat<double> V, rt::fmat<const double> U3, rt::fmat<const double> U4,
             rt::fmat<const double> U5, double THETA) {
    const gutil::Trace t(gutil::routine<"indicat">, "INDICAT", NEL);
    IndicatorElement E;
    indicator_element(NEL, E);
    cpreso.NEL = NEL;
    // U4 goes to UELOLD and U5 to uelnew. Both calls set cpreso.NDOF, which is read only
    // afterwards, and UELOLD must be filled before the vertex weights are formed from it.
    indicator_gather(NEL, U4, 4, cpreso.UELOLD.view(), cpreso.NDOF, cpreso.LOC.view());
    indicator_gather(NEL, U5, 4, cpreso.uelnew.view(), cpreso.NDOF, cpreso.LOC.view());
    const int NDOF = cpreso.NDOF;
    rt::Arr2<double, kMaxElementDofs, 4> UE3W;
    rt::Arr1<int, 9> LOC3;
    int NDOF3 = 0;
    indicator_gather(NEL, U3, 4, UE3W.view(), NDOF3, LOC3.view());
    rt::Arr2<double, 4, 4> UE3;
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 4; ++i) UE3(i, k) = UE3W(i, k);
    // The formulas below use g as the ratio of specific heats and g1 as that ratio less one; g1 is
    // also a divisor.
    const double g = cmat1.W(1), g1 = cmat1.W(2);
    const double DT = ctime_.DT;

    // The entropy variables of the four vertex states (the per-vertex weights).
    auto& Z = czmult.ZMULT;
    for (int i = 1; i <= 4; ++i) {
        rt::Arr1<double, 4> S, W;
        for (int k = 1; k <= 4; ++k) S(k) = cpreso.UELOLD(i, k);
        convert(std::as_const(S).view(), W.view());
        const double rho = W(1), u = W(2), v = W(3), p = W(4);
        // These are the derivatives of ln(p / rho^g) with respect to density, the two momenta and
        // total energy. For rho = 1, u = 2, v = 0, p = 4, g = 1.4 and g1 = 0.4 they are -1.2,
        // -0.2, 0 and 0.1. Density and pressure must be nonzero at each vertex.
        Z(i, 1) = g1 * ((u * u + v * v) / (2 * p) - g / (g1 * rho));
        Z(i, 2) = -g1 * u / p;
        Z(i, 3) = -g1 * v / p;
        Z(i, 4) = g1 / p;
    }
    t.value("G1", g1).value("NEL", NEL).matrix("UUELOLD", std::as_const(cpreso.UELOLD).view(), 1, NDOF, 1, 4);
    t.matrix("ZMULT", std::as_const(Z).view(), 1, 4, 1, 4);
    // The integrals are accumulated with += and -=, so values left by the caller have to be
    // cleared first.
    for (int j = 1; j <= 9; ++j)
        for (int i = 1; i <= 4; ++i) V(i, j) = 0;

    for (int ip = 1; ip <= E.NINT; ++ip)
        for (int jp = 1; jp <= E.NINT; ++jp) {
            IndicatorPoint P;
            indicator_point(E, indicator_abscissa(E, ip), indicator_abscissa(E, jp), P);
            const double AREA = P.DET * indicator_weight(E, ip, jp);
            rt::Arr1<double, 4> C5, C5X, C5Y, C4, C4X, C4Y, Z3, C, CX, CY, CT, W;
            solevalu(4, NDOF, std::as_const(cpreso.uelnew).view(), std::as_const(P.PHI).view(),
                     std::as_const(P.PHIX).view(), std::as_const(P.PHIY).view(), C5.view(), C5X.view(), C5Y.view());
            solevalu(4, NDOF, std::as_const(cpreso.UELOLD).view(), std::as_const(P.PHI).view(),
                     std::as_const(P.PHIX).view(), std::as_const(P.PHIY).view(), C4.view(), C4X.view(), C4Y.view());
            soleval1(4, 4, std::as_const(UE3).view(), std::as_const(P.PHI).view(), Z3.view());
            for (int k = 1; k <= 4; ++k) {
                // The time derivative does not depend on THETA, which blends only the state and
                // its gradients: 1 takes U5 alone, 0 takes U4 alone. With DT = 0.1, values 1.2 and
                // 1.0 give a rate of 2.
                CT(k) = (Z3(k) - C4(k)) / DT;
                C(k) = THETA * C5(k) + (1 - THETA) * C4(k);
                CX(k) = THETA * C5X(k) + (1 - THETA) * C4X(k);
                CY(k) = THETA * C5Y(k) + (1 - THETA) * C4Y(k);
            }
            // Besides the returned velocity, pressure and gradients this call fills W, which
            // jacprod reads further down.
            const IndicatorGradients G = indicator_gradients(std::as_const(C).view(), std::as_const(CX).view(),
                                                             std::as_const(CY).view(), W.view());
            const double rho = G.rho, u = G.u, v = G.v, p = G.p;
            const double m = C(2), n = C(3), e = C(4);
            const double rx = G.rx, ry = G.ry, ux = G.ux, uy = G.uy, vx = G.vx, vy = G.vy, px = G.px, py = G.py;
            // EPS is the internal energy per unit mass. The viscosities obtained from it must be
            // known before the stresses are formed.
            const double EPS = p / (g1 * rho);
            double RMU = 0, RLAM = 0;
            getvisc(cmat21.W(2) * EPS, RMU, RLAM);
            double TXX = 0, TYY = 0, TXY = 0;
            stresses(std::as_const(C).view(), std::as_const(CX).view(), std::as_const(CY).view(), RLAM, RMU, TXX, TYY,
                     TXY);
            const double PHI = TXX * ux + TXY * (uy + vx) + TYY * vy;
            // Slot 0 is padding so that the index matches the component number. The flux
            // derivatives are expanded by the product rule, for example (m u)_x as CX(2) * u + m *
            // ux. Viscosity enters this residual only through the dissipation PHI in the energy
            // row.
            const double R[5] = {0, CT(1) + CX(2) + CY(3), CT(2) + CX(2) * u + m * ux + CY(2) * v + m * vy + px,
                                 CT(3) + CX(3) * u + n * ux + CY(3) * v + n * vy + py,
                                 CT(4) + (CX(4) + px) * u + (e + p) * ux + (CY(4) + py) * v + (e + p) * vy - PHI};
            const double rhoeps = rho * EPS;
            // Since rhoeps equals p / g1, this is the residual weighted by the entropy variables
            // at the point, plus PHI / rhoeps. That last term cancels the -PHI contained in R[4].
            const double ES = (((u * u + v * v) / 2 - g * EPS) * R[1] - u * R[2] - v * R[3] + R[4] + PHI) / rhoeps;
            const double DS[5] = {0, g1 * (u * u + v * v) / (2 * p) - g / rho, -g1 * u / p, -g1 * v / p, g1 / p};
            double DSDT = 0;
            for (int k = 1; k <= 4; ++k) DSDT += DS[k] * CT(k);
            // This is the velocity times the gradient of ln(p / rho^g). Added to DSDT, it gives
            // the derivative following the flow that column 8 integrates.
            const double DSDL = (u * px + v * py) / p - g * (u * rx + v * ry) / rho;

            rt::Arr2<double, 4, 4> J1, J2, J3, J4;
            jacprod(std::as_const(W).view(), J1.view(), J2.view(), J3.view(), J4.view());
            // The entropy variables over gamma - 1 and their gradients, in the form the
            // entropy-flux terms take them.
            const double q2 = (u * u + v * v) / (2 * p);
            // These are the entries of DS without the factor g1, which is why column 5 multiplies
            // by g1 when it uses them.
            const double ZP[5] = {0, q2 - g / (g1 * rho), -u / p, -v / p, 1 / p};
            const double ZPX[5] = {0, (u * ux + v * vx) / p - q2 * px / p + g * rx / (g1 * rho * rho),
                                   -ux / p + u * px / (p * p), -vx / p + v * px / (p * p), -px / (p * p)};
            const double ZPY[5] = {0, (u * uy + v * vy) / p - q2 * py / p + g * ry / (g1 * rho * rho),
                                   -uy / p + u * py / (p * p), -vy / p + v * py / (p * p), -py / (p * p)};
            double GX[5], GY[5];
            for (int k = 1; k <= 4; ++k) {
                GX[k] = rho * ZPX[k] - rx * ZP[k] / (rho * rho);
                GY[k] = rho * ZPY[k] - ry * ZP[k] / (rho * rho);
            }
            double L = 0;
            for (int k = 1; k <= 4; ++k)
                L -= GX[k] * kIndicatD11 * CX(k) + GX[k] * kIndicatD12 * CY(k) + GY[k] * kIndicatD21 * CX(k) +
                     GY[k] * kIndicatD22 * CY(k);
            // Contracts a pair of weight gradients with the viscous fluxes. Component 1 is absent
            // because the mass equation has no viscous flux, and component 4 takes the work of the
            // stresses. Passing accessors lets column 4 use stored arrays and column 5 combine its
            // terms on the fly.
            auto visc = [&](auto zx, auto zy) {
                return zx(2) * TXX + zx(3) * TXY + zx(4) * (TXX * u + TXY * v) + zy(2) * TXY + zy(3) * TYY +
                       zy(4) * (TXY * u + TYY * v);
            };

            for (int i = 1; i <= 4; ++i) {
                double ZX[5], ZY[5];
                // Wi starts from the dissipation term and adds the residual weighted by the
                // entropy variables of vertex i, where ES uses those at the point. PHI therefore
                // cancels exactly only where Z(i, 4) equals 1 / rhoeps.
                double Wi = PHI / rhoeps;
                for (int k = 1; k <= 4; ++k) {
                    // The vertex weight is constant over the element, so the gradient of PHI(i) *
                    // Z(i, k) needs only the derivative of the vertex function.
                    ZX[k] = P.PHIX(i) * Z(i, k);
                    ZY[k] = P.PHIY(i) * Z(i, k);
                    Wi += Z(i, k) * R[k];
                }
                // Multiplying after the loop applies the vertex function to the dissipation and
                // the residual alike.
                Wi *= P.PHI(i);
                double S = 0;
                for (int k = 1; k <= 4; ++k)
                    for (int l = 1; l <= 4; ++l)
                        S += ZX[k] * (J1(k, l) * CX(l) + J2(k, l) * CY(l)) + ZY[k] * (J3(k, l) * CX(l) + J4(k, l) * CY(l));
                // The Jacobian products are scaled by half the step with a negative sign: DT =
                // 0.02 gives a factor of -0.01.
                S *= -DT / 2;
                const double phi = P.PHI(i), phx = P.PHIX(i), phy = P.PHIY(i);
                V(i, 1) += S * AREA;
                V(i, 2) += phi * L * AREA;
                V(i, 3) += phi * PHI / rhoeps * AREA;
                V(i, 4) -= AREA * visc([&](int k) { return ZX[k]; }, [&](int k) { return ZY[k]; });
                V(i, 5) -= g1 * AREA *
                           visc([&](int k) { return ZP[k] * phx + GX[k] * phi; },
                                [&](int k) { return ZP[k] * phy + GY[k] * phi; });
                V(i, 6) += Wi * AREA;
                V(i, 7) += phi * ES * AREA;
                V(i, 8) += phi * (DSDL + DSDT) * AREA;
            }
            t.array("UVECTNEW", W.view());
        }
    t.say("BEFORE CALLING BCIND...");
    t.value("G1", g1);
}

}  // namespace bostra
