// cnst1em: transfer coefficients of the E degrees of freedom of a triangle broken into four.
//
// For every son the 30 E functions of the order-4 father are collocated in the son's 30 at
// the 15 points of the order-4 lattice (both components at each point), and the rows of the
// new nodes inside the father (the son's interior side and its middle node) are stored.
#include <array>

#include "gutil/trace.hpp"
#include "narvel/constraints/cnstem.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrrem.hpp"

namespace narvel {

namespace {

constexpr int P = kTransferOrder;
constexpr int kSide = P + 1;        // E dofs of a side
constexpr int kMiddle = P * P - 1;  // E dofs of the middle node
constexpr std::array<int, 4> kNord = {P, P, P, P};

// Each son: its map (son 4 is turned half round) and its new nodes inside the father, the
// interior side (none for son 4) and the middle node.
struct Son {
    CnstemSon map;
    std::array<CnstemNode, 2> nodes;
};
constexpr Son kSons[4] = {
    {{{0.0, 0.0}, {0.5, 0.5}}, {{{1, kSide, kSide}, {4, 3 * kSide, kMiddle}}}},
    {{{0.5, 0.0}, {0.5, 0.5}}, {{{2, 2 * kSide, kSide}, {5, 3 * kSide, kMiddle}}}},
    {{{0.0, 0.5}, {0.5, 0.5}}, {{{3, 0, kSide}, {6, 3 * kSide, kMiddle}}}},
    {{{0.5, 0.5}, {-0.5, -0.5}}, {{{0, 0, 0}, {7, 3 * kSide, kMiddle}}}},
};

// The father's nodes: sides 1-3, then the middle node.
constexpr std::array<CnstemNode, 4> kFather = {
    {{1, 0, kSide}, {2, kSide, kSide}, {3, 2 * kSide, kSide}, {4, 3 * kSide, kMiddle}}};

}  // namespace

void cnst1em_son(int IS, CnstemWork& W) {
    const gutil::Trace on(gutil::routine<"cnst1em">, "CNST1"), per_point(gutil::routine<"cnst11">, "CNST11");
    CnstemTrace tr{"CNST1"};
    if (IS == 1) {
        tr.on = on;
        tr.points = per_point;
        tr.point_matrices = true;
    }

    // The order-4 lattice (a, b) = ((i-1)/4, (j-1)/4), a + b <= 1, both components at each
    // point; for son 4 reflected to (1 - a, b) (partly outside its master triangle, which
    // does not matter: the lattice stays unisolvent).
    std::array<CnstemPoint, (P + 1) * (P + 2) / 2> points;
    std::size_t n = 0;
    for (int i = 1; i <= P + 1; ++i) {
        for (int j = 1; j <= P + 2 - i; ++j) {
            const double a = static_cast<double>(static_cast<float>(i - 1) * 0.25f);
            const double b = static_cast<double>(static_cast<float>(j - 1) * 0.25f);
            points[n++] = CnstemPoint{{IS == 4 ? 1.0 - a : a, b}, 1, 2};
        }
    }
    cnstem_collocate(kSons[IS - 1].map, points, cnstem_shape_t, kNord, tr, W);
}

void cnst1em() {
    const gutil::Trace trace(gutil::routine<"cnst1em">, "CNST1");
    (void)gutil::Trace(gutil::routine<"cnst11">, "CNST11");  // registered with its routine
    trace.value("MAXP", MAXP).value("MAXP", MAXP).array("NORD", kNord, 1, 4).stop();

    CnstemWork W;
    auto& RRTEM = crrrtemp.RRTEM;
    for (int is = 1; is <= 4; ++is) {
        cnst1em_son(is, W);
        cnstem_store(RRTEM, kFather, kSons[is - 1].nodes, W);
        if (is == 1) {
            // Samples: the interior side from the parallel father side, the middle node from the father's.
            trace.value("RRTEM", RRTEM(2, 1, 1, 1)).value("RRTEM", RRTEM(4, 1, 4, 1)).stop();
        }
    }
}

}  // namespace narvel
