// What the element library reaches of the problem it integrates: the coefficient hooks of the
// element integrals (mcoeff at an interior point, bointg and bcoeff on a boundary side) and the
// symmetrising matrix of the estimators (symmetr). The problem installs them at start-up;
// tests install coefficient hooks and spies of their own. An entry nobody installed ends the
// run naming it.
#pragma once

#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

// The leading dimension of the coefficient arrays of the hooks.
inline constexpr int kMxeqns = 4;

// The element in hand at the current point of an interior integral, as a coefficient hook
// reads it: its NDOF degrees of freedom, its vectors of the old and the new solution (NDOF x
// the equations), the shape functions and their x and y derivatives at the point, the map's
// Jacobian (BXX, BXY, BYX, BYY) and its inverse (XIX, XIY, ETAX, ETAY) there, and the element's
// size H.
struct ElementPoint {
    int NDOF = 0;
    rt::fmat<const double> UELOLD, UELNEW;
    rt::fvec<const double> PHI, PHIX, PHIY;
    double BXX = 0, BXY = 0, BYX = 0, BYY = 0;
    double XIX = 0, XIY = 0, ETAX = 0, ETAY = 0;
    double H = 0;
};

// The element point the integrals keep: the element's solutions in cpreso, the point's shape
// functions in cmelem, the map in celsize1 and celsize2, the size in celsize.
inline ElementPoint element_point_of_blocks() {
    const auto& J = celsize1;
    const auto& K = celsize2;
    return {cpreso.NDOF,
            std::as_const(cpreso.UELOLD).view(),
            std::as_const(cpreso.uelnew).view(),
            std::as_const(cmelem.PHI).view(),
            std::as_const(cmelem.PHIX).view(),
            std::as_const(cmelem.PHIY).view(),
            J.BXX,
            J.BXY,
            J.BYX,
            J.BYY,
            K.XIX,
            K.XIY,
            K.ETAX,
            K.ETAY,
            celsize.H};
}

// A point of a boundary side of the element in hand, as a boundary hook reads it: the element
// there (E, whose PHI, PHIX and PHIY are the shape functions at the side's point), the side IS
// (1 .. 4), the point's number IINT along it and its master coordinates XI, ETA.
struct SidePoint {
    ElementPoint E;
    int IS = 0, IINT = 0;
    double XI = 0, ETA = 0;
};

// The side point the boundary integrals keep: the element's solutions, map and size in the
// blocks of element_point_of_blocks, the side, the point and its shape functions in cbelem.
inline SidePoint side_point_of_blocks() {
    ElementPoint E = element_point_of_blocks();
    E.PHI = std::as_const(cbelem.PHI).view();
    E.PHIX = std::as_const(cbelem.PHIX).view();
    E.PHIY = std::as_const(cbelem.PHIY).view();
    return {E, cbelem.IS, cbelem.IINT, cbelem.XI, cbelem.ETA};
}

struct CoeffServices {
    using Mat = rt::fmat<double>;
    using Vec = rt::fvec<double>;

    // The coefficients at the interior point (XA, YA) of the element integral, with what the
    // hook may read of the element there in E (see ElementPoint): the 4 x 4 arrays A11, A12, A21, A22 (second order:
    // v_x u_x, v_x u_y, v_y u_x, v_y u_y), B1, B2 (v u_x, v u_y), D1, D2 (v_x u, v_y u), C (v u), equation by solution
    // component, and the loads RH, RHX, RHY (v, v_x, v_y). The hook writes the leading NREQNS x NREQNS part and entries
    // 1 .. NREQNS at every call.
    rt::Service<void(int MXEQNS, double XA, double YA, const ElementPoint& E, Mat A11, Mat A12, Mat A21, Mat A22,
                     Mat B1, Mat B2, Mat D1, Mat D2, Mat C, Vec RH, Vec RHX, Vec RHY)>
        mcoeff{"bostra::coeff_services().mcoeff"};
    // The rule along a boundary side of order NORDS and kind KINDS: NINTB points XBND on
    // [-1, 1] with their weights WBND (at most 10).
    rt::Service<void(int NORDS, int KINDS, Vec XBND, Vec WBND, int& NINTB)> bointg{"bostra::coeff_services().bointg"};
    // The coefficients at the boundary point (XA, YA) of side S.IS of element NEL, of kind
    // KINDS and boundary number NRBND, with the outward unit normal and the unit tangent
    // (counter-clockwise), with what the hook may read of the element there in S (see
    // SidePoint): ATT (v_s u_s), BT (v_s u), PT (v u_s), C (v u), and the loads GT (v_s) and G (v).
    rt::Service<void(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
                     double XTANG, double YTANG, const SidePoint& S, Mat ATT, Mat BT, Mat PT, Mat C, Vec GT,
                     Vec G)>
        bcoeff{"bostra::coeff_services().bcoeff"};
    // The symmetrising matrix S of the state U (S2 and S3 the further results of the hook).
    rt::Service<void(rt::fvec<const double> U, rt::fvec<const double> UX, rt::fvec<const double> UY, Mat S, Mat S2,
                     Mat S3)>
        symmetr{"bostra::coeff_services().symmetr"};

    template <class F>
    void each(F&& f) {
        f(mcoeff), f(bointg), f(bcoeff), f(symmetr);
    }
};
inline CoeffServices ccoeff_services;
inline CoeffServices& coeff_services() { return ccoeff_services; }

}  // namespace bostra
