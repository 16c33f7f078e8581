// hpvert: the exact point of a vertex on an entity of any kind.
#include <array>

#include "narvel/geometry/geometry.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_detail.hpp"

namespace narvel {

namespace pd = projection_detail;

void hpvert(int IFLAG, int NO, const std::array<double, 3>& XIP, std::array<double, 3>& X) {
    if (IFLAG < 1 || IFLAG > 6) pd::refuse("ERROR IN HPVERT: Iflag = ", IFLAG);
    if (IFLAG == 1) {
        X.fill(0.0);
        pointr(NO, X.data());
        return;
    }
    rt::Arr2<double, 3, 3> D;
    pd::evaluate(IFLAG, NO, XIP, X, D);
}

}  // namespace narvel
