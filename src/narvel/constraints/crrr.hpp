// Constraint coefficients of the scalar (H1) hierarchical shape functions: a father's
// functions restricted to one of its sons, written as combinations of the son's functions.
// Filled once at start-up by setcnstr, setcnstrt and setcnstrq (in this order: the
// quadrilateral tables are copied from the edge table) and read-only afterwards.
//
// An entry (F, S) is the coefficient of the son's function S in the father's function F;
// equivalently a son dof S receives the sum over F of entry(F, S) times the father dof F.
// Every table is computed for order 9; a lower order p uses its leading entries (bubbles
// 1..p-1), since the functions are hierarchical.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/farray.hpp"

namespace narvel {

// A fixed-size six-index array, column-major, indexed from 1 (the quadrilateral tables).
template <class T, std::size_t N1, std::size_t N2, std::size_t N3, std::size_t N4, std::size_t N5, std::size_t N6>
struct Arr6 {
    std::array<T, N1 * N2 * N3 * N4 * N5 * N6> a{};

    T& operator()(long i1, long i2, long i3, long i4, long i5, long i6) { return a[index(i1, i2, i3, i4, i5, i6)]; }
    const T& operator()(long i1, long i2, long i3, long i4, long i5, long i6) const {
        return a[index(i1, i2, i3, i4, i5, i6)];
    }
    void fill(const T& v) { a.fill(v); }
    T* data() { return a.data(); }
    const T* data() const { return a.data(); }
    static constexpr std::size_t size() { return N1 * N2 * N3 * N4 * N5 * N6; }
    friend bool operator==(const Arr6&, const Arr6&) = default;

private:
    static std::size_t index(long i1, long i2, long i3, long i4, long i5, long i6) {
        FE2D_CHECK_INDEX("Arr6 index 1", i1, 1L, static_cast<long>(N1));
        FE2D_CHECK_INDEX("Arr6 index 2", i2, 1L, static_cast<long>(N2));
        FE2D_CHECK_INDEX("Arr6 index 3", i3, 1L, static_cast<long>(N3));
        FE2D_CHECK_INDEX("Arr6 index 4", i4, 1L, static_cast<long>(N4));
        FE2D_CHECK_INDEX("Arr6 index 5", i5, 1L, static_cast<long>(N5));
        FE2D_CHECK_INDEX("Arr6 index 6", i6, 1L, static_cast<long>(N6));
        const long n1 = static_cast<long>(N1), n2 = static_cast<long>(N2), n3 = static_cast<long>(N3);
        const long n4 = static_cast<long>(N4), n5 = static_cast<long>(N5);
        return static_cast<std::size_t>(
            (i1 - 1) + n1 * ((i2 - 1) + n2 * ((i3 - 1) + n3 * ((i4 - 1) + n4 * ((i5 - 1) + n5 * (i6 - 1))))));
    }
};

struct Crrr {
    // An edge broken into two halves: the first half at the edge's vertex 1 (father x = s/2),
    // the second at its vertex 2 (x = 1/2 + s/2).
    //   a: father node, 1 vertex 1, 2 vertex 2, 3 the mid-edge node; b: its dof (bubble index);
    //   c: son node, 1 the mid-point vertex, 2 the first half's mid-edge node, 3 the second's;
    //   d: its dof.
    rt::Arr4<double, 3, 8, 3, 8> RR1;
    // A triangle broken into four (sons 1-3 at the father's vertices 1-3, son 4 the middle one).
    //   a: 1-3 the mid-side node of father side a, 4 the middle node; b: its dof;
    //   c: 1 the interior side of son 1 (its side 2), 2 that of son 2 (its side 3), 3 that of
    //      son 3 (its side 1); 4-7 the middle nodes of sons 1-4; d: its dof.
    rt::Arr4<double, 4, 28, 7, 28> RRT;
    // A quadrilateral cut in two: RRQ1 along second coordinate 1/2 (first son the half at
    // side 1), RRQ2 along first coordinate 1/2 (first son the half at side 4).
    //   a: 1-4 the mid-side node of father side a, 5 the middle node; (i, j) its dof (a side
    //      node: bubble i, j = 1; the middle node: bubble i in the second coordinate, j in
    //      the first); c: 1 the cut, 2 and 3 the middle nodes of the first and second son;
    //   (k, l) its dof, the same convention (the cut oriented like side 1 in RRQ1, like side
    //      2 in RRQ2).
    Arr6<double, 5, 8, 8, 3, 8, 8> RRQ1;
    Arr6<double, 5, 8, 8, 3, 8, 8> RRQ2;
};
inline Crrr crrr;

// Fill the edge table RR1, the triangle table RRT, and the quadrilateral tables RRQ1 and RRQ2
// (from RR1). const_ calls them once, in this order.
void setcnstr();
void setcnstrt();
void setcnstrq();

}  // namespace narvel
