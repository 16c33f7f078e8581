// Helpers of the subdomain tests: fresh blocks, meshes of the builder, the frame boxes of the
// builder's elements and the final quarts of the last initial element quartered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"

namespace test {

constexpr int kS0 = 524288;

struct IBox {
    long x0, x1, y0, y1;
    long area() const { return (x1 - x0) * (y1 - y0); }
    bool inside(const IBox& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
    bool overlaps(const IBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    friend bool operator==(const IBox&, const IBox&) = default;
};

// Opens the subdomain file as the first quartering pass does: scratch, direct access.
inline void open_subdomain_unit() {
    rt::OpenSpec spec;
    spec.form = rt::Form::unformatted;
    spec.access = rt::Access::direct;
    spec.status = rt::Status::scratch;
    spec.recl = bostra::kSubdomainRecl;
    ASSERT_TRUE(rt::units().open(bostra::kSubdomainUnit, spec));
}

inline void reset_submesh() {
    bostra::reset_run_state();
    reset_ffld_blocks();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    bostra::datasq = {};
    bostra::csubme3 = {};
    bostra::csubwk.NWAIT = 0;
    bostra::csubwk.NRELEMI = 0;
    bostra::csubm4.NODTOT = 0;
    bostra::csubm4.NDBI = 0;
    bostra::cactside4 = {};
    bostra::subm5.NRCORN = 0;
    bostra::subm5.NHBAND = 0;
    rt::units().close(bostra::kSubdomainUnit);
}

// The frame box of active element NEL of the builder's mesh (unit squares).
inline IBox frame_box(const BostraMesh& m, int NEL) {
    const Rect& r = m.rect(NEL);
    const Rect& c = m.rect(m.ancestor(NEL));
    auto at = [](double v) { return std::lround(v * kS0); };
    return {at(r.x0 - c.x0), at(r.x1 - c.x0), at(r.y0 - c.y0), at(r.y1 - c.y0)};
}

// The final quarts of the tree in the quart block, in tree order.
inline std::vector<IBox> final_quarts() {
    std::vector<IBox> out;
    int q = 0;
    for (int i = 1; i <= bostra::datasq.NRELEMQ; ++i) {
        q = bostra::nelconq(q);
        int row = 0, a = 0, b = 0, c = 0, d = 0, s = 0;
        bostra::findnoq(q, row);
        bostra::decquart(19, bostra::csubwk.IQUART(row), a, b, c, d, s);
        out.push_back({a, b, c, d});
    }
    return out;
}

// The side-point record of initial element NEL on unit 14.
struct SideLists {
    std::vector<int> s[4];
};
inline SideLists read_lists(int NEL) {
    rt::Arr1<int, 4> nd;
    rt::Arr2<int, 60, 4> list;
    bostra::subrec_read(14, NEL, nd.view(), list.view());
    SideLists out;
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= nd(k); ++i) out.s[k - 1].push_back(list(i, k));
    return out;
}

// Builds an initial element refined uniformly LEVELS times into four (4^LEVELS elements).
inline void refine_uniformly(BostraMesh& m, int levels) {
    for (int l = 0; l < levels; ++l) {
        std::vector<std::pair<int, int>> cuts;
        for (int e : m.active()) cuts.push_back({e, 4});
        m.split_all(cuts);
    }
}

// Refines, keeping the mesh 1-irregular, every active element for which WANTED(rect) holds
// until it is a square of side at most SIZE.
template <class F>
void refine_where(BostraMesh& m, F wanted, double size) {
    for (int guard = 0; guard < 10000; ++guard) {
        int pick = 0;
        for (int e : m.active()) {
            const Rect& r = m.rect(e);
            if (wanted(r) && std::max(r.x1 - r.x0, r.y1 - r.y0) > size) {
                pick = e;
                break;
            }
        }
        if (pick == 0) return;
        const Rect& r = m.rect(pick);
        m.refine(pick, r.x1 - r.x0 >= r.y1 - r.y0 ? 2 : 1);
    }
    ADD_FAILURE() << "refine_where did not finish";
}

// One initial element refined uniformly LEVELS times into four, with the blocks BLOCKS
// (x0, y0, side) split once more into four.
inline BostraMesh graded(const std::vector<std::array<double, 3>>& blocks, int levels = 4) {
    auto mesh = BostraMesh::rectangle(1, 1, {0, 0});
    mesh.hand_over();
    refine_uniformly(mesh, levels);
    std::vector<std::pair<int, int>> cuts;
    for (int e : mesh.active()) {
        const auto& r = mesh.rect(e);
        for (const auto& b : blocks)
            if (r.x0 >= b[0] && r.x1 <= b[0] + b[2] && r.y0 >= b[1] && r.y1 <= b[1] + b[2]) cuts.push_back({e, 4});
    }
    mesh.split_all(cuts);
    return mesh;
}

}  // namespace test
