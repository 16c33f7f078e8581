// bcsyme1, bcsyme2, bcoeff, bcoeff1: the symmetry lines of the flow problem and the dispatch of
// its boundary terms.
#include <cmath>
#include <utility>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The penalty on the normal momentum of boundary number 4.
constexpr double kBcsymeEps = 1.0e-7;

using BcsMat = rt::Arr2<double, 4, 4>;

// The slip boundaries that continue a symmetry line with the penalty where the boundary turns
// gently or away from the gas: the walls of inviscid flow, and the line itself.
bool symmetry_joins(int NRBND) { return NRBND == 4 || (cmat2.REYNOLD >= 1.0e8 && (NRBND == 2 || NRBND == 3)); }

// The interior coefficients of the flow at the boundary point: mcoeffe on the side point. The
// point's shape values and coordinates are left copied in cmelem, as the element block of the
// last point reached.
struct BcsymeInterior {
    BcsMat A11, A12, A21, A22, B1, B2, D1, D2, C;
    rt::Arr1<double, 4> RH, RHX, RHY;
};

void bcsyme_interior(double XA, double YA, const ElementPoint& E, BcsymeInterior& k) {
    for (int l = 1; l <= E.NDOF; ++l) {
        cmelem.PHI(l) = E.PHI(l);
        cmelem.PHIX(l) = E.PHIX(l);
        cmelem.PHIY(l) = E.PHIY(l);
    }
    cmelem.XI = XA;
    cmelem.ETA = YA;
    mcoeffe(4, XA, YA, E, k.A11.view(), k.A12.view(), k.A21.view(), k.A22.view(), k.B1.view(), k.B2.view(),
            k.D1.view(), k.D2.view(), k.C.view(), k.RH.view(), k.RHX.view(), k.RHY.view());
}

void bcsyme_show(const gutil::Trace& t, const ElementPoint& E, const BcsymeInterior& k, double RNX, double RNY) {
    if (!t) return;
    const int NDOF = E.NDOF;
    t.array("V", E.PHI, 1, NDOF);
    t.array("VX", E.PHIX, 1, NDOF);
    t.array("VY", E.PHIY, 1, NDOF);
    t.matrix("A11", k.A11.view(), 1, 4, 1, 4).matrix("A12", k.A12.view(), 1, 4, 1, 4);
    t.matrix("A21", k.A21.view(), 1, 4, 1, 4).matrix("A22", k.A22.view(), 1, 4, 1, 4);
    t.matrix("D1", k.D1.view(), 1, 4, 1, 4).matrix("D2", k.D2.view(), 1, 4, 1, 4);
    t.value("RNX", RNX).value("RNY", RNY);
}

// PT = -(n . A . t) (when DIFFUSIVE), C = -(n_x D1 + n_y D2) plus PENALTY times the projection
// on the normal momentum, G = -(n_x RHX + n_y RHY); ATT, BT and GT zero.
void bcsyme_terms(const BcsymeInterior& k, double RNX, double RNY, bool DIFFUSIVE, double PENALTY,
                  rt::fmat<double> ATT, rt::fmat<double> BT, rt::fmat<double> PT, rt::fmat<double> C,
                  rt::fvec<double> GT, rt::fvec<double> G) {
    const double m[5] = {0, 0, RNX, RNY, 0};
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 4; ++i) {
            ATT(i, j) = BT(i, j) = 0;
            PT(i, j) = DIFFUSIVE ? k.A21(i, j) * RNY * RNY + (k.A11(i, j) - k.A22(i, j)) * RNX * RNY -
                                       k.A12(i, j) * RNX * RNX
                                 : 0.0;
            C(i, j) = -RNX * k.D1(i, j) - RNY * k.D2(i, j) + PENALTY * m[i] * m[j];
        }
        GT(j) = 0;
        G(j) = -RNX * k.RHX(j) - RNY * k.RHY(j);
    }
}

}  // namespace

void bcsyme1(int NEL, int /*MXEQNS*/, int /*KINDS*/, int /*NRBND*/, double XA, double YA, double XNORM,
             double YNORM, double /*XTANG*/, double /*YTANG*/, const SidePoint& S, rt::fmat<double> ATT,
             rt::fmat<double> BT, rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G) {
    const gutil::Trace t(gutil::routine<"bcsyme1">, "BCSYME2");
    // Where the line turns gently or away from the gas, into a wall of inviscid flow (the foot
    // of a ramp, an expansion corner) or into itself (a bent line), the corner takes the
    // averaged normal of the two sides, as a wall's own corner does: held to both normals the
    // corner's gas would be brought to rest, a stagnation point whose entropy the stream
    // carries along the boundary. At sharp concave corners each side keeps its own normal.
    const int IS = S.IS;
    double RNX = XNORM, RNY = YNORM;
    int IFLAG = 0;
    bcoef_join(NEL, IS, IS == 1 || IS == 3 ? S.XI : S.ETA, symmetry_joins, kSlipJoinCos, RNX, RNY, IFLAG);
    BcsymeInterior k;
    bcsyme_interior(XA, YA, S.E, k);
    bcsyme_show(t, S.E, k, RNX, RNY);
    bcsyme_terms(k, RNX, RNY, true, 1 / kBcsymeEps, ATT, BT, PT, C, GT, G);
    // In inviscid flow the explicit flux of mass and energy through the line is that of a state
    // with no normal velocity, as at a wall: the flux of the old state would carry them through
    // the line by the normal velocity the penalty leaves (a closed box of walls and symmetry
    // lines lost about 1e-9 of its mass and energy over 200 steps).
    if (cmat2.REYNOLD >= 1.0e8) G(1) = G(4) = 0;
}

void bcsyme2(int /*NEL*/, int /*MXEQNS*/, int /*KINDS*/, int NRBND, double XA, double YA, double XNORM,
             double YNORM, double /*XTANG*/, double /*YTANG*/, const SidePoint& S, rt::fmat<double> ATT,
             rt::fmat<double> BT, rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G) {
    const gutil::Trace t(gutil::routine<"bcsyme2">, "BCSYME2");
    if (!cbndrun.SYMBANNER) {
        cbndrun.SYMBANNER = true;
        rt::term_write(NRBND == 5 ? " SYMMETRY LINES: FIRST-ORDER TERMS ONLY (BOUNDARY 5)"
                                  : " SYMMETRY LINES: FIRST-ORDER AND DIFFUSIVE TERMS (BOUNDARY 6)");
    }
    BcsymeInterior k;
    bcsyme_interior(XA, YA, S.E, k);
    bcsyme_show(t, S.E, k, XNORM, YNORM);
    if (t) {
        // The direction of the momentum against the line, for the trace only.
        const ElementPoint& E = S.E;
        rt::Arr1<double, 4> U, UX, UY;
        solevalu(4, E.NDOF, E.UELOLD, E.PHI, E.PHIX, E.PHIY, U.view(), UX.view(), UY.view());
        const double q = std::hypot(U(2), U(3));
        const double dx = q > 0 ? U(2) / q : 0, dy = q > 0 ? U(3) / q : 0;
        t.value("VDIRX", dx).value("VDIRY", dy);
        t.value("VDIRN", dx * XNORM + dy * YNORM).value("VDIRS", -dx * YNORM + dy * XNORM);
    }
    bcsyme_terms(k, XNORM, YNORM, NRBND != 5, 0.0, ATT, BT, PT, C, GT, G);
}

void bcoeff1(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G) {
    switch (NRBND) {
    case 1:
        bcopene(NEL, MXEQNS, KINDS, NRBND, XA, YA, XNORM, YNORM, XTANG, YTANG, S, ATT, BT, PT, C, GT, G);
        return;
    case 2:
    case 3:
        bcwalle(NEL, MXEQNS, KINDS, NRBND, XA, YA, XNORM, YNORM, XTANG, YTANG, S, ATT, BT, PT, C, GT, G);
        return;
    case 4:
        bcsyme1(NEL, MXEQNS, KINDS, NRBND, XA, YA, XNORM, YNORM, XTANG, YTANG, S, ATT, BT, PT, C, GT, G);
        return;
    case 5:
    case 6:
        bcsyme2(NEL, MXEQNS, KINDS, NRBND, XA, YA, XNORM, YNORM, XTANG, YTANG, S, ATT, BT, PT, C, GT, G);
        return;
    default: break;
    }
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 4; ++i) ATT(i, j) = BT(i, j) = PT(i, j) = C(i, j) = 0;
        GT(j) = G(j) = 0;
    }
}

void bcoeff(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
            double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
            rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G) {
    if (control.ICONTROL == 2 || control.ICONTROL == 3)
        bcoeff4(NEL, MXEQNS, KINDS, NRBND, XA, YA, XNORM, YNORM, XTANG, YTANG, S, ATT, BT, PT, C, GT, G);
    else
        bcoeff1(NEL, MXEQNS, KINDS, NRBND, XA, YA, XNORM, YNORM, XTANG, YTANG, S, ATT, BT, PT, C, GT, G);
}

}  // namespace bostra
