// The configuration file "config.sys": interaction mode, display and customised problems.
#pragma once

namespace bostra {

// Reads "config.sys" into cmode word 1, machine, display and custo; a missing file or a
// faulty one ends the run.
void mode();

}  // namespace bostra
