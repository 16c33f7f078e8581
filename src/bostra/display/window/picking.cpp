// Picking in the menu window: elements of the mesh, a choice in the order legend, generator
// nodes; and the point-in-polygon tests the picking and the command window use.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

constexpr int kMaxPicks = 50;

// The world point of a pixel position of the current plot, through single precision.
std::array<double, 2> world(const std::array<int, 2>& pos) {
    return {static_cast<double>(static_cast<float>((pos[0] - iscaler.XOFF) / iscaler.SCALE)),
            static_cast<double>(static_cast<float>((pos[1] - iscaler.YOFF) / iscaler.SCALE))};
}

// The percentages of a pixel position, through single precision.
std::array<double, 2> picking_percent(const std::array<int, 2>& pos) {
    return {static_cast<double>(static_cast<float>(100.0 * pos[0] / wsize.WSIZE)),
            static_cast<double>(static_cast<float>(100.0 * pos[1] / wsize.WSIZE))};
}

// The cross product of the edge from A to B with the point P.
double cross(double ax, double ay, double bx, double by, double px, double py) {
    return (by - ay) * (px - ax) - (bx - ax) * (py - ay);
}

// An element and the coordinates and order of its interior node.
struct Found {
    int NEL = 0;
    std::array<double, 2> centre{};
    int order = 0;
};

// The first active element, in the walk of nelcon, whose polygon holds P.
Found element_at(const std::array<double, 2>& P) {
    Found f;
    rt::Arr2<double, 2, 9> XNOD;
    int NEL = 0;
    for (int e = 1; e <= cdata.NRELEM; ++e) {
        NEL = nelcon(NEL);
        nodcor(NEL, XNOD.view());
        int row = 0;
        findno(NEL, row);
        const int nick = celem.nick(9, row);
        const int order = nick - 100 * (nick / 100);
        int in = 0;
        point2(std::as_const(XNOD).view(), P, order > 0 ? 8 : 4, in);
        if (in == 1) {
            f.NEL = NEL;
            f.centre = {XNOD(1, 9), XNOD(2, 9)};
            f.order = order;
            return f;
        }
    }
    return f;
}

// Steps 2 to 5 of the element picking: elements are added, a second pick removes one, a pick
// outside the mesh or the 51st pick ends the selection. KEYS: key events pick at the
// position of the event before; otherwise they are ignored.
void pick_elements(rt::fvec<int> LIST, bool keys) {
    std::array<int, 2> pos{0, 0};
    for (;;) {
        int kind = 0;
        char key = 0;
        do mlocat(kind, key, pos);
        while (!keys && kind != 0);
        const Found f = element_at(world(pos));
        if (f.NEL == 0) return;
        int at = 0;
        for (int k = 2; k <= LIST(1) + 1; ++k)
            if (LIST(k) == f.NEL) at = k;
        if (at != 0) {
            // The order's colour covers the selection mark again.
            LIST(at) = 0;
            colormap(1);
            mmark(f.centre[0], f.centre[1], 10, f.order);
            continue;
        }
        if (LIST(1) >= kMaxPicks) {
            ffld::ffldou(0, 2, " ONLY 50 ELEMENTS CAN BE SELECTED ");
            return;
        }
        LIST(1) += 1;
        LIST(LIST(1) + 1) = f.NEL;
        mmark(f.centre[0], f.centre[1], 10, 0);
    }
}

}  // namespace

void point1(int X1, int Y1, int X2, int Y2, const std::array<double, 2>& P, int& OUT) {
    const std::array<double, 5> x{double(X1), double(X2), double(X2), double(X1), double(X1)};
    const std::array<double, 5> y{double(Y1), double(Y1), double(Y2), double(Y2), double(Y1)};
    OUT = 1;
    const double c1 = cross(x[0], y[0], x[1], y[1], P[0], P[1]);
    for (std::size_t k = 1; k < 4; ++k)
        if (c1 * cross(x[k], y[k], x[k + 1], y[k + 1], P[0], P[1]) <= 0) return;
    OUT = 0;
}

void points(int X1, int Y1, int X2, int Y2, const std::array<int, 2>& P, int& OUT) {
    const std::array<long long, 5> x{X1, X2, X2, X1, X1};
    const std::array<long long, 5> y{Y1, Y1, Y2, Y2, Y1};
    auto c = [&](std::size_t k) { return (y[k + 1] - y[k]) * (P[0] - x[k]) - (x[k + 1] - x[k]) * (P[1] - y[k]); };
    OUT = 1;
    // Compared by sign: the products of two cross products could overflow.
    auto sign = [](long long v) { return (v > 0) - (v < 0); };
    const int s1 = sign(c(0));
    for (std::size_t k = 1; k < 4; ++k)
        if (s1 * sign(c(k)) <= 0) return;
    OUT = 0;
}

void point2(rt::fmat<const double> V, const std::array<double, 2>& P, int N, int& IN) {
    // The polygon: the 4 corners, or corners and mid-side points in turn round the element.
    static constexpr std::array<int, 4> kCorners{1, 2, 3, 4};
    static constexpr std::array<int, 8> kWithSides{1, 5, 2, 6, 3, 7, 4, 8};
    const int* order = N == 4 ? kCorners.data() : kWithSides.data();
    const int m = N == 4 ? 4 : 8;
    IN = 0;
    // A point that is no point (the click of a plot without a scale) lies in no polygon.
    if (!std::isfinite(P[0]) || !std::isfinite(P[1])) return;
    // The sign every edge must share: that of the first edge the point is not in line with
    // (a point in line with the first edge but beyond its ends is outside, not inside).
    int ref = 0;
    for (int k = 0; k < m; ++k) {
        const int a = order[k], b = order[(k + 1) % m];
        const double c = cross(V(1, a), V(2, a), V(1, b), V(2, b), P[0], P[1]);
        const int s = (c > 0) - (c < 0);
        if (s == 0) continue;
        if (ref == 0) ref = s;
        if (s != ref) return;
    }
    IN = 1;
}

void viewp(double X, double Y, double XMIN, double XMAX, double YMIN, double YMAX, int FLAG, int& IN) {
    if (FLAG == 0) {
        IN = 1;
        return;
    }
    const std::array<double, 8> v{XMIN, YMIN, XMAX, YMIN, XMAX, YMAX, XMIN, YMAX};
    point2(rt::fmat<const double>(v.data(), 2, 4), {X, Y}, 4, IN);
}

void vinq01(rt::fvec<int> LIST) {
    LIST(1) = 0;
    pick_elements(LIST, true);
}

void vinq03(rt::fvec<int> LIST, int& ICHOICE) {
    LIST(1) = 0;
    std::array<int, 2> pos{0, 0};
    for (;;) {
        int kind = 0;
        char key = 0;
        mlocat(kind, key, pos);
        if (kind != 0) continue;
        const auto p = picking_percent(pos);
        const bool column = iscale.ISCALE(7) != 0;
        int choice = 0;
        for (int a = 1; a <= 8 && choice == 0; ++a) {
            int out = 1;
            if (column)
                point1(9, 20 + 5 * a, 12, 25 + 5 * a, p, out);
            else
                point1(10 * a + 3, 22, 10 * a + 13, 25, p, out);
            if (out == 0) choice = a;
        }
        if (choice == 0) continue;
        ICHOICE = choice;
        if (column)
            mdrbox(10, 22 + 5 * choice, 11, 23 + 5 * choice, 0);
        else
            mdrbox(10 * choice + 7, 23, 10 * choice + 9, 24, 0);
        break;
    }
    pick_elements(LIST, false);
}

void vinq02(int& NEL) {
    int kind = 0;
    char key = 0;
    std::array<int, 2> pos{0, 0};
    mlocat(kind, key, pos);
    NEL = element_at(world(pos)).NEL;
    if (NEL > cdata.nrelin) {
        int F = 0, S = 0;
        faminf(NEL, F, S);
        NEL = ctree.family(1, F);
    }
}

void vinq04(int& I1, int& I2, int& J1, int& J2) {
    colormap(1);
    std::array<int, 2> pos{0, 0};
    for (int pick = 1; pick <= 2; ++pick) {
        int kind = 0;
        char key = 0;
        mlocat(kind, key, pos);
        const auto w = world(pos);
        const int nodes = std::min(ccon.NGNOD, kMaxGeneratorNodes);
        double best = static_cast<double>(1.0E10F);
        int node = 0;
        for (int n = 1; n <= nodes; ++n) {
            const double dx = w[0] - cnodet.XNOD(n), dy = w[1] - cnodet.YNOD(n);
            const double d2 = dx * dx + dy * dy;
            if (d2 < best) {
                best = d2;
                node = n;
            }
        }
        int I = 0, J = 0;
        if (node != 0) {
            mmark(cnodet.XNOD(node), cnodet.YNOD(node), 10, 4);
            int region = 0, curve = 0;
            generator_services().fnref(node, I, J, region, curve);
        }
        (pick == 1 ? I1 : I2) = I;
        (pick == 1 ? J1 : J2) = J;
    }
}

}  // namespace bostra
