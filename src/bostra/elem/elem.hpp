// The element library's start-up: the shape-function, constraint-coefficient and quadrature
// tables, filled once before "config.sys" is read; and its entries for the constrained
// element.
#pragma once

namespace bostra {

void cnst();
void cnsti();
void cnsti1d();

// Installs the library's element-matrix entries (melem, bcelem) in elem_services(). The
// library is not built yet: each entry ends the run with a message saying so (status 1).
void install_elem_services();

}  // namespace bostra
