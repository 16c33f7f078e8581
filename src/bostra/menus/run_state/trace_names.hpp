// The names bostra's routines trace under: the names its breakpoint setup takes.
#pragma once

#include <span>
#include <string_view>

namespace bostra {

// Every name a routine of bostra registers with the breakpoint facility, in alphabetical
// order; quenby's own routines trace under none of their own, so the list is quenby's too. A
// routine that starts to trace under a new name adds it here; a test reads the sources and
// holds this list to them, for bostra and for quenby.
std::span<const std::string_view> trace_names();

}  // namespace bostra
