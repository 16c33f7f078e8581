// setcolq: the order colour of a cell of a quadrilateral element.
#include <algorithm>

#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

void setcolq(rt::fvec<const int> NORD, int Nsub1, int Nsub2, int L, int I, int J, int& ICOL) {
    const int n1 = std::max(1, NORD(1)), n2 = std::max(1, NORD(2)), n3 = std::max(1, NORD(3));
    const int n4 = std::max(1, NORD(4));
    int NH = 0, NV = 0;
    decode(NORD(5), NH, NV);
    const int nhalf = Nsub1 / 2;
    if (Nsub2 != 2 * nhalf) {
        rt::fail_run({rt::fmt::free("SETCOLQ: Nsub1 /= Nsub2", Nsub1, " /=", Nsub2), rt::fmt::free(" nhalf = ", nhalf)});
    }
    if (J == 1 && (L == 1 || (1 < I && I < Nsub1))) {
        ICOL = n1;
    } else if (I == Nsub1 && (J > 1 || L == 2) && (J < Nsub2 || L == 1)) {
        ICOL = n2;
    } else if (J == Nsub2 && (I > 1 || L == 2) && (I < Nsub1 || L == 2)) {
        ICOL = n3;
    } else if (I == 1 && (J > 1 || L == 2) && (J < Nsub2 || L == 1)) {
        ICOL = n4;
    } else {
        // The diagonals of the cell grid cut the element into four quarters: the horizontal
        // order in the quarters at sides 1 and 3, the vertical one at sides 2 and 4.
        bool horizontal = false;
        if (I <= nhalf && J <= nhalf)
            horizontal = I > J || (I == J && L == 1);
        else if (I > nhalf && J <= nhalf)
            horizontal = J <= Nsub1 - I || (J == Nsub1 - I + 1 && L == 1);
        else if (I <= nhalf && J > nhalf)
            horizontal = J - nhalf > nhalf - I + 1 || (J - nhalf == nhalf - I + 1 && L == 2);
        else
            horizontal = J > I || (J == I && L == 2);
        ICOL = horizontal ? NH : NV;
    }
}

}  // namespace narvel
