// narvel's start-up and keyword loop. MAIN runs the first half of the start-up and hands over
// to morvik, which runs the second half and the keyword loop student; the run ends in morvik.
#pragma once

namespace narvel {

// Start-up, first half: breakpoint names, quadrature tables, files, geometry, OMEGA, the
// initial mesh. Never returns.
[[noreturn]] void MAIN();

// Start-up, second half: transfer tables, materials, the user order of the initial elements,
// the infinite elements, then the keyword loop. Ends the run normally when the loop returns.
[[noreturn]] void morvik();

// The keyword loop: MESH, TWODIM, TRIDIM, REFINE, ADAPT, SOLVE; END returns.
void student();

// The choice of the keyword loop, kept between passes and calls (1 MESH .. 6 SOLVE), and the
// marker of its first call.
struct StudentState {
    int ICHOICE = 0;
    int IFIRST = 0;
};
inline StudentState student_state;

}  // namespace narvel
