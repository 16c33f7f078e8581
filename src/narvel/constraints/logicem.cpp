// logicem: the modified element of the Maxwell unknowns, by element type.
#include "narvel/constraints/logicem.hpp"

#include <algorithm>
#include <array>

#include "narvel/constraints/logicem_detail.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"

namespace narvel {

// Picks the triangle or quadrilateral routine by the element's type and lets it fill all sixteen
// outputs in place; nothing is computed or altered here afterwards. NEL must be a valid record
// number, since its type is read without a check.
void logicem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
             rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
             rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
             rt::fmat<double> CONSTRP) {
    namespace d = logicem_detail;
    constexpr std::string_view kRout = "LOGICEM";
    const gutil::Trace trace(gutil::routine<"logicem">, kRout, NEL);
    trace.value("NEL", NEL);

    const auto& type = data_structure2D.ELEMS(NEL).type;
    // Any type other than "trian" takes the quadrilateral branch.
    if (type == "trian") {
        logictem(NEL, NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E, NDOF3P, NRCONE, NACE, CONSTRE, NRCONP,
                 NACP, CONSTRP);
    } else {
        logicqem(NEL, NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E, NDOF3P, NRCONE, NACE, CONSTRE, NRCONP,
                 NACP, CONSTRP);
    }
    // The outputs are complete at this point; the rest only prints, so an untraced call skips the
    // dof count below.
    if (!trace) return;

    trace.value("NVERT", NVERT);
    trace.array("NOD1", NOD1, 1, NVERT);
    trace.value("NMSID", NMSID);
    trace.array("NOD2", NOD2, 1, NMSID);
    trace.array("NDOF2P", NDOF2P, 1, NMSID);
    trace.array("NDOF2E", NDOF2E, 1, NMSID);
    trace.value("NOD3", NOD3);
    trace.value("NDOF3P", NDOF3P);
    trace.value("NDOF3E", NDOF3E);
    // The first rows of each field, never more than the element has.
    std::array<int, 5> NORDER{};
    findap(NEL, NORDER);
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    celndofem(type.view(), NORDER, NRDOFG, NRDOFP, NRDOFE);
    // These Rows only give trace_row a view of the finished tables; no row is added through them,
    // so the overflow message stays empty.
    const d::Rows RP{NRCONP, NACP, CONSTRP, ""}, RE{NRCONE, NACE, CONSTRE, ""};
    // A triangle of order 1 has 3 + 3 + 0 = 6 P rows, so the loop ends at 6, not 9; columns past
    // the local count belong to no dof.
    for (int i = 1; i <= std::min(9, NRDOFP); ++i) {
        trace.value("NRCONP", NRCONP(i));
        d::trace_row(trace, "NACP", "CONSTRP", RP, i);
    }
    for (int i = 1; i <= std::min(8, NRDOFE); ++i) {
        trace.value("NRCONE", NRCONE(i));
        d::trace_row(trace, "NACE", "CONSTRE", RE, i);
    }
}

// The views point into M's own arrays, so the results land there directly. Read each row only up
// to its NRCONE or NRCONP count.
void logicem(int NEL, MaxwellModifiedElement& M) {
    logicem(NEL, M.NOD1.view(), M.NVERT, M.NOD2.view(), M.NDOF2E.view(), M.NDOF2P.view(), M.NMSID, M.NOD3, M.NDOF3E,
            M.NDOF3P, M.NRCONE.view(), M.NACE.view(), M.CONSTRE.view(), M.NRCONP.view(), M.NACP.view(),
            M.CONSTRP.view());
}

}  // namespace narvel
