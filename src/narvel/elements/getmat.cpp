// getmat: the material of an element, from the figure of its initial ancestor.
#include <complex>

#include "narvel/elements/elements.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void getmat(int NEL, std::complex<double>& ZMU, std::complex<double>& ZEPS, std::complex<double>& ZSIGMA) {
    const auto& ds = data_structure2D;
    int NELA = 0, NLEV = 0;
    findan(NEL, NELA, NLEV);
    // The generator stores -(figure * 10000 + k) in an initial element's father field.
    const int figure = -ds.ELEMS(NELA).nfather / 10000;
    const int kind = ds.ELEMS(NEL).type == "trian" ? 1 : 2;
    if (figure < 1 || figure > kMaxMaterialFigures)
        rt::fail_run(rt::fmt::free("getmat: ELEMENT", NEL, " LIES IN FIGURE", figure,
                                   ", OUTSIDE THE MATERIAL TABLES (FIGURES 1 TO", kMaxMaterialFigures, ")"));
    ZMU = cphysics.ZMU(figure, kind);
    ZEPS = cphysics.ZEPS(figure, kind);
    ZSIGMA = std::complex<double>(0.0, cphysics.SIGMA(figure, kind));
}

}  // namespace narvel
