// The flow solver's entry from the module menu and the menu it adds to the menu table.
#pragma once

namespace bostra {

// EXECUTE of the module menu.
void execute();

// Registers menu 65, the mesh menu of the customised problems, and closes the table of
// pre-defined menus at 100 menus.
void cusmen();

}  // namespace bostra
