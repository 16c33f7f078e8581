// The names narvel's routines trace under: the names its breakpoint setup takes.
#pragma once

#include <span>
#include <string_view>

namespace narvel {

// Every name a routine of narvel (or the frontal solver, whose traces narvel turns on)
// registers with the breakpoint facility, in alphabetical order. A routine that starts to
// trace under a new name adds it here; a test reads the sources and holds this list to them.
std::span<const std::string_view> trace_names();

}  // namespace narvel
