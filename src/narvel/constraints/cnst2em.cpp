// cnst2em: transfer coefficients of the E degrees of freedom of a quadrilateral cut in two.
//
// For every son the 60 E functions of the father of orders (4,4,4,4,44) are collocated in the
// son's 60, one component per condition: component 1 on a 5 x 6 grid (degree 4 in xi1, 5 in
// xi2), component 2 on a 6 x 5 grid; the rows of the new nodes inside the father (the cut and
// the sons' middle nodes) are stored.
#include <array>

#include "gutil/trace.hpp"
#include "narvel/constraints/cnstem.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrrem.hpp"

namespace narvel {

namespace {

constexpr int P2 = kTransferOrder;
constexpr int kCnst2emSide = P2 + 1;            // E dofs of a side
constexpr int kCnst2emMiddle = 2 * P2 * (P2 + 1);  // E dofs of the middle node
constexpr int kConditions = 4 * kCnst2emSide + kCnst2emMiddle;
constexpr std::array<int, 5> kCnst2emNord = {P2, P2, P2, P2, 10 * P2 + P2};

// Each son: its map, the table it fills (true: the cut along xi2 = 1/2, RRQHEM) and its new
// nodes inside the father, the cut (for one son of each pair) and the middle node.
struct Cnst2emSon {
    CnstemSon map;
    bool horizontal;
    std::array<CnstemNode, 2> nodes;
};
constexpr Cnst2emSon kCnst2emSons[4] = {
    {{{0.0, 0.0}, {1.0, 0.5}}, true, {{{0, 0, 0}, {2, 4 * kCnst2emSide, kCnst2emMiddle}}}},       // lower
    {{{0.0, 0.5}, {1.0, 0.5}}, true, {{{1, 0, kCnst2emSide}, {3, 4 * kCnst2emSide, kCnst2emMiddle}}}},   // upper
    {{{0.0, 0.0}, {0.5, 1.0}}, false, {{{1, kCnst2emSide, kCnst2emSide}, {2, 4 * kCnst2emSide, kCnst2emMiddle}}}},  // left
    {{{0.5, 0.0}, {0.5, 1.0}}, false, {{{0, 0, 0}, {3, 4 * kCnst2emSide, kCnst2emMiddle}}}},      // right
};

// The father's nodes: sides 1-4, then the middle node.
constexpr std::array<CnstemNode, 5> kCnst2emFather = {
    {{1, 0, kCnst2emSide}, {2, kCnst2emSide, kCnst2emSide}, {3, 2 * kCnst2emSide, kCnst2emSide}, {4, 3 * kCnst2emSide, kCnst2emSide}, {5, 4 * kCnst2emSide, kCnst2emMiddle}}};

// Grid coordinates, formed in single precision.
float quarter(int i) { return static_cast<float>(i - 1) * 0.25f; }
float fifth(int j) { return static_cast<float>(j - 1) * 0.2f; }
float fifth_quotient(int i) { return static_cast<float>(i - 1) / 5.0f; }

}  // namespace

void cnst2em_son(int IS, CnstemWork& W) {
    const gutil::Trace on(gutil::routine<"cnst2em">, "CNST2"), per_point(gutil::routine<"cnst21">, "CNST21");
    CnstemTrace tr{"CNST2"};
    if (IS == 1 || IS == 3) {
        tr.on = on;
        tr.points = per_point;
        tr.icl_before = true;
    }

    // Component 1 at ((i-1)/4, (j-1)/5), i = 1..5, j = 1..6; component 2 at ((i-1)/5, (j-1)/4),
    // i = 1..6, j = 1..5: unisolvent for the two components of the son's E space. Every son,
    // the left one included, takes these points inside its own square: a grid reaching
    // first coordinate 1.25 would give the same coefficients (they depend on the shape
    // functions alone) but make shape1 warn about a point outside [0, 1] at every start-up.
    std::array<CnstemPoint, kConditions> points;
    std::size_t n = 0;
    for (int i = 1; i <= P2 + 1; ++i)
        for (int j = 1; j <= P2 + 2; ++j) points[n++] = CnstemPoint{{quarter(i), fifth(j)}, 1, 1};
    for (int i = 1; i <= P2 + 2; ++i)
        for (int j = 1; j <= P2 + 1; ++j) points[n++] = CnstemPoint{{fifth_quotient(i), quarter(j)}, 2, 2};
    cnstem_collocate(kCnst2emSons[IS - 1].map, points, cnstem_shape_q, kCnst2emNord, tr, W);
}

void cnst2em() {
    const gutil::Trace trace(gutil::routine<"cnst2em">, "CNST2");
    (void)gutil::Trace(gutil::routine<"cnst21">, "CNST21");  // registered with its routine
    trace.value("MAXP", MAXP).value("MAXP", MAXP).array("NORD", kCnst2emNord, 1, 5).stop();

    CnstemWork W;
    for (int is = 1; is <= 4; ++is) {
        cnst2em_son(is, W);
        const Cnst2emSon& son = kCnst2emSons[is - 1];
        auto& table = son.horizontal ? crrrqhem.RRQHEM : crrrqvem.RRQVEM;
        cnstem_store(table, kCnst2emFather, son.nodes, W);
        if (is == 1 || is == 3) trace.value(son.horizontal ? "RRQHEM" : "RRQVEM", table(5, 1, 2, 1)).stop();
    }
}

}  // namespace narvel
