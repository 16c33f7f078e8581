// The sons of a broken element carry the father: for straight-sided fathers, every order
// combination the breaks allow and random father vectors, the sons' geometry (inicor4, inicor2)
// reproduces the father's map and the field E evaluated from the sons' vectors (inidof4,
// inidof2_h, inidof2_v) with the shape functions equals the father's field at random points.
// Physical points and fields are compared, each element evaluated with its own geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/refinement/break_support.hpp"
#include "narvel/refinement/refinement.hpp"
#include "support/text_search.hpp"

namespace {

using breaktest::Geometry;
using breaktest::Orders;
using breaktest::Solution;
using breaktest::zc;

// The constraint and transfer tables as the start-up builds them.
void real_tables() {
    // Terminal output of the table builders lands in this redirect, which lives until the function
    // returns, so it stays apart from what a test captures itself.
    rt::TerminalRedirect quiet;
    narvel::setcnstr();
    narvel::setcnstrt();
    narvel::setcnstrq();
    narvel::cnst1em();
    narvel::cnst2em();
}

// A son's master point in its father's master coordinates: FATHER(x) = o + a x1 + b x2.
struct SonMap {
    // The son's master vertex (0, 0) goes to o, (1, 0) to o + a and (0, 1) to o + b. For the
    // fourth triangle son these are (0.5, 0.5) = M2, (0, 0.5) = M3 and (0.5, 0) = M1, so the inner
    // son is the master triangle shrunk by half and given a half turn.
    std::array<double, 2> o, a, b;
    std::array<double, 2> operator()(double x1, double x2) const {
        return {o[0] + a[0] * x1 + b[0] * x2, o[1] + a[1] * x1 + b[1] * x2};
    }
};
// Triangle sons (V1, M1, M3), (M1, V2, M2), (M3, M2, V3), (M2, M3, M1) on the master triangle.
const SonMap kTriSons[4] = {{{0, 0}, {0.5, 0}, {0, 0.5}},
                            {{0.5, 0}, {0.5, 0}, {0, 0.5}},
                            {{0, 0.5}, {0.5, 0}, {0, 0.5}},
                            {{0.5, 0.5}, {-0.5, 0}, {0, -0.5}}};
// Quadrilateral sons: horizontal break (lower, upper), vertical break (left, right).
const SonMap kQuadSons[2][2] = {{{{0, 0}, {1, 0}, {0, 0.5}}, {{0, 0.5}, {1, 0}, {0, 0.5}}},
                                {{{0, 0}, {0.5, 0}, {0, 1}}, {{0.5, 0}, {0.5, 0}, {0, 1}}}};

// Running maxima of the deviations in one coordinate (x) and in one complex field component (E, by
// modulus). compare only raises them, so one object gathers a whole sweep of orders and the test
// checks it once after the loops.
struct Worst {
    double x = 0, E = 0;
};

// Compares son S (orders OS, vectors GS, ZS) with the father at NPTS random points.
void compare(const Orders& of, const Geometry& gf, const Solution& zf, const Orders& os, const Geometry& gs,
             const Solution& zs, const SonMap& map, bool tri, std::mt19937& gen, Worst& w) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 0; k < 3; ++k) {
        double x1 = u(gen), x2 = u(gen);
        // The draw is uniform on the unit square. A point beyond the diagonal is reflected through
        // (0.5, 0.5) back into the master triangle, for example (0.8, 0.7) to (0.2, 0.3), which
        // keeps the distribution uniform without drawing again.
        if (tri && x1 + x2 > 1) x1 = 1 - x1, x2 = 1 - x2;
        // The son's master point becomes the father's master point here, so both evaluations below
        // should reach the same physical point. A wrong son map would show up as a geometry error,
        // not just as a field error.
        const auto xf = map(x1, x2);
        const breaktest::Value s = breaktest::evaluate(os, gs, zs, x1, x2);
        const breaktest::Value f = breaktest::evaluate(of, gf, zf, xf[0], xf[1]);
        for (int i = 0; i < 2; ++i) {
            w.x = std::max(w.x, std::abs(s.x[static_cast<std::size_t>(i)] - f.x[static_cast<std::size_t>(i)]));
            w.E = std::max(w.E, std::abs(s.E[static_cast<std::size_t>(i)] - f.E[static_cast<std::size_t>(i)]));
        }
    }
}

// The P entries of a son's vector (vertices, sides, middle node) as (column, value).
std::vector<std::pair<int, zc>> p_entries(const Orders& o, const Solution& z) {
    std::vector<std::pair<int, zc>> r;
    const int nv = emtest::is_tri(o) ? 3 : 4;
    // Offsets are counted so that entry j of side i sits in 1-based column na[i] + j, and the
    // element after the last side is the offset of the middle node.
    const std::vector<int> na = breaktest::solution_offsets(o);
    for (int v = 1; v <= nv; ++v) r.emplace_back(v, z[static_cast<std::size_t>(v - 1)]);
    for (int i = 0; i < nv; ++i) {
        const int p = o[static_cast<std::size_t>(i)];
        // A side of order p holds p + 1 E entries and then p P entries, so its P entries are j = p
        // + 2 to 2p + 1. For order 2 the E entries are 1 to 3 and the P entries 4 and 5.
        for (int j = p + 2; j <= 2 * p + 1; ++j) {
            const int c = na[static_cast<std::size_t>(i)] + j;
            r.emplace_back(c, z[static_cast<std::size_t>(c - 1)]);
        }
    }
    // The middle node also stores its E entries first; skipping them leaves first as the column
    // just before its first P entry. An order 1 triangle has no middle P entries, and the loop
    // below then adds nothing.
    const int first = na[static_cast<std::size_t>(nv)] + breaktest::middle_e(o);
    for (int j = 1; j <= breaktest::middle_p(o); ++j) r.emplace_back(first + j, z[static_cast<std::size_t>(first + j - 1)]);
    return r;
}

TEST(BreakTransfer, TriangleSonsCarryTheFather) {
    breaktest::Placed placed = breaktest::place_triangle(projtest::straight_triangle());
    real_tables();
    // The fixed seed repeats the same vectors and points from run to run, so a failing order
    // combination can be reproduced.
    std::mt19937 gen(11);
    Worst worst;
    int combinations = 0;
    // No side order exceeds the middle order p4. That gives p4 cubed combinations for each p4, 1 +
    // 8 + 27 + 64 = 100 in all, the count checked after the loops.
    for (int p4 = 1; p4 <= 4; ++p4)
        for (int p1 = 1; p1 <= p4; ++p1)
            for (int p2 = 1; p2 <= p4; ++p2)
                for (int p3 = 1; p3 <= p4; ++p3) {
                    const Orders o = {p1, p2, p3, p4};
                    SCOPED_TRACE(::testing::PrintToString(o));
                    ++combinations;
                    const Geometry gf = breaktest::projected(placed, o);
                    const int n = breaktest::solution_count(o);
                    const Solution zf = breaktest::random_solution(n, gen);
                    // Constrained and free midpoints agree on a straight side: use both.
                    const std::array<int, 3> nvert = {-((p1 + p4) % 2), -((p2 + p4 + 1) % 2), -((p3 + p4) % 2)};
                    std::vector<double> xs(3 * narvel::kSonColsTri * 4, 0.0);
                    // The fill (9, 9) exposes entries that inidof4 leaves unwritten: the sons' P
                    // entries must come back as exactly 0, and a skipped one would still hold the
                    // fill.
                    std::vector<zc> zs(narvel::kSonColsTri * 4, zc(9, 9));
                    std::array<int, 16> nords{};
                    const rt::fvec<const int> nord(o.data(), 4);
                    // The flags in nvert are 0 or -1 by the parity of the orders, so the sweep
                    // mixes both kinds of midpoint. Orders 1, 1, 1, 1 give 0, -1, 0.
                    narvel::inicor4(placed.nel, nord, 3, gf.cview(), nvert, nvert, rt::fmat<int>(nords.data(), 4, 4),
                                    rt::farr3<double>(xs.data(), 3, narvel::kSonColsTri, 4));
                    // inidof4 gets its own order array, so it has to work out the sons' orders
                    // itself and cannot pass on what inicor4 left in nords.
                    std::array<int, 16> nords2{};
                    narvel::inidof4(nord, 1, rt::fmat<const zc>(zf.data(), 1, n), rt::fmat<int>(nords2.data(), 4, 4),
                                    rt::farr3<zc>(zs.data(), 1, narvel::kSonColsTri, 4));
                    // Four orders per son, the three sides and then the middle node. Halves of the
                    // father's sides keep that side's order, while the cuts and middle nodes take
                    // p4. Son 2, for example, has father halves on sides 1 and 2 and a cut on side
                    // 3, hence p1, p2, p4, p4.
                    const std::array<int, 16> want = {p1, p4, p3, p4, p1, p2, p4, p4, p4, p2, p3, p4, p4, p4, p4, p4};
                    // A mismatch ends the test at once, because the orders decide how the sons'
                    // vectors are cut up and read below.
                    ASSERT_EQ(nords, want);
                    ASSERT_EQ(nords2, want);
                    for (int s = 1; s <= 4; ++s) {
                        const Orders os(nords.begin() + 4 * (s - 1), nords.begin() + 4 * s);
                        Geometry gs(narvel::kSonColsTri);
                        // The arrays run over the rows first, then the columns, then the sons, so
                        // son s starts after s - 1 blocks of 3 * kSonColsTri coordinates. The
                        // whole block is copied, including columns past the son's own entries; the
                        // orders in os tell evaluate which ones count.
                        std::copy_n(xs.begin() + 3 * narvel::kSonColsTri * (s - 1), 3 * narvel::kSonColsTri, gs.a.begin());
                        const Solution zson(zs.begin() + narvel::kSonColsTri * (s - 1), zs.begin() + narvel::kSonColsTri * s);
                        compare(o, gf, zf, os, gs, zson, kTriSons[s - 1], true, gen, worst);
                        // Every P entry of the sons is 0, the father's vertices included.
                        for (const auto& [c, v] : p_entries(os, zson)) EXPECT_EQ(v, zc(0, 0)) << "son " << s << " column " << c;
                    }
                }
    EXPECT_EQ(combinations, 100);
    // These maxima cover 100 combinations, 4 sons and 3 points each, 1200 points in total.
    EXPECT_LT(worst.x, 1e-13);
    EXPECT_LT(worst.E, 1e-11);
}

TEST(BreakTransfer, QuadrilateralSonsCarryTheFatherBothWays) {
    // A bilinear (not affine) father; the sides along each direction up to its middle order.
    breaktest::Placed placed = breaktest::place_quadrilateral(projtest::bilinear_quad());
    real_tables();
    std::mt19937 gen(12);
    for (int kind = 1; kind <= 2; ++kind) {
        Worst worst;
        int combinations = 0;
        // Order a is the horizontal middle order and bounds sides 1 and 3; b is the vertical one
        // and bounds sides 2 and 4. The middle node is coded 10a + b, so a = 3, b = 2 gives 32.
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b)
                for (int p1 = 1; p1 <= a; ++p1)
                    for (int p3 = 1; p3 <= a; ++p3)
                        for (int p2 = 1; p2 <= b; ++p2)
                            for (int p4 = 1; p4 <= b; ++p4) {
                                const Orders o = {p1, p2, p3, p4, 10 * a + b};
                                SCOPED_TRACE(::testing::PrintToString(o) + " kind " + std::to_string(kind));
                                ++combinations;
                                const Geometry gf = breaktest::projected(placed, o);
                                const int n = breaktest::solution_count(o);
                                const Solution zf = breaktest::random_solution(n, gen);
                                // Opposite sides use opposite parities, so when sides 1 and 3 have
                                // equal orders, exactly one of them is flagged -1. The same holds
                                // for sides 2 and 4.
                                const std::array<int, 4> nvert = {-(p1 % 2), -(p2 % 2), -((p3 + 1) % 2), -((p4 + 1) % 2)};
                                std::vector<double> xs(3 * narvel::kSonColsQuad * 2, 0.0);
                                std::vector<zc> zs(narvel::kSonColsQuad * 2, zc(9, 9));
                                std::array<int, 10> nords{}, nords2{};
                                const rt::fvec<const int> nord(o.data(), 5);
                                narvel::inicor2(placed.nel, nord, 3, gf.cview(), nvert, nvert, kind,
                                                rt::fmat<int>(nords.data(), 5, 2),
                                                rt::farr3<double>(xs.data(), 3, narvel::kSonColsQuad, 2));
                                const rt::fmat<const zc> Z(zf.data(), 1, n);
                                const rt::farr3<zc> ZS(zs.data(), 1, narvel::kSonColsQuad, 2);
                                // The geometry routine above takes the direction of the break as
                                // its argument kind, but the vectors have one routine per
                                // direction, so the two choices must stay in step.
                                if (kind == 1) {
                                    narvel::inidof2_h(nord, 1, Z, rt::fmat<int>(nords2.data(), 5, 2), ZS);
                                } else {
                                    narvel::inidof2_v(nord, 1, Z, rt::fmat<int>(nords2.data(), 5, 2), ZS);
                                }
                                // The cut takes NORDH (horizontal: son 1's side 3, son 2's side 1)
                                // or NORDV (vertical: son 1's side 2, son 2's side 4).
                                std::array<int, 10> want = {p1, p2, p3, p4, 10 * a + b, p1, p2, p3, p4, 10 * a + b};
                                // Son 2 starts at index 5, so index 5 is its side 1, and index 8
                                // in the vertical case is its side 4. The other entries keep the
                                // father's orders.
                                if (kind == 1) want[2] = want[5] = a;
                                if (kind == 2) want[1] = want[8] = b;
                                ASSERT_EQ(nords, want);
                                ASSERT_EQ(nords2, want);
                                for (int s = 1; s <= 2; ++s) {
                                    const Orders os(nords.begin() + 5 * (s - 1), nords.begin() + 5 * s);
                                    Geometry gs(narvel::kSonColsQuad);
                                    std::copy_n(xs.begin() + 3 * narvel::kSonColsQuad * (s - 1), 3 * narvel::kSonColsQuad,
                                                gs.a.begin());
                                    const Solution zson(zs.begin() + narvel::kSonColsQuad * (s - 1),
                                                        zs.begin() + narvel::kSonColsQuad * s);
                                    compare(o, gf, zf, os, gs, zson, kQuadSons[kind - 1][s - 1], false, gen, worst);
                                    // P entries: the kept vertices and whole side carry the
                                    // father's, every other one is 0.
                                    const std::vector<int> naf = breaktest::solution_offsets(o);
                                    // Father and son need separate offsets, because a cut of
                                    // higher order lengthens a side. With side orders 1 and middle
                                    // order 22, side 1 of the upper son grows from 3 to 5 entries
                                    // and moves the sides after it by 2.
                                    const std::vector<int> nas = breaktest::solution_offsets(os);
                                    // The one side that a son shares whole with its father: side 1
                                    // below, 3 above, 4 on the left, 2 on the right. Its two end
                                    // vertices follow in kept_vertex.
                                    const int kept_side = kind == 1 ? (s == 1 ? 1 : 3) : (s == 1 ? 4 : 2);
                                    const std::array<int, 2> kept_vertex =
                                        kind == 1 ? (s == 1 ? std::array<int, 2>{1, 2} : std::array<int, 2>{3, 4})
                                                  : (s == 1 ? std::array<int, 2>{1, 4} : std::array<int, 2>{2, 3});
                                    for (const auto& [c, v] : p_entries(os, zson)) {
                                        zc want_p = 0.0;
                                        // Vertices fill columns 1 to 4 in father and son alike, so
                                        // a kept vertex is looked up under the same column.
                                        if (c <= 4 && (c == kept_vertex[0] || c == kept_vertex[1]))
                                            want_p = zf[static_cast<std::size_t>(c - 1)];
                                        const int ks = nas[static_cast<std::size_t>(kept_side - 1)];
                                        // The range spans all 2p + 1 entries of the kept side, but
                                        // p_entries yields only P columns. The father's order can
                                        // bound the son's range because this side keeps its order.
                                        // Position c - ks within the side is the same in both
                                        // vectors, and only the offset changes.
                                        if (c > ks && c <= ks + 2 * o[static_cast<std::size_t>(kept_side - 1)] + 1)
                                            want_p = zf[static_cast<std::size_t>(naf[static_cast<std::size_t>(kept_side - 1)] + c - ks - 1)];
                                        // The comparison is exact, since kept entries must be the
                                        // father's numbers themselves and the others a true 0,
                                        // with no rounding allowed.
                                        EXPECT_EQ(v, want_p) << "son " << s << " column " << c;
                                    }
                                }
                            }
        // For each direction the sums of squares 1 + 4 + 9 + 16 = 30 multiply to 30 * 30 = 900
        // combinations.
        EXPECT_EQ(combinations, 900);
        EXPECT_LT(worst.x, 1e-13) << "kind " << kind;
        EXPECT_LT(worst.E, 1e-11) << "kind " << kind;
    }
}

}  // namespace

namespace {

TEST(BreakTransfer, TracesNameTheirValues) {
    // Every trace of the break's routines on (the breakpoints answered with G): the named values
    // and stage lines appear, and the results are those of an untraced run.
    breaktest::Placed placed = breaktest::place_triangle(projtest::straight_triangle());
    real_tables();
    const char* names[] = {"REORDTEM", "REORDQEM", "CPDOFQ", "INICOR4", "INIDOF4", "INIDOF2"};
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 6;
    // Routine i gets breakpoint name i and print flag 12 + i, so flags 13 to 18 go with the six
    // names. NRBREAKS has to match the length of that list.
    for (int i = 1; i <= 6; ++i) {
        gutil::cdbg1.LPRNAME(i) = names[i - 1];
        gutil::cdbg.IPRINT(12 + i) = 1;
    }
    ffld::narvel::cdebug = {};
    // Input is pointed at the terminal unit, so the breakpoints read their answers from the
    // redirect's prepared text. The reset above comes first, as it would otherwise wipe this
    // setting.
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    std::string go;
    for (int k = 0; k < 200; ++k) go += "G\n";
    rt::TerminalRedirect term(go);

    const Orders t = {2, 3, 3, 3}, q = {2, 3, 2, 3, 23};
    std::mt19937 gen(3);
    Solution zt = breaktest::random_solution(breaktest::solution_count(t), gen);
    Solution zq = breaktest::random_solution(breaktest::solution_count(q), gen);
    // The conversion below works in place, so the field-blocked vector is saved here for the
    // untraced run at the end.
    Solution zt0 = zt;
    // From here on zt is in node order, the order that inidof4 receives further down. The next
    // call does the same to zq for cpdofq and inidof2_h.
    narvel::reordtem(rt::fvec<const int>(t.data(), 4), rt::fmat<zc>(zt.data(), 1, static_cast<long>(zt.size())));
    narvel::reordqem(rt::fvec<const int>(q.data(), 5), rt::fmat<zc>(zq.data(), 1, static_cast<long>(zq.size())));
    std::vector<double> dq(static_cast<std::size_t>(breaktest::solution_count(q)), 1.0);
    narvel::reordem(rt::fvec<const int>(q.data(), 5), rt::fmat<double>(dq.data(), 1, static_cast<long>(dq.size())));
    std::vector<double> xa(3 * 30);
    std::vector<zc> za(30);
    const Geometry gq(60);
    narvel::cpdofq(rt::fvec<const int>(q.data(), 5), 6, -1, gq.cview(), 3, rt::fmat<const zc>(zq.data(), 1, static_cast<long>(zq.size())), 1,
                   rt::fmat<double>(xa.data(), 3, 30), rt::fmat<zc>(za.data(), 1, 30));

    const Geometry gf = breaktest::projected(placed, t);
    // One flagged side among unflagged ones makes inicor4 pass through both its unconstrained and
    // its constrained stage, and both stage lines are expected in the output.
    const std::array<int, 3> nvert = {0, -1, 0};
    std::vector<double> xs(3 * narvel::kSonColsTri * 4);
    std::vector<zc> zs(narvel::kSonColsTri * 4), zs2(narvel::kSonColsQuad * 2);
    std::array<int, 16> nords{};
    std::array<int, 10> nordq{};
    narvel::inicor4(placed.nel, rt::fvec<const int>(t.data(), 4), 3, gf.cview(), nvert, nvert,
                    rt::fmat<int>(nords.data(), 4, 4), rt::farr3<double>(xs.data(), 3, narvel::kSonColsTri, 4));
    narvel::inidof4(rt::fvec<const int>(t.data(), 4), 1, rt::fmat<const zc>(zt.data(), 1, static_cast<long>(zt.size())),
                    rt::fmat<int>(nords.data(), 4, 4),
                    rt::farr3<zc>(zs.data(), 1, narvel::kSonColsTri, 4));
    narvel::inidof2_h(rt::fvec<const int>(q.data(), 5), 1, rt::fmat<const zc>(zq.data(), 1, static_cast<long>(zq.size())),
                      rt::fmat<int>(nordq.data(), 5, 2), rt::farr3<zc>(zs2.data(), 1, narvel::kSonColsQuad, 2));
    const std::string out = term.output();
    // The markers must appear in this sequence, so the list follows the order of the calls above.
    // Moving a call means moving its markers too.
    EXPECT_TRUE(test::in_order(
        out, {"REORDTEM:NORDER", "REORDTEM:AUX", "AFTER VERTICES", "AFTER SIDE1", "AFTER SIDE3", "REORDQEM:NRDOF",
              "REORDQEM:DOF", "CPDOFQ  :NARRAYG", "CPDOFQ  :NRDOF", "CPDOFQ  :SOLA", "INICOR4 :NICK",
              "UNCONSTRAINED...", "CONSTRAINED...", "INICOR4 :XNODS", "INIDOF4 :ID", "INIDOF4 :NAS",
              "AFTER EXTERIOR SIDES...", "AFTER INTERIOR SIDES...", "INIDOF4 :DOFS", "AFTER MIDDLE NODES...",
              "INIDOF2 :NDOFPE", "INIDOF2 :ID", "INIDOF2 :DOFS"}));
    // The trace settings are global. Clearing them makes the conversion below run untraced and
    // keeps the flags from reaching later tests in the same program.
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    // The traced conversion is the plain one.
    Solution zt1 = zt0;
    narvel::reordtem(rt::fvec<const int>(t.data(), 4), rt::fmat<zc>(zt1.data(), 1, static_cast<long>(zt1.size())));
    EXPECT_EQ(zt1, zt);
}

}  // namespace
