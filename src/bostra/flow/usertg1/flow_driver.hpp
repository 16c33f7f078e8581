// The body of the flow run's drivers: one dialogue, one set of branches and one time loop, with
// what the drivers word or call differently handed in as a FlowDialogue.
#pragma once

#include <string_view>

#include "runtime/farray.hpp"

namespace bostra {

// One yes/no question of the dialogue: the prompt and the keyword of its answer card, or an
// empty keyword for a bare number (readi0).
struct FlowQuestion {
    std::string_view prompt;
    std::string_view name;
};

struct FlowDialogue {
    // The post-processing menu on both solutions: returns 1 when ADAPTH ended it, else 0.
    int (*menu)(rt::fmat<double> UOLD, rt::fmat<double> UNEW) = nullptr;
    // The h-adaptation step.
    void (*adapt)(rt::fmat<double> UOLD, rt::fmat<double> UNEW) = nullptr;
    // Whether to store the mesh after the refinements in a box or after the adaptation, and
    // after the boundary-layer adaptation.
    FlowQuestion store;
    FlowQuestion store_after_adaptb;
    // Whether to store the mesh after the initial refinements of a fresh start.
    FlowQuestion store_after_initial = {"STORE THE MESH ? IWS=0/1", "IWS"};
    // The two lines of the stop when ADAPTH ended the menu after a block.
    std::string_view adapt_stop1;
    std::string_view adapt_stop2;
    // The older driver: one pass of the menu before the step count, which it asks for with a
    // prompt of its own, IADAPT and IUPDT asked with their own prompts, and no stop after a
    // block whatever the menu did.
    bool older = false;
};

// The whole dialogue and the time loop on UOLD and UNEW (cuold's and cunew's arrays); returns
// when the answer to "MORE ITERATIONS" is 0. Without a mesh in the data base only a conversion
// of the dumps runs: any other answer to IANS and IUNFOR says so and returns at once, and the
// run then ends with status 1.
void run_flow_dialogue(rt::fmat<double> UOLD, rt::fmat<double> UNEW, const FlowDialogue& D);

// bostra's dialogue of navsto1_stud.
FlowDialogue flow_dialogue_stud();

}  // namespace bostra
