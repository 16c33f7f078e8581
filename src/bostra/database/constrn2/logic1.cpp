// logic1: the constrained sides of an element, its anchors, and the larger neighbours' nodes
// that take the places of its hanging vertices and constrained mid-side positions.
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

using Grid = rt::Arr2<int, 3, 3>;

// The nicknames of element NEL's row split into node numbers and orders, by grid point.
void decode_grid(int NEL, Grid& LNOD, Grid* IDG) {
    int NROW = 0;
    findno(NEL, NROW);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            int node = 0, order = 0;
            gutil::decode(celem.nick(LN(i, j), NROW), node, order);
            LNOD(i, j) = node;
            if (IDG) (*IDG)(i, j) = order;
        }
}

// The larger side's far corner and mid-side node replace the hanging vertex at grid point
// (IH, JH) and the mid-side position at (IS, JS). N is the larger neighbour, M the element
// that continues NEL along the larger side; the anchor's node is ANODE and M's corner at the
// far end of the larger side is M's grid point (IH, JH).
void take_larger_side(Grid& LNOD, Grid& IDG, int IH, int JH, int IS, int JS, int N, int M, int ANODE) {
    if (N == 0 || M == 0) dbase_error("LOGIC1", "CONSTRAINED SIDE WITHOUT ITS LARGER NEIGHBOUR");
    Grid LNODN, IDGN, LNODM;
    decode_grid(N, LNODN, &IDGN);
    decode_grid(M, LNODM, nullptr);
    const int far = LNODM(IH, JH);
    int IA = 0, JA = 0, IB = 0, JB = 0;
    for (int j = 1; j <= 3; j += 2)
        for (int i = 1; i <= 3; i += 2) {
            if (LNODN(i, j) == ANODE) IA = i, JA = j;
            if (LNODN(i, j) == far) IB = i, JB = j;
        }
    if (IA == 0 || IB == 0) dbase_error("LOGIC1", "CONSTRAINED SIDE NOT ON ITS LARGER NEIGHBOUR");
    const int IM = (IA + IB) / 2, JM = (JA + JB) / 2;
    LNOD(IH, JH) = LNODN(IB, JB);
    IDG(IH, JH) = IDGN(IB, JB);
    LNOD(IS, JS) = LNODN(IM, JM);
    IDG(IS, JS) = IDGN(IM, JM);
}

}  // namespace

void logic1(int NEL, int& ICON, rt::fvec<int> J00, int& NCONWA, rt::fmat<int> NODWAL, int& NDFR,
            rt::fvec<int> NODFRE, rt::fvec<int> LOCNOD, rt::fvec<int> LNODS, rt::fvec<int> LOCS, rt::fvec<int> IDGS) {
    const gutil::Trace trace(gutil::routine<"logic1">, "LOGIC1", NEL);

    ICON = 0;
    NCONWA = 0;
    J00(1) = J00(2) = 0;
    Grid LNOD, IDG;
    decode_grid(NEL, LNOD, &IDG);

    bool constrained = false;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            if (IDG(i, j) < 0) constrained = true;

    if (constrained) {
        ICON = 1;
        // The neighbour of each side that touches the side's first vertex in the element's
        // axis direction.
        rt::Arr1<int, 8> NEIG;
        neigbr(NEL, NEIG);
        const int bottom = NEIG(1);
        const int left = NEIG(8) != 0 ? NEIG(8) : NEIG(4);
        const int right = NEIG(2);
        const int top = NEIG(7) != 0 ? NEIG(7) : NEIG(3);

        // The hanging vertices, corners in the order (1,1), (3,1), (1,3), (3,3).
        int NHANG = 0;
        rt::Arr1<int, 4> NRCN;
        for (int j = 1; j <= 3; j += 2)
            for (int i = 1; i <= 3; i += 2)
                if (IDG(i, j) < 0) NRCN(++NHANG) = LN(i, j);
        if (NHANG > 2) NHANG = 2;  // a 1-irregular mesh has at most two

        if (NHANG == 2 && (NRCN(2) == NRCN(1) % 4 + 1 || NRCN(1) == NRCN(2) % 4 + 1)) {
            trace.line(" TWO HANGING NODES CASE...");
            trace.line(" NEW KIND OF CONSTRAINTS...");
            ICON = 2;
            if (NRCN(2) == NRCN(1) % 4 + 1) {
                J00(1) = (NRCN(1) + 2) % 4 + 1;
                J00(2) = NRCN(2) % 4 + 1;
            } else {
                J00(1) = NRCN(1) % 4 + 1;
                J00(2) = (NRCN(2) + 2) % 4 + 1;
            }
        } else if (NHANG >= 1) {
            trace.line(NHANG == 2 ? " OLD ELEMENT WITH TWO SIDES..." : " OLD ELEMENT WITH ONE SIDE...");
            const int h = NRCN(1);
            const int n = h % 4 + 1, o = (h + 1) % 4 + 1, p = (h + 2) % 4 + 1;
            // The constrained side runs from the hanging vertex to n when the neighbour across
            // side h has its corner o at n and a node of its own at p; otherwise it runs to p.
            // A boundary side h cannot be that side.
            int anchor = p;
            if (NEIG(h) != 0) {
                int row = 0;
                findno(NEIG(h), row);
                int node_o = 0, ord = 0;
                gutil::decode(celem.nick(o, row), node_o, ord);
                if (celem.nick(p, row) >= 1 && node_o == LNOD(NLI(n), NLJ(n))) anchor = n;
            }
            J00(1) = J00(2) = anchor;
        }

        // Free nodes: positive order before the modification, not anchors.
        NDFR = 0;
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i) {
                const int k = LN(i, j);
                if (k != J00(1) && k != J00(2) && IDG(i, j) > 0) NODFRE(++NDFR) = k;
            }

        // Walls: from each anchor along the second axis (vertical) and the first (horizontal).
        for (int k = 1; k <= NHANG; ++k) {
            const int a = J00(k);
            if (a < 1) continue;
            const int i0 = NLI(a), j0 = NLJ(a);
            const int ANODE = LNOD(i0, j0);
            if (IDG(i0, 4 - j0) < 1) {
                trace.line(" X WALL IS CONSTRAINED");
                ++NCONWA;
                NODWAL(1, NCONWA) = LN(i0, 4 - j0);
                NODWAL(2, NCONWA) = LN(i0, 2);
                const int N = i0 == 1 ? left : right;
                const int M = j0 == 1 ? top : bottom;
                take_larger_side(LNOD, IDG, i0, 4 - j0, i0, 2, N, M, ANODE);
            }
            if (IDG(4 - i0, j0) < 1) {
                trace.line(" Y WALL IS CONSTRAINED");
                ++NCONWA;
                NODWAL(1, NCONWA) = LN(4 - i0, j0);
                NODWAL(2, NCONWA) = LN(2, j0);
                const int N = j0 == 1 ? bottom : top;
                const int M = i0 == 1 ? right : left;
                take_larger_side(LNOD, IDG, 4 - i0, j0, 2, j0, N, M, ANODE);
            }
        }
    }

    // Layout of the element vector.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            const int k = LN(i, j);
            if (IDG(i, j) < 1 && k > 4) IDG(i, j) = 1;
            IDGS(k) = IDG(i, j);
            LNODS(k) = LNOD(i, j);
        }
    for (int k = 1; k <= 9; ++k) {
        if (k <= 4) LOCS(k) = 1;
        else if (k <= 8) LOCS(k) = IDGS(k) - 1;
        else LOCS(k) = (IDGS(9) - 1) * (IDGS(9) - 1);
    }
    LOCNOD(1) = 1;
    for (int k = 2; k <= 9; ++k) LOCNOD(k) = LOCNOD(k - 1) + LOCS(k - 1);

    trace.value("NEL", NEL)
        .value("ICON", ICON)
        .array("J00", J00, 1, 2)
        .array("LNODS", LNODS, 1, 9)
        .array("IDGS", IDGS, 1, 9)
        .stop();
}

}  // namespace bostra
