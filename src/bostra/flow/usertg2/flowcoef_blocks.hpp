// Blocks of the flow problem's coefficient hook: the element lengths of the streamline-upwind
// weight at the current point, and the run state of the artificial viscosity.
#pragma once

namespace bostra {

// The element's lengths along x (DH1, paired with |u|) and along y (DH2, paired with |v|) at the
// current point of an element integral, 2 |J^T e_x| and 2 |J^T e_y| with J the map's Jacobian:
// the side lengths of an axis-parallel rectangle. The flow coefficients set them at every point.
struct Celsize4 {
    double DH1 = 0;
    double DH2 = 0;
};
inline Celsize4 celsize4;

// Run state of the artificial viscosity: whether its model has named itself on the terminal
// (once per run, whatever model the later steps choose).
struct Cartvlab {
    bool LABEL = false;
};
inline Cartvlab cartvlab;

}  // namespace bostra
