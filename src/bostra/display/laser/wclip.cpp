// wclipon, wclipoff: clipping of the PostScript picture to a pixel rectangle.
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"

namespace bostra {

void wclipon(int IX1, int IY1, int IX2, int IY2) {
    const double WS = wsize.WSIZE;
    outlsr(0, 0, 9);
    // The whole window: 1.333 is a single-precision constant.
    const bool whole = IX1 == 0 && IY1 == 0 && IX2 == static_cast<int>(static_cast<double>(1.333F) * WS) &&
                       IY2 == static_cast<int>(WS);
    wrecord(whole ? " 1 setgray" : " 0 setgray 1 setlinewidth");
    const double A = IX1 / WS, B = IY1 / WS, C = IX2 / WS, D = IY2 / WS;
    outlsr(kPageSide * (1 - B), kPageSide * A, 4);
    outlsr(kPageSide * (1 - D), kPageSide * A, 1);
    outlsr(kPageSide * (1 - D), kPageSide * C, 1);
    outlsr(kPageSide * (1 - B), kPageSide * C, 1);
    outlsr(kPageSide * (1 - B), kPageSide * A, 1);
    outlsr(1, 1, 9);
    wrecord("  1 setgray closepath gsave");
    wrecord(" clip 0 setlinewidth");
}

void wclipoff() {
    wflush();
    wrecord(" grestore stroke 0 setgray 0 setlinewidth");
}

}  // namespace bostra
