// Reading the geometry section of "files/input" and checking that every link between two
// levels of the model is recorded on both sides with the same sign.
#include <string>

#include "narvel/blocks/blocks.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using rt::fmt::free;

int sgn(int v) { return v > 0 ? 1 : -1; }
int iabs(int v) { return v < 0 ? -v : v; }
int& IG(int i) { return cgeom.IGEOM(i); }

[[noreturn]] void dimension_error(std::string_view what, std::string_view name, int value) {
    geomio::term(free("ERROR IN GEOMDAT !!!!"));
    geomio::term(free(what));
    rt::fail_run(free(name, value));
}

using Reader = void (*)(int, int&, int&);

struct Kind {
    int* count;
    std::string_view count_line;
    std::string_view limit_message;
    int limit;
    std::string_view entity_line;
    Reader reader;
    int* ptr;  // the pointer pairs: entry (j, i) at ptr[(j - 1) + 2 (i - 1)]
    std::string_view name;
    std::string_view count_item;
    std::string_view member;
};

void read_kind(const Kind& k, int& ig, int& rg) {
    geomio::clear_entity();
    *k.count = geomio::read_int(k.count_item);
    geomio::echo(free(k.count_line, *k.count));
    // A count beyond the table gets the limit's own line first; a negative one would be read
    // as no entity here and break every later loop over the kind.
    if (*k.count > k.limit) geomio::term(free(k.limit_message, k.limit));
    geomio::check_count(k.count_item, k.member, *k.count, 0, k.limit);
    for (int i = 1; i <= *k.count; ++i) {
        geomio::set_entity(k.name, i);
        const int label = geomio::read_int("the label");
        geomread.kind = std::string(k.name);
        geomread.member = std::string(k.member);
        geomread.count = *k.count;
        geomread.number = i;
        geomread.label_line = rt::units().lines_read(cinout.NIN);
        k.ptr[2 * (i - 1)] = ig + 1;
        k.ptr[2 * (i - 1) + 1] = rg + 1;
        geomio::echo(free(k.entity_line, i));
        k.reader(label, ig, rg);
    }
    geomio::clear_entity();
    geomread = Geomread{};
}

// 1. Every curve a point lists ends at the point.
void check_points() {
    for (int j = 1; j <= cgeom.NRPOINT; ++j) {
        const int ip = cgeom.POINTPTR(1, j);
        for (int k = 1; k <= IG(ip + 1); ++k) {
            const int c = IG(ip + 1 + k);
            const int ic = cgeom.CURVEPTR(1, c);
            if (IG(ic + 1) != j && IG(ic + 2) != j) geomio::inconsistent({free("POINT,CURVE = ", j, c)});
        }
    }
}

// 2. Every endpoint of a curve lists it; every figure along it has it as an edge, same sign.
void check_curves() {
    for (int c = 1; c <= cgeom.NRCURVE; ++c) {
        const int ic = cgeom.CURVEPTR(1, c);
        for (int e = 1; e <= 2; ++e) {
            const int p = IG(ic + e);
            const int ip = cgeom.POINTPTR(1, p);
            bool found = false;
            for (int k = 1; k <= IG(ip + 1) && !found; ++k) found = IG(ip + 1 + k) == c;
            if (!found) geomio::inconsistent({free("CURVE,POINT = ", c, p)});
        }
        for (int k = 1; k <= IG(ic + 3); ++k) {
            const int N = IG(ic + 3 + k);
            int f = 0, type = 0;
            geomio::split_nick(N, f, type);
            const bool tri = type == 1;
            const int it = tri ? cgeom.TRIANPTR(1, f) : cgeom.RECTAPTR(1, f);
            const int nedges = tri ? 3 : 4;
            bool found = false;
            for (int m = 1; m <= nedges && !found; ++m) {
                const int e = IG(it + m);
                found = iabs(e) == c && sgn(e) == sgn(N);
            }
            if (!found)
                geomio::inconsistent({free(tri ? "CURVE,TRIANGLE = " : "CURVE,RECTANGLE = ", c, f),
                                      free("ISIGN,ISIGN1 = ", sgn(N), sgn(IG(it + nedges)))});
        }
    }
}

// Whether nickname N appears in the figure list of curve C; LAST the entry looked at last.
bool curve_lists(int c, int N, int& last) {
    const int ic = cgeom.CURVEPTR(1, c);
    last = 0;
    for (int m = 1; m <= IG(ic + 3); ++m) {
        last = IG(ic + 3 + m);
        if (last == N) return true;
    }
    return false;
}

// Whether prism side list of SIDES entries at IGEOM(IB + 1 ..) holds |s| = NICK with sign S.
bool prism_lists(int ib, int sides, int nick, int s) {
    for (int m = 1; m <= sides; ++m) {
        const int v = IG(ib + m);
        if (iabs(v) == nick && sgn(v) == s) return true;
    }
    return false;
}

// 3. and 4. Every edge of a figure lists the figure, same sign; every prism on its faces has it
// as a side, same sign.
void check_figures(bool tri) {
    const int count = tri ? cgeom.NRTRIAN : cgeom.NRRECTA;
    const int nedges = tri ? 3 : 4;
    for (int t = 1; t <= count; ++t) {
        const int it = tri ? cgeom.TRIANPTR(1, t) : cgeom.RECTAPTR(1, t);
        const int nick = 10 * t + (tri ? 1 : 2);
        for (int k = 1; k <= nedges; ++k) {
            const int e = IG(it + k);
            const int n = sgn(e) * nick;
            int last = 0;
            if (!curve_lists(iabs(e), n, last))
                geomio::inconsistent({free(tri ? "TRIANGLE,CURVE= " : "RECTANGLE,CURVE= ", t, iabs(e)),
                                      free("NICK,NICK1 = ", n, last)});
        }
        if (cgeom.MANDIM != 3) continue;
        for (int k = 1; k <= 2; ++k) {
            const int P = IG(it + nedges + k);
            if (P == 0) continue;
            int b = 0, type = 0;
            geomio::split_nick(P, b, type);
            if (type == 1) {
                const int ib = cgeom.BTRIAPTR(1, b);
                if (!prism_lists(ib, 5, nick, sgn(P)))
                    geomio::inconsistent(
                        {free(tri ? "TRIANGLE,TRIANG.PRISM = " : "RECTANGLE,TRIANG.PRISM = ", t, b),
                         free("ISIGN,ISIGN1 = ", sgn(P), sgn(IG(ib + 5)))});
            } else if (tri) {
                geomio::inconsistent({free("TRIANGLE,RECT.PRISM  =", t, b)});
            } else {
                const int ib = cgeom.BRECTPTR(1, b);
                if (!prism_lists(ib, 6, nick, sgn(P)))
                    geomio::inconsistent(
                        {free("RECTANGLE,RECT.PRISM = ", t, b), free("ISIGN,ISIGN1 = ", sgn(P), sgn(IG(ib + 6)))});
            }
        }
    }
}

// 5. and 6. Every side of a prism lists the prism; lateral face k joins edge k of the first
// base to edge k of the second base.
void check_prisms(bool tri) {
    const int count = tri ? cgeom.NRBTRIA : cgeom.NRBRECT;
    const int nsides = tri ? 5 : 6;
    const int nbase = tri ? 3 : 4;
    const std::string_view name = tri ? "TRIAN.BLOCK," : "RECTAN.BLOCK,";
    for (int b = 1; b <= count; ++b) {
        const int ib = tri ? cgeom.BTRIAPTR(1, b) : cgeom.BRECTPTR(1, b);
        const int nick = 10 * b + (tri ? 1 : 2);
        rt::Arr2<int, 4, 2> NPRB;
        rt::Arr1<int, 4> NREW;
        // The two lines of the side last examined.
        std::string l1, l2;
        for (int k = 1; k <= nsides; ++k) {
            const int S = IG(ib + k);
            int f = 0, type = 0;
            geomio::split_nick(S, f, type);
            const int n = sgn(S) * nick;
            if (!tri && type == 1) geomio::inconsistent({free("RECTAN.BLOCK,TRIANGLE = ", b, f)});
            const bool ftri = type == 1;
            const int ifig = ftri ? cgeom.TRIANPTR(1, f) : cgeom.RECTAPTR(1, f);
            const int fedges = ftri ? 3 : 4;
            if (k <= 2) {
                for (int m = 1; m <= nbase; ++m) NPRB(m, k) = iabs(IG(ifig + m));
            } else {
                NREW(k - 2) = f;
            }
            const int p1 = IG(ifig + fedges + 1), p2 = IG(ifig + fedges + 2);
            l1 = free(std::string(name) + (ftri ? "TRIANGLE = " : "RECTANGLE = "), b, f);
            l2 = free("NICK,NICK1 = ", n, p2);
            if (n != p1 && n != p2) geomio::inconsistent({l1, l2});
        }
        for (int k = 1; k <= nbase; ++k) {
            const int ir = cgeom.RECTAPTR(1, NREW(k));
            int c1 = 0, c2 = 0;
            for (int m = 1; m <= 4; ++m) {
                const int e = iabs(IG(ir + m));
                c1 += e == NPRB(k, 1);
                c2 += e == NPRB(k, 2);
            }
            if (c1 != 1 || c2 != 1) {
                rt::fmt::Free first, second, sides;
                first << "ORDER OF FIRST BASE";
                second << "ORDER OF SECOND BASE";
                sides << "ITS SIDES";
                for (int m = 1; m <= nbase; ++m) {
                    first << NPRB(m, 1);
                    second << NPRB(m, 2);
                    sides << NREW(m);
                }
                geomio::inconsistent({l1, l2, free("BAD ORDER OF CURVES"), first.str(), second.str(), sides.str()});
            }
        }
    }
}

}  // namespace

void geomdat() {
    cgeom = Cgeom{};
    cgeomr = Cgeomr{};
    geomio::clear_entity();

    int dims[2] = {};
    geomio::read_ints(dims, 2, "NDIM and MANDIM");
    cgeom.NDIM = dims[0];
    cgeom.MANDIM = dims[1];
    if (cgeom.NDIM != 2 && cgeom.NDIM != 3)
        dimension_error("WRONG DIMENSION OF THE PROBLEM. MUST BE 2 OR 3 !", "NDIM = ", cgeom.NDIM);
    if (cgeom.MANDIM != 2 && cgeom.MANDIM != 3)
        dimension_error("WRONG DIMENSION OF THE MANIFOLD. MUST BE 2 OR 3 !", "MANDIM = ", cgeom.MANDIM);
    geomio::echo(free("INPUT ECHO............................."));
    geomio::echo(free("NDIM,MANDIM = ", cgeom.NDIM, cgeom.MANDIM));

    int ig = 0, rg = 0;
    const Kind kinds[] = {
        {&cgeom.NRSURF, "NRSURF = ", "TOO SMALL MAXNS =  ", MAXNS, "..........SURFACE NO = ", readsu,
         cgeom.SURFPTR.data(), "SURFACE", "the number of surfaces", "NRSURF"},
        {&cgeom.NRPOINT, "NRPOINT = ", "TOO SMALL MAXNP =  ", MAXNP, "..........POINT NO = ", readpo,
         cgeom.POINTPTR.data(), "POINT", "the number of points", "NRPOINT"},
        {&cgeom.NRCURVE, "NRCURVE = ", "TOO SMALL MAXNC =  ", MAXNC, "..........CURVE NO = ", readcu,
         cgeom.CURVEPTR.data(), "CURVE", "the number of curves", "NRCURVE"},
        {&cgeom.NRTRIAN, "NRTRIAN = ", "TOO SMALL MAXTR =  ", MAXTR, "..........TRIANGLE NO = ", readtr,
         cgeom.TRIANPTR.data(), "TRIANGLE", "the number of triangles", "NRTRIAN"},
        {&cgeom.NRRECTA, "NRRECTA= ", "TOO SMALL MAXRE =  ", MAXRE, "..........RECTANGLE NO = ", readre,
         cgeom.RECTAPTR.data(), "RECTANGLE", "the number of rectangles", "NRRECTA"},
        {&cgeom.NRBTRIA, "NRBTRIA = ", "TOO SMALL MAXBT =  ", MAXBT, "..........TRIAN. BLOCK NO = ", readbt,
         cgeom.BTRIAPTR.data(), "TRIANGULAR PRISM", "the number of triangular prisms", "NRBTRIA"},
        {&cgeom.NRBRECT, "NRBRECT = ", "TOO SMALL MAXBR =  ", MAXBR, "..........RECTAN. BLOCK NO = ", readbr,
         cgeom.BRECTPTR.data(), "RECTANGULAR PRISM", "the number of rectangular prisms", "NRBRECT"},
    };
    const int nkinds = cgeom.MANDIM == 2 ? 5 : 7;
    for (int k = 0; k < nkinds; ++k) {
        read_kind(kinds[k], ig, rg);
        // The curve reader places the endpoints of circular curves: the points and the surfaces
        // they may be defined by must be usable before the first curve is read.
        if (kinds[k].count == &cgeom.NRPOINT) geomio::check_points_and_surfaces();
    }
    if (cgeom.MANDIM == 2) cgeom.NRBTRIA = cgeom.NRBRECT = 0;

    geomio::check_numbers();
    check_points();
    check_curves();
    check_figures(true);
    check_figures(false);
    if (cgeom.MANDIM != 2) {
        check_prisms(true);
        check_prisms(false);
    }
    geomio::check_shapes();
    geomio::term(free("CONSISTENCY CHECK FOR GEOMETRY DATA PASSED!"));
}

}  // namespace narvel
