// indicators: nine indicators of one element at its centre.
#include <algorithm>
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/indicator_element.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// x' M y for 4 x 4 M.
double indicators_form(rt::fvec<const double> x, rt::fmat<const double> M, rt::fvec<const double> y) {
    // x takes the row index and y the column, so exchanging them changes the result unless M is
    // symmetric.
    double s = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) s += x(i) * M(i, j) * y(j);
    return s;
}

}  // namespace

// Gathers the element's values of both solutions into the shared cpreso block and evaluates them
// at one point. UB supplies the state, gradients, direction and wave speed behind most results; UA
// enters through the time difference and the second derivatives. The time scale and speed are
// found before the viscosities and energy forms that use them, and the nine results are stored
// together at the end.
void indicators(int NEL, rt::fvec<double> VAL, rt::fmat<const double> UA, rt::fmat<const double> UB) {
    // The flag is set before the question, so IWS is asked for once and the answer serves the
    // later calls.
    if (!cindrun.INDICATORS_ASKED) {
        cindrun.INDICATORS_ASKED = true;
        rt::term_write(rt::fmt::free("DIRIND BASED ON 1/2 DERIVATIVES, IWS=1/2 ?"));
        ffld::readi("IWS", cindrun.IWS);
    }
    const gutil::Trace t(gutil::routine<"indicators">, "INDICAT", NEL);
    IndicatorElement E;
    indicator_element(NEL, E);
    // Replaces the rule chosen by indicator_element. The abscissa and the weight read below both
    // depend on it, so it must be set before them.
    E.NINT = 1;
    cpreso.NEL = NEL;
    // Both gathers write the same NDOF and LOC, which suits them because they concern the same
    // element. NDOF is copied only after the second.
    indicator_gather(NEL, UB, 4, cpreso.UELOLD.view(), cpreso.NDOF, cpreso.LOC.view());
    indicator_gather(NEL, UA, 4, cpreso.uelnew.view(), cpreso.NDOF, cpreso.LOC.view());
    const int NDOF = cpreso.NDOF;
    t.value("NEL", NEL)
        .matrix("XY", std::as_const(E.XNOD).view(), 1, 2, 1, 9)
        .matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, NDOF, 1, 4)
        .matrix("UELOLD", std::as_const(cpreso.UELOLD).view(), 1, NDOF, 1, 4)
        .array("IDEGR", E.NORD.view())
        .value("NINT", E.NINT);

    const double xi = indicator_abscissa(E, 1), eta = xi;
    IndicatorPoint P;
    indicator_point(E, xi, eta, P);
    celsize2 = {P.XIX, P.XIY, P.ETAX, P.ETAY};
    rt::Arr1<double, 4> CA, CB, CBX, CBY, W;
    soleval1(4, NDOF, std::as_const(cpreso.uelnew).view(), std::as_const(P.PHI).view(), CA.view());
    indicator_state(P, NDOF, std::as_const(cpreso.UELOLD).view(), CB.view(), CBX.view(), CBY.view());
    const IndicatorGradients G = indicator_gradients(std::as_const(CB).view(), std::as_const(CBX).view(),
                                                     std::as_const(CBY).view(), W.view());
    const double g = cmat1.W(1), g1 = cmat1.W(2);
    const double rho = G.rho, u = G.u, v = G.v, p = G.p;
    const double m = CB(2), n = CB(3), e = CB(4);
    const double rx = G.rx, ry = G.ry, ux = G.ux, uy = G.uy, vx = G.vx, vy = G.vy, px = G.px, py = G.py;
    t.array("CVECTNEW", CA.view()).array("CVECTOLD", CB.view()).array("UVECTOLD", W.view());
    t.array("CVECTXOL", CBX.view()).array("CVECTYOL", CBY.view()).value("PX", px).value("PY", py);

    // The directional derivatives of UA's vertex field.
    rt::Arr2<double, 4, 4> UV;
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 4; ++i) UV(i, k) = cpreso.uelnew(i, k);
    rt::Arr1<double, 4> C, CXI, CETA, C11, C22, C12;
    solevalu2(4, NEL, xi, eta, std::as_const(UV).view(), std::as_const(P.PHI).view(), std::as_const(P.PHIX).view(),
              std::as_const(P.PHIY).view(), P.XXI, P.XETA, P.YXI, P.YETA, C.view(), CXI.view(), CETA.view(),
              C11.view(), C22.view(), C12.view());
    t.array("CVECT11", C11.view()).array("CVECT22", C22.view());

    // The entropy's substantial derivative.
    const double DT = ctime_.DT;
    rt::Arr1<double, 4> CT, DS;
    for (int k = 1; k <= 4; ++k) CT(k) = (CB(k) - CA(k)) / DT;
    // Derivatives of the entropy s = ln(p / rho^g) by the four conservative variables. At rest
    // with rho 1, p 1 and g 1.4 they are -1.4, 0, 0 and 0.4. Pressure and density must not be
    // zero.
    DS(1) = g1 * (u * u + v * v) / (2 * p) - g / rho;
    DS(2) = -g1 * u / p;
    DS(3) = -g1 * v / p;
    DS(4) = g1 / p;
    double DSDT = 0;
    for (int k = 1; k <= 4; ++k) DSDT += DS(k) * CT(k);
    // The convective part, velocity times the gradient of ln p - g ln rho, taken directly from the
    // primitive gradients.
    const double DSDL = (u * px + v * py) / p - g * (u * rx + v * ry) / rho;
    const double DS0 = (DSDT + DSDL) * rho;
    t.value("DT", DT).array("CVECTT", CT.view()).value("DSDL", DSDL).value("DSDT", DSDT).value("DS0", DS0);
    t.array("DS", DS.view());

    // The viscous dissipation.
    const double THETA = cmat21.W(2) * (e - (m * m + n * n) / (2 * rho)) / rho;
    double RMU = 0, RLAM = 0;
    getvisc(THETA, RMU, RLAM);
    const double EXX = ux, EYY = vy, EXY = (uy + vx) / 2;
    // The shear term counts twice because the strain tensor holds it at xy and at yx. With uy = 2
    // and the other gradients zero, EXY is 1 and the result is 4 RMU.
    const double VDISP = RLAM * (EXX + EYY) * (EXX + EYY) + 2 * RMU * (2 * EXY * EXY + EXX * EXX + EYY * EYY);

    // The direction of the state's change and the stabilisation time scale. A state without
    // a gradient takes the element's first direction.
    double gx = 0, gy = 0;
    // The sum is half the gradient of the squared length of the state vector, so it can vanish
    // even where single components still vary.
    for (int k = 1; k <= 4; ++k) {
        gx += CB(k) * CBX(k);
        gy += CB(k) * CBY(k);
    }
    const double gl = std::hypot(gx, gy);
    if (gl > 0) {
        gx /= gl;
        gy /= gl;
    } else {
        gx = P.T1[0];
        gy = P.T1[1];
    }
    // Twice the length of the direction projected on the two columns of the Jacobian. With XXI
    // 0.5, YETA 2 and the cross terms zero, direction (1, 0) gives 1 and (0, 1) gives 4.
    const double HG = 2 * std::hypot(P.XXI * gx + P.YXI * gy, P.XETA * gx + P.YETA * gy);
    const double c = std::sqrt(g * p / rho);
    // The fastest wave along the direction: the flow's component plus the speed of sound. The root
    // needs p / rho not to be negative.
    const double SP = std::fabs(u * gx + v * gy) + c;
    const double TAU = csupgr.ASUPG * HG / SP;

    // The flag lives in a shared block and keeps this value after the call.
    cartvis.IVISCFL = 310;
    rt::Arr2<double, 4, 4> AV11, AV12, AV21, AV22;
    artvisc(cartvis.IVISCFL, cartvisr.VISCOEFF, DT, E.HMAX, P.X, P.Y, P.XXI, P.XETA, P.YXI, P.YETA, P.XIX, P.XIY,
            P.ETAX, P.ETAY, std::as_const(CB).view(), std::as_const(CBX).view(), std::as_const(CBY).view(),
            std::as_const(W).view(), AV11.view(), AV12.view(), AV21.view(), AV22.view());
    const double NUA = AV11(1, 1);

    rt::Arr3<double, 4, 4, 4> K;
    viscrr(std::as_const(CB).view(), K.view());
    double KMAX = 0;
    // Takes the largest diagonal diffusion coefficient along the direction. Blocks 1 and 4 couple
    // x with x and y with y; the mixed blocks 2 and 3 are left out here.
    for (int k = 1; k <= 4; ++k) KMAX = std::max(KMAX, std::fabs(K(k, k, 1) * gx * gx + K(k, k, 4) * gy * gy));

    rt::Arr2<double, 4, 4> A0, A0X, A0Y, A, B;
    symmetre(std::as_const(CB).view(), std::as_const(CBX).view(), std::as_const(CBY).view(), A0.view(), A0X.view(),
             A0Y.view());
    jacobmat(std::as_const(W).view(), A.view(), B.view());
    rt::Arr1<double, 4> R, KX, KY;
    for (int i = 1; i <= 4; ++i) {
        R(i) = 0;
        KX(i) = 0;
        KY(i) = 0;
        for (int j = 1; j <= 4; ++j) {
            // R is the convective residual A U_x + B U_y without a time term; KX and KY are the
            // viscous fluxes, which do include the mixed blocks.
            R(i) += A(i, j) * CBX(j) + B(i, j) * CBY(j);
            KX(i) += K(i, j, 1) * CBX(j) + K(i, j, 3) * CBY(j);
            KY(i) += K(i, j, 2) * CBX(j) + K(i, j, 4) * CBY(j);
        }
    }
    const rt::fmat<const double> A0c = std::as_const(A0).view();
    // Measures the residual in the A0 form and scales it by TAU, while EPNAT pairs each gradient
    // with its viscous flux in the same form.
    const double EPTAU = TAU * indicators_form(std::as_const(R).view(), A0c, std::as_const(R).view());
    const double EPNAT = indicators_form(std::as_const(CBX).view(), A0c, std::as_const(KX).view()) +
                         indicators_form(std::as_const(CBY).view(), A0c, std::as_const(KY).view());
    const double AMACH = std::hypot(u, v) / c;

    // The directional sums, for the trace.
    const double AREA = P.DET * indicator_weight(E, 1, 1);
    rt::Arr1<double, 4> ERR1, ERR2;
    double dmax = 0;
    for (int k = 1; k <= 4; ++k) {
        // IWS 2 selects second derivatives and another value the first ones. This affects only the
        // traced sums, since dmax uses C22 in either case.
        const double D1 = cindrun.IWS == 2 ? C11(k) : CXI(k), D2 = cindrun.IWS == 2 ? C22(k) : CETA(k);
        ERR1(k) = D1 * D1 * AREA * E.H1 * E.H1;
        ERR2(k) = D2 * D2 * AREA * E.H2 * E.H2;
        dmax = std::max(dmax, std::fabs(C22(k)));
    }
    t.value("TAU", TAU).value("THETA", THETA).value("EXX", EXX).value("EYY", EYY).value("EXY", EXY);
    t.value("VDISP", VDISP).value("AMACH", AMACH).value("AREA", AREA).array("ERR1", ERR1.view());
    t.array("ERR2", ERR2.view());
    t.say("AFTER LOOP...");
    t.value("H1", E.H1).value("H2", E.H2);

    VAL(1) = TAU;
    // A diffusivity divided by a squared speed is a time, so this and the next value compare
    // directly with TAU. A diffusivity of 0.02 at speed 2 gives 0.005.
    VAL(2) = NUA / (SP * SP);
    VAL(3) = KMAX / (SP * SP);
    VAL(4) = E.H2 * dmax;
    VAL(5) = EPTAU;
    VAL(6) = EPNAT;
    VAL(7) = AMACH;
    VAL(8) = VDISP;
    VAL(9) = DS0;
}

}  // namespace bostra
