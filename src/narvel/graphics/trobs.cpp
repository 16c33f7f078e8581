// trobs: a model point in the observer's rotated frame.
#include "narvel/graphics/picture3d.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"

namespace narvel {

void trobs(std::array<double, 3>& XCOORD, std::array<double, 3>& XTRO) {
    // Plane meshes are drawn without rotation.
    if (data_structure2D.NDIMEN == 2) {
        XTRO = {XCOORD[0], XCOORD[1], 0.0};
        return;
    }
    XCOORD = {XCOORD[1], XCOORD[2], XCOORD[0]};
    const auto& R = gtransf.RMAT;
    for (int i = 1; i <= 3; ++i) XTRO[static_cast<std::size_t>(i - 1)] = R(i, 1) * XCOORD[0] + R(i, 2) * XCOORD[1] + R(i, 3) * XCOORD[2];
}

}  // namespace narvel
