// Fixture of the three-dimensional pictures: the device-layer fixture with the picture blocks
// reset, models of "files/input" read by geomdat, and the picture geometry computed here
// independently of the code under test (the observer frame, the window rule, which face of a
// box model a pixel sees).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/geometry/geom_harness.hpp"
#include "narvel/graphics/graphics_fixture.hpp"

namespace test {

inline void reset_picture_blocks() {
    narvel::gtransf = {};
    narvel::gscale1 = {};
    narvel::gscale2 = {};
    narvel::gwind1 = {};
    narvel::gwind2 = {};
    narvel::gparams = {};
    narvel::graphsp = {};
    narvel::csoldis = {};
    narvel::free_graphmod();
    narvel::cobject2 = {};
    narvel::cobject3 = {};
    narvel::clsvistr = {};
    narvel::cgeom = {};
    narvel::cgeomr = {};
    narvel::data_structure2D.NDIMEN = 0;
}

using V3 = std::array<double, 3>;

inline V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V3 unit(const V3& a) {
    const double n = std::sqrt(dot(a, a));
    return {a[0] / n, a[1] / n, a[2] / n};
}

// The picture axes of an observer G (model coordinates): w towards the observer, v the model's
// z axis made orthogonal to w (vertical in the picture), u = v x w.
struct Frame {
    V3 u, v, w;
    explicit Frame(const V3& G) {
        w = unit(G);
        const V3 z{0, 0, 1};
        const double c = dot(z, w);
        v = unit({z[0] - c * w[0], z[1] - c * w[1], z[2] - c * w[2]});
        u = cross(v, w);
    }
    std::array<double, 2> project(const V3& p) const { return {dot(p, u), dot(p, v)}; }
};

// The window rule: picture point (a, b) to the window of a layout W x H, for pictures whose
// listed points span [umin, umax] x [vmin, vmax] (one factor for both directions).
struct WindowRule {
    double M, A4, A5, E2, E3, scale, half, cu, cv;
    WindowRule(double W, double H, double umin, double umax, double vmin, double vmax) {
        M = 0.05 * H;
        A4 = W - 3 * M;
        A5 = H - 2 * M;
        E2 = (umax - umin) / 2;
        E3 = (vmax - vmin) / 2;
        if (E2 / E3 > A4 / A5) {
            scale = E2;
            half = A4 / 2;
        } else {
            scale = E3;
            half = A5 / 2;
        }
        cu = (umax + umin) / 2;
        cv = (vmax + vmin) / 2;
    }
    std::array<double, 2> map(double a, double b) const {
        return {(a - cu) / scale * half + A4 / 2 + M, (b - cv) / scale * half + A5 / 2 + M};
    }
    std::array<double, 2> unmap(double x, double y) const {
        return {(x - A4 / 2 - M) / half * scale + cu, (y - A5 / 2 - M) / half * scale + cv};
    }
};

// The window rule of a picture whose listed pieces span the outline of POINTS seen in FR.
inline WindowRule outline_rule(const Frame& fr, const std::vector<V3>& points, double W, double H) {
    double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
    for (const V3& p : points) {
        const auto uv = fr.project(p);
        umin = std::min(umin, uv[0]);
        umax = std::max(umax, uv[0]);
        vmin = std::min(vmin, uv[1]);
        vmax = std::max(vmax, uv[1]);
    }
    return WindowRule(W, H, umin, umax, vmin, vmax);
}

// Builds models of straight figures in space from their corner points: curves are shared
// between figures and created on first use.
struct Builder {
    geomtest::Model& m;
    std::map<std::array<double, 3>, int> points;
    std::map<std::pair<int, int>, int> curves;

    explicit Builder(geomtest::Model& model) : m(model) {}
    int point(const V3& p) {
        auto it = points.find(p);
        if (it != points.end()) return it->second;
        const int n = m.add_point({p[0], p[1], p[2]});
        points[p] = n;
        return n;
    }
    // The signed curve from A to B.
    int edge(const V3& a, const V3& b) {
        const int pa = point(a), pb = point(b);
        if (auto it = curves.find({pa, pb}); it != curves.end()) return it->second;
        if (auto it = curves.find({pb, pa}); it != curves.end()) return -it->second;
        const int c = m.add_curve(pa, pb);
        curves[{pa, pb}] = c;
        return c;
    }
    // A straight rectangle with the corners C in order; returns its nickname.
    int rectangle(const std::array<V3, 4>& c) {
        std::vector<int> e;
        for (int k = 0; k < 4; ++k) e.push_back(edge(c[static_cast<std::size_t>(k)], c[static_cast<std::size_t>((k + 1) % 4)]));
        return 10 * m.add_rectangle(e) + 2;
    }
    int triangle(const std::array<V3, 3>& c) {
        std::vector<int> e;
        for (int k = 0; k < 3; ++k) e.push_back(edge(c[static_cast<std::size_t>(k)], c[static_cast<std::size_t>((k + 1) % 3)]));
        return 10 * m.add_triangle(e) + 1;
    }
};

// A face of a box model: its corners (counter-clockwise seen from outside its block), the block
// whose face it is, and whether it is the block's second base.
struct BoxFace {
    std::array<V3, 4> c;
    int block = 0;
    bool second_base = false;
    int nick = 0;
    V3 normal() const { return cross(sub(c[1], c[0]), sub(c[3], c[0])); }
};

// Two unit cubes side by side, block 12 on [0,1]^3 and block 22 on [1,2] x [0,1]^2, sharing the
// face x = 1. Faces are given counter-clockwise seen from outside their block and listed in
// their blocks with sign +, except the bottoms (seen from inside, sign -) and the shared face
// in block 22 (seen from inside it, sign -). FACES receives every face once, the shared face
// as a face of block 12.
inline geomtest::Model two_boxes(std::vector<BoxFace>* faces = nullptr) {
    geomtest::Model m;
    m.ndim = m.mandim = 3;
    Builder b(m);
    std::vector<BoxFace> all;
    auto rect = [&](std::array<V3, 4> c, int block, bool second) {
        const int nick = b.rectangle(c);
        all.push_back({c, block, second, nick});
        return nick;
    };
    std::vector<int> sidesA, sidesB;
    for (int k = 0; k < 2; ++k) {
        const double x0 = k, x1 = k + 1.0;
        const int blk = 10 * (k + 1) + 2;
        const int bot = rect({V3{x0, 0, 0}, {x1, 0, 0}, {x1, 1, 0}, {x0, 1, 0}}, blk, false);
        const int top = rect({V3{x0, 0, 1}, {x1, 0, 1}, {x1, 1, 1}, {x0, 1, 1}}, blk, true);
        const int y0 = rect({V3{x0, 0, 0}, {x1, 0, 0}, {x1, 0, 1}, {x0, 0, 1}}, blk, false);
        const int xr = rect({V3{x1, 0, 0}, {x1, 1, 0}, {x1, 1, 1}, {x1, 0, 1}}, blk, false);
        const int y1 = rect({V3{x1, 1, 0}, {x0, 1, 0}, {x0, 1, 1}, {x1, 1, 1}}, blk, false);
        if (k == 0) {
            const int x0f = rect({V3{x0, 1, 0}, {x0, 0, 0}, {x0, 0, 1}, {x0, 1, 1}}, blk, false);
            sidesA = {-bot, top, y0, xr, y1, x0f};
        } else {
            // The lateral faces join the edges of the bases in their order; the fourth is the
            // shared face, turned away from this block.
            const int shared = sidesA[3];
            sidesB = {-bot, top, y0, xr, y1, -shared};
        }
    }
    m.brect.push_back({1, sidesA});
    m.brect.push_back({1, sidesB});
    if (faces) *faces = all;
    return m;
}

// The square [-1, 0] x [1, 2] and the quarter annulus 1 <= r <= 2 in the first quadrant, which
// share the segment from (0, 1) to (0, 2); seven curves, two of them quarter circles.
inline geomtest::Model square_and_annulus() {
    geomtest::Model m;
    m.add_point({1, 0});    // 1
    m.add_point({2, 0});    // 2
    m.add_point({0, 2});    // 3
    m.add_point({0, 1});    // 4
    m.add_point({-1, 2});   // 5
    m.add_point({-1, 1});   // 6
    m.add_curve(1, 2);             // 1
    m.add_curve(2, 3, -1, {0, 0}); // 2: r = 2
    m.add_curve(3, 4);             // 3: shared
    m.add_curve(1, 4, -1, {0, 0}); // 4: r = 1
    m.add_curve(3, 5);             // 5
    m.add_curve(5, 6);             // 6
    m.add_curve(6, 4);             // 7
    m.add_rectangle({1, 2, 3, -4}, 2);
    m.add_rectangle({-3, 5, 6, 7}, 1);
    return m;
}

// Reads model M as "files/input" with geomdat; the mesh dimension follows the model.
inline void load_model(geomtest::Model& m) {
    const geomtest::Outcome o = m.load();
    ASSERT_EQ(o.status, 0) << o.term;
    narvel::data_structure2D.NDIMEN = narvel::cgeom.NDIM;
}

// The lines of TEXT that begin (after the leading blank) with WORD.
inline int count_lines(const std::string& text, const std::string& word) {
    int n = 0;
    for (const std::string& l : lines_of(text))
        if (l.rfind(" " + word, 0) == 0) ++n;
    return n;
}

// TEXT cut at every line that begins with MARK: the parts after each mark.
inline std::vector<std::string> parts_after(const std::string& text, const std::string& mark) {
    std::vector<std::string> parts;
    for (const std::string& l : lines_of(text)) {
        if (l.rfind(" " + mark, 0) == 0) {
            parts.emplace_back();
            continue;
        }
        if (!parts.empty()) parts.back() += l + "\n";
    }
    return parts;
}

class PictureTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        reset_picture_blocks();
    }
    void TearDown() override {
        reset_picture_blocks();
        GraphicsTest::TearDown();
    }
    // No X window: the pictures go to the raster and to the PostScript echo only.
    void headless() { write_file("T4014", ""); }
};

}  // namespace test
