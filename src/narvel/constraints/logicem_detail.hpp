// What the triangle and quadrilateral Maxwell modified elements share (not part of the
// interface): the node lists, a writer of rows, the rows of sides and middle nodes, and the
// trace prints.
#pragma once

#include <algorithm>
#include <string_view>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logic_detail.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel::logicem_detail {

using logic_detail::alternating;
using logic_detail::node_order;

// Largest order of a big side that the edge table describes (its bubbles 1..8; P rows use
// bubbles up to the order).
inline constexpr int kMaxBigSideOrder = 8;

// The actual node lists of a modified element being built: NOD1 and NOD2 with its E and P
// dof counts, appended to without repetition, never past their kNodDim entries.
struct NodeLists {
    rt::fvec<int> NOD1, NOD2, NDOF2E, NDOF2P;
    int nv = 0, nm = 0;
    const char* full;  // the message when a list would grow past kNodDim entries

    int vertex_position(int nod) const {
        int pos = 0;
        locate(nod, NOD1.data(), nv, pos);
        return pos;
    }
    int side_position(int nod) const {
        int pos = 0;
        locate(nod, NOD2.data(), nm, pos);
        return pos;
    }
    void clear() {
        for (int i = 1; i <= kNodDim; ++i) NOD1(i) = NOD2(i) = NDOF2E(i) = NDOF2P(i) = 0;
        nv = nm = 0;
    }
    void add_vertex(int nod) {
        if (vertex_position(nod) != 0) return;
        if (nv == kNodDim) rt::fail_run(rt::fmt::free(full));
        NOD1(++nv) = nod;
    }
    // Appends mid-side node NOD (order p: p + 1 E and p P dofs); returns whether it was new.
    bool add_side(int nod) {
        if (side_position(nod) != 0) return false;
        if (nm == kNodDim) rt::fail_run(rt::fmt::free(full));
        const int p = node_order(nod);
        NOD2(++nm) = nod;
        NDOF2E(nm) = p + 1;
        NDOF2P(nm) = p;
        return true;
    }
};

// The first E and P positions of each NOD2 node and of the middle node, and the modified
// element's counts.
struct Numbering {
    rt::Arr1<int, kNodDim> NA2E, NA2P;
    int NA3E = 0, NA3P = 0, NRDOFES = 0, NRDOFPS = 0;

    void compute(const NodeLists& L, int NDOF3E, int NDOF3P) {
        int e = 1, p = L.nv + 1;
        for (int n = 1; n <= L.nm; ++n) {
            NA2E(n) = e;
            NA2P(n) = p;
            e += L.NDOF2E(n);
            p += L.NDOF2P(n);
        }
        NA3E = e;
        NA3P = p;
        NRDOFES = e - 1 + NDOF3E;
        NRDOFPS = p - 1 + NDOF3P;
    }
};

// Writes rows one after the other into caller tables; only the entries used are written.
struct Rows {
    rt::fvec<int> NRCON;
    rt::fmat<int> NAC;
    rt::fmat<double> CONSTR;
    const char* full;                // the message when a row would grow past kMaxConstraintEntries,
    const char* full_row = nullptr;  // followed, when set, by this label and the row's number
    int count = 0;

    // Rows the tables hold (views of unknown length count as unlimited).
    long capacity() const {
        long c = NRCON.size() < 0 ? kMaxLocalDofs * 100L : NRCON.size();
        if (NAC.ncol() >= 0) c = std::min(c, NAC.ncol());
        if (CONSTR.ncol() >= 0) c = std::min(c, CONSTR.ncol());
        return c;
    }
    void begin() { NRCON(++count) = 0; }
    [[noreturn]] void overflow() const {
        if (full_row) logic_detail::stop_with({rt::fmt::free(full), rt::fmt::free(full_row, count)});
        rt::fail_run(rt::fmt::free(full));
    }
    void add(int pos, double c) {
        int& n = NRCON(count);
        if (n == kMaxConstraintEntries) overflow();
        ++n;
        NAC(n, count) = pos;
        CONSTR(n, count) = c;
    }
    // Adds C to the coefficient of POS when the row has it, else appends it.
    void merge(int pos, double c) {
        const int n = NRCON(count);
        for (int j = 1; j <= n; ++j)
            if (NAC(j, count) == pos) {
                CONSTR(j, count) += c;
                return;
            }
        add(pos, c);
    }
};

// Stops the run when element NEL's local rows (NRDOFE, NRDOFP) do not fit the caller's tables.
inline void check_capacity(std::string_view ROUT, int NEL, int NRDOFE, int NRDOFP, const Rows& E, const Rows& P) {
    if (NRDOFE <= E.capacity() && NRDOFP <= P.capacity()) return;
    logic_detail::stop_with({rt::fmt::free(ROUT, ": TOO MANY LOCAL DOFS FOR THE ROW TABLES"),
                             rt::fmt::free("Nel,NRDOFE,NRDOFP = ", NEL, NRDOFE, NRDOFP)});
}

// Stops the run when big-side node NOD of element NEL has an order beyond the edge table.
inline void check_big_side(std::string_view ROUT, int NEL, int NOD) {
    const int p = node_order(NOD);
    if (p <= kMaxBigSideOrder) return;
    logic_detail::stop_with({rt::fmt::free(ROUT, ": BIG SIDE ORDER BEYOND THE EDGE TABLE"),
                             rt::fmt::free("Nel,nod,order = ", NEL, NOD, p)});
}

// Whether the half flags (entries 4 and 5 of a constrained side's record) are one of the four
// combinations a node analysis produces.
inline bool valid_half(int h4, int h5) {
    return (h5 == 0 && (h4 == -1 || h4 == 1)) || (h4 == 0 && (h5 == -1 || h5 == 1));
}

// E rows of a side whose actual node has order p and first E position E1; ORIENT +1 when the
// side runs in the node's direction. Reversed, the end functions swap and change sign and the
// higher ones take (-1)^j.
inline void e_rows_actual(Rows& R, int E1, int p, int ORIENT) {
    const bool with = ORIENT == 1;
    R.begin();
    R.add(with ? E1 : E1 + 1, with ? 1.0 : -1.0);
    R.begin();
    R.add(with ? E1 + 1 : E1, with ? 1.0 : -1.0);
    for (int j = 1; j <= p - 1; ++j) {
        R.begin();
        R.add(E1 + 1 + j, with ? 1.0 : -alternating(j));
    }
}

// E rows of a half side of a big side whose node has order p and first E position E1, by the
// half flags (H4, H5): the big side's tangential trace restricted to the half, the half's
// tangent being half the big one's (and reversed when the half runs against it). The end at
// the hanging mid-point takes the mid-point combination M of the big side's dofs. Invalid
// flags give empty rows.
inline void e_rows_constrained(Rows& R, int E1, int p, int H4, int H5) {
    const auto& RR1 = crrr.RR1;
    auto midpoint = [&](double f) {
        R.begin();
        R.add(E1, f * RR1(1, 1, 1, 1));
        R.add(E1 + 1, f * RR1(2, 1, 1, 1));
        for (int j = 1; j <= p - 1; ++j) R.add(E1 + 1 + j, f * RR1(3, j, 1, 1));
    };
    auto end = [&](int pos, double f) {
        R.begin();
        R.add(pos, f);
    };
    auto bubbles = [&](int half, double f, bool mirrored) {
        for (int l = 1; l <= p - 1; ++l) {
            R.begin();
            for (int j = 1; j <= p - 1; ++j) R.add(E1 + 1 + j, f * (mirrored ? alternating(j) : 1.0) * RR1(3, j, half, l));
        }
    };
    if (H4 == -1 && H5 == 0) {
        end(E1, 0.5);
        midpoint(0.5);
        bubbles(2, 0.5, false);
    } else if (H4 == 1 && H5 == 0) {
        end(E1 + 1, -0.5);
        midpoint(-0.5);
        bubbles(2, -0.5, true);
    } else if (H4 == 0 && H5 == 1) {
        midpoint(0.5);
        end(E1 + 1, 0.5);
        bubbles(3, 0.5, false);
    } else if (H4 == 0 && H5 == -1) {
        midpoint(-0.5);
        end(E1, -0.5);
        bubbles(3, -0.5, true);
    } else {
        for (int i = 1; i <= p + 1; ++i) R.begin();
    }
}

// P rows of a side whose actual node has order p and first P position Q1.
inline void p_rows_actual(Rows& R, int Q1, int p, int ORIENT) {
    for (int j = 1; j <= p; ++j) {
        R.begin();
        R.add(Q1 + j - 1, ORIENT == 1 ? 1.0 : alternating(j));
    }
}

// NDOF rows of a middle node whose dofs start at position FIRST.
inline void middle_rows(Rows& R, int FIRST, int NDOF) {
    for (int d = 1; d <= NDOF; ++d) {
        R.begin();
        R.add(FIRST + d - 1, 1.0);
    }
}

// Groups of trace lines the Maxwell routines share.
// Row I of a table: its entries and coefficients.
inline void trace_row(const gutil::Trace& t, std::string_view NAC, std::string_view CONSTR, const Rows& R, int I) {
    const int n = R.NRCON(I);
    t.matrix(NAC, R.NAC, 1, n, I, I).matrix(CONSTR, R.CONSTR, 1, n, I, I);
}
// The lists after the node steps, in the order the Maxwell routines print them.
inline void trace_lists(const gutil::Trace& t, const NodeLists& L, int NDOF3P, int NDOF3E) {
    t.value("NVERT", L.nv).array("NOD1", L.NOD1, 1, L.nv).value("NMSID", L.nm).array("NOD2", L.NOD2, 1, L.nm);
    t.array("NDOF2P", L.NDOF2P, 1, L.nm).value("NDOF3P", NDOF3P).array("NDOF2E", L.NDOF2E, 1, L.nm).value("NDOF3E", NDOF3E);
}
inline void trace_numbering(const gutil::Trace& t, const Numbering& N, int NDOF3E, int NDOF3P, int nm) {
    t.array("NA2P", N.NA2P, 1, nm).value("NA3P", N.NA3P).array("NA2E", N.NA2E, 1, nm).value("NA3E", N.NA3E);
    t.value("NRDOFE", N.NRDOFES).value("NDOF3E", NDOF3E).value("NRDOFP", N.NRDOFPS).value("NDOF3P", NDOF3P);
}
// The rows of one field after its step: the entry counts, then each row up to the middle
// node's. NLOCAL is the element's local count of that field.
inline void trace_rows(const gutil::Trace& t, std::string_view NRCON, std::string_view NAC, std::string_view CONSTR,
                       const Rows& R, int NLOCAL, int NDOF3) {
    t.array(NRCON, R.NRCON, 1, NLOCAL);
    for (int i = 1; i <= NLOCAL - NDOF3; ++i) {
        t.value("I", i);
        trace_row(t, NAC, CONSTR, R, i);
    }
}

}  // namespace narvel::logicem_detail
