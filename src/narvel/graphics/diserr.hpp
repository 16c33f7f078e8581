// The element value map (diserr): the settings it keeps between pictures.
#pragma once

namespace narvel {

// Settings of the element value map kept between pictures, apart from the contour map's
// (changed only by the options of its card).
struct Cdiserr {
    int NLEVEL = 14;
    int NDIV = 1;
    int MONO = 0;
    int ICOMPO = 1;
    int IGRID = 1;
};
inline Cdiserr cdiserr;

}  // namespace narvel
