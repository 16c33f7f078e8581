// Degree-of-freedom counts of elements and nodes.
#include <algorithm>
#include <string>

#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// Turns polynomial orders into counts and offsets. celndof adds up the geometry functions of a
// whole element, node_ndof gives the solution and geometry counts of a single node, and fdoflt and
// fdoflq accumulate solution counts into offsets.
int above_one(int p) { return std::max(p - 1, 0); }

}  // namespace

void celndof(std::string_view TYPE, rt::fvec<const int> NORDER, int& NRDOF) {
    const rt::FText<5> type(TYPE);
    if (type == "trian") {
        NRDOF = 3;
        for (int i = 1; i <= 3; ++i) NRDOF += above_one(NORDER(i));
        const int p = NORDER(4);
        // Triangle orders 3, 2, 1 with middle order 4 give 3 + 2 + 1 + 0 + 3 = 9.
        if (p >= 3) NRDOF += (p - 1) * (p - 2) / 2;
    } else if (type == "quadr") {
        NRDOF = 4;
        for (int i = 1; i <= 4; ++i) NRDOF += above_one(NORDER(i));
        int ph = 0, pv = 0;
        decode(NORDER(5), ph, pv);
        if (ph > 1 && pv > 1) NRDOF += (ph - 1) * (pv - 1);
    } else {
        rt::fail_run("celndof: WRONG CALL!!!, Type = " + std::string(TYPE));
    }
}

void fdoflt(rt::fvec<const int> NORDER, rt::fvec<int> NFIRST) {
    NFIRST(1) = 3;
    // Each step adds the 2p + 1 that node_ndof gives a mid-side node, so both must change
    // together. Orders 2, 1, 3 yield 3, 8, 11, 18.
    for (int i = 1; i <= 3; ++i) NFIRST(i + 1) = NFIRST(i) + 2 * NORDER(i) + 1;
}

void fdoflq(rt::fvec<const int> NORDER, rt::fvec<int> NFIRST) {
    NFIRST(1) = 4;
    for (int i = 1; i <= 4; ++i) NFIRST(i + 1) = NFIRST(i) + 2 * NORDER(i) + 1;
}

bool node_ndof(std::string_view TYPE, int NORDER, int& NDOF, int& NDOFG) {
    const rt::FText<4> type(TYPE);
    const int p = NORDER;
    if (type == "vert") {
        NDOF = 1;
        NDOFG = 1;
    } else if (type == "msid") {
        NDOF = 2 * p + 1;
        NDOFG = p - 1;
    } else if (type == "mdlt") {
        NDOF = 3 * p + p * (p - 1) / 2 + (p - 1) * (p - 2) - 3;
        NDOFG = (p - 1) * (p - 2) / 2;
    } else if (type == "mdlq") {
        int ph = 0, pv = 0;
        decode(NORDER, ph, pv);
        // For ph = 2 and pv = 1 this is 2 * 2 + 1 * 5 = 9.
        NDOF = ph * (pv + 1) + pv * (2 * ph + 1);
        NDOFG = (ph - 1) * (pv - 1);
    } else {
        NDOF = NDOFG = 0;
        return false;
    }
    // Low orders can make the formulas negative: a mid-side node of order 0 has p - 1 = -1, which
    // becomes 0.
    NDOF = std::max(NDOF, 0);
    NDOFG = std::max(NDOFG, 0);
    return true;
}

}  // namespace narvel
