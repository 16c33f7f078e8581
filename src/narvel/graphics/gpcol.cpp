// gpcol: the colour numbers handed to the plot layer.
#include "narvel/graphics/coltab.hpp"

namespace narvel {

void gpcol() {
    for (int i = 1; i <= 14; ++i) gnpcol.W(i) = i + 1;
    gnpcol.W(21) = 1;
    gnpcol.W(22) = 0;
    gnpcol.W(23) = 6;
}

}  // namespace narvel
