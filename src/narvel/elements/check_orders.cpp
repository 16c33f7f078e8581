// check_orders: the element orders that the element routines accept.
//
// The bound comes from the fixed work arrays of the element integrals (84 E, 49 P and 36 G
// shape functions): order 7 on a triangle and order 5 on a quadrilateral fill them, one more
// overflows them.
#include <string>

#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/integrals.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// E, P and G counts of the largest elements (celndofem's formulas) fill the work arrays.
constexpr int tri_e(int p) { return 3 * p + 3 * p + (p - 1) * (p - 2); }
constexpr int tri_p(int p) { return 3 * p + 3 + p * (p - 1) / 2; }
constexpr int tri_g(int p) { return 3 * p + (p - 1) * (p - 2) / 2; }
constexpr int quad_e(int p) { return 4 * p + 2 * p * (p + 1) + 4; }
constexpr int quad_p(int p) { return 4 * p + p * p + 4; }
constexpr int quad_g(int p) { return 4 * p + (p - 1) * (p - 1); }
static_assert(quad_e(kMaxOrderQuadrilateral) == kMaxElementE && quad_e(kMaxOrderQuadrilateral + 1) > kMaxElementE);
static_assert(tri_e(kMaxOrderTriangle) <= kMaxElementE && tri_e(kMaxOrderTriangle + 1) > kMaxElementE);
static_assert(quad_p(kMaxOrderQuadrilateral) == kMaxElementP && tri_p(kMaxOrderTriangle) <= kMaxElementP);
static_assert(quad_g(kMaxOrderQuadrilateral) <= kMaxElementG && tri_g(kMaxOrderTriangle) <= kMaxElementG);
// The solver takes a nickname modulo 100 as the dof count of its group: the largest groups, the
// E and P dofs of a middle node, stay within 99.
constexpr int tri_middle_e(int p) { return (p - 1) * (p + 1); }
constexpr int tri_middle_p(int p) { return p * (p - 1) / 2; }
constexpr int quad_middle_e(int p) { return 2 * p * (p + 1); }
static_assert(tri_middle_e(kMaxOrderTriangle) <= 99 && tri_middle_p(kMaxOrderTriangle) <= 99);
static_assert(quad_middle_e(kMaxOrderQuadrilateral) <= 99 && 2 * kMaxOrderTriangle + 1 <= 99);

}  // namespace

void check_orders(std::string_view TYPE, rt::fvec<const int> NORDER, std::string_view WHO, int NUMBER) {
    const bool triangle = rt::FText<5>(TYPE) == "trian";
    const int maximum = triangle ? kMaxOrderTriangle : kMaxOrderQuadrilateral;
    const char* kind = triangle ? " TRIANGLE" : " QUADRILATERAL";
    auto refuse = [&](std::string_view node, int order) {
        rt::fail_run(rt::fmt::free(WHO, NUMBER, ": ORDER", order, " OF THE", node, " IS ABOVE", maximum,
                                   ", THE LARGEST ORDER OF A", kind));
    };
    if (triangle) {
        if (NORDER(4) > maximum) refuse(" MIDDLE NODE", NORDER(4));
    } else {
        int h = 0, v = 0;
        decode(NORDER(5), h, v);
        if (h > maximum) refuse(" MIDDLE NODE (FIRST DIRECTION)", h);
        if (v > maximum) refuse(" MIDDLE NODE (SECOND DIRECTION)", v);
    }
    const int nsides = triangle ? 3 : 4;
    for (int s = 1; s <= nsides; ++s)
        if (NORDER(s) > maximum) refuse(" SIDE " + std::to_string(s), NORDER(s));
}

}  // namespace narvel
