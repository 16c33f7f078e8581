// inicor2: the geometry vectors of the two sons of a quadrilateral broken into two.
#include <algorithm>
#include <array>

#include "gutil/dbg.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace rd = refinement_detail;

namespace {

using Ref = std::array<double, 3>;

// What sets the two kinds apart. The cut is side CUT1 of son 1 (from its vertex CUT1 to the
// next) and side CUT2 of son 2; the cut sides of the father are HALVED[0..1]; the half of
// halved side i that starts at vertex i lies in son FIRST_SON[.], the midpoint is vertex
// MID_VERTEX[.][s] of son s; the father's vertex v of son s is KEPT_VERTEX[s][.] (0 none);
// the whole side of son s is KEPT_SIDE[s].
struct Inicor2Kind {
    int cut1, cut2;
    std::array<int, 2> halved;
    std::array<int, 2> first_son;
    std::array<std::array<int, 2>, 2> mid_vertex;  // [halved side][son - 1]
    std::array<std::array<int, 2>, 2> kept_vertex;  // [son - 1][.]
    std::array<int, 2> kept_side;
};
constexpr Inicor2Kind kHorizontal = {3, 1, {2, 4}, {1, 2}, {{{3, 2}, {4, 1}}}, {{{1, 2}, {3, 4}}}, {1, 3}};
constexpr Inicor2Kind kVertical = {2, 4, {1, 3}, {1, 2}, {{{2, 1}, {3, 4}}}, {{{1, 4}, {2, 3}}}, {4, 2}};

}  // namespace

void inicor2(int NEL, rt::fvec<const int> NORDER, int NROWG, rt::fmat<const double> XNOD, rt::fvec<const int>,
             rt::fvec<const int> NVERT, int KIND, rt::fmat<int> NORDERS, rt::farr3<double> XNODS) {
    const Inicor2Kind& K = KIND == 1 ? kHorizontal : kVertical;

    // 1. The figure, the father's vertices in its reference coordinates, the middle orders.
    int NICK = 0, NF = 0, LAB = 0;
    double xsub[8] = {};
    refel(NEL, NICK, rt::fmat<double>(xsub, 2, 4));
    decode(NICK, NF, LAB);
    int NORDH = 0, NORDV = 0;
    decode(NORDER(5), NORDH, NORDV);
    std::array<double, 4> x{}, y{};
    for (int v = 0; v < 4; ++v) {
        x[static_cast<std::size_t>(v)] = xsub[2 * v];
        y[static_cast<std::size_t>(v)] = xsub[2 * v + 1];
    }

    // 2. The sons' vertices (the reference sides of a rectangle figure are parallel to the axes).
    std::array<std::array<Ref, 4>, 2> XSUBTRS{};
    if (KIND == 1) {
        const double y14 = 0.5 * (y[0] + y[3]), y23 = 0.5 * (y[1] + y[2]);
        XSUBTRS[0] = {{{x[0], y[0], 0}, {x[1], y[1], 0}, {x[2], y23, 0}, {x[3], y14, 0}}};
        XSUBTRS[1] = {{{x[0], y14, 0}, {x[1], y23, 0}, {x[2], y[2], 0}, {x[3], y[3], 0}}};
    } else {
        const double x12 = 0.5 * (x[0] + x[1]), x34 = 0.5 * (x[2] + x[3]);
        XSUBTRS[0] = {{{x[0], y[0], 0}, {x12, y[1], 0}, {x34, y[2], 0}, {x[3], y[3], 0}}};
        XSUBTRS[1] = {{{x12, y[0], 0}, {x[1], y[1], 0}, {x[2], y[2], 0}, {x34, y[3], 0}}};
    }
    auto ref = [&](int s, int v) -> const Ref& {
        return XSUBTRS[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(v - 1)];
    };

    // 3. The sons' orders: the father's, the cut at NORDH (horizontal) or NORDV (vertical).
    const int cut_order = KIND == 1 ? NORDH : NORDV;
    std::array<int, 5> NAG{};
    std::array<std::array<int, 5>, 2> NASG{};
    rd::geometry_offsets_quad(NORDER, NAG);
    auto son_orders = [&](int s) { return rt::fvec<const int>(&NORDERS(1, s), 5); };
    for (int s = 1; s <= 2; ++s)
        for (int i = 1; i <= 5; ++i) NORDERS(i, s) = NORDER(i);
    NORDERS(K.cut1, 1) = cut_order;
    NORDERS(K.cut2, 2) = cut_order;
    for (int s = 1; s <= 2; ++s) rd::geometry_offsets_quad(son_orders(s), NASG[static_cast<std::size_t>(s - 1)]);
    auto nasg = [&](int i, int s) { return NASG[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i - 1)]; };
    auto nag = [&](int i) { return NAG[static_cast<std::size_t>(i - 1)]; };
    auto cols = [&](int s, int first, int n) { return rt::fmat<double>(&XNODS(1, first + 1, s), NROWG, n); };
    auto point = [&](int s, int v) {
        Ref p{};
        for (int i = 1; i <= std::min(NROWG, 3); ++i) p[static_cast<std::size_t>(i - 1)] = XNODS(i, v, s);
        return p;
    };
    auto project = [&](int s, int side) {
        const int p = NORDERS(side, s);
        if (p < 2) return;
        const int e = side % 4 + 1;
        hpmedg(LAB + 2, NF, p, ref(s, side), ref(s, e), point(s, side), point(s, e), cols(s, nasg(side, s), p - 1));
    };

    // 4. The father's vertices and whole sides that the sons keep, each at its place in the
    // son's vector.
    for (int s = 1; s <= 2; ++s) {
        for (int v : K.kept_vertex[static_cast<std::size_t>(s - 1)])
            for (int i = 1; i <= NROWG; ++i) XNODS(i, v, s) = XNOD(i, v);
        const int side = K.kept_side[static_cast<std::size_t>(s - 1)];
        for (int c = 1; c <= NORDER(side) - 1; ++c)
            for (int i = 1; i <= NROWG; ++i) XNODS(i, nasg(side, s) + c, s) = XNOD(i, nag(side) + c);
    }

    // 5.-6. The new vertices at the midpoints of the cut sides and the two halves.
    for (int h = 0; h < 2; ++h) {
        const int i = K.halved[static_cast<std::size_t>(h)];
        const int b = i % 4 + 1;
        Ref XP{};
        const bool constrained = NVERT(i) != 0;
        if (constrained) {
            rd::constrained_midpoint({XNOD, i, b, nag(i), NORDER(i)}, NROWG, XP);
        } else {
            if (LAB == 1) {
                rt::fail_run(rt::fmt::free("Error in inicor2, lab = ", LAB));
            }
            const int s = K.first_son[static_cast<std::size_t>(h)];
            rd::figure_point(LAB, NF, ref(s, K.mid_vertex[static_cast<std::size_t>(h)][static_cast<std::size_t>(s - 1)]),
                             XP);
        }
        for (int s = 1; s <= 2; ++s) {
            const int v = K.mid_vertex[static_cast<std::size_t>(h)][static_cast<std::size_t>(s - 1)];
            for (int r = 1; r <= NROWG && r <= 3; ++r) XNODS(r, v, s) = XP[static_cast<std::size_t>(r - 1)];
        }
        const int p = NORDER(i);
        if (p < 2) continue;
        for (int s = 1; s <= 2; ++s) {
            if (constrained) {
                rd::constrained_half({XNOD, i, b, nag(i), p}, NROWG, s == K.first_son[static_cast<std::size_t>(h)],
                                     cols(s, nasg(i, s), p - 1));
            } else {
                project(s, i);
            }
        }
    }

    // 7. The cut, in each son in that son's direction.
    project(1, K.cut1);
    project(2, K.cut2);

    // 8. The middle nodes.
    for (int s = 1; s <= 2; ++s) {
        int h = 0, v = 0;
        decode(NORDERS(5, s), h, v);
        if (h < 2 || v < 2) continue;
        rt::Arr2<double, 3, kSonColsQuad> XNODH{};
        proj2r(LAB, NF, son_orders(s), ref(s, 1), ref(s, 2), ref(s, 3), ref(s, 4), XNODH.view());
        for (int c = 1; c <= (h - 1) * (v - 1); ++c)
            for (int r = 1; r <= NROWG && r <= 3; ++r) XNODS(r, nasg(5, s) + c, s) = XNODH(r, c);
    }
}

}  // namespace narvel
