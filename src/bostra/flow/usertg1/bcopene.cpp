// bcopene: the open (far-field) boundary term of the flow problem's boundary integrals.
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

// The penalty of supersonic inflow: 1.0E-7 in single precision.
constexpr double kBcopeneEps = static_cast<double>(1.0e-7f);

}  // namespace

void bcopene(int /*NEL*/, int /*MXEQNS*/, int /*KINDS*/, int NRBND, double XA, double YA, double XNORM,
             double YNORM, double /*XTANG*/, double /*YTANG*/, const SidePoint& S, rt::fmat<double> ATT,
             rt::fmat<double> BT, rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G) {
    const gutil::Trace t(gutil::routine<"bcopene">, "BCOPENE");
    const ElementPoint& E = S.E;
    const int NDOF = E.NDOF;
    rt::Arr1<double, 4> U, UX, UY, UNEW, W, F, GF, UINF, DX, DY, EIGV;
    rt::Arr2<double, 4, 4> EIGL, EIGR;
    solevalu(4, NDOF, E.UELOLD, E.PHI, E.PHIX, E.PHIY, U.view(), UX.view(), UY.view());
    soleval1(4, NDOF, E.UELNEW, E.PHI, UNEW.view());
    convert(std::as_const(U).view(), W.view());
    if (t) {
        t.value("NREQNS", ceqsys.NREQNS).value("MAXNREQN", ceqsys.MAXNREQNS).value("NDOF", NDOF);
        t.matrix("UELOLD", E.UELOLD, 1, NDOF, 1, 4);
        t.array("V", E.PHI, 1, NDOF);
        t.array("VX", E.PHIX, 1, NDOF);
        t.array("VY", E.PHIY, 1, NDOF);
        t.array("CVECTOLD", std::as_const(U).view()).array("UVECTOLD", std::as_const(W).view());
    }
    eigen(std::as_const(W).view(), XNORM, YNORM, EIGV.view(), EIGL.view(), EIGR.view());
    UINF.fill(0);
    if (NRBND == 1) inflovec(XA, YA, UINF.view(), DX.view(), DY.view());
    const double c = std::sqrt(cmat1.W(1) * W(4) / W(1));
    const double un = W(2) * XNORM + W(3) * YNORM;
    const bool supersonic_in = std::fabs(un) > c;
    fluxese(std::as_const(W).view(), std::as_const(U).view(), F.view(), GF.view());
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 4; ++i) ATT(i, j) = BT(i, j) = PT(i, j) = 0;
        GT(j) = G(j) = 0;
    }

    const double DT = ctime_.DT, ALPHA = ctgal2.ALPHA;
    // The weight of wave k in the matrix, and its data: the old state for an outgoing wave, the
    // free stream for an incoming one.
    double wk[5] = {}, bk[5] = {}, dk[5] = {};
    for (int k = 1; k <= 4; ++k) {
        const double lam = EIGV(k);
        double lu = 0, linf = 0, ld = 0;
        for (int j = 1; j <= 4; ++j) {
            lu += EIGL(k, j) * U(j);
            linf += EIGL(k, j) * UINF(j);
            ld += EIGL(k, j) * (U(j) - UNEW(j));
        }
        if (lam >= 0) {
            wk[k] = ALPHA * (DT / 2) * lam;
            bk[k] = wk[k] * lu;
        } else if (!supersonic_in) {
            // An incoming wave of a subsonic boundary is pulled to the free stream with the
            // full DT |EIGV|. Half of it, with the two-point side rule, lets a uniform subsonic
            // stream grow from round-off (about x1.2 a step at Mach 0.3); DT |EIGV| damps it.
            wk[k] = DT * std::fabs(lam);
            bk[k] = wk[k] * linf;
        } else {
            wk[k] = 1 / kBcopeneEps;
            bk[k] = linf / kBcopeneEps;
        }
        dk[k] = ld;
    }
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) {
            double s = 0;
            for (int k = 1; k <= 4; ++k) s += EIGR(k, i) * wk[k] * EIGL(k, j);
            C(i, j) = s;
        }
    for (int i = 1; i <= 4; ++i) {
        G(i) = -DT * (XNORM * F(i) + YNORM * GF(i));
        if (ALPHA != 1.0) {
            double s = 0;
            for (int k = 1; k <= 4; ++k) s += EIGR(k, i) * dk[k] / DT;
            G(i) += ctgal2.TGA1 * s;
        }
        double s = 0;
        for (int k = 1; k <= 4; ++k) s += EIGR(k, i) * bk[k];
        G(i) += s;
    }
    bcside_artvisc(XA, YA, XNORM, YNORM, E, std::as_const(U).view(), std::as_const(UX).view(), std::as_const(UY).view(),
                   std::as_const(W).view(), PT);
    if (cmat2.REYNOLD < 1.0e8) {
        rt::Arr1<double, 4> FV, GV, FV0, GV0;
        fluxesv(std::as_const(W).view(), std::as_const(U).view(), std::as_const(UX).view(), std::as_const(UY).view(),
                FV.view(), GV.view(), FV0.view(), GV0.view());
        for (int i = 1; i <= 4; ++i) G(i) += ctime2.DTSTEP * (XNORM * FV(i) + YNORM * GV(i));
        if (t) {
            t.matrix("C", rt::fmat<const double>(C), 1, 4, 1, 4).matrix("PT", rt::fmat<const double>(PT), 1, 4, 1, 4);
            t.array("G", rt::fvec<const double>(G), 1, 4);
        }
    }
}

}  // namespace bostra
