// The settings the surface plots keep from one plot to the next, and the work areas of the flow
// surface plot's artificial layout.
#pragma once

#include "bostra/plots/pltmap/artcoord_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The kept settings of one surface plot routine (mapc3d and mapc3dwr keep one copy each).
struct Map3dSettings {
    int irout = 0;           // 100 once the first surface has been drawn
    int nsubel = 0;          // subdivision exponent 0..5
    int nfill = 0;           // 1 each cell is filled before it is outlined, 0 outline only
    double xd = 0, yd = 0, zd = 0;  // the direction from the surface towards the viewer
    double fminl = 1.0E10;   // the floor of the box, in field units
    double fmaxl = -1.0E10;  // its ceiling
    int ireset = 0;          // 1 the box heights follow the data of each plot
};
struct Cmapc3d {
    Map3dSettings s;
};
inline Cmapc3d cmapc3d;

// The flow surface plot: besides the settings, the stretch (switch, tangent of the unstretched
// direction, factor, and the rotation it gives) and the artificial coordinates switch.
struct Cmapc3dwr {
    Map3dSettings s;
    int mult = 0;
    double tg = 0;
    double ymult = 1;
    double cs = 1, sn = 0;
    int iart = 0;
};
inline Cmapc3dwr cmapc3dwr;

// The work areas of the flow surface plot's artificial layout.
struct Cmapc3dww : ArtcoordWork {};
inline Cmapc3dww cmapc3dww;

}  // namespace bostra
