// logicinfem: the nodes and degree-of-freedom groups of an infinite element.
#include "gutil/dbg.hpp"
#include "narvel/infinite/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"

namespace narvel {

void logicinfem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
                rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, int& NRDOFP, int& NRDOFE) {
    const int IDBG = gutil::dbgslot("logicinfem", "LOGICINF");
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
    NOD2(3) = NRNODS + infel % NR + 1;
    NDOF2E(1) = f + 1;
    NDOF2E(2) = NDOF2E(3) = N + 1;
    NDOF2P(1) = f;
    NDOF2P(2) = NDOF2P(3) = N;
    NMSID = 3;
    NOD3 = NRNODS + NR + infel;
    NDOF3E = (2 * f + 1) * N + f;
    NDOF3P = f * N;
    NRDOFP = (f + 2) * (N + 1);
    NRDOFE = (2 * f + 3) * (N + 1);

    if (gutil::cdbg.IPRINT(IDBG + 12) == 1) {
        auto put = [](const char* name, const int* v, int n, int stop = 0) {
            gutil::dbgprint(1, "LOGICINF", name, v, nullptr, 1, 1, 1, 1, n, stop);
        };
        put("Nel", &NEL, 1);
        put("infel", &infel, 1);
        put("ip", &f, 1);
        put("ninf", &N, 1);
        put("nrdofE", &NRDOFE, 1);
        put("nrdofp", &NRDOFP, 1);
        put("nod1", NOD1.data(), 2);
        put("nod2", NOD2.data(), 3);
        put("ndof2e", NDOF2E.data(), 3);
        put("ndof2p", NDOF2P.data(), 3);
        put("ndof3e", &NDOF3E, 1);
        put("ndof3p", &NDOF3P, 1, 1);
    }
}

}  // namespace narvel
