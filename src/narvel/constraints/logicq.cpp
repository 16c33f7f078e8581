// orientq, logicq2, logicq1, logicmq, logicq: node analysis and modified element of a
// quadrilateral.
//
// A quadrilateral son takes two vertices and one side whole from its father; its two other
// vertices may hang at the mid-points of father sides. When the father itself had a hanging
// vertex (a quarter of an isotropically refined element whose half was broken first), the
// son's analysis is made against the father's own analysis against the grandfather: a vertex
// of the son may then hang on a father side that ends at a hanging vertex of the father (a
// chained vertex), which logicmq describes by an extra row and logicq substitutes away.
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

// What a son takes from its father (FN) and from its own `nodes` (SN).
struct Hanging {
    int vertex, fside, sside, entry;  // entry: which half flag (4 or 5) its side record uses
};
struct SonRule {
    std::array<int, 2> fvertices;
    int fside;  // the side taken whole from the father
    int sside;  // the cut, the son's own
    std::array<Hanging, 2> hanging;
};
// By refinement kind (1, 2) and son position (1, 2).
constexpr SonRule kSonRules[2][2] = {
    {{{1, 2}, 1, 3, {{{3, 2, 2, 4}, {4, 4, 4, 5}}}}, {{3, 4}, 3, 1, {{{1, 4, 4, 4}, {2, 2, 2, 5}}}}},
    {{{1, 4}, 4, 2, {{{2, 1, 1, 4}, {3, 3, 3, 5}}}}, {{2, 3}, 2, 4, {{{1, 1, 1, 5}, {4, 3, 3, 4}}}}},
};

[[noreturn]] void logicq_inconsistent(int NEL, int F) {
    logic_detail::stop_with({rt::fmt::free("logicq1: INCONSISTENCY IN DTA STRUCTURE !"),
                             rt::fmt::free("Nel,nfath = ", NEL, F)});
}

[[noreturn]] void two_irregular(int M) {
    logic_detail::stop_with({rt::fmt::free("ERROR: LOGICMQ - 2 IRREG MESH!!!"), rt::fmt::free("nodp = ", M)});
}

bool has_negative_vertex(const Element& el) {
    for (int i = 1; i <= 4; ++i)
        if (el.nodes(i) < 0) return true;
    return false;
}

// Work arrays of logicq: logicmq's result with room for the chained-vertex rows.
constexpr int kWorkColumns = kMaxLocalDofs + kNodDim;
struct QuadWork {
    rt::Arr2<int, kMaxConstraintEntries, kWorkColumns> NAC;
    rt::Arr2<double, kMaxConstraintEntries, kWorkColumns> CONSTR;
    rt::Arr1<int, kWorkColumns> NRCON;
};

}  // namespace

void orientq(rt::fvec<const int> NODLOC, rt::fvec<int> NORIENT) {
    for (int i = 1; i <= 4; ++i) {
        const int e = NODLOC(4 + i), a = NODLOC(i), b = NODLOC(i % 4 + 1);
        if (e > 0) {
            if (a > 0 && b > 0) NORIENT(i) = a < b ? 1 : -1;
            else NORIENT(i) = i <= 2 ? 1 : -1;  // along the master coordinate
        } else {
            NORIENT(i) = e < 0 ? 1 : 0;
        }
    }
}

void logicq2(rt::fvec<const int> FN, rt::fvec<const int> SN, int& NCNT, rt::fmat<int> NCONS, int KINDRF, int ISON,
             rt::fvec<const int> FORIENT, rt::fvec<int> NODLOC) {
    if (KINDRF == 2 && ISON != 1 && ISON != 2) {
        logic_detail::stop_with({rt::fmt::free("logicq2: WRONG INPUT !"), rt::fmt::free("Nref = ", KINDRF)});
    }
    if ((KINDRF != 1 && KINDRF != 2) || (ISON != 1 && ISON != 2)) return;
    const SonRule& rule = kSonRules[KINDRF - 1][ISON - 1];
    for (int v : rule.fvertices) NODLOC(v) = FN(v);
    NODLOC(4 + rule.fside) = FN(4 + rule.fside);
    NODLOC(4 + rule.sside) = SN(4 + rule.sside);
    NODLOC(9) = SN(9);
    for (const Hanging& h : rule.hanging) {
        if (SN(h.vertex) > 0) {
            NODLOC(h.vertex) = SN(h.vertex);
            NODLOC(4 + h.sside) = SN(4 + h.sside);
            continue;
        }
        // The vertex hangs at the mid-point of father side fside.
        const bool forward = FORIENT(h.fside) == 1;
        const int first = forward ? FN(h.fside) : FN(h.fside % 4 + 1);
        const int second = forward ? FN(h.fside % 4 + 1) : FN(h.fside);
        ++NCNT;
        NODLOC(h.vertex) = -NCNT;
        NCONS(1, NCNT) = first;
        NCONS(2, NCNT) = second;
        NCONS(3, NCNT) = FN(4 + h.fside);
        NCONS(4, NCNT) = 0;
        NCONS(5, NCNT) = 0;
        if (SN(4 + h.sside) == 0) continue;
        ++NCNT;
        NODLOC(4 + h.sside) = -NCNT;
        NCONS(1, NCNT) = first;
        NCONS(2, NCNT) = second;
        NCONS(3, NCNT) = FN(4 + h.fside);
        NCONS(4, NCNT) = 0;
        NCONS(5, NCNT) = 0;
        if (h.entry == 4) NCONS(4, NCNT) = forward ? -1 : 1;
        else NCONS(5, NCNT) = forward ? 1 : -1;
    }
}

void logicq1(int NEL, rt::fvec<int> NODLOC, rt::fvec<int> NORIENT, rt::fmat<int> NCONS) {
    const auto& ds = data_structure2D;
    const Element& el = ds.ELEMS(NEL);
    for (int i = 1; i <= 9; ++i) NODLOC(i) = 0;
    for (int j = 1; j <= kQuadRecords; ++j)
        for (int i = 1; i <= 5; ++i) NCONS(i, j) = 0;

    if (el.nodes(1) > 0 && el.nodes(2) > 0 && el.nodes(3) > 0 && el.nodes(4) > 0) {
        for (int i = 1; i <= 9; ++i) NODLOC(i) = el.nodes(i);
        for (int i = 1; i <= 4; ++i) NORIENT(i) = NODLOC(i) < NODLOC(i % 4 + 1) ? 1 : -1;
        return;
    }
    for (int i = 1; i <= 4; ++i) NORIENT(i) = 0;
    const int F = el.nfather;
    if (!logic_detail::is_element(F, "quadr")) logicq_inconsistent(NEL, F);
    const Element& fa = ds.ELEMS(F);
    int ISON = 0;
    locate(NEL, fa.sons.data(), 4, ISON);
    int NCNT = 0;
    std::array<int, 4> NORIENT1{};
    if (!has_negative_vertex(fa)) {
        orientq(fa.nodes.view(), NORIENT1);
        logicq2(fa.nodes.view(), el.nodes.view(), NCNT, NCONS, fa.kindrf, ISON, NORIENT1, NODLOC);
    } else {
        // Two levels: the father's own analysis against the grandfather first.
        const int G = fa.nfather;
        if (!logic_detail::is_element(G, "quadr")) logicq_inconsistent(F, G);
        const Element& gf = ds.ELEMS(G);
        // A grandfather with a hanging vertex would need a third level, which is not resolved.
        if (has_negative_vertex(gf)) {
            logic_detail::stop_with({rt::fmt::free("logicq1: CONSTRAINT CHAIN DEEPER THAN TWO LEVELS !"),
                                     rt::fmt::free("Nel,nfath = ", NEL, F)});
        }
        int IFSON = 0;
        locate(F, gf.sons.data(), 4, IFSON);
        std::array<int, 9> NODLOC1{};
        std::array<int, 4> NORIENT2{};
        orientq(gf.nodes.view(), NORIENT1);
        logicq2(gf.nodes.view(), fa.nodes.view(), NCNT, NCONS, gf.kindrf, IFSON, NORIENT1, NODLOC1);
        orientq(NODLOC1, NORIENT2);
        logicq2(NODLOC1, el.nodes.view(), NCNT, NCONS, fa.kindrf, ISON, NORIENT2, NODLOC);
    }
    // Every vertex is a node or constrained; a father that gave no description (a refinement
    // kind or son position logicq2 does not know) leaves the element undefined.
    for (int i = 1; i <= 4; ++i)
        if (NODLOC(i) == 0) logicq_inconsistent(NEL, F);
    orientq(NODLOC, NORIENT);
}

void logicmq(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
             int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR, int& A, int& B) {
    const auto& RR1 = crrr.RR1;
    for (int i = 1; i <= kNodDim; ++i) NOD1(i) = NOD2(i) = NDOF2(i) = 0;
    NOD3 = NDOF3 = 0;
    for (long j = 1; j <= NAC.ncol(); ++j)
        for (int i = 1; i <= kMaxConstraintEntries; ++i) {
            NAC(i, j) = 0;
            CONSTR(i, j) = 0.0;
        }
    std::array<int, 9> NODLOC{};
    std::array<int, 4> NORIENT{};
    rt::Arr2<int, 5, kQuadRecords> NCONS;
    logicq1(NEL, NODLOC, NORIENT, NCONS.view());
    auto loc = [&](int i) { return NODLOC[static_cast<std::size_t>(i - 1)]; };

    // Appends unless there, searching all noddim entries (those not filled yet are 0).
    int nv = 0, nm = 0;
    auto add_vertex = [&](int nod) {
        int pos = 0;
        locate(nod, NOD1.data(), kNodDim, pos);
        if (pos != 0) return;
        if (nv == kNodDim) rt::fail_run(rt::fmt::free("logicmq: INCREASE parameter noddim !"));
        NOD1(++nv) = nod;
    };
    auto add_side = [&](int nod) {
        int pos = 0;
        locate(nod, NOD2.data(), kNodDim, pos);
        if (pos != 0) return;
        if (nm == kNodDim) rt::fail_run(rt::fmt::free("logicmq: INCREASE parameter noddim !"));
        NOD2(++nm) = nod;
        NDOF2(nm) = node_order(nod) - 1;
    };

    // Actual vertices (entries of a constrained vertex may be chained vertices, negative).
    for (int i = 1; i <= 4; ++i) {
        if (loc(i) > 0) {
            add_vertex(loc(i));
            continue;
        }
        const int j = -loc(i);
        add_vertex(NCONS(1, j));
        add_vertex(NCONS(2, j));
        const int M = NCONS(3, j);
        if (M < 0) two_irregular(M);
        if (M > 0) add_side(M);
    }
    // Actual mid-side nodes. (A constrained side whose father side is itself constrained
    // is the same 2-irregularity as above.)
    for (int i = 1; i <= 4; ++i) {
        const int e = loc(4 + i);
        if (e > 0) add_side(e);
        if (e < 0) {
            const int M = NCONS(3, -e);
            if (M < 0) two_irregular(M);
            add_side(M);
        }
    }
    NOD3 = loc(9);
    if (NOD3 > 0) {
        int h = 0, v = 0;
        decode(node_order(NOD3), h, v);
        NDOF3 = (h - 1) * (v - 1);
    }
    // Chained vertices bring the ends and the mid-side node of the father side they hang on.
    if (nv > 0) {
        const int present = nv;
        for (int i = 1; i <= present; ++i) {
            if (NOD1(i) >= 0) continue;
            const int j = -NOD1(i);
            add_vertex(NCONS(1, j));
            add_vertex(NCONS(2, j));
            const int M = NCONS(3, j);
            if (M < 0) {
                logic_detail::stop_with({rt::fmt::free("logicmq: INCONSISTENCY 15 !!"), rt::fmt::free("logicmq: Nel = ", NEL)});
            }
            if (M > 0) add_side(M);
        }
    }
    NVERT = nv;
    NMSID = nm;
    std::array<int, kNodDim + 1> NA2{};
    NA2[0] = NVERT + 1;
    for (int i = 1; i <= nm; ++i) NA2[static_cast<std::size_t>(i)] = NA2[static_cast<std::size_t>(i - 1)] + NDOF2(i);
    auto first_dof = [&](int nod) {
        int pos = 0;
        locate(nod, NOD2.data(), nm, pos);
        return NA2[static_cast<std::size_t>(pos - 1)];
    };
    auto vertex_pos = [&](int nod) {
        int pos = 0;
        locate(nod, NOD1.data(), nv, pos);
        return pos;
    };
    // The mid-point row of a father side: its ends with 1/2 each and its bubbles with their
    // mid-point values, into column K.
    auto midpoint_row = [&](int j, int k) {
        NAC(1, k) = vertex_pos(NCONS(1, j));
        NAC(2, k) = vertex_pos(NCONS(2, j));
        CONSTR(1, k) = 0.5;
        CONSTR(2, k) = 0.5;
        NRCON(k) = 2;
        const int M = NCONS(3, j);
        if (M <= 0) return;
        const int first = first_dof(M);
        const int p = node_order(M);
        for (int m = 1; m <= p - 1; ++m) {
            if (2 + m > kMaxConstraintEntries) rt::fail_run(rt::fmt::free("logicmq: DIMENSIONS EXCEEDED"));
            NAC(2 + m, k) = first + m - 1;
            CONSTR(2 + m, k) = RR1(3, m, 1, 1);
            NRCON(k) = 2 + m;
        }
    };

    int k = 0;
    for (int i = 1; i <= 4; ++i) {
        ++k;
        if (loc(i) > 0) {
            NRCON(k) = 1;
            NAC(1, k) = vertex_pos(loc(i));
            CONSTR(1, k) = 1.0;
        } else {
            midpoint_row(-loc(i), k);
        }
    }
    for (int i = 1; i <= 4; ++i) {
        const int e = loc(4 + i);
        if (e > 0) {
            const int p = node_order(e);
            const int first = first_dof(e);
            for (int d = 1; d <= p - 1; ++d) {
                ++k;
                NRCON(k) = 1;
                NAC(1, k) = first + d - 1;
                CONSTR(1, k) = NORIENT[static_cast<std::size_t>(i - 1)] == 1 ? 1.0 : alternating(d);
            }
        } else if (e < 0) {
            const int j = -e;
            const int M = NCONS(3, j);
            const int p = node_order(M);
            const int first = first_dof(M);
            const int h4 = NCONS(4, j), h5 = NCONS(5, j);
            for (int d = 1; d <= p - 1; ++d) {
                ++k;
                NRCON(k) = p - 1;
                for (int m = 1; m <= p - 1; ++m) {
                    NAC(m, k) = first + m - 1;
                    if (h4 == -1 && h5 == 0) {
                        CONSTR(m, k) = RR1(3, m, 2, d);
                    } else if (h4 == 1 && h5 == 0) {
                        CONSTR(m, k) = alternating(d) * RR1(3, m, 3, d);
                    } else if (h4 == 0 && h5 == 1) {
                        CONSTR(m, k) = RR1(3, m, 3, d);
                    } else if (h4 == 0 && h5 == -1) {
                        CONSTR(m, k) = alternating(d) * RR1(3, m, 2, d);
                    } else {
                        rt::term_write(rt::fmt::free("logicqm:", " INCONSIS", "TENCY !!"));
                    }
                }
            }
        }
    }
    const int first_middle = NA2[static_cast<std::size_t>(nm)] - 1;
    for (int m = 1; m <= NDOF3; ++m) {
        ++k;
        NRCON(k) = 1;
        NAC(1, k) = first_middle + m;
        CONSTR(1, k) = 1.0;
    }
    A = k;
    // One row per chained vertex.
    for (int i = 1; i <= nv; ++i) {
        if (NOD1(i) >= 0) continue;
        midpoint_row(-NOD1(i), ++k);
    }
    B = k;
}

void logicq(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
            int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR) {
    QuadWork W;
    int A = 0, B = 0;
    logicmq(NEL, NOD1, NVERT, NOD2, NDOF2, NMSID, NOD3, NDOF3, W.NRCON.view(), W.NAC.view(), W.CONSTR.view(), A, B);

    if (B > A) {
        // New numbers of the old actual dofs: real vertices keep a number, a chained vertex
        // gets minus its row; the mid-side and middle dofs are numbered on.
        std::array<int, 2 * kMaxLocalDofs> NAF{};
        int nold = NVERT + NDOF3;
        for (int i = 1; i <= NMSID; ++i) nold += NDOF2(i);
        int fresh = 0, row = A;
        for (int i = 1; i <= NVERT; ++i) {
            if (NOD1(i) > 0) {
                NAF[static_cast<std::size_t>(i - 1)] = ++fresh;
                NOD1(fresh) = NOD1(i);
            } else {
                NAF[static_cast<std::size_t>(i - 1)] = -(++row);
            }
        }
        for (int i = fresh + 1; i <= NVERT; ++i) NOD1(i) = 0;
        for (int i = NVERT + 1; i <= nold; ++i) NAF[static_cast<std::size_t>(i - 1)] = ++fresh;
        NVERT -= B - A;
        auto renumber = [&](int old) { return NAF[static_cast<std::size_t>(old - 1)]; };

        for (int r = A + 1; r <= B; ++r)
            for (int j = 1; j <= W.NRCON(r); ++j) W.NAC(j, r) = renumber(W.NAC(j, r));

        for (int kk = 1; kk <= A; ++kk) {
            // Keep the references to real dofs; collect those to chained vertices.
            std::array<int, 2 * kMaxConstraintEntries> NACL{};
            std::array<double, 2 * kMaxConstraintEntries> CONSTRL{};
            int n = 0, ndrop = 0;
            for (int j = 1; j <= W.NRCON(kk); ++j) {
                const int to = renumber(W.NAC(j, kk));
                const double c = W.CONSTR(j, kk);
                if (to > 0) {
                    ++n;
                    W.NAC(n, kk) = to;
                    W.CONSTR(n, kk) = c;
                } else {
                    NACL[static_cast<std::size_t>(ndrop)] = -to;
                    CONSTRL[static_cast<std::size_t>(ndrop++)] = c;
                }
            }
            for (int j = n + 1; j <= kMaxConstraintEntries; ++j) {
                W.NAC(j, kk) = 0;
                W.CONSTR(j, kk) = 0.0;
            }
            // Each reference to a chained vertex becomes its row, scaled.
            for (int l = 0; l < ndrop; ++l) {
                const int r = NACL[static_cast<std::size_t>(l)];
                const double c = CONSTRL[static_cast<std::size_t>(l)];
                for (int j = 1; j <= W.NRCON(r); ++j) {
                    const int to = W.NAC(j, r);
                    int pos = 0;
                    locate(to, &W.NAC(1, kk), n, pos);
                    if (pos != 0) {
                        W.CONSTR(pos, kk) += c * W.CONSTR(j, r);
                        continue;
                    }
                    if (n == kMaxConstraintEntries) {
                        logic_detail::stop_with({rt::fmt::free("LOGICQ: DIMENSIONS EXCEEDED!!"),
                                                 rt::fmt::free("LOGICQ: LOCAL DOF k = ", kk)});
                    }
                    ++n;
                    W.NAC(n, kk) = to;
                    W.CONSTR(n, kk) = c * W.CONSTR(j, r);
                }
            }
            W.NRCON(kk) = n;
        }
    }

    // The local dofs into the caller's arrays.
    const long ncol = std::min<long>(NAC.ncol() < 0 ? kMaxLocalDofs : NAC.ncol(), kMaxLocalDofs);
    for (long kk = 1; kk <= ncol; ++kk) {
        if (kk <= A) NRCON(kk) = W.NRCON(kk);
        for (int j = 1; j <= kMaxConstraintEntries; ++j) {
            NAC(j, kk) = kk <= A ? W.NAC(j, kk) : 0;
            CONSTR(j, kk) = kk <= A ? W.CONSTR(j, kk) : 0.0;
        }
    }
}

}  // namespace narvel
