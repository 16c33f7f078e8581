// saxpybj1: combines a nodal vector of the convergence study with the node records.
#include <algorithm>
#include <complex>
#include <cstdlib>

#include "gutil/dbg.hpp"
#include "narvel/elements/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// What the trace shows of ZU: its first entries.
constexpr long kTraceSlice = 10;

void trace_zu(rt::fvec<const zc> ZU) {
    // A negative size marks a view of unknown length, so just one entry is shown; an empty view
    // gives n = 0 and prints nothing.
    const long n = ZU.size() < 0 ? 1 : std::min(ZU.size(), kTraceSlice);
    if (n >= 1) gutil::zbgprint(2, "SCOPYBJ", "ZU000", nullptr, ZU.data(), 1, 1, 1, 1, static_cast<int>(n), 0);
}

}  // namespace

// Each addressed node's values become B times themselves plus A times their entries of ZU; ZU is
// only read.
void saxpybj1(rt::fvec<const zc> ZU, int ICU0, int ICU1, double A, double B) {
    const int IDBG = gutil::dbgslot("saxpybj1", "SCOPYBJ");
    const bool trace = gutil::cdbg.IPRINT(IDBG + 12) == 1;
    auto& ds = data_structure2D;
    int NRNODS = ds.NRNODS;
    if (trace) {
        gutil::dbgprint(1, "SCOPYBJ", "NRNODS", &NRNODS, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "SCOPYBJ", "ICU0", &ICU0, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "SCOPYBJ", "ICU1", &ICU1, nullptr, 1, 1, 1, 1, 1, 0);
        trace_zu(ZU);
    }
    // Nodes beyond the address table have no values in the vector.
    const int last = std::min(NRNODS, static_cast<int>(cnadres.NADRES.size()));
    for (int n = 1; n <= last; ++n) {
        // The address packs 1000 * p + c, its sign dropped: -12003 gives p = 12 and c = 3, so
        // ZU(12..14) go to z(1,1..3).
        const int code = std::abs(cnadres.NADRES(n));
        const int p = code / 1000, c = code % 1000;
        if (c == 0) continue;
        auto& z = ds.NODES(n).zdofs;
        // The last entry read is p + c - 1. A view of unknown length skips that bound. The test
        // precedes this node's update, but earlier nodes are already changed when the run ends
        // here.
        if (p < 1 || c > z.cols() || z.rows() < 1 || (ZU.size() >= 0 && static_cast<long>(p) + c - 1 > ZU.size()))
            rt::fail_run(rt::fmt::free("SCOPYBJ: NODE", n, " DOES NOT FIT THE NODAL VECTOR: NADRES =",
                                       cnadres.NADRES(n), ", VALUES OF THE NODE", z.cols()));
        // Only row 1 changes; further rows keep their values.
        for (int k = 1; k <= c; ++k) z(1, k) = B * z(1, k) + A * ZU(p + k - 1);
    }
    if (trace) {
        trace_zu(ZU);
        gutil::dbgprint(1, "SCOPYBJ", "NRNODS", &NRNODS, nullptr, 1, 1, 1, 1, 1, 1);
    }
}

}  // namespace narvel
