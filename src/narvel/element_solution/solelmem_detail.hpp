// What solelmem and solelmem0 share: the gather of the modified dofs from the actual nodes and
// the constraint rows applied to them. The two differ only in where a node's values are read.
#pragma once

#include <complex>
#include <string_view>

#include "gutil/trace.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel::solelmem_detail {

using zc = std::complex<double>;

// The persisting work arrays of one routine, a named block for each of solelmem and solelmem0
// (their contents of no meaning from one call to the next; tests reset a block by assigning a
// fresh value).
struct Work {
    MaxwellModifiedElement M;
    rt::Arr1<zc, kMaxModifiedDofs> ZELE;
    rt::Arr1<int, 5> NORDER;
};
inline Work solelmem_work, solelmem0_work;

// The local solution of element NEL into ZSOL; VALUE(nod, k) is the k-th value (E values
// first) of actual node nod. ROUT names the routine in the trace and the messages, ROUTINE is
// its breakpoint key.
template <class Value>
void gather(int NEL, gutil::RoutineKey ROUTINE, std::string_view ROUT, Work& w, Value&& VALUE, rt::fvec<zc> ZSOL) {
    // The switch is read afresh at each trace: the breakpoint loop may change it.
    const auto element_trace = [&] { return gutil::Trace(ROUTINE, ROUT, NEL); };
    const auto trace = [&] { return gutil::Trace(ROUTINE, ROUT); };

    // 1-2. The modified element.
    element_trace().value("NEL", NEL);
    MaxwellModifiedElement& M = w.M;
    logicem(NEL, M);
    int NRDOFES = M.NDOF3E, NRDOFPS = M.NVERT + M.NDOF3P;
    for (int l = 1; l <= M.NMSID; ++l) {
        NRDOFES += M.NDOF2E(l);
        NRDOFPS += M.NDOF2P(l);
    }
    int NRDOFS = NRDOFES + NRDOFPS;
    element_trace()
        .array("NOD2", M.NOD2, 1, M.NMSID)
        .array("NDOF2E", M.NDOF2E, 1, M.NMSID)
        .array("NDOF2P", M.NDOF2P, 1, M.NMSID)
        .value("NRDOFES", NRDOFES)
        .value("NRDOFPS", NRDOFPS)
        .value("NRDOFS", NRDOFS)
        .stop();
    if (NRDOFES > kMaxModifiedE || NRDOFPS > kMaxModifiedP)
        rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " HAS", NRDOFES, " E AND", NRDOFPS,
                                   " P MODIFIED DOFS, AT MOST", kMaxModifiedE, " AND", kMaxModifiedP));

    // 3. The modified dofs, E part 1..NRDOFES, P part after it.
    auto& ZELE = w.ZELE;
    int e = 0, q = M.NVERT;
    for (int j = 1; j <= M.NVERT; ++j) ZELE(NRDOFES + j) = VALUE(M.NOD1(j), 1);
    for (int l = 1; l <= M.NMSID; ++l) {
        const int nod = M.NOD2(l), ne = M.NDOF2E(l), np = M.NDOF2P(l);
        for (int k = 1; k <= ne; ++k) ZELE(e + k) = VALUE(nod, k);
        for (int k = 1; k <= np; ++k) ZELE(NRDOFES + q + k) = VALUE(nod, ne + k);
        e += ne;
        q += np;
    }
    for (int k = 1; k <= M.NDOF3E; ++k) ZELE(e + k) = VALUE(M.NOD3, k);
    for (int k = 1; k <= M.NDOF3P; ++k) ZELE(NRDOFES + q + k) = VALUE(M.NOD3, M.NDOF3E + k);
    if (const auto t = trace()) {
        t.array("ZELE", ZELE, 1, NRDOFES).array("ZELE", ZELE.view().from(NRDOFES + 1), 1, NRDOFPS);
        if (NRDOFPS >= 1) t.stop();
    }

    // 4. The local counts.
    findap(NEL, w.NORDER.view());
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    const auto& NORDER = w.NORDER;
    celndofem(data_structure2D.ELEMS(NEL).type.view(), NORDER.view(), NRDOFG, NRDOFP, NRDOFE);
    if (ZSOL.size() >= 0 && ZSOL.size() < NRDOFE + NRDOFP)
        rt::fail_run(rt::fmt::free(ROUT, ": ELEMENT", NEL, " HAS", NRDOFE + NRDOFP, " LOCAL DOFS, ZSOL HOLDS",
                                   static_cast<int>(ZSOL.size())));
    for (int k = 1; k <= NRDOFE + NRDOFP; ++k) ZSOL(k) = 0.0;

    // 5-6. The constraint rows.
    for (int k = 1; k <= NRDOFE; ++k) {
        zc s = 0.0;
        for (int m = 1; m <= M.NRCONE(k); ++m) s += M.CONSTRE(m, k) * ZELE(M.NACE(m, k));
        ZSOL(k) = s;
    }
    for (int k = 1; k <= NRDOFP; ++k) {
        zc s = 0.0;
        for (int m = 1; m <= M.NRCONP(k); ++m) s += M.CONSTRP(m, k) * ZELE(NRDOFES + M.NACP(m, k));
        ZSOL(NRDOFE + k) = s;
    }

    // 7.
    if (const auto t = trace()) {
        t.array("ZSOL", ZSOL, 1, NRDOFE).array("ZSOL", ZSOL.from(NRDOFE + 1), 1, NRDOFP);
        if (NRDOFP >= 1) t.stop();
    }
}

}  // namespace narvel::solelmem_detail
