// outnorm, userfn: the outward normal of an element side and the derived flow quantities of
// the plots.
#include <cmath>
#include <string>
#include <utility>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "evalexp/evalexp.hpp"
#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// How far off its wall side a point may lie and still count as on it: 1.0E-10 in single
// precision.
constexpr double kUserfnWallTol = static_cast<double>(1.0e-10f);

}  // namespace

// The side's tangent is read off the element map and turned by a right angle, so the result points
// outward only where the map has a positive determinant (vertices counterclockwise). The side
// needs a nonzero tangent at S, because its length divides both components.
void outnorm(int NEL, int IS, double S, double& RNX, double& RNY) {
    double xi = S, eta = -1;
    if (IS == 2) xi = 1, eta = S;
    if (IS == 3) xi = S, eta = 1;
    if (IS == 4) xi = -1, eta = S;
    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NEL, XNOD.view());
    double XXI = 0, XETA = 0, YXI = 0, YETA = 0, X = 0, Y = 0, XIX = 0, XIY = 0, ETAX = 0, ETAY = 0, DETJ = 0;
    bjcbian(std::as_const(XNOD).view(), xi, eta, XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ);
    // The signs make the tangent run counterclockwise round the element: sides 1 and 2 follow
    // growing xi and eta, sides 3 and 4 run against them.
    double tx = XXI, ty = YXI;
    if (IS == 2) tx = XETA, ty = YETA;
    if (IS == 3) tx = -XXI, ty = -YXI;
    if (IS == 4) tx = -XETA, ty = -YETA;
    const double t = std::hypot(tx, ty);
    // (ty, -tx) is the tangent turned clockwise: on side 1 of an axis-parallel element the tangent
    // direction (1, 0) becomes the normal (0, -1).
    RNX = ty / t;
    RNY = -tx / t;
}

// CVECT holds the density, the two momenta and the total energy per unit volume; convert supplies
// the primitive state. Each newly computed result is stored in USERFNLAST through keep, so what
// codes 2 to 4 return off the wall depends on the order in which points are asked for.
double userfn(int NEL, double XI, double ETA, rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX,
              rt::fvec<const double> CVECTY, int ICASE) {
    const gutil::Trace t(gutil::routine<"userfn">, "USERFN");
    rt::Arr1<double, 4> W;
    convert(CVECT, W.view());
    const double rho = W(1), u = W(2), v = W(3), p = W(4);
    double RNX = 1, RNY = 0;
    if (ICASE >= 2 && ICASE <= 4) {
        rt::Arr1<int, 8> IBC;
        decod2(NEL, 4, IBC);
        int IS = 0;
        // The search stops at the lowest-numbered wall side: in a corner element with walls on
        // sides 1 and 2, only points on eta = -1 get a new value.
        for (int s = 1; s <= 4 && IS == 0; ++s)
            if (IBC(4 + s) == 2) IS = s;
        if (IS > 0) {
            const double off[5] = {0, std::fabs(ETA + 1), std::fabs(XI - 1), std::fabs(ETA - 1), std::fabs(XI + 1)};
            // Off the wall side the plots keep the value of the last point.
            if (off[IS] > kUserfnWallTol) return cbndrun.USERFNLAST;
            const double S = IS == 1 || IS == 3 ? XI : ETA;
            outnorm(NEL, IS, S, RNX, RNY);
            int IFLAG = 0;
            // Must follow outnorm: it receives the side's own normal and may put an averaged one
            // in its place at an end of the side.
            bcoef1(NEL, IS, S, RNX, RNY, IFLAG);
            if (t) t.value("NEL", NEL).value("IS", IS).value("XI", XI).value("IFLAG", IFLAG);
        } else if (!cbndrun.WALLMSG) {
            cbndrun.WALLMSG = true;
            rt::term_write(rt::fmt::free("USERFN - SOLID WALL NOT FOUND, NEL=", NEL));
            rt::term_write("cases 2,3,4 cannot be used with twodim/tridim option !!!");
            ffld::pause_();
        }
        if (t) t.value("RNX", RNX).value("RNY", RNY);
    }
    auto keep = [](double value) { return cbndrun.USERFNLAST = value; };
    const double q2 = u * u + v * v;
    const double e = CVECT(4) / rho - q2 / 2;
    const double Tf = cmat21.W(2), T = Tf * e;
    // Quotient rule on the conserved variables: rho = 2, u = 3, (rho u)_x = 4 and rho_x = 1 give
    // u_x = (4 - 3 * 1) / 2 = 0.5.
    const double ux = (CVECTX(2) - u * CVECTX(1)) / rho, uy = (CVECTY(2) - u * CVECTY(1)) / rho;
    const double vx = (CVECTX(3) - v * CVECTX(1)) / rho, vy = (CVECTY(3) - v * CVECTY(1)) / rho;
    double value = 0;
    switch (ICASE) {
    case 2: {
        // The indicator of the element's row in the array the boundary-layer adaptivity chose;
        // none chosen, or one that does not lie in the work array, gives 0.
        int NELNO = 0;
        findno(NEL, NELNO);
        const long k = static_cast<long>(cadaptb.IADAPTB) + NELNO - 1;
        if (cadaptb.IADAPTB <= 0 || k < 1 || k > kWorkWords) return keep(0.0);
        return keep(cwrksp.WRKSP(static_cast<int>(k)));
    }
    case 3: {
        double RMU = 0, RLAM = 0, TXX = 0, TYY = 0, TXY = 0;
        getvisc(T, RMU, RLAM);
        stresses(CVECT, CVECTX, CVECTY, RLAM, RMU, TXX, TYY, TXY);
        const double sx = TXX * RNX + TXY * RNY, sy = TXY * RNX + TYY * RNY;
        // The cross product of normal and traction keeps only the tangential part. With the normal
        // (0, -1) and TXY = 0.5 as the sole stress, the traction is (-0.5, 0) and the value is 1.
        value = -2 * (RNX * sy - RNY * sx);
        break;
    }
    case 4: {
        double RMU = 0, RLAM = 0;
        getvisc(T, RMU, RLAM);
        const double Et = CVECT(4) / rho;
        const double Etx = CVECTX(4) / rho - (Et / rho) * CVECTX(1), Ety = CVECTY(4) / rho - (Et / rho) * CVECTY(1);
        // Taking the kinetic part off the gradient of E / rho leaves the gradient of e, which Tf
        // turns into that of the temperature. The minus sign below makes heat flowing along the
        // outward normal positive.
        const double ex = Etx - (u * ux + v * vx), ey = Ety - (u * uy + v * vy);
        const double qn = -(RNX * Tf * ex + RNY * Tf * ey) * RMU / cmat21.W(1);
        value = 2 * qn;
        break;
    }
    case 5: value = rho; break;
    case 6: value = u; break;
    case 7: value = v; break;
    case 8: value = p; break;
    case 9:
    case 10:
    case 11: rt::term_write("CALL TO A WRONG ROUTINE: USERFN !!!"); return keep(0.0);
    case 12: value = T; break;
    case 13: {
        double RMU = 0, RLAM = 0, TXX = 0, TYY = 0, TXY = 0;
        getvisc(T, RMU, RLAM);
        stresses(CVECT, CVECTX, CVECTY, RLAM, RMU, TXX, TYY, TXY);
        return keep((TXX * ux + TYY * vy + TXY * (uy + vx)) / (e * rho));
    }
    default: value = std::sqrt(q2) / std::sqrt(cmat.GAMMA * p / rho); break;
    }
    const int IRES = evalexp::ifcompo("RESCALE", 7);
    if (IRES > 0) value = evalexp::userf(NEL, value, 0.0, CVECT, CVECTX, CVECTY, IRES);
    // The rescaled value is the one stored, so a later point off the wall returns it without
    // rescaling it again.
    return keep(value);
}

}  // namespace bostra
