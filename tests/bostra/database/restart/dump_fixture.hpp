// Shared pieces of the SAVE and RECOVER tests: a data base with values in every block the
// dump carries, snapshots of those blocks compared bit for bit, and file helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/restart/cerrest.hpp"
#include "bostra/database/restart/cestdefs.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/restart/restart.hpp"
#include "support/bostra_mesh.hpp"
#include "support/tempdir.hpp"

namespace test {

// The blocks RECOVER replaces, and both solution arrays.
struct DumpSnapshot {
    bostra::Cdata data = bostra::cdata;
    bostra::Cpoint point = bostra::cpoint;
    bostra::Celem elem = bostra::celem;
    bostra::Ctree tree = bostra::ctree;
    bostra::Cneig neig = bostra::cneig;
    bostra::Cnode node = bostra::cnode;
    bostra::Cnu nu = bostra::cnu;
    bostra::Cuold uold = bostra::cuold;
    bostra::Cunew unew = bostra::cunew;
    bostra::Ceqsys eqsys = bostra::ceqsys;
    bostra::Csymet symet = bostra::csymet;
    bostra::Cbound bound = bostra::cbound;
    bostra::Cflags flags = bostra::cflags;
    bostra::Cslvdefs slvdefs = bostra::cslvdefs;
    bostra::Cestdefs estdefs = bostra::cestdefs;
    bostra::Cerresi erresi = bostra::cerresi;
    bostra::Cerrest errest = bostra::cerrest;
    double time = bostra::ctime_.TIME, dt = bostra::ctime_.DT;
};

inline std::unique_ptr<DumpSnapshot> snapshot() { return std::make_unique<DumpSnapshot>(); }

// The names of the blocks in which A and B differ in any bit; empty when none.
inline std::string differences(const DumpSnapshot& a, const DumpSnapshot& b) {
    std::string d;
    auto cmp = [&d](const auto& x, const auto& y, const char* name) {
        if (std::memcmp(&x, &y, sizeof x) != 0) d += std::string(name) + " ";
    };
    cmp(a.data, b.data, "cdata");
    cmp(a.point, b.point, "cpoint");
    cmp(a.elem, b.elem, "celem");
    cmp(a.tree, b.tree, "ctree");
    cmp(a.neig, b.neig, "cneig");
    cmp(a.node, b.node, "cnode");
    cmp(a.nu, b.nu, "cnu");
    cmp(a.uold, b.uold, "cuold");
    cmp(a.unew, b.unew, "cunew");
    cmp(a.eqsys, b.eqsys, "ceqsys");
    cmp(a.symet, b.symet, "csymet");
    cmp(a.bound, b.bound, "cbound");
    cmp(a.flags, b.flags, "cflags");
    cmp(a.slvdefs, b.slvdefs, "cslvdefs");
    cmp(a.estdefs, b.estdefs, "cestdefs");
    cmp(a.erresi, b.erresi, "cerresi");
    cmp(a.errest, b.errest, "cerrest");
    cmp(a.time, b.time, "TIME");
    cmp(a.dt, b.dt, "DT");
    return d;
}

// Fresh blocks of everything the dump touches.
inline void reset_dump_blocks() {
    bostra::cflags = {};
    bostra::cslvdefs = {};
    bostra::cestdefs = {};
    bostra::cerresi = {};
    bostra::cerrest = {};
    bostra::ctime_ = {};
    bostra::cbuff1 = {};
    bostra::cbuff2 = {};
    bostra::ciunfor = {};
    bostra::cstore = {};
}

// A value of random sign, mantissa and decimal exponent in -E..E.
inline double wide(std::mt19937& rng, int E) {
    std::uniform_real_distribution<double> m(-1.0, 1.0);
    std::uniform_int_distribution<int> e(-E, E);
    return m(rng) * std::pow(10.0, e(rng));
}

// Values in every block the dump carries: both arrays at every location (free ones too) and
// component, values beyond the two-digit exponents at the first locations, the equation
// system, TIME and DT, boundary kinds, all flags that add parts, the solver and estimator
// defaults and the error data.
inline void fill_dump_values(std::mt19937& rng) {
    using namespace bostra;  // NOLINT
    for (int L = 1; L <= kMaxDofs; ++L)
        for (int c = 1; c <= kMaxEquations; ++c) {
            cuold.UOLD(L, c) = wide(rng, 30);
            cunew.UNEW(L, c) = wide(rng, 30);
        }
    const double special[] = {1e-300, -2.5e250, 4.9406564584124654e-324, -0.0, 1e100, -1e-100, 0.0, 9.999999999999999e99};
    int k = 0;
    for (double v : special) {
        cuold.UOLD(1 + k / 4, 1 + k % 4) = v;
        cunew.UNEW(2 + k / 4, 1 + k % 4) = -v;
        ++k;
    }
    std::uniform_int_distribution<int> bit(0, 1);
    ceqsys.NREQNS = 3;
    ceqsys.MAXNREQNS = 4;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) ceqsys.icoupl(i, j) = bit(rng);
    csymet.ISYM = 1;
    ctime_.TIME = wide(rng, 3);
    ctime_.DT = wide(rng, 3);
    for (int b = 1; b <= kMaxBoundaries; ++b) cbound.IBOUND(b) = (7 * b) % 5;
    cflags.IFLAG = {};
    cflags.IFLAG(1) = 1, cflags.IFLAG(2) = 1, cflags.IFLAG(3) = 3, cflags.IFLAG(4) = 2, cflags.IFLAG(5) = 1;
    for (int i = 1; i <= 10; ++i) {
        cslvdefs.ISLV(i) = 11 * i - 40;
        cslvdefs.RSLV(i) = wide(rng, 8);
        cestdefs.IDEF(i) = 3 * i - 7;
    }
    cerresi.IRESI = 17;
    for (int w = 1; w <= kErrorWords; ++w) cerrest.ERREST(w) = wide(rng, 10);
}

inline std::string file_bytes(const std::string& path) { return read_file(path); }

}  // namespace test
