// The element library's start-up: the shape-function, constraint-coefficient and quadrature
// tables, filled once before "config.sys" is read.
#pragma once

namespace bostra {

void cnst();
void cnsti();
void cnsti1d();

}  // namespace bostra
