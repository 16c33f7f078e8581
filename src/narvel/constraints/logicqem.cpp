// logicmqem, logicqem: the modified element of the Maxwell unknowns on a quadrilateral.
//
// A quadrilateral son of a son may have a vertex hanging on a big side that itself ends in a
// hanging vertex of its father (a chained vertex). logicmqem keeps such a vertex in NOD1 as
// minus its record, with a P position of its own, and adds one P row per chained vertex that
// expresses it through its own big side; logicqem removes the chained vertices from the
// numbering and substitutes their rows, so that every row refers to actual dofs only. Only one
// level of chaining exists (the node analysis stops on deeper ones); a chained vertex whose
// big side ends in another one stops the run here as well.
#include <array>
#include <utility>

#include "ffld/messages.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/constraints/logicem_detail.hpp"
#include "narvel/elements/shapeem.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

using logicem_detail::alternating;
using logicem_detail::node_order;

namespace {

constexpr std::string_view kRoutM = "LOGICMQE";
constexpr std::string_view kRoutQ = "LOGICQEM";

// The P rows of logicqem before the substitution: room for one extra row per NOD1 entry.
constexpr int kWorkRowsP = kMaxLocalP + kNodDim;
struct PWork {
    rt::Arr1<int, kWorkRowsP> NRCONP;
    rt::Arr2<int, kMaxConstraintEntries, kWorkRowsP> NACP;
    rt::Arr2<double, kMaxConstraintEntries, kWorkRowsP> CONSTRP;
};

[[noreturn]] void stop_two_irregular(int m) {
    logic_detail::stop_with({rt::fmt::free("ERROR: LOGICMQ - 2 IRREG MESH!!!"), rt::fmt::free("nodp = ", m)});
}

}  // namespace

void logicmqem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
               rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
               rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
               rt::fmat<double> CONSTRP, int& NRLOCP, int& NRALLP) {
    std::array<int, 9> NODLOC{};
    std::array<int, 4> NORIENT{};
    rt::Arr2<int, 5, kQuadRecords> NCONS;
    logicq1(NEL, NODLOC, NORIENT, NCONS.view());
    logicmqem_analysed(NEL, NODLOC, NORIENT, std::as_const(NCONS).view(), NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E,
                       NDOF3P, NRCONE, NACE, CONSTRE, NRCONP, NACP, CONSTRP, NRLOCP, NRALLP);
}

void logicmqem_analysed(int NEL, rt::fvec<const int> NODLOC, rt::fvec<const int> NORIENT,
                        rt::fmat<const int> NCONS, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2,
                        rt::fvec<int> NDOF2E, rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E,
                        int& NDOF3P, rt::fvec<int> NRCONE, rt::fmat<int> NACE, rt::fmat<double> CONSTRE,
                        rt::fvec<int> NRCONP, rt::fmat<int> NACP, rt::fmat<double> CONSTRP, int& NRLOCP,
                        int& NRALLP) {
    namespace d = logicem_detail;
    const auto& RR1 = crrr.RR1;
    gutil::Trace(gutil::routine<"logicmqem">, kRoutM, NEL).value("NEL", NEL);
    const gutil::Trace trace(gutil::routine<"logicmqem">, kRoutM);
    auto loc = [&](int i) { return NODLOC(i); };
    if (trace) {
        rt::term_write("FROM LOGICQ1...");
        trace.array("NODLOC", NODLOC, 1, 9);
        trace.array("NORIENT", NORIENT, 1, 4);
        int last = 0;
        for (int i = 1; i <= 9; ++i) last = std::max(last, -loc(i));
        if (last > 0) trace.matrix("NCONS", NCONS, 1, 5, 1, last);
    }

    // Step 1: the vertices (a hanging vertex brings the ends of its big side, chained ones
    // included, and the big side's node), the sides, the middle node.
    d::NodeLists L{NOD1, NOD2, NDOF2E, NDOF2P, 0, 0, "logicmq: INCREASE parameter noddim !"};
    L.clear();
    NOD3 = NDOF3E = NDOF3P = 0;
    for (int i = 1; i <= 4; ++i) {
        const int v = loc(i);
        if (v > 0) {
            L.add_vertex(v);
            continue;
        }
        const int r = -v;
        L.add_vertex(NCONS(1, r));
        L.add_vertex(NCONS(2, r));
        const int m = NCONS(3, r);
        if (m < 0) stop_two_irregular(m);
        if (m > 0) {
            d::check_big_side("logicmqem", NEL, m);
            L.add_side(m);
        }
    }
    for (int i = 1; i <= 4; ++i) {
        const int v = loc(4 + i);
        if (v > 0) L.add_side(v);
        if (v < 0) {
            // A half side of a big side that is itself constrained: the same 2-irregularity.
            const int m = NCONS(3, -v);
            if (m <= 0) stop_two_irregular(m);
            d::check_big_side("logicmqem", NEL, m);
            L.add_side(m);
        }
    }
    NOD3 = loc(9);
    if (NOD3 > 0) {
        int h = 0, v = 0;
        decode(node_order(NOD3), h, v);
        NDOF3E = v * (h + 1) + h * (v + 1);
        NDOF3P = h * v;
    }
    if (trace) {
        rt::term_write("AFTER STEP 1");
        d::trace_lists(trace, L, NDOF3P, NDOF3E);
    }

    // Step 2: each chained vertex brings the ends and the node of its own big side. Those ends
    // are actual vertices: a chain of two links cannot be described.
    const int nv1 = L.nv;
    for (int i = 1; i <= nv1; ++i) {
        if (NOD1(i) >= 0) continue;
        const int r = -NOD1(i);
        if (NCONS(1, r) <= 0 || NCONS(2, r) <= 0) {
            logic_detail::stop_with({rt::fmt::free("logicmq: CONSTRAINT CHAIN DEEPER THAN ONE LEVEL !"),
                                     rt::fmt::free("logicmq: Nel = ", NEL)});
        }
        L.add_vertex(NCONS(1, r));
        L.add_vertex(NCONS(2, r));
        const int m = NCONS(3, r);
        if (m < 0) {
            logic_detail::stop_with({rt::fmt::free("logicmq: INCONSISTENCY 15 !!"), rt::fmt::free("logicmq: Nel = ", NEL)});
        }
        if (m > 0) {
            d::check_big_side("logicmqem", NEL, m);
            L.add_side(m);
        }
    }
    NVERT = L.nv;
    NMSID = L.nm;
    if (trace) {
        rt::term_write("AFTER STEP 2");
        d::trace_lists(trace, L, NDOF3P, NDOF3E);
    }

    // Step 3: the numbering, chained vertices included.
    d::Numbering N;
    N.compute(L, NDOF3E, NDOF3P);
    if (trace) {
        rt::term_write("AFTER STEP 3:");
        d::trace_numbering(trace, N, NDOF3E, NDOF3P, NMSID);
    }

    // The local counts, and the extra rows after the P rows.
    auto side_node = [&](int i) {
        const int v = loc(4 + i);
        return v > 0 ? v : v < 0 ? NCONS(3, -v) : 0;
    };
    int NRDOFE = NDOF3E, NRDOFP = 4 + NDOF3P, chained = 0;
    for (int i = 1; i <= 4; ++i)
        if (const int m = side_node(i); m > 0) {
            NRDOFE += node_order(m) + 1;
            NRDOFP += node_order(m);
        }
    for (int i = 1; i <= NVERT; ++i) chained += NOD1(i) < 0;
    d::Rows RE{NRCONE, NACE, CONSTRE, "logicmq: DIMENSIONS EXCEEDED"};
    d::Rows RP{NRCONP, NACP, CONSTRP, "logicmq: DIMENSIONS EXCEEDED"};
    d::check_capacity("logicmqem", NEL, NRDOFE, NRDOFP + chained, RE, RP);

    // The mid-point of a big side (record R): its ends with 1/2 each, its node's bubbles with
    // their mid-point values.
    auto midpoint_row = [&](int r, bool report_missing) {
        RP.begin();
        RP.add(L.vertex_position(NCONS(1, r)), 0.5);
        RP.add(L.vertex_position(NCONS(2, r)), 0.5);
        const int m = NCONS(3, r);
        if (m <= 0) return;
        const int n = L.side_position(m);
        for (int j = 1; j <= node_order(m); ++j) {
            if (n < 1) {
                // The big side's node is missing from NOD2: its bubbles cannot be placed.
                if (report_missing) {
                    rt::term_write(rt::fmt::free("NUMBER=", n));
                    rt::term_write(rt::fmt::free("nodp=", m));
                    rt::fmt::Free line;
                    line << "nod2=";
                    for (int k = 1; k <= kNodDim; ++k) line << NOD2(k);
                    rt::term_write(line.str());
                    ffld::pause_();
                }
                continue;
            }
            RP.add(N.NA2P(n) + j - 1, RR1(3, j, 1, 1));
        }
    };

    // Step 4: the P rows.
    for (int i = 1; i <= 4; ++i) {
        const int v = loc(i);
        if (v > 0) {
            RP.begin();
            RP.add(L.vertex_position(v), 1.0);
        } else {
            midpoint_row(-v, true);
        }
    }
    for (int i = 1; i <= 4; ++i) {
        const int v = loc(4 + i);
        if (v == 0) continue;
        const int m = side_node(i);
        const int p = node_order(m);
        const int q1 = N.NA2P(L.side_position(m));
        if (v > 0) {
            d::p_rows_actual(RP, q1, p, NORIENT(i));
            continue;
        }
        // A half side running against the big side: its own half's table, its bubbles
        // mirrored.
        const int h4 = NCONS(4, -v), h5 = NCONS(5, -v);
        for (int l = 1; l <= p; ++l) {
            RP.begin();
            for (int j = 1; j <= p; ++j) {
                double c = 0.0;
                if (h4 == -1 && h5 == 0) c = RR1(3, j, 2, l);
                else if (h4 == 0 && h5 == 1) c = RR1(3, j, 3, l);
                else if (h4 == 0 && h5 == -1) c = alternating(l) * RR1(3, j, 2, l);
                else if (h4 == 1 && h5 == 0) c = alternating(l) * RR1(3, j, 3, l);
                else rt::term_write(rt::fmt::free("logicqm:", " INCONSIS", "TENCY !!"));
                RP.add(q1 + j - 1, c);
            }
        }
    }
    d::middle_rows(RP, N.NA3P, NDOF3P);
    NRLOCP = RP.count;
    for (int i = 1; i <= NVERT; ++i)
        if (NOD1(i) < 0) midpoint_row(-NOD1(i), false);
    NRALLP = RP.count;
    if (trace) {
        rt::term_write("AFTER STEP 4 - p:");
        d::trace_rows(trace, "NRCONP", "NACP", "CONSTRP", RP, NRLOCP, NDOF3P);
    }

    // Step 5: the E rows.
    for (int i = 1; i <= 4; ++i) {
        const int v = loc(4 + i);
        if (v == 0) continue;
        const int m = side_node(i);
        const int e1 = N.NA2E(L.side_position(m));
        if (v > 0) d::e_rows_actual(RE, e1, node_order(m), NORIENT(i));
        else d::e_rows_constrained(RE, e1, node_order(m), NCONS(4, -v), NCONS(5, -v));
    }
    d::middle_rows(RE, N.NA3E, NDOF3E);
    if (trace) {
        rt::term_write("AFTER STEP 4 - E:");
        d::trace_rows(trace, "NRCONE", "NACE", "CONSTRE", RE, RE.count, NDOF3E);
    }
}

void logicqem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
              rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
              rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
              rt::fmat<double> CONSTRP) {
    namespace d = logicem_detail;
    const gutil::Trace trace_el(gutil::routine<"logicqem">, kRoutQ, NEL);
    const gutil::Trace trace(gutil::routine<"logicqem">, kRoutQ);
    trace_el.value("NEL", NEL);

    PWork W;
    int NRLOCP = 0, NRALLP = 0;
    logicmqem(NEL, NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E, NDOF3P, NRCONE, NACE, CONSTRE,
              W.NRCONP.view(), W.NACP.view(), W.CONSTRP.view(), NRLOCP, NRALLP);
    d::Rows R{W.NRCONP.view(), W.NACP.view(), W.CONSTRP.view(), "LOGICQ: DIMENSIONS EXCEEDED!!",
              "LOGICQ: LOCAL DOF k = "};
    if (trace_el) {
        trace_el.value("NVERT", NVERT);
        trace_el.array("NOD1", NOD1, 1, NVERT);
        trace_el.value("NRNOD", NMSID);
        trace_el.array("NOD2", NOD2, 1, NMSID);
        trace_el.array("NDOF2P", NDOF2P, 1, NMSID);
        trace_el.array("NDOF2E", NDOF2E, 1, NMSID);
        trace_el.value("NOD3", NOD3);
        trace_el.value("NDOF3P", NDOF3P);
        trace_el.value("NDOF3E", NDOF3E);
        for (int i = 1; i <= std::min(9, NRLOCP); ++i) {
            trace_el.value("NRCONP", W.NRCONP(i));
            trace_el.matrix("NACP", W.NACP.view(), 1, W.NRCONP(i), i, i);
        }
    }

    if (NRALLP > NRLOCP) {
        // New P positions NAF(old): actual vertices and the mid-side and middle dofs are
        // numbered on; the k-th chained vertex becomes minus the number of its extra row.
        rt::Arr1<int, 2 * kMaxLocalDofs> NAF;
        auto naf = [&](int old) -> int& { return NAF(old); };
        int fresh = 0, k = 0, nv = 0;
        for (int i = 1; i <= NVERT; ++i) {
            if (NOD1(i) > 0) {
                naf(i) = ++fresh;
                NOD1(++nv) = NOD1(i);
            } else {
                naf(i) = -(NRLOCP + ++k);
            }
        }
        for (int i = nv + 1; i <= NVERT; ++i) NOD1(i) = 0;
        int old = NVERT;
        for (int n = 1; n <= NMSID; ++n) {
            if (NOD2(n) <= 0) {
                rt::term_write(rt::fmt::free("logicqEM: dead part of the code !!!"));
                ffld::pause_();
            }
            for (int j = 1; j <= NDOF2P(n); ++j) naf(++old) = ++fresh;
        }
        if (NOD3 > 0)
            for (int j = 1; j <= NDOF3P; ++j) naf(++old) = ++fresh;
        NVERT = nv;
        trace_el.array("NAF", NAF, 1, old);

        for (int x = NRLOCP + 1; x <= NRALLP; ++x)
            for (int j = 1; j <= W.NRCONP(x); ++j) W.NACP(j, x) = naf(W.NACP(j, x));

        // Each own row: its entries on actual dofs kept in order, renumbered; each reference
        // to a chained vertex replaced by that vertex's row, scaled, merged with the entries
        // present.
        for (int i = 1; i <= NRLOCP; ++i) {
            std::array<int, 2 * kMaxConstraintEntries> NACL{};
            std::array<double, 2 * kMaxConstraintEntries> CONSTRL{};
            int kept = 0, aside = 0;
            for (int j = 1; j <= W.NRCONP(i); ++j) {
                const int to = naf(W.NACP(j, i));
                const double c = W.CONSTRP(j, i);
                if (to > 0) {
                    ++kept;
                    W.NACP(kept, i) = to;
                    W.CONSTRP(kept, i) = c;
                } else {
                    NACL[static_cast<std::size_t>(aside)] = -to;
                    CONSTRL[static_cast<std::size_t>(aside++)] = c;
                }
            }
            for (int j = kept + 1; j <= kMaxConstraintEntries; ++j) W.CONSTRP(j, i) = 0.0;
            W.NRCONP(i) = kept;
            R.count = i;
            for (int a = 0; a < aside; ++a) {
                const int x = NACL[static_cast<std::size_t>(a)];
                const double c = CONSTRL[static_cast<std::size_t>(a)];
                for (int j = 1; j <= W.NRCONP(x); ++j) {
                    R.merge(W.NACP(j, x), c * W.CONSTRP(j, x));
                }
            }
        }
        if (trace) {
            rt::term_write("AFTER STEP 4 - p:");
            d::trace_rows(trace, "NRCONP", "NACP", "CONSTRP", R, NRLOCP, NDOF3P);
        }
    }

    // The element's own P rows into the caller's tables.
    d::Rows out{NRCONP, NACP, CONSTRP, "LOGICQ: DIMENSIONS EXCEEDED!!", "LOGICQ: LOCAL DOF k = "};
    if (NRLOCP > out.capacity()) {
        logic_detail::stop_with({rt::fmt::free("logicqem: TOO MANY LOCAL DOFS FOR THE ROW TABLES"),
                                 rt::fmt::free("Nel,NRDOFP = ", NEL, NRLOCP)});
    }
    for (int i = 1; i <= NRLOCP; ++i) {
        out.begin();
        for (int j = 1; j <= W.NRCONP(i); ++j) out.add(W.NACP(j, i), W.CONSTRP(j, i));
    }
}

}  // namespace narvel
