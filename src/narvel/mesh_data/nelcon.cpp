// Traversal of the active elements: depth first through the refinement forest, the initial
// elements taken in natural order or in the user's order (nelcon), or cyclically (nelcon_mod).
#include <algorithm>

#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/utilities.hpp"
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

// The next brother of NEL in its family, or 0 when NEL is the last one (or not found among
// its father's sons, an inconsistency faminf reports).
int next_brother(int NEL) {
    rt::Arr1<int, 4> bros;
    int n = 0, pos = 0;
    faminf(NEL, bros, n, pos);
    return (pos >= 1 && pos < n) ? bros(pos + 1) : 0;
}

bool user_order() { return cnelcon.NFLAG == 1; }

int list_length() { return std::min(data_structure2D.NRELIS, kMaxOrderList); }

void last_element() { rt::term_write("WARNING FROM NELCON !! LAST ELEMENT ON INPUT"); }

}  // namespace

void nelcon(int NEL, int& NELNEW) {
    const auto& ds = data_structure2D;
    int root = 0;
    if (NEL == 0) {
        root = user_order() ? (list_length() >= 1 ? cnelcon.NLIST(1) : 0) : 1;
    } else {
        int nel = NEL;
        for (;;) {
            if (ds.ELEMS(nel).nfather < 0) break;
            const int next = next_brother(nel);
            if (next != 0) {
                NELNEW = descend(next);
                return;
            }
            nel = ds.ELEMS(nel).nfather;
        }
        // NEL's root is done: the next root follows from the current one, so a walk nested
        // inside another one does not disturb it.
        if (user_order()) {
            int pos = 0;
            locate(nel, cnelcon.NLIST.data(), list_length(), pos);
            root = (pos >= 1 && pos < ds.NRELIS && pos < list_length()) ? cnelcon.NLIST(pos + 1) : 0;
        } else {
            root = nel + 1;
        }
    }
    if (root < 1 || root > ds.NRELIS) {
        last_element();
        return;
    }
    NELNEW = descend(root);
}

void nelcon_mod(int NEL0, int& NELNEW) {
    const auto& ds = data_structure2D;
    if (NEL0 < 1) rt::fail_run(rt::fmt::free("nelcon_mod: WRONG INPUT !! Nel0 = ", NEL0));
    int nel = NEL0;
    for (;;) {
        if (ds.ELEMS(nel).nfather < 1) break;
        const int next = next_brother(nel);
        if (next != 0) {
            NELNEW = descend(next);
            return;
        }
        nel = ds.ELEMS(nel).nfather;
    }
    const int root = nel + 1 > ds.NRELIS ? 1 : nel + 1;
    NELNEW = descend(root);
}

}  // namespace narvel
