// inicor1: the geometry vector of an element whose orders change.
#include <algorithm>
#include <array>
#include <string>

#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Fills XNODNEW in column order: vertices, sides, middle node. For an unknown element type it only
// prints a message and returns with XNODNEW untouched.
void inicor1(int NEL, rt::fvec<const int> NORDOLD, rt::fvec<const int> NORDNEW, int NROWG,
             rt::fmat<const double> XNODOLD, rt::fmat<double> XNODNEW) {
    const Element& el = data_structure2D.ELEMS(NEL);
    const bool tri = el.type == "trian";
    if (!tri && el.type != "quadr") {
        rt::term_write(rt::fmt::free("inicor1: ERROR !! ELEMS(Nel)%type = ", el.type.str()));
        return;
    }
    const int nv = tri ? 3 : 4;

    // The figure and the element's vertices in its reference coordinates.
    int NICK = 0, NF = 0, LAB = 0;
    double xsub[8] = {};
    refel(NEL, NICK, rt::fmat<double>(xsub, 2, 4));
    decode(NICK, NF, LAB);
    std::array<std::array<double, 3>, 4> xi{};
    for (int v = 0; v < nv; ++v) xi[static_cast<std::size_t>(v)] = {xsub[2 * v], xsub[2 * v + 1], 0.0};

    // Vertices are copied.
    for (int v = 1; v <= nv; ++v)
        for (int i = 1; i <= NROWG; ++i) XNODNEW(i, v) = XNODOLD(i, v);

    // Sides: copied where the order stays, projected anew where it changes.
    int jn = nv, jo = nv;
    // jn and jo count the columns before side j in the new and old vectors. They move separately
    // because the orders differ: on a quadrilateral whose side 1 goes from order 2 to 3, side 2
    // starts after column 6 in the new vector and after 5 in the old.
    for (int j = 1; j <= nv; ++j) {
        const int pn = NORDNEW(j), po = NORDOLD(j);
        if (pn > 1) {
            if (pn == po) {
                for (int c = 1; c <= pn - 1; ++c)
                    for (int i = 1; i <= NROWG; ++i) XNODNEW(i, jn + c) = XNODOLD(i, jo + c);
            } else {
                // Side j runs from vertex j to the next; the zero-based index j % nv wraps the
                // last side back to vertex 1.
                proj1(LAB + 1, NF, pn, xi[static_cast<std::size_t>(j - 1)], xi[static_cast<std::size_t>(j % nv)],
                      rt::fmat<double>(&XNODNEW(1, jn + 1), XNODNEW.ld(), pn - 1));
            }
        }
        // The clamp keeps an order of 0 from moving the offset backwards.
        jn += std::max(pn - 1, 0);
        jo += std::max(po - 1, 0);
    }

    // The middle node is always projected anew.
    if (tri) {
        if (NORDNEW(4) >= 3) projmd(LAB, NF, NORDNEW, xi[0], xi[1], xi[2], XNODNEW);
    } else {
        int h = 0, v = 0;
        decode(NORDNEW(5), h, v);
        // Below 2 in either direction there are no middle columns. For 32 there are 2 * 1 = 2,
        // placed right after the last side.
        if (h >= 2 && v >= 2)
            proj2r(LAB, NF, NORDNEW, xi[0], xi[1], xi[2], xi[3],
                   rt::fmat<double>(&XNODNEW(1, jn + 1), XNODNEW.ld(), (h - 1) * (v - 1)));
    }
}

}  // namespace narvel
