// The start-up step not yet part of this tree: the initial mesh generator (hp2gen).
// pending.cpp holds placeholders that say so on the terminal.
#pragma once

namespace narvel {

void hp2gen();

}  // namespace narvel
