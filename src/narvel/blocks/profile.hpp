// narvel's program profile: what the shared components need to know of narvel.
#pragma once

#include "runtime/profile.hpp"

namespace narvel {

// narvel's profile, as a value (tests change a field and install it).
rt::Profile profile();

// Makes the shared components run as narvel: installs narvel's profile and the services
// narvel gives them (the numerical kernels' traces and messages; the breakpoint loop reaches
// the frontal solver's switch words). MAIN does this first, and so do the tests of narvel's
// routines.
void install_profile();

}  // namespace narvel
