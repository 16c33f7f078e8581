// inidof2_h, inidof2_v: the solution vectors of the two sons of a quadrilateral broken into two.
#include <algorithm>
#include <array>
#include <complex>
#include <span>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/crrrem.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/inidof_rules.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace rd = refinement_detail;

namespace {

using zc = std::complex<double>;

// What sets the two breaks apart: the halved sides with the sons holding their first and
// second halves; the cut, computed in side CUT_FROM of son CUT_SON and run the other way in
// side CUT_TO of the other son; the father's vertices and whole side kept by each son.
struct Inidof2Kind {
    bool horizontal;
    std::array<int, 2> halved;
    std::array<std::array<int, 2>, 2> halves_in;  // [halved side][first, second half] -> son
    int cut_son, cut_from, cut_to;
    std::array<std::array<int, 2>, 2> kept_vertex;  // [son - 1]
    std::array<int, 2> kept_side;                   // [son - 1]
};
constexpr Inidof2Kind kInidof2Horizontal = {true, {2, 4}, {{{1, 2}, {2, 1}}}, 2, 1, 3, {{{1, 2}, {3, 4}}}, {1, 3}};
constexpr Inidof2Kind kInidof2Vertical = {false, {1, 3}, {{{1, 2}, {2, 1}}}, 1, 2, 4, {{{1, 4}, {2, 3}}}, {4, 2}};

template <class Table>
void inidof2(const Inidof2Kind& K, const Table& T, rt::fvec<const int> NORDER, int MAXEQNS, rt::fmat<const zc> ZSOL,
             rt::fmat<int> NORDERS, rt::farr3<zc> ZSOLS) {
    const gutil::Trace trace(K.horizontal ? gutil::routine<"inidof2_h"> : gutil::routine<"inidof2_v">, "INIDOF2");
    trace.array("NORDER", NORDER, 1, 5);

    // 1. E and P entries of the father's nodes.
    int NORDH = 0, NORDV = 0;
    decode(NORDER(5), NORDH, NORDV);
    if (std::min({NORDER(1), NORDER(2), NORDER(3), NORDER(4), NORDH, NORDV}) < 1 ||
        std::max({NORDER(1), NORDER(2), NORDER(3), NORDER(4), NORDH, NORDV}) > kMaxOrderBreak) {
        // Beyond the transfer tables (and the sons' vectors): refused.
        rt::fmt::Free line;
        line << "inidof2: WRONG INPUT !! Norder = ";
        for (int i = 1; i <= 5; ++i) line << NORDER(i);
        rt::fail_run(line.str());
    }
    inidof_rules::Father father{ZSOL, {}, {}, 5};
    std::array<int, 5> NDOFPP{};
    for (int c = 1; c <= 4; ++c) {
        NDOFPP[static_cast<std::size_t>(c - 1)] = NORDER(c);
        father.NDOFPE[static_cast<std::size_t>(c - 1)] = NORDER(c) + 1;
    }
    NDOFPP[4] = NORDH * NORDV;
    father.NDOFPE[4] = 2 * NORDH * NORDV + NORDH + NORDV;
    if (trace) {
        trace.array("NDOFPE", father.NDOFPE, 1, 5);
        trace.array("NDOFPP", NDOFPP, 1, 5).stop();
    }

    // 2. The sons' orders: the father's, the cut at NORDH (horizontal) or NORDV (vertical).
    const int cut_order = K.horizontal ? NORDH : NORDV;
    const int other = 3 - K.cut_son;
    for (int s = 1; s <= 2; ++s)
        for (int i = 1; i <= 5; ++i) NORDERS(i, s) = NORDER(i);
    NORDERS(K.cut_from, K.cut_son) = cut_order;
    NORDERS(K.cut_to, other) = cut_order;
    auto son_orders = [&](int s) { return rt::fvec<const int>(&NORDERS(1, s), 5); };
    for (int s = 1; s <= 2; ++s) {
        int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
        celndofem("quadr", son_orders(s), NRDOFG, NRDOFP, NRDOFE);
        for (int j = 1; j <= NRDOFE + NRDOFP; ++j)
            for (int k = 1; k <= MAXEQNS; ++k) ZSOLS(k, j, s) = 0.0;
    }

    // 3. Table numbers of the middle node's E entries; offsets.
    std::array<int, rd::kQuadMiddleIds> ID{};
    const int nmid = rd::middle_ids_quad(NORDH, NORDV, ID);
    const std::span<const int> ids(ID.data(), static_cast<std::size_t>(nmid));
    fdoflq(NORDER, father.NA);
    std::array<std::array<int, 5>, 2> NAS{};
    for (int s = 1; s <= 2; ++s) fdoflq(son_orders(s), NAS[static_cast<std::size_t>(s - 1)]);
    auto nas = [&](int i, int s) { return NAS[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i - 1)]; };
    if (trace) {
        trace.array("ID", ID, 1, nmid);
        trace.array("NA", father.NA, 1, 5);
        trace.matrix("NAS", rt::fmat<const int>(NAS[0].data(), 5), 1, 5, 1, 2).stop();
    }
    auto block = [&](int s, int i) { return inidof_rules::SonBlock{ZSOLS, s, nas(i, s)}; };

    // 4. The kept vertices and whole sides carry the father's values (E and P).
    for (int s = 1; s <= 2; ++s) {
        for (int v : K.kept_vertex[static_cast<std::size_t>(s - 1)])
            for (int k = 1; k <= MAXEQNS; ++k) ZSOLS(k, v, s) = ZSOL(k, v);
        const int side = K.kept_side[static_cast<std::size_t>(s - 1)];
        for (int j = 1; j <= 2 * NORDER(side) + 1; ++j)
            for (int k = 1; k <= MAXEQNS; ++k)
                ZSOLS(k, nas(side, s) + j, s) = ZSOL(k, father.NA[static_cast<std::size_t>(side - 1)] + j);
    }

    // 5. The halved sides, the cut, the middle nodes.
    for (int h = 0; h < 2; ++h) {
        const int i = K.halved[static_cast<std::size_t>(h)];
        const auto& in = K.halves_in[static_cast<std::size_t>(h)];
        inidof_rules::halves(father, i, NORDER(i), block(in[0], i), block(in[1], i));
    }
    const inidof_rules::SonBlock cut = block(K.cut_son, K.cut_from);
    for (int k = 1; k <= cut_order + 1; ++k) cut.E(k) = inidof_rules::table_value(father, T, ids, 1, k);
    inidof_rules::other_son(cut, block(other, K.cut_to), cut_order);
    for (int s = 1; s <= 2; ++s) {
        const inidof_rules::SonBlock mid = block(s, 5);
        for (int e = 1; e <= nmid; ++e)
            mid.E(e) = inidof_rules::table_value(father, T, ids, 1 + s, ids[static_cast<std::size_t>(e - 1)]);
    }

    // 6.
    if (trace) {
        for (int s = 1; s <= 2; ++s) inidof_rules::trace_dofs(trace, "quadr", NORDERS, s, ZSOLS, s == 2);
    }
}

}  // namespace

void inidof2_h(rt::fvec<const int> NORDER, int MAXEQNS, rt::fmat<const zc> ZSOL, rt::fmat<int> NORDERS,
               rt::farr3<zc> ZSOLS) {
    const auto& T = crrrqhem.RRQHEM;
    inidof2(kInidof2Horizontal, [&](int c, int d, int n, int k) { return T(c, d, n, k); }, NORDER, MAXEQNS, ZSOL, NORDERS,
            ZSOLS);
}

void inidof2_v(rt::fvec<const int> NORDER, int MAXEQNS, rt::fmat<const zc> ZSOL, rt::fmat<int> NORDERS,
               rt::farr3<zc> ZSOLS) {
    const auto& T = crrrqvem.RRQVEM;
    inidof2(kInidof2Vertical, [&](int c, int d, int n, int k) { return T(c, d, n, k); }, NORDER, MAXEQNS, ZSOL, NORDERS,
            ZSOLS);
}

}  // namespace narvel
