// The lattice of a figure: element numbers, the elements at a lattice point, the points and
// segments of the figure sides, and the inner edges.
#include "narvel/figures/lattice.hpp"

namespace narvel {

// Turns lattice positions into element numbers and local vertex or side numbers by arithmetic
// alone, with no state kept between calls. The numbering functions come first; the point, side and
// inner edge queries test that an element exists and then build on them. Row r of a triangle
// figure holds 2(n - r) + 1 elements, so the rows below j hold (j - 1)(2n - j + 1). With n = 3 the
// rows hold 5, 3 and 1, and U(1, 2) is F + 5.
int lattice_up(int F, int n, int k, int j) { return F + (j - 1) * (2 * n - j + 1) + 2 * (k - 1); }

// D(k, j) directly follows U(k, j) in its row. Neither function checks its range, so callers must
// know that the triangle exists.
int lattice_down(int F, int n, int k, int j) { return lattice_up(F, n, k, j) + 1; }

// With N1 = 4, E(2, 3) is F + 2 * 4 + 2 - 1 = F + 9.
int lattice_rect(int F, int N1, int i, int j) { return F + (j - 1) * N1 + i - 1; }

namespace {

// A row has one more upward triangle than downward ones, so row n holds a single U and no D.
bool up_exists(int n, int k, int j) { return j >= 1 && j <= n && k >= 1 && k <= n - j + 1; }
bool down_exists(int n, int k, int j) { return j >= 1 && j <= n && k >= 1 && k <= n - j; }

// Entry M of OUT (then M + 1), within OUT's room.
void put(std::span<LatticeEntry> out, int& m, int el, int local) {
    FE2D_CHECK_INDEX("lattice entries", m + 1, 1L, static_cast<long>(out.size()));
    out[static_cast<std::size_t>(m++)] = {el, local};
}

}  // namespace

int lattice_tri_point(int F, int n, int i, int j, std::span<LatticeEntry> out) {
    if (n < 1 || i < 0 || j < 0 || i + j > n) return 0;
    int m = 0;
    // The number is computed before the call even for a triangle that does not exist; the flag
    // keeps that meaningless number out of the list. The same six candidates thus serve every
    // point: with n = 3, point (1, 1) has all six, (1, 0) has three and the corner (0, 0) only
    // U(1, 1).
    auto add = [&](bool exists, int el, int local) {
        if (exists) put(out, m, el, local);
    };
    // Row j: the point lies on the row's upper line.
    add(down_exists(n, i, j), lattice_down(F, n, i, j), 3);
    add(up_exists(n, i + 1, j), lattice_up(F, n, i + 1, j), 3);
    add(down_exists(n, i + 1, j), lattice_down(F, n, i + 1, j), 1);
    // Row j + 1: the point lies on the row's lower line.
    add(up_exists(n, i, j + 1), lattice_up(F, n, i, j + 1), 2);
    add(down_exists(n, i, j + 1), lattice_down(F, n, i, j + 1), 2);
    add(up_exists(n, i + 1, j + 1), lattice_up(F, n, i + 1, j + 1), 1);
    return m;
}

int lattice_rect_point(int F, int N1, int N2, int i, int j, std::span<LatticeEntry> out) {
    if (N1 < 1 || N2 < 1 || i < 0 || j < 0 || i > N1 || j > N2) return 0;
    int m = 0;
    for (int b = j; b <= j + 1; ++b)
        for (int a = i; a <= i + 1; ++a) {
            // On the figure's boundary some of the four cells around the point fall outside and
            // are skipped, which leaves two on a side and one at a corner.
            if (a < 1 || a > N1 || b < 1 || b > N2) continue;
            // E(a, b) has the vertices (a-1, b-1), (a, b-1), (a, b), (a-1, b).
            const int local = b == j + 1 ? (a == i + 1 ? 1 : 2) : (a == i ? 3 : 4);
            put(out, m, lattice_rect(F, N1, a, b), local);
        }
    return m;
}

// The sides run round the figure, each ending where the next begins. q is not checked: outside
// 0..n it gives a point off the lattice, for which lattice_tri_point returns 0.
bool lattice_tri_side_point(int n, int SIDE, int q, int& i, int& j) {
    switch (SIDE) {
        case 1: i = q, j = 0; return true;
        case 2: i = n - q, j = q; return true;
        case 3: i = 0, j = n - q; return true;
        default: return false;
    }
}

bool lattice_rect_side_point(int N1, int N2, int SIDE, int q, int& i, int& j) {
    switch (SIDE) {
        case 1: i = q, j = 0; return true;
        case 2: i = N1, j = q; return true;
        case 3: i = N1 - q, j = N2; return true;
        case 4: i = 0, j = N2 - q; return true;
        default: return false;
    }
}

int lattice_tri_side_segment(int F, int n, int SIDE, int q) {
    if (n < 1 || q < 1 || q > n) return 0;
    switch (SIDE) {
        case 1: return lattice_up(F, n, q, 1);
        // Segment q joins side points q - 1 and q. With n = 3, segment 1 of side 2 runs from (3,
        // 0) to (2, 1) and belongs to U(3, 1).
        case 2: return lattice_up(F, n, n - q + 1, q);
        case 3: return lattice_up(F, n, 1, n - q + 1);
        default: return 0;
    }
}

int lattice_rect_side_segment(int F, int N1, int N2, int SIDE, int q) {
    if (N1 < 1 || N2 < 1 || q < 1) return 0;
    switch (SIDE) {
        case 1: return q <= N1 ? lattice_rect(F, N1, q, 1) : 0;
        case 2: return q <= N2 ? lattice_rect(F, N1, N1, q) : 0;
        // Sides 3 and 4 run against the numbering, so segment 1 of side 3 belongs to the last
        // element of the top row.
        case 3: return q <= N1 ? lattice_rect(F, N1, N1 - q + 1, N2) : 0;
        case 4: return q <= N2 ? lattice_rect(F, N1, 1, N2 - q + 1) : 0;
        default: return 0;
    }
}

bool lattice_tri_inner_edge(int F, int n, int KIND, int k, int j, std::array<LatticeEntry, 2>& pair) {
    // Each inner edge is a side of exactly one downward triangle, so its existence settles all
    // three kinds and no edge comes up twice. With n = 3 there are three such triangles and nine
    // inner edges.
    if (!down_exists(n, k, j)) return false;
    switch (KIND) {
        case 1:
            pair[0] = {lattice_down(F, n, k, j), 2};
            pair[1] = {lattice_up(F, n, k + 1, j), 3};
            return true;
        case 2:
            pair[0] = {lattice_up(F, n, k, j), 2};
            pair[1] = {lattice_down(F, n, k, j), 1};
            return true;
        case 3:
            if (j >= n) return false;
            pair[0] = {lattice_down(F, n, k, j), 3};
            pair[1] = {lattice_up(F, n, k, j + 1), 1};
            return true;
        default: return false;
    }
}

bool lattice_rect_inner_edge(int F, int N1, int N2, int KIND, int i, int j, std::array<LatticeEntry, 2>& pair) {
    if (i < 1 || j < 1 || i > N1 || j > N2) return false;
    // The last column has no right neighbour, and below the last row has no upper one; these cases
    // and an unknown KIND fall through to false with pair untouched.
    if (KIND == 1 && i < N1) {
        pair[0] = {lattice_rect(F, N1, i, j), 2};
        pair[1] = {lattice_rect(F, N1, i + 1, j), 4};
        return true;
    }
    if (KIND == 2 && j < N2) {
        pair[0] = {lattice_rect(F, N1, i, j), 3};
        pair[1] = {lattice_rect(F, N1, i, j + 1), 1};
        return true;
    }
    return false;
}

}  // namespace narvel
