// The POST module of the module menu: the mesh, the solution, the stresses and displacements
// and the error estimate of the standard and customised problems.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// What the SOLUTION level keeps for the rest of the run: the component code of its plots (-1
// until a SOLUTION line chose one) and its first-use marker (100 after the first SOLUTION line).
struct Cpostsol {
    int ICOMP = -1;
    int IROUT = 0;
};
inline Cpostsol cpostsol;

// The POST level on the old and the new solution (leading dimension the views'): MESH,
// SOLUTION, ERROR and, for a stress problem, STRESSES and DISPLAC. Returns on END, or at once
// when a replay was requested.
void post(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The SOLUTION level: each line chooses the component (COMPONENT=n or a name, USER), the title
// (TITLE=), the array (OLDSOL) and the plot (TWODIM, TRIDIM, PROFILE, VECTOR); a chosen plot
// opens its own level, where every line draws it with that line's options. ICH is the
// interchange flag of the levels (0: the solutions are never swapped).
void postsol(int& ICH, rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The STRESSES and DISPLAC levels of a stress problem, for a POST line that no other choice
// took; IFL := 1 when the line was STRESSES or DISPLAC, else it is left alone.
void poststr(int& ICH, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& IFL);

// The ERROR choice: the error-estimate display, which this program does not have (the stand-in
// says so and waits for a line).
void posterr(int& ICH, rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Whether the current problem has stresses: ELASTICITY, or a customised problem named DEFORM.
bool post_stress_problem();

}  // namespace bostra
