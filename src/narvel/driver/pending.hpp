// Start-up steps built elsewhere and not yet part of this tree: the quadrature and constraint
// tables (const_) and the initial mesh generator (hp2gen).
// pending.cpp holds placeholders that say so on the terminal.
#pragma once

namespace narvel {

void const_();
void hp2gen();

}  // namespace narvel
