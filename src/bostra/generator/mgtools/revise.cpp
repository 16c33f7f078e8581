// revise and setitr: two cyclic boundaries of a generated mesh (boundaries 9 and 10) made one:
// the nodes of boundary 10 replaced by their partners on boundary 9, the elements along them
// made neighbours, the node numbers compacted.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Works on the shared generator blocks in place: NEIGH, where a positive entry is an element and a
// negative one a boundary number, the corner rows in nick, the node coordinates and the codes in
// ITRANS. revise collects both boundaries, pairs their nodes by rank in x, lets setitr mark codes
// while the old links and node numbers still stand, and only then joins elements and renumbers.
// chgidf sorts elements by the size of those codes. The range tools at the end are independent of
// this.
constexpr int kCyclicSides = 1000;
constexpr int kCyclicNodes = 2000;
// The single-precision value of 1.0E-7.
constexpr double kCyclicTolerance = 1.0000000116860974e-7;

// Position 5 wraps round to corner 1, so callers can pass K and K + 1 as the ends of side 4.
int revise_vertex(int E, int P) { return celem.nick((P - 1) % 4 + 1, E); }

// The side list of boundary NB: (element, side) for every side with NEIGH = -NB.
std::vector<std::array<int, 2>> revise_sides(int NB) {
    std::vector<std::array<int, 2>> list;
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int k = 1; k <= 4; ++k)
            if (idfc.NEIGH(k, e) == -NB && static_cast<int>(list.size()) < kCyclicSides) list.push_back({e, k});
    return list;
}

// The nodes of the sides in list LIST as records (node, x) in W, sorted by node number with
// repeats dropped, then sorted by x. Returns the number of distinct nodes.
int revise_nodes(const std::vector<std::array<int, 2>>& LIST, rt::fmat<double> W) {
    int n = 0;
    for (const auto& [e, k] : LIST)
        for (int p : {k, k + 1}) {
            if (n >= kCyclicNodes || (W.ncol() >= 0 && n >= W.ncol())) break;
            const int node = revise_vertex(e, p);
            ++n;
            W(1, n) = node;
            W(2, n) = cnodet.XNOD(node);
        }
    // Neighbouring sides share a node, so sorting by number puts its repeats side by side: 5, 8,
    // 8, 11 is packed to 5, 8, 11 and m = 3.
    gnsort(W, 2, 1, n);
    int m = 0;
    for (int j = 1; j <= n; ++j) {
        if (m > 0 && W(1, j) == W(1, m)) continue;
        ++m;
        W(1, m) = W(1, j);
        W(2, m) = W(2, j);
    }
    gnsort(W, 2, 2, m);
    return m;
}

}  // namespace

void setitr(int N10, rt::fmat<const int> LIST10, int& NOUT, rt::fmat<int> OUT) {
    auto& t = trans.ITRANS;
    for (int i = 1; i <= ccon.NGELEM; ++i)
        for (int j = 1; j <= 4; ++j) {
            const int a = idfc.NEIGH(j, i);
            // Codes 10 and -10 across a side become 100 and -100. Their product is then -10000, so
            // the pair is not raised again when met from the other element.
            if (a > 0 && t(i) * t(a) == -100) {
                t(i) *= 10;
                t(a) *= 10;
            }
        }
    for (int s = 1; s <= N10; ++s) {
        const int e = LIST10(1, s), k = LIST10(2, s);
        const int b = t(e);
        // The side number is worked into the code, keeping its sign: with k = 3, -100 becomes -103
        // and 10 becomes 3.
        t(e) = std::abs(b) == 100 ? b + k * (b / 100) : k * b / 10;
    }
    NOUT = 0;
    for (int s = 1; s <= N10; ++s) {
        const int e = LIST10(1, s), k = LIST10(2, s);
        const int a = revise_vertex(e, k), b = revise_vertex(e, k + 1);
        // The two sides next to side k lead to the elements that may touch the boundary side with
        // just one corner.
        for (int side : {k == 1 ? 4 : k - 1, k == 4 ? 1 : k + 1}) {
            const int c = idfc.NEIGH(side, e);
            if (c <= 0) continue;
            const int code = std::abs(t(c));
            if (code != 10 && code != 100) continue;
            int m = 0;
            for (int p = 1; p <= 4 && m == 0; ++p)
                if (celem.nick(p, c) == a || celem.nick(p, c) == b) m = p;
            if (m == 0 || (OUT.ncol() >= 0 && NOUT >= OUT.ncol())) continue;
            // Corner m = 2 turns 10 into 6 and -100 into -600. The new code is neither 10 nor 100
            // in size, so an element is recorded in OUT at most once.
            t(c) = code == 10 ? (t(c) / 10) * (m + 4) : t(c) * (m + 4);
            ++NOUT;
            OUT(1, NOUT) = c;
            OUT(2, NOUT) = celem.nick(m, c);
            OUT(3, NOUT) = m;
        }
    }
}

void revise(int& NCYC, double& SHIFT, int& IERR, rt::fmat<double> B) {
    IERR = 0;
    const auto list9 = revise_sides(9), list10 = revise_sides(10);
    const int n9 = static_cast<int>(list9.size()), n10 = static_cast<int>(list10.size());
    auto mismatch = [&IERR](int A9, int A10) {
        rt::term_write("CYCLIC ELEMENTS DO NOT MATCH");
        rt::term_write(rt::fmt::free("ISUM9,ISUM10=", A9, A10));
        IERR = 1;
    };
    if (n9 != n10) {
        mismatch(n9, n10);
        return;
    }
    if (n9 == 0) return;
    rt::Arr2<double, 2, kCyclicNodes> A;
    // Both node lists come back ordered by x, so records with the same index q are partners;
    // everything below relies on that pairing.
    const int na = revise_nodes(list9, A.view());
    const int nb = revise_nodes(list10, B);
    // Each node of boundary 10 needs one partner on boundary 9.
    if (na != nb) {
        mismatch(na, nb);
        return;
    }
    auto node = [](rt::fmat<const double> W, int q) { return static_cast<int>(W(1, q)); };
    SHIFT = std::abs(cnodet.YNOD(node(A.view(), 1)) - cnodet.YNOD(node(B, 1)));
    for (int q = 1; q <= nb; ++q) {
        const double d = std::abs(cnodet.YNOD(node(A.view(), q)) - cnodet.YNOD(node(B, q)));
        if (std::abs(SHIFT - d) > kCyclicTolerance) {
            ffld::ffldou(0, 2, "INCONSISTENT CYCLIC NODES");
            ffld::sstop(0, "REVISE");
        }
    }
    // A node that is not in B comes back unchanged, which covers corners already rewritten through
    // an earlier side.
    auto partner = [&](int N) {
        for (int q = 1; q <= nb; ++q)
            if (node(B, q) == N) return node(A.view(), q);
        return N;
    };

    rt::Arr2<int, 2, kCyclicSides> L10;
    for (int s = 1; s <= n10; ++s) {
        L10(1, s) = list10[static_cast<std::size_t>(s - 1)][0];
        L10(2, s) = list10[static_cast<std::size_t>(s - 1)][1];
    }
    rt::Arr2<int, 3, 2 * kCyclicSides> OUT;
    int NOUT = 0;
    // Must come before the loop below: setitr finds corners by their old node numbers, and its
    // first pass must not see the cyclic pairs as neighbours yet.
    setitr(n10, L10.view(), NOUT, OUT.view());

    for (const auto& [e10, k10] : list10) {
        const int P = revise_vertex(e10, k10), Q = revise_vertex(e10, k10 + 1);
        const int P9 = partner(P), Q9 = partner(Q);
        int e9 = 0;
        for (const auto& s9 : list9) {
            int hits = 0;
            for (int p = 1; p <= 4; ++p) hits += (celem.nick(p, s9[0]) == P9) + (celem.nick(p, s9[0]) == Q9);
            // Two hits mean that the element holds both ends of the partner side.
            if (hits >= 2) {
                e9 = s9[0];
                break;
            }
        }
        if (e9 == 0) {
            ffld::ffldou(0, 2, "NO CYCLIC ELEMENT MATCH FOUND ");
            ffld::sstop(0, "REVISE");
        }
        for (int k = 1; k <= 4; ++k) {
            if (idfc.NEIGH(k, e9) == -9) idfc.NEIGH(k, e9) = e10;
            if (idfc.NEIGH(k, e10) == -10) idfc.NEIGH(k, e10) = e9;
        }
        for (int p = 1; p <= 4; ++p) {
            if (celem.nick(p, e10) == P) celem.nick(p, e10) = P9;
            else if (celem.nick(p, e10) == Q) celem.nick(p, e10) = Q9;
        }
    }
    // These elements are reached through a corner only, so the loop over the boundary sides has
    // not replaced their node.
    for (int r = 1; r <= NOUT; ++r) celem.nick(OUT(3, r), OUT(1, r)) = partner(OUT(2, r));
    for (int e = 1; e <= ccon.NGELEM; ++e)
        if (std::abs(trans.ITRANS(e)) > 99) ++NCYC;

    // The nodes of boundary 10 are no longer used: the others are numbered 1, 2, ... in their
    // order, and keep their coordinates.
    gnsort(B, 2, 1, nb);
    std::vector<int> renumber(static_cast<std::size_t>(ccon.NGNOD) + 1, 0);
    int next = 0, q = 1;
    for (int n = 1; n <= ccon.NGNOD; ++n) {
        while (q <= nb && node(B, q) < n) ++q;
        if (q <= nb && node(B, q) == n) continue;
        // next never exceeds n, so the copy overwrites only slots already read. With 6 nodes and 2
        // and 5 dropped, nodes 1, 3, 4, 6 become 1, 2, 3, 4.
        renumber[static_cast<std::size_t>(n)] = ++next;
        cnodet.XNOD(next) = cnodet.XNOD(n);
        cnodet.YNOD(next) = cnodet.YNOD(n);
    }
    for (int e = 1; e <= ccon.NGELEM; ++e)
        for (int p = 1; p <= 4; ++p) {
            const int v = celem.nick(p, e);
            if (v >= 1 && v <= ccon.NGNOD) celem.nick(p, e) = renumber[static_cast<std::size_t>(v)];
        }
    // Set last, because the range check above needs the old node count.
    ccon.NGNOD = next;
}

// Two passes keep the old order within each group: codes 0, 103, 6, -600 give the new numbers 1,
// 3, 2, 4.
void chgidf(rt::fvec<int> NEWNUM) {
    const int ne = ccon.NGELEM;
    int next = 0;
    for (int e = 1; e <= ne; ++e) {
        const int c = trans.ITRANS(e);
        NEWNUM(e) = c >= -98 && c <= 98 ? ++next : 0;
    }
    for (int e = 1; e <= ne; ++e)
        if (std::abs(trans.ITRANS(e)) >= 100) NEWNUM(e) = ++next;
    for (int e = 1; e <= ne; ++e)
        for (int k = 1; k <= 4; ++k)
            if (idfc.NEIGH(k, e) > 0) idfc.NEIGH(k, e) = NEWNUM(idfc.NEIGH(k, e));
}

void minmax(rt::fvec<const double> A, int N, double& AMIN, double& AMAX) {
    AMIN = AMAX = 0;
    if (N < 1) return;
    // Starting from the first value rather than 0 gives the right range when all values have the
    // same sign.
    AMIN = AMAX = A(1);
    for (int i = 1; i <= N; ++i) {
        if (A(i) < AMIN) AMIN = A(i);
        if (A(i) > AMAX) AMAX = A(i);
    }
}

void scale(rt::fvec<const double> A, int N, double R, double& FACTOR) {
    double AMIN = 0, AMAX = 0;
    bostra::minmax(A, N, AMIN, AMAX);
    if (AMAX == 0) {
        ffld::ffldou(0, 2, "MAXIMUM ARRAY VALUE IS ZERO");
        ffld::sstop(0, "SCALE");
    }
    // The divisor is the largest signed value, not the largest magnitude: R = 10 with a maximum of
    // 4 gives 2.5.
    FACTOR = R / AMAX;
}

void transl(rt::fvec<double> A, int N) {
    double AMIN = 0, AMAX = 0;
    bostra::minmax(A, N, AMIN, AMAX);
    for (int i = 1; i <= N; ++i) A(i) -= AMIN;
}

}  // namespace bostra
