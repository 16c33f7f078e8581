// logict1, logict: node analysis and modified element of a triangle.
#include <algorithm>
#include <array>

#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logic_detail.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

using logic_detail::alternating;
using logic_detail::node_order;

namespace {

// A triangle whose constrained vertex cannot be described from its father.
[[noreturn]] void inconsistent(int NEL, int F) {
    // The callers index the father right after their checks, so this must end the run and not
    // return.
    logic_detail::stop_with({rt::fmt::free("logict1: INCONSISTENCY IN DATA STRUCTURE !"),
                             rt::fmt::free("Nel,nfath = ", NEL, F)});
}

}  // namespace

// Fills NODLOC with three vertices, three sides and the middle node. A positive entry is an actual
// node; a negative entry -j points to column j of NCONS, which describes the father side the
// entity lies on. Rows 1 to 3 of a record hold the two ends and the node of that side; for a half
// side, row 4 or row 5 is nonzero as well and tells which half it is and how it runs.
void logict1(int NEL, rt::fvec<int> NODLOC, rt::fvec<int> NORIENT, rt::fmat<int> NCONS) {
    const auto& ds = data_structure2D;
    const Element& el = ds.ELEMS(NEL);
    for (int i = 1; i <= 7; ++i) NODLOC(i) = 0;
    // The clearing matters: vertex records leave rows 4 and 5 at zero, and a side record sets just
    // one of them, the zero in the other being part of how logict recognises the half.
    for (int j = 1; j <= kTriangleRecords; ++j)
        for (int i = 1; i <= 5; ++i) NCONS(i, j) = 0;

    // No constrained vertex: the element's own nodes.
    if (el.nodes(1) > 0 && el.nodes(2) > 0 && el.nodes(3) > 0) {
        for (int i = 1; i <= 7; ++i) NODLOC(i) = el.nodes(i);
        // Side i runs from vertex i to vertex i mod 3 + 1 and gets 1 when it goes from the lower
        // node number to the higher, so two elements sharing the side agree on its direction.
        for (int i = 1; i <= 3; ++i) NORIENT(i) = NODLOC(i) < NODLOC(i % 3 + 1) ? 1 : -1;
        return;
    }
    for (int i = 1; i <= 3; ++i) NORIENT(i) = 0;

    // A constrained vertex lies at the mid-point of a side of the father, which must be a
    // triangle broken into four whose vertices and sides have nodes.
    const int F = el.nfather;
    // The type test comes first, so ELEMS is indexed with F only after F has passed it.
    if (!logic_detail::is_element(F, "trian") || ds.ELEMS(F).kindrf != 4) inconsistent(NEL, F);
    const Element& fa = ds.ELEMS(F);
    int ISON = 0;
    locate(NEL, fa.sons.data(), 4, ISON);
    if (ISON == 0) inconsistent(NEL, F);
    // All six father nodes must be actual, so each record written below refers to actual nodes and
    // no chain can arise.
    for (int i = 1; i <= 6; ++i)
        if (fa.nodes(i) < 1) inconsistent(NEL, F);
    auto fvert = [&](int i) { return fa.nodes(i); };
    auto fside = [&](int i) { return fa.nodes(3 + i); };

    if (ISON == 4) {
        // Middle son: vertex i lies on father side i mod 3 + 1; its sides are inside the father.
        int c = 0;
        for (int i = 1; i <= 3; ++i) {
            if (el.nodes(i) > 0) {
                NODLOC(i) = el.nodes(i);
                continue;
            }
            ++c;
            NODLOC(i) = -c;
            // For example, vertex 1 lies on father side 2, between father vertices 2 and 3, and
            // vertex 3 lies on father side 1.
            const int s = i % 3 + 1;
            NCONS(1, c) = fvert(s);
            NCONS(2, c) = fvert(s % 3 + 1);
            NCONS(3, c) = fside(s);
        }
        for (int i = 4; i <= 7; ++i) NODLOC(i) = el.nodes(i);
        for (int i = 1; i <= 3; ++i) {
            const int a = NODLOC(i), b = NODLOC(i % 3 + 1);
            // A side with a constrained end has no pair of node numbers to compare and gets -1.
            // The corner son across it gives the same side 1, and as the two run along it in
            // opposite senses, both mean the same direction.
            NORIENT(i) = a > 0 && b > 0 && a < b ? 1 : -1;
        }
        return;
    }

    // Corner son s: vertex n = s mod 3 + 1 lies on father side s, vertex q (before s) on
    // father side q.
    const int s = ISON, n = s % 3 + 1, q = (s + 1) % 3 + 1;
    // Vertex s of a corner son is also a vertex of the father, so it cannot be a hanging one.
    if (el.nodes(s) < 1) inconsistent(NEL, F);
    NODLOC(s) = el.nodes(s);
    int c = 0;
    if (el.nodes(n) > 0) {
        NODLOC(n) = el.nodes(n);
        NODLOC(3 + s) = el.nodes(3 + s);
        NORIENT(s) = NODLOC(s) < NODLOC(n) ? 1 : -1;
    } else {
        NODLOC(n) = -1;
        // When vertex n hangs, side s is half of the father's side and is constrained with it; its
        // orientation stays 0, because the record's sign takes that role.
        NODLOC(3 + s) = -2;
        NCONS(1, 1) = fvert(s);
        NCONS(2, 1) = fvert(n);
        NCONS(3, 1) = fside(s);
        // The ends are sorted by node number, and the sign in row 4 keeps what the sorting loses:
        // -1 if father side s already runs from lower to higher, 1 if it is reversed.
        NCONS(1, 2) = std::min(fvert(s), fvert(n));
        NCONS(2, 2) = std::max(fvert(s), fvert(n));
        NCONS(3, 2) = fside(s);
        NCONS(4, 2) = fvert(s) < fvert(n) ? -1 : 1;  // the first half of father side s
        c = 2;
    }
    if (el.nodes(q) > 0) {
        NODLOC(q) = el.nodes(q);
        NODLOC(3 + q) = el.nodes(3 + q);
        NORIENT(q) = NODLOC(q) < NODLOC(s) ? 1 : -1;
    } else {
        // The records follow those of vertex n: with both vertices hanging, q uses columns 3 and
        // 4, otherwise 1 and 2.
        NODLOC(q) = -(c + 1);
        NODLOC(3 + q) = -(c + 2);
        NCONS(1, c + 1) = fvert(q);
        NCONS(2, c + 1) = fvert(s);
        NCONS(3, c + 1) = fside(q);
        NCONS(1, c + 2) = std::min(fvert(q), fvert(s));
        NCONS(2, c + 2) = std::max(fvert(q), fvert(s));
        NCONS(3, c + 2) = fside(q);
        NCONS(5, c + 2) = fvert(q) < fvert(s) ? 1 : -1;  // the second half of father side q
    }
    // The interior side runs as this son's side.
    NODLOC(3 + n) = el.nodes(3 + n);
    // At least one end of this side hangs here, since the case of three actual vertices returned
    // earlier. The value must stay opposite to the middle son's -1 for the same side.
    NORIENT(n) = 1;
    NODLOC(7) = el.nodes(7);
}

// Expresses each local dof as a combination of actual dofs: row k has NRCON(k) entries, with dof
// numbers in NAC and coefficients in CONSTR. The nodes are collected first, since the numbering
// depends on the complete lists, and the rows are written last.
void logict(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
            int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR) {
    const auto& RR1 = crrr.RR1;
    std::array<int, 7> NODLOC{};
    std::array<int, 3> NORIENT{};
    rt::Arr2<int, 5, kTriangleRecords> NCONS;
    logict1(NEL, NODLOC, NORIENT, NCONS.view());
    auto loc = [&](int i) { return NODLOC[static_cast<std::size_t>(i - 1)]; };

    // The actual vertex and mid-side nodes, each once, in the order met. (With the analysis
    // above there are never more than 4 and 6 of them.)
    std::array<int, kNodDim> V{}, M{}, MD{};
    int nv = 0, nm = 0;
    auto add_vertex = [&](int nod) {
        int pos = 0;
        locate(nod, V.data(), nv, pos);
        if (pos == 0 && nv < kNodDim) V[static_cast<std::size_t>(nv++)] = nod;
    };
    auto add_side = [&](int nod) {
        int pos = 0;
        locate(nod, M.data(), nm, pos);
        if (pos == 0 && nm < kNodDim) {
            M[static_cast<std::size_t>(nm)] = nod;
            // A side of order p carries p - 1 bubbles.
            MD[static_cast<std::size_t>(nm++)] = node_order(nod) - 1;
        }
    };
    for (int i = 1; i <= 3; ++i) {
        if (loc(i) > 0) {
            add_vertex(loc(i));
        } else {
            const int j = -loc(i);
            add_vertex(NCONS(1, j));
            add_vertex(NCONS(2, j));
            if (NCONS(3, j) != 0) add_side(NCONS(3, j));
        }
    }
    for (int i = 1; i <= 3; ++i) {
        const int e = loc(3 + i);
        if (e > 0) add_side(e);
        // The father's side node usually came in with the hanging vertex already; add_side skips
        // the repeat.
        if (e < 0) add_side(NCONS(3, -e));
    }
    // The limits are reached by a middle son: one hanging vertex gives 2 actual vertices plus 2
    // ends, and three hanging vertices give 3 own sides plus 3 father sides.
    if (nv > 4 || nm > 6) rt::fail_run(rt::fmt::free("logic: Nvert,Nmsid = ", nv, nm));

    for (int i = 1; i <= 4; ++i) NOD1(i) = i <= nv ? V[static_cast<std::size_t>(i - 1)] : 0;
    for (int i = 1; i <= 6; ++i) {
        NOD2(i) = i <= nm ? M[static_cast<std::size_t>(i - 1)] : 0;
        NDOF2(i) = i <= nm ? MD[static_cast<std::size_t>(i - 1)] : 0;
    }
    NVERT = nv;
    NMSID = nm;
    NOD3 = loc(7);
    NDOF3 = 0;
    if (NOD3 > 0) {
        const int p = node_order(NOD3);
        // Order 3 gives 1 interior dof, order 4 gives 3, and orders 1 and 2 give none.
        NDOF3 = (p - 1) * (p - 2) / 2;
    }
    // First actual dof of each mid-side node.
    std::array<int, kNodDim + 1> NA2{};
    // Actual dofs are numbered vertices first, then side by side in NOD2 order, then the middle
    // node. With 3 vertices and sides of 2, 2 and 1 dofs, the sides start at 4, 6 and 8, and the
    // middle dofs at 9.
    NA2[0] = NVERT + 1;
    for (int i = 0; i < nm; ++i) NA2[static_cast<std::size_t>(i + 1)] = NA2[static_cast<std::size_t>(i)] + MD[static_cast<std::size_t>(i)];
    // The node must already be in M, as position 0 has no entry in NA2; the collection loops above
    // see to that.
    auto first_dof = [&](int nod) {
        int pos = 0;
        locate(nod, M.data(), nm, pos);
        return NA2[static_cast<std::size_t>(pos - 1)];
    };
    auto vertex_pos = [&](int nod) {
        int pos = 0;
        locate(nod, V.data(), nv, pos);
        return pos;
    };

    // k counts the local dofs in a fixed order: three vertices, the bubbles of sides 1 to 3, then
    // the middle dofs.
    int k = 0;
    for (int i = 1; i <= 3; ++i) {
        ++k;
        if (loc(i) > 0) {
            NRCON(k) = 1;
            NAC(1, k) = vertex_pos(loc(i));
            CONSTR(1, k) = 1.0;
            continue;
        }
        const int j = -loc(i);
        NAC(1, k) = vertex_pos(NCONS(1, j));
        NAC(2, k) = vertex_pos(NCONS(2, j));
        CONSTR(1, k) = RR1(1, 1, 1, 1);
        CONSTR(2, k) = RR1(2, 1, 1, 1);
        NRCON(k) = 2;
        const int MS = NCONS(3, j);
        if (MS != 0) {
            const int p = node_order(MS);
            const int first = first_dof(MS);
            for (int m = 1; m <= p - 1; ++m) {
                NAC(2 + m, k) = first + m - 1;
                CONSTR(2 + m, k) = RR1(3, m, 1, 1);
            }
            // Two ends plus p - 1 bubbles: a side of order 3 gives 4 entries, and one of order 1
            // just the two ends.
            NRCON(k) = std::max(p + 1, 2);
        }
    }
    for (int i = 1; i <= 3; ++i) {
        const int e = loc(3 + i);
        if (e > 0) {
            const int p = node_order(e);
            const int first = first_dof(e);
            for (int d = 1; d <= p - 1; ++d) {
                ++k;
                NRCON(k) = 1;
                NAC(1, k) = first + d - 1;
                // Against the global direction a bubble may change sign, depending on its index d.
                CONSTR(1, k) = NORIENT[static_cast<std::size_t>(i - 1)] == 1 ? 1.0 : alternating(d);
            }
        } else if (e < 0) {
            const int j = -e;
            const int MS = NCONS(3, j);
            const int p = node_order(MS);
            const int first = first_dof(MS);
            const int h4 = NCONS(4, j), h5 = NCONS(5, j);
            for (int d = 1; d <= p - 1; ++d) {
                ++k;
                // The half side takes the order of the father's side, and each of its bubbles
                // depends on all of that side's bubbles: order 3 gives two rows of two entries.
                NRCON(k) = p - 1;
                for (int m = 1; m <= p - 1; ++m) {
                    NAC(m, k) = first + m - 1;
                    if (h4 == -1 && h5 == 0) {
                        CONSTR(m, k) = RR1(3, m, 2, d);
                    } else if (h4 == 1 && h5 == 0) {
                        // The sign goes with m, the father side's bubble, because it is the big
                        // side that is reversed; the half's own bubbles d already run in the
                        // father's sense, so the table for the first half still applies.
                        CONSTR(m, k) = alternating(m) * RR1(3, m, 2, d);
                    } else if (h4 == 0 && h5 == 1) {
                        CONSTR(m, k) = RR1(3, m, 3, d);
                    } else if (h4 == 0 && h5 == -1) {
                        CONSTR(m, k) = alternating(m) * RR1(3, m, 3, d);
                    } else {
                        rt::term_write(rt::fmt::free("logicqm: INCONSISTENCY !!"));
                    }
                }
            }
        }
    }
    // This is the number of the last dof before the middle ones, hence the + m below with m
    // starting at 1.
    int first_middle = NVERT;
    for (int i = 0; i < nm; ++i) first_middle += MD[static_cast<std::size_t>(i)];
    for (int m = 1; m <= NDOF3; ++m) {
        ++k;
        NRCON(k) = 1;
        NAC(1, k) = first_middle + m;
        CONSTR(1, k) = 1.0;
    }
}

}  // namespace narvel
