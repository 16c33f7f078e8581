// setbc: the boundary numbers of the element sides that lie on boundary lines; frefac: the
// element neighbours across the other sides, and the sides left with neither.
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// The vertices of side K of element E.
std::pair<int, int> setbc_side(int E, int K) { return {celem.nick(K, E), celem.nick(K == 4 ? 1 : K + 1, E)}; }

struct SetbcPlace {
    int I = 0, J = 0, K = 0;
};

SetbcPlace setbc_place(int NODE) {
    SetbcPlace p;
    int kc = 0;
    fnref(NODE, p.I, p.J, p.K, kc);
    return p;
}

// The first boundary line holding both places, 0 when none.
int setbc_line(const SetbcPlace& A, const SetbcPlace& B) {
    const auto& b = cbcons;
    const int lines = b.NBLINE < kMaxBoundaryLines ? b.NBLINE : kMaxBoundaryLines;
    for (int l = 1; l <= lines; ++l) {
        if (b.IBREG(l) != A.K || b.IBREG(l) != B.K) continue;
        if (A.I < b.IBMIN(l) || A.I > b.IBMAX(l) || B.I < b.IBMIN(l) || B.I > b.IBMAX(l)) continue;
        if (A.J < b.JBMIN(l) || A.J > b.JBMAX(l) || B.J < b.JBMIN(l) || B.J > b.JBMAX(l)) continue;
        return l;
    }
    return 0;
}

int setbc_elements() {
    return ccon.NGELEM < kMaxNeighbourElements ? (ccon.NGELEM < 0 ? 0 : ccon.NGELEM) : kMaxNeighbourElements;
}

}  // namespace

void setbc() {
    auto& nb = idfc.NEIGH;
    nb.fill(0);
    const auto& w = locals;
    // The merges by the node merged into, in the order recorded: (node, merge).
    std::vector<std::pair<int, int>> into;
    into.reserve(static_cast<std::size_t>(w.NMATCH > 0 ? w.NMATCH : 0));
    for (int m = 1; m <= w.NMATCH && m <= kMaxSortRows; ++m) into.emplace_back(w.MATCH(2, m), m);
    std::sort(into.begin(), into.end());
    // A node translated once through the merges in order: each merge into it makes it the node
    // merged away.
    auto translate = [&](int NODE) {
        int v = NODE, from = 1;
        for (;;) {
            const auto it = std::lower_bound(into.begin(), into.end(), std::make_pair(v, from));
            if (it == into.end() || it->first != v) return v;
            v = w.MATCH(1, it->second);
            from = it->second + 1;
        }
    };
    for (int e = 1; e <= setbc_elements(); ++e)
        for (int k = 1; k <= 4; ++k) {
            const auto [a, b] = setbc_side(e, k);
            int l = setbc_line(setbc_place(a), setbc_place(b));
            if (l == 0 && w.NMATCH != 0) l = setbc_line(setbc_place(translate(a)), setbc_place(translate(b)));
            if (l != 0) nb(k, e) = cbcons.NBLN(l);
        }
}

void frefac(int& IERR) {
    auto& nb = idfc.NEIGH;
    const int n = setbc_elements();
    // Every side by its two vertices (the smaller first), then by element and side: the first
    // side of a later element with the same vertices is the one a search through the later
    // elements in order meets first.
    std::vector<std::array<int, 4>> sides;
    sides.reserve(static_cast<std::size_t>(n) * 4);
    for (int f = 1; f <= n; ++f)
        for (int l = 1; l <= 4; ++l) {
            const auto [a, b] = setbc_side(f, l);
            sides.push_back({std::min(a, b), std::max(a, b), f, l});
        }
    std::sort(sides.begin(), sides.end());
    for (int e = 1; e <= n; ++e)
        for (int k = 1; k <= 4; ++k) {
            const auto [a, b] = setbc_side(e, k);
            const std::array<int, 4> after{std::min(a, b), std::max(a, b), e + 1, 0};
            const auto it = std::lower_bound(sides.begin(), sides.end(), after);
            if (it == sides.end() || (*it)[0] != after[0] || (*it)[1] != after[1]) continue;
            nb(k, e) = (*it)[2];
            nb((*it)[3], (*it)[2]) = e;
        }
    for (int e = 1; e <= n; ++e)
        for (int k = 1; k <= 4; ++k) {
            if (nb(k, e) != 0) continue;
            IERR = 1;
            const auto [a, b] = setbc_side(e, k);
            const SetbcPlace pa = setbc_place(a), pb = setbc_place(b);
            const std::string line = pa.I == pb.I ? " I CONSTANT LINE=" + rt::fmt::I(pa.I, 3)
                                                  : " J CONSTANT LINE=" + rt::fmt::I(pa.J, 3);
            // The face and its lattice line come with the message, before the halt, from a
            // deck too: the element number alone does not say which line is missing.
            ffld::ffldou_at(127, "*** BOUNDARY NOT DEFINED FOR ELEMENT #" + rt::fmt::I(e, 3),
                            " FACE=" + rt::fmt::I(k, 3) + line + " REGION=" + rt::fmt::I(pa.K, 3));
        }
}

void adjust() {
    const int n = ccon.NGNOD < kMaxGeneratorNodes ? (ccon.NGNOD < 0 ? 0 : ccon.NGNOD) : kMaxGeneratorNodes;
    std::vector<int> renumber(static_cast<std::size_t>(n) + 1, 0);
    auto positions = [](int E) {
        const int p = ccon2.NPEL(E);
        return p < 0 ? 0 : (p > 9 ? 9 : p);
    };
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int p = 1; p <= positions(e); ++p) {
            const int v = celem.nick(p, e);
            if (v >= 1 && v <= n) renumber[static_cast<std::size_t>(v)] = 1;
        }
    int used = 0;
    for (int v = 1; v <= n; ++v) {
        if (renumber[static_cast<std::size_t>(v)] == 0) continue;
        renumber[static_cast<std::size_t>(v)] = ++used;
        cnodet.XNOD(used) = cnodet.XNOD(v);
        cnodet.YNOD(used) = cnodet.YNOD(v);
    }
    ccon.NGNOD = used;
    for (int e = 1; e <= ccon.NGELEM; ++e) {
        for (int p = 1; p <= positions(e); ++p) {
            const int v = celem.nick(p, e);
            celem.nick(p, e) = v >= 1 && v <= n ? renumber[static_cast<std::size_t>(v)] : 0;
        }
        if (ccon2.NPEL(e) == 4)
            for (int p = 5; p <= 9; ++p) celem.nick(p, e) = 0;
    }
}

void defgeom(int NB, int IMIN, int IMAX, int JMIN, int JMAX, int K, int& ITYPE) {
    ITYPE = 0;
    const bool along_i = JMIN == JMAX;
    const int lo = along_i ? IMIN : JMIN, hi = along_i ? IMAX : JMAX;
    if (hi - lo < 2) return;
    for (int t = lo + 1; t <= hi - 1; ++t) {
        int node = 0;
        fref(along_i ? t : IMIN, along_i ? JMIN : t, K, node, 1);
        // A line with a lattice point but no node on it is taken as straight.
        if (node == 0) {
            ITYPE = 0;
            return;
        }
        int i = 0, j = 0, k = 0, code = 0;
        fnref(node, i, j, k, code);
        if (ITYPE == 0) ITYPE = code;
        if (ITYPE != code) return;
    }
    if (NB >= 1 && NB <= kMaxCurves) cgeomtyp.IBCURV(NB) = ITYPE;
}

}  // namespace bostra
