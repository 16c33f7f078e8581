// setcols: the order colour of a cell of a triangle element.
#include <algorithm>

#include "narvel/graphics/picture3d.hpp"

namespace narvel {

void setcols(rt::fvec<const int> NORD, int Nsub1, int Nsub2, int L, int I, int J, int& ICOL) {
    const int n1 = std::max(1, NORD(1)), n2 = std::max(1, NORD(2)), n3 = std::max(1, NORD(3));
    const int n4 = std::max(1, NORD(4));
    // At least n4, and raised to the smallest of the other three but no higher than 2 by that: 3,
    // 4, 5 with n4 = 1 give 2.
    const int interior = std::max(n4, std::min({2, n1, n2, n3}));
    if (L == 1) {
        if (J == 1 && 1 < I && I < Nsub1) {
            ICOL = n1;
        } else if (J == Nsub2 && 1 < I && I < Nsub1) {
            ICOL = n2;
        } else if (I == 1 && 1 < J && J < Nsub2) {
            ICOL = n3;
        } else {
            ICOL = interior;
        }
        return;
    }
    // The upper limits are one lower than for L = 1: Nsub1 = 4 leaves only I = 2 here.
    if (J == 1 && 1 < I && I < Nsub1 - 1) {
        ICOL = n1;
    } else if (J == Nsub2 - 1 && 1 < I && I < Nsub1 - 1) {
        ICOL = n2;
    } else if (I == 1 && 1 < J && J < Nsub2 - 1) {
        ICOL = n3;
    } else {
        ICOL = interior;
    }
}

}  // namespace narvel
