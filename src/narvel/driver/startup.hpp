// narvel's start-up and keyword loop. MAIN runs the first half of the start-up and hands over
// to morvik, which runs the second half and the keyword loop student; the run ends in morvik.
#pragma once

#include <span>

#include "ffld/cards.hpp"

namespace narvel {

// Start-up, first half: breakpoint names, quadrature tables, files, geometry, OMEGA, the
// initial mesh. Never returns.
[[noreturn]] void MAIN();

// Start-up, second half: transfer tables, materials, the user order of the initial elements,
// the infinite elements, then the keyword loop. Ends the run normally when the loop returns.
[[noreturn]] void morvik();

// The keyword loop: MESH, TWODIM, TRIDIM, REFINE, ADAPT, SOLVE; END returns.
void student();

// The cards of the keyword loop, one for each choice (1 MESH, 2 TWODIM, 3 TRIDIM, 4 REFINE,
// 5 ADAPT, 6 SOLVE, as student_state.ICHOICE): the keywords anywhere on the card (the latest of
// MESH TWODIM TRIDIM REFINE ADAPT SOLVE standing there chooses the card; with none the previous
// choice runs again), and the options of the choice's picture, each with as many values of any
// kind as the picture reads (the picture checks them when it takes the card:
// picturecards::kPictureCards). A card holding END, anywhere, holds it alone (end_card()). The
// loop is reached after the start-up: files/debug answers NRBREAKS=0, the terminal OMEGA and,
// where the example asks, the problem and the ring; its cards come from the terminal.
std::span<const ffld::CardShape> keyword_loop_cards();

// The choice of the keyword loop, kept between passes and calls (1 MESH .. 6 SOLVE), and the
// marker of its first call.
struct StudentState {
    int ICHOICE = 0;
    int IFIRST = 0;
};
inline StudentState student_state;

}  // namespace narvel
