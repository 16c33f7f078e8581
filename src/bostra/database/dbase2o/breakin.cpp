// breakin1 .. breaki13: the father's solution rewritten exactly in the bases of its sons, in
// three stages per kind of break (vertex, side, interior), into transfer arrays indexed by the
// positions of the son mesh; and wrsons, which writes a set of them into the sons' chains.
//
// Positions of the son mesh, numbered points first, then edges, then interiors, each group row
// by row from the bottom:
//   isotropic (5 x 5 grid)  1 10 2 11 3 / 12 22 13 23 14 / 4 15 5 16 6 / 17 24 18 25 19 / 7 20 8 21 9
//   split type 1 (3 x 5)    1 7 2 / 8 14 9 / 3 10 4 / 11 15 12 / 5 13 6
//   split type 2 (5 x 3)    1 7 2 8 3 / 9 14 10 15 11 / 4 12 5 13 6
// The 1-D restriction of a father's bubble to a half is taken from the two-scale table RRR:
// RRR(j + 1, 1, 1) is the bubble of degree j + 1 at the middle, RRR(j + 1, i + 1, h) the
// coefficient of the half's bubble of degree i + 1 (h = 1 the half with the smaller
// coordinate).
#include <cmath>
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "gutil/trace.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

double R(int a, int b, int h) { return crrr.RRR(a, b, h); }

// The father's element vector as cpreso holds it: vertex values a(m), the dofs e(l, j) of side
// l (n(l) of them) and the interior dofs b(j1, j2) (n x n, j1 along xi fastest).
struct Father {
    int nl[5] = {0, 0, 0, 0, 0};
    int base[5] = {0, 0, 0, 0, 0};
    int n = 0;
    int bint = 0;

    explicit Father(int NEL) {
        int NROW = 0;
        findno(NEL, NROW);
        auto count = [&](int k) {
            const int nick = celem.nick(k, NROW);
            int p = std::abs(nick - 100 * (nick / 100));
            if (p == 0) p = 1;
            return p - 1;
        };
        int pos = 4;
        for (int l = 1; l <= 4; ++l) {
            nl[l] = count(l + 4);
            base[l] = pos;
            pos += nl[l];
        }
        n = count(9);
        bint = pos;
    }
    static double a(int m, int c) { return cpreso.uelnew(m, c); }
    double e(int l, int j, int c) const { return cpreso.uelnew(base[l] + j, c); }
    double b(int j1, int j2, int c) const { return cpreso.uelnew(bint + (j2 - 1) * n + j1, c); }
};

// The vertex stage's common part: the arrays cleared, the father's element vector of each
// component gathered into cpreso.
void gather(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    UCORN.fill(0.0);
    UEDGE.fill(0.0);
    UCENTR.fill(0.0);
    cpreso.NEL = NEL;
    for (int c = 1; c <= 4; ++c)
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), rt::fvec<double>(&cpreso.uelnew(1, c), kMaxElementDofs),
               rt::fvec<const double>(&U(1, c), LDIM));
}

// A father side l split at its middle: the middle point MID, the halves EA (smaller
// coordinate) and EB. Each gets the restriction of the side's bubbles.
void split_side(const Father& f, int l, int c, int MID, int EA, int EB, Ucorn& UCORN, Uedge& UEDGE,
                const gutil::Trace& trace) {
    if (c == 1) trace.line("SMALL CORNERS AT BIG EDGES...");
    for (int j = 1; j <= f.nl[l]; ++j) UCORN(MID, c) += R(j + 1, 1, 1) * f.e(l, j, c);
    if (c == 1) trace.line("COLINEAR SMALL EDGES...");
    for (int i = 1; i <= f.nl[l]; ++i)
        for (int j = i; j <= f.nl[l]; ++j) {
            UEDGE(i, EA, c) += R(j + 1, i + 1, 1) * f.e(l, j, c);
            UEDGE(i, EB, c) += R(j + 1, i + 1, 2) * f.e(l, j, c);
        }
}

}  // namespace

// ---- isotropic break -------------------------------------------------------------------

void breakin1(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    const gutil::Trace trace(gutil::routine<"breakin1">, "BREAKIN1", NEL);
    gather(NEL, U, LDIM, UCORN, UEDGE, UCENTR);
    // The father's vertices (V1, V3, V9, V7) and the midpoints of the two sides at each.
    static constexpr int point[5] = {0, 1, 3, 9, 7};
    static constexpr int mid_a[5] = {0, 2, 2, 6, 8};
    static constexpr int mid_b[5] = {0, 4, 6, 8, 4};
    trace.line("CORNER COINCIDING WITH J00");
    for (int c = 1; c <= 4; ++c)
        for (int m = 1; m <= 4; ++m) UCORN(point[m], c) = Father::a(m, c);
    trace.line("CORNERS - CENTERS OF BIG EDGES");
    for (int c = 1; c <= 4; ++c)
        for (int m = 1; m <= 4; ++m) {
            UCORN(mid_a[m], c) += 0.5 * Father::a(m, c);
            UCORN(mid_b[m], c) += 0.5 * Father::a(m, c);
        }
    trace.line("CORNER - CENTER OF BIG ELEMENT");
    for (int c = 1; c <= 4; ++c)
        for (int m = 1; m <= 4; ++m) UCORN(5, c) += 0.25 * Father::a(m, c);
    trace.matrix("UCORN", UCORN.view(), 1, 9, 1, 4);
}

void breakin2(int NEL, rt::fmat<const double> /*U*/, int /*LDIM*/, Ucorn& UCORN, Uedge& UEDGE, Ucentr& /*UCENTR*/) {
    const gutil::Trace trace(gutil::routine<"breakin2">, "BREAKIN2", NEL);
    const Father f(NEL);
    // Per side: its midpoint, its halves in the order of increasing coordinate, and the halves
    // of the cut line parallel to it (edges numbered from 1: E1 .. E12).
    static constexpr int mid[5] = {0, 2, 6, 8, 4};
    static constexpr int ea[5] = {0, 1, 5, 11, 3};
    static constexpr int eb[5] = {0, 2, 10, 12, 8};
    static constexpr int ia[5] = {0, 6, 4, 6, 4};
    static constexpr int ib[5] = {0, 7, 9, 7, 9};
    for (int l = 1; l <= 4; ++l) {
        if (f.nl[l] < 1) continue;
        for (int c = 1; c <= 4; ++c) {
            const double before = UCORN(mid[l], c);
            split_side(f, l, c, mid[l], ea[l], eb[l], UCORN, UEDGE, trace);
            // The father's linear blending across the side is 1/2 at the cut line.
            if (c == 1) trace.line("CENTRAL CORNER...");
            UCORN(5, c) += 0.5 * (UCORN(mid[l], c) - before);
            if (c == 1) trace.line("TWO SMALL EDGES INSIDE...");
            for (int i = 1; i <= f.nl[l]; ++i)
                for (int j = i; j <= f.nl[l]; ++j) {
                    UEDGE(i, ia[l], c) += 0.5 * R(j + 1, i + 1, 1) * f.e(l, j, c);
                    UEDGE(i, ib[l], c) += 0.5 * R(j + 1, i + 1, 2) * f.e(l, j, c);
                }
        }
    }
    trace.matrix("UCORN", UCORN.view(), 1, 9, 1, 4);
}

void breakin3(int NEL, rt::fmat<const double> /*U*/, int /*LDIM*/, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    const gutil::Trace trace(gutil::routine<"breakin3">, "BREAKIN3", NEL);
    const Father f(NEL);
    const int n = f.n;
    if (n < 1) return;
    trace.line("ON THIS WALL:");
    trace.line("MIDWALL CORNER:");
    for (int c = 1; c <= 4; ++c)
        for (int j2 = 1; j2 <= n; ++j2)
            for (int j1 = 1; j1 <= n; ++j1) UCORN(5, c) += R(j1 + 1, 1, 1) * R(j2 + 1, 1, 1) * f.b(j1, j2, c);
    trace.line("EDGES ON THIS WALL:");
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= n; ++i)
            for (int j2 = 1; j2 <= n; ++j2)
                for (int j1 = 1; j1 <= n; ++j1) {
                    const double b = f.b(j1, j2, c);
                    UEDGE(i, 4, c) += R(j1 + 1, 1, 1) * R(j2 + 1, i + 1, 1) * b;
                    UEDGE(i, 9, c) += R(j1 + 1, 1, 1) * R(j2 + 1, i + 1, 2) * b;
                    UEDGE(i, 6, c) += R(j1 + 1, i + 1, 1) * R(j2 + 1, 1, 1) * b;
                    UEDGE(i, 7, c) += R(j1 + 1, i + 1, 2) * R(j2 + 1, 1, 1) * b;
                }
    trace.line("CENTROIDS ON THIS WALL:");
    static constexpr int h1[5] = {0, 1, 2, 1, 2};
    static constexpr int h2[5] = {0, 1, 1, 2, 2};
    for (int c = 1; c <= 4; ++c)
        for (int C = 1; C <= 4; ++C)
            for (int i2 = 1; i2 <= n; ++i2)
                for (int i1 = 1; i1 <= n; ++i1) {
                    double s = 0.0;
                    for (int j2 = i2; j2 <= n; ++j2)
                        for (int j1 = i1; j1 <= n; ++j1)
                            s += R(j1 + 1, i1 + 1, h1[C]) * R(j2 + 1, i2 + 1, h2[C]) * f.b(j1, j2, c);
                    UCENTR(i1, i2, C, c) += s;
                }
    trace.matrix("UCORN", UCORN.view(), 1, 9, 1, 4);
}

// ---- split type 1: the cut along eta = 0; son 1 below, son 2 above -------------------------
// Points P1 (-1, -1), P2 (1, -1), P3 (-1, 0), P4 (1, 0), P5 (-1, 1), P6 (1, 1); edges D1 side 1,
// D2 and D5 the halves of side 4, D3 and D6 those of side 2, D4 the cut, D7 side 3.

void breaki01(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    const gutil::Trace trace(gutil::routine<"breaki01">, "BREAKIN1", NEL);
    gather(NEL, U, LDIM, UCORN, UEDGE, UCENTR);
    for (int c = 1; c <= 4; ++c) {
        UCORN(1, c) = Father::a(1, c);
        UCORN(2, c) = Father::a(2, c);
        UCORN(6, c) = Father::a(3, c);
        UCORN(5, c) = Father::a(4, c);
        UCORN(3, c) += 0.5 * (Father::a(1, c) + Father::a(4, c));
        UCORN(4, c) += 0.5 * (Father::a(2, c) + Father::a(3, c));
    }
    trace.matrix("UCORN", UCORN.view(), 1, 9, 1, 4);
}

// The side stage of both split types: the sides WHOLE[0..1] parallel to the cut pass to the
// edges KEEP[0..1] and half of them to the cut CUT; the sides SPLIT[0..1] are halved at the
// points MID[0..1] into (FIRST, SECOND).
void split_sides(int NEL, gutil::RoutineKey ROUTINE, const int (&WHOLE)[2], const int (&KEEP)[2], int CUT,
                 const int (&SPLIT)[2], const int (&MID)[2], const int (&FIRST)[2], const int (&SECOND)[2],
                 Ucorn& UCORN, Uedge& UEDGE) {
    const gutil::Trace trace(ROUTINE, "BREAKIN2", NEL);
    const Father f(NEL);
    trace.line("SAME EDGE...");
    for (int s = 0; s < 2; ++s)
        for (int c = 1; c <= 4; ++c)
            for (int i = 1; i <= f.nl[WHOLE[s]]; ++i) UEDGE(i, KEEP[s], c) = f.e(WHOLE[s], i, c);
    trace.line("EDGE PARALLEL INSIDE...");
    for (int s = 0; s < 2; ++s)
        for (int c = 1; c <= 4; ++c)
            for (int i = 1; i <= f.nl[WHOLE[s]]; ++i) UEDGE(i, CUT, c) += 0.5 * f.e(WHOLE[s], i, c);
    for (int s = 0; s < 2; ++s)
        for (int c = 1; c <= 4; ++c) split_side(f, SPLIT[s], c, MID[s], FIRST[s], SECOND[s], UCORN, UEDGE, trace);
    trace.matrix("UCORN", UCORN.view(), 1, 9, 1, 4);
}

void breaki02(int NEL, rt::fmat<const double> /*U*/, int /*LDIM*/, Ucorn& UCORN, Uedge& UEDGE, Ucentr& /*UCENTR*/) {
    split_sides(NEL, gutil::routine<"breaki02">, {1, 3}, {1, 7}, 4, {2, 4}, {4, 3}, {3, 2}, {6, 5}, UCORN, UEDGE);
}

// The interior stage of a split: the father's bubbles onto the cut and the sons' interiors.
// The cut runs along xi = 0 (ACROSS_XI1, the bubbles' first index crosses it) or eta = 0
// (their second index crosses it); the formulas are the same with the indices swapped.
static void interior_stage(int NEL, gutil::RoutineKey name, bool ACROSS_XI1, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    const gutil::Trace trace(name, "BREAKIN3", NEL);
    const Father f(NEL);
    const int n = f.n;
    if (n < 1) return;
    // The father's bubble with index k across the cut and index i along it.
    auto b = [&](int i, int k, int c) { return ACROSS_XI1 ? f.b(k, i, c) : f.b(i, k, c); };
    trace.line("ON THIS WALL:");
    trace.line("CENTROID TO CENTRAL EDGE...");
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= n; ++k) UEDGE(i, 4, c) += R(k + 1, 1, 1) * b(i, k, c);
    trace.line("CENTROIDS ON THIS WALL:");
    for (int c = 1; c <= 4; ++c)
        for (int h = 1; h <= 2; ++h)
            for (int i2 = 1; i2 <= n; ++i2)
                for (int i1 = 1; i1 <= n; ++i1) {
                    const int along = ACROSS_XI1 ? i2 : i1, across = ACROSS_XI1 ? i1 : i2;
                    for (int k = across; k <= n; ++k)
                        UCENTR(i1, i2, h, c) += R(k + 1, across + 1, h) * b(along, k, c);
                }
    trace.matrix("UCORN", UCORN.view(), 1, 9, 1, 4);
}

void breaki03(int NEL, rt::fmat<const double> /*U*/, int /*LDIM*/, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    interior_stage(NEL, gutil::routine<"breaki03">, false, UCORN, UEDGE, UCENTR);
}

// ---- split type 2: the cut along xi = 0; son 1 left, son 2 right ---------------------------
// Points P1 (-1, -1), P2 (0, -1), P3 (1, -1), P4 (-1, 1), P5 (0, 1), P6 (1, 1); edges D1 and D2
// the halves of side 1, D3 side 4, D4 the cut, D5 side 2, D6 and D7 the halves of side 3.

void breaki11(int NEL, rt::fmat<const double> U, int LDIM, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    const gutil::Trace trace(gutil::routine<"breaki11">, "BREAKIN1", NEL);
    gather(NEL, U, LDIM, UCORN, UEDGE, UCENTR);
    for (int c = 1; c <= 4; ++c) {
        UCORN(1, c) = Father::a(1, c);
        UCORN(3, c) = Father::a(2, c);
        UCORN(6, c) = Father::a(3, c);
        UCORN(4, c) = Father::a(4, c);
        UCORN(2, c) += 0.5 * (Father::a(1, c) + Father::a(2, c));
        UCORN(5, c) += 0.5 * (Father::a(4, c) + Father::a(3, c));
    }
    trace.matrix("UCORN", UCORN.view(), 1, 9, 1, 4);
}

void breaki12(int NEL, rt::fmat<const double> /*U*/, int /*LDIM*/, Ucorn& UCORN, Uedge& UEDGE, Ucentr& /*UCENTR*/) {
    split_sides(NEL, gutil::routine<"breaki12">, {2, 4}, {5, 3}, 4, {1, 3}, {2, 5}, {1, 6}, {2, 7}, UCORN, UEDGE);
}

void breaki13(int NEL, rt::fmat<const double> /*U*/, int /*LDIM*/, Ucorn& UCORN, Uedge& UEDGE, Ucentr& UCENTR) {
    interior_stage(NEL, gutil::routine<"breaki13">, true, UCORN, UEDGE, UCENTR);
}

// ---- writing into the sons -----------------------------------------------------------------

namespace {

// The position codes of the son mesh, [row from the bottom][column from the left].
constexpr int kIso[5][5] = {{1, 10, 2, 11, 3}, {12, 22, 13, 23, 14}, {4, 15, 5, 16, 6}, {17, 24, 18, 25, 19},
                            {7, 20, 8, 21, 9}};
constexpr int kType1[5][3] = {{1, 7, 2}, {8, 14, 9}, {3, 10, 4}, {11, 15, 12}, {5, 13, 6}};
constexpr int kType2[3][5] = {{1, 7, 2, 8, 3}, {9, 14, 10, 15, 11}, {4, 12, 5, 13, 6}};

}  // namespace

void wrsons(int ITYPE, rt::fvec<const int> NSONS, rt::fmat<double> U, int /*LDIM*/, const Ucorn& UCORN,
            const Uedge& UEDGE, const Ucentr& UCENTR) {
    const int nsons = ITYPE == 0 ? 4 : 2;
    const int npoints = ITYPE == 0 ? 9 : 6, nedges = ITYPE == 0 ? 12 : 7;
    for (int k = 1; k <= nsons; ++k) {
        int NROW = 0;
        findno(NSONS(k), NROW);
        for (int j = 1; j <= 9; ++j) {
            const int nick = celem.nick(j, NROW);
            const int node = nick / 100, p = nick - 100 * node;
            if (node <= 0) continue;
            // The son's grid point in the father's grid.
            int X = NLI(j), Y = NLJ(j), code = 0;
            if (ITYPE == 0) {
                X += 2 * ((k - 1) % 2);
                Y += 2 * ((k - 1) / 2);
                code = kIso[Y - 1][X - 1];
            } else if (ITYPE == 1) {
                Y += 2 * (k - 1);
                code = kType1[Y - 1][X - 1];
            } else {
                X += 2 * (k - 1);
                code = kType2[Y - 1][X - 1];
            }
            int L = cnode.NADRES(node);
            if (code <= npoints) {
                for (int c = 1; c <= 4; ++c) U(L, c) = UCORN(code, c);
            } else if (code <= npoints + nedges) {
                const int e = code - npoints;
                for (int i = 1; i <= p - 1 && L != 0; ++i, L = cnu.NU(L))
                    for (int c = 1; c <= 4; ++c) U(L, c) = i <= 7 ? UEDGE(i, e, c) : 0.0;
            } else {
                const int C = code - npoints - nedges;
                for (int i2 = 1; i2 <= p - 1; ++i2)
                    for (int i1 = 1; i1 <= p - 1 && L != 0; ++i1, L = cnu.NU(L))
                        for (int c = 1; c <= 4; ++c) U(L, c) = i1 <= 7 && i2 <= 7 ? UCENTR(i1, i2, C, c) : 0.0;
            }
        }
    }
}

}  // namespace bostra
