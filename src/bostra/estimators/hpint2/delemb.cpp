// estimator_orders, estimator_load, delemb1, delemb2: the current element of the estimator, and
// the terms of the local enriched problem across the sides that the element shares with
// neighbours: its own flux and the neighbours' viscous flux.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "bostra/estimators/hpint2/estimator_point.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "gutil/utils.hpp"

namespace bostra {

namespace {

// The Gauss-Legendre rule of a shared side of order p: max(p, 1) + 2 points.
int delemb_points(int p) { return std::max(p, 1) + 2; }

}  // namespace

void estimator_orders(int NEL, rt::fvec<int> NORD) {
    int NROW = 0;
    findno(NEL, NROW);
    for (int k = 1; k <= 9; ++k) {
        int node = 0, order = 0;
        gutil::decode(celem.nick(k, NROW), node, order);
        NORD(k) = std::abs(order);
    }
}

void estimator_load(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, rt::fmat<double> XYEL) {
    cpreso.NEL = NEL;
    for (int IEQ = 1; IEQ <= ceqsys.MAXNREQNS; ++IEQ) {
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.UELOLD.view().col(IEQ), UOLD.col(IEQ));
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.uelnew.view().col(IEQ), UNEW.col(IEQ));
    }
    nodcor(NEL, XYEL);
    celsize.H = 0;
    for (int i = 1; i <= 4; ++i) {
        const int j = i % 4 + 1;
        celsize.H = std::max(celsize.H, std::hypot(XYEL(1, j) - XYEL(1, i), XYEL(2, j) - XYEL(2, i)));
    }
}

void delemb1(int NEL, rt::fvec<const int> NORD, rt::fmat<const double> XYEL, int /*LDA*/, rt::fmat<double> A,
             rt::fvec<double> RHS, rt::fmat<const double> /*UOLD*/, rt::fmat<const double> /*UNEW*/, int /*LDIM*/) {
    const int NRQ = ceqsys.NREQNS;
    const int NB = nrdofb(NORD(9));
    const int NDOF = cpreso.NDOF;
    const rt::fmat<const double> UEL = cpreso.uelnew.view();
    rt::Arr1<int, 8> IBC;
    decod2(NEL, 4, IBC.view());
    InteriorCoefficients k;
    rt::Arr1<double, kMaxElementDofs> PHI, PHIX, PHIY;
    rt::Arr1<double, kEnrichedFunctions> PSI;
    for (int s = 1; s <= 4; ++s) {
        if (IBC(4 + s) != 0) continue;
        cmelem.IJNT = s;
        const int n = delemb_points(NORD(4 + s));
        for (int j = 1; j <= n; ++j) {
            double xi = 0, eta = 0, X = 0, Y = 0, DETJ = 0;
            side_point(s, cint.XG(j, n), xi, eta);
            elem_point(NORD, NDOF, XYEL, xi, eta, X, Y, DETJ, PHI.view(), PHIX.view(), PHIY.view());
            interior_point(j, xi, eta, NDOF, PHI.view(), PHIX.view(), PHIY.view());
            shapeb(NORD, xi, eta, PSI.view());
            double TX = 0, TY = 0, DS = 0, NX = 0, NY = 0;
            side_frame(s, TX, TY, DS, NX, NY);
            const rt::fvec<double> U(&cdelemb1.U(1, j, s), 4), UX(&cdelemb1.UX(1, j, s), 4), UY(&cdelemb1.UY(1, j, s), 4);
            solution_at(UEL, NRQ, NDOF, PHI.view(), PHIX.view(), PHIY.view(), U, UX, UY);
            k.call(X, Y);
            const double W = cint1.WG(j, n) * DS * PSI(s);
            for (int I = 1; I <= NRQ; ++I) {
                const int J = (I - 1) * NB + s;
                RHS(J) -= W * (k.RHX(I) * NX + k.RHY(I) * NY);
                for (int L = 1; L <= NRQ; ++L) {
                    const double dn = k.D1(I, L) * NX + k.D2(I, L) * NY;
                    A(J, (L - 1) * NB + s) -= W * dn * PSI(s);
                    const double fx = k.A11(I, L) * UX(L) + k.A12(I, L) * UY(L);
                    const double fy = k.A21(I, L) * UX(L) + k.A22(I, L) * UY(L);
                    RHS(J) += W * (dn * U(L) + 0.5 * (fx * NX + fy * NY));
                }
            }
        }
    }
}

void delemb2(int NEL, rt::fvec<const int> NORD, rt::fmat<const double> /*XYEL*/, int /*LDA*/, rt::fmat<double> /*A*/,
             rt::fvec<double> RHS, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int /*LDIM*/) {
    const int NRQ = ceqsys.NREQNS;
    const int NB = nrdofb(NORD(9));
    rt::Arr1<int, 8> IBC, NEIG, NEIGN;
    decod2(NEL, 4, IBC.view());
    neigbr(NEL, NEIG.view());
    InteriorCoefficients k;
    rt::Arr1<int, 9> NORDN;
    rt::Arr2<double, 2, 9> XYN;
    rt::Arr1<double, kEnrichedFunctions> PSI;
    for (int s = 1; s <= 4; ++s) {
        if (IBC(4 + s) != 0 || NEIG(s) == 0) continue;
        const int sn = s <= 2 ? s + 2 : s - 2;  // the neighbour's side
        cmelem.IJNT = sn;
        const int n = delemb_points(NORD(4 + s));
        const bool two = NEIG(4 + s) != 0;
        for (int kn = 1; kn <= (two ? 2 : 1); ++kn) {
            const int N = NEIG(s + 4 * (kn - 1));
            estimator_orders(N, NORDN.view());
            estimator_load(N, UOLD, UNEW, XYN.view());
            const int NDOFN = cpreso.NDOF;
            // Where the points lie: with one neighbour they run over the element's side and lie on
            // the neighbour's at scale t + shift; with two smaller ones they run over each
            // neighbour's whole side and lie on the element's at 0.5 t + shift. The length of
            // the side an element's point stands for is the neighbour's length factor times the
            // scale of the side the points run over against the neighbour's.
            double scale = 1, shift = 0, ds_scale = 1;
            if (two) {
                scale = 0.5;
                shift = s <= 2 ? (kn - 1) - 0.5 : 0.5 - (kn - 1);
            } else {
                neigbr(N, NEIGN.view());
                if (NEIGN(4 + sn) != 0) {  // N is the larger: the element covers half its side
                    const bool first = NEIGN(sn) == NEL;
                    scale = 0.5;
                    shift = s <= 2 ? (first ? 0.5 : -0.5) : (first ? -0.5 : 0.5);
                    ds_scale = 0.5;
                }
            }
            for (int j = 1; j <= n; ++j) {
                const double t = cint.XG(j, n);
                const double tn = two ? t : scale * t + shift;  // on the neighbour's side
                const double te = two ? scale * t + shift : t;  // on the element's side
                const int jj = 10 * (kn - 1) + j;
                double xin = 0, etan = 0, xi = 0, eta = 0, X = 0, Y = 0, DETJ = 0;
                side_point(sn, tn, xin, etan);
                side_point(s, te, xi, eta);
                const rt::fvec<double> PHI(&cdelemb2.PHI(1, jj, s), kMaxElementDofs),
                    PHIX(&cdelemb2.PHIX(1, jj, s), kMaxElementDofs), PHIY(&cdelemb2.PHIY(1, jj, s), kMaxElementDofs);
                elem_point(NORDN.view(), NDOFN, XYN.view(), xin, etan, X, Y, DETJ, PHI, PHIX, PHIY);
                interior_point(j, xin, etan, NDOFN, PHI, PHIX, PHIY);
                shapeb(NORD, xi, eta, PSI.view());
                double TX = 0, TY = 0, DS = 0, NX = 0, NY = 0;
                side_frame(s, TX, TY, DS, NX, NY);
                const rt::fvec<double> U(&cdelemb2.U(1, jj, s), 4), UX(&cdelemb2.UX(1, jj, s), 4),
                    UY(&cdelemb2.UY(1, jj, s), 4);
                solution_at(cpreso.uelnew.view(), NRQ, NDOFN, PHI, PHIX, PHIY, U, UX, UY);
                k.call(X, Y);
                const double W = cint1.WG(j, n) * DS * ds_scale * PSI(s);
                for (int I = 1; I <= NRQ; ++I) {
                    const int J = (I - 1) * NB + s;
                    for (int L = 1; L <= NRQ; ++L) {
                        const double fx = k.A11(I, L) * UX(L) + k.A12(I, L) * UY(L);
                        const double fy = k.A21(I, L) * UX(L) + k.A22(I, L) * UY(L);
                        RHS(J) += W * 0.5 * (fx * NX + fy * NY);
                    }
                }
            }
        }
    }
}

}  // namespace bostra
