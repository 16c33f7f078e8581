// The menu window of bostra: the command line, the menu column and the help display.
#pragma once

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

// Hands the window and plot routines to the command input.
void install_window_services();

}  // namespace bostra
