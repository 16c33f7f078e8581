// breakq2_h, breakq2_v: an active quadrilateral broken into two sons, horizontally (kind 1:
// the cut joins the midpoints of sides 4 and 2) or vertically (kind 2: sides 1 and 3).
#include <array>
#include <complex>
#include <cstdlib>
#include <vector>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using Pt = std::array<double, 3>;

// Columns reserved for the father's solution.
constexpr int kFatherSol = kMaxDofsQuad;
// Columns of the scratch arrays that hold one node's geometry and solution between cpdofq and
// nodgen.
constexpr int kNodeCols = 64;

// What sets the two breaks apart.
struct Kind {
    const gutil::RoutineKey* key;  // the routine's registration key
    const char* name;     // registered trace name
    const char* message;  // no free record
    // Steps 9, 13, 14 and 18 handle these two sides alone; the order also fixes the order in which
    // new nodes are generated.
    std::array<int, 2> cut;     // the cut sides, in the order they are worked
    std::array<int, 2> whole;   // the whole sides of son 1 and son 2
    std::array<std::array<int, 2>, 4> pairs;  // updneig_info's (first, second) son per side
    // Per cut side: (first son, midpoint vertex in it, second son) and the default orientation
    // of a half side with a constrained end.
    std::array<std::array<int, 3>, 2> halves;
    // Entry c belongs to cut[c] and replaces the comparison of vertex numbers when the father's
    // vertex number is below 1.
    std::array<int, 2> fallback;
    int cut_node;  // son 1's local node of the cut
};

// Halves {1, 3, 2} for side 2 reads: son 1 has the first half, the midpoint is its vertex 3, and
// son 2 has the second half. Side 4 runs from vertex 4 back to vertex 1, so there son 2 comes
// first and the midpoint is its vertex 1. Node 7 is the middle of son 1's side 3.
constexpr Kind kHorizontal{&gutil::routine<"breakq2_h">, "BREAKQ2H", " BREAKQ2_H: TOO MANY ELEMENTS !!!", {2, 4}, {1, 3},
                           {{{1, 1}, {1, 2}, {2, 2}, {2, 1}}}, {{{1, 3, 2}, {2, 1, 1}}}, {1, -1}, 7};
// Here the cut is son 1's side 2, hence node 6. On side 3, which runs from vertex 3 to vertex 4,
// son 2 has the first half and the midpoint is its vertex 4.
constexpr Kind kVertical{&gutil::routine<"breakq2_v">, "BREAKQ2V", " BREAKQ2_V: TOO MANY ELEMENTS !!!", {1, 3}, {4, 2},
                         {{{1, 2}, {2, 2}, {2, 1}, {1, 1}}}, {{{1, 2, 2}, {2, 4, 1}}}, {1, -1}, 6};

}  // namespace

// The father's nodes, neighbours, orders, geometry and solution are read first, while the tree
// still shows it unbroken. Then two records are taken and linked, the data are carried over to the
// sons, boundary values replace the carried ones on Dirichlet sides, and nodes are generated from
// the result. Node numbers exist only from step 14 on, so the node lists and the update of
// neighbours broken earlier come last. A KIND other than 1 takes the vertical path, but the value
// is stored in kindrf as given.
void breakq2(int NEL, int KIND) {
    const Kind& K = KIND == 1 ? kHorizontal : kVertical;
    const gutil::Trace trace(*K.key, K.name);
    auto& ds = data_structure2D;
    // At least one row, so the solution arrays below are not empty and their column views have a
    // valid leading dimension.
    const int MAXEQNS = ds.MAXEQNS > 0 ? ds.MAXEQNS : 1;
    trace.value("NEL", NEL);

    // 2. The father's nodes and neighbours.
    std::array<int, 9> NODESL{};
    for (int k = 1; k <= 9; ++k) NODESL[static_cast<std::size_t>(k - 1)] = ds.ELEMS(NEL).nodes(k);
    auto V = [&](int k) { return NODESL[static_cast<std::size_t>(k - 1)]; };
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NNSIDE;
    // Must run before the sons are linked in. NEIG(1, i) and NEIG(2, i) are the neighbours along
    // the first and second half of side i.
    neigbr(NEL, NEIG.view(), NNSIDE.view());

    // 3, 4. Counter, orders, the father's geometry and solution (node order).
    ds.NRELES += 1;
    std::array<int, 5> NORDER{};
    findap(NEL, rt::fvec<int>(NORDER.data(), 5));
    const rt::fvec<const int> nord(NORDER.data(), 5);
    std::vector<double> xnod(static_cast<std::size_t>(3 * kMaxGeometryDofs), 0.0);
    nodcor(NEL, rt::fmat<double>(xnod.data(), 3, kMaxGeometryDofs));
    std::vector<zc> zsol(static_cast<std::size_t>(MAXEQNS * kFatherSol), zc{});
    const rt::fmat<zc> ZSOL(zsol.data(), MAXEQNS, kFatherSol);
    refinement_services().solelmem(NEL, ZSOL);
    // Rearranges ZSOL in place. The inidof2 routines read this array in step 11, so the call has
    // to stay between solelmem and them.
    reordqem(nord, ZSOL);

    // 5. Per-side flags: whole sides 0 / 1; cut sides by their neighbours.
    std::array<int, 4> IDEC{}, NVERT{};
    for (int i = 1; i <= 4; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i - 1);
        // IDEC of a whole side is not read again, since the later loops run over the cut sides;
        // its NVERT value still goes to inicor2.
        if (i == K.whole[0] || i == K.whole[1]) {
            IDEC[ii] = 0, NVERT[ii] = 1;
        } else if (NEIG(1, i) == NEIG(2, i) && NEIG(1, i) != 0) {
            // The same element lies across both halves, for example (7, 7): the midpoint gets no
            // node of its own, and the sons' half sides stay constrained.
            IDEC[ii] = 0, NVERT[ii] = -1;
        } else {
            // Two different elements, for example (7, 9), or none at all (0, 0): the midpoint and
            // both halves get real nodes.
            IDEC[ii] = 1, NVERT[ii] = 0;
        }
    }

    // 6, 7. Two records from the free list; the tree.
    std::array<int, 2> NOSON{};
    for (int s = 0; s < 2; ++s) {
        // NPELES heads a list of free records linked through nfather, and 0 marks its end. Both
        // records are taken before the loop that fills the sons, because setting nfather there
        // destroys the link.
        if (ds.NPELES == 0) no_room("MAXELES", K.message);
        NOSON[static_cast<std::size_t>(s)] = ds.NPELES;
        ds.NPELES = ds.ELEMS(ds.NPELES).nfather;
    }
    auto son = [&](int k) -> Element& { return ds.ELEMS(NOSON[static_cast<std::size_t>(k - 1)]); };
    Element& father = ds.ELEMS(NEL);
    father.sons(1) = NOSON[0];
    father.sons(2) = NOSON[1];
    father.kindrf = KIND;
    for (int k = 1; k <= 2; ++k) {
        Element& s = son(k);
        s.type = "quadr";
        s.nfather = NEL;
        s.kindrf = 0;
        // A record from the free list may still hold entries of an earlier use.
        s.sons.fill(0);
        s.neig.fill(0);
    }

    // 8. Boundary flags (the cut carries 0).
    std::array<int, 4> b{};
    decod4(father.bcond, b[0], b[1], b[2], b[3]);
    std::array<int, 4> IBC{};
    // Keeps the flags of the cut sides; the whole sides stay 0 here, as no new nodes arise on
    // them.
    for (int i : K.cut) IBC[static_cast<std::size_t>(i - 1)] = b[static_cast<std::size_t>(i - 1)];
    // A flag word has one decimal digit per side, with side 1 in the units. Each son drops the
    // digit of the side that is now the cut. Flags (1, 1, 0, 1) broken horizontally give 1011 for
    // son 1 and 1010 for son 2.
    if (KIND == 1) {
        son(1).bcond = b[0] + 10 * b[1] + 1000 * b[3];
        son(2).bcond = 10 * b[1] + 100 * b[2] + 1000 * b[3];
    } else {
        son(1).bcond = b[0] + 100 * b[2] + 1000 * b[3];
        son(2).bcond = b[0] + 10 * b[1] + 100 * b[2];
    }

    // 9. Neighbours: whole sides from the father, the cut, the cut sides by halves.
    son(1).neig(K.whole[0]) = father.neig(K.whole[0]);
    son(2).neig(K.whole[1]) = father.neig(K.whole[1]);
    const int cut1 = KIND == 1 ? 3 : 2, cut2 = KIND == 1 ? 1 : 4;  // the cut as son 1's and son 2's side
    son(1).neig(cut1) = NOSON[1];
    son(2).neig(cut2) = NOSON[0];
    for (int c = 0; c < 2; ++c) {
        const int i = K.cut[static_cast<std::size_t>(c)];
        const int first = K.halves[static_cast<std::size_t>(c)][0], second = K.halves[static_cast<std::size_t>(c)][2];
        // With nodes of its own, a half side gets the neighbour across that half, or 0 where there
        // is none.
        if (IDEC[static_cast<std::size_t>(i - 1)] == 1) {
            son(first).neig(i) = NEIG(1, i);
            son(second).neig(i) = NEIG(2, i);
        } else {
            // Both halves face the same larger element. The minus sign marks this, and std::abs
            // keeps the result negative whatever sign NEIG carries.
            son(first).neig(i) = son(second).neig(i) = -std::abs(NEIG(1, i));
        }
    }

    // 10. The elements across each side point at the sons.
    for (int i = 1; i <= 4; ++i) {
        // A whole side names the same son twice; a cut side names the son with the first half,
        // then the one with the second.
        const auto& p = K.pairs[static_cast<std::size_t>(i - 1)];
        updneig_info(NEL, i, NNSIDE(i), NOSON[static_cast<std::size_t>(p[0] - 1)],
                     NOSON[static_cast<std::size_t>(p[1] - 1)]);
    }

    // 11. The sons' geometry and solution.
    rt::Arr2<int, 5, 2> NORDERS;
    std::vector<double> xnods(static_cast<std::size_t>(3 * kSonColsQuad * 2), 0.0);
    std::vector<zc> zsols(static_cast<std::size_t>(MAXEQNS * kSonColsQuad * 2), zc{});
    // NORDERS is handed over here first, and the offsets of step 12 are computed from it, so this
    // call precedes everything that locates a son's columns.
    inicor2(NEL, nord, 3, rt::fmat<const double>(xnod.data(), 3, kMaxGeometryDofs), rt::fvec<const int>(NVERT.data(), 4),
            rt::fvec<const int>(NVERT.data(), 4), KIND, NORDERS.view(), rt::farr3<double>(xnods.data(), 3, kSonColsQuad, 2));
    const rt::fmat<const zc> cZSOL(zsol.data(), MAXEQNS, kFatherSol);
    const rt::farr3<zc> ZSOLS(zsols.data(), MAXEQNS, kSonColsQuad, 2);
    if (KIND == 1)
        inidof2_h(nord, MAXEQNS, cZSOL, NORDERS.view(), ZSOLS);
    else
        inidof2_v(nord, MAXEQNS, cZSOL, NORDERS.view(), ZSOLS);
    // View of son k's geometry starting at column c, both counted from 1. Columns 1 to 4 are the
    // vertices. zs does the same for the solution.
    auto xs = [&](int k, int c = 1) {
        return rt::fmat<double>(xnods.data() + 3 * (kSonColsQuad * (k - 1) + c - 1), 3);
    };
    auto zs = [&](int k, int c = 1) {
        return rt::fmat<zc>(zsols.data() + static_cast<std::ptrdiff_t>(MAXEQNS) * (kSonColsQuad * (k - 1) + c - 1),
                            MAXEQNS);
    };
    auto son_orders = [&](int k) { return rt::fvec<const int>(&NORDERS(1, k), 5); };

    // 12. Offsets of the sons' nodes.
    rt::Arr2<int, 5, 2> NAS, NASG;
    for (int k = 1; k <= 2; ++k) {
        fdoflq(son_orders(k), rt::fvec<int>(&NAS(1, k), 5));
        NASG(1, k) = 4;
        // Geometry columns are the four vertices, then order - 1 per side. Side orders 3 and 2
        // give offsets 4, 6, 7. NASG(5, k) comes out as the sum of the side orders, which step 16
        // uses directly.
        for (int j = 1; j <= 4; ++j) NASG(j + 1, k) = NASG(j, k) + NORDERS(j, k) - 1;
    }
    if (trace) {
        trace.matrix("NAS", rt::fmat<const int>(NAS.data(), 5), 1, 5, 1, 2);
        trace.matrix("NASG", rt::fmat<const int>(NASG.data(), 5), 1, 5, 1, 2);
    }

    // 13. Dirichlet cut sides: the midpoint and both half sides take the boundary data.
    auto point = [&](int k, int v) -> Pt { return {xs(k)(1, v), xs(k)(2, v), xs(k)(3, v)}; };
    for (int c = 0; c < 2; ++c) {
        const int i = K.cut[static_cast<std::size_t>(c)];
        // Must follow the inidof2 call, whose values it replaces, and precede step 14, which
        // copies them into nodes.
        if (IBC[static_cast<std::size_t>(i - 1)] != 1) continue;
        const auto& h = K.halves[static_cast<std::size_t>(c)];
        const int f = h[0], v = h[1], g = h[2];
        dhpvert(point(f, v), zs(f, v).col(1));
        // The midpoint is vertex v of son f but vertex i of son g; both copies must agree, as they
        // become one node.
        for (int r = 1; r <= MAXEQNS; ++r) zs(g, i)(r, 1) = zs(f, v)(r, 1);
        // End vertex of side i, wrapping from 4 to 1.
        const int n = i % 4 + 1;
        dhpmedg(NORDERS(i, f), point(f, i), point(f, n), rt::fmat<const double>(xs(f, NASG(i, f) + 1).data(), 3), zs(f, NAS(i, f) + 1));
        dhpmedg(NORDERS(i, g), point(g, i), point(g, n), rt::fmat<const double>(xs(g, NASG(i, g) + 1).data(), 3), zs(g, NAS(i, g) + 1));
    }

    // 14. Nodes of the cut sides.
    std::vector<double> xa(static_cast<std::size_t>(3 * kNodeCols), 0.0);
    std::vector<zc> za(static_cast<std::size_t>(MAXEQNS * kNodeCols), zc{});
    const rt::fmat<double> XNODA(xa.data(), 3, kNodeCols);
    const rt::fmat<zc> ZSOLA(za.data(), MAXEQNS, kNodeCols);
    const rt::fmat<const double> cXNODA(xa.data(), 3, kNodeCols);
    const rt::fmat<const zc> cZSOLA(za.data(), MAXEQNS, kNodeCols);
    // Each call writes into the same XNODA and ZSOLA, so nodgen has to take the data before the
    // next copy.
    auto copy = [&](int k, int node, int orient) {
        cpdofq(son_orders(k), node, orient, rt::fmat<const double>(xs(k).data(), 3, kSonColsQuad), 3,
               rt::fmat<const zc>(zs(k).data(), MAXEQNS, kSonColsQuad), MAXEQNS, XNODA, ZSOLA);
    };
    std::array<int, 4> NODOF{}, NSIDOF1{}, NSIDOF2{};
    for (int c = 0; c < 2; ++c) {
        const int i = K.cut[static_cast<std::size_t>(c)];
        const std::size_t ii = static_cast<std::size_t>(i - 1);
        const auto& h = K.halves[static_cast<std::size_t>(c)];
        const int f = h[0], v = h[1], g = h[2];
        const int dflt = K.fallback[static_cast<std::size_t>(c)];
        if (IDEC[ii] == 1) {
            // The midpoint comes first because its number decides the orientation of both halves.
            nodgen("vert", IBC[ii], 1, rt::fmat<const double>(xs(f, v).data(), 3),
                   rt::fmat<const zc>(zs(f, v).data(), MAXEQNS), NODOF[ii]);
            // Orientation is 1 when the number grows along the side. With start vertex 12,
            // midpoint 40 and end vertex 15, the first half gets 1 and the second -1.
            copy(f, i + 4, V(i) < 1 ? dflt : (V(i) < NODOF[ii] ? 1 : -1));
            if (trace && KIND == 2) rt::term_write(" BREAK2Q: calling nodgen...1");
            nodgen("msid", IBC[ii], NORDER[ii], cXNODA, cZSOLA, NSIDOF1[ii]);
            if (trace && KIND == 2) trace.value("NSIDOF1", NSIDOF1[ii]);
            const int vn = i % 4 + 1;
            copy(g, i + 4, V(vn) < 1 ? dflt : (NODOF[ii] < V(vn) ? 1 : -1));
            if (trace && KIND == 2) rt::term_write(" BREAK2Q: calling nodgen...2");
            nodgen("msid", IBC[ii], NORDER[ii], cXNODA, cZSOLA, NSIDOF2[ii]);
            if (trace && KIND == 2) trace.value("NSIDOF2", NSIDOF2[ii]);
        } else {
            // No nodes are made. The sons' lists carry -1 for the midpoint and minus the side's
            // order for the halves, so -3 on a side of order 3.
            NODOF[ii] = -1;
            NSIDOF1[ii] = NSIDOF2[ii] = -NORDER[ii];
        }
    }

    // 15. The cut.
    int orient = 0;
    // Son 1's side along the cut runs from the midpoint of side 2 to that of side 4, or vertically
    // from side 1 to side 3. It follows the growing number if both midpoints have nodes; otherwise
    // the horizontal cut takes -1 and the vertical one 1.
    if (KIND == 1)
        orient = (NODOF[1] >= 1 && NODOF[3] >= 1 && NODOF[1] < NODOF[3]) ? 1 : -1;
    else
        orient = (NODOF[0] < 1 || NODOF[2] < 1 || NODOF[0] <= NODOF[2]) ? 1 : -1;
    copy(1, K.cut_node, orient);
    int CUT = 0;
    // Generated once, from son 1's copy, and entered in both sons' lists. Its flag is 0 because
    // the cut lies inside the father.
    nodgen("msid", 0, NORDERS(K.cut_node - 4, 1), cXNODA, cZSOLA, CUT);

    // 16. The middle nodes.
    std::array<int, 2> NMIDOF{};
    for (int k = 1; k <= 2; ++k) {
        const int S = NORDERS(1, k) + NORDERS(2, k) + NORDERS(3, k) + NORDERS(4, k);
        // With S the sum of the side orders, the geometry of the middle node follows S columns.
        // The solution follows 4 vertex columns and 2p + 1 per side, so 2S + 8. With order 2 on
        // all sides S is 8, and the columns are 9 and 25.
        nodgen("mdlq", 0, NORDERS(5, k), rt::fmat<const double>(xs(k, S + 1).data(), 3),
               rt::fmat<const zc>(zs(k, 2 * S + 9).data(), MAXEQNS), NMIDOF[static_cast<std::size_t>(k - 1)]);
    }

    // 17. The sons' node lists.
    std::array<std::array<int, 9>, 2> lists{};
    // A list holds vertices 1 to 4, then sides 1 to 4, then the middle node. NSIDOF1 is the first
    // half in the father's direction, so on side 4 it goes to son 2, which starts at vertex 4. CUT
    // must sit at the cut side of both sons.
    if (KIND == 1) {
        lists[0] = {V(1), V(2), NODOF[1], NODOF[3], V(5), NSIDOF1[1], CUT, NSIDOF2[3], NMIDOF[0]};
        lists[1] = {NODOF[3], NODOF[1], V(3), V(4), CUT, NSIDOF2[1], V(7), NSIDOF1[3], NMIDOF[1]};
    } else {
        lists[0] = {V(1), NODOF[0], NODOF[2], V(4), NSIDOF1[0], CUT, NSIDOF2[2], V(8), NMIDOF[0]};
        lists[1] = {NODOF[0], V(2), V(3), NODOF[2], NSIDOF2[0], V(6), NSIDOF1[2], CUT, NMIDOF[1]};
    }
    for (int k = 1; k <= 2; ++k)
        for (int n = 1; n <= 9; ++n) son(k).nodes(n) = lists[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(n - 1)];

    // 18. Neighbours that were broken before receive the cut sides' new nodes.
    for (int i : K.cut) {
        const std::size_t ii = static_cast<std::size_t>(i - 1);
        // IDEC is 1 also where nothing lies across the side; then there is no neighbour to update.
        if (IDEC[ii] == 1 && NEIG(1, i) != 0)
            update_neig(NEL, NODOF[ii], NSIDOF1[ii], NSIDOF2[ii], NEIG(1, i), NEIG(2, i), NNSIDE(i));
    }
}

}  // namespace narvel
