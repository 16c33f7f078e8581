// jacprod: the products of the inviscid flux Jacobians, entry by entry. Every entry is a
// polynomial in u, v and c^2 whose coefficients are constants of cmat1.
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

// Writes out the four matrix products of jacobmat's A and B as polynomials, without forming A or
// B. A change to a flux formula or to jacobmat must be carried into these entries by hand.
// UVECT(1) must be nonzero.
void jacprod(rt::fvec<const double> UVECT, rt::fmat<double> AA, rt::fmat<double> AB, rt::fmat<double> BA,
             rt::fmat<double> BB) {
    const auto& W = cmat1.W;
    const double u = UVECT(2), v = UVECT(3);
    const double c2 = W(1) * UVECT(4) / UVECT(1);
    const double u2 = u * u, v2 = v * v, uv = u * v;
    const double u3 = u2 * u, v3 = v2 * v;
    const double g1 = W(2);          // g - 1
    const double rg1 = W(23) / 2;    // 1/(g - 1)

    // Row 1 of A is (0, 1, 0, 0), so row 1 of A A is simply row 2 of A.
    AA(1, 1) = W(6) * v2 - W(8) * u2;
    AA(1, 2) = W(4) * u;
    AA(1, 3) = -g1 * v;
    AA(1, 4) = g1;
    AA(2, 1) = -W(12) * u3 + W(19) * u * v2 - u * c2;
    // Check at u = 1, v = 0, GAMMA = 1.4: row 2 of A times its column 2 is -0.8 + 1.6^2 + 0.4
    // (c^2/0.4 + 0.1) = 1.8 + c^2, and W(21) = 1.8.
    AA(2, 2) = W(21) * u2 + c2;
    AA(2, 3) = -W(18) * uv;
    AA(2, 4) = W(18) * u;
    AA(3, 1) = -W(9) * u2 * v + W(6) * v3;
    AA(3, 2) = W(4) * uv;
    AA(3, 3) = u2 - g1 * v2;
    AA(3, 4) = g1 * v;
    AA(4, 1) = -W(17) * u2 * u2 - W(15) * u2 * v2 + W(10) * v2 * v2 - W(22) * u2 * c2 + 0.5 * v2 * c2;
    AA(4, 2) = W(13) * u3 + W(8) * u * v2 + W(23) * u * c2;
    AA(4, 3) = -W(20) * u2 * v - W(6) * v3 - v * c2;
    AA(4, 4) = W(14) * u2 + W(6) * v2 + c2;

    // Rows 1 and 4 of A B and B A differ only by where c^2 enters.
    const double r41 = -W(3) * (u3 * v + u * v3) - W(24) * uv * c2;
    const double r42 = -W(16) * u2 * v + 0.5 * v3;
    const double r43 = 0.5 * u3 - W(16) * u * v2;
    // These entries are the same in both products. M is a view, so the writes land in the caller's
    // matrices.
    for (auto M : {AB, BA}) {
        M(1, 1) = -uv;
        M(1, 2) = v;
        M(1, 3) = u;
        M(1, 4) = 0;
        M(2, 2) = W(4) * uv;
        M(2, 4) = g1 * v;
        M(3, 3) = W(4) * uv;
        M(3, 4) = g1 * u;
        M(4, 1) = r41;
        M(4, 4) = W(26) * uv;
    }
    // The order of the factors matters here: A B - B A is c^2 times (-v, 0, 1, 0) in row 2, (u,
    // -1, 0, 0) in row 3 and (0, -v, u, 0) in row 4.
    AB(2, 1) = -W(9) * u2 * v + W(6) * v3 - v * c2;
    AB(2, 3) = u2 - g1 * v2 + c2;
    AB(3, 1) = W(6) * u3 - W(9) * u * v2;
    AB(3, 2) = v2 - g1 * u2;
    AB(4, 2) = r42 + rg1 * v * c2;
    AB(4, 3) = r43 + W(25) * u * c2;

    BA(2, 1) = -W(9) * u2 * v + W(6) * v3;
    BA(2, 3) = u2 - g1 * v2;
    BA(3, 1) = W(6) * u3 - W(9) * u * v2 - u * c2;
    BA(3, 2) = v2 - g1 * u2 + c2;
    BA(4, 2) = r42 + W(25) * v * c2;
    BA(4, 3) = r43 + rg1 * u * c2;

    // B B mirrors A A: swap u with v and index 2 with index 3. The same swap turns A B into B A,
    // which gives a quick check after an edit.
    BB(1, 1) = W(6) * u2 - W(8) * v2;
    BB(1, 2) = -g1 * u;
    BB(1, 3) = W(4) * v;
    BB(1, 4) = g1;
    BB(2, 1) = W(6) * u3 - W(9) * u * v2;
    BB(2, 2) = v2 - g1 * u2;
    BB(2, 3) = W(4) * uv;
    BB(2, 4) = g1 * u;
    BB(3, 1) = W(19) * u2 * v - W(12) * v3 - v * c2;
    BB(3, 2) = -W(18) * uv;
    BB(3, 3) = W(21) * v2 + c2;
    BB(3, 4) = W(18) * v;
    BB(4, 1) = W(10) * u2 * u2 - W(15) * u2 * v2 - W(17) * v2 * v2 + 0.5 * u2 * c2 - W(22) * v2 * c2;
    BB(4, 2) = -W(6) * u3 - W(20) * u * v2 - u * c2;
    BB(4, 3) = W(8) * u2 * v + W(13) * v3 + W(23) * v * c2;
    BB(4, 4) = W(6) * u2 + W(14) * v2 + c2;
}

}  // namespace bostra
