// Checks of the geometry model that protect its evaluation: every number stored in an entity
// names an existing entity of its kind, no point is defined through itself, and no surface,
// curve or figure is given by data that its evaluation would divide by zero.
#include <cmath>
#include <string>
#include <vector>

#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"

namespace narvel::geomio {

namespace {

using rt::fmt::free;

int& IG(int i) { return cgeom.IGEOM(i); }
double RG(int i) { return cgeomr.RGEOM(i); }
int iabs(int v) { return v < 0 ? -v : v; }

V3 rv(int p) { return {RG(p), RG(p + 1), RG(p + 2)}; }

// A length that is zero against the size SCALE of the data it was computed from.
bool vanishes(double len, double scale) { return len <= 1e-13 * scale; }

// Vectors A and B along one line (or one of them zero).
bool parallel(const V3& a, const V3& b, double tol) { return norm(crossv(a, b)) <= tol * norm(a) * norm(b); }

void check_surface_number(std::string_view who, int number, int s) {
    if (s < 1 || s > cgeom.NRSURF) inconsistent({free(who, number, s), free("NO SUCH SURFACE")});
}

// The surface numbers NS(1..N) stored at IGEOM(I ..), for an entity of label 50.
void check_surfaces_at(std::string_view who, int number, int i, int n) {
    for (int k = 0; k < n; ++k) check_surface_number(who, number, IG(i + k));
}

// The figure of nickname N exists (type 1 a triangle, any other type a rectangle).
bool figure_exists(int N) {
    int f = 0, type = 0;
    split_nick(N, f, type);
    return N != 0 && f >= 1 && f <= (type == 1 ? cgeom.NRTRIAN : cgeom.NRRECTA);
}

// The prism of nickname N exists (type 1 triangular, any other type rectangular).
bool prism_exists(int N) {
    int b = 0, type = 0;
    split_nick(N, b, type);
    return N != 0 && b >= 1 && b <= (type == 1 ? cgeom.NRBTRIA : cgeom.NRBRECT);
}

// Depth-first search for a point that is defined, through surfaces of labels 5 and 6, by a
// chain of definitions that comes back to it. STATE: 0 not seen, 1 on the chain, 2 done.
void visit(int p, std::vector<int>& state) {
    state[static_cast<std::size_t>(p)] = 1;
    const int ip = cgeom.POINTPTR(1, p);
    if (IG(ip) == 50) {
        const int n = IG(ip + 1);
        for (int k = 0; k < 3; ++k) {
            const int s = IG(ip + n + 2 + k);
            const int is = cgeom.SURFPTR(1, s);
            if (IG(is) != 5 && IG(is) != 6) continue;
            const int q = IG(is + 1);
            if (state[static_cast<std::size_t>(q)] == 1)
                inconsistent({free("POINT,SURFACE = ", p, s),
                              free("THE SURFACE IS DEFINED THROUGH A POINT THAT DEPENDS ON THE POINT ITSELF")});
            if (state[static_cast<std::size_t>(q)] == 0) visit(q, state);
        }
    }
    state[static_cast<std::size_t>(p)] = 2;
}

// Refuses surface S when its function would divide by zero.
void check_surface(int s) {
    const int is = cgeom.SURFPTR(1, s);
    const int p = cgeom.SURFPTR(2, s);
    const int label = IG(is);
    const std::string who = free("SURFACE = ", s);
    switch (label) {
        case 2:
        case 6: {
            V3 x1{0.0, 0.0, 0.0};
            int q = p;
            if (label == 2) {
                x1 = rv(p);
                q = p + 3;
            } else {
                pointr(IG(is + 1), x1.data());
            }
            const V3 v1 = rv(q) - x1, v2 = rv(q + 3) - x1;
            if (parallel(v1, v2, 1e-12)) inconsistent({who, free("ITS THREE POINTS ARE ON ONE LINE")});
            break;
        }
        case 3:
            if (RG(p + 3) == 0.0) inconsistent({who, free("ZERO RADIUS")});
            break;
        case 4:
            if (RG(p + 6) == 0.0) inconsistent({who, free("ZERO RADIUS")});
            break;
        case 5:
            if (norm(rv(p)) == 0.0) inconsistent({who, free("ZERO NORMAL VECTOR")});
            break;
        case 7:
            if (RG(p + 6) == 0.0 || RG(p + 7) == 0.0) inconsistent({who, free("ZERO RADIUS")});
            break;
        default:  // a plane through a point with a normal vector
            if (norm(rv(p + 3)) == 0.0) inconsistent({who, free("ZERO NORMAL VECTOR")});
            break;
    }
}

// The area of a figure from its sides: half the closed integral of x × dx along them, by
// 8-point Gauss-Legendre on each side (exact for straight sides, to rounding for the arcs).
// In the plane its third component is the signed area, positive when the sides run
// counter-clockwise; in space its length is the area of the figure's projection along its
// mean normal. PERIMETER returns the length of the sides.
V3 vector_area(int iptr, int nsides, double& perimeter) {
    static constexpr double kNode[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                        0.9602898564975363};
    static constexpr double kWeight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                          0.1012285362903763};
    V3 area{0.0, 0.0, 0.0};
    perimeter = 0.0;
    for (int k = 1; k <= nsides; ++k) {
        const int nc = IG(iptr + k);
        for (int g = 0; g < 4; ++g) {
            for (int sign : {-1, 1}) {
                const double s = 0.5 * (1.0 + sign * kNode[g]);
                const double w = 0.5 * kWeight[g];
                V3 x{}, t{};
                side_point(nc, s, x, t);
                area = area + (0.5 * w) * crossv(x, t);
                perimeter += w * norm(t);
            }
        }
    }
    return area;
}

}  // namespace

void check_points_and_surfaces() {
    for (int j = 1; j <= cgeom.NRPOINT; ++j) {
        const int ip = cgeom.POINTPTR(1, j);
        const int n = IG(ip + 1);
        if (IG(ip) == 50) check_surfaces_at("POINT,SURFACE = ", j, ip + n + 2, 3);
    }
    for (int s = 1; s <= cgeom.NRSURF; ++s) {
        const int is = cgeom.SURFPTR(1, s);
        if (IG(is) == 5 || IG(is) == 6) {
            const int p = IG(is + 1);
            if (p < 1 || p > cgeom.NRPOINT) inconsistent({free("SURFACE,POINT = ", s, p), free("NO SUCH POINT")});
        }
    }
    std::vector<int> state(static_cast<std::size_t>(cgeom.NRPOINT > 0 ? cgeom.NRPOINT + 1 : 1), 0);
    for (int p = 1; p <= cgeom.NRPOINT; ++p)
        if (state[static_cast<std::size_t>(p)] == 0) visit(p, state);

    // Surfaces whose function would divide by zero. A plane of label 6 takes the coordinates
    // of its point, whose solve may use the other surfaces: those are checked first.
    for (int pass = 1; pass <= 2; ++pass) {
        for (int s = 1; s <= cgeom.NRSURF; ++s) {
            if ((IG(cgeom.SURFPTR(1, s)) == 6) == (pass == 2)) check_surface(s);
        }
    }
}

void check_numbers() {
    for (int j = 1; j <= cgeom.NRPOINT; ++j) {
        const int ip = cgeom.POINTPTR(1, j);
        for (int k = 1; k <= IG(ip + 1); ++k) {
            const int c = IG(ip + 1 + k);
            if (c < 1 || c > cgeom.NRCURVE) inconsistent({free("POINT,CURVE = ", j, c), free("NO SUCH CURVE")});
        }
    }
    for (int c = 1; c <= cgeom.NRCURVE; ++c) {
        const int ic = cgeom.CURVEPTR(1, c);
        for (int e = 1; e <= 2; ++e) {
            const int p = IG(ic + e);
            if (p < 1 || p > cgeom.NRPOINT) inconsistent({free("CURVE,POINT = ", c, p), free("NO SUCH POINT")});
        }
        const int nf = IG(ic + 3);
        for (int k = 1; k <= nf; ++k) {
            const int N = IG(ic + 3 + k);
            if (!figure_exists(N)) inconsistent({free("CURVE,NICK = ", c, N), free("NO SUCH FIGURE")});
        }
        if (IG(ic) == 50) check_surfaces_at("CURVE,SURFACE = ", c, ic + 4 + nf, 4);
    }
    for (int tri = 1; tri >= 0; --tri) {
        const int count = tri ? cgeom.NRTRIAN : cgeom.NRRECTA;
        const int nedges = tri ? 3 : 4;
        const std::string name = tri ? "TRIANGLE," : "RECTANGLE,";
        for (int t = 1; t <= count; ++t) {
            const int it = tri ? cgeom.TRIANPTR(1, t) : cgeom.RECTAPTR(1, t);
            for (int k = 1; k <= nedges; ++k) {
                const int e = IG(it + k);
                if (e == 0 || iabs(e) > cgeom.NRCURVE)
                    inconsistent({free(name + "CURVE= ", t, e), free("NO SUCH CURVE")});
            }
            int next = it + nedges + 1;
            if (cgeom.MANDIM == 3) {
                for (int k = 0; k < 2; ++k) {
                    const int P = IG(next + k);
                    if (P != 0 && !prism_exists(P)) inconsistent({free(name + "NICK = ", t, P), free("NO SUCH PRISM")});
                }
                next += 2;
            }
            if (IG(it) == 50) check_surfaces_at(name + "SURFACE = ", t, next, tri ? 4 : 5);
        }
    }
    for (int tri = 1; tri >= 0; --tri) {
        const int count = tri ? cgeom.NRBTRIA : cgeom.NRBRECT;
        const int nsides = tri ? 5 : 6;
        const std::string who = tri ? "TRIAN.BLOCK,NICK = " : "RECTAN.BLOCK,NICK = ";
        for (int b = 1; b <= count; ++b) {
            const int ib = tri ? cgeom.BTRIAPTR(1, b) : cgeom.BRECTPTR(1, b);
            for (int k = 1; k <= nsides; ++k) {
                const int S = IG(ib + k);
                if (!figure_exists(S)) inconsistent({free(who, b, S), free("NO SUCH FIGURE")});
                int f = 0, type = 0;
                split_nick(S, f, type);
                if (tri && (type == 1) != (k <= 2))
                    inconsistent({free(who, b, S), free("THE BASES MUST BE TRIANGLES, THE LATERAL FACES RECTANGLES")});
            }
        }
    }
}

void check_shapes() {
    auto point = [](int np) {
        V3 x{0.0, 0.0, 0.0};
        pointr(np, x.data());
        return x;
    };
    for (int c = 1; c <= cgeom.NRCURVE; ++c) {
        const int ic = cgeom.CURVEPTR(1, c);
        const int label = IG(ic);
        const V3 P1 = point(IG(ic + 1)), P2 = point(IG(ic + 2));
        const std::string who = free("CURVE = ", c);
        if (vanishes(norm(P2 - P1), norm(P1) + norm(P2))) inconsistent({who, free("ITS ENDPOINTS COINCIDE")});
        if (label > 0) continue;
        const V3 C = curve_centre(c);
        const V3 V1 = P1 - C, V2 = P2 - C;
        if (vanishes(norm(V1), norm(P1) + norm(C))) inconsistent({who, free("ZERO RADIUS")});
        if (label == -2 && parallel(V1, V2, 1e-10))
            inconsistent({who, free("ARC OF ANGLE 0 OR PI: A HALF CIRCLE MUST BE GIVEN AS TWO CURVES")});
    }
    for (int tri = 1; tri >= 0; --tri) {
        const int count = tri ? cgeom.NRTRIAN : cgeom.NRRECTA;
        const int nsides = tri ? 3 : 4;
        for (int t = 1; t <= count; ++t) {
            const int it = tri ? cgeom.TRIANPTR(1, t) : cgeom.RECTAPTR(1, t);
            const int label = IG(it);
            const std::string who = free(tri ? "TRIANGLE = " : "RECTANGLE = ", t);
            // The sides run end to end around the figure: side k ends where side k + 1 begins
            // (a curve runs from its first to its second endpoint, a negative side the other
            // way). Sides out of order would give a figure map that folds over itself.
            auto end_point = [&](int k, bool last) {
                const int NC = IG(it + k);
                const int ic = cgeom.CURVEPTR(1, iabs(NC));
                return IG(ic + ((NC > 0) == last ? 2 : 1));
            };
            for (int k = 1; k <= nsides; ++k) {
                const int next = k % nsides + 1;
                const int p = end_point(k, true), q = end_point(next, false);
                if (p != q)
                    inconsistent({who, free("SIDES", k, " AND", next, " DO NOT JOIN: SIDE", k, " ENDS AT POINT", p,
                                            ", SIDE", next, " BEGINS AT POINT", q)});
            }
            V3 XV[4];
            figure_corners(it, nsides, XV);
            for (int k = 0; k < nsides; ++k) {
                const V3& a = XV[k];
                const V3& b = XV[(k + 1) % nsides];
                if (vanishes(norm(b - a), norm(a) + norm(b)))
                    inconsistent({who, free("SIDE", k + 1, " HAS ZERO LENGTH")});
            }
            // The circular figures build a frame on their corners.
            const bool framed = tri ? (label == -1 || label == 0 || label <= -5) : label <= 0;
            if (framed && parallel(XV[1] - XV[0], XV[nsides - 1] - XV[0], 1e-12))
                inconsistent({who, free("ITS CORNERS ARE ON ONE LINE")});
            // A spherical sector takes the centre of the curve of its second side.
            if (tri && label == -3) {
                const int c2 = iabs(IG(it + 2));
                if (IG(cgeom.CURVEPTR(1, c2)) > 0)
                    inconsistent({who, free("THE CURVE OF ITS SECOND SIDE MUST BE A CIRCLE")});
            }
            // A figure without area, or one whose sides run clockwise in the plane (a mirrored
            // figure), would give elements whose Jacobian vanishes or changes sign.
            double perimeter = 0.0;
            const V3 area = vector_area(it, nsides, perimeter);
            const double a = cgeom.NDIM == 2 ? area[2] : norm(area);
            if (std::abs(a) <= 1e-10 * perimeter * perimeter)
                inconsistent({who, free("AREA = ", a, ": THE FIGURE HAS NO AREA")});
            if (a < 0.0)
                inconsistent({who, free("AREA = ", a, ": ITS SIDES RUN CLOCKWISE (A MIRRORED FIGURE)")});
        }
    }
}

}  // namespace narvel::geomio
