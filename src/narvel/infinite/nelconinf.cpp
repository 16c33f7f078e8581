// nelconinf: the element order of the Maxwell solve, finite and infinite elements together.
#include "narvel/blocks/utilities.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The first active element of the tree rooted at NEL.
int descend(int NEL) {
    const auto& E = data_structure2D.ELEMS;
    while (E(NEL).kindrf != 0) NEL = E(NEL).sons(1);
    return NEL;
}

int next_brother(int NEL) {
    rt::Arr1<int, 4> bros;
    int n = 0, pos = 0;
    faminf(NEL, bros.view(), n, pos);
    return (pos >= 1 && pos < n) ? bros(pos + 1) : 0;
}

// Whether some side of NEL carries boundary flag 9.
bool has_infinite_side(int NEL) {
    const Element& e = data_structure2D.ELEMS(NEL);
    int d[4] = {0, 0, 0, 0};
    if (e.type == "trian") {
        decod3(e.bcond, d[0], d[1], d[2]);
    } else {
        decod4(e.bcond, d[0], d[1], d[2], d[3]);
    }
    for (int k : d)
        if (k == 9) return true;
    return false;
}

}  // namespace

void nelconinf(int NEL, int& NEXT) {
    const auto& ds = data_structure2D;
    int& flag = cinfrun.IFLAG;
    int nel = NEL;
    int next = 0;
    if (nel == 0) {
        flag = 0;
        next = 1;
    } else {
        if (nel > 0 && flag == 0 && has_infinite_side(nel)) {
            flag = 1;
            NEXT = -nel;
            return;
        }
        if (nel < 0) nel = -nel;
        flag = 0;
        // The element after NEL in tree order: the next brother, else the father's next.
        while (ds.ELEMS(nel).nfather > 0) {
            if (const int b = next_brother(nel); b != 0) {
                next = b;
                break;
            }
            nel = ds.ELEMS(nel).nfather;
        }
        if (next == 0) {
            if (nel + 1 > ds.NRELIS) {
                rt::term_write("WARNING FROM NELCONINF !! LAST ELEMENT ON INPUT");
                return;
            }
            next = nel + 1;
        }
    }
    NEXT = descend(next);
}

}  // namespace narvel
