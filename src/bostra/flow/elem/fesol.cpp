// nfesol, ofesol, nfesol1, ofesol1: the four components of the new or the old solution at a
// reference point of an element, and with the physical point and the x and y derivatives.
#include <cstdlib>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "gutil/utils.hpp"

namespace bostra {

namespace {

// The solution SOL at (XI, ETA) of element NEL into U(1..4); with DERIVS also the physical
// point and the x and y derivatives.
void fesol_at(int NEL, double XI, double ETA, rt::fmat<const double> SOL, rt::fvec<double> U, bool DERIVS, double* X,
              double* Y, rt::fvec<double> UX, rt::fvec<double> UY) {
    int NROW = 0;
    findno(NEL, NROW);
    rt::Arr1<int, 9> NORD;
    for (int k = 1; k <= 9; ++k) {
        int NOD = 0, ORD = 0;
        gutil::decode(celem.nick(k, NROW), NOD, ORD);
        NORD(k) = std::abs(ORD);
    }
    rt::Arr2<double, kMaxElementDofs, 4> UE;
    rt::Arr1<int, 9> NDOFN;
    int NDOF = 0;
    for (int c = 1; c <= 4; ++c) solelm(NEL, NDOF, NDOFN, UE.view().col(c), SOL.col(c));
    rt::Arr1<double, kMaxElementDofs> PHI, PXI, PETA;
    shape2(std::as_const(NORD).view(), XI, ETA, PHI);
    for (int c = 1; c <= 4; ++c) {
        double s = 0;
        for (int i = 1; i <= NDOF; ++i) s += UE(i, c) * PHI(i);
        U(c) = s;
    }
    if (!DERIVS) return;
    dshap2(std::as_const(NORD).view(), XI, ETA, PXI, PETA);
    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NEL, XNOD.view());
    double XIX = 0, XIY = 0, ETAX = 0, ETAY = 0, DETJ = 0;
    jcbian(std::as_const(XNOD).view(), XI, ETA, *X, *Y, XIX, XIY, ETAX, ETAY, DETJ);
    for (int c = 1; c <= 4; ++c) {
        double sx = 0, sy = 0;
        for (int i = 1; i <= NDOF; ++i) {
            sx += UE(i, c) * (XIX * PXI(i) + ETAX * PETA(i));
            sy += UE(i, c) * (XIY * PXI(i) + ETAY * PETA(i));
        }
        UX(c) = sx;
        UY(c) = sy;
    }
}

}  // namespace

void nfesol(int NEL, double XI, double ETA, rt::fvec<double> U) {
    fesol_at(NEL, XI, ETA, std::as_const(cunew.UNEW).view(), U, false, nullptr, nullptr, {}, {});
}

void ofesol(int NEL, double XI, double ETA, rt::fvec<double> U) {
    fesol_at(NEL, XI, ETA, std::as_const(cuold.UOLD).view(), U, false, nullptr, nullptr, {}, {});
}

void nfesol1(int NEL, double XI, double ETA, double& X, double& Y, rt::fvec<double> U, rt::fvec<double> UX,
             rt::fvec<double> UY) {
    fesol_at(NEL, XI, ETA, std::as_const(cunew.UNEW).view(), U, true, &X, &Y, UX, UY);
}

void ofesol1(int NEL, double XI, double ETA, double& X, double& Y, rt::fvec<double> U, rt::fvec<double> UX,
             rt::fvec<double> UY) {
    fesol_at(NEL, XI, ETA, std::as_const(cuold.UOLD).view(), U, true, &X, &Y, UX, UY);
}

}  // namespace bostra
