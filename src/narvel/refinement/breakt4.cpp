// breakt4: an active triangle broken into four sons.
#include <algorithm>
#include <array>
#include <complex>
#include <cstdlib>
#include <vector>

#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;
using Pt = std::array<double, 3>;

// The larger of the two element limits, so the buffer for solelmem does not depend on the
// element's shape.
constexpr int kFatherSol = kMaxDofsQuad > kMaxDofsTri ? kMaxDofsQuad : kMaxDofsTri;
// Columns of the scratch arrays that carry one side node from cpdoft to nodgen.
constexpr int kBreakt4NodeCols = 36;

}  // namespace

// Sons 1 to 3 sit at the father's vertices and son 4 in the middle, bounded by the three interior
// sides. The father's data are read first; then four records are linked in, geometry and solution
// are passed on, and Dirichlet values are set. Nodes follow in a fixed order: midpoints and half
// sides, then interior sides, whose orientation needs the midpoint numbers, then middle nodes. The
// node lists, and the update of neighbours broken earlier, use all of these and so close the work.
void breakt4(int NEL) {
    const gutil::Trace trace(gutil::routine<"breakt4">, "BREAKT4", NEL);
    const gutil::Trace trace1(gutil::routine<"breakt4">, "BREAKT4");  // every element: the details
    auto& ds = data_structure2D;
    const int MAXEQNS = ds.MAXEQNS > 0 ? ds.MAXEQNS : 1;
    trace.value("NEL", NEL);

    // 2. The father's nodes and neighbours.
    std::array<int, 7> NODESL{};
    // Entries 1 to 3 are the vertices, 4 to 6 the sides and 7 the middle node.
    for (int k = 1; k <= 7; ++k) NODESL[static_cast<std::size_t>(k - 1)] = ds.ELEMS(NEL).nodes(k);
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NNSIDE;
    // Must run before the father gets sons. The arrays have four columns, of which a triangle uses
    // three.
    neigbr(NEL, NEIG.view(), NNSIDE.view());
    if (trace) {
        trace.matrix("NEIG", rt::fmat<const int>(NEIG.data(), 2), 1, 2, 1, 3);
        trace.array("NNSIDE", NNSIDE, 1, 3);
    }

    // 3. The 1-irregularity rule: no constrained vertex.
    for (int i = 1; i <= 3; ++i) {
        // A negative vertex number marks a constrained vertex. The return comes before a counter
        // is raised or a record taken, so the element is left unbroken. Steps 16 and 19 rely on
        // this check: they use the vertex numbers without a constrained case.
        if (NODESL[static_cast<std::size_t>(i - 1)] < 0) {
            rt::units().write_line(cinout.NOUT, std::string(" breakt4: ERROR!! CANNOT BREAK THIS ELEMENT") +
                                                    std::string(10, ' ') + "BECAUSE OF THE 1-IRREGULARITY RULE");
            rt::units().write_line(cinout.NOUT, " Nel, irreg.vertex = " + rt::fmt::I(NEL, 5) + rt::fmt::I(i, 5));
            rt::halt_pause();
            return;
        }
    }

    // 4, 5. Counters, orders, the father's geometry and solution (node order).
    ds.NRELES += 3;
    trace.value("NRELES", ds.NRELES);
    std::array<int, 5> NORDER{};
    findap(NEL, rt::fvec<int>(NORDER.data(), 5));
    // Views the first four entries: the three side orders and the middle one.
    const rt::fvec<const int> nord(NORDER.data(), 4);
    std::vector<double> xnod(static_cast<std::size_t>(3 * kMaxGeometryDofs), 0.0);
    nodcor(NEL, rt::fmat<double>(xnod.data(), 3, kMaxGeometryDofs));
    std::vector<zc> zsol(static_cast<std::size_t>(MAXEQNS * kFatherSol), zc{});
    const rt::fmat<zc> ZSOL(zsol.data(), MAXEQNS, kFatherSol);
    refinement_services().solelmem(NEL, ZSOL);
    // Works in place on ZSOL, which inidof4 reads in step 13, so it cannot be moved behind that
    // call.
    reordtem(nord, ZSOL);

    // 6. Which sides get nodes of their own now.
    std::array<int, 3> IDEC{}, NVERT{};
    for (int i = 1; i <= 3; ++i) {
        // All three sides are cut here. Neighbours (7, 7) mean one element across the full side,
        // so no nodes of its own; (7, 9) or (0, 0) mean the midpoint and both halves get nodes.
        const bool whole = NEIG(1, i) == NEIG(2, i) && NEIG(1, i) != 0;
        IDEC[static_cast<std::size_t>(i - 1)] = whole ? 0 : 1;
        NVERT[static_cast<std::size_t>(i - 1)] = whole ? -1 : 0;
    }

    // 7, 8. Four records from the free list.
    ++ds.NRFMT4S;
    std::array<int, 4> NOSON{};
    for (int s = 0; s < 4; ++s) {
        // An empty free list has NPELES equal to 0. The test is made before each of the four
        // records is taken.
        if (ds.NPELES == 0) no_room("MAXELES", " BREAKT4: TOO MANY ELEMENTS !!!");
        NOSON[static_cast<std::size_t>(s)] = ds.NPELES;
        // The next free record is linked through nfather, so it is read here, before step 9 stores
        // NEL in that field.
        ds.NPELES = ds.ELEMS(ds.NPELES).nfather;
    }
    auto son = [&](int k) -> Element& { return ds.ELEMS(NOSON[static_cast<std::size_t>(k - 1)]); };

    // 9. The tree.
    Element& father = ds.ELEMS(NEL);
    for (int k = 1; k <= 4; ++k) father.sons(k) = NOSON[static_cast<std::size_t>(k - 1)];
    father.kindrf = 4;
    for (int k = 1; k <= 4; ++k) {
        Element& s = son(k);
        s.type = "trian";
        s.nfather = NEL;
        s.kindrf = 0;
        s.sons.fill(0);
        s.neig.fill(0);
        // Son 4 keeps this 0, as it touches none of the father's sides; the other three are set in
        // step 10.
        s.bcond = 0;
    }

    // 10. Boundary flags.
    std::array<int, 3> IBC{};
    decod3(father.bcond, IBC[0], IBC[1], IBC[2]);
    // One decimal digit per side, side 1 in the units. Son i keeps the two father sides that meet
    // at vertex i, and its interior side stays 0. Flags (1, 0, 1) give 101, 1 and 100 for sons 1
    // to 3.
    son(1).bcond = IBC[0] + 100 * IBC[2];
    son(2).bcond = IBC[0] + 10 * IBC[1];
    son(3).bcond = 10 * IBC[1] + 100 * IBC[2];

    // 11. Neighbours: the interior sides, then the father's sides (first half first).
    son(1).neig(2) = NOSON[3], son(4).neig(2) = NOSON[0];
    // An interior side has the same local number in son 4 as in the corner son: 2 for son 1, 3 for
    // son 2, 1 for son 3. The links must be set in pairs.
    son(2).neig(3) = NOSON[3], son(4).neig(3) = NOSON[1];
    son(3).neig(1) = NOSON[3], son(4).neig(1) = NOSON[2];
    for (int i = 1; i <= 3; ++i) {
        // Father side i runs from vertex i to vertex j, with 3 wrapping to 1; son i has its first
        // half and son j its second, both as their own side i.
        const int j = i % 3 + 1;
        if (IDEC[static_cast<std::size_t>(i - 1)] == 1) {
            son(i).neig(i) = NEIG(1, i);
            son(j).neig(i) = NEIG(2, i);
        } else {
            // Negative marks a larger element across the side; both half sides refer to the same
            // one.
            son(i).neig(i) = son(j).neig(i) = -std::abs(NEIG(1, i));
        }
    }

    // 12. The elements across each side point at the sons.
    for (int i = 1; i <= 3; ++i)
        updneig_info(NEL, i, NNSIDE(i), NOSON[static_cast<std::size_t>(i - 1)], NOSON[static_cast<std::size_t>(i % 3)]);

    // 13. The sons' geometry and solution.
    rt::Arr2<int, 4, 4> NORDERS;
    std::vector<double> xnods(static_cast<std::size_t>(3 * kSonColsTri * 4), 0.0);
    std::vector<zc> zsols(static_cast<std::size_t>(MAXEQNS * kSonColsTri * 4), zc{});
    // NORDERS goes to inicor4 first and gives the sons' column offsets afterwards, so steps 14 to
    // 18 depend on this call.
    inicor4(NEL, nord, 3, rt::fmat<const double>(xnod.data(), 3, kMaxGeometryDofs), rt::fvec<const int>(NVERT.data(), 3),
            rt::fvec<const int>(NVERT.data(), 3), NORDERS.view(), rt::farr3<double>(xnods.data(), 3, kSonColsTri, 4));
    inidof4(nord, MAXEQNS, rt::fmat<const zc>(zsol.data(), MAXEQNS, kFatherSol), NORDERS.view(),
            rt::farr3<zc>(zsols.data(), MAXEQNS, kSonColsTri, 4));
    // Son K's vectors, from column C.
    auto xs = [&](int k, int c = 1) {
        return rt::fmat<double>(xnods.data() + 3 * (kSonColsTri * (k - 1) + c - 1), 3);
    };
    auto zs = [&](int k, int c = 1) {
        return rt::fmat<zc>(zsols.data() + static_cast<std::ptrdiff_t>(MAXEQNS) * (kSonColsTri * (k - 1) + c - 1),
                            MAXEQNS);
    };
    auto son_orders = [&](int k) { return rt::fvec<const int>(&NORDERS(1, k), 4); };

    // 14. Offsets of the sons' nodes.
    rt::Arr2<int, 4, 4> NAS, NASG;
    for (int k = 1; k <= 4; ++k) {
        fdoflt(son_orders(k), rt::fvec<int>(&NAS(1, k), 4));
        NASG(1, k) = 3;
        // Three vertex columns come first, then order - 1 for each side. Side orders 2 and 3 give
        // offsets 3, 4, 6, and NASG(4, k) equals the sum of the three side orders.
        for (int j = 1; j <= 3; ++j) NASG(j + 1, k) = NASG(j, k) + NORDERS(j, k) - 1;
    }
    if (trace) {
        trace.matrix("NAS", rt::fmat<const int>(NAS.data(), 4), 1, 4, 1, 4);
        trace.matrix("NASG", rt::fmat<const int>(NASG.data(), 4), 1, 4, 1, 4);
    }

    // 15. Dirichlet sides: the midpoint and both half sides take the boundary data.
    auto point = [&](int k, int v) -> Pt { return {xs(k)(1, v), xs(k)(2, v), xs(k)(3, v)}; };
    for (int i = 1; i <= 3; ++i) {
        // Flag 1 replaces the values inidof4 has just transferred. This has to happen before step
        // 16 copies them into nodes.
        if (IBC[static_cast<std::size_t>(i - 1)] != 1) continue;
        // Side i ends at vertex j, and k is the remaining vertex: side 1 gives 2 and 3, side 3
        // gives 1 and 2.
        const int j = i % 3 + 1, k = (i + 1) % 3 + 1;
        if (trace1) {
            trace.value("I1", j);
            trace.value("I2", k);
        }
        dhpvert(point(i, j), zs(i, j).col(1));
        // Three sons share this midpoint: it is vertex j of son i, vertex i of son j and vertex k
        // of son 4. The value found for the first must be copied to the others, or the sons would
        // disagree at one point.
        for (int r = 1; r <= MAXEQNS; ++r) {
            zs(j, i)(r, 1) = zs(i, j)(r, 1);
            zs(4, k)(r, 1) = zs(i, j)(r, 1);
        }
        dhpmedg(NORDERS(i, i), point(i, i), point(i, j), rt::fmat<const double>(xs(i, NASG(i, i) + 1).data(), 3), zs(i, NAS(i, i) + 1));
        // Second half of the side, as side i of son j, running from the midpoint to father vertex
        // j.
        dhpmedg(NORDERS(i, j), point(j, i), point(j, j), rt::fmat<const double>(xs(j, NASG(i, j) + 1).data(), 3), zs(j, NAS(i, j) + 1));
        if (trace1) {
            // The two half sides' values as the boundary data set them.
            for (int k2 : {i, j})
                trace.matrix("ZSOLS", rt::fmat<const std::complex<double>>(zs(k2, NAS(i, k2) + 1).data(), MAXEQNS), 1, 1, 1, 2 * NORDERS(i, k2) + 1);
        }
    }

    // 16. Nodes on the father's sides.
    std::vector<double> xa(static_cast<std::size_t>(3 * kBreakt4NodeCols), 0.0);
    std::vector<zc> za(static_cast<std::size_t>(MAXEQNS * kBreakt4NodeCols), zc{});
    const rt::fmat<double> XNODA(xa.data(), 3, kBreakt4NodeCols);
    const rt::fmat<zc> ZSOLA(za.data(), MAXEQNS, kBreakt4NodeCols);
    const rt::fmat<const double> cXNODA(xa.data(), 3, kBreakt4NodeCols);
    const rt::fmat<const zc> cZSOLA(za.data(), MAXEQNS, kBreakt4NodeCols);
    // The scratch arrays are reused by each call, so the matching nodgen has to run before the
    // next copy.
    auto copy = [&](int k, int node, int orient) {
        cpdoft(son_orders(k), node, orient, rt::fmat<const double>(xs(k).data(), 3, kSonColsTri), 3,
               rt::fmat<const zc>(zs(k).data(), MAXEQNS, kSonColsTri), MAXEQNS, XNODA, ZSOLA);
    };
    std::array<int, 3> NODOF{}, NSIDOF1{}, NSIDOF2{}, NSIDOF3{};
    std::array<int, 4> NMIDOF{};
    for (int i = 1; i <= 3; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i - 1);
        const int j = i % 3 + 1;
        if (trace1) {
            trace.value("NSIDE", i);
            trace.value("IDEC", IDEC[ii]);
        }
        if (IDEC[ii] == 1) {
            // The midpoint needs its number before the halves are copied, because both
            // orientations compare against it.
            nodgen("vert", IBC[ii], 1, rt::fmat<const double>(xs(i, j).data(), 3),
                   rt::fmat<const zc>(zs(i, j).data(), MAXEQNS), NODOF[ii]);
            // 1 if the numbers grow along the half side, else -1. With vertex numbers 12 and 15
            // and midpoint 40, the first half gets 1 and the second -1.
            copy(i, i + 3, NODESL[ii] < NODOF[ii] ? 1 : -1);
            nodgen("msid", IBC[ii], NORDER[ii], cXNODA, cZSOLA, NSIDOF1[ii]);
            copy(j, i + 3, NODOF[ii] < NODESL[static_cast<std::size_t>(j - 1)] ? 1 : -1);
            nodgen("msid", IBC[ii], NORDER[ii], cXNODA, cZSOLA, NSIDOF2[ii]);
            if (trace1) {
                trace.value("NSIDOF1", NSIDOF1[ii]);
                trace.value("NSIDOF2", NSIDOF2[ii]);
                trace.matrix("ZSOLA", rt::fmat<const std::complex<double>>(za.data(), MAXEQNS), 1, 1, 1, 2 * NORDER[ii] + 1);
            }
        } else {
            // A constrained side adds no nodes: the midpoint is entered as -1, and both halves as
            // minus the father's side order, such as -2 for order 2.
            NODOF[ii] = -1;
            NSIDOF1[ii] = NSIDOF2[ii] = -NORDER[ii];
        }
    }

    // 17. The interior sides: son i's side from Mi to Mk.
    const int NORD = *std::max_element(NORDER.begin(), NORDER.begin() + 4);
    // NORD is the largest of the father's three side orders and its middle order, so orders 2, 3,
    // 2, 2 make the interior sides order 3.
    for (int i = 1; i <= 3; ++i) {
        const int k = (i + 1) % 3 + 1;
        const int a = NODOF[static_cast<std::size_t>(i - 1)], b = NODOF[static_cast<std::size_t>(k - 1)];
        // The interior side is side 2, 3 or 1 of sons 1, 2 and 3, hence local nodes 5, 6 and 4. It
        // runs from midpoint a to midpoint b; the orientation is 1 unless both have nodes and a is
        // the greater.
        copy(i, i % 3 + 4, (a < 1 || b < 1 || a <= b) ? 1 : -1);
        nodgen("msid", 0, NORD, cXNODA, cZSOLA, NSIDOF3[static_cast<std::size_t>(i - 1)]);
    }

    // 18. The middle nodes.
    for (int k = 1; k <= 4; ++k) {
        // The middle node's geometry follows S columns. Its solution follows 3 vertex columns plus
        // 2p + 1 per side, which is 2S + 6. With all side orders 2, S is 6, and the data start at
        // columns 7 and 19.
        const int S = NORDERS(1, k) + NORDERS(2, k) + NORDERS(3, k);
        nodgen("mdlt", 0, NORD, rt::fmat<const double>(xs(k, S + 1).data(), 3),
               rt::fmat<const zc>(zs(k, 2 * S + 7).data(), MAXEQNS), NMIDOF[static_cast<std::size_t>(k - 1)]);
    }

    // 19. The sons' node lists.
    const std::array<std::array<int, 7>, 4> lists = {{
        {NODESL[0], NODOF[0], NODOF[2], NSIDOF1[0], NSIDOF3[0], NSIDOF2[2], NMIDOF[0]},
        {NODOF[0], NODESL[1], NODOF[1], NSIDOF2[0], NSIDOF1[1], NSIDOF3[1], NMIDOF[1]},
        {NODOF[2], NODOF[1], NODESL[2], NSIDOF3[2], NSIDOF2[1], NSIDOF1[2], NMIDOF[2]},
        {NODOF[1], NODOF[2], NODOF[0], NSIDOF3[2], NSIDOF3[0], NSIDOF3[1], NMIDOF[3]},
    }};
    // Son 4 gets no side nodes of its own: its sides 1, 2 and 3 reuse the interior nodes made for
    // sons 3, 1 and 2, matching the neighbour links of step 11.
    for (int k = 1; k <= 4; ++k) {
        for (int n = 1; n <= 7; ++n) son(k).nodes(n) = lists[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(n - 1)];
        // A triangle uses seven entries; the last two are cleared because the record may have
        // served another element before.
        for (int n = 8; n <= 9; ++n) son(k).nodes(n) = 0;
        trace1.array("NODES", son(k).nodes, 1, 7);
    }

    // 20. Neighbours that were broken before receive the side's new nodes.
    for (int i = 1; i <= 3; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i - 1);
        // A side with nothing across it has IDEC 1 as well, but no neighbour to receive the nodes.
        if (IDEC[ii] == 1 && NEIG(1, i) != 0)
            update_neig(NEL, NODOF[ii], NSIDOF1[ii], NSIDOF2[ii], NEIG(1, i), NEIG(2, i), NNSIDE(i));
    }

    // 21. The closing dialogue of the trace; the answers change nothing.
    if (gutil::Trace(gutil::routine<"breakt4">, "BREAKT4")) {
        // NOD starts at 0 in each pass, so the loop goes on only while a number of 1 or more is
        // read.
        for (;;) {
            int NOD = 0, NR = 0;
            rt::term_write(" TEST NOD=?");
            ffld::readi("NOD", NOD);
            if (NOD < 1) break;
            rt::term_write(" SET NR=?");
            ffld::readi("NR", NR);
        }
    }
}

}  // namespace narvel
