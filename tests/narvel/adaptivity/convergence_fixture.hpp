// Test support for the reference-mesh and convergence tools: a mesh from the generator in a
// fresh directory with the tables the breaks and the gather need, the readers' cards and the
// pauses both taken from the terminal, and E = (-y, x) in the nodes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "narvel/adaptivity/convergence.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/generator/gen_fixture.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"

namespace convfix {

using zc = std::complex<double>;
using gentest::E;
using gentest::N;

inline geomtest::Model unit_square() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({1.0, 1.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_rectangle({1, 2, 3, 4});
    return m;
}

// The unit square (rectangle 1) and the triangle (1,0), (2,0.5), (1,1) sharing x = 1.
inline geomtest::Model square_and_triangle() {
    geomtest::Model m = unit_square();
    m.add_point({2.0, 0.5});
    m.add_curve(2, 5);
    m.add_curve(5, 3);
    m.add_triangle({-2, 5, 6});
    return m;
}

// Two unit squares side by side: rectangle 1 on [0,1]^2, rectangle 2 on [1,2] x [0,1].
inline geomtest::Model two_squares() {
    geomtest::Model m;
    for (int i = 0; i <= 2; ++i) m.add_point({double(i), 0.0});
    for (int i = 0; i <= 2; ++i) m.add_point({double(i), 1.0});
    const int b1 = m.add_curve(1, 2), b2 = m.add_curve(2, 3);
    const int t1 = m.add_curve(5, 4), t2 = m.add_curve(6, 5);
    const int v0 = m.add_curve(1, 4), v1 = m.add_curve(2, 5), v2 = m.add_curve(3, 6);
    m.add_rectangle({b1, v1, t1, -v0});
    m.add_rectangle({b2, v2, t2, -v1});
    return m;
}

// A triangle with the corners C1, C2, C3.
inline geomtest::Model triangle(std::array<double, 2> c1, std::array<double, 2> c2, std::array<double, 2> c3) {
    geomtest::Model m;
    for (const auto& c : {c1, c2, c3}) m.add_point({c[0], c[1]});
    for (int k = 1; k <= 3; ++k) m.add_curve(k, k % 3 + 1);
    m.add_triangle({1, 2, 3});
    return m;
}

inline gentest::Section rects(std::vector<gentest::Rect> r, int maxnods = 500, int maxeles = 200) {
    gentest::Section s;
    s.rect = std::move(r);
    s.maxnods = maxnods;
    s.maxeles = maxeles;
    return s;
}
inline gentest::Section tris(std::vector<gentest::Tri> t, int maxnods = 500, int maxeles = 200) {
    gentest::Section s;
    s.tri = std::move(t);
    s.maxnods = maxnods;
    s.maxeles = maxeles;
    return s;
}

// The mesh and the services; the readers read their cards from the terminal.
struct Mesh {
    test::TempDir dir;
    explicit Mesh(geomtest::Model model, const gentest::Section& s) {
        const gentest::Outcome o = gentest::run(std::move(model), s);
        EXPECT_EQ(o.status, -1) << o.term;
        {
            rt::TerminalRedirect quiet;
            narvel::setcnstr();
            narvel::setcnstrt();
            narvel::setcnstrq();
            narvel::cnst1em();
            narvel::cnst2em();
        }
        narvel::refinement_services().solelmem = [](int nel, rt::fmat<zc> Z) {
            narvel::solelmem(nel, rt::fvec<zc>(Z.data(), Z.ncol()));
        };
        narvel::constraint_services().nodcor = narvel::nodcor;
        ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
        narvel::cerrtrue = {};
        narvel::cnadres = {};
        narvel::cexactem.IROUT1 = 100;
        narvel::cexactem.IPROB = 2;
        rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
    }
    ~Mesh() {
        rt::units().close(narvel::cinout.NOUT);
        narvel::refinement_services() = {};
        narvel::constraint_services() = {};
        narvel::cerrtrue = {};
        narvel::cexactem = {};
    }
};

inline std::array<double, 2> rotation(double x, double y) { return {-y, x}; }

// A linear FIELD (by default E = (-y, x)) in the nodes of the initial mesh: on a straight side
// from a to b (a the end with the lower vertex node number) the tangential trace is linear,
// E(a).(b - a) at a and E(b).(b - a) at b; the higher functions and the middle nodes hold 0.
inline void set_field(const std::function<std::array<double, 2>(double, double)>& field = rotation) {
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k)
        for (int j = 1; j <= N(k).zdofs.cols(); ++j) N(k).zdofs(1, j) = 0.0;
    for (int e = 1; e <= ds.NRELIS; ++e) {
        const int n = gentest::nsides(e);
        for (int s = 1; s <= n; ++s) {
            int va = gentest::vertex(e, s), vb = gentest::vertex(e, s % n + 1);
            if (va > vb) std::swap(va, vb);
            const double ax = N(va).coord(1, 1), ay = N(va).coord(2, 1), bx = N(vb).coord(1, 1), by = N(vb).coord(2, 1);
            const auto ea = field(ax, ay), eb = field(bx, by);
            auto& z = N(gentest::midside(e, s)).zdofs;
            z(1, 1) = ea[0] * (bx - ax) + ea[1] * (by - ay);
            z(1, 2) = eb[0] * (bx - ax) + eb[1] * (by - ay);
        }
    }
}

// The bounding box [x0, x1] x [y0, y1] of an element's vertices.
struct Box {
    double x0, x1, y0, y1;
};
inline Box box(int nel) {
    Box b{1e300, -1e300, 1e300, -1e300};
    for (int k = 1; k <= gentest::nsides(nel); ++k) {
        const auto& c = N(gentest::vertex(nel, k)).coord;
        b.x0 = std::min(b.x0, c(1, 1));
        b.x1 = std::max(b.x1, c(1, 1));
        b.y0 = std::min(b.y0, c(2, 1));
        b.y1 = std::max(b.y1, c(2, 1));
    }
    return b;
}

// The numbers after TEXT on the first line of OUT that holds it (from position FROM on).
inline std::vector<double> numbers_after(const std::string& out, const std::string& text, std::size_t from = 0) {
    std::vector<double> v;
    const std::size_t p = out.find(text, from);
    if (p == std::string::npos) return v;
    const std::size_t e = out.find('\n', p);
    std::istringstream in(out.substr(p + text.size(), e - p - text.size()));
    for (double d; in >> d;) v.push_back(d);
    return v;
}

}  // namespace convfix
