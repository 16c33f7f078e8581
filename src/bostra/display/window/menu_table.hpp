// The table of pre-defined menus (cmenu): built once at start-up, read by the command reader
// ("?" looks menus up by their heading) and by the menu window, which draws them.
#pragma once

namespace bostra {

// Builds menus 1 to 64; menu 20 holds CUSTOM and the names of the customised problems.
void blkmen();

// Registers STAGE(1..N) of cmenu as the next menu (the first item is its heading).
void decrip(int N);

// Shows the three messages of a table holding more than 99 menus or 500 items; the run goes on.
void menu_table_check();

}  // namespace bostra
