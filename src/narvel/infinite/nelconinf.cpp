// nelconinf: the element order of the Maxwell solve. Until the ring of infinite elements is
// built it walks the active elements only, and stops at an element with an infinite-element
// side.
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The first active element of the tree rooted at NEL.
int descend(int NEL) {
    auto& E = data_structure2D.ELEMS;
    while (E(NEL).kindrf != 0) NEL = E(NEL).sons(1);
    return NEL;
}

int next_brother(int NEL) {
    rt::Arr1<int, 4> bros;
    int n = 0, pos = 0;
    faminf(NEL, bros, n, pos);
    return (pos >= 1 && pos < n) ? bros(pos + 1) : 0;
}

bool has_infinite_side(int NEL) {
    const Element& e = data_structure2D.ELEMS(NEL);
    const int nsides = e.type == "trian" ? 3 : 4;
    int flags = e.bcond;
    for (int s = 1; s <= nsides; ++s, flags /= 10)
        if (flags % 10 == 9) return true;
    return false;
}

}  // namespace

void nelconinf(int NEL, int& NEXT) {
    const auto& ds = data_structure2D;
    int next = 0, root = 1;
    if (NEL > 0) {
        int nel = NEL;
        while (ds.ELEMS(nel).nfather >= 0) {
            if (const int b = next_brother(nel); b != 0) {
                next = descend(b);
                break;
            }
            nel = ds.ELEMS(nel).nfather;
        }
        root = nel + 1;
    }
    if (next == 0) {
        if (root > ds.NRELIS) {
            rt::term_write("WARNING FROM NELCONINF !! LAST ELEMENT ON INPUT");
            return;
        }
        next = descend(root);
    }
    if (has_infinite_side(next))
        rt::fail_run({rt::fmt::free("NELCONINF: ELEMENT", next, " HAS AN INFINITE-ELEMENT SIDE (FLAG 9)"),
                      "THE INFINITE ELEMENTS ARE NOT BUILT: THIS MESH CANNOT BE SOLVED"});
    NEXT = next;
}

}  // namespace narvel
