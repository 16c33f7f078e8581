// updatet, updateq: an active element's own mid-side and middle nodes brought up to date after
// something next to it changed.
#include <array>
#include <complex>
#include <string>
#include <vector>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using Pt = std::array<double, 3>;
using zc = std::complex<double>;

// Columns of the element vectors: the largest element an update meets.
constexpr int kGeomCols = kMaxGeometryDofs;
// One buffer size serves both shapes, so it takes the larger of the two dof counts.
constexpr int kSolCols = kMaxDofsQuad > kMaxDofsTri ? kMaxDofsQuad : kMaxDofsTri;
// One node's values: the largest node (a quadrilateral's middle node at the largest orders).
constexpr int kNodeCols = kSolCols;

// Gathers what the projection needs: the element's geometry in XNOD and its solution in ZDOF.
// update_from then projects and writes the nodes back. The tri flag fixes the node counts and the
// offset routines here, while update_from takes the shape from the element's type, so the two must
// agree.
void update_element(int NEL, bool tri) {
    const gutil::Trace t(tri ? gutil::routine<"updatet"> : gutil::routine<"updateq">, tri ? "UPDATET" : "UPDATEQ", NEL);
    auto& ds = data_structure2D;
    const int nv = tri ? 3 : 4;
    const int nn = tri ? 7 : 9;
    // At least one row, so that the solution buffers and their views keep a nonzero leading
    // dimension when no equations are set.
    const int MAXEQNS = ds.MAXEQNS > 0 ? ds.MAXEQNS : 1;

    // 1. Node list, orders, offsets.
    std::array<int, 9> NODESL{};
    // Vertices come first, then the mid-side nodes from position nv + 1, then the middle node at
    // nn: 4 to 6 and 7 for a triangle, 5 to 8 and 9 for a quadrilateral.
    for (int k = 1; k <= nn; ++k) NODESL[static_cast<std::size_t>(k - 1)] = ds.ELEMS(NEL).nodes(k);
    std::array<int, 5> NORDER{};
    findap(NEL, rt::fvec<int>(NORDER.data(), 5));
    std::array<int, 5> NA{}, NAG{};
    const rt::fvec<const int> nord(NORDER.data(), 5);
    if (tri) {
        fdoflt(nord, rt::fvec<int>(NA.data(), 5));
        refinement_detail::geometry_offsets_tri(nord, rt::fvec<int>(NAG.data(), 5));
    } else {
        fdoflq(nord, rt::fvec<int>(NA.data(), 5));
        refinement_detail::geometry_offsets_quad(nord, rt::fvec<int>(NAG.data(), 5));
    }
    t.value("NEL", NEL);
    if (tri) t.array("NODESL", NODESL, 1, nn);
    t.array("NORDER", NORDER, 1, nv + 1).array("NA", NA, 1, nv + 1);
    if (!tri) t.array("NAG", NAG, 1, nv + 1);

    // 2. The element's geometry and solution vectors, the solution in node order.
    std::vector<double> xnod(static_cast<std::size_t>(3 * kGeomCols), 0.0);
    const rt::fmat<double> XNOD(xnod.data(), 3, kGeomCols);
    nodcor(NEL, XNOD);
    if (!tri) {
        // A quadrilateral's middle order packs two orders in its decimal digits: 34 is h = 3, v =
        // 4, which gives (3 - 1) * (4 - 1) = 6 middle columns after the first NAG[4].
        const int h = NORDER[4] / 10, v = NORDER[4] % 10;
        t.matrix("XNOD", XNOD, 1, 3, 1, NAG[4] + (h - 1) * (v - 1));
    }
    std::vector<zc> zdof(static_cast<std::size_t>(MAXEQNS * kSolCols), zc{});
    const rt::fmat<zc> ZDOF(zdof.data(), MAXEQNS, kSolCols);
    // The reordering must follow at once: update_from copies the solution out node by node and
    // relies on the node order.
    refinement_services().solelmem(NEL, ZDOF);
    if (tri)
        reordtem(nord, ZDOF);
    else
        reordqem(nord, ZDOF);
    refinement_detail::update_from(NEL, XNOD, rt::fmat<const zc>(zdof.data(), MAXEQNS, kSolCols));
}

}  // namespace

namespace refinement_detail {

// The label in NICK selects the kind of the initial figure, which need not match the element's own
// shape; tri only picks the message. Label 1 gives 3, label 2 gives 4, and any other stops the
// run.
int figure_kind(bool tri, int NICK, int LAB) {
    if (LAB != 1 && LAB != 2) rt::fail_run(rt::fmt::free(tri ? "updatet: ERROR !! nick = " : "updateq: ERROR !! nick = ", NICK));
    return LAB == 1 ? 3 : 4;
}

// Projects the element's geometry onto the figure map in place in XNOD, then stores each owned
// node with its part of XNOD and ZDOF. ZDOF is only read: the solution is passed on as the caller
// gives it. Sides come before the middle node, because the middle projection takes the side
// columns as input.
void update_from(int NEL, rt::fmat<double> XNOD, rt::fmat<const zc> ZDOF) {
    auto& ds = data_structure2D;
    const bool tri = ds.ELEMS(NEL).type == "trian";
    const gutil::Trace trace(tri ? gutil::routine<"updatet"> : gutil::routine<"updateq">, tri ? "UPDATET" : "UPDATEQ", NEL);
    const int nv = tri ? 3 : 4;
    const int nn = tri ? 7 : 9;
    const int MAXEQNS = ds.MAXEQNS > 0 ? ds.MAXEQNS : 1;
    std::array<int, 9> NODESL{};
    for (int k = 1; k <= nn; ++k) NODESL[static_cast<std::size_t>(k - 1)] = ds.ELEMS(NEL).nodes(k);
    std::array<int, 5> NORDER{};
    findap(NEL, rt::fvec<int>(NORDER.data(), 5));
    std::array<int, 5> NAG{};
    const rt::fvec<const int> nord(NORDER.data(), 5);
    if (tri)
        geometry_offsets_tri(nord, rt::fvec<int>(NAG.data(), 5));
    else
        geometry_offsets_quad(nord, rt::fvec<int>(NAG.data(), 5));
    // Blocks are addressed through the raw pointer with three coordinates per column, so XNOD must
    // have a leading dimension of 3. A block with offset 4 starts at xnod[12], which is column 5.
    double* const xnod = XNOD.data();
    const long gcols = XNOD.ncol();

    // 3. The initial figure.
    int NICK = 0, NO = 0, LAB = 0;
    std::array<double, 8> xsub{};
    refel(NEL, NICK, rt::fmat<double>(xsub.data(), 2, 4));
    decode(NICK, NO, LAB);
    // The quadrilateral's steps are traced in detail.
    const auto t = gutil::Trace::when(trace.name(), trace.on() && !tri);
    const rt::fmat<const double> XSUB(xsub.data(), 2, 4);
    t.value("NICK", NICK).matrix("XSUB", XSUB, 1, 2, 1, 4).value("NO", NO).value("LAB", LAB);
    const int IFLAG = figure_kind(tri, NICK, LAB);
    t.value("IFLAG", IFLAG);

    // 4. Orientations.
    std::array<int, 4> NORIENT{};
    // Needed only when the mid-side nodes are copied out below; the projection itself runs from
    // vertex i to vertex j in the element's own direction.
    for (int i = 1; i <= nv; ++i) findord(NEL, i, NORIENT[static_cast<std::size_t>(i - 1)]);
    trace.array("NORIENT", NORIENT, 1, nv);

    // XSUB is stored by columns, so vertex 2 is read from xsub[2] and xsub[3]; the third
    // coordinate is filled with zero.
    auto xip = [&](int v) -> Pt { return {xsub[static_cast<std::size_t>(2 * (v - 1))], xsub[static_cast<std::size_t>(2 * (v - 1) + 1)], 0.0}; };
    auto vertex = [&](int v) -> Pt { return {XNOD(1, v), XNOD(2, v), XNOD(3, v)}; };
    // The columns of a node's block from column NAG + 1 (as the routines are handed XNOD(1, NAG + 1)).
    auto block = [&](int nag) { return rt::fmat<double>(xnod + 3 * nag, 3); };
    // The read-only view is for the side blocks that the middle projections take as data.
    auto cblock = [&](int nag) { return rt::fmat<const double>(xnod + 3 * nag, 3); };
    auto at = [](const std::array<int, 5>& a, int i) { return a[static_cast<std::size_t>(i - 1)]; };

    // 5. The sides the element owns, projected from the figure map.
    for (int i = 1; i <= nv; ++i) {
        // A side of order n has n - 1 interior columns, so a triangle's side of order 1 has
        // nothing to project. Sides without a positive node number are left as nodcor or the
        // caller filled them, and still serve the middle projection.
        const int n = at(NORDER, i);
        if (NODESL[static_cast<std::size_t>(nv + i - 1)] <= 0) continue;
        if (tri && n < 2) continue;
        // The end vertex wraps round: the last side runs from vertex nv back to vertex 1.
        const int j = i % nv + 1;
        hpmedg(IFLAG, NO, n, xip(i), xip(j), vertex(i), vertex(j), block(at(NAG, i)));
        if (t) {
            rt::term_write(rt::fmt::free("AFTER hpmedg..."));
            t.value("I", i);
            if (n >= 2) t.matrix("XNOD", cblock(at(NAG, i)), 1, 3, 1, n - 1);
        }
    }

    // 6. The middle node.
    if (tri) {
        // A triangle has interior functions only from order 3 on: (p - 1)(p - 2) / 2 is 0 for p =
        // 2 and 1 for p = 3.
        const int p = NORDER[3];
        if (p >= 3)
            hpmbas(IFLAG, NO, NORDER[0], NORDER[1], NORDER[2], p, xip(1), xip(2), xip(3), vertex(1), vertex(2),
                   vertex(3), cblock(NAG[0]), cblock(NAG[1]), cblock(NAG[2]), block(NAG[3]));
    } else if (NODESL[8] > 0) {
        const int mcols = (NORDER[4] / 10 - 1) * (NORDER[4] % 10 - 1);
        if (t) {
            rt::term_write(rt::fmt::free("CALL HPMSID WITH..."));
            t.value("IFLAG", IFLAG).array("NORDER", NORDER, 1, 5).matrix("XSUB", XSUB, 1, 2, 1, 4);
            t.matrix("XNOD", XNOD, 1, 3, 1, NAG[4] + mcols);
        }
        // Reads all four side blocks and fills the middle one, so it has to come after the side
        // loop.
        hpmsid(IFLAG, NO, NORDER[0], NORDER[1], NORDER[2], NORDER[3], NORDER[4], xip(1), xip(2), xip(3), xip(4),
               vertex(1), vertex(2), vertex(3), vertex(4), cblock(NAG[0]), cblock(NAG[1]), cblock(NAG[2]),
               cblock(NAG[3]), block(NAG[4]));
        if (t && mcols > 0) {
            rt::term_write(rt::fmt::free("AFTER hpmsid..."));
            t.matrix("XNOD", cblock(NAG[4]), 1, 3, 1, mcols);
        }
    }

    // 7, 8. Write back the mid-side nodes the element owns and the middle node, at their orders.
    std::vector<double> xa(static_cast<std::size_t>(3 * kNodeCols), 0.0);
    std::vector<zc> za(static_cast<std::size_t>(MAXEQNS * kNodeCols), zc{});
    const rt::fmat<double> XNODA(xa.data(), 3, kNodeCols);
    const rt::fmat<zc> ZDOFA(za.data(), MAXEQNS, kNodeCols);
    // Extracts one local node into XNODA and ZDOFA. Both buffers are shared by all nodes, so
    // nodmod must store a node before the next copy.
    auto copy = [&](int node, int orient) {
        if (tri)
            cpdoft(nord, node, orient, rt::fmat<const double>(xnod, 3, gcols), 3, ZDOF, MAXEQNS, XNODA, ZDOFA);
        else
            cpdofq(nord, node, orient, rt::fmat<const double>(xnod, 3, gcols), 3, ZDOF, MAXEQNS, XNODA, ZDOFA);
    };
    for (int i = 1; i <= nv; ++i) {
        const int NOD = NODESL[static_cast<std::size_t>(nv + i - 1)];
        if (NOD <= 0) continue;
        copy(nv + i, NORIENT[static_cast<std::size_t>(i - 1)]);
        if (t) {
            rt::term_write(rt::fmt::free("CALL NODMOD..."));
            t.value("NOD", NOD);
        }
        // The node keeps its order: the one it has now is passed back along with the new values.
        nodmod("msid", NOD, ds.NODES(NOD).order, rt::fmat<const double>(xa.data(), 3, kNodeCols),
               rt::fmat<const zc>(za.data(), MAXEQNS, kNodeCols));
    }
    const int NOD = NODESL[static_cast<std::size_t>(nn - 1)];
    if (NOD > 0) {
        // The middle node lies on no side, so it has no orientation to account for and 0 is
        // passed.
        copy(nn, 0);
        const int NORD = ds.NODES(NOD).order;
        if (t) {
            rt::term_write(rt::fmt::free("CALL NODMOD...for moddle node"));
            t.value("NOD", NOD).value("NORD", NORD);
            // Splitting NORD into two digits is valid only for quadrilaterals; t is off for
            // triangles, so this is not reached with a triangle's plain order.
            const int mcols = (NORD / 10 - 1) * (NORD % 10 - 1);
            if (mcols > 0) t.matrix("XNODA", XNODA, 1, 3, 1, mcols);
        }
        nodmod(tri ? "mdlt" : "mdlq", NOD, NORD, rt::fmat<const double>(xa.data(), 3, kNodeCols),
               rt::fmat<const zc>(za.data(), MAXEQNS, kNodeCols));
        // Looked up after nodmod, so the trace shows the coordinates as stored and not the local
        // buffer.
        const Node& node = ds.NODES(NOD);
        if (node.coord.cols() > 0)
            t.matrix("COORD", rt::fmat<const double>(node.coord.data(), node.coord.rows() > 0 ? node.coord.rows() : 1, node.coord.cols()), 1,
                     node.coord.rows(), 1, node.coord.cols());
    }
}

}  // namespace refinement_detail

void updatet(int NEL) { update_element(NEL, true); }
void updateq(int NEL) { update_element(NEL, false); }

}  // namespace narvel
