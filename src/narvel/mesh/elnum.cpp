// elnum: the active element that contains a point.
#include <array>
#include <string>

#include "narvel/mesh/elmap.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"

namespace narvel {

// Finds the element holding X by inverting each candidate's map and testing the master
// coordinates, from NEL0 along the cyclic order for at most nreles elements.
void elnum(rt::fvec<const double> X, int NEL0, int& NEL) {
    const ElementMapServices& s = element_map_services;
    if (!s.eltype || !s.nreles || !s.nelcon_mod) rt::fail_run(" elnum: the mesh is not available");
    const int nreles = s.nreles();
    int nel = NEL0;
    for (int i = 1; i <= nreles; ++i) {
        std::array<double, 2> xi{};
        invmap(nel, X, rt::fvec<double>(xi));
        // Bounds are inclusive, so a point on a shared edge goes to the first element met. (0.6,
        // 0.6) passes for a quadrilateral but not for a triangle, its sum being 1.2.
        const bool inside = rt::fpad(s.eltype(nel), 5) == "trian"
                                ? xi[0] >= 0.0 && xi[1] >= 0.0 && xi[0] + xi[1] <= 1.0
                                : xi[0] >= 0.0 && xi[0] <= 1.0 && xi[1] >= 0.0 && xi[1] <= 1.0;
        if (inside) {
            NEL = nel;
            return;
        }
        nel = s.nelcon_mod(nel);
    }
    NEL = 0;
}

}  // namespace narvel
