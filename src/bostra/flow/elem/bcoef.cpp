// bcoef1, bcoef2: the outward normal at a corner where two sides of the same boundary meet, the
// average of the normals of the two sides; bcoef_join: the same where boundaries of other
// numbers continue one surface, where they turn by little enough (bcoef_turn) or away from the
// gas (bcoef_concave).
#include <array>
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

// Side S of an element with the node coordinates XNOD as its three points: the first vertex,
// the side node and the last vertex, counter-clockwise round the element.
void bcoef_side_points(rt::fmat<const double> XNOD, int S, rt::Arr2<double, 2, 3>& P) {
    const int nodes[3] = {S, S + 4, S % 4 + 1};
    for (int m = 1; m <= 3; ++m) {
        P(1, m) = XNOD(1, nodes[m - 1]);
        P(2, m) = XNOD(2, nodes[m - 1]);
    }
}

}  // namespace

void bcoef1(int NEL, int IS, double T, double& XN, double& YN, int& IFLAG) {
    IFLAG = 0;
    rt::Arr1<int, 8> NEIG, KIND, KINDM;
    rt::Arr2<double, 2, 9> XNOD, XNODM;
    neigbr(NEL, NEIG);
    decod2(NEL, 4, KIND);
    nodcor(NEL, XNOD.view());
    const int ISPREV = (IS + 2) % 4 + 1, ISNEXT = IS % 4 + 1;
    const double T1 = IS <= 2 ? T : -T;
    rt::Arr2<double, 2, 3> P1, P2;
    bcoef_side_points(std::as_const(XNOD).view(), IS, P1);

    // The side that continues the boundary beyond the corner: on the same element, or side IS
    // of the neighbour M across the side that meets the corner.
    auto neighbours_side = [&](int M) {
        decod2(M, 4, KINDM);
        if (KINDM(IS + 4) != KIND(IS + 4)) return false;
        nodcor(M, XNODM.view());
        bcoef_side_points(std::as_const(XNODM).view(), IS, P2);
        return true;
    };
    if (std::fabs(T1 + 1) < 1.0e-30) {
        const int M = NEIG(ISPREV + 4) > 0 ? NEIG(ISPREV + 4) : NEIG(ISPREV);
        if (M <= 0) {
            // The kinds of the two sides are compared.
            if (KIND(ISPREV) != KIND(IS)) return;
            bcoef_side_points(std::as_const(XNOD).view(), ISPREV, P2);
        } else if (!neighbours_side(M)) {
            return;
        }
        IFLAG = 1;
        bcoef2(std::as_const(P2).view(), std::as_const(P1).view(), XN, YN);
    } else if (std::fabs(T1 - 1) < 1.0e-30) {
        const int M = NEIG(ISNEXT);
        if (M <= 0) {
            // The boundary numbers of the two sides are compared.
            if (KIND(ISNEXT + 4) != KIND(IS + 4)) return;
            bcoef_side_points(std::as_const(XNOD).view(), ISNEXT, P2);
        } else if (!neighbours_side(M)) {
            return;
        }
        IFLAG = 1;
        bcoef2(std::as_const(P1).view(), std::as_const(P2).view(), XN, YN);
    }
}

void bcoef_join(int NEL, int IS, double T, bool (*JOINS)(int NRBND), double COSMIN, double& XN, double& YN,
                int& IFLAG) {
    IFLAG = 0;
    const double T1 = IS <= 2 ? T : -T;
    const bool start = std::fabs(T1 + 1) < 1.0e-30, end = std::fabs(T1 - 1) < 1.0e-30;
    if (!start && !end) return;
    rt::Arr1<int, 8> NEIG, KIND, KINDM;
    rt::Arr2<double, 2, 9> XNOD;
    neigbr(NEL, NEIG);
    decod2(NEL, 4, KIND);
    nodcor(NEL, XNOD.view());
    const int ISPREV = (IS + 2) % 4 + 1, ISNEXT = IS % 4 + 1;
    rt::Arr2<double, 2, 3> P1, P2;
    bcoef_side_points(std::as_const(XNOD).view(), IS, P1);
    // The boundary side beyond the corner: the next (or previous) side of the same element, or
    // side IS of the neighbour across it.
    const int S = start ? ISPREV : ISNEXT;
    const int M = start ? (NEIG(ISPREV + 4) > 0 ? NEIG(ISPREV + 4) : NEIG(ISPREV)) : NEIG(ISNEXT);
    if (M <= 0) {
        if (!JOINS(KIND(S + 4))) return;
        bcoef_side_points(std::as_const(XNOD).view(), S, P2);
    } else {
        decod2(M, 4, KINDM);
        if (KINDM(IS + 4) == 0 || !JOINS(KINDM(IS + 4))) return;
        rt::Arr2<double, 2, 9> XNODM;
        nodcor(M, XNODM.view());
        bcoef_side_points(std::as_const(XNODM).view(), IS, P2);
    }
    const auto first = std::as_const(start ? P2 : P1).view(), second = std::as_const(start ? P1 : P2).view();
    if (COSMIN > -1 && bcoef_concave(first, second) && bcoef_turn(first, second) < COSMIN) return;
    IFLAG = 1;
    bcoef2(first, second, XN, YN);
}

namespace {

// The outward unit normal of side P at its end (END) or at its start, from the tangent of the
// side's quadratic through its three points.
std::array<double, 2> bcoef_end_normal(rt::fmat<const double> P, bool END) {
    rt::Arr1<double, 3> F, D;
    lagr1d(END ? 1.0 : -1.0, F, D);
    double tx = 0, ty = 0;
    for (int m = 1; m <= 3; ++m) {
        tx += D(m) * P(1, m);
        ty += D(m) * P(2, m);
    }
    const double len = std::hypot(tx, ty);
    return {ty / len, -tx / len};
}

}  // namespace

double bcoef_turn(rt::fmat<const double> P1, rt::fmat<const double> P2) {
    const auto n1 = bcoef_end_normal(P1, true), n2 = bcoef_end_normal(P2, false);
    return n1[0] * n2[0] + n1[1] * n2[1];
}

bool bcoef_concave(rt::fmat<const double> P1, rt::fmat<const double> P2) {
    // Round the element counter-clockwise the boundary runs with the gas on its left: a turn to
    // the left (the normals turning counter-clockwise too) closes the boundary round the gas.
    const auto n1 = bcoef_end_normal(P1, true), n2 = bcoef_end_normal(P2, false);
    return n1[0] * n2[1] - n1[1] * n2[0] > 0;
}

void bcoef2(rt::fmat<const double> P1, rt::fmat<const double> P2, double& XN, double& YN) {
    if (std::hypot(P1(1, 3) - P2(1, 1), P1(2, 3) - P2(2, 1)) > 1.0e-30) ffld::error_("BCOEF2");
    const auto n1 = bcoef_end_normal(P1, true), n2 = bcoef_end_normal(P2, false);
    const double nx = n1[0] + n2[0], ny = n1[1] + n2[1];
    const double len = std::hypot(nx, ny);
    XN = nx / len;
    YN = ny / len;
}

}  // namespace bostra
