// Flags the error estimation and the adaptivity set for the boundary rules and the plot
// functions of the flow problem.
#pragma once

namespace bostra {

// Set (not 0) while the error estimator integrates with the Lobatto rule of one point fewer on
// the sides of kinds 1 .. 4; 0 in a flow step.
struct Cboint {
    int IBOINT = 0;
};
inline Cboint cboint;

// The start index in cwrksp of the per-element array the boundary-layer adaptivity has chosen
// (0 before it has chosen one, negative when it was asked for none).
struct Cadaptb {
    int IADAPTB = 0;
};
inline Cadaptb cadaptb;

}  // namespace bostra
