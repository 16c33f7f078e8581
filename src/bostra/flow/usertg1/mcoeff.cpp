// mcoeff, mcoeffe, mcoeff4, mcoeff5: the flow problem's coefficients at an interior point of an
// element integral.
#include <algorithm>
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

using McoMat = rt::fmat<double>;
using McoVec = rt::fvec<double>;

// The inviscid limit: from this Reynolds number on the flow has no physical viscosity.
constexpr double kMcoeffInviscid = 1.0e8;

// The streamline-upwind time scale tau at the state U (primitive W, x and y derivatives UX,
// UY) with the speed of sound c, for ISUPG 1 .. 4.
double mcoeffe_tau(const ElementPoint& E, int ISUPG, rt::fvec<const double> U, rt::fvec<const double> UX,
                   rt::fvec<const double> UY, rt::fvec<const double> W, double c) {
    const double ASUPG = csupgr.ASUPG;
    const double u = W(2), v = W(3);
    switch (ISUPG) {
    case 1: return ASUPG * std::max(celsize4.DH2 / (c + std::fabs(v)), celsize4.DH1 / (c + std::fabs(u)));
    case 2: return ASUPG * std::min(celsize4.DH2 / (c + std::fabs(v)), celsize4.DH1 / (c + std::fabs(u)));
    case 3: return ASUPG * ctime_.DT;
    default: break;
    }
    // ISUPG = 4: along the gradient of |U|^2/2, with the element's length in that direction. No
    // direction (a uniform state) or no length (a singular map) gives no upwinding.
    double sx = 0, sy = 0;
    for (int k = 1; k <= 4; ++k) {
        sx += U(k) * UX(k);
        sy += U(k) * UY(k);
    }
    const double sn = std::hypot(sx, sy);
    if (!(sn > 0)) return 0;
    sx /= sn;
    sy /= sn;
    double exi = sx * E.ETAY - sy * E.ETAX, eeta = sy * E.XIX - sx * E.XIY;
    const double en = std::hypot(exi, eeta);
    if (!(en > 0)) return 0;
    exi /= en;
    eeta /= en;
    const double hs = 2 * std::fabs(sx * (E.BXX * exi + E.BXY * eeta) + sy * (E.BYX * exi + E.BYY * eeta));
    return ASUPG * hs / (std::fabs(u * sx + v * sy) + c);
}

// The projection coefficients: C = I and RH the four derivatives that RHS picks from the new
// solution's value and gradient at the point; everything else 0.
template <class Pick>
void mcoeff_projection(const ElementPoint& E, McoMat A11, McoMat A12, McoMat A21, McoMat A22, McoMat B1, McoMat B2,
                       McoMat D1, McoMat D2, McoMat C, McoVec RH, McoVec RHX, McoVec RHY, Pick pick) {
    const gutil::Trace t(gutil::routine<"mcoeff4">, "MCOEFF4");
    for (McoMat a : {A11, A12, A21, A22, B1, B2, D1, D2, C})
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) a(i, j) = 0;
    for (int i = 1; i <= 4; ++i) RH(i) = RHX(i) = RHY(i) = 0;
    rt::Arr1<double, 4> U, UX, UY;
    const int NREQNS = std::min(ceqsys.NREQNS, 4);
    for (int k = 1; k <= 4; ++k) {
        U(k) = UX(k) = UY(k) = 0;
        if (k > NREQNS) continue;
        for (int l = 1; l <= E.NDOF; ++l) {
            U(k) += E.UELNEW(l, k) * E.PHI(l);
            UX(k) += E.UELNEW(l, k) * E.PHIX(l);
            UY(k) += E.UELNEW(l, k) * E.PHIY(l);
        }
    }
    t.array("CVECT", U.view()).array("CVECTX", UX.view()).array("CVECTY", UY.view());
    for (int i = 1; i <= 4; ++i) C(i, i) = 1;
    pick(UX, UY, RH);
}

}  // namespace

void mcoeff(int MXEQNS, double XA, double YA, const ElementPoint& E, McoMat A11, McoMat A12, McoMat A21, McoMat A22,
            McoMat B1, McoMat B2, McoMat D1, McoMat D2, McoMat C, McoVec RH, McoVec RHX, McoVec RHY) {
    const gutil::Trace t(gutil::routine<"mcoeff">, "MCOEFF");
    t.value("ICONTROL", control.ICONTROL);
    if (control.ICONTROL == 3) {
        mcoeff5(MXEQNS, XA, YA, E, A11, A12, A21, A22, B1, B2, D1, D2, C, RH, RHX, RHY);
    } else if (control.ICONTROL == 2) {
        mcoeff4(MXEQNS, XA, YA, E, A11, A12, A21, A22, B1, B2, D1, D2, C, RH, RHX, RHY);
        t.matrix("C", C, 1, 4, 1, 4);
    } else {
        mcoeffe(MXEQNS, XA, YA, E, A11, A12, A21, A22, B1, B2, D1, D2, C, RH, RHX, RHY);
    }
}

void mcoeffe(int /*MXEQNS*/, double XA, double YA, const ElementPoint& E, McoMat A11, McoMat A12, McoMat A21,
             McoMat A22, McoMat B1, McoMat B2, McoMat D1, McoMat D2, McoMat C, McoVec RH, McoVec RHX, McoVec RHY) {
    const gutil::Trace t(gutil::routine<"mcoeffe">, "MCOEFFE");
    const int ISUPG = csupg.ISUPG;
    // The EXECUTE dialogue takes only these.
    if (ISUPG < 0 || ISUPG > 4) ffld::error_("MCOEFFE");
    const double DT = ctime_.DT;

    // The old solution at the point.
    const int NDOF = E.NDOF;
    rt::Arr1<double, 4> U, UX, UY, W;
    solevalu(4, NDOF, E.UELOLD, E.PHI, E.PHIX, E.PHIY, U, UX, UY);
    convert(U, W);
    const double c = std::sqrt(cmat.GAMMA * W(4) / W(1));

    // Inviscid fluxes and the products of their Jacobians.
    rt::Arr1<double, 4> F, G;
    fluxese(W, U, F, G);
    rt::Arr2<double, 4, 4> AA, AB, BA, BB;
    jacprod(W, AA.view(), AB.view(), BA.view(), BB.view());

    // The element's lengths along x and y at the point, for the upwind weights.
    celsize4.DH1 = 2 * std::hypot(E.BXX, E.BXY);
    celsize4.DH2 = 2 * std::hypot(E.BYX, E.BYY);

    // The second-order weight: Taylor-Galerkin, or tau DT of the streamline upwinding.
    const double SUPG1 = ISUPG == 0 ? 0.0 : mcoeffe_tau(E, ISUPG, U, UX, UY, W, c);
    const double w = ISUPG == 0 ? ctgal2.TGA : SUPG1 * DT;

    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) {
            A11(i, j) = w * AA(i, j);
            A12(i, j) = w * AB(i, j);
            A21(i, j) = w * BA(i, j);
            A22(i, j) = w * BB(i, j);
            B1(i, j) = B2(i, j) = D1(i, j) = D2(i, j) = 0;
            C(i, j) = i == j ? 1.0 : 0.0;
        }
    for (int i = 1; i <= 4; ++i) {
        RH(i) = U(i);
        RHX(i) = DT * F(i);
        RHY(i) = DT * G(i);
    }

    // Artificial viscosity.
    rt::Arr2<double, 4, 4> AVV11, AVV12, AVV21, AVV22;
    artvisc(cartvis.IVISCFL, cartvisr.VISCOEFF, DT, E.H, XA, YA, E.BXX, E.BXY, E.BYX, E.BYY, E.XIX, E.XIY, E.ETAX,
            E.ETAY, U, UX, UY, W, AVV11.view(), AVV12.view(), AVV21.view(), AVV22.view());
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) {
            A11(i, j) += AVV11(i, j);
            A12(i, j) += AVV12(i, j);
            A21(i, j) += AVV21(i, j);
            A22(i, j) += AVV22(i, j);
        }

    // Physical viscosity: implicit with the weight BETA, linearised about the old state, and
    // the explicit rest in the load.
    if (cmat2.REYNOLD < kMcoeffInviscid) {
        rt::Arr3<double, 4, 4, 4> RR;
        viscrr(U, RR.view());
        rt::Arr1<double, 8> DU;
        for (int k = 1; k <= 4; ++k) {
            DU(k) = UX(k);
            DU(k + 4) = UY(k);
        }
        rt::Arr3<double, 4, 4, 2> PP;
        viscpp(U, DU, PP.view());
        const double DTBETA = ctime2.DTBETA;
        if (ctime2.BETA != 0) {
            for (int j = 1; j <= 4; ++j)
                for (int i = 1; i <= 4; ++i) {
                    A11(i, j) += DTBETA * RR(i, j, 1);
                    A12(i, j) += DTBETA * RR(i, j, 3);
                    A21(i, j) += DTBETA * RR(i, j, 2);
                    A22(i, j) += DTBETA * RR(i, j, 4);
                    D1(i, j) += DTBETA * PP(i, j, 1);
                    D2(i, j) += DTBETA * PP(i, j, 2);
                }
        }
        rt::Arr1<double, 4> FV, GV, FV0, GV0;
        fluxesv(W, U, UX, UY, FV, GV, FV0, GV0);
        for (int i = 1; i <= 4; ++i) {
            RHX(i) -= ctime2.DTBETA1 * FV(i);
            RHY(i) -= ctime2.DTBETA1 * GV(i);
            for (int j = 1; j <= 4; ++j) {
                RHX(i) += DTBETA * PP(i, j, 1) * U(j);
                RHY(i) += DTBETA * PP(i, j, 2) * U(j);
            }
        }
    }

    if (t) {
        rt::Arr2<double, 4, 4> AJAC, BJAC;
        jacobmat(W, AJAC.view(), BJAC.view());
        t.value("NREQNS", ceqsys.NREQNS).value("MAXNREQN", kMaxEquations).value("NDOF", NDOF);
        t.matrix("UELOLD", E.UELOLD, 1, NDOF, 1, 4);
        t.array("CVECTOLD", U.view()).array("UVECTOLD", W.view()).array("GFLUX", G.view());
        t.matrix("AJAC", AJAC.view(), 1, 4, 1, 4).matrix("BJAC", BJAC.view(), 1, 4, 1, 4);
        t.value("CSPEED", c).value("DH1", celsize4.DH1).value("DH2", celsize4.DH2).value("SUPG1", SUPG1);
        t.array("FY", RHY, 1, 4);
        rt::term_write(" END OF MCOEFFE:");
    }
}

void mcoeff4(int /*MXEQNS*/, double /*XA*/, double /*YA*/, const ElementPoint& E, McoMat A11, McoMat A12, McoMat A21,
             McoMat A22, McoMat B1, McoMat B2, McoMat D1, McoMat D2, McoMat C, McoVec RH, McoVec RHX, McoVec RHY) {
    mcoeff_projection(E, A11, A12, A21, A22, B1, B2, D1, D2, C, RH, RHX, RHY,
                      [](const auto& UX, const auto& UY, McoVec R) {
                          R(1) = UX(2);
                          R(2) = UY(2);
                          R(3) = UX(3);
                          R(4) = UY(3);
                      });
}

void mcoeff5(int /*MXEQNS*/, double /*XA*/, double /*YA*/, const ElementPoint& E, McoMat A11, McoMat A12, McoMat A21,
             McoMat A22, McoMat B1, McoMat B2, McoMat D1, McoMat D2, McoMat C, McoVec RH, McoVec RHX, McoVec RHY) {
    mcoeff_projection(E, A11, A12, A21, A22, B1, B2, D1, D2, C, RH, RHX, RHY,
                      [](const auto& UX, const auto& UY, McoVec R) {
                          R(1) = UX(1);
                          R(2) = UY(1);
                          R(3) = UX(4);
                          R(4) = UY(4);
                      });
}

void install_flow_problem() {
    coeff_services().mcoeff = mcoeff;
    coeff_services().bointg = bointg;
    coeff_services().bcoeff = bcoeff;
    coeff_services().symmetr = symmetr;
    elem_services().userfn = userfn;
    elem_services().state_ready = flow_state_ready;
    install_flow_services();
}

}  // namespace bostra
