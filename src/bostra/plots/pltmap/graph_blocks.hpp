// What the mesh plots keep from one plot to the next: the mesh plot of the data base (graph),
// the deformed-mesh display (graphd), the generator's grid and node plots (graphm, graphn) and
// the flow mesh plot (graphwr), with the flow mesh plot's work areas of the artificial layout.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// What the mesh and grid plots keep of their window: 100 once the first plot of the run was
// drawn, the zoom switch and the drawn area before the margin.
struct PlotWindowState {
    int irout = 0;
    int izoom = 0;
    double xminl = 0, yminl = 0, xmaxl = 0, ymaxl = 0;
};

// What the mesh plots of the data base keep besides: the subdivision exponent, and the value
// range of the last unzoomed plot with a component (HASF 1 once there is one), over which a
// zoomed plot spreads its levels.
struct MeshPlotState : PlotWindowState {
    int nsubel = 3;
    double fmin = 1.0E10, fmax = -1.0E10;
    int hasf = 0;
};

// The mesh plot (graph).
struct Cgraph1 : MeshPlotState {};
inline Cgraph1 cgraph1;

// The deformed-mesh display: 100 after its first call, and whether the undeformed mesh is drawn
// (the scale factor lives in cdefor).
struct Cgraphd {
    int irout = 0;
    int imesh = 1;
};
inline Cgraphd cgraphd;

// The generator's grid plot (graphm) and node plot (graphn); INONUM the node plot's label mode
// (0 none, 1 the (i, j) indices, 2 the region numbers).
struct Cgraphm : PlotWindowState {};
inline Cgraphm cgraphm;
struct Cgraphn : PlotWindowState {
    int inonum = 0;
};
inline Cgraphn cgraphn;

// The flow mesh plot (graphwr), with its stretch (TG the slope of its direction, IYMULT its
// switch, YMULT its factor) and the switch of the artificial coordinates.
struct Cgraphwr : MeshPlotState {
    double TG = 0;
    int IYMULT = 0;
    double YMULT = 1;
    int IART = 0;
};
inline Cgraphwr cgraphwr;

// The flow mesh plot's work areas of the artificial layout: the placed vertices W1 (2 x 1500),
// the corners W2 (8 x 1500: corners 1, 2, 4, 3 of each laid-out element) and the laid-out
// elements LIST. Kept apart from cwrksp, whose words hold the errors and indicators of the
// adaptation.
struct Cgraphwrw {
    rt::Arr1<double, 2 * 1500> W1;
    rt::Arr1<double, 8 * 1500> W2;
    rt::Arr1<int, 1500> LIST;
    int NART = 0;
};
inline Cgraphwrw cgraphwrw;

}  // namespace bostra
