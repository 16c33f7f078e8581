// Fixture of the solution surface picture: small plane meshes built in the element table, the
// element geometry from their vertices (straight sides), and a solution installed as a fake of
// the gather: the multiplier p given at the vertices (its vertex functions come first, so p is
// the linear interpolant of those values) and the field's dofs set directly.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/picture_fixture.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace test {

// The counts of field (E) and multiplier (P) dofs of an element of uniform order P.
inline int field_dofs(bool tri, int p) { return tri ? 6 * p + (p - 1) * (p - 2) : 4 * p + 2 * p * (p + 1) + 4; }
inline int multiplier_dofs(bool tri, int p) { return tri ? 3 * p + p * (p - 1) / 2 + 3 : 4 * p + p * p + 4; }

// A listed piece of a picture coloured by order: its code, its label and its corners (u, v).
struct Listed {
    int n = 0, code = 0, no = 0;
    std::array<std::array<double, 2>, 3> c{};
    int element() const { return code / 1000; }
    int colour() const { return code % 1000 / 10; }
    int bits() const { return code % 10; }
};

// The corners of RGTR slot K.
inline std::array<std::array<double, 2>, 3> slot(int K) {
    std::array<std::array<double, 2>, 3> c{};
    for (int v = 0; v < 3; ++v)
        c[static_cast<std::size_t>(v)] = {narvel::graphmod.RGTR(9 * K - 8 + 3 * v), narvel::graphmod.RGTR(9 * K - 7 + 3 * v)};
    return c;
}

inline std::vector<Listed> listed() {
    std::vector<Listed> out;
    for (int n = 1; n <= narvel::gparams.NPIECE; ++n) out.push_back({n, narvel::graphmod.IGTRCU(n), narvel::graphmod.IGTRNO(n), slot(n)});
    return out;
}

inline double area(const std::array<std::array<double, 2>, 3>& c) {
    return 0.5 * ((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0]));
}

class SurfaceTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        headless();
        narvel::clsvisid = {};
        narvel::cgrsurf = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::data_structure2D.NDIMEN = 2;
        narvel::constraint_services().nodcor = [this](int NEL, rt::fmat<double> XNOD) {
            const auto& v = mesh.vertices(NEL);
            for (std::size_t k = 0; k < v.size(); ++k) {
                XNOD(1, static_cast<long>(k) + 1) = v[k].x;
                XNOD(2, static_cast<long>(k) + 1) = v[k].y;
            }
        };
        narvel::display_services().solelmem = [this](int NEL, rt::fvec<std::complex<double>> ZSOL) {
            ++gathers;
            for (long k = 1; k <= ZSOL.size(); ++k) ZSOL(k) = 0.0;
            const bool tri = meshfix::TestMesh::E(NEL).type == "trian";
            const int p = order.at(NEL);
            const int ne = field_dofs(tri, p);
            if (pfield) {
                const auto& v = mesh.vertices(NEL);
                for (std::size_t k = 0; k < v.size(); ++k) ZSOL(ne + static_cast<long>(k) + 1) = pfield(v[k].x, v[k].y);
            }
            for (auto [k, z] : efield) ZSOL(k) = z;
        };
        narvel::display_services().solelm = [this](int, rt::fmat<double>) { ++scalar_gathers; };
        narvel::display_services().exact = [this](const std::array<double, 3>&, rt::fvec<double>) { ++exacts; };
    }
    void TearDown() override {
        narvel::constraint_services() = {};
        narvel::display_services() = {};
        narvel::clsvisid = {};
        PictureTest::TearDown();
    }

    // An element of uniform order P with the vertices V (counterclockwise); its nodes are
    // numbered 10 * element + k with node records of that order when there is room for them.
    int add(const std::string& type, std::vector<meshfix::Pt> v, int p = 1) {
        const int nel = mesh.add_initial(type, std::move(v));
        auto& e = meshfix::TestMesh::E(nel);
        const bool tri = type == "trian";
        const int nmid = tri ? 4 : 5, nlast = tri ? 7 : 9;
        for (int k = 1; k <= 9; ++k) e.nodes(k) = 0;
        if (10 * nel + 9 <= narvel::data_structure2D.MAXNODS) {
            for (int k = 1; k <= nlast; ++k) {
                e.nodes(k) = 10 * nel + k;
                narvel::data_structure2D.NODES(10 * nel + k).order = k < nmid ? 1 : (k == nlast && !tri ? 11 * p : p);
            }
        } else {
            for (int k = nmid; k <= nlast; ++k) e.nodes(k) = -(k == nlast && !tri ? 11 * p : p);
        }
        order[nel] = p;
        return nel;
    }

    // Calls F and returns the exit status of a stop, or -1.
    int status(const std::function<void()>& f) { return stop_status(f); }

    meshfix::TestMesh mesh{400, 60};
    std::map<int, int> order;
    std::function<std::complex<double>(double, double)> pfield;
    std::vector<std::pair<long, std::complex<double>>> efield;
    int gathers = 0, scalar_gathers = 0, exacts = 0;
};

}  // namespace test
