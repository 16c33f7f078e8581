// celndofem: the numbers of G, P and E shape functions of a Maxwell element.
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/shapeem.hpp"
#include "runtime/ftext.hpp"

namespace narvel {

void celndofem(std::string_view TYPE, rt::fvec<const int> NORDER, int& NRDOFG, int& NRDOFP, int& NRDOFE) {
    if (rt::FText<5>(TYPE) == "trian") {
        const int N = NORDER(1) + NORDER(2) + NORDER(3);
        const int p = NORDER(4);
        NRDOFG = N + (p - 1) * (p - 2) / 2;
        NRDOFP = N + 3 + p * (p - 1) / 2;
        NRDOFE = N + 3 * p + (p - 1) * (p - 2);
        return;
    }
    int h = 0, v = 0;
    decode(NORDER(5), h, v);
    const int N = NORDER(1) + NORDER(2) + NORDER(3) + NORDER(4);
    NRDOFG = N + (h - 1) * (v - 1);
    NRDOFP = N + h * v + 4;
    NRDOFE = N + v * (h + 1) + h * (v + 1) + 4;
}

}  // namespace narvel
