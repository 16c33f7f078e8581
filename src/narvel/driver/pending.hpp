// Start-up steps built elsewhere and not yet part of this tree: the quadrature and constraint
// tables (const_), the geometry model (geomdat) and the initial mesh generator (hp2gen).
// pending.cpp holds placeholders that say so on the terminal.
#pragma once

namespace narvel {

void const_();
void geomdat();
void hp2gen();

}  // namespace narvel
