// initcon, setzwall: the initial flow state of the whole mesh and its wall condition;
// flow_state_ready: whether the mesh holds a flow state.
#include <algorithm>
#include <array>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg1/wall_vertices.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "evalexp/evalexp.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The number of degrees of freedom per component of a node of order ORDER in slot K (5..9) of
// an element: ORDER - 1 on a side, (ORDER - 1)^2 in the middle.
int side_or_middle_dofs(int K, int ORDER) {
    const int p1 = std::max(ORDER - 1, 0);
    return K <= 8 ? p1 : p1 * p1;
}

}  // namespace

void initcon(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const gutil::Trace t(gutil::routine<"initcon">, "INITCON");
    const gutil::Trace t1(gutil::routine<"initcon1">, "INITCON1");
    const int IALPHA = evalexp::ifcompo("ALPHA", 5);
    std::array<double, 4> CVECT{}, DCVX{}, DCVY{};
    int last = 0;  // the highest location written, for the trace
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        int NROW = 0;
        findno(NEL, NROW);
        for (int j = 1; j <= 9; ++j) {
            int NOD = 0, NORD = 0;
            gutil::decode(celem.nick(j, NROW), NOD, NORD);
            // A constrained node has no degree of freedom of its own.
            if (NOD <= 0) continue;
            int L = cnode.NADRES(NOD);
            if (j <= 4) {
                if (L < 1) continue;  // no location: nothing to write
                const double x = cnode.XNODE(1, NOD), y = cnode.XNODE(2, NOD);
                inflovec(x, y, CVECT, DCVX, DCVY);
                if (IALPHA != 0) {
                    const double a = evalexp::userf(NEL, x, y, CVECT, DCVX, DCVY, IALPHA);
                    CVECT[1] *= a;
                    CVECT[2] *= a;
                }
                t.array("CVECT", rt::fvec<const double>(CVECT), 1, 4);
                for (int c = 1; c <= 4; ++c) UOLD(L, c) = UNEW(L, c) = CVECT[static_cast<std::size_t>(c - 1)];
                last = std::max(last, L);
                continue;
            }
            // The initial state is the bilinear interpolant of the vertex values: every degree
            // of freedom of a side or middle node is zero in both arrays, whatever they held.
            const int n = side_or_middle_dofs(j, NORD);
            for (int i = 1; i <= n && L != 0; ++i) {
                for (int c = 1; c <= 4; ++c) UOLD(L, c) = UNEW(L, c) = 0;
                last = std::max(last, L);
                L = cnu.NU(L);
            }
        }
    }
    if (t1 && last > 0) t1.matrix("UNEW", UNEW, 1, last, 1, 4);
    setzwall(UNEW);
    if (t1) {
        rt::term_write(" AFTER SETZWALL...");
        if (last > 0) t1.matrix("UNEW", UNEW, 1, last, 1, 4);
    }
}

void setzwall(rt::fmat<double> U) {
    double TW = 0, unused = 0;
    solwall(1, TW, unused);
    const double f = cmat21.W(2);
    walk_wall_vertices([&](int NOD) {
        // Zero velocity and the internal energy of the wall temperature at the stored density.
        for (int L = cnode.NADRES(NOD); L != 0; L = cnu.NU(L)) {
            U(L, 2) = U(L, 3) = 0;
            U(L, 4) = TW * U(L, 1) / f;
        }
    });
}

bool flow_state_ready(int& NOD) {
    NOD = 0;
    // The gradient projections take the derivatives of the new solution and nothing else.
    if (control.ICONTROL == 2 || control.ICONTROL == 3) return true;
    int vertices = 0;
    bool some_density = false;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        int NROW = 0;
        findno(NEL, NROW);
        for (int j = 1; j <= 4; ++j) {
            int N = 0, NORD = 0;
            gutil::decode(celem.nick(j, NROW), N, NORD);
            if (N <= 0) continue;  // constrained: no degree of freedom of its own
            const int L = cnode.NADRES(N);
            if (L < 1) continue;
            ++vertices;
            // Not a number fails the test as well.
            if (cuold.UOLD(L, 1) >= kStateFloor) some_density = true;
            else if (NOD == 0) NOD = N;
        }
    }
    // No vertex, no gas model, or no vertex with a density: no flow state at all.
    if (vertices == 0 || !(cmat.GAMMA > 1.0) || !some_density) {
        NOD = 0;
        return false;
    }
    return NOD == 0;
}

}  // namespace bostra
