// bostra's program profile: what the shared components need to know of bostra (quenby runs
// with the same profile).
#pragma once

#include "runtime/profile.hpp"

namespace bostra {

// bostra's profile, as a value (tests change a field and install it).
rt::Profile profile();

// Makes the shared components run as bostra: installs bostra's profile and the services bostra
// gives them (the numerical kernels' traces and messages; the breakpoint loop reaches the
// frontal solver's switch words). main does this first.
void install_profile();

}  // namespace bostra
