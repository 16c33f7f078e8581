// mapc3d: the three-dimensional map of one quantity of the solution. The value is the height
// over the plane of the mesh; the surface is cut into small flat polygons on a lattice inside
// every element, projected in parallel as seen from the direction EYE, filled from the
// farthest to the nearest, outlined, and framed by a box.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "ffld/cards.hpp"
#include "gutil/trace.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/map3d.hpp"
#include "narvel/graphics/map_options.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr std::string_view kMapc3dRout = "MAPC3D";

// The options of one picture.
struct Mapc3dRequest {
    bool has_min = false, has_max = false, zoom = false, nosort = false;
    double FMIN = 0, FMAX = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Takes the card (picturecards::kPictureCards[2]) and reads its options (the first of one that
// stands more than once) into the kept settings and R; a refused card, or a quantity the
// picture does not draw, leaves both as they were and returns false (the picture is not drawn).
bool read_options(Mapc3dRequest& R) {
    if (!ffld::take_card(picturecards::kPictureCards[2])) return false;
    const ffld::Taken& t = ffld::taken();
    auto s = cmapc3d;
    Mapc3dRequest r;
    if (t.has("MIN")) {
        r.FMIN = t.real("MIN");
        r.has_min = true;
    }
    if (t.has("MAX")) {
        r.FMAX = t.real("MAX");
        r.has_max = true;
    }
    if (t.has("ZOO")) {
        map_options::zoom_window(r.x1, r.x2, r.y1, r.y2);
        r.zoom = true;
        rt::term_write(rt::fmt::free("ZOOMING WITH: ", r.x1, r.x2, r.y1, r.y2));
    }
    if (t.has("COMP") && !map_options::component(t.integer("COMP"), s.ICOMPO)) return false;
    rt::term_write(" ");
    rt::term_write(rt::fmt::free("COMPONENT = ", s.ICOMPO));
    rt::term_write(" ");
    if (t.has("DIVISION")) s.NDIV = map_options::division(t.integer("DIVISION"));
    // MONO and COLOR stand on the card without effect on this picture.
    if (t.has("EYE")) {
        s.XD = t.real("EYE", 1);
        s.YD = t.real("EYE", 2);
        s.ZD = t.real("EYE", 3);
    }
    // A view straight from above or below has no horizontal direction to sort by.
    if (s.XD * s.XD + s.YD * s.YD == 0.0) s.XD = s.YD = s.ZD = 1.0;
    // The colour and the one after it (polygons seen from below) in the colour table.
    if (t.has("FILL")) s.ICOLOR = t.integer("FILL");
    r.nosort = t.has("NOSORT");
    cmapc3d = s;
    R = r;
    return true;
}

// True when the first NV vertices of XNOD lie in the zoom rectangle widened by 1.0E-8.
bool in_zoom(const Mapc3dRequest& r, rt::fmat<const double> XNOD, int NV) {
    constexpr double tol = 1.0e-8;
    for (int k = 1; k <= NV; ++k) {
        const double x = XNOD(1, k), y = XNOD(2, k);
        if (!(r.x1 - tol <= x && x <= r.x2 + tol && r.y1 - tol <= y && y <= r.y2 + tol)) return false;
    }
    return true;
}

// The element's orders, local solution and lattice of values (US, with the physical points
// in XS, YS).
void mapc3d_evaluate(int NEL, bool tri, int NSUB, double DXI, const gutil::Trace& tr) {
    auto& c = cframe;
    findap(NEL, c.NORDER.view());
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    celndofem(tri ? "trian" : "quadr", cv(c.NORDER), NRDOFG, NRDOFP, NRDOFE);
    auto& ds = display_services();
    ds.solelmem(NEL, c.ZSOL.view());
    tr.array("ZSOL", c.ZSOL, 1, NRDOFE + NRDOFP);
    frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
        int comp = cmapc3d.ICOMPO;
        double v = 0;
        ds.interp(NEL, comp, c.XI, cv(c.NORDER), cv(c.XNOD), cv(c.ZSOL), c.XYC, v);
        c.XS(I, J) = c.XYC[0];
        c.YS(I, J) = c.XYC[1];
        c.US(I, J) = v;
        tr.value("US", v);
    });
}

// The parallel projection of the view.
struct View {
    double COT = 0, SIT = 0, COP = 0, SIP = 0;
    // Plot coordinates of the point (x, y) at height z.
    std::pair<double, double> operator()(double x, double y, double z) const {
        return {COT * y - SIT * x, COP * z - SIP * (COT * x + SIT * y)};
    }
};

// The eight corners of the box [x1, x2] x [y1, y2] x [z1, z2] projected: corner 1 at the
// larger x and smaller y, 2 larger x and larger y, 3 smaller x and larger y, 4 smaller x and
// smaller y, 5 to 8 above them.
void box_corners(const View& P, double x1, double x2, double y1, double y2, double z1, double z2,
                 rt::fvec<double> U, rt::fvec<double> V) {
    const double xs[4] = {x2, x2, x1, x1}, ys[4] = {y1, y2, y2, y1};
    for (int k = 0; k < 8; ++k) {
        const auto [u, v] = P(xs[k % 4], ys[k % 4], k < 4 ? z1 : z2);
        U(k + 1) = u;
        V(k + 1) = v;
    }
}

// The box's edges as pairs of corners.
constexpr int IA[12][2] = {{4, 1}, {1, 2}, {2, 3}, {3, 4}, {8, 5}, {5, 6},
                           {6, 7}, {7, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

void draw_box(rt::fvec<const double> U, rt::fvec<const double> V, int IBLACK) {
    for (const auto& e : IA) mline(U(e[0]), V(e[0]), U(e[1]), V(e[1]), IBLACK);
}

}  // namespace

void mapc3d() {
    auto& s = cmapc3d;
    auto& c = cframe;
    auto& st = cxnelem;
    Mapc3dRequest r;
    if (!read_options(r)) return;
    if (!map_options::solution_to_draw(s.ICOMPO, "TRIDIM")) return;
    const gutil::Trace tr(gutil::routine<"mapc3d">, kMapc3dRout);
    const int NRELES = data_structure2D.NRELES;
    const auto& nodcor = constraint_services().nodcor;

    int NSUB = 0;
    double DXI = 0;
    frame_lattice_size(s.NDIV, NSUB, DXI);
    if (tr) {
        tr.value("NRELES", NRELES);
        tr.value("NDIV", s.NDIV);
        tr.value("BEFORE ESTABLISHING XMIN...", 0);
        tr.value("NRELES", NRELES);
    }

    // First pass: the extent of the elements taken and the range of the quantity.
    double FMIN = 1.0e10, FMAX = -1.0e10;
    Layout L;
    int NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        nodcor(NEL, c.XNOD.view());
        tr.matrix("XNOD", c.XNOD.view(), 1, 2, 1, 4);
        if (r.zoom && !in_zoom(r, cv(c.XNOD), 3)) continue;
        // Every vertex: a skewed quadrilateral's fourth vertex may lie outside the others' box.
        frame_box(NEL, cv(c.XNOD), L);
        const bool tri = frame_triangle(NEL);
        mapc3d_evaluate(NEL, tri, NSUB, DXI, tr);
        frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
            FMIN = std::min(FMIN, c.US(I, J));
            FMAX = std::max(FMAX, c.US(I, J));
        });
    }
    rt::term_write(rt::fmt::free("FMIN, FMAX = ", FMIN, FMAX));
    // A window that holds no element has no solution to call constant.
    if (!frame_has_area(L)) {
        not_done();
        return;
    }
    if (r.has_min) FMIN = r.FMIN;
    if (r.has_max) FMAX = r.FMAX;
    if (tr) {
        for (auto [n, v] : {std::pair<const char*, double>{"XMINL", L.XMINL}, {"XMAXL", L.XMAXL},
                            {"YMINL", L.YMINL}, {"YMAXL", L.YMAXL}, {"FMIN", FMIN}, {"FMAX", FMAX}})
            tr.value(n, v);
    }

    // The view.
    const double R0 = std::sqrt(s.XD * s.XD + s.YD * s.YD);
    const double R1 = std::sqrt(s.XD * s.XD + s.YD * s.YD + s.ZD * s.ZD);
    const View P{s.XD / R0, s.YD / R0, R0 / R1, s.ZD / R1};
    if (tr) {
        for (auto [n, v] : {std::pair<const char*, double>{"R0", R0}, {"R1", R1}, {"COT", P.COT}, {"SIT", P.SIT},
                            {"COP", P.COP}, {"SIP", P.SIP}})
            tr.value(n, v);
    }
    if (!(FMAX - FMIN >= f32(1.0e-10f))) {
        rt::term_write(rt::fmt::free("MAPC3D"));
        rt::term_write(rt::fmt::free("MAPC3D: C O N S T A N T   S O L U T I O N,  F=", FMIN));
        rt::term_write(rt::fmt::free("MAPC3D"));
        not_done();
        return;
    }
    const double S = f32(0.7f) * std::max(L.XMAXL - L.XMINL, L.YMAXL - L.YMINL) / (FMAX - FMIN);

    // The window: the projection of a box 1.1 times the extent.
    rt::Arr1<double, 8> X, Y;
    {
        const double xc = 0.5 * (L.XMINL + L.XMAXL), yc = 0.5 * (L.YMINL + L.YMAXL);
        const double hx = f32(0.55f) * (L.XMAXL - L.XMINL), hy = f32(0.55f) * (L.YMAXL - L.YMINL);
        box_corners(P, xc - hx, xc + hx, yc - hy, yc + hy, S * FMIN, S * FMAX, X.view(), Y.view());
    }
    const double XMIN = *std::min_element(X.data(), X.data() + 8), XMAX = *std::max_element(X.data(), X.data() + 8);
    const double YMIN = *std::min_element(Y.data(), Y.data() + 8), YMAX = *std::max_element(Y.data(), Y.data() + 8);
    if (tr) {
        tr.value("XMIN", XMIN).value("XMAX", XMAX);
        tr.value("YMIN", YMIN).value("YMAX", YMAX);
    }
    // Elements without area, or a view direction that is not a number: no window to scale.
    if (!(XMAX > XMIN) || !(YMAX > YMIN) || !std::isfinite(XMAX - XMIN) || !std::isfinite(YMAX - YMIN)) {
        rt::term_write(" MAPC3D: THE PICTURE HAS NO EXTENT: NOTHING IS DRAWN");
        not_done();
        return;
    }

    // Second pass: the polygons into the store.
    int IELFIC = 0;
    NEL = 0;
    for (int k = 1; k <= NRELES; ++k) {
        nelcon(NEL, NEL);
        const bool tri = frame_triangle(NEL);
        nodcor(NEL, c.XNOD.view());
        if (r.zoom && !in_zoom(r, cv(c.XNOD), tri ? 3 : 4)) continue;
        mapc3d_evaluate(NEL, tri, NSUB, DXI, gutil::Trace::when(kMapc3dRout, false));
        if (r.has_min || r.has_max)
            frame_lattice(tri, NSUB, DXI, [&](int I, int J) {
                if (r.has_min && c.US(I, J) < r.FMIN) c.US(I, J) = r.FMIN;
                if (r.has_max && c.US(I, J) > r.FMAX) c.US(I, J) = r.FMAX;
            });
        bool full = false;
        frame_pieces(tri, NSUB, [&](int, int, int, int n) {
            if (full) return;
            if (++IELFIC > kMaxPolygons) {
                full = true;
                return;
            }
            double far = -1.0e10;
            for (int q = 1; q <= n; ++q) {
                st.XNELEM(q, IELFIC) = c.X(q);
                st.XNELEM(n + q, IELFIC) = c.Y(q);
                st.XNELEM(2 * n + q, IELFIC) = c.W(q);
                far = std::max(far, s.XD * c.X(q) + s.YD * c.Y(q));
            }
            st.YELEM(1, IELFIC) = -far;
            st.YELEM(2, IELFIC) = 10.0 * IELFIC + n;
        });
        if (full) {
            rt::term_write(rt::fmt::free("MAPC3D: TOO BIG IELFIC", IELFIC, kMaxPolygons));
            not_done();
            return;
        }
    }
    if (tr) {
        tr.value("IELFIC", IELFIC);
        tr.matrix("YELEM", st.YELEM.view(), 1, 2, 1, IELFIC);
        tr.matrix("XNELEM", st.XNELEM.view(), 1, 12, 1, IELFIC);
    }

    // Drawing: farthest polygons first, so that nearer ones paint over them.
    if (!r.nosort) gnsort(st.YELEM.view(), 2, 1, IELFIC);
    int NCOL = 0, IBLACK = 0, IWHITE = 0, IEXTRA = 0;
    start(XMIN, XMAX, YMIN, YMAX, NCOL, c.NCOLORS.view(), IBLACK, IWHITE, IEXTRA);
    tr.value("IBLACK", IBLACK).value("IWHITE", IWHITE);
    rt::Arr1<double, 8> Y2, W2;
    box_corners(P, L.XMINL, L.XMAXL, L.YMINL, L.YMAXL, S * FMIN, S * FMAX, Y2.view(), W2.view());
    tr.array("Y2", Y2, 1, 8).array("W2", W2, 1, 8);
    draw_box(cv(Y2), cv(W2), IBLACK);

    rt::Arr2<double, 2, 5> T;
    for (int rec = IELFIC; rec >= 1; --rec) {
        const long code = std::lround(st.YELEM(2, rec));
        const int col = static_cast<int>(code / 10);
        const int n = code % 10 == 3 ? 3 : 4;
        for (int q = 1; q <= n; ++q) {
            const auto [u, v] = P(st.XNELEM(q, col), st.XNELEM(n + q, col), S * st.XNELEM(2 * n + q, col));
            T(1, q) = u;
            T(2, q) = v;
        }
        T(1, n + 1) = T(1, 1);
        T(2, n + 1) = T(2, 1);
        // Corners running clockwise on the plot: the polygon is seen from below.
        const bool below =
            (T(1, 2) - T(1, 1)) * (T(2, 3) - T(2, 2)) - (T(2, 2) - T(2, 1)) * (T(1, 3) - T(1, 2)) < 0;
        if (below) {
            std::swap(T(1, 2), T(1, n));
            std::swap(T(2, 2), T(2, n));
        }
        if (tr) {
            tr.matrix("T", T.view(), 1, 2, 1, n + 1);
            const rt::fvec<double> polygon = st.XNELEM.view().col(col);
            tr.array("W", polygon.from(2 * n + 1), 1, n);
            tr.array("X", polygon, 1, n);
            tr.array("Y", polygon.from(n + 1), 1, n);
        }
        const int colour = below ? s.ICOLOR + 1 : s.ICOLOR;
        mfill(n + 1, cv(T), colour, colour);
        for (int q = 0; q < n; ++q) {
            const int a = q == 0 ? n : q, b = q + 1;
            if (tr) {
                const std::array<double, 2> XA = {T(1, a), T(1, b)}, YA = {T(2, a), T(2, b)};
                tr.array("XA", XA, 1, 2).array("YA", YA, 1, 2);
            }
            mline(T(1, a), T(2, a), T(1, b), T(2, b), IBLACK);
        }
    }
    draw_box(cv(Y2), cv(W2), IBLACK);
    endpl();
    rt::term_write(rt::fmt::free("MAPC3D:"));
    rt::term_write(rt::fmt::free("FMIN,FMAX=", FMIN, FMAX));
}

}  // namespace narvel
