// logicem: the modified element of the Maxwell unknowns, by element type.
#include "narvel/constraints/logicem.hpp"

#include <algorithm>
#include <array>

#include "narvel/constraints/logicem_detail.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"

namespace narvel {

void logicem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
             rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, rt::fvec<int> NRCONE,
             rt::fmat<int> NACE, rt::fmat<double> CONSTRE, rt::fvec<int> NRCONP, rt::fmat<int> NACP,
             rt::fmat<double> CONSTRP) {
    namespace d = logicem_detail;
    constexpr std::string_view kRout = "LOGICEM";
    const int sw = d::trace_switch("logicem", kRout);
    const bool trace = sw == 1 || sw == -NEL;
    if (trace) d::trace_int(kRout, "NEL", NEL);

    const auto& type = data_structure2D.ELEMS(NEL).type;
    if (type == "trian") {
        logictem(NEL, NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E, NDOF3P, NRCONE, NACE, CONSTRE, NRCONP,
                 NACP, CONSTRP);
    } else {
        logicqem(NEL, NOD1, NVERT, NOD2, NDOF2E, NDOF2P, NMSID, NOD3, NDOF3E, NDOF3P, NRCONE, NACE, CONSTRE, NRCONP,
                 NACP, CONSTRP);
    }
    if (!trace) return;

    d::trace_int(kRout, "NVERT", NVERT);
    d::trace_ints(kRout, "NOD1", NOD1.data(), NVERT);
    d::trace_int(kRout, "NMSID", NMSID);
    d::trace_ints(kRout, "NOD2", NOD2.data(), NMSID);
    d::trace_ints(kRout, "NDOF2P", NDOF2P.data(), NMSID);
    d::trace_ints(kRout, "NDOF2E", NDOF2E.data(), NMSID);
    d::trace_int(kRout, "NOD3", NOD3);
    d::trace_int(kRout, "NDOF3P", NDOF3P);
    d::trace_int(kRout, "NDOF3E", NDOF3E);
    // The first rows of each field, never more than the element has.
    std::array<int, 5> NORDER{};
    findap(NEL, NORDER);
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    celndofem(type.view(), NORDER, NRDOFG, NRDOFP, NRDOFE);
    const d::Rows RP{NRCONP, NACP, CONSTRP, ""}, RE{NRCONE, NACE, CONSTRE, ""};
    for (int i = 1; i <= std::min(9, NRDOFP); ++i) {
        d::trace_int(kRout, "NRCONP", NRCONP(i));
        d::trace_row(kRout, "NACP", "CONSTRP", RP, i);
    }
    for (int i = 1; i <= std::min(8, NRDOFE); ++i) {
        d::trace_int(kRout, "NRCONE", NRCONE(i));
        d::trace_row(kRout, "NACE", "CONSTRE", RE, i);
    }
}

void logicem(int NEL, MaxwellModifiedElement& M) {
    logicem(NEL, M.NOD1.view(), M.NVERT, M.NOD2.view(), M.NDOF2E.view(), M.NDOF2P.view(), M.NMSID, M.NOD3, M.NDOF3E,
            M.NDOF3P, M.NRCONE.view(), M.NACE.view(), M.CONSTRE.view(), M.NRCONP.view(), M.NACP.view(),
            M.CONSTRP.view());
}

}  // namespace narvel
