// Orders of an element's mid-side and middle places.
#include <array>

#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// The order at node entry K of element EL: the node's order, or minus the entry when the
// element has no node record there.
int place_order(const Element& el, int k) {
    const int nod = el.nodes(k);
    if (nod >= 1) return data_structure2D.NODES(nod).order;
    return -nod;
}

}  // namespace

void findap(int NEL, rt::fvec<int> NORDER) {
    const auto& el = data_structure2D.ELEMS(NEL);
    if (el.type == "trian") {
        for (int k = 4; k <= 7; ++k) NORDER(k - 3) = place_order(el, k);
    } else if (el.type == "quadr") {
        for (int k = 5; k <= 9; ++k) NORDER(k - 4) = place_order(el, k);
    }
}

void findp(int NEL, int NSIDE, int& NORD) {
    const auto& el = data_structure2D.ELEMS(NEL);
    std::array<int, 5> norder{};
    findap(NEL, norder);
    if (el.type == "trian") {
        NORD = norder[3];
    } else if (el.type == "quadr") {
        int ph = 0, pv = 0;
        decode(norder[4], ph, pv);
        NORD = (NSIDE == 1 || NSIDE == 3) ? ph : pv;
    } else {
        rt::fail_run(rt::fmt::free("findp: ERROR !! Nel,ELEMS(Nel)%type = ", NEL, " ", el.type.view()));
    }
}

}  // namespace narvel
