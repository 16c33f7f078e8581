// findsn: the side of a neighbour that faces the element.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void findsn(int NEL, rt::fvec<const int> NEIG, int IS, int& ISN) {
    const int s = (IS - 1) % 4 + 1;
    int level = 0, A = 0, B = 0;
    findlv(NEL, level, A);
    findlv(NEIG(IS), level, B);
    if (A == B) {
        ISN = (s + 1) % 4 + 1;
        return;
    }
    if (B < 1 || B > kMaxIel) return;  // no neighbour across that side
    for (int k = 1; k <= 4; ++k) {
        if (cneig.NEIG(k, B) == A) {
            ISN = k;
            return;
        }
    }
}

}  // namespace bostra
