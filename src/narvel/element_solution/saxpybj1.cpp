// saxpybj1: combines a nodal vector of the convergence study with the node records.
#include <algorithm>
#include <complex>
#include <cstdlib>

#include "gutil/trace.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// What the trace shows of ZU: its first entries.
constexpr long kTraceSlice = 10;

int traced_length(rt::fvec<const zc> ZU) { return static_cast<int>(ZU.size() < 0 ? 1 : std::min(ZU.size(), kTraceSlice)); }

}  // namespace

void saxpybj1(rt::fvec<const zc> ZU, int ICU0, int ICU1, double A, double B) {
    const gutil::Trace t(gutil::routine<"saxpybj1">, "SCOPYBJ");
    auto& ds = data_structure2D;
    int NRNODS = ds.NRNODS;
    t.value("NRNODS", NRNODS).value("ICU0", ICU0).value("ICU1", ICU1).array("ZU000", ZU, 1, traced_length(ZU));
    // Nodes beyond the address table have no values in the vector.
    const int last = std::min(NRNODS, static_cast<int>(cnadres.NADRES.size()));
    for (int n = 1; n <= last; ++n) {
        const int code = std::abs(cnadres.NADRES(n));
        const int p = code / 1000, c = code % 1000;
        if (c == 0) continue;
        auto& z = ds.NODES(n).zdofs;
        if (p < 1 || c > z.cols() || z.rows() < 1 || (ZU.size() >= 0 && static_cast<long>(p) + c - 1 > ZU.size()))
            rt::fail_run(rt::fmt::free("SCOPYBJ: NODE", n, " DOES NOT FIT THE NODAL VECTOR: NADRES =",
                                       cnadres.NADRES(n), ", VALUES OF THE NODE", z.cols()));
        for (int k = 1; k <= c; ++k) z(1, k) = B * z(1, k) + A * ZU(p + k - 1);
    }
    t.array("ZU000", ZU, 1, traced_length(ZU)).value("NRNODS", NRNODS).stop();
}

}  // namespace narvel
