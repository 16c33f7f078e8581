// Test support for the initial mesh generator: a geometry model followed by a mesh section as
// "files/input", read by geomdat and hp2gen in a fresh working directory; and independent
// checks of the mesh that comes out (counts, Euler's relation, neighbours, the element maps
// against the figure maps, the area).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "narvel/mesh_data/chp2gen.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection_support.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace gentest {

struct Tri {
    int n = 1, p = 1, flag = 0;
};
struct Rect {
    int N1 = 1, N2 = 1, code = 11, flag = 0;
};

// The mesh section of "files/input".
struct Section {
    int mfrsol = 5000;
    int maxnods = 500, maxeles = 200, maxeqns = 1, nreqns = 1;
    std::vector<Tri> tri;
    std::vector<Rect> rect;
    std::vector<int> order;  // the figure order list; empty: triangles, then rectangles

    std::string text() const {
        std::ostringstream o;
        o << mfrsol << "\n" << maxnods << " " << maxeles << " " << maxeqns << " " << nreqns << "\n";
        for (const Tri& t : tri) o << t.n << " " << t.p << "\n" << t.flag << "\n";
        for (const Rect& r : rect) o << r.N1 << " " << r.N2 << " " << r.code << "\n" << r.flag << "\n";
        if (order.empty()) {
            for (std::size_t t = 1; t <= tri.size(); ++t) o << 10 * t + 1 << "\n";
            for (std::size_t r = 1; r <= rect.size(); ++r) o << 10 * r + 2 << "\n";
        } else {
            for (int nick : order) o << nick << "\n";
        }
        return o.str();
    }
};

// The tangential component of the constant field (EX, EY): the exact solution the tests
// install in place of the Maxwell subsystem's.
inline constexpr double EX = 0.75, EY = -1.25;
inline void install_constant_field() {
    narvel::maxwell_services().exactem = [](const std::array<double, 3>&, const std::array<double, 2>& RT,
                                            std::complex<double>& ZET, std::complex<double>& ZDETDS,
                                            std::complex<double>& ZEX3, std::complex<double>& ZEX4) {
        ZET = EX * RT[0] + EY * RT[1];
        ZDETDS = ZEX3 = ZEX4 = 0.0;
    };
}

// Fresh narvel state for a run of the generator.
inline void reset_state() {
    narvel::install_profile();
    narvel::cinout = {};
    ffld::narvel::cdebug = {};
    narvel::cgeom = {};
    narvel::cgeomr = {};
    narvel::data_structure2D = {};
    narvel::cnsubf = {};
    narvel::chp2gen = {};
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    install_constant_field();
    projtest::quadrature();
}

struct Outcome {
    int status = -1;   // -1 when hp2gen returned, else the status of the stop
    std::string term;  // the terminal
    std::string echo;  // "files/output"
};

// Runs geomdat and hp2gen on INPUT as "files/input" in the current directory; the units stay
// closed afterwards and the mesh stays in the tables.
inline Outcome run_input(const std::string& input) {
    reset_state();
    test::write_file("files/input", input);
    rt::units().open(narvel::cinout.NIN, rt::OpenSpec{.path = "files/input"});
    rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
    Outcome o;
    {
        rt::TerminalRedirect term;
        o.status = test::stop_status([] {
            narvel::geomdat();
            narvel::hp2gen();
        });
        o.term = term.output();
    }
    rt::units().close(narvel::cinout.NIN);
    rt::units().close(narvel::cinout.NOUT);
    o.echo = test::read_file("files/output");
    return o;
}

inline Outcome run(geomtest::Model model, const Section& s) {
    model.link();
    return run_input(model.text() + s.text());
}

using test::has;

// ---- The mesh --------------------------------------------------------------------------------

inline narvel::Element& E(int nel) { return narvel::data_structure2D.ELEMS(nel); }
inline narvel::Node& N(int nod) { return narvel::data_structure2D.NODES(nod); }
inline bool is_triangle(int nel) { return E(nel).type == "trian"; }
inline int nsides(int nel) { return is_triangle(nel) ? 3 : 4; }
inline int vertex(int nel, int k) { return E(nel).nodes(k); }
inline int midside(int nel, int s) { return E(nel).nodes(nsides(nel) + s); }
inline int middle(int nel) { return E(nel).nodes(is_triangle(nel) ? 7 : 9); }

// Orders of an element from its nodes, in shape2's layout.
inline std::vector<int> orders(int nel) {
    std::vector<int> o;
    for (int s = 1; s <= nsides(nel); ++s) o.push_back(N(midside(nel, s)).order);
    o.push_back(N(middle(nel)).order);
    o.resize(5, 0);
    return o;
}

// The element's geometry coefficients (3 rows): vertices, sides in the element's direction
// (a side running from the larger node number to the smaller takes coefficient k times
// (-1)^(k-1)), middle.
inline std::vector<double> element_geometry(int nel) {
    std::vector<double> x;
    auto column = [&](const narvel::Node& node, int j, double sign) {
        for (int i = 1; i <= 3; ++i) x.push_back(i <= node.coord.rows() ? sign * node.coord(i, j) : 0.0);
    };
    const int ns = nsides(nel);
    for (int k = 1; k <= ns; ++k) column(N(vertex(nel, k)), 1, 1.0);
    for (int s = 1; s <= ns; ++s) {
        const bool reversed = vertex(nel, s) > vertex(nel, s % ns + 1);
        const narvel::Node& m = N(midside(nel, s));
        for (int k = 1; k <= m.coord.cols(); ++k) column(m, k, reversed && k % 2 == 0 ? -1.0 : 1.0);
    }
    const narvel::Node& c = N(middle(nel));
    for (int k = 1; k <= c.coord.cols(); ++k) column(c, k, 1.0);
    return x;
}

// Point and Jacobian determinant of the element map at the master point (x, y).
struct MapPoint {
    double x = 0, y = 0, det = 0;
};
inline MapPoint element_map(int nel, const std::vector<double>& XNOD, double x, double y) {
    std::array<double, narvel::kMaxShapeFunctions> V{};
    rt::Arr2<double, 2, narvel::kMaxShapeFunctions> D;
    int n = 0;
    std::vector<int> nord = orders(nel);
    narvel::shape2(is_triangle(nel) ? "trian" : "quadr", {x, y}, nord, n, V, D.view());
    MapPoint m;
    double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    for (int k = 0; k < n; ++k) {
        const double* c = &XNOD[static_cast<std::size_t>(3 * k)];
        m.x += c[0] * V[static_cast<std::size_t>(k)];
        m.y += c[1] * V[static_cast<std::size_t>(k)];
        j11 += c[0] * D(1, k + 1);
        j12 += c[0] * D(2, k + 1);
        j21 += c[1] * D(1, k + 1);
        j22 += c[1] * D(2, k + 1);
    }
    m.det = j11 * j22 - j12 * j21;
    return m;
}

// The area of the mesh: the element maps' Jacobians integrated with 10-point Gauss-Legendre
// rules (a collapsed square for triangles). MINDET receives the smallest Jacobian met.
inline double mesh_area(double* mindet = nullptr) {
    const auto& xg = narvel::cint.XIGAUS;
    const auto& wg = narvel::cint.WAGAUS;
    double area = 0.0, lo = 1e300;
    for (int nel = 1; nel <= narvel::data_structure2D.NRELES; ++nel) {
        const std::vector<double> XNOD = element_geometry(nel);
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b) {
                const double u = xg(a, 10), v = xg(b, 10), w = wg(a, 10) * wg(b, 10);
                MapPoint m = is_triangle(nel) ? element_map(nel, XNOD, u, v * (1.0 - u)) : element_map(nel, XNOD, u, v);
                const double jac = is_triangle(nel) ? 1.0 - u : 1.0;
                area += w * jac * m.det;
                lo = std::min(lo, m.det);
            }
    }
    if (mindet) *mindet = lo;
    return area;
}

// The largest distance between the element maps and the figure maps of the geometry model at a
// few master points of every element; the element's place in its figure comes from refel.
inline double map_deviation() {
    double worst = 0.0;
    const double pts[][2] = {{0.1, 0.2}, {0.5, 0.25}, {0.3, 0.6}, {0.7, 0.1}, {0.2, 0.2}, {0.45, 0.45}};
    for (int nel = 1; nel <= narvel::data_structure2D.NRELES; ++nel) {
        const std::vector<double> XNOD = element_geometry(nel);
        int nick = 0;
        std::array<double, 8> XSUB{};
        narvel::refel(nel, nick, rt::fmat<double>(XSUB.data(), 2, 4));
        const int f = nick / 10;
        for (const auto& p : pts) {
            double ref[2];
            if (is_triangle(nel)) {
                for (int i = 0; i < 2; ++i)
                    ref[i] = XSUB[static_cast<std::size_t>(i)] + p[0] * (XSUB[static_cast<std::size_t>(2 + i)] - XSUB[static_cast<std::size_t>(i)]) +
                             p[1] * (XSUB[static_cast<std::size_t>(4 + i)] - XSUB[static_cast<std::size_t>(i)]);
            } else {
                for (int i = 0; i < 2; ++i)
                    ref[i] = (1 - p[0]) * (1 - p[1]) * XSUB[static_cast<std::size_t>(i)] + p[0] * (1 - p[1]) * XSUB[static_cast<std::size_t>(2 + i)] +
                             p[0] * p[1] * XSUB[static_cast<std::size_t>(4 + i)] + (1 - p[0]) * p[1] * XSUB[static_cast<std::size_t>(6 + i)];
            }
            std::array<double, 3> X{};
            std::array<double, 9> D{};
            rt::TerminalRedirect quiet;  // the curved-triangle map reports every call
            if (is_triangle(nel))
                narvel::trian(f, ref, X.data(), D.data());
            else
                narvel::recta(f, ref, X.data(), D.data());
            const MapPoint m = element_map(nel, XNOD, p[0], p[1]);
            worst = std::max(worst, std::hypot(m.x - X[0], m.y - X[1]));
        }
    }
    return worst;
}

// The structural invariants of an initial mesh; failures are reported through gtest.
inline void check_structure(int figures_elements) {
    const auto& ds = narvel::data_structure2D;
    ASSERT_EQ(ds.NRELIS, figures_elements);
    ASSERT_EQ(ds.NRELES, figures_elements);
    // Every node slot 1..NRNODS is in use, the free chain starts right after them.
    EXPECT_EQ(ds.NPNODS, ds.NRNODS < ds.MAXNODS ? ds.NRNODS + 1 : 0);
    EXPECT_EQ(ds.NPELES, ds.NRELIS < ds.MAXELES ? ds.NRELIS + 1 : 0);
    int vertices = 0, midsides = 0;
    for (int n = 1; n <= ds.NRNODS; ++n) {
        if (N(n).type == "vert") ++vertices;
        if (N(n).type == "msid") ++midsides;
    }
    // Euler's relation for a simply connected domain.
    EXPECT_EQ(vertices - midsides + ds.NRELIS, 1);
    std::set<int> used;
    std::map<int, int> midside_uses;
    for (int nel = 1; nel <= ds.NRELIS; ++nel) {
        SCOPED_TRACE("element " + std::to_string(nel));
        EXPECT_LT(E(nel).nfather, 0);
        EXPECT_EQ(E(nel).kindrf, 0);
        const int ns = nsides(nel);
        for (int k = 1; k <= ns; ++k) EXPECT_EQ(N(vertex(nel, k)).type, "vert");
        for (int s = 1; s <= ns; ++s) EXPECT_EQ(N(midside(nel, s)).type, "msid");
        EXPECT_EQ(N(middle(nel)).type, is_triangle(nel) ? "mdlt" : "mdlq");
        for (int k = 1; k <= (ns == 3 ? 7 : 9); ++k) {
            ASSERT_GE(E(nel).nodes(k), 1);
            ASSERT_LE(E(nel).nodes(k), ds.NRNODS);
            used.insert(E(nel).nodes(k));
        }
        for (int s = 1; s <= ns; ++s) {
            ++midside_uses[midside(nel, s)];
            const int m = E(nel).neig(s);
            const int a = vertex(nel, s), b = vertex(nel, s % ns + 1);
            if (m == 0) continue;
            // The neighbour names this element across the same side, with the same end nodes
            // in the other direction and the same mid-side node.
            int back = 0;
            for (int t = 1; t <= nsides(m); ++t)
                if (E(m).neig(t) == nel) back = t;
            ASSERT_NE(back, 0) << "neighbour " << m;
            EXPECT_EQ(vertex(m, back), b);
            EXPECT_EQ(vertex(m, back % nsides(m) + 1), a);
            EXPECT_EQ(midside(m, back), midside(nel, s));
            // Flag digits only on the boundary.
            int digit = E(nel).bcond;
            for (int t = 1; t < s; ++t) digit /= 10;
            EXPECT_EQ(digit % 10, 0);
        }
    }
    EXPECT_EQ(static_cast<int>(used.size()), ds.NRNODS);  // no node left out
    // A mid-side node lies on one element (a boundary side, no neighbour) or on two (an inner
    // side, each the other's neighbour).
    for (int nel = 1; nel <= ds.NRELIS; ++nel)
        for (int s = 1; s <= nsides(nel); ++s) {
            const int uses = midside_uses[midside(nel, s)];
            EXPECT_TRUE(uses == 1 || uses == 2) << midside(nel, s);
            EXPECT_EQ(E(nel).neig(s) != 0, uses == 2) << "element " << nel << " side " << s;
        }
}

}  // namespace gentest
