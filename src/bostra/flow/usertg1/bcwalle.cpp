// bcwalle: the solid-wall term of the flow problem's boundary integrals.
#include <string_view>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void bcwalle_show(const gutil::Trace& t, std::string_view stage, rt::fmat<double> C) {
    rt::term_write(stage);
    t.matrix("C", rt::fmat<const double>(C), 1, 4, 1, 4);
}

// The other slip surfaces a wall may meet at a corner of inviscid flow: the other wall number
// (at any corner, as two sides of one wall), and the symmetry line with the penalty on the
// normal momentum (where the boundary turns gently or away from the gas).
bool other_wall(int NRBND) { return NRBND == 2 || NRBND == 3; }
bool penalised_symmetry(int NRBND) { return NRBND == 4; }

}  // namespace

void bcside_artvisc(double XA, double YA, double NX, double NY, const ElementPoint& E, rt::fvec<const double> U,
                    rt::fvec<const double> UX, rt::fvec<const double> UY, rt::fvec<const double> W,
                    rt::fmat<double> PT) {
    rt::Arr2<double, 4, 4> A11, A12, A21, A22;
    artvisc(cartvis.IVISCFL, cartvisr.VISCOEFF, ctime_.DT, E.H, XA, YA, E.BXX, E.BXY, E.BYX, E.BYY, E.XIX, E.XIY,
            E.ETAX, E.ETAY, U, UX, UY, W, A11.view(), A12.view(), A21.view(), A22.view());
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i)
            PT(i, j) += A21(i, j) * NY * NY + (A11(i, j) - A22(i, j)) * NX * NY - A12(i, j) * NX * NX;
}

void bcwalle(int NEL, int /*MXEQNS*/, int /*KINDS*/, int /*NRBND*/, double XA, double YA, double XNORM,
             double YNORM, double /*XTANG*/, double /*YTANG*/, const SidePoint& S, rt::fmat<double> ATT,
             rt::fmat<double> BT, rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G) {
    const gutil::Trace t(gutil::routine<"bcwalle">, "BCWALLE");
    const ElementPoint& E = S.E;
    const int IS = S.IS;
    double NX = XNORM, NY = YNORM;
    {
        double XN = NX, YN = NY;
        int IFLAG = 0;
        const double T = IS == 1 || IS == 3 ? S.XI : S.ETA;
        bcoef1(NEL, IS, T, XN, YN, IFLAG);
        // In inviscid flow a corner where the wall meets another slip surface takes the averaged
        // normal too: the other wall number at any corner, a symmetry line with its penalty where
        // the boundary turns gently (the foot of a ramp) or away from the gas (an expansion
        // corner). Held to both sides' normals the gas of such a corner would be brought to rest,
        // a stagnation point whose entropy the stream carries along the wall. At a sharp concave
        // corner of a wall and a symmetry line (a box's right angle) each side keeps its own
        // normal: there the gas does stop, and the averaged normal would let it slide across the
        // symmetry line.
        if (IFLAG != 1 && cmat2.REYNOLD >= 1.0e8) {
            bcoef_join(NEL, IS, T, other_wall, -1, XN, YN, IFLAG);
            if (IFLAG != 1) bcoef_join(NEL, IS, T, penalised_symmetry, kSlipJoinCos, XN, YN, IFLAG);
        }
        if (IFLAG == 1) NX = XN, NY = YN;
    }
    const int NDOF = E.NDOF;
    rt::Arr1<double, 4> U, UX, UY, W;
    solevalu(4, NDOF, E.UELOLD, E.PHI, E.PHIX, E.PHIY, U.view(), UX.view(), UY.view());
    convert(std::as_const(U).view(), W.view());
    if (t) {
        t.value("NREQNS", ceqsys.NREQNS).value("MAXNREQN", ceqsys.MAXNREQNS).value("NDOF", NDOF);
        t.matrix("UELOLD", E.UELOLD, 1, NDOF, 1, 4);
        t.array("V", E.PHI, 1, NDOF);
        t.array("VX", E.PHIX, 1, NDOF);
        t.array("VY", E.PHIY, 1, NDOF);
        t.array("CVECTOLD", std::as_const(U).view()).array("UVECTOLD", std::as_const(W).view());
    }
    const double eps = cpenal.EPSPENAL;
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 4; ++i) ATT(i, j) = BT(i, j) = PT(i, j) = C(i, j) = 0;
        GT(j) = G(j) = 0;
    }
    // The side term of the artificial viscosity on the momenta only: on the mass and the energy
    // it would carry them through the wall wherever the tensor is not isotropic along it (a
    // slanted wall, or a corner's averaged normal); their natural condition, no artificial flux
    // through the wall, is the one a wall wants.
    {
        rt::Arr2<double, 4, 4> SIDE;
        SIDE.fill(0);
        bcside_artvisc(XA, YA, NX, NY, E, std::as_const(U).view(), std::as_const(UX).view(), std::as_const(UY).view(),
                       std::as_const(W).view(), SIDE.view());
        for (int j = 1; j <= 4; ++j)
            for (int i = 2; i <= 3; ++i) PT(i, j) = SIDE(i, j);
    }
    const bool viscous = cmat2.REYNOLD < 1.0e8;
    if (viscous) {
        C(2, 2) = C(3, 3) = 1 / eps;
    } else {
        C(2, 2) = NX * NX / eps;
        C(2, 3) = C(3, 2) = NX * NY / eps;
        C(3, 3) = NY * NY / eps;
    }
    if (t) bcwalle_show(t, "AFTER PENALTY...", C);
    // The convective flux through the wall is that of a state with no normal velocity: the
    // pressure on the momenta, nothing on mass and energy. The flux of the state itself would
    // carry mass and energy through the wall by the normal velocity the penalty leaves, which
    // grows with EPSPENAL.
    const double p = W(4);
    G(1) = G(4) = 0;
    G(2) = -ctime_.DT * p * NX;
    G(3) = -ctime_.DT * p * NY;
    if (t) bcwalle_show(t, "AFTER 104...", C);
    if (viscous) {
        double TWALL = 0, QWALL = 0;
        solwall(1, TWALL, QWALL);
        C(4, 4) = 1 / eps;
        C(4, 1) = -(U(4) / U(1)) / eps;
        G(4) = (W(1) * TWALL / cmat21.W(2) - U(4)) / eps;
        if (t) bcwalle_show(t, "AFTER VISCOUS...", C);
    }
}

}  // namespace bostra
