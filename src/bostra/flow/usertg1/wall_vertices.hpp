// The vertex nodes on the solid wall: every node of a vertex of an active element that lies on a
// side with boundary number 2, in tree order (a node shared by several such elements is met
// once per element; hanging vertices have no node and are skipped).
#pragma once

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "gutil/utils.hpp"

namespace bostra {

template <class Visit>
void walk_wall_vertices(Visit&& visit) {
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        rt::Arr1<int, 8> IBC;
        decod2(NEL, 4, IBC);
        auto wall = [&IBC](int s) { return IBC(4 + s) == 2; };
        if (!(wall(1) || wall(2) || wall(3) || wall(4))) continue;
        int NROW = 0;
        findno(NEL, NROW);
        for (int j = 1; j <= 4; ++j) {
            if (!wall(j == 1 ? 4 : j - 1) && !wall(j)) continue;
            int NOD = 0, NORD = 0;
            gutil::decode(celem.nick(j, NROW), NOD, NORD);
            if (NOD > 0) visit(NOD);
        }
    }
}

}  // namespace bostra
