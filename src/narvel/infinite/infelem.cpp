// logicinfem: the nodes and degree-of-freedom groups of an infinite element.
#include "gutil/trace.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"

namespace narvel {

// Turns a ring column, the side order f and the radial order N into node numbers and dof counts.
// The ring's own nodes are numbered past the mesh's NRNODS: first NR radial edges, then NR middle
// nodes.
void logicinfem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
                rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, int& NRDOFP, int& NRDOFE) {
    const gutil::Trace trace(gutil::routine<"logicinfem">, "LOGICINF");
    const int infel = infelnum(NEL);
    const auto& I = infelm.INFINF;
    const int f = I(1, infel);
    const int N = infelm.NINF;
    const int NRNODS = data_structure2D.NRNODS;
    const int NR = infelm.NRINFELEM;

    NOD1(1) = I(2, infel);
    NOD1(2) = I(3, infel);
    NVERT = 2;
    NOD2(1) = I(4, infel);
    NOD2(2) = NRNODS + infel;
    // The second radial edge is the next position's first one, and the modulo closes the ring:
    // with NR = 4, position 4 gets edge NRNODS + 1.
    NOD2(3) = NRNODS + infel % NR + 1;
    NDOF2E(1) = f + 1;
    NDOF2E(2) = NDOF2E(3) = N + 1;
    NDOF2P(1) = f;
    NDOF2P(2) = NDOF2P(3) = N;
    NMSID = 3;
    NOD3 = NRNODS + NR + infel;
    // The middle node holds f (N + 1) dofs of E_r and (f + 1) N of E_theta. For f = 2, N = 3 that
    // is 17, and 3 + 4 + 4 + 17 gives NRDOFE = 28.
    NDOF3E = (2 * f + 1) * N + f;
    NDOF3P = f * N;
    NRDOFP = (f + 2) * (N + 1);
    NRDOFE = (2 * f + 3) * (N + 1);

    trace.value("Nel", NEL).value("infel", infel).value("ip", f).value("ninf", N).value("nrdofE", NRDOFE);
    trace.value("nrdofp", NRDOFP).array("nod1", NOD1, 1, 2).array("nod2", NOD2, 1, 3).array("ndof2e", NDOF2E, 1, 3);
    trace.array("ndof2p", NDOF2P, 1, 3).value("ndof3e", NDOF3E).value("ndof3p", NDOF3P).stop();
}

}  // namespace narvel
