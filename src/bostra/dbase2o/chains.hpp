// Small helpers of the node routines: a solution column as a read-only view, storing values
// along a chain, and the trace switch of a routine.
#pragma once

#include <string_view>

#include "bostra/commons/dbase_blocks.hpp"
#include "gutil/dbg.hpp"
#include "runtime/farray.hpp"

namespace bostra::chains {

// Column J of U (indexed by location), read only.
inline rt::fvec<const double> column(rt::fmat<double> U, int J) { return rt::fvec<const double>(&U(1, J), U.ld()); }

// V(1 .. N) into column J of U along the chain that starts at location FIRST.
template <class T>
void store(int FIRST, int N, rt::fvec<T> V, rt::fmat<double> U, int J) {
    int L = FIRST;
    for (int i = 1; i <= N && L != 0; ++i, L = cnu.NU(L)) U(L, J) = V(i);
}

// Whether routine ROUTINE, registered under NAME, is traced (switch 1, or -NEL when NEL > 0).
inline bool traced(std::string_view ROUTINE, std::string_view NAME, int NEL = 0) {
    const int IDBG = gutil::dbgslot(ROUTINE, NAME);
    const int sw = gutil::cdbg.IPRINT(IDBG + 12);
    return sw == 1 || (NEL > 0 && sw == -NEL);
}

// Prints one integer under LABEL for routine NAME.
inline void print_int(std::string_view NAME, std::string_view LABEL, int v) {
    gutil::dbgprint(1, NAME, LABEL, &v, nullptr, 1, 1, 1, 1, 1, 0);
}

}  // namespace bostra::chains
