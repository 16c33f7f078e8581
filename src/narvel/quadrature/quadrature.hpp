// The quadrature tables of narvel: Gauss-Legendre rules of 1 to 10 points on [0, 1]
// (block cint) and Dunavant's symmetric triangle rules of degree 1 to 20 in barycentric
// coordinates (block cintr). const_ fills them once at start-up, before any element is
// integrated; nothing else writes them.
#pragma once

#include <span>

#include "runtime/farray.hpp"

namespace narvel {

// Gauss-Legendre rules on [0, 1]: column n holds the n abscissae (ascending) and the n
// weights (summing to 1) of the n-point rule in rows 1..n; the other rows are 0.
struct Cint {
    rt::Arr2<double, 10, 10> XIGAUS;
    rt::Arr2<double, 10, 10> WAGAUS;
};
inline Cint cint;

inline constexpr int kMaxTriRules = 20;
inline constexpr int kMaxTriPoints = 79;

// Triangle rules: XIGAUSS(1..3, k, n) the barycentric coordinates of point k of rule n,
// WAGAUSS(k, n) its weight (the weights of a rule sum to 1; callers multiply by the
// triangle's area), NPTRI(n) the number of points of rule n (rule n is exact for
// polynomials of degree n), IRULTRI(p) the rule used for an element of order p = 1..9.
struct Cintr {
    rt::Arr3<double, 3, kMaxTriPoints, kMaxTriRules> XIGAUSS;
    rt::Arr2<double, kMaxTriPoints, kMaxTriRules> WAGAUSS;
    rt::Arr1<int, kMaxTriRules> NPTRI;
    rt::Arr1<int, 9> IRULTRI;
};
inline Cintr cintr;

// Fills cint and cintr, checks the triangle rules, has the constraint tables built
// (constraint_services) and writes "INTEGRATION CONSTANTS HAVE BEEN INITIATED !" on the
// terminal.
void const_();

// One orbit of a symmetric triangle rule: its size (1, 3 or 6 points), its weight and one
// barycentric triple (c, b, a); a 3-orbit has its distinct coordinate first.
struct TriangleOrbit {
    int size;
    double w, c, b, a;
};

// Expands rule N from its orbits into XIGAUSS/WAGAUSS of cintr and checks it against
// NPTRI(N): the point count, each point's coordinate sum and the weight sum. A failed check
// is reported on the terminal (and standard error) and the run pauses, then goes on.
// Used by const_.
void const_expand_rule(int N, std::span<const TriangleOrbit> orbits);

}  // namespace narvel
