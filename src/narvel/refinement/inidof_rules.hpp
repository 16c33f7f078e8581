// The three rules by which a break gives the E entries of the new nodes (internal to this
// folder): the halves of a father's side, a value from a transfer table, and the other son of
// an interior side. They work on row 1 of the solution vectors (node order).
#pragma once

#include <array>
#include <complex>
#include <span>
#include <string_view>

#include "gutil/trace.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "runtime/farray.hpp"

namespace narvel::inidof_rules {

using zc = std::complex<double>;

// The father's vector, the offsets before its non-vertex nodes' blocks (NA, as fdoflt and
// fdoflq give them), their E counts (NDOFPE) and the position of the middle node among them.
struct Father {
    rt::fmat<const zc> Z;
    std::array<int, 5> NA{};
    std::array<int, 5> NDOFPE{};
    int middle = 4;
    zc E(int c, int d) const { return Z(1, NA[static_cast<std::size_t>(c - 1)] + d); }
};

// The block of son S in the sons' vectors after column AFTER.
struct SonBlock {
    rt::farr3<zc> Z;
    int s = 1, after = 0;
    zc& E(int k) const { return Z(1, after + k, s); }
};

// The halves of the father's side J of order P: the first half (from the side's first vertex
// to its midpoint) into FIRST, the second into SECOND.
void halves(const Father& F, int J, int P, SonBlock FIRST, SonBlock SECOND);

// The value of son node N, E entry K, from table T(c, d, n, k) and every E entry of the father
// (the middle node's entries by their numbers ID).
template <class Table>
zc table_value(const Father& F, const Table& T, std::span<const int> ID, int N, int K) {
    zc v = 0.0;
    for (int c = 1; c < F.middle; ++c)
        for (int d = 1; d <= F.NDOFPE[static_cast<std::size_t>(c - 1)]; ++d) v += T(c, d, N, K) * F.E(c, d);
    const int nmid = F.NDOFPE[static_cast<std::size_t>(F.middle - 1)];
    for (int e = 1; e <= nmid; ++e) v += T(F.middle, ID[static_cast<std::size_t>(e - 1)], N, K) * F.E(F.middle, e);
    return v;
}

// The E entries of an edge of order P as the other son runs it: TO(1) = -FROM(2),
// TO(2) = -FROM(1), TO(i + 2) = (-1)^i FROM(i + 2).
void other_son(SonBlock FROM, SonBlock TO, int P);

// Prints son S's entries (its E and P count for the orders NORDERS(., S)) under "DOFS" in
// trace T (and stops after the LAST son).
void trace_dofs(const gutil::Trace& t, std::string_view TYPE, rt::fmat<int> NORDERS, int S, rt::farr3<zc> ZSOLS,
                bool LAST);

}  // namespace narvel::inidof_rules
