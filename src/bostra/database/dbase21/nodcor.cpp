// nodcor and hanoco: the coordinates of an element's nine local nodes. A hanging vertex has
// no node of its own: it lies in the middle of the larger neighbour's side, on the curve
// through that side's three nodes, and the mid-side point of the half side at a quarter of
// that side.
#include <array>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"

namespace bostra {

void hanoco(int N1, int N2, int N3, double ETA, std::array<double, 2>& X) {
    for (int i = 1; i <= 2; ++i) {
        const double a = cnode.XNODE(i, N3);
        const double b = cnode.XNODE(i, N1);
        if (N2 != 0) {
            const double c = cnode.XNODE(i, N2);
            X[static_cast<std::size_t>(i - 1)] = c + ETA * ETA * ((a + b) / 2 - c) + ETA * (a - b) / 2;
        } else {
            X[static_cast<std::size_t>(i - 1)] = (a + b + ETA * (a - b)) / 2;
        }
    }
}

namespace {

// How each local node's point was found, for the trace.
constexpr int kOwnNode = 0, kOnSideAcross = 1, kOnPreviousSide = 2, kNoNode = 3;

int node_of(int nick) {
    int node = 0, order = 0;
    gutil::decode(nick, node, order);
    return node;
}

void put(rt::fmat<double> XNOD, int k, const std::array<double, 2>& X) {
    XNOD(1, k) = X[0];
    XNOD(2, k) = X[1];
}

// Hanging vertex V in the middle of the larger side N1 N2 N3 (ETA 0), and the mid-side point
// of NEL's half side S on it at a quarter of the larger side (ETA 0.5).
void on_larger_side(rt::fmat<double> XNOD, int V, int S, int N1, int N2, int N3) {
    std::array<double, 2> X{};
    hanoco(N1, N2, N3, 0.0, X);
    put(XNOD, V, X);
    hanoco(N1, N2, N3, 0.5, X);
    put(XNOD, S + 4, X);
}

void put_node(rt::fmat<double> XNOD, int k, int node) {
    XNOD(1, k) = cnode.XNODE(1, node);
    XNOD(2, k) = cnode.XNODE(2, node);
}

}  // namespace

void nodcor(int NEL, rt::fmat<double> XNOD) {
    const gutil::Trace trace(gutil::routine<"nodcor">, "NODCOR", NEL);

    for (int k = 1; k <= 9; ++k) XNOD(1, k) = XNOD(2, k) = 0.0;
    std::array<bool, 5> marked{};
    rt::Arr1<int, 8> NEIG;
    neigbr(NEL, NEIG);
    int NROW = 0;
    findno(NEL, NROW);
    rt::Arr1<int, 9> NODE, ORD, KIND;
    for (int k = 1; k <= 9; ++k) gutil::decode(celem.nick(k, NROW), NODE(k), ORD(k));
    trace.value("NEL", NEL).array("LORDER", ORD.view());

    for (int s = 1; s <= 4; ++s) {
        const int s1 = s % 4 + 1;
        const int s3 = (s + 2) % 4 + 1;
        if (ORD(s) == 1) {
            put_node(XNOD, s, NODE(s));
            KIND(s) = kOwnNode;
            continue;
        }
        // Case 1: the larger side is across side s (its far end is NEL's next vertex).
        if (NEIG(s) != 0) {
            int row = 0;
            findno(NEIG(s), row);
            const int J = (s + 1) % 4 + 1;
            const int J1 = J % 4 + 1;
            if (celem.nick(J1, row) > 0 && node_of(celem.nick(J, row)) == NODE(s1)) {
                on_larger_side(XNOD, s, s, node_of(celem.nick(J1, row)), node_of(celem.nick(J + 4, row)),
                               node_of(celem.nick(J, row)));
                marked[static_cast<std::size_t>(s)] = true;
                KIND(s) = KIND(s + 4) = kOnSideAcross;
                continue;
            }
        }
        // Case 2: the larger side is across the previous side s3.
        if (NEIG(s3) == 0) dbase_error("NODCOR", "HANGING VERTEX WITHOUT A LARGER NEIGHBOUR");
        int row = 0;
        findno(NEIG(s3), row);
        const int J = (s3 + 1) % 4 + 1;
        const int J1 = J % 4 + 1;
        on_larger_side(XNOD, s, s3, node_of(celem.nick(J, row)), node_of(celem.nick(J + 4, row)),
                       node_of(celem.nick(J1, row)));
        marked[static_cast<std::size_t>(s3)] = true;
        KIND(s) = KIND(s3 + 4) = kOnPreviousSide;
    }

    for (int s = 1; s <= 4; ++s) {
        if (marked[static_cast<std::size_t>(s)]) continue;
        const int s1 = s % 4 + 1;
        if (ORD(s + 4) < 1) {
            XNOD(1, s + 4) = (XNOD(1, s) + XNOD(1, s1)) / 2;
            XNOD(2, s + 4) = (XNOD(2, s) + XNOD(2, s1)) / 2;
            KIND(s + 4) = kNoNode;
        } else {
            put_node(XNOD, s + 4, NODE(s + 4));
            KIND(s + 4) = kOwnNode;
        }
    }
    if (ORD(9) < 1) {
        for (int i = 1; i <= 2; ++i) {
            double sum = 0.0;
            for (int k = 1; k <= 8; ++k) sum += XNOD(i, k);
            XNOD(i, 9) = sum / 8;
        }
        KIND(9) = kNoNode;
    } else {
        put_node(XNOD, 9, NODE(9));
        KIND(9) = kOwnNode;
    }
    trace.array("KIND", KIND.view()).matrix("XNOD", XNOD, 1, 2, 1, 9).stop();
}

}  // namespace bostra
