// artvisc: the artificial viscosity of the flow scheme at one point of an element.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "runtime/widen.hpp"

namespace bostra {

namespace {

// Thresholds written in single precision, widened.
constexpr double kArtviscTip = rt::widen(1.0e-10f);
constexpr double kArtviscNorm = rt::widen(1.0e-10f);
constexpr double kArtviscNorm3 = rt::widen(1.0e-5f);
constexpr double kArtviscRoot2 = rt::widen(1.41f);

// The model's name on the terminal, once in the run.
void artvisc_label(std::string_view text, int IVISCFL) {
    if (cartvlab.LABEL) return;
    cartvlab.LABEL = true;
    rt::term_write(rt::fmt::free(text, IVISCFL));
}

// What the models read of the point, each computed when a model first asks for it.
struct ArtviscPoint {
    double DT, DH, VISCOEFF;
    double BXX, BXY, BYX, BYY;
    double XIX, XIY, ETAX, ETAY;
    rt::fvec<const double> CVECT, CVECTX, CVECTY, UVECT;
    double u = 0, v = 0, DUDX = 0, DUDY = 0, DVDX = 0, DVDY = 0;
    double gnorm = 0, vel = 0, RX0 = 0, RY0 = 0, RK0 = 0;

    // The element length along r: 2 |J^T r| through the reference vector e (0 on a singular map).
    double h_r() const {
        // The vector e is J^T r up to the factor 1/det, which the normalisation removes. On an
        // axis-parallel rectangle 0.4 wide with r = (1, 0), e is (1, 0), BXX is 0.2 and the length
        // is 2 * 0.2 = 0.4, the width.
        double exi = RX0 * ETAY - RY0 * ETAX;
        double eeta = RY0 * XIX - RX0 * XIY;
        const double en = std::hypot(exi, eeta);
        if (!(en > 0)) return 0;
        exi /= en;
        eeta /= en;
        return 2 * std::fabs(RX0 * (BXX * exi + BXY * eeta) + RY0 * (BYX * exi + BYY * eeta));
    }
    // The gradient of the velocity component along r, and along its normal.
    double Dr() const { return std::hypot(DUDX * RX0 + DVDX * RY0, DUDY * RX0 + DVDY * RY0); }
    double Dn() const { return std::hypot(DVDX * RX0 - DUDX * RY0, DVDY * RX0 - DUDY * RY0); }

    // The residual norms: AUX1 = R^T S R with R = A U_x + B U_y, and N1, N2, N3.
    struct Norms {
        double AUX1, N1, N2, N3;
    };
    Norms norms() const {
        rt::Arr2<double, 4, 4> S, SX, SY, A, B;
        symmetre(CVECT, CVECTX, CVECTY, S.view(), SX.view(), SY.view());
        // jacobmat takes the primitive state, symmetre above the conserved one; the types are the
        // same, so an exchange would compile and spoil the norms.
        jacobmat(UVECT, A.view(), B.view());
        rt::Arr1<double, 4> R, SR, SUX, SUY;
        for (int i = 1; i <= 4; ++i) {
            R(i) = 0;
            for (int j = 1; j <= 4; ++j) R(i) += A(i, j) * CVECTX(j) + B(i, j) * CVECTY(j);
        }
        for (int i = 1; i <= 4; ++i) {
            SR(i) = SUX(i) = SUY(i) = 0;
            for (int j = 1; j <= 4; ++j) {
                SR(i) += S(i, j) * R(j);
                SUX(i) += S(i, j) * CVECTX(j);
                SUY(i) += S(i, j) * CVECTY(j);
            }
        }
        double AUX1 = 0, XX = 0, YY = 0, XY = 0;
        for (int i = 1; i <= 4; ++i) {
            AUX1 += R(i) * SR(i);
            XX += CVECTX(i) * SUX(i);
            YY += CVECTY(i) * SUY(i);
            XY += CVECTX(i) * SUY(i);
        }
        // With the element size h, N1 scales as 1/h^2 and N2 as h^2. So sqrt(AUX1 / N1) carries a
        // length, while sqrt(AUX1 / N2) carries an inverse length, which the J J^T of shape 4
        // turns back into a length.
        const double N1 = (XIX * XIX + ETAX * ETAX) * XX + 2 * (XIX * XIY + ETAX * ETAY) * XY +
                          (XIY * XIY + ETAY * ETAY) * YY;
        const double N2 = (BXX * BXX + BXY * BXY) * XX + 2 * (BXX * BYX + BXY * BYY) * XY + (BYX * BYX + BYY * BYY) * YY;
        return {AUX1, N1, N2, XX + YY};
    }
    // VISCOEFF DT sqrt(AUX1/N), 0 when N is at most the single-precision 1.0E-10.
    double residual(double AUX1, double N) const { return N <= kArtviscNorm ? 0.0 : VISCOEFF * DT * std::sqrt(AUX1 / N); }

    // The coefficient of model digit a with the element length h.
    double coefficient(int a, double h) const {
        // Models 3, 6 and 9 do not use h, so the last digit of IVISCFL leaves their coefficient
        // unchanged.
        const double h2dt = VISCOEFF * h * h * DT;
        switch (a) {
        // The gradient of q^2/2 is q times that of q, so gnorm / vel is the gradient of the speed.
        // vel is nonzero here, because artvisc returns before any model when gnorm vanishes.
        case 1: return h2dt * (gnorm / vel);
        case 2: return h2dt * RK0;
        case 3: {
            const Norms n = norms();
            return residual(n.AUX1, n.N1);
        }
        case 4: return h2dt * Dr();
        case 5: {
            const double dr = Dr(), dn = Dn();
            // The gradient along the normal counts a quarter, 0.0625 being 0.25^2. In the shear
            // flow u = y, v = 0 at y > 0, r is (0, 1), dr is 0 and dn is 1: model 4 gives 0, this
            // one 0.25 h2dt.
            return h2dt * std::sqrt(dr * dr + dn * dn * 0.0625);
        }
        case 6: {
            const Norms n = norms();
            return residual(n.AUX1, n.N2);
        }
        case 7: {
            const double dr = Dr(), q = gnorm / vel;
            return h2dt * std::sqrt(q * q * 0.0625 + dr * dr);
        }
        case 8: {
            const double M = h2dt * Dr();
            const Norms n = norms();
            const double Q = 2 * residual(n.AUX1, n.N1);
            return std::sqrt(M * M + Q * Q) / kArtviscRoot2;
        }
        case 9: {
            const Norms n = norms();
            if (n.N3 <= kArtviscNorm3) return 0.0;
            const double c = std::sqrt(cmat.GAMMA * UVECT(4) / UVECT(1));
            const double VEL = std::max(std::fabs(u), std::fabs(v));
            return VISCOEFF * DT * (n.AUX1 / n.N3) * std::fabs(DH) / (VEL + c);
        }
        default: return 0.0;
        }
    }
};

// AVVkl = RK times the blocks 1, 3, 2, 4 of the natural operator (added to what they hold).
void artvisc_natural(rt::fvec<const double> CVECT, double RK, rt::fmat<double> AVV11, rt::fmat<double> AVV12,
                     rt::fmat<double> AVV21, rt::fmat<double> AVV22) {
    rt::Arr3<double, 4, 4, 4> RR0;
    viscrr0(CVECT, RR0.view());
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) {
            // The last index of RR0 counts the blocks by column, 11, 21, 12, 22, which makes block
            // 12 number 3. Adding relies on artvisc having zeroed the blocks.
            AVV11(i, j) += RK * RR0(i, j, 1);
            AVV12(i, j) += RK * RR0(i, j, 3);
            AVV21(i, j) += RK * RR0(i, j, 2);
            AVV22(i, j) += RK * RR0(i, j, 4);
        }
}

}  // namespace

// Finds the direction r in which q^2/2 changes fastest, then lets IVISCFL choose: 0 to 100 names a
// fixed model, 101 to 999 is read digit by digit. Scalar and tensor models run to the end, where
// one symmetric 2 x 2 tensor serves all four equations; the natural operator fills whole 4 x 4
// blocks and returns early. The density must be nonzero, and UVECT must be the primitive state of
// CVECT.
void artvisc(int IVISCFL, double VISCOEFF, double DT, double DH, double XA, double YA, double BXX, double BXY,
             double BYX, double BYY, double XIX, double XIY, double ETAX, double ETAY, rt::fvec<const double> CVECT,
             rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY, rt::fvec<const double> UVECT,
             rt::fmat<double> AVV11, rt::fmat<double> AVV12, rt::fmat<double> AVV21, rt::fmat<double> AVV22) {
    const gutil::Trace t(gutil::routine<"artvisc">, "ARTVISC");
    const gutil::Trace t1(gutil::routine<"artvisc1">, "ARTVISC1");
    // Cleared before any test, so that a return without a model means zero viscosity and not the
    // caller's old contents.
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) AVV11(i, j) = AVV12(i, j) = AVV21(i, j) = AVV22(i, j) = 0;
    double AV11 = 0, AV12 = 0, AV22 = 0;

    // DYTIP is tested first, so a box of zero height ends the test before the division by it. The
    // limits are strict: a point on the edge is outside.
    const bool tip = ctip.DYTIP > kArtviscTip && std::fabs(XA - ctip.XTIP) / ctip.DXTIP < 1 &&
                     std::fabs(YA - ctip.YTIP) / ctip.DYTIP < 1;

    ArtviscPoint P{DT, DH, VISCOEFF, BXX, BXY, BYX, BYY, XIX, XIY, ETAX, ETAY, CVECT, CVECTX, CVECTY, UVECT};
    const double rho = CVECT(1);
    P.u = UVECT(2);
    P.v = UVECT(3);
    P.DUDX = (CVECTX(2) - P.u * CVECTX(1)) / rho;
    P.DUDY = (CVECTY(2) - P.u * CVECTY(1)) / rho;
    P.DVDX = (CVECTX(3) - P.v * CVECTX(1)) / rho;
    P.DVDY = (CVECTY(3) - P.v * CVECTY(1)) / rho;
    const double gx = P.u * P.DUDX + P.v * P.DVDX, gy = P.u * P.DUDY + P.v * P.DVDY;
    P.gnorm = std::hypot(gx, gy);
    t.value("IVISCFL", IVISCFL).value("VISCOEFF", VISCOEFF).value("DT", DT).value("DH", DH).value("XA", XA).value("YA", YA);
    t.array("CVECT", CVECT).array("CVECTX", CVECTX).array("CVECTY", CVECTY).array("UVECT", UVECT);
    t.value("DUDX", P.DUDX).value("DUDY", P.DUDY).value("DVDX", P.DVDX).value("DVDY", P.DVDY);
    // No model acts where the gradient of q^2/2 vanishes (a uniform flow, a point at rest).
    if (!(P.gnorm >= 1.0e-20)) return;
    P.vel = std::hypot(P.u, P.v);
    P.RX0 = gx / P.gnorm;
    P.RY0 = gy / P.gnorm;
    // Only the sum DUDY + DVDX enters, so a rigid rotation gives 0: DUDY = 1 and DVDX = -1 cancel.
    P.RK0 = std::fabs(P.DUDX * P.RX0 * P.RX0 + (P.DUDY + P.DVDX) * P.RX0 * P.RY0 + P.DVDY * P.RY0 * P.RY0);
    t.value("RX0", P.RX0).value("RY0", P.RY0).value("RK0", P.RK0);

    if (IVISCFL >= 0 && IVISCFL <= 100) {
        switch (IVISCFL) {
        case 0: {
            artvisc_label("LAPIDUS (MODIFIEDL H) ARTIFICIAL VISCOSITY, IVISCFL=", IVISCFL);
            const double h = P.h_r();
            // Models 0, 1 and 3 leave VISCOEFF out, so changing it has no effect on them.
            AV11 = AV22 = h * h * (P.gnorm / P.vel) * DT;
            break;
        }
        case 1:
            artvisc_label("LAPIDUS (CLASSICAL H) ARTIFICIAL VISCOSITY, IVISCFL=", IVISCFL);
            AV11 = DH * DH * std::fabs(P.DUDX) * DT;
            AV22 = DH * DH * std::fabs(P.DVDY) * DT;
            break;
        case 2: {
            artvisc_label("MORGAN (NEW H) ARTIFICIAL VISCOSITY, IVISCFL=", IVISCFL);
            const double RK = VISCOEFF * DT * DH * DH * P.RK0;
            t.value("RK", RK);
            // RK r r^T acts along r only: r = (0.6, 0.8) gives 0.36, 0.64 and 0.48 times RK for
            // AV11, AV22 and AV12.
            AV11 = RK * P.RX0 * P.RX0;
            AV22 = RK * P.RY0 * P.RY0;
            AV12 = RK * P.RX0 * P.RY0;
            break;
        }
        case 3:
        case 4: {
            artvisc_label("STRETCHING-RATE ARTIFICIAL VISCOSITY, IVISCFL=", IVISCFL);
            // Model 3 takes the direction in the reference coordinates, model 4 in the physical
            // ones; both map it by J.
            const double Gx = IVISCFL == 3 ? BXX * gx + BYX * gy : gx;
            const double Gy = IVISCFL == 3 ? BXY * gx + BYY * gy : gy;
            const double G2 = Gx * Gx + Gy * Gy;
            // On a square of side DH, J is DH/2 times the identity, so in model 3 G2 is |g|^2
            // DH^2/4 and the test stops |g| below 1.0E-10.
            if (G2 < DH * DH * 1.0e-20 / 4) return;
            const double G = std::sqrt(G2), RX = Gx / G, RY = Gy / G;
            // The factor 4 makes up for J holding half lengths: on a square of side 0.1, JP1 is
            // 0.05 RX, and 4 * 0.05^2 = 0.1^2.
            const double K = std::fabs(P.DUDX * RX * RX + (P.DUDY + P.DVDX) * RX * RY + P.DVDY * RY * RY) * 4 * DT *
                             (IVISCFL == 4 ? VISCOEFF : 1.0);
            const double JP1 = BXX * RX + BXY * RY, JP2 = BYX * RX + BYY * RY;
            t.value("RX", RX).value("RY", RY);
            AV11 += K * JP1 * JP1;
            AV12 += K * JP2 * JP1;
            AV22 += K * JP2 * JP2;
            break;
        }
        case 7: {
            artvisc_label("SUPG ARTIFICIAL VISCOSITY, IVISCFL=", IVISCFL);
            const ArtviscPoint::Norms n = P.norms();
            t.value("AUX1", n.AUX1).value("AUX2", n.N1);
            AV11 = AV22 = P.residual(n.AUX1, n.N1);
            break;
        }
        case 8: {
            artvisc_label("NATURAL-ARTIFICIAL VISCOSITY, IVISCFL=", IVISCFL);
            const double RK = VISCOEFF * DT * DH * DH * P.RK0;
            t.value("RK", RK);
            artvisc_natural(CVECT, RK, AVV11, AVV12, AVV21, AVV22);
            t1.matrix("AVV11", AVV11, 1, 4, 1, 4).matrix("AVV12", AVV12, 1, 4, 1, 4);
            t1.matrix("AVV21", AVV21, 1, 4, 1, 4).matrix("AVV22", AVV22, 1, 4, 1, 4);
            // Must not run on to the end: the last loop would overwrite the diagonals of the
            // blocks with zeros.
            return;
        }
        default: return;
        }
    } else if (IVISCFL >= 101 && IVISCFL <= 999) {
        artvisc_label("U N I V E R S A L ARTIFICIAL VISCOSITY, IVISCFL=", IVISCFL);
        // 421 splits into coefficient model 4, shape 2 and last digit 1, which takes the length
        // along r; any other last digit takes DH.
        const int a = IVISCFL / 100;
        int shape = IVISCFL / 10 % 10;
        const double h = IVISCFL % 10 == 1 ? P.h_r() : DH;
        double RK = P.coefficient(a, h);
        if (tip) {
            // The weight is 1 at the tip and falls to 0 at the edge of the box. Halfway out in
            // both directions it is 0.5 * 0.5 = 0.25, giving 0.75 of the chosen coefficient plus
            // 0.25 of model 7.
            const double VISC1 =
                (1 - std::fabs(YA - ctip.YTIP) / ctip.DYTIP) * (1 - std::fabs(XA - ctip.XTIP) / ctip.DXTIP);
            t.value("VISC1", VISC1).value("VISC2", 1 - VISC1);
            RK = RK * (1 - VISC1) + VISC1 * P.coefficient(7, h);
            // Inside the box the viscosity is isotropic whatever the shape digit says, even where
            // the weight is small.
            shape = 1;
        }
        t.value("RK", RK);
        switch (shape) {
        case 1:
            AV11 = AV22 = RK;
            break;
        case 2:
            AV11 = RK * P.RX0 * P.RX0;
            AV22 = RK * P.RY0 * P.RY0;
            AV12 = RK * P.RX0 * P.RY0;
            break;
        case 3:
            artvisc_natural(CVECT, RK, AVV11, AVV12, AVV21, AVV22);
            return;
        case 4:
            // This is RK J J^T: an axis-parallel rectangle of 0.4 by 0.2 gets 0.04 RK in x, 0.01
            // RK in y and no cross term.
            AV11 = RK * (BXX * BXX + BXY * BXY);
            AV22 = RK * (BYX * BYX + BYY * BYY);
            AV12 = RK * (BXX * BYX + BXY * BYY);
            break;
        // Outside the tip box, shape digits 0 and 5 to 9 leave the blocks zero.
        default: return;
        }
    } else {
        // Codes above 999 (and negative ones) name no model.
        return;
    }
    t1.value("AV11", AV11).value("AV12", AV12).value("AV21", AV12).value("AV22", AV22);
    for (int i = 1; i <= 4; ++i) {
        // Each equation, the one for density included, gets the same tensor, with no coupling
        // between equations.
        AVV11(i, i) = AV11;
        AVV12(i, i) = AVV21(i, i) = AV12;
        AVV22(i, i) = AV22;
    }
}

}  // namespace bostra
