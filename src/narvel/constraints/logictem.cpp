// logictem: the modified element of the Maxwell unknowns on a triangle.
#include <array>
#include <utility>

#include "ffld/messages.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/constraints/logicem_detail.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

using logicem_detail::alternating;
using logicem_detail::node_order;

namespace {
// Expresses each local E and P degree of freedom of a triangle as a combination of actual ones, so
// that hanging nodes need none of their own. The node analysis from logict1 first yields the lists
// of actual nodes, then the numbering of their dofs, and finally the sparse rows, P before E. Each
// stage reads the one before: the numbering needs the finished lists, and the rows look up both.
// The hanging-node coefficients come from the shared table in crrr, which setcnstr must have
// filled beforehand.
constexpr std::string_view kRout = "LOGICTEM";
}  // namespace

void logictem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
              rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
              rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
              rt::fmat<double> CONSTRP) {
    std::array<int, 7> NODLOC{};
    std::array<int, 3> NORIENT{};
    rt::Arr2<int, 5, kTriangleRecords> NCONS;
    logict1(NEL, NODLOC, NORIENT, NCONS.view());
    logictem_analysed(NEL, NODLOC, NORIENT, std::as_const(NCONS).view(), NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E,
                      NDOF3P, NRCONE, NACE, CONSTRE, NRCONP, NACP, CONSTRP);
}

// Expects NODLOC as vertices 1-3, sides 4-6 and middle node 7. A positive entry is an actual node;
// a negative entry -r sends the reader to column r of NCONS, which holds the two end vertices, the
// big side's node and two codes for the half.
void logictem_analysed(int NEL, rt::fvec<const int> NODLOC, rt::fvec<const int> NORIENT, rt::fmat<const int> NCONS,
                       rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
                       rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P,
                       rt::fvec<int> NRCONE, rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP,
                       rt::fmat<int> NACP, rt::fmat<double> CONSTRP) {
    namespace d = logicem_detail;
    // RR1(a, j, c, l): a is 1 or 2 for the big side's ends and 3 for its bubble j; c is 1 for the
    // mid-point vertex, 2 or 3 for the first or second half, whose bubble is l.
    const auto& RR1 = crrr.RR1;
    gutil::Trace(gutil::routine<"logictem">, kRout, NEL).value("NEL", NEL);
    const gutil::Trace trace(gutil::routine<"logictem">, kRout);
    if (trace) {
        rt::term_write("FROM LOGIC1T...");
        trace.array("NODLOC", NODLOC, 1, 7);
        trace.array("NORIENT", NORIENT, 1, 3);
        trace.matrix("NCONS", NCONS, 1, 5, 1, kTriangleRecords);
    }

    // Step 1: the actual nodes, each once, in the order met: the ends and the big side's node
    // of each hanging vertex at its place, then the elements' own sides (a constrained side's
    // big node is normally there already).
    d::NodeLists L{NOD1, NOD2, NDOF2E, NDOF2P, 0, 0, "logictem: INCREASE parameter noddim !"};
    L.clear();
    NOD3 = NDOF3E = NDOF3P = 0;
    auto loc = [&](int i) { return NODLOC(i); };
    for (int i = 1; i <= 3; ++i) {
        const int v = loc(i);
        if (v > 0) {
            L.add_vertex(v);
            continue;
        }
        const int r = -v;
        L.add_vertex(NCONS(1, r));
        L.add_vertex(NCONS(2, r));
        if (const int m = NCONS(3, r); m != 0) {
            d::check_big_side("logictem", NEL, m);
            L.add_side(m);
        }
    }
    for (int i = 1; i <= 3; ++i) {
        const int v = loc(3 + i);
        if (v > 0) L.add_side(v);
        if (v < 0) {
            const int m = NCONS(3, -v);
            d::check_big_side("logictem", NEL, m);
            // The row loops below index the numbering by this side's position, so a missing big
            // side is reported and then still added.
            if (L.side_position(m) == 0) {
                rt::term_write(rt::fmt::free("LOGICT - unexpected !!!"));
                ffld::pause_();
                L.add_side(m);
            }
        }
    }
    NOD3 = loc(7);
    if (NOD3 > 0) {
        const int p = node_order(NOD3);
        // With p = 3 this gives 8 E dofs and 3 P dofs. Without a middle node both counts keep the
        // zeros set above.
        NDOF3E = (p - 1) * (p + 1);
        NDOF3P = p * (p - 1) / 2;
    }
    NVERT = L.nv;
    NMSID = L.nm;
    if (NVERT > 4 || NMSID > 6) rt::fail_run(rt::fmt::free("logic: Nvert,Nmsid = ", NVERT, NMSID));
    if (trace) d::trace_lists(trace, L, NDOF3P, NDOF3E);

    // Step 2: the numbering of the modified element.
    d::Numbering N;
    N.compute(L, NDOF3E, NDOF3P);
    if (trace) {
        rt::term_write("AFTER STEP 2:");
        d::trace_numbering(trace, N, NDOF3E, NDOF3P, NMSID);
    }

    // Step 3: the rows. The order of each side's node (its own or the big side's) gives the
    // local counts.
    auto side_node = [&](int i) {
        const int v = loc(3 + i);
        return v > 0 ? v : v < 0 ? NCONS(3, -v) : 0;
    };
    // With order 2 on the three sides and the middle, E has 3 + 3*3 = 12 rows and P has 3 + 1 +
    // 3*2 = 10. An absent side adds nothing.
    int NRDOFE = NDOF3E, NRDOFP = 3 + NDOF3P;
    for (int i = 1; i <= 3; ++i)
        if (const int m = side_node(i); m > 0) {
            NRDOFE += node_order(m) + 1;
            NRDOFP += node_order(m);
        }
    d::Rows RE{NRCONE, NACE, CONSTRE, "logictem: DIMENSIONS EXCEEDED"};
    d::Rows RP{NRCONP, NACP, CONSTRP, "logictem: DIMENSIONS EXCEEDED"};
    d::check_capacity("logictem", NEL, NRDOFE, NRDOFP, RE, RP);

    // P: the vertices.
    for (int i = 1; i <= 3; ++i) {
        const int v = loc(i);
        RP.begin();
        if (v > 0) {
            RP.add(L.vertex_position(v), 1.0);
            continue;
        }
        const int r = -v;
        // These are the big side's functions at its mid-point: 1/2 for each end, 1/4 for the first
        // bubble x(1 - x), and 0 up to round-off for the higher ones, which carry a factor x -
        // 1/2.
        RP.add(L.vertex_position(NCONS(1, r)), RR1(1, 1, 1, 1));
        RP.add(L.vertex_position(NCONS(2, r)), RR1(2, 1, 1, 1));
        if (const int m = NCONS(3, r); m != 0) {
            const int q1 = N.NA2P(L.side_position(m));
            for (int j = 1; j <= node_order(m); ++j) RP.add(q1 + j - 1, RR1(3, j, 1, 1));
        }
    }
    // P: the sides. A half side's bubbles come from the big side's: by the half's own table,
    // or, when the half runs against the big side, by the other half's table with the big
    // side's bubbles mirrored.
    for (int i = 1; i <= 3; ++i) {
        const int v = loc(3 + i);
        if (v == 0) continue;
        const int m = side_node(i);
        const int p = node_order(m);
        const int q1 = N.NA2P(L.side_position(m));
        if (v > 0) {
            d::p_rows_actual(RP, q1, p, NORIENT(i));
            continue;
        }
        // The pairs (-1, 0) and (0, 1) are the first and second half running with the big side;
        // (0, -1) and (1, 0) are the first and second half running against it. Mirroring leaves
        // bubble 1 unchanged but flips the sign of bubble 2, so the factor depends on j, not l.
        const int h4 = NCONS(4, -v), h5 = NCONS(5, -v);
        for (int l = 1; l <= p; ++l) {
            RP.begin();
            for (int j = 1; j <= p; ++j) {
                double c = 0.0;
                if (h4 == -1 && h5 == 0) c = RR1(3, j, 2, l);
                else if (h4 == 0 && h5 == 1) c = RR1(3, j, 3, l);
                else if (h4 == 0 && h5 == -1) c = alternating(j) * RR1(3, j, 3, l);
                else if (h4 == 1 && h5 == 0) c = alternating(j) * RR1(3, j, 2, l);
                else rt::term_write(rt::fmt::free("logicqm: INCONSISTENCY !!"));
                RP.add(q1 + j - 1, c);
            }
        }
    }
    // Rows are appended in local order, vertices, sides, middle, so moving this call would shift
    // the row numbers.
    d::middle_rows(RP, N.NA3P, NDOF3P);
    if (trace) {
        rt::term_write("AFTER STEP 3 - p:");
        d::trace_rows(trace, "NRCONP", "NACP", "CONSTRP", RP, RP.count, NDOF3P);
    }

    // E: the sides, then the middle node.
    for (int i = 1; i <= 3; ++i) {
        // E has no vertex rows, so a hanging vertex affects E only through the sides.
        const int v = loc(3 + i);
        if (v == 0) continue;
        const int m = side_node(i);
        const int e1 = N.NA2E(L.side_position(m));
        if (v > 0) d::e_rows_actual(RE, e1, node_order(m), NORIENT(i));
        else d::e_rows_constrained(RE, e1, node_order(m), NCONS(4, -v), NCONS(5, -v));
    }
    d::middle_rows(RE, N.NA3E, NDOF3E);
    if (trace) {
        rt::term_write("AFTER STEP 3 - E:");
        d::trace_rows(trace, "NRCONE", "NACE", "CONSTRE", RE, RE.count, NDOF3E);
    }
}

}  // namespace narvel
