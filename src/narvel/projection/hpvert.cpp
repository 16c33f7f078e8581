// hpvert: the exact point of a vertex on an entity of any kind.
#include <array>

#include "narvel/geometry/geometry.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_detail.hpp"

namespace narvel {

namespace pd = projection_detail;

void hpvert(int IFLAG, int NO, const double* XIP, double* X) {
    if (IFLAG < 1 || IFLAG > 6) pd::refuse("ERROR IN HPVERT: Iflag = ", &IFLAG, 1);
    if (IFLAG == 1) {
        X[0] = X[1] = X[2] = 0.0;
        pointr(NO, X);
        return;
    }
    std::array<double, 9> D{};
    pd::evaluate(IFLAG, NO, XIP, X, D.data());
}

}  // namespace narvel
