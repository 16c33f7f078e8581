// elnum: the active element that contains a point.
#include "narvel/shapes/elmap.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"

namespace narvel {

// Tries elements one by one: invmap gives the master coordinates, which must lie in the closed
// master triangle or unit square, without tolerance. At most NRELES elements are visited, so with
// none active NEL0 is not used and NEL becomes 0.
void elnum(const std::array<double, 3>& X, int NEL0, int& NEL) {
    const int nreles = data_structure2D.NRELES;
    int nel = NEL0;
    for (int i = 1; i <= nreles; ++i) {
        std::array<double, 2> xi = {0.0, 0.0};
        invmap(nel, X, xi);
        const bool inside = data_structure2D.ELEMS(nel).type == "trian"
                                ? xi[0] >= 0.0 && xi[1] >= 0.0 && xi[0] + xi[1] <= 1.0
                                : xi[0] >= 0.0 && xi[0] <= 1.0 && xi[1] >= 0.0 && xi[1] <= 1.0;
        if (inside) {
            NEL = nel;
            return;
        }
        int next = 0;
        nelcon_mod(nel, next);
        nel = next;
    }
    NEL = 0;
}

}  // namespace narvel
