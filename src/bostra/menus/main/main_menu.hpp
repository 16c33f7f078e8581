// bostra's start-up and main menu.
#pragma once

#include <span>

#include "ffld/cards.hpp"

namespace bostra {

// Run state of the main menu.
struct Cmain {
    bool project_opened = false;  // a project has been opened in this run
};
inline Cmain cmain;

// Resets the run state.
void inithp();

// The project prompt: reads the project name and opens the project's files.
void datab();

// The main menu's cards, read once the project is named (the first card of a deck after its
// project's name, and every card after a level's END takes the run back here): "?" (a topic
// word), H (a count), END, DATABASE (the project prompt again), STANDARD (the standard
// problems' menu, standard_cards()) and CUSTOM (the customised problems' menu).
std::span<const ffld::CardShape> main_menu_cards();
// The project prompt's cards (" ENTER:     PROJECT_NAME": the first line the run reads after
// config.sys, and the card after DATABASE at the main menu): "?" and END (which leaves the
// prompt once a project is open); any other card is the project's name, ffld::project_card().
std::span<const ffld::CardShape> project_prompt_cards();

// The main menu, from the top of its cycle; it ends the run on END.
[[noreturn]] void main_menu();

// The whole run: start-up, project prompt and the main menu loop. Ends through a RunStop.
[[noreturn]] void main_program();

}  // namespace bostra
