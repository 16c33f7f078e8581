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

// The boundary side that continues side IS of element NEL beyond its first vertex (START) or
// its last: found by walking round that vertex from element to element, across the sides that
// meet there, until a side on the boundary is reached; however many elements meet at the
// corner, and where one of them has two neighbours along such a side, the one that holds the
// vertex. The walk needs no coordinates: across a side the neighbour's facing side runs the
// other way round, so the vertex is the neighbour's last vertex of that side where it was the
// element's first, and the reverse. NEIG and KIND are NEL's neighbours and side codes. M and S:
// the element and its side (M = NEL when the side is the element's own next or previous one),
// KINDM M's side codes; false when there is none (a walk that comes back to NEL, which only a
// vertex inside the gas would make). Each element met is asked for its side codes first and for
// its neighbours only when the walk goes on across it.
bool bcoef_beyond(int NEL, int IS, bool START, rt::fvec<const int> NEIG, rt::fvec<const int> KIND, int& M, int& S,
                  rt::fvec<int> KINDM) {
    constexpr int kMostRound = 64;  // elements round one vertex, with hanging sides
    rt::Arr1<int, 8> NEIGE;
    for (int k = 1; k <= 8; ++k) NEIGE(k) = NEIG(k), KINDM(k) = KIND(k);
    int E = NEL, side = IS;
    for (int k = 0; k < kMostRound; ++k) {
        const int other = START ? (side + 2) % 4 + 1 : side % 4 + 1;
        if (E != NEL) {
            decod2(E, 4, KINDM);
            if (KINDM(other + 4) == 0) neigbr(E, NEIGE);
        }
        if ((E != NEL && KINDM(other + 4) != 0) || NEIGE(other) <= 0) {
            M = E;
            S = other;
            return true;
        }
        // Along the side ending at the vertex the second of two neighbours holds it, along the
        // side starting there the first.
        const int across = START && NEIGE(other + 4) > 0 ? other + 4 : other;
        int facing = 0;
        findsn(E, std::as_const(NEIGE).view(), across, facing);
        if (facing == 0 || NEIGE(across) == NEL) return false;
        E = NEIGE(across);
        side = facing;
    }
    return false;
}

}  // namespace

void bcoef1(int NEL, int IS, double T, double& XN, double& YN, int& IFLAG) {
    IFLAG = 0;
    rt::Arr1<int, 8> NEIG, KIND, KINDM;
    rt::Arr2<double, 2, 9> XNOD, XNODM;
    neigbr(NEL, NEIG);
    decod2(NEL, 4, KIND);
    nodcor(NEL, XNOD.view());
    const double T1 = IS <= 2 ? T : -T;
    const bool start = std::fabs(T1 + 1) < 1.0e-30, end = std::fabs(T1 - 1) < 1.0e-30;
    if (!start && !end) return;
    int M = 0, S = 0;
    if (!bcoef_beyond(NEL, IS, start, std::as_const(NEIG).view(), std::as_const(KIND).view(), M, S, KINDM.view()))
        return;
    if (M == NEL) {
        // The element's own previous side: the kinds of the two sides are compared; its next
        // side: their boundary numbers.
        if (start ? KIND(S) != KIND(IS) : KIND(S + 4) != KIND(IS + 4)) return;
    } else if (KINDM(S + 4) != KIND(IS + 4)) {
        return;
    }
    rt::Arr2<double, 2, 3> P1, P2;
    bcoef_side_points(std::as_const(XNOD).view(), IS, P1);
    if (M != NEL) nodcor(M, XNODM.view());
    bcoef_side_points(std::as_const(M == NEL ? XNOD : XNODM).view(), S, P2);
    IFLAG = 1;
    if (start)
        bcoef2(std::as_const(P2).view(), std::as_const(P1).view(), XN, YN);
    else
        bcoef2(std::as_const(P1).view(), std::as_const(P2).view(), XN, YN);
}

void bcoef_join(int NEL, int IS, double T, bool (*JOINS)(int NRBND), double COSMIN, double& XN, double& YN,
                int& IFLAG) {
    IFLAG = 0;
    const double T1 = IS <= 2 ? T : -T;
    const bool start = std::fabs(T1 + 1) < 1.0e-30, end = std::fabs(T1 - 1) < 1.0e-30;
    if (!start && !end) return;
    rt::Arr1<int, 8> NEIG, KIND, KINDM;
    rt::Arr2<double, 2, 9> XNOD, XNODM;
    neigbr(NEL, NEIG);
    decod2(NEL, 4, KIND);
    nodcor(NEL, XNOD.view());
    int M = 0, S = 0;
    if (!bcoef_beyond(NEL, IS, start, std::as_const(NEIG).view(), std::as_const(KIND).view(), M, S, KINDM.view()))
        return;
    if (KINDM(S + 4) == 0 || !JOINS(KINDM(S + 4))) return;
    rt::Arr2<double, 2, 3> P1, P2;
    bcoef_side_points(std::as_const(XNOD).view(), IS, P1);
    if (M != NEL) nodcor(M, XNODM.view());
    bcoef_side_points(std::as_const(M == NEL ? XNOD : XNODM).view(), S, P2);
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
