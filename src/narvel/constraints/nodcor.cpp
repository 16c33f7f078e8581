// nodcor: the geometry degrees of freedom of an element, constrained nodes included.
#include <array>

#include "gutil/trace.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

void nodcor(int NEL, rt::fmat<double> XNOD) {
    const gutil::Trace trace(gutil::routine<"nodcor">, "NODCOR", NEL);
    trace.value("NEL", NEL);

    const auto& ds = data_structure2D;
    const int ndim = ds.NDIMEN;
    std::array<int, 5> NORDER{};
    findap(NEL, NORDER);
    int NRDOF = 0;
    celndof(ds.ELEMS(NEL).type.view(), NORDER, NRDOF);

    ModifiedElement M;
    logic(NEL, M);
    trace.value("NVERT", M.NVERT).array("NOD1", M.NOD1, 1, M.NVERT).value("NMSID", M.NMSID);
    trace.array("NOD2", M.NOD2, 1, M.NMSID).value("NOD3", M.NOD3);

    // The count is checked before anything is gathered (the gather area holds 100 dofs, and an
    // element of order 9 with hanging nodes can have more).
    int n = M.NVERT + M.NDOF3;
    for (int i = 1; i <= M.NMSID; ++i) n += M.NDOF2(i);
    if (n > kMaxActualGeometryDofs) {
        rt::fail_run(rt::fmt::free("ERROR IN NODCOR: TOTAL NUMBER OF ACTUAL DOF = ", n));
    }

    // The actual geometry dofs: vertices, mid-side nodes, the middle node.
    rt::Arr2<double, 3, kMaxActualGeometryDofs> VAL;
    int col = 0;
    auto take = [&](int nod, int ncols) {
        const auto& coord = ds.NODES(nod).coord;
        for (int j = 1; j <= ncols; ++j) {
            ++col;
            for (int i = 1; i <= ndim; ++i) VAL(i, col) = coord(i, j);
        }
    };
    auto show = [&](const char* label, int stop) {
        if (!trace) return;
        rt::term_write(label);
        trace.matrix("VAL", VAL.view(), 1, ndim, 1, col);
        if (stop != 0) trace.stop();
    };
    for (int i = 1; i <= M.NVERT; ++i) take(M.NOD1(i), 1);
    show("AFTER VERTICES:", 0);
    for (int i = 1; i <= M.NMSID; ++i) take(M.NOD2(i), M.NDOF2(i));
    show("AFTER MIDSIDE:", 0);
    if (M.NOD3 > 0) take(M.NOD3, M.NDOF3);
    show("AFTER MIDDLE:", 0);

    for (int k = 1; k <= NRDOF; ++k) {
        for (int i = 1; i <= ndim; ++i) XNOD(i, k) = 0.0;
        for (int j = 1; j <= M.NRCON(k); ++j) {
            const double c = M.CONSTR(j, k);
            const int a = M.NAC(j, k);
            for (int i = 1; i <= ndim; ++i) XNOD(i, k) += c * VAL(i, a);
        }
    }
    if (trace) {
        rt::term_write("ON EXIT:");
        trace.matrix("XNOD", XNOD, 1, ndim, 1, NRDOF).stop();
    }
}

}  // namespace narvel
