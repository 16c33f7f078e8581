// shape2: shape functions of an element by its type.
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Pads or cuts TYPE to five characters before comparing, so trailing blanks or further characters
// do not matter. The chosen routine fills VSHAP and DVSHAP and sets NRDOF; NORDER must follow that
// routine's layout.
void shape2(std::string_view TYPE, const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF,
            rt::fvec<double> VSHAP, rt::fmat<double> DVSHAP) {
    const std::string type = rt::fpad(TYPE, 5).substr(0, 5);
    if (type == "trian") {
        shape2t(X, NORDER, NRDOF, VSHAP, DVSHAP);
    } else if (type == "quadr") {
        shape2q(X, NORDER, NRDOF, VSHAP, DVSHAP);
    } else {
        rt::fail_run(rt::fmt::free("shape2: ERROR !! Type = ", type));
    }
}

}  // namespace narvel
