// The menu window of bostra: the command line, the menu column, the message ring and the
// help display, and the services through which the command input reaches them.
#pragma once

#include <string>
#include <string_view>

namespace bostra {

// Waits for a finished command line in the menu window (MENU mode); in COMMAND mode it
// returns at once.
void getcom(int MENU, float* XY);
// Draws the items of menu MENU; MENU 0 draws nothing.
void drmenu(int MENU);
// Redraws input line K of the window's input area.
void viewline(int K, std::string_view TEXT);
// Shows a help topic: a stub that writes "IN FAKE XGHELP" and waits for the user.
void xghelp(std::string_view TOPIC, int N);

// The text of the finished command line (line 2 of the input area after its prompt).
std::string typed_line();
// Shows one message of kind KIND (0..6) in lines 2 to 4 of the input area (the older ones
// move down) and adds it to the ring; EVALUATING marks the command line with '%'.
void window_message(int KIND, std::string_view TEXT, bool EVALUATING);
// Adds one line (up to 72 characters) to the message ring.
void ring_add(std::string_view TEXT);
// Marks and redraws lines 1 and 2 after a command line was logged.
void show_logged(bool EVALUATING);
// The first menu after menu AFTER whose first item is ITEM; 0 when there is none.
int menu_named(std::string_view ITEM, int AFTER);

// Hands the window routines to the command input.
void install_window_services();

}  // namespace bostra
