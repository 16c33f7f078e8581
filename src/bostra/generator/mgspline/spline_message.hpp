// The message lines of the spline routines: " message from <routine>   <text>" on the unit
// their block names (0: none; a unit that is not connected: none either).
#pragma once

#include <string>
#include <string_view>

#include "runtime/units.hpp"

namespace bostra {

inline void spline_message(int UNIT, std::string_view ROUTINE, std::string_view TEXT) {
    if (UNIT == 0 || !rt::units().is_open(UNIT)) return;
    rt::units().write_line(UNIT, " message from " + std::string(ROUTINE) + "   " + std::string(TEXT));
}

}  // namespace bostra
