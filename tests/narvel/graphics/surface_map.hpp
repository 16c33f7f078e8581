// Fixture and checks of the three-dimensional map and the element value map: a mesh of
// straight-sided elements built in the element table, its vertices handed out by a fake
// nodcor, a field given as a function of the point (the evaluation of the solution is a
// fake), and the picture that the three-dimensional map must draw computed here from the
// projection formulas: the frame box, the lattice polygons, where each is seen from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/graphics/diserr.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/graphics_fixture.hpp"
#include "narvel/graphics/map3d.hpp"
#include "narvel/graphics/map_picture.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/graphics/postldem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"

namespace test {

// A figure of the PostScript file: a fill in a colour, or a stroke; its points in device
// units.
struct Figure {
    bool fill = false;
    Rgb colour{};
    std::vector<P2> pts;
};

// The fills and strokes of the PostScript text TEXT after the window's clearing (the first
// fill).
inline std::vector<Figure> figures_of(const std::string& text) {
    std::vector<Figure> out;
    Figure cur;
    bool cleared = false;
    for (const auto& l : lines_of(text)) {
        std::istringstream in(l);
        double a = 0, b = 0, c = 0;
        std::string w;
        if (l.size() > 2 && (l.back() == 'n' || l.back() == 'd' || l.back() == 'c') && l[l.size() - 2] == ' ' &&
            l.find('/') == std::string::npos && (in >> a >> b >> w)) {
            if (w == "n") cur = Figure{};
            cur.pts.push_back({a / 1.2, b / 1.2});  // 72 x 10/600 points per device unit
        } else if (l.size() > 3 && l.compare(l.size() - 3, 3, " rf") == 0 && (in >> a >> b >> c)) {
            cur.fill = true;
            cur.colour = {static_cast<int>(std::lround(a * 255)), static_cast<int>(std::lround(b * 255)),
                          static_cast<int>(std::lround(c * 255))};
            if (cleared) out.push_back(cur);
            cleared = true;
        } else if (l == "  s") {
            cur.fill = false;
            out.push_back(cur);
        }
    }
    return out;
}

// One element of a test mesh: its type and vertices (counterclockwise); order 1 everywhere.
struct El {
    const char* type;
    std::vector<meshfix::Pt> v;
    int bcond = 0;
};

// The point of master coordinates (s, t) of a straight-sided element with vertices V.
inline P2 master_point(const std::vector<meshfix::Pt>& v, double s, double t) {
    if (v.size() == 3)
        return {v[0].x + s * (v[1].x - v[0].x) + t * (v[2].x - v[0].x), v[0].y + s * (v[1].y - v[0].y) + t * (v[2].y - v[0].y)};
    const double w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
    P2 p;
    for (int k = 0; k < 4; ++k) p.x += w[k] * v[static_cast<std::size_t>(k)].x, p.y += w[k] * v[static_cast<std::size_t>(k)].y;
    return p;
}

// The view of the three-dimensional map: plot coordinates of a point at height z, and the
// device point where the plot layer puts them.
struct View3 {
    double XD = 1, YD = 1, ZD = 1;
    double S = 1;  // height scale
    Scale sc;      // plot to device
    P2 plot(double x, double y, double z) const {
        const double R0 = std::hypot(XD, YD), R1 = std::sqrt(XD * XD + YD * YD + ZD * ZD);
        const double COT = XD / R0, SIT = YD / R0, COP = R0 / R1, SIP = ZD / R1;
        return {COT * y - SIT * x, COP * z - SIP * (COT * x + SIT * y)};
    }
    // The device point of the surface point (x, y) with value w.
    P2 dev(double x, double y, double w) const { return sc.dev(plot(x, y, S * w)); }
    // The eight corners of the box over [x1, x2] x [y1, y2] between heights z1 and z2, in the
    // plot plane, numbered as the map numbers them.
    std::array<P2, 8> box(double x1, double x2, double y1, double y2, double z1, double z2) const {
        const double xs[4] = {x2, x2, x1, x1}, ys[4] = {y1, y2, y2, y1};
        std::array<P2, 8> out;
        for (int k = 0; k < 8; ++k) out[static_cast<std::size_t>(k)] = plot(xs[k % 4], ys[k % 4], k < 4 ? z1 : z2);
        return out;
    }
};

// The edges of the box as pairs of corners (1-based).
inline constexpr int kBoxEdges[12][2] = {{4, 1}, {1, 2}, {2, 3}, {3, 4}, {8, 5}, {5, 6},
                                          {6, 7}, {7, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

// On the raster of the marker file "T4014" (GraphicsTest) or on a private X server.
template <class Base>
class SurfaceFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        narvel::cmapc3d = {};
        narvel::cmapcnc = {};
        narvel::cmeshdisp = {};
        narvel::cdiserr = {};
        narvel::cpostldem = {};
        narvel::iscale = {};
        narvel::cplot = {};
        narvel::constraint_services().nodcor = [this](int NEL, rt::fmat<double> XNOD) {
            for (int k = 1; k <= XNOD.ncol(); ++k) XNOD(1, k) = XNOD(2, k) = XNOD(3, k) = 0.0;
            const auto& v = mesh->vertices(NEL);
            for (std::size_t k = 0; k < v.size(); ++k) {
                XNOD(1, static_cast<long>(k) + 1) = v[k].x;
                XNOD(2, static_cast<long>(k) + 1) = v[k].y;
            }
        };
        narvel::display_services().solelmem = [](int, rt::fvec<std::complex<double>>) {};
        narvel::display_services().interp = [this](int NEL, int& ICOMP, const std::array<double, 2>& XI,
                                                   rt::fvec<const int>, rt::fmat<const double>,
                                                   rt::fvec<const std::complex<double>>, std::array<double, 2>& XY,
                                                   double& VALUE) {
            const P2 p = master_point(mesh->vertices(NEL), XI[0], XI[1]);
            XY = {p.x, p.y};
            VALUE = field(ICOMP, p.x, p.y);
            ++calls;
        };
    }
    void TearDown() override {
        narvel::constraint_services() = {};
        narvel::display_services() = {};
        Base::TearDown();
    }

    // A fresh mesh of ELS.
    void build(const std::vector<El>& els) {
        mesh = std::make_unique<meshfix::TestMesh>();
        elements = els;
        for (const El& e : els) {
            const int nel = mesh->add_initial(e.type, e.v);
            auto& r = meshfix::TestMesh::E(nel);
            const bool tri = std::string(e.type) == "trian";
            for (int k = tri ? 4 : 5; k <= (tri ? 6 : 8); ++k) r.nodes(k) = -1;
            r.nodes(tri ? 7 : 9) = tri ? -1 : -11;
            r.bcond = e.bcond;
        }
    }
    // N by M unit squares side by side, from the origin.
    void squares(int n, int m = 1) {
        std::vector<El> els;
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n; ++i)
                els.push_back({"quadr", {{1.0 * i, 1.0 * j}, {i + 1.0, 1.0 * j}, {i + 1.0, j + 1.0}, {1.0 * i, j + 1.0}}});
        build(els);
    }

    // Makes TEXT the current card and draws the three-dimensional map; what the terminal got.
    std::string tridim(const std::string& text) {
        this->card(text);
        this->out();
        narvel::mapc3d();
        return this->out();
    }

    // The view of the picture of card EYE over the mesh: the extent of every vertex, the
    // range FMIN..FMAX, and the scale the plot layer takes for the window (the projection of
    // the box 1.1 times the extent).
    View3 view(double XD, double YD, double ZD, double fmin, double fmax) const {
        View3 v;
        v.XD = XD, v.YD = YD, v.ZD = ZD;
        double x1 = 1e300, x2 = -1e300, y1 = 1e300, y2 = -1e300;
        for (const auto& e : elements)
            for (const auto& p : e.v) x1 = std::min(x1, p.x), x2 = std::max(x2, p.x), y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
        ext = {x1, x2, y1, y2};
        v.S = static_cast<double>(0.7f) * std::max(x2 - x1, y2 - y1) / (fmax - fmin);
        const double xc = 0.5 * (x1 + x2), yc = 0.5 * (y1 + y2);
        const double hx = static_cast<double>(0.55f) * (x2 - x1), hy = static_cast<double>(0.55f) * (y2 - y1);
        const auto c = v.box(xc - hx, xc + hx, yc - hy, yc + hy, v.S * fmin, v.S * fmax);
        double u1 = 1e300, u2 = -1e300, w1 = 1e300, w2 = -1e300;
        for (const P2& p : c) u1 = std::min(u1, p.x), u2 = std::max(u2, p.x), w1 = std::min(w1, p.y), w2 = std::max(w2, p.y);
        const double dx = u2 - u1, dy = w2 - w1;
        const double q = dy / 480 > dx / 600 ? 480 / dy : 600 / dx;
        const double s = q >= 1 ? std::trunc(q) : q;
        v.sc = {std::trunc(0.5 * (600 - s * dx) - s * u1), std::trunc(0.5 * (480 - s * dy) - s * w1), s};
        return v;
    }

    // The device corners of the frame box of view V over the extent, heights S fmin, S fmax.
    std::array<P2, 8> frame(const View3& v, double fmin, double fmax) const {
        auto c = v.box(ext[0], ext[1], ext[2], ext[3], v.S * fmin, v.S * fmax);
        for (P2& p : c) p = v.sc.dev(p);
        return c;
    }

    // The lattice polygons of every element with 2^NDIV parts per side, as device polygons
    // (counterclockwise in the plane of the mesh), with the field's value at each corner.
    std::vector<std::vector<P2>> polygons(const View3& v, int ndiv, int comp = 1) const {
        std::vector<std::vector<P2>> out;
        const int g = 1 << ndiv;
        const double h = 1.0 / g;
        for (const auto& e : elements) {
            auto at = [&](int l, int m) {
                const P2 p = master_point(e.v, (l - 1) * h, (m - 1) * h);
                return v.dev(p.x, p.y, field(comp, p.x, p.y));
            };
            const bool tri = e.v.size() == 3;
            for (int l = 1; l <= g; ++l)
                for (int m = 1; m <= (tri ? g - l + 1 : g); ++m) {
                    if (!tri) {
                        out.push_back({at(l, m), at(l + 1, m), at(l + 1, m + 1), at(l, m + 1)});
                        continue;
                    }
                    out.push_back({at(l, m), at(l + 1, m), at(l, m + 1)});
                    if (m != g - l + 1) out.push_back({at(l + 1, m), at(l + 1, m + 1), at(l, m + 1)});
                }
        }
        return out;
    }

    // The fills and strokes of file NAME.
    std::vector<Figure> figures(const std::string& name) { return figures_of(this->file(name)); }

    // File NAME rendered at one pixel per device unit of the raster.
    Picture rendered(const std::string& name) {
        rt::units().flush_all();
        const GsRun r = gs_nullpage(name);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        std::string err;
        page = std::make_shared<Page>(gs_render(name, kEchoPageWidth, kEchoPageHeight, kEchoDpi, &err));
        EXPECT_GT(page->width, 0) << err;
        return raster_echo_picture(*page);
    }

    std::unique_ptr<meshfix::TestMesh> mesh;
    std::vector<El> elements;
    // The field: component 1 as given, any other component its negative.
    std::function<double(double, double)> u = [](double x, double y) { return x + 2 * y; };
    double field(int comp, double x, double y) const { return (comp == 1 ? 1.0 : -1.0) * u(x, y); }
    int calls = 0;
    mutable std::array<double, 4> ext{};
    std::shared_ptr<Page> page;
};

// Device distance from D to the nearest edge of the polygons.
inline double edge_dist(P2 d, const std::vector<std::vector<P2>>& polys) {
    double best = 1e300;
    for (const auto& q : polys)
        for (std::size_t i = 0; i < q.size(); ++i) best = std::min(best, seg_dist(d, q[i], q[(i + 1) % q.size()]));
    return best;
}

// Device distance from D to the nearest edge of the frame box C.
inline double box_dist(P2 d, const std::array<P2, 8>& c) {
    double best = 1e300;
    for (const auto& e : kBoxEdges) best = std::min(best, seg_dist(d, c[static_cast<std::size_t>(e[0] - 1)], c[static_cast<std::size_t>(e[1] - 1)]));
    return best;
}

// D lies inside the polygon Q whatever the sense of its corners. Q is walked backwards in
// place, with the arithmetic of inside() on the reversed corners: this runs for every square
// of a picture, and a reversed copy each time made the checks as slow as an allocator.
inline bool inside_any_sense(P2 d, const std::vector<P2>& q) {
    if (inside(d, q)) return true;
    const std::size_t n = q.size();
    for (std::size_t i = 0; i < n; ++i) {
        const P2 a = q[n - 1 - i], b = q[n - 1 - (i + 1) % n];
        if ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x) < 0) return false;
    }
    return true;
}

// The twelve frame edges are black within one device unit of the lines joining the corners.
inline void check_frame(const Picture& pic, const std::array<P2, 8>& c, Faults& f) {
    for (const auto& e : kBoxEdges) {
        const P2 a = c[static_cast<std::size_t>(e[0] - 1)], b = c[static_cast<std::size_t>(e[1] - 1)];
        const int n = static_cast<int>(std::ceil(2 * std::hypot(b.x - a.x, b.y - a.y)));
        for (int k = 0; k <= n; ++k) {
            const P2 p{a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
            if (!pic.near(p, {0, 0, 0}))
                f.add("frame edge " + std::to_string(e[0]) + "-" + std::to_string(e[1]) + " not black",
                      std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
}

// A surface whose polygons POLYS all show colour FILL: every square inside one of them and
// clear of their edges and of the frame FRAME is FILL; every polygon edge is black within one
// unit; every square clear of the polygons, of their edges and of the frame is white.
inline void check_surface(const Picture& pic, const std::vector<std::vector<P2>>& polys, const std::array<P2, 8>& frame,
                          const Rgb& fill, Faults& f) {
    Scene::each_square([&](int X, int Y, P2 d) {
        if (edge_dist(d, polys) <= kClear || box_dist(d, frame) <= kClear) return;
        bool in = false;
        for (const auto& q : polys) in = in || inside_any_sense(d, q);
        const Rgb c = pic.at(X, Y);
        if (in && !same_rgb(c, fill)) f.add("surface in another colour", at_text(X, Y, c));
        if (!in && !same_rgb(c, {255, 255, 255})) f.add("marked beside the surface and the frame", at_text(X, Y, c));
    });
    for (const auto& q : polys)
        for (std::size_t i = 0; i < q.size(); ++i) {
            const P2 a = q[i], b = q[(i + 1) % q.size()];
            const int n = static_cast<int>(std::ceil(2 * std::hypot(b.x - a.x, b.y - a.y)));
            for (int k = 0; k <= n; ++k) {
                const P2 p{a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
                if (!pic.near(p, {0, 0, 0})) f.add("polygon edge not black", std::to_string(p.x) + "," + std::to_string(p.y));
            }
        }
}

}  // namespace test
