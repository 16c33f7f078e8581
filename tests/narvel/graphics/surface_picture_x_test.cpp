// The solution surface picture on a private X server, a plane mesh seen from above: the window's
// pixels and the rendered PostScript echo compared with the elements, the colours of their
// orders and the bands of a multiplier linear in x and y, computed here from the vertices.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/surface_fixture.hpp"
#include "narvel/graphics/x_fixture.hpp"

namespace {

using Px = std::array<double, 2>;  // a window point (device units, y upwards)

// The pictures shown to readers are these files of the tests: when FE2D_EXAMPLE_DIR names a
// folder (scripts/surface-pictures.sh), FILE is copied there as NAME.
void surface_keep_for_readers(const std::string& file, const std::string& name) {
    const char* dir = std::getenv("FE2D_EXAMPLE_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::filesystem::copy_file(file, std::filesystem::path(dir) / name, std::filesystem::copy_options::overwrite_existing);
}

double surface_seg_distance(const Px& p, const Px& a, const Px& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

bool surface_inside(const Px& p, const std::vector<Px>& q) {
    for (std::size_t i = 0; i < q.size(); ++i) {
        const Px& a = q[i];
        const Px& b = q[(i + 1) % q.size()];
        if ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) < 0) return false;
    }
    return true;
}

// One element of the mesh: its vertices (counterclockwise) and uniform order.
struct El {
    const char* type;
    std::vector<Px> v;
    int p;
};

// The field shown by levels: the multiplier p = 0.5 + 2 x - 1.5 y.
double field(const Px& w) { return 0.5 + 2 * w[0] - 1.5 * w[1]; }

class SurfaceX : public test::XWindowTest {
protected:
    void SetUp() override {
        XWindowTest::SetUp();
        test::reset_picture_blocks();
        narvel::clsvisid = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        mesh = std::make_unique<meshfix::TestMesh>(400, 60);
        narvel::data_structure2D.NDIMEN = 2;
        for (const El& e : els) {
            std::vector<meshfix::Pt> v;
            for (const Px& q : e.v) v.push_back({q[0], q[1]});
            const int nel = mesh->add_initial(e.type, v);
            auto& r = meshfix::TestMesh::E(nel);
            const bool tri = std::string(e.type) == "trian";
            for (int k = tri ? 4 : 5; k <= (tri ? 6 : 8); ++k) r.nodes(k) = -e.p;
            r.nodes(tri ? 7 : 9) = tri ? -e.p : -11 * e.p;
        }
        narvel::constraint_services().nodcor = [this](int NEL, rt::fmat<double> XNOD) {
            const auto& v = mesh->vertices(NEL);
            for (std::size_t k = 0; k < v.size(); ++k) {
                XNOD(1, static_cast<long>(k) + 1) = v[k].x;
                XNOD(2, static_cast<long>(k) + 1) = v[k].y;
            }
        };
        narvel::display_services().solelmem = [this](int NEL, rt::fvec<std::complex<double>> ZSOL) {
            for (long k = 1; k <= ZSOL.size(); ++k) ZSOL(k) = 0.0;
            const El& e = els[static_cast<std::size_t>(NEL - 1)];
            const int ne = test::field_dofs(e.v.size() == 3, e.p);
            for (std::size_t k = 0; k < e.v.size(); ++k) ZSOL(ne + static_cast<long>(k) + 1) = field(e.v[k]);
        };
    }
    void TearDown() override {
        narvel::constraint_services() = {};
        narvel::display_services() = {};
        test::reset_picture_blocks();
        mesh.reset();
        XWindowTest::TearDown();
    }

    // Runs graphem with ANSWERS while the user clicks whenever asked.
    int run(const std::string& answers) {
        term.feed(answers);
        test::WindowClicker clicker(server.display());
        EXPECT_TRUE(clicker.connected());
        return test::stop_status([] { narvel::graphem(); });
    }

    // The window rule of the picture: the listed pieces span the mesh.
    test::WindowRule rule() const { return test::WindowRule(600, 480, 0, 2, 0, 1.8); }
    std::vector<Px> window_corners(const El& e) const {
        std::vector<Px> out;
        for (const Px& q : e.v) {
            const auto w = rule().map(q[0], q[1]);
            out.push_back({w[0], w[1]});
        }
        return out;
    }
    // The element under window point P (-1 outside the mesh) and the distance to the nearest
    // element side.
    int element_at(const Px& p, double& side) const {
        side = 1e30;
        int found = -1;
        for (std::size_t e = 0; e < els.size(); ++e) {
            const auto c = window_corners(els[e]);
            for (std::size_t i = 0; i < c.size(); ++i) side = std::min(side, surface_seg_distance(p, c[i], c[(i + 1) % c.size()]));
            if (surface_inside(p, c)) found = static_cast<int>(e);
        }
        return found;
    }
    // The label of element E: the window point where its number is written (the label piece's
    // corner mean), from its cell (2, 2) of a 4 by 4 cut.
    Px label(const El& e) const {
        const bool tri = e.v.size() == 3;
        // Master corners of piece L = 2 of cell (2, 2): anti-diagonal in a triangle, main
        // diagonal in a quadrilateral, in units of 1/4.
        const std::array<Px, 3> xi = tri ? std::array<Px, 3>{{{2, 1}, {2, 2}, {1, 2}}} : std::array<Px, 3>{{{1, 1}, {2, 2}, {1, 2}}};
        Px m{0, 0};
        for (const Px& c : xi) {
            const double s = c[0] / 4, t = c[1] / 4;
            Px w{};
            if (tri) {
                w = {e.v[0][0] + s * (e.v[1][0] - e.v[0][0]) + t * (e.v[2][0] - e.v[0][0]),
                     e.v[0][1] + s * (e.v[1][1] - e.v[0][1]) + t * (e.v[2][1] - e.v[0][1])};
            } else {
                const double f[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
                for (int k = 0; k < 4; ++k) w[0] += f[k] * e.v[static_cast<std::size_t>(k)][0], w[1] += f[k] * e.v[static_cast<std::size_t>(k)][1];
            }
            const auto q = rule().map(w[0], w[1]);
            m[0] += q[0] / 3, m[1] += q[1] / 3;
        }
        return m;
    }
    // Whether window point P lies in the box where a number may be written.
    bool near_label(const Px& p) const {
        for (const El& e : els) {
            const Px l = label(e);
            if (p[0] > l[0] - 20 && p[0] < l[0] + 30 && p[1] > l[1] - 20 && p[1] < l[1] + 25) return true;
        }
        return false;
    }

    void grab() { all_ = pixels(0, 0, 600, 480); }
    // The pixel of window point P (y upwards).
    unsigned long at(const Px& p) const {
        const int x = static_cast<int>(std::floor(p[0])), row = 479 - static_cast<int>(std::floor(p[1]));
        return all_[static_cast<std::size_t>(row * 600 + x)];
    }
    // The print colour of colour number C.
    static std::array<int, 3> print(int c) {
        const auto& W = narvel::coltab.W;
        return {W(201 + c), W(801 + c), W(501 + c)};
    }
    // The page point of window point P on the rendered echo.
    static Px on_page(const Px& p) { return {50 + 1.2 * p[1], 750 - 1.2 * p[0]}; }

    // Checks the pixels of the picture area and the legend: inside an element, away from its
    // sides, its labels and whatever SKIP says, window and page show WANT(element, point) (a
    // colour number); the sides are black on both.
    template <class Want, class Skip>
    void check(const std::string& file, Want want, Skip skip, const std::vector<int>& legend, double legend_dy) {
        grab();
        const test::Rendered r = test::render(file);
        int wrong = 0, wrong_page = 0, checked = 0;
        std::string first;
        for (int x = 24; x < 552; x += 2)
            for (int y = 24; y < 456; y += 2) {
                const Px p{x + 0.5, y + 0.5};
                double side = 0;
                const int e = element_at(p, side);
                if (e < 0 || side <= 2.5 || near_label(p) || skip(p)) continue;
                const int c = want(e, p);
                ++checked;
                if (at(p) != colour(c)) {
                    if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
                }
                // The page: 1.2 points per window unit, sampled away from the pixel borders.
                if (side > 3.5 && r.page.at(on_page(p)[0], on_page(p)[1]) != print(c)) ++wrong_page;
            }
        EXPECT_GT(checked, 5000);
        EXPECT_EQ(wrong, 0) << "first at " << first;
        EXPECT_EQ(wrong_page, 0);
        // The element sides in black, within one pixel (window) and two points (page).
        for (const El& e : els) {
            const auto c = window_corners(e);
            for (std::size_t i = 0; i < c.size(); ++i) {
                const Px a = c[i], b = c[(i + 1) % c.size()];
                const int n = static_cast<int>(std::hypot(b[0] - a[0], b[1] - a[1]));
                int missing = 0;
                for (int s = 0; s <= n; ++s) {
                    const Px q{a[0] + (b[0] - a[0]) * s / n, a[1] + (b[1] - a[1]) * s / n};
                    bool black = false;
                    for (int dx = -1; dx <= 1 && !black; ++dx)
                        for (int dy = -1; dy <= 1 && !black; ++dy) black = at({q[0] + dx, q[1] + dy}) == colour(1);
                    missing += black ? 0 : 1;
                }
                EXPECT_EQ(missing, 0) << "side " << i;
                EXPECT_EQ(test::missing_along(r.page, on_page(a)[0], on_page(a)[1], on_page(b)[0], on_page(b)[1]), 0);
            }
            // The number: black marks around the label.
            const Px l = label(e);
            int black = 0;
            for (int dx = -12; dx <= 18; ++dx)
                for (int dy = -8; dy <= 12; ++dy) black += at({l[0] + dx, l[1] + dy}) == colour(1) ? 1 : 0;
            EXPECT_GT(black, 5) << "the number of element at " << l[0] << "," << l[1];
            // On the page too, over whatever was filled after the labelled piece.
            int dark = 0;
            for (int dx = -12; dx <= 18; ++dx)
                for (int dy = -8; dy <= 12; ++dy) {
                    const Px q = on_page({l[0] + dx, l[1] + dy});
                    const auto c = r.page.at(q[0], q[1]);
                    dark += c[0] < 100 && c[1] < 100 && c[2] < 100 ? 1 : 0;
                }
            EXPECT_GT(dark, 5) << "the number of element at " << l[0] << "," << l[1] << " on the page";
        }
        // The legend column from x = 564 to 588, boxes of LEGEND_DY from y = 72.
        for (std::size_t i = 0; i < legend.size(); ++i) {
            const Px p{576, 72 + legend_dy * (static_cast<double>(i) + 0.5)};
            EXPECT_EQ(at(p), colour(legend[i])) << "legend box " << i + 1;
            if (legend_dy > 4) {
                EXPECT_EQ(r.page.at(on_page(p)[0], on_page(p)[1]), print(legend[i])) << "legend box " << i + 1;
            }
        }
    }

    // Two squares and two triangles of different orders: the strip [0, 2] x [0, 1] and the
    // roof over it up to y = 1.8.
    std::vector<El> els{{"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                        {"quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 3},
                        {"trian", {{0, 1}, {1, 1}, {0, 1.8}}, 2},
                        {"trian", {{1, 1}, {2, 1}, {1, 1.8}}, 4}};
    std::unique_ptr<meshfix::TestMesh> mesh;
    std::vector<unsigned long> all_;
};

// Colouring by order: each element in the colour of its order, black sides and numbers, the
// legend of the eight order colours.
TEST_F(SurfaceX, ColouringByOrder) {
    card("GRAPH,LASER=ORDERS");
    ASSERT_EQ(run("6\n1\n1\nx\n0\n0\n"), -1);
    const auto& W = narvel::coltab.W;
    std::vector<int> legend;
    for (int i = 1; i <= 8; ++i) legend.push_back(W(i + 2));
    check(
        "ORDERS", [&](int e, const Px&) { return W(els[static_cast<std::size_t>(e)].p + 2); }, [](const Px&) { return false; },
        legend, (480 - 4 * 24) / 8.0);
    surface_keep_for_readers("ORDERS", "orders.ps");
}

// Colouring by levels of the multiplier: each band in its ramp colour where the field lies in
// it, away from the level lines by one pixel; the legend of 165 ramp colours.
TEST_F(SurfaceX, ColouringByLevels) {
    card("GRAPH,LASER=LEVELS");
    constexpr int NUMLEV = 6;
    ASSERT_EQ(run("6\n1\n2\n" + std::to_string(NUMLEV) + "\n3\nx\n1\n0\n0\n"), -1);
    const auto& W = narvel::coltab.W;
    // The range: the field's extremes at the vertices (0, 1.8) and (2, 0).
    const double lo = field({0, 1.8}), hi = field({2, 0});
    const double step = (hi - lo) / NUMLEV;
    // One window unit in field values: the field's gradient times the world length of a unit.
    const test::WindowRule R = rule();
    const double per_unit = std::hypot(2.0, 1.5) * R.scale / R.half;
    auto value = [&](const Px& p) {
        const auto w = R.unmap(p[0], p[1]);
        return field({w[0], w[1]});
    };
    std::vector<int> legend;
    for (int i = 1; i <= 165; ++i) legend.push_back(W(i + 10));
    check(
        "LEVELS",
        [&](int, const Px& p) {
            const double u = value(p);
            int K = 0;
            for (int k = 0; k <= NUMLEV; ++k)
                if (u > lo + k * step) K = k + 1;
            return W(11 + K * 161 / (NUMLEV + 1));
        },
        [&](const Px& p) {
            const double u = value(p);
            for (int k = 0; k <= NUMLEV; ++k)
                if (std::abs(u - (lo + k * step)) <= per_unit) return true;
            return false;
        },
        legend, (480 - 4 * 24) / 165.0);
    surface_keep_for_readers("LEVELS", "levels.ps");
}

}  // namespace
