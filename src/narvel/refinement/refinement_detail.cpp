// Helpers shared by the refinement routines.
#include "narvel/refinement/refinement_detail.hpp"

#include "narvel/geometry/geometry.hpp"

namespace narvel::refinement_detail {

// Rows past NROWG stay 0. A side of order 1 has no higher functions, so its midpoint is the plain
// average of the two ends.
void constrained_midpoint(const SideColumns& side, int NROWG, std::array<double, 3>& XP) {
    XP = {};
    for (int i = 1; i <= NROWG && i <= 3; ++i) {
        double x = 0.5 * (side.X(i, side.a) + side.X(i, side.b));
        for (int l = 1; l <= side.p - 1; ++l) x += m(l) * side.X(i, side.first + l);
        XP[static_cast<std::size_t>(i - 1)] = x;
    }
}

// OUT must not overlap the side's own columns, since each new column k is summed from all of them.
// A side of order 1 writes nothing.
void constrained_half(const SideColumns& side, int NROWG, bool FIRST_HALF, rt::fmat<double> OUT) {
    for (int k = 1; k <= side.p - 1; ++k) {
        for (int i = 1; i <= NROWG; ++i) {
            double x = 0;
            for (int l = 1; l <= side.p - 1; ++l) x += (FIRST_HALF ? F(k, l) : S(k, l)) * side.X(i, side.first + l);
            OUT(i, k) = x;
        }
    }
}

// Any LAB other than 1 is taken as a rectangle figure; the third entry of XI is not read.
void figure_point(int LAB, int NF, const std::array<double, 3>& XI, std::array<double, 3>& XP) {
    XP = {};
    double xi[2] = {XI[0], XI[1]};  // trian may move a point off a corner
    double D[6] = {};
    if (LAB == 1) {
        trian(NF, xi, XP.data(), D);
    } else {
        recta(NF, xi, XP.data(), D);
    }
}

// The stride stays 3 at every order, so lower orders leave gaps: P = 3 gives 1, 2, 4, 5, 7, 8, 10,
// 11, and returns 8. P above 4 overruns ID and at() throws.
int middle_ids_tri(int P, std::array<int, kTriMiddleIds>& ID) {
    int n = 0;
    // Three groups of p - 1 (the side-bound functions), ID 3 (g - 1) + i.
    for (int g = 1; g <= 3; ++g)
        for (int i = 1; i <= P - 1; ++i) ID.at(static_cast<std::size_t>(n++)) = 3 * (g - 1) + i;
    // (p - 1)(p - 2) more, ID 9 + j.
    for (int j = 1; j <= (P - 1) * (P - 2); ++j) ID.at(static_cast<std::size_t>(n++)) = 9 + j;
    return n;
}

// Both orders must be at most 4: with NORDH = 5 block A would reach ID 5, the first of B, and at()
// checks only the count. Orders 2 and 1 give 1, 2, 5, 9, 10, 13, 17.
int middle_ids_quad(int NORDH, int NORDV, std::array<int, kQuadMiddleIds>& ID) {
    const int a = NORDH, b = NORDV;
    int n = 0;
    auto put = [&](int id) { ID.at(static_cast<std::size_t>(n++)) = id; };
    for (int c = 1; c <= a; ++c) put(c);       // A
    for (int c = 1; c <= b; ++c) put(4 + c);   // B
    for (int c = 1; c <= a; ++c) put(8 + c);   // C
    for (int c = 1; c <= b; ++c) put(12 + c);  // D
    for (int r = 1; r <= a - 1; ++r)           // E: a - 1 rows of b
        for (int c = 1; c <= b; ++c) put(16 + 4 * (r - 1) + c);
    for (int r = 1; r <= a; ++r)  // F: a rows of b - 1
        for (int c = 1; c <= b - 1; ++c) put(28 + 3 * (r - 1) + c);
    return n;
}

// A running sum: side orders 2, 3, 1 give 3, 4, 6, 6, the last being the middle node's offset.
void geometry_offsets_tri(rt::fvec<const int> NORDER, rt::fvec<int> NAG) {
    NAG(1) = 3;
    for (int i = 1; i <= 3; ++i) NAG(i + 1) = NAG(i) + NORDER(i) - 1;
}

void geometry_offsets_quad(rt::fvec<const int> NORDER, rt::fvec<int> NAG) {
    NAG(1) = 4;
    for (int i = 1; i <= 4; ++i) NAG(i + 1) = NAG(i) + NORDER(i) - 1;
}

}  // namespace narvel::refinement_detail
