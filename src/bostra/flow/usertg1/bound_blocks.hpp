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

// What the flow's boundary terms and plot function keep for the run: whether the banner of the
// symmetry lines has been printed, whether the missing-wall message of userfn has been given,
// and the value userfn returned last.
struct Cbndrun {
    bool SYMBANNER = false;
    bool WALLMSG = false;
    double USERFNLAST = 0;
};
inline Cbndrun cbndrun;

}  // namespace bostra
