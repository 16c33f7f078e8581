// bostra's program profile: what the shared components need to know of bostra (quenby runs
// with the same profile).
#pragma once

#include "runtime/profile.hpp"

namespace bostra {

// bostra's profile, as a value (tests change a field and install it).
rt::Profile profile();

// Installs bostra's profile; main does this first.
void install_profile();

}  // namespace bostra
