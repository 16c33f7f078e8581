// finstr: the part of a triangle above a level, as at most two triangles.
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

namespace {

// The corners of the output triangles: a vertex of XTRO (1..3) or the level point of an edge.
enum Corner { X1 = 1, X2 = 2, X3 = 3, P12, P13, P23 };

}  // namespace

void finstr(rt::fmat<const double> XTRO, rt::fvec<const double> USOL, double SLO, double SHI, int& NSTR,
            rt::farr3<double> COSTR) {
    const bool a1 = USOL(1) > SLO, a2 = USOL(2) > SLO, a3 = USOL(3) > SLO;

    // The point of the edge from vertex i to vertex j where the value is SLO.
    auto put = [&](int s, int v, Corner c) {
        int i = 0, j = 0;
        switch (c) {
            case X1:
            case X2:
            case X3:
                for (int k = 1; k <= 3; ++k) COSTR(s, k, v) = XTRO(k, c);
                return;
            case P12: i = 1, j = 2; break;
            case P13: i = 1, j = 3; break;
            case P23: i = 2, j = 3; break;
        }
        const double t = (SLO - USOL(i)) / (USOL(j) - USOL(i));
        for (int k = 1; k <= 3; ++k) COSTR(s, k, v) = XTRO(k, i) + t * (XTRO(k, j) - XTRO(k, i));
    };
    auto tri = [&](int s, Corner c1, Corner c2, Corner c3) {
        put(s, 1, c1);
        put(s, 2, c2);
        put(s, 3, c3);
    };

    const int above = (a1 ? 1 : 0) + (a2 ? 2 : 0) + (a3 ? 4 : 0);
    switch (above) {
        case 0: NSTR = 0; break;
        case 4: NSTR = 1, tri(1, P13, P23, X3); break;
        case 2: NSTR = 1, tri(1, P12, X2, P23); break;
        case 1: NSTR = 1, tri(1, X1, P12, P13); break;
        case 6:
            NSTR = 2;
            tri(1, P13, P12, X3);
            tri(2, P12, X2, X3);
            break;
        case 5:
            NSTR = 2;
            tri(1, X1, P12, X3);
            tri(2, P12, P23, X3);
            break;
        case 3:
            NSTR = 2;
            tri(1, X1, P23, P13);
            tri(2, X1, X2, P23);
            break;
        default:
            // Wholly above: kept unless a higher interval covers it.
            if (USOL(1) < SHI || USOL(2) < SHI || USOL(3) < SHI) {
                NSTR = 1;
                tri(1, X1, X2, X3);
            } else {
                NSTR = 0;
            }
            break;
    }
}

}  // namespace narvel
