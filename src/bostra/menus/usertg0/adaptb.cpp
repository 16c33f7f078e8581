// adaptb: refinement of the flow mesh along solid walls from the wall shear and heat flux.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "runtime/widen.hpp"

namespace bostra {

namespace {

constexpr int kAdaptbWall = 2;      // the boundary number of a solid wall
// The first index of adaptb_word runs from 1 to this length; a row above it would land in the next
// indicator's array.
constexpr int kAdaptbArray = 8000;  // words of each indicator array in cwrksp
constexpr int kAdaptbListMax = 1000;
// The divisors of the direction indicator: about twice and once ln 2 (single precision).
constexpr double kAdaptbLn4 = rt::widen(1.386f), kAdaptbLn2 = rt::widen(0.693f);

// The middle of side s in master coordinates.
constexpr double kAdaptbXi[5] = {0, 0, 1, 0, -1}, kAdaptbEta[5] = {0, -1, 0, 1, 0};

void adaptb_say(const std::string& line) { rt::term_write(line); }

// The element's first side on the wall, 0 when none.
int adaptb_wall_side(int NEL) {
    // Entries 5 to 8 of IBC are the boundary numbers of sides 1 to 4. The lowest wall side wins,
    // so an element with two sides on the wall is measured on one of them only.
    rt::Arr1<int, 8> IBC;
    decod2(NEL, 4, IBC.view());
    for (int s = 1; s <= 4; ++s)
        if (IBC(4 + s) == kAdaptbWall) return s;
    return 0;
}

// The four indicators lie one after another in WRKSP. Row 5 of indicator 3, for example, is word 2
// * 8000 + 5 = 16005.
double& adaptb_word(int NO, int IWS) { return cwrksp.WRKSP((IWS - 1) * kAdaptbArray + NO); }

int adaptb_row(int NEL) {
    int NO = 0;
    findno(NEL, NO);
    return NO;
}

// An indicator: the wall value's change over its floor; no change is no indicator, also on a
// wall at rest with a zero floor.
double adaptb_ratio(double change, double wall, double floor_) {
    // Returning here also avoids 0/0. Otherwise the larger of wall value and floor divides: a
    // change of 0.2 on a wall value of -0.5 with floor 1 gives 0.2.
    if (change == 0) return 0;
    return change / std::max(std::fabs(wall), floor_);
}

// The answers asked for between the two passes of adaptb. The two references are the floors in
// adaptb_ratio; IWD selects the power of the element size in the direction indicator.
struct AdaptbPass2 {
    double TAUREF = 0, HFLUXREF = 0;
    int IWD = 1;
};

// Pass 2 for one wall element: the indicators into cwrksp; returns max(I1, I2).
double adaptb_indicators(int NEL, const WallPoint& P, const AdaptbPass2& c) {
    const gutil::Trace t(gutil::routine<"adaptb">, "ADAPTB", NEL);
    // Master coordinates run from -1 to 1, so a side is twice as long as its tangent vector. L1
    // and L2 also scale the tangents to the unit directions e1 and e2.
    const double L1 = std::hypot(P.XXI, P.YXI), L2 = std::hypot(P.XETA, P.YETA);
    const double HX = 2 * L1, HY = 2 * L2;
    const double e1x = P.XXI / L1, e1y = P.YXI / L1, e2x = P.XETA / L2, e2y = P.YETA / L2;

    rt::Arr1<double, 4> C, CXI, CETA, C11, C22, C12;
    // Of these results only the second derivatives C11, C22 and C12 are used below; the values and
    // first derivatives at the wall point are already in P.
    solevalu2(4, NEL, P.XI, P.ETA, P.UEL.view(), P.PHI.view(), P.PHIX.view(), P.PHIY.view(), P.XXI, P.XETA, P.YXI,
              P.YETA, C.view(), CXI.view(), CETA.view(), C11.view(), C22.view(), C12.view());

    // The interpolation errors along the two directions, and their ratio over the components
    // whose first error is not 0.
    const double s1 = c.IWD == 2 ? HX * HX * HX * HX : HX * HX;
    const double s2 = c.IWD == 2 ? HY * HY * HY * HY : HY * HY;
    double RMIN = 1e10, RMAX = 0;
    bool any = false;
    for (int i = 1; i <= 4; ++i) {
        const double E1 = s1 * (HX * HY) * C11(i) * C11(i);
        const double E2 = s2 * (HX * HY) * C22(i) * C22(i);
        // Skipped because E1 is the divisor. If this happens for all four components, any stays
        // false and D becomes 0, which asks for no preferred direction.
        if (E1 == 0) continue;
        any = true;
        RMIN = std::min(RMIN, E2 / E1);
        RMAX = std::max(RMAX, E2 / E1);
    }

    // The second derivative normal to the wall, over half the element's height across it.
    const double DET = e1x * e2y - e2x * e1y;
    // a and b are the components of the normal in the directions e1 and e2, n = a e1 + b e2. They
    // are solved for with DET because the two directions need not be perpendicular.
    const double a = (P.RNX * e2y - P.RNY * e2x) / DET, b = (P.RNY * e1x - P.RNX * e1y) / DET;
    const double h = (P.S == 1 || P.S == 3) ? HY * std::fabs(P.RNX * e2x + P.RNY * e2y)
                                            : HX * std::fabs(P.RNX * e1x + P.RNY * e1y);
    rt::Arr1<double, 4> W;
    for (int i = 1; i <= 4; ++i) {
        // The second derivative along n follows from n = a e1 + b e2, with the mixed term counted
        // twice.
        const double CNN = C11(i) * a * a + 2 * C12(i) * a * b + C22(i) * b * b;
        W(i) = std::fabs(CNN) * h / 2;
    }
    const double rho = P.RHO;
    // Dividing the momentum changes W(2) and W(3) by the density makes them changes of velocity
    // gradient; times the viscosity they are a change of shear stress, comparable with TAUT.
    const double I1 = adaptb_ratio(P.RMU * (std::fabs(P.RNY * W(2) / rho) + std::fabs(P.RNX * W(3) / rho)), P.TAUT,
                                   c.TAUREF);
    // The same for the heat flux: the changes of energy and density gradient are turned into one
    // of temperature gradient and multiplied by the conductivity. The absolute value is of the
    // sum, so the two parts can cancel.
    const double I2 = adaptb_ratio(
        P.RKAPPA * std::fabs(cmat21.W(2) * (W(4) / rho + P.E * W(1) / (rho * rho))), P.Q, c.HFLUXREF);

    // R leaves 1 only when all counted components agree on the direction, and then takes the ratio
    // nearest to 1. Ratios 4 and 16 give 4, 0.25 and 0.5 give 0.5, while 0.5 and 4 leave 1.
    double R = 1;
    if (any) {
        if (RMIN > 1)
            R = RMIN;
        else if (RMAX < 1)
            R = RMAX;
    }
    // Positive D means the larger error is along the second direction, negative along the first. R
    // = 4 gives about 2 with IWD 1 and about 1 with IWD 2. R is 0 when every E2 counted is 0, and
    // the logarithm must not be taken.
    const double D = (!any || R <= 0) ? 0.0 : std::log(R) / (c.IWD == 2 ? kAdaptbLn4 : kAdaptbLn2);

    const int NO = adaptb_row(NEL);
    adaptb_word(NO, 1) = std::max(I1, I2);
    adaptb_word(NO, 2) = I1;
    adaptb_word(NO, 3) = I2;
    adaptb_word(NO, 4) = D;
    t.value("HX", HX).value("HY", HY).array("CVECT11", C11.view()).array("CVECT22", C22.view());
    return std::max(I1, I2);
}

// The list of candidates and the counts of its three kinds.
struct AdaptbList {
    // Each entry is 100 * NEL + K, with K 0 for an isotropic split and 1 or 2 for the one-way
    // splits; adaptb_refine takes it apart again.
    rt::Arr1<int, kAdaptbListMax> LISTRE;
    int MLISTRE = 0;
    int irefi = 0, irefh = 0, irefv = 0;
};

// Rebuilds the list from the indicators in cwrksp without touching the mesh, so it can be repeated
// with other thresholds. Candidates are wall elements without sons; an element that is already
// split is represented by its descendants.
void adaptb_select(AdaptbList& L, double A2, double B31, double B32) {
    L.MLISTRE = L.irefi = L.irefh = L.irefv = 0;
    bool overflow = false;
    int wanted = 0;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        const int S = adaptb_wall_side(NEL);
        if (S == 0) continue;
        int IFS = 0;
        findfs(NEL, IFS);
        if (IFS != 0) continue;
        const int NO = adaptb_row(NEL);
        const double V = adaptb_word(NO, 1);
        // An indicator equal to A2 still qualifies, so a threshold of 0 turns no wall element away
        // here.
        if (A2 > V) continue;
        ++wanted;
        // wanted goes on counting past the limit so that the message can tell how many candidates
        // there were; LISTRE itself is never written beyond its end.
        if (wanted > kAdaptbListMax) {
            // The list is full: the rest of the candidates are dropped, the step goes on with
            // the first 1000.
            overflow = true;
            continue;
        }
        // A one-way split is chosen only when the larger error lies across the wall: the second
        // direction for sides 1 and 3, the first for sides 2 and 4. With B31 = 1 and D = 1.5,
        // element 37 is listed as 3701 if its wall is side 1, but as 3700, isotropic, if it is
        // side 2.
        const double D = adaptb_word(NO, 4);
        const bool across = S == 1 || S == 3;
        int K = 0;
        if (D > B31) {
            if (!across) adaptb_say(rt::fmt::free("HORIZONTAL ??? isotropic"));
            K = across ? 1 : 0;
        } else if (D < -B32) {
            if (across) adaptb_say(rt::fmt::free("VERTICAL ???  isotropic"));
            K = across ? 0 : 2;
        }
        (K == 0 ? L.irefi : K == 1 ? L.irefh : L.irefv) += 1;
        L.LISTRE(++L.MLISTRE) = 100 * NEL + K;
        gutil::Trace(gutil::routine<"adaptb">, "ADAPTB1", NEL).value("NEL", NEL).value("V", V).value("D", D);
    }
    if (overflow) adaptb_say(rt::fmt::free("MLISTRE TO SMALL", kAdaptbListMax, wanted));
    adaptb_say(rt::fmt::free("ELEMENTS TO BE REFINED: irefi,irefh,irefv=", L.irefi, L.irefh, L.irefv));
}

// The exclusion set: asked again until the card names a set that exists.
void adaptb_exclusion() {
    for (;;) {
        adaptb_say(rt::fmt::free("EXCLUDE REFINEMENTS IN ELSET=?"));
        // ELSET=name or number, and nothing else on its card.
        (void)read_tool_answer(kAdaptbExclusion);
        // Set anew before every lookup; adaptb_refine takes a value of 1 to mean that no element
        // is to be excluded.
        csetf.ISETC = 1;
        // MODE carries the request in and the outcome out, so it must be reset on each round; 0 on
        // return ends the questions.
        int MODE = kSetLookup;
        fset(ffld::taken().value("ELSET"), MODE);
        if (MODE == 0) return;
    }
}

// Splits the listed elements in list order and gives the new ones an estimated indicator, because
// pass 2 is not run again before a further round of selection.
void adaptb_refine(const AdaptbList& L, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const int LDIM = static_cast<int>(UNEW.ld());
    for (int k = 1; k <= L.MLISTRE; ++k) {
        const int NEL = L.LISTRE(k) / 100, K = L.LISTRE(k) % 100;
        if (csetf.ISETC != 1) {
            int IN = 0;
            findst(NEL, IN);
            if (IN == 1) continue;
        }
        int IFS = 0;
        // Tested again after the selection, so that an element which has sons by now is not split
        // a second time.
        findfs(NEL, IFS);
        if (IFS != 0) continue;
        // Taken before the split, since half of it is handed on to the new elements.
        const double V = adaptb_word(adaptb_row(NEL), 1);
        if (K == 0) {
            // The flag is raised for the isotropic split alone and must be lowered again straight
            // after it.
            cfreez.IFREEZ = 1;
            refine(NEL, UOLD, UNEW, LDIM);
            cfreez.IFREEZ = 0;
            // An isotropic split leaves two generations: sons S1 and S1 + 1, each with two sons of
            // its own. The four grandsons are the new elements without sons, and they get the
            // halved value, 0.4 for a parent at 0.8.
            int S1 = 0, G1 = 0, G3 = 0;
            findfs(NEL, S1);
            findfs(S1, G1);
            findfs(S1 + 1, G3);
            for (const int G : {G1, G1 + 1, G3, G3 + 1}) adaptb_word(adaptb_row(G), 1) = V / 2;
        } else {
            refinexy(NEL, K, UOLD, UNEW, LDIM);
            // A one-way split makes one generation only, so the two sons themselves take the
            // halved value.
            int S1 = 0;
            findfs(NEL, S1);
            for (const int S : {S1, S1 + 1}) adaptb_word(adaptb_row(S), 1) = V / 2;
        }
    }
}

}  // namespace

// Evaluates the flow at the middle of the element's wall side: solution and gradients first, then
// the normal, the shear stress and the heat flux, which build on them. An element off the wall
// returns with P.S = 0 and nothing else filled in, so callers must test P.S first.
void adaptb_wall(int NEL, rt::fmat<const double> UNEW, WallPoint& P) {
    P.S = adaptb_wall_side(NEL);
    if (P.S == 0) return;
    P.XI = kAdaptbXi[P.S];
    P.ETA = kAdaptbEta[P.S];
    const gutil::Trace t(gutil::routine<"adaptb">, "ADAPTB", NEL);

    rt::Arr2<double, kMaxElementDofs, 4> UE;
    rt::Arr1<int, 9> LOC;
    int NDOF = 0;
    for (int k = 1; k <= 4; ++k) {
        solelm(NEL, NDOF, LOC.view(), UE.view().col(k), UNEW.col(k));
        for (int i = 1; i <= 4; ++i) P.UEL(i, k) = UE(i, k);
    }
    nodcor(NEL, P.XNOD.view());
    double X = 0, Y = 0, SXX = 0, SXY = 0, SYX = 0, SYY = 0, DETJ = 0;
    bjcbian(std::as_const(P.XNOD).view(), P.XI, P.ETA, P.XXI, P.XETA, P.YXI, P.YETA, X, Y, SXX, SXY, SYX, SYY, DETJ);
    rt::Arr1<int, 9> NORD;
    // Order 1 at the four corners and 0 at the other nodes leaves the four corner functions,
    // matching the four values per component kept in UEL.
    for (int j = 1; j <= 9; ++j) NORD(j) = j <= 4 ? 1 : 0;
    rt::Arr1<double, kMaxElementDofs> PHI, PXI, PETA;
    shape2(std::as_const(NORD).view(), P.XI, P.ETA, PHI.view());
    dshap2(std::as_const(NORD).view(), P.XI, P.ETA, PXI.view(), PETA.view());
    for (int i = 1; i <= 4; ++i) {
        P.PHI(i) = PHI(i);
        // Chain rule: the derivatives in master coordinates become derivatives in x and y through
        // the inverse Jacobian terms from bjcbian.
        P.PHIX(i) = PXI(i) * SXX + PETA(i) * SYX;
        P.PHIY(i) = PXI(i) * SXY + PETA(i) * SYY;
    }
    solevalu(4, 4, std::as_const(P.UEL).view(), std::as_const(P.PHI).view(), std::as_const(P.PHIX).view(),
             std::as_const(P.PHIY).view(), P.CVECT.view(), P.CVECTX.view(), P.CVECTY.view());

    // The normal into the element.
    if (P.S == 1 || P.S == 3) {
        // The side's tangent is turned by a right angle, and sg makes it point inwards on both
        // opposite sides. On an upright element side 1 has tangent (1, 0) and normal (0, 1), side
        // 3 the normal (0, -1).
        const double L = std::hypot(P.XXI, P.YXI), sg = P.S == 1 ? 1.0 : -1.0;
        P.RNX = -sg * P.YXI / L;
        P.RNY = sg * P.XXI / L;
    } else {
        const double L = std::hypot(P.XETA, P.YETA), sg = P.S == 2 ? 1.0 : -1.0;
        P.RNX = -sg * P.YETA / L;
        P.RNY = sg * P.XETA / L;
    }

    rt::Arr1<double, 4> W;
    convert(std::as_const(P.CVECT).view(), W.view());
    const double rho = P.CVECT(1), e = P.CVECT(4);
    P.RHO = rho;
    P.U = W(2);
    P.V = W(3);
    P.E = e;
    const double u = P.U, v = P.V;
    // Total energy per unit mass less the kinetic energy is the internal energy, to which the
    // temperature is proportional.
    const double eps = e / rho - (u * u + v * v) / 2;
    P.THETA = cmat21.W(2) * eps;
    // Must come before stresses, which takes both viscosity coefficients.
    getvisc(P.THETA, P.RMU, P.RLAM);
    double TXX = 0, TYY = 0, TXY = 0;
    stresses(std::as_const(P.CVECT).view(), std::as_const(P.CVECTX).view(), std::as_const(P.CVECTY).view(), P.RLAM,
             P.RMU, TXX, TYY, TXY);
    // The traction on the wall is the stress tensor applied to the normal; TAUT is its part along
    // the tangent (-RNY, RNX). Its sign depends on the side's orientation, so the passes use its
    // magnitude.
    const double TX = TXX * P.RNX + TXY * P.RNY, TY = TXY * P.RNX + TYY * P.RNY;
    P.TAUT = -P.RNY * TX + P.RNX * TY;

    // The heat flux from the temperature gradient.
    const double rx = P.CVECTX(1), ry = P.CVECTY(1);
    // The unknowns are per unit volume, so the gradients of velocity and energy need the quotient
    // rule: with m = rho u, ux = (m_x - u rho_x) / rho.
    const double ux = (P.CVECTX(2) - u * rx) / rho, uy = (P.CVECTY(2) - u * ry) / rho;
    const double vx = (P.CVECTX(3) - v * rx) / rho, vy = (P.CVECTY(3) - v * ry) / rho;
    const double EE = e / rho;
    const double Ex = (P.CVECTX(4) - EE * rx) / rho, Ey = (P.CVECTY(4) - EE * ry) / rho;
    const double epsx = Ex - (u * ux + v * vx), epsy = Ey - (u * uy + v * vy);
    const double THX = cmat21.W(2) * epsx, THY = cmat21.W(2) * epsy;
    getvisc(P.THETA, P.RMU, P.RLAM);
    P.RKAPPA = P.RMU / cmat21.W(1);
    // As the normal points into the element, Q is positive when heat flows from the wall into the
    // flow.
    P.Q = -P.RKAPPA * (P.RNX * THX + P.RNY * THY);

    t.matrix("UELNEW", std::as_const(P.UEL).view(), 1, 4, 1, 4)
        .matrix("XY", std::as_const(P.XNOD).view(), 1, 2, 1, 9)
        .value("SXX", SXX)
        .value("SYY", SYY)
        .value("SXY", SXY)
        .array("VV", P.PHI.view())
        .array("VVX", P.PHIX.view())
        .array("VVY", P.PHIY.view())
        .array("CVECT0", P.CVECT.view())
        .array("CVECT2", W.view())
        .value("RNX", P.RNX)
        .value("RNY", P.RNY)
        .value("THETA", P.THETA)
        .value("TAU", P.TAUT)
        .value("TX", TX);
}

// Two passes over the mesh measure the wall and store the indicators; the dialogue then loops over
// display, thresholds, selection and refinement until no further refinement is wanted. The mesh
// changes only in adaptb_refine.
void adaptb(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    auto& fs = flow_services();
    const rt::fmat<const double> UN = UNEW;
    adaptb_say(rt::fmt::free("MESH BEFORE RE- UNREFINEMENTS..."));
    fs.postldem(UOLD, UNEW);

    // Pass 1: the largest wall values.
    adaptb_say(rt::fmt::free("FIND MAX DU/DN...,MAXIMUM FLUXES..."));
    double TAUMAX = 0, HFLUXMAX = 0;
    // Starting from 0, nelcon steps from one element to the next; NEL must therefore be put back
    // to 0 before the second pass.
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        WallPoint P;
        adaptb_wall(NEL, UN, P);
        if (P.S == 0) continue;
        TAUMAX = std::max(TAUMAX, std::fabs(P.TAUT));
        HFLUXMAX = std::max(HFLUXMAX, std::fabs(P.Q));
    }
    adaptb_say(rt::fmt::free("TAUMAX,HFLUXMAX = ", TAUMAX, HFLUXMAX));
    adaptb_say(rt::fmt::free("*************************************"));
    adaptb_say(rt::fmt::free(" "));
    adaptb_say(rt::fmt::free("CAUTION !!! SKIN FRICTION = 2 * TAU"));
    adaptb_say(rt::fmt::free(" "));
    adaptb_say(rt::fmt::free("*************************************"));
    AdaptbPass2 c;
    adaptb_say(rt::fmt::free("SET TAUREF=?"));
    ffld::readr("TAUREF", c.TAUREF);
    adaptb_say(rt::fmt::free("SET HFLUXREF=?"));
    ffld::readr("HFLUXREF", c.HFLUXREF);
    adaptb_say(rt::fmt::free("DIRIND BASED ON H-1 / L-2 NORM ? IWD=1/2"));
    // Only the value 2 selects the fourth power of the element size; any other answer acts as 1.
    ffld::readi("IWD", c.IWD);

    // Pass 2: the indicators.
    double errmax = 0;
    int NELMAX = 0;
    NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        WallPoint P;
        adaptb_wall(NEL, UN, P);
        if (P.S == 0) continue;
        const double I = adaptb_indicators(NEL, P, c);
        // The first wall element is taken whatever its indicator, so NELMAX names an element even
        // when all indicators are 0. It stays 0 only when no element lies on the wall.
        if (NELMAX == 0 || I > errmax) {
            errmax = std::max(errmax, I);
            NELMAX = NEL;
        }
    }
    // Only NELMAX and errmax are results here; the values between them are constants.
    adaptb_say(rt::fmt::free("NELMAX,IEQMAX,cvecmax,dudnma,hym,errmax=", NELMAX, 0, 0.0, 0.0, 0.0, errmax));

    AdaptbList L;
    for (;;) {
        // The indicators on the wall, through quantity 2 of the post-processor.
        for (;;) {
            adaptb_say(rt::fmt::free("DISPLAY ERRORS..."));
            adaptb_say(rt::fmt::free("IWS=1,...,4"));
            int IWS = 0;
            ffld::readi_range("IWS", IWS, 0, 4);
            if (IWS == 0) break;
            // The first word of the chosen array in cwrksp, which the display reads: 1 for IWS =
            // 1, 16001 for IWS = 3.
            cadaptb.IADAPTB = (IWS - 1) * kAdaptbArray + 1;
            fs.postldem(UOLD, UNEW);
        }
        // Every round starts again from 0, not from the thresholds of the round before.
        double A1 = 0, A2 = 0, B31 = 0, B32 = 0;
        adaptb_say(rt::fmt::free("SET A1 FOR UNREFINEMENTS, A1=?"));
        ffld::readr("A1", A1);
        adaptb_say(rt::fmt::free("SET A2 FOR   REFINEMENTS, A2=?"));
        ffld::readr("A2", A2);
        adaptb_say(rt::fmt::free("SET B31 FOR ISOTROPIC/HORIZONTAL, B31=?"));
        ffld::readr("B31", B31);
        adaptb_say(rt::fmt::free("SET B32 FOR ISOTROPIC/VERTICAL  , B32=?"));
        ffld::readr("B32", B32);
        adaptb_select(L, A2, B31, B32);

        for (;;) {
            adaptb_say(rt::fmt::free("DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)"));
            int IWS = 0;
            // Its card carries the options of the display of the candidates (diserr1).
            IWS = read_tool_answer(kAdaptbCandidates).integer;
            if (IWS != 1) break;
            adaptb_say(rt::fmt::free("NRUNREF=", 0));
            // No elements are listed for unrefinement, so the display gets an empty first list
            // with count 0.
            const rt::Arr1<int, 1> none{};
            fs.diserr1(none.view(), 0, std::as_const(L.LISTRE).view(), L.MLISTRE);
        }
        adaptb_say(rt::fmt::free("MODIFY A1,A2 or REFINE, IWS=1/2"));
        int IWS = 0;
        ffld::readi("IWS", IWS);
        // Back to the display and new thresholds with the mesh untouched; any answer other than 1
        // goes on to refine.
        if (IWS == 1) continue;

        adaptb_exclusion();
        adaptb_refine(L, UOLD, UNEW);

        adaptb_say(rt::fmt::free("MESH AFTER RE- UNREFINEMENTS..."));
        fs.postldem(UOLD, UNEW);
        adaptb_say(rt::fmt::free("FURTHER REFINEMENTS ? IWS=0/1"));
        ffld::readi("IWS", IWS);
        // A further round selects from the stored indicators, with the halved values for the
        // elements just made; neither pass is repeated.
        if (IWS != 1) return;
    }
}

}  // namespace bostra
