// Test support for the refinement routines on meshes made by the generator: small models,
// a mesh in a fresh directory with random node values and the element subsystem's gather,
// snapshots of the element and node records, and the trace switch of one routine.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "mesh_checker.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/generator/gen_fixture.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"

namespace refinefix {

using zc = std::complex<double>;
using checker::E;
using checker::N;

inline geomtest::Model triangle() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 3; ++k) m.add_curve(k, k % 3 + 1);
    m.add_triangle({1, 2, 3});
    return m;
}

// The unit square split along its diagonal (curve 5) into two triangles.
inline geomtest::Model two_triangles() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({1.0, 1.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_curve(1, 3);
    m.add_triangle({1, 2, -5});
    m.add_triangle({5, 3, 4});
    return m;
}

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

// The unit square (rectangle 1) and the triangle (1,0), (2,0.5), (1,1) sharing x = 1.
inline geomtest::Model square_and_triangle() {
    geomtest::Model m = unit_square();
    m.add_point({2.0, 0.5});
    m.add_curve(2, 5);
    m.add_curve(5, 3);
    m.add_triangle({-2, 5, 6});
    return m;
}

// A mesh from the generator in a fresh directory, random node values, the test gather, and
// "files/output" open for the refusals.
struct Mesh {
    test::TempDir dir;
    explicit Mesh(geomtest::Model model, const gentest::Section& s, unsigned seed = 7) {
        const gentest::Outcome o = gentest::run(std::move(model), s);
        EXPECT_EQ(o.status, -1) << o.term;
        {
            rt::TerminalRedirect quiet;
            narvel::setcnstr();
            narvel::setcnstrt();
            narvel::setcnstrq();
            // The father-to-son transfer tables, as the start-up builds them.
            narvel::cnst1em();
            narvel::cnst2em();
        }
        // The solution gather of the element subsystem, as the program installs it.
        narvel::refinement_services().solelmem = [](int nel, rt::fmat<zc> Z) {
            ASSERT_EQ(Z.ld(), 1);
            narvel::solelmem(nel, rt::fvec<zc>(Z.data(), Z.ncol()));
        };
        checker::fill_random(seed);
        rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
    }
    ~Mesh() { rt::units().close(narvel::cinout.NOUT); }
};

inline gentest::Section tris(std::vector<gentest::Tri> t) {
    gentest::Section s;
    s.tri = std::move(t);
    return s;
}
inline gentest::Section rects(std::vector<gentest::Rect> r) {
    gentest::Section s;
    s.rect = std::move(r);
    return s;
}

// A snapshot of every element and node record (node values included).
struct Snapshot {
    std::vector<std::string> rows;
    static Snapshot take() {
        Snapshot s;
        const auto& ds = narvel::data_structure2D;
        for (int e = 1; e <= ds.MAXELES; ++e) {
            const narvel::Element& r = E(e);
            std::string t = std::string(r.type.view()) + " " + std::to_string(r.bcond) + " " + std::to_string(r.nfather) + " " +
                            std::to_string(r.kindrf);
            for (int k = 1; k <= 9; ++k) t += " " + std::to_string(r.nodes(k));
            for (int k = 1; k <= 4; ++k) t += " " + std::to_string(r.neig(k)) + "/" + std::to_string(r.sons(k));
            s.rows.push_back(t);
        }
        for (int n = 1; n <= ds.MAXNODS; ++n) {
            const narvel::Node& r = N(n);
            std::string t = std::string(r.type.view()) + " " + std::to_string(r.order) + " " + std::to_string(r.bcond);
            for (int j = 1; j <= r.zdofs.cols(); ++j) t += " " + std::to_string(r.zdofs(1, j).real()) + "," + std::to_string(r.zdofs(1, j).imag());
            for (int j = 1; j <= r.coord.cols(); ++j)
                for (int i = 1; i <= r.coord.rows(); ++i) t += " " + std::to_string(r.coord(i, j));
            s.rows.push_back(t);
        }
        s.rows.push_back(std::to_string(ds.NRELES) + " " + std::to_string(ds.NRNODS) + " " + std::to_string(ds.NRFMT4S) + " " +
                         std::to_string(ds.NPELES) + " " + std::to_string(ds.NPNODS));
        return s;
    }
};

inline std::vector<zc> values(int nod) {
    std::vector<zc> v;
    for (int j = 1; j <= N(nod).zdofs.cols(); ++j) v.push_back(N(nod).zdofs(1, j));
    return v;
}

// Switches the trace of routine NAME to FLAG (the only breakpoint name of the run); the
// terminal answers the program's readers.
inline void trace(const char* name, int flag) {
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = name;
    gutil::cdbg.IPRINT(13) = flag;
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
}

}  // namespace refinefix
