// bostra's start-up and main menu.
#pragma once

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

// The main menu, from the top of its cycle; it ends the run on END.
[[noreturn]] void main_menu();

// The whole run: start-up, project prompt and the main menu loop. Ends through a RunStop.
[[noreturn]] void main_program();

}  // namespace bostra
