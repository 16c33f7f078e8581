// Orientation of an element side: sides run from the lower vertex node number to the higher.
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void findord(int NEL, int NSIDE, int& NORIENT) {
    const auto& E = data_structure2D.ELEMS;
    const auto& el = E(NEL);
    int n = 0;
    if (el.type == "trian") n = 3;
    else if (el.type == "quadr") n = 4;
    else return;
    const int a = el.nodes(NSIDE);
    const int b = el.nodes(NSIDE % n + 1);
    if (a >= 1 && b >= 1) {
        NORIENT = a < b ? 1 : -1;
        return;
    }
    // A constrained vertex: the side lies on half of a father's side.
    if (n == 3) {
        const int F = el.nfather;
        int pos = 0;
        if (F >= 1)
            for (int i = 1; i <= 4; ++i)
                if (E(F).sons(i) == NEL) pos = i;
        if (pos == 0) rt::fail_run("findord: ERROR !!");
        NORIENT = pos == 4 ? -1 : 1;
    } else {
        NORIENT = ((NSIDE == 3 || NSIDE == 4) && el.nodes(NSIDE + 4) >= 1) ? -1 : 1;
    }
}

}  // namespace narvel
