// What the flow step keeps from call to call in a program run: the number of steps taken,
// whether subdomains of the iterative solver were made, and the skin-friction monitor's
// previous maximum. Tests reset them by assigning fresh values.
#pragma once

namespace bostra {

// ISTEPS: the calls of step2 in the run (never reset, also not by a new EXECUTE); ISUBDOM: 1
// once the subdomains of the iterative solver were generated in this run.
struct Cstep2 {
    int ISTEPS = 0;
    int ISUBDOM = 0;
};
inline Cstep2 cstep2;

// The STRESSMAX of the previous testcons, 0 at the start of the run.
struct Ctestcons {
    double STRESSMAX = 0;
};
inline Ctestcons ctestcons;

}  // namespace bostra
