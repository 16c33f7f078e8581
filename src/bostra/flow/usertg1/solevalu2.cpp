// solevalu2: first and second derivatives of the bilinear part of the solution at a point of an
// element, the second ones from the first derivatives across its four sides.
#include <algorithm>
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

// The side of a neighbour across side s that faces the element.
constexpr int kSolevalu2Facing[5] = {0, 3, 4, 1, 2};

// The x and y derivatives DX, DY (NREQ components) at the point (XI, ETA) of element NN of the
// bilinear part of the new solution: its four vertex coefficients, whatever else it carries.
void solevalu2_neighbour(int NN, double XI, double ETA, int NREQ, const double DIR[2], rt::fvec<double> DERIV) {
    rt::Arr2<double, kMaxElementDofs, kMaxEquations> UE;
    rt::Arr1<int, 9> LOC;
    int NDOF = 0;
    for (int c = 1; c <= NREQ; ++c)
        solelm(NN, NDOF, LOC.view(), UE.view().col(c), std::as_const(cunew.UNEW).view().col(c));
    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NN, XNOD.view());
    double BXX = 0, BXY = 0, BYX = 0, BYY = 0, X = 0, Y = 0, XIX = 0, XIY = 0, ETAX = 0, ETAY = 0, DETJ = 0;
    bjcbian(std::as_const(XNOD).view(), XI, ETA, BXX, BXY, BYX, BYY, X, Y, XIX, XIY, ETAX, ETAY, DETJ);
    rt::Arr1<int, 9> NORD;
    for (int k = 1; k <= 9; ++k) NORD(k) = k <= 4 ? 1 : 0;
    rt::Arr1<double, kMaxElementDofs> PXI, PETA;
    dshap2(std::as_const(NORD).view(), XI, ETA, PXI.view(), PETA.view());
    for (int c = 1; c <= NREQ; ++c) {
        double dx = 0, dy = 0;
        for (int k = 1; k <= 4; ++k) {
            dx += UE(k, c) * (XIX * PXI(k) + ETAX * PETA(k));
            dy += UE(k, c) * (XIY * PXI(k) + ETAY * PETA(k));
        }
        DERIV(c) = dx * DIR[0] + dy * DIR[1];
    }
}

}  // namespace

void solevalu2(int NREQNS, int NEL, double XI, double ETA, rt::fmat<const double> UEL, rt::fvec<const double> V,
               rt::fvec<const double> VX, rt::fvec<const double> VY, double BXX, double BXY, double BYX, double BYY,
               rt::fvec<double> CVECT, rt::fvec<double> CVECTXI, rt::fvec<double> CVECTETA, rt::fvec<double> CVECT11,
               rt::fvec<double> CVECT22, rt::fvec<double> CVECT12) {
    const gutil::Trace t(gutil::routine<"solevalu2">, "SOLEVAL2", NEL);
    const int NREQ = std::clamp(NREQNS, 0, kMaxEquations);
    const double h1 = std::hypot(BXX, BYX), h2 = std::hypot(BXY, BYY);
    const double e1[2] = {BXX / h1, BYX / h1}, e2[2] = {BXY / h2, BYY / h2};
    rt::Arr1<double, kMaxEquations> CVECTX, CVECTY;
    for (int i = 1; i <= NREQ; ++i) {
        double s = 0, sx = 0, sy = 0;
        for (int k = 1; k <= 4; ++k) {
            s += V(k) * UEL(k, i);
            sx += VX(k) * UEL(k, i);
            sy += VY(k) * UEL(k, i);
        }
        CVECT(i) = s;
        CVECTX(i) = sx;
        CVECTY(i) = sy;
        CVECTXI(i) = sx * e1[0] + sy * e1[1];
        CVECTETA(i) = sx * e2[0] + sy * e2[1];
    }
    rt::Arr1<int, 8> NEIG, NEIGN;
    neigbr(NEL, NEIG.view());

    // The derivative across side s along this element's xi (sides 4, 2) or eta (sides 1, 3)
    // direction, and the side's factor: 2 where the element's own derivative stands in.
    rt::Arr2<double, kMaxEquations, 4> ACROSS;
    double FACTOR[5] = {};
    for (int s : {4, 2, 1, 3}) {
        const bool along_xi = s == 2 || s == 4;
        const double* DIR = along_xi ? e1 : e2;
        const double c = along_xi ? ETA : XI;
        if (NEIG(s) == 0) {
            FACTOR[s] = 2;
            for (int i = 1; i <= NREQ; ++i) ACROSS(i, s) = along_xi ? CVECTXI(i) : CVECTETA(i);
            continue;
        }
        FACTOR[s] = 1;
        int NN = NEIG(s);
        double cn = c;
        if (NEIG(s + 4) != 0) {
            // Two smaller neighbours: the first counterclockwise covers xi < 0 on side 1,
            // eta < 0 on side 2, xi > 0 on side 3 and eta > 0 on side 4.
            const bool lower = c <= 0;
            NN = (s <= 2) == lower ? NEIG(s) : NEIG(s + 4);
            cn = lower ? 2 * c + 1 : 2 * c - 1;
        } else {
            const int m = kSolevalu2Facing[s];
            neigbr(NN, NEIGN.view());
            if (NEIGN(m + 4) != 0) {
                // This element is one half of the neighbour's side m.
                const bool first = NEIGN(m) == NEL;
                const bool lower = (m <= 2) == first;
                cn = lower ? (c + 1) / 2 - 1 : (c + 1) / 2;
            }
        }
        double xin = cn, etan = cn;
        if (s == 4) xin = 1;
        if (s == 2) xin = -1;
        if (s == 1) etan = 1;
        if (s == 3) etan = -1;
        solevalu2_neighbour(NN, xin, etan, NREQ, DIR, ACROSS.view().col(s));
    }
    rt::Arr1<double, kMaxEquations> UHOR1, UHOR2, UVER1, UVER2;
    for (int i = 1; i <= NREQ; ++i) {
        UHOR1(i) = ACROSS(i, 4);
        UHOR2(i) = ACROSS(i, 2);
        UVER1(i) = ACROSS(i, 1);
        UVER2(i) = ACROSS(i, 3);
        CVECT11(i) = std::max(FACTOR[4], FACTOR[2]) * ((UHOR2(i) + CVECTXI(i)) / 2 - (UHOR1(i) + CVECTXI(i)) / 2) /
                     (2 * h1);
        CVECT22(i) = std::max(FACTOR[1], FACTOR[3]) *
                     ((UVER2(i) + CVECTETA(i)) / 2 - (UVER1(i) + CVECTETA(i)) / 2) / (2 * h2);
        CVECT12(i) = (UEL(1, i) - UEL(2, i) + UEL(3, i) - UEL(4, i)) / (4 * h1 * h2);
    }
    if (t && NREQ >= 1) {
        t.value("NEL0", NEL).array("NEIG", std::as_const(NEIG).view(), 1, 8);
        t.array("CVECT", rt::fvec<const double>(CVECT), 1, NREQ);
        t.array("CVECTX", std::as_const(CVECTX).view(), 1, NREQ).array("CVECTY", std::as_const(CVECTY).view(), 1, NREQ);
        t.array("UVER1", std::as_const(UVER1).view(), 1, NREQ).array("UVER2", std::as_const(UVER2).view(), 1, NREQ);
        t.array("UHOR1", std::as_const(UHOR1).view(), 1, NREQ).array("UHOR2", std::as_const(UHOR2).view(), 1, NREQ);
        t.array("CVECT11", rt::fvec<const double>(CVECT11), 1, NREQ);
        t.array("CVECT22", rt::fvec<const double>(CVECT22), 1, NREQ);
    }
}

}  // namespace bostra
