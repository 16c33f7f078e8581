// store1, store2, store3: entering the nodes of a curve, and the neighbour links across it, into
// the elements of the figures along the curve.
#include <array>
#include <cstdlib>

#include "narvel/blocks/utilities.hpp"
#include "narvel/figures/lattice.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/farray.hpp"

namespace narvel {

namespace {

// One figure of the curve as the helpers see it.
struct FigureOnCurve {
    bool triangle = false;
    int F = 0;       // first element
    int n1 = 0;      // n, or N1
    int n2 = 0;      // N2
    int side = 0;    // the figure side on the curve
    bool along = false;
    int count = 0;   // subdivisions along that side
    bool valid = false;
};

FigureOnCurve figure_on_curve(int NEIG, int NSID, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR,
                              rt::fvec<const int> NEL1T, rt::fvec<const int> NEL1R) {
    FigureOnCurve g;
    int f = 0, kind = 0;
    decode(std::abs(NEIG), f, kind);
    g.triangle = kind == 1;
    g.side = NSID;
    g.along = NEIG > 0;
    if (g.triangle) {
        if (f < 1 || f > 100 || NSID < 1 || NSID > 3) return g;
        g.F = NEL1T(f);
        g.n1 = g.count = NSUBT(f);
    } else {
        if (f < 1 || f > 300 || NSID < 1 || NSID > 4) return g;
        g.F = NEL1R(f);
        g.n1 = NSUBR(1, f);
        g.n2 = NSUBR(2, f);
        g.count = (NSID == 1 || NSID == 3) ? g.n1 : g.n2;
    }
    g.valid = g.count >= 1 && g.F >= 1;
    return g;
}

bool in_table(int el) { return el >= 1 && el <= data_structure2D.ELEMS.size(); }

// The element owning curve segment K in figure G (0 when there is none).
int segment_element(const FigureOnCurve& g, int K) {
    if (!g.valid) return 0;
    const int q = g.along ? K : g.count - K + 1;
    const int el = g.triangle ? lattice_tri_side_segment(g.F, g.n1, g.side, q)
                              : lattice_rect_side_segment(g.F, g.n1, g.n2, g.side, q);
    return in_table(el) ? el : 0;
}

}  // namespace

void store1(int NOD, int K, int NRFIG, rt::fvec<const int> NEIG, rt::fvec<const int> NSID, rt::fvec<const int> NSUBT,
            rt::fmat<const int> NSUBR, rt::fvec<const int> NEL1T, rt::fvec<const int> NEL1R) {
    auto& E = data_structure2D.ELEMS;
    for (int i = 1; i <= NRFIG; ++i) {
        const FigureOnCurve g = figure_on_curve(NEIG(i), NSID(i), NSUBT, NSUBR, NEL1T, NEL1R);
        if (!g.valid) continue;
        const int q = g.along ? K : g.count - K;
        if (q <= 0 || q >= g.count) continue;
        int li = 0, lj = 0;
        std::array<LatticeEntry, 6> at{};
        int m = 0;
        if (g.triangle) {
            lattice_tri_side_point(g.n1, g.side, q, li, lj);
            m = lattice_tri_point(g.F, g.n1, li, lj, at);
        } else {
            lattice_rect_side_point(g.n1, g.n2, g.side, q, li, lj);
            m = lattice_rect_point(g.F, g.n1, g.n2, li, lj, at);
        }
        for (int e = 0; e < m; ++e)
            if (in_table(at[static_cast<std::size_t>(e)].el))
                E(at[static_cast<std::size_t>(e)].el).nodes(at[static_cast<std::size_t>(e)].local) = NOD;
    }
}

void store2(int NOD, int K, int NRFIG, rt::fvec<const int> NEIG, rt::fvec<const int> NSID, rt::fvec<const int> NSUBT,
            rt::fmat<const int> NSUBR, rt::fvec<const int> NEL1T, rt::fvec<const int> NEL1R) {
    auto& E = data_structure2D.ELEMS;
    for (int i = 1; i <= NRFIG; ++i) {
        const FigureOnCurve g = figure_on_curve(NEIG(i), NSID(i), NSUBT, NSUBR, NEL1T, NEL1R);
        const int el = segment_element(g, K);
        if (el == 0) continue;
        E(el).nodes((g.triangle ? 3 : 4) + g.side) = NOD;
    }
}

void store3(int K, int NRFIG, rt::fvec<const int> NEIG, rt::fvec<const int> NSID, rt::fvec<const int> NSUBT,
            rt::fmat<const int> NSUBR, rt::fvec<const int> NEL1T, rt::fvec<const int> NEL1R) {
    if (NRFIG < 1) return;
    auto& E = data_structure2D.ELEMS;
    const FigureOnCurve g1 = figure_on_curve(NEIG(1), NSID(1), NSUBT, NSUBR, NEL1T, NEL1R);
    const int e1 = segment_element(g1, K);
    if (NRFIG < 2) {
        if (e1 != 0) E(e1).neig(g1.side) = 0;
        return;
    }
    const FigureOnCurve g2 = figure_on_curve(NEIG(2), NSID(2), NSUBT, NSUBR, NEL1T, NEL1R);
    const int e2 = segment_element(g2, K);
    // Both elements or neither: a half link would mark an inner side as boundary.
    if (e1 == 0 || e2 == 0) return;
    E(e1).neig(g1.side) = e2;
    E(e2).neig(g2.side) = e1;
}

}  // namespace narvel
