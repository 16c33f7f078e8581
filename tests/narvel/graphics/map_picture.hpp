// Checks of a drawn two-dimensional picture (mesh display, contour map) against the geometry
// it shows, pixel by pixel: the picture is read as one colour per device unit of the plot
// window (600 by 480, y up), from a window of the X server or from a rendered PostScript
// file, and compared with straight-sided elements, their colours and a field's level lines
// computed here from the elements' vertices.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/ghostscript.hpp"

namespace test {

using Rgb = std::array<int, 3>;

// How far (device units) the centre of a pixel must lie from a side or a level line for the
// pixel to be held to one colour: the drawn edge may stand one unit off the line (the
// renderer's rounding, and the PostScript file's 0.1-point coordinates), and the pixel
// reaches 0.71 units from its centre.
inline constexpr double kClear = 2.0;

inline bool same_rgb(const Rgb& a, const Rgb& b, int tol = 3) {
    for (std::size_t k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tol) return false;
    return true;
}
inline std::string rgb_text(const Rgb& c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// The palettes of the plot layer's colour numbers 0 to 15 (0 white, 1 black, 2 to 15 the
// fill colours): on the screen and in the PostScript file.
inline Rgb screen_colour(int k) {
    static const Rgb t[16] = {{255, 255, 255}, {0, 0, 0},     {64, 128, 255},  {0, 191, 255},
                              {128, 191, 255}, {0, 255, 255}, {64, 255, 191},  {0, 255, 0},
                              {191, 255, 0},   {255, 255, 191}, {255, 255, 0}, {255, 191, 64},
                              {255, 128, 0},   {255, 0, 0},   {255, 0, 255},   {191, 64, 255}};
    return t[k];
}
inline Rgb print_colour(int k) {
    static const Rgb t[16] = {{255, 255, 255}, {0, 0, 0},      {64, 128, 255},  {0, 191, 255},
                              {0, 255, 255},   {64, 255, 191}, {0, 255, 128},   {64, 255, 0},
                              {128, 191, 64},  {191, 255, 64}, {191, 191, 64},  {255, 255, 0},
                              {255, 191, 64},  {255, 128, 0},  {255, 0, 0},     {255, 0, 255}};
    return t[k];
}

// A point of the world (the plane of the mesh) or of the plot window (device units).
struct P2 {
    double x = 0, y = 0;
};

// A straight-sided element: its vertices counterclockwise.
struct Shape {
    std::vector<P2> v;
};

inline double seg_dist(P2 p, P2 a, P2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}
inline bool inside(P2 p, const std::vector<P2>& q) {
    for (std::size_t i = 0; i < q.size(); ++i) {
        const P2 a = q[i], b = q[(i + 1) % q.size()];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
    }
    return true;
}

// The picture as one colour per device unit: AT(X, Y) is the colour of the device square
// [X, X + 1] x [Y, Y + 1] (y up from the bottom of the window).
struct Picture {
    std::function<Rgb(int X, int Y)> at;
    // Some device square within one unit of device point P has colour C.
    bool near(P2 p, const Rgb& c) const {
        const int X = static_cast<int>(std::floor(p.x)), Y = static_cast<int>(std::floor(p.y));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (X + dx >= 0 && X + dx < 600 && Y + dy >= 0 && Y + dy < 480 && same_rgb(at(X + dx, Y + dy), c))
                    return true;
        return false;
    }
};

// The PostScript echo of the raster, the page of the 600-unit X window (10/600 inch per device
// unit on a landscape page whose drawing origin is at page point (50, 750)), rendered at
// 60 dpi: one pixel per device unit.
inline Picture raster_echo_picture(const Page& page) {
    return Picture{[&page](int X, int Y) {
        const double k = 60.0 / 72.0;
        return page.pixel(static_cast<int>(std::floor(50 * k + Y + 0.5)), static_cast<int>(std::floor(50 * k + X + 0.5)));
    }};
}
// The page size (points) that holds the raster echo's picture, and the resolution.
inline constexpr int kEchoPageWidth = 640, kEchoPageHeight = 800, kEchoDpi = 60;

// The world-to-device map of the picture (IXOF + s x, IYOF + s y).
struct Scale {
    double ixof = 0, iyof = 0, s = 1;
    P2 dev(P2 w) const { return {ixof + s * w.x, iyof + s * w.y}; }
    P2 world(P2 d) const { return {(d.x - ixof) / s, (d.y - iyof) / s}; }
};

// The scale of a picture of the mesh box [X1, X2] x [Y1, Y2] as the displays lay it out:
// the box is 78 % of the picture's width and 90 % of its height (single-precision factors),
// the picture fitted into 600 by 480 device units at a whole number of units per world unit,
// centred (the real scale where a world unit is less than a device unit).
inline Scale layout_scale(double x1, double x2, double y1, double y2) {
    const double DX = (x2 - x1) / static_cast<double>(0.78f), DY = (y2 - y1) / static_cast<double>(0.9f);
    const double xmin = x1 - static_cast<double>(0.05f) * DX, xmax = x2 + static_cast<double>(0.17f) * DX;
    const double ymin = y1 - static_cast<double>(0.05f) * DY, ymax = y2 + static_cast<double>(0.05f) * DY;
    const double w = xmax - xmin, h = ymax - ymin;
    const double q = h / 480 > w / 600 ? 480 / h : 600 / w;
    const double s = q >= 1 ? std::trunc(q) : q;
    return {std::trunc(0.5 * (600 - s * w) - s * xmin), std::trunc(0.5 * (480 - s * h) - s * ymin), s};
}

// What a picture of elements ELS shows where: the element under a device point, the
// distance to the nearest element side, and whether the point lies on the legend column.
struct Scene {
    std::vector<Shape> els;
    Scale sc;
    // The legend column in world coordinates, NCELLS cells from the bottom (0: none).
    double bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;
    int ncells = 0;

    // The scene of elements ELS laid out from their box, with a legend of NCELLS cells.
    static Scene of(const std::vector<Shape>& els, int ncells) {
        Scene sc;
        sc.els = els;
        double x1 = 1e300, x2 = -1e300, y1 = 1e300, y2 = -1e300;
        for (const auto& e : els)
            for (const auto& p : e.v) x1 = std::min(x1, p.x), x2 = std::max(x2, p.x), y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
        sc.sc = layout_scale(x1, x2, y1, y2);
        const double DX = (x2 - x1) / static_cast<double>(0.78f);
        sc.bx1 = x2 + static_cast<double>(0.05f) * DX;
        sc.bx2 = x2 + static_cast<double>(0.12f) * DX;
        sc.by1 = y1;
        sc.by2 = y2;
        sc.ncells = ncells;
        return sc;
    }

    int element_at(P2 d) const {
        const P2 w = sc.world(d);
        for (std::size_t e = 0; e < els.size(); ++e)
            if (inside(w, els[e].v)) return static_cast<int>(e);
        return -1;
    }
    // Device distance from D to the nearest element side.
    double side_dist(P2 d) const {
        double best = 1e300;
        for (const auto& e : els)
            for (std::size_t i = 0; i < e.v.size(); ++i)
                best = std::min(best, seg_dist(d, sc.dev(e.v[i]), sc.dev(e.v[(i + 1) % e.v.size()])));
        return best;
    }
    // Whether D lies within the legend column widened by MARGIN device units.
    bool on_legend(P2 d, double margin) const {
        if (ncells == 0) return false;
        const P2 a = sc.dev({bx1, by1}), b = sc.dev({bx2, by2});
        return d.x >= a.x - margin && d.x <= b.x + margin && d.y >= a.y - margin && d.y <= b.y + margin;
    }
    // Calls F(D) for the centre of every device square of the window.
    template <class F>
    static void each_square(F&& f) {
        for (int X = 0; X < 600; ++X)
            for (int Y = 0; Y < 480; ++Y) f(X, Y, P2{X + 0.5, Y + 0.5});
    }
};

// Counts of what a check found wrong, reported with the first example of each kind.
struct Faults {
    std::vector<std::string> kinds;
    std::vector<int> counts;
    std::vector<std::string> first;
    void add(const std::string& kind, const std::string& where) {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) {
                ++counts[i];
                return;
            }
        kinds.push_back(kind), counts.push_back(1), first.push_back(where);
    }
    std::string text() const {
        std::ostringstream o;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            o << kinds[i] << ": " << counts[i] << " (first at " << first[i] << ")\n";
        return o.str();
    }
    bool empty() const { return kinds.empty(); }
};

inline std::string at_text(int X, int Y, const Rgb& c) {
    return std::to_string(X) + "," + std::to_string(Y) + " " + rgb_text(c);
}

// The sides of every element lie in the window and are black within one unit of their
// device lines.
inline void check_sides(const Picture& pic, const Scene& sc, Faults& f) {
    for (const auto& e : sc.els)
        for (std::size_t i = 0; i < e.v.size(); ++i) {
            const P2 a = sc.sc.dev(e.v[i]), b = sc.sc.dev(e.v[(i + 1) % e.v.size()]);
            const int n = static_cast<int>(std::ceil(2 * std::hypot(b.x - a.x, b.y - a.y)));
            for (int k = 0; k <= n; ++k) {
                const P2 p{a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
                if (p.x < 0 || p.x > 600 || p.y < 0 || p.y > 480)
                    f.add("side outside the window", std::to_string(p.x) + "," + std::to_string(p.y));
                else if (!pic.near(p, {0, 0, 0}))
                    f.add("side not black", std::to_string(p.x) + "," + std::to_string(p.y));
            }
        }
}

// The legend: cell i (from the bottom) shows CELL(i) away from its borders.
inline void check_legend(const Picture& pic, const Scene& sc, const std::function<Rgb(int)>& cell, Faults& f) {
    const P2 a = sc.sc.dev({sc.bx1, sc.by1}), b = sc.sc.dev({sc.bx2, sc.by2});
    const double h = (b.y - a.y) / sc.ncells;
    Scene::each_square([&](int X, int Y, P2 d) {
        if (d.x < a.x + kClear || d.x > b.x - kClear || d.y < a.y + kClear || d.y > b.y - kClear) return;
        const double r = (d.y - a.y) / h;
        const int i = static_cast<int>(r) + 1;
        if (r - (i - 1) < kClear / h || i - r < kClear / h) return;  // a cell border
        const Rgb c = pic.at(X, Y);
        if (!same_rgb(c, cell(i))) f.add("legend cell " + std::to_string(i) + " in another colour", at_text(X, Y, c));
    });
}

// Inside the mesh no square is white where FILLED(D) holds; outside it and the legend every
// square is white.
inline void check_extent(const Picture& pic, const Scene& sc, Faults& f,
                         const std::function<bool(P2)>& filled = [](P2) { return true; }) {
    Scene::each_square([&](int X, int Y, P2 d) {
        const bool in = sc.element_at(d) >= 0;
        const Rgb c = pic.at(X, Y);
        const bool white = same_rgb(c, {255, 255, 255});
        if (in && white && filled(d)) f.add("white inside the mesh", at_text(X, Y, c));
        if (!in && !white && sc.side_dist(d) > kClear && !sc.on_legend(d, kClear))
            f.add("marked outside the mesh and the legend", at_text(X, Y, c));
    });
}

// The mesh display: every element in its colour COLOUR(e) away from its sides.
inline void check_mesh_picture(const Picture& pic, const Scene& sc, const std::function<Rgb(int)>& colour,
                               const std::function<Rgb(int)>& legend_cell, Faults& f) {
    Scene::each_square([&](int X, int Y, P2 d) {
        const int e = sc.element_at(d);
        if (e < 0 || sc.side_dist(d) <= kClear) return;
        const Rgb c = pic.at(X, Y);
        if (!same_rgb(c, colour(e))) f.add("element " + std::to_string(e) + " in another colour", at_text(X, Y, c));
    });
    check_sides(pic, sc, f);
    check_legend(pic, sc, legend_cell, f);
    check_extent(pic, sc, f);
}

// A linear field u = c0 + cx x + cy y over the world.
struct Linear {
    double c0 = 0, cx = 0, cy = 0;
    double at(P2 w) const { return c0 + cx * w.x + cy * w.y; }
    // Device distance from D to the line u = L.
    double dev_dist(const Scale& s, P2 d, double L) const {
        return std::abs(at(s.world(d)) - L) / std::hypot(cx, cy) * s.s;
    }
};

// The colour contour map of U with NLEVEL bands over [FMIN, FMAX]: a square where U lies in
// band k, farther than kClear from the band's levels and the sides, shows
// BAND(k), one where U lies below FMIN stays white; the legend shows the bands from the
// bottom; no square is white where U is at least FMIN.
inline void check_colour_map(const Picture& pic, const Scene& sc, const Linear& u, double fmin, double fmax, int nlevel,
                             const std::function<Rgb(int)>& band, Faults& f) {
    const double dl = (fmax - fmin) / nlevel;
    Scene::each_square([&](int X, int Y, P2 d) {
        if (sc.element_at(d) < 0 || sc.side_dist(d) <= kClear) return;
        const double v = u.at(sc.sc.world(d));
        const Rgb c = pic.at(X, Y);
        if (v < fmin) {
            if (u.dev_dist(sc.sc, d, fmin) > kClear && !same_rgb(c, {255, 255, 255}))
                f.add("filled below the lowest level", at_text(X, Y, c));
            return;
        }
        const int k = std::clamp(static_cast<int>(std::floor((v - fmin) / dl)) + 1, 1, nlevel);
        if (u.dev_dist(sc.sc, d, fmin + (k - 1) * dl) <= kClear || u.dev_dist(sc.sc, d, fmin + k * dl) <= kClear) return;
        if (!same_rgb(c, band(k))) f.add("band " + std::to_string(k) + " in another colour", at_text(X, Y, c));
    });
    check_sides(pic, sc, f);
    check_legend(pic, sc, band, f);
    check_extent(pic, sc, f, [&](P2 d) { return u.at(sc.sc.world(d)) >= fmin; });
}

// The mono contour map: black within one unit of the lines of levels FIRST to NLEVEL - 1
// (level l at FMIN + l (FMAX - FMIN) / NLEVEL) inside the mesh, and no black square inside
// an element away from those lines and the sides.
inline void check_mono_map(const Picture& pic, const Scene& sc, const Linear& u, double fmin, double fmax, int nlevel,
                           Faults& f, int first = 1) {
    const double dl = (fmax - fmin) / nlevel;
    Scene::each_square([&](int X, int Y, P2 d) {
        if (sc.element_at(d) < 0) return;
        // A point of an interior level's line, clear of the sides: black near it.
        const double v = u.at(sc.sc.world(d));
        const double r = (v - fmin) / dl;
        const int lev = static_cast<int>(std::lround(r));
        const bool on_line = lev >= first && lev <= nlevel - 1 && u.dev_dist(sc.sc, d, fmin + lev * dl) < 0.5;
        if (on_line && sc.side_dist(d) > kClear && !pic.near(d, {0, 0, 0}))
            f.add("level " + std::to_string(lev) + " not drawn", at_text(X, Y, pic.at(X, Y)));
        if (sc.side_dist(d) <= kClear) return;
        double nearest = 1e300;
        for (int l = first; l <= nlevel - 1; ++l) nearest = std::min(nearest, u.dev_dist(sc.sc, d, fmin + l * dl));
        const Rgb c = pic.at(X, Y);
        if (nearest > kClear && same_rgb(c, {0, 0, 0})) f.add("black away from the levels and sides", at_text(X, Y, c));
    });
    check_sides(pic, sc, f);
    Scene none = sc;
    none.ncells = 0;
    check_extent(pic, none, f, [](P2) { return false; });
}

}  // namespace test
