// infelnum and ncorinf: the ring position of an infinite element's key, and the drawing
// geometry of an infinite element.
#include <cmath>

#include "gutil/trace.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite_data/single_constants.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

// Looks up a ring position by a linear search of the keys in row 5, and uses that position to draw
// an infinite element from the ring tables and the mesh. The ring must have been built first,
// since with no ring the loop is empty and the run stops.
int infelnum(int NELKEY) {
    for (int i = 1; i <= infelm.NRINFELEM; ++i)
        if (infelm.INFINF(5, i) == NELKEY) return i;
    rt::fail_run(rt::fmt::free("INFELNUM: wrong, NEL", NELKEY));
}

void ncorinf(int NEL, rt::fmat<double> XNOD) {
    const gutil::Trace trace(gutil::routine<"ncorinf">, "NCORINF");
    const int infel = infelnum(NEL);
    const double r0 = rinfelm.ARAD, r1 = kOuter32 * rinfelm.ARAD;
    // RINFINF holds the width in row 1 and the start angle in row 2. t1 may pass 2 pi, which the
    // cosine and sine absorb.
    const double t0 = rinfelm.RINFINF(2, infel), t1 = t0 + rinfelm.RINFINF(1, infel);
    XNOD(1, 1) = r0 * std::cos(t0);
    XNOD(2, 1) = r0 * std::sin(t0);
    XNOD(1, 2) = r1 * std::cos(t0);
    XNOD(2, 2) = r1 * std::sin(t0);
    XNOD(1, 3) = r1 * std::cos(t1);
    XNOD(2, 3) = r1 * std::sin(t1);
    XNOD(1, 4) = r0 * std::cos(t1);
    XNOD(2, 4) = r0 * std::sin(t1);

    // The geometry dofs of the actual node of the ring side.
    ModifiedElement M;
    // The key is negative, so -NEL is the finite element's own number, which logic needs to list
    // its nodes.
    logic(-NEL, M);
    int mdside = infelm.INFINF(4, infel);
    int ndof = 0;
    // The dof count comes from the entry of M matching the ring's mid-side node; without a match
    // ndof stays 0 and only the four corner columns are filled.
    for (int l = 1; l <= M.NMSID; ++l)
        if (M.NOD2(l) == mdside) ndof = M.NDOF2(l);
    const auto& coord = data_structure2D.NODES(mdside).coord;
    for (int k = 1; k <= ndof; ++k) {
        XNOD(1, 4 + k) = coord(1, k);
        XNOD(2, 4 + k) = coord(2, k);
    }
    trace.value("infel", infel).value("mdside", mdside).matrix("XNOD", XNOD, 1, 2, 1, 4 + ndof).stop();
}

}  // namespace narvel
