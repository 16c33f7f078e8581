// The glue's messages go through the run's terminal units, so that tests can read them.
// This file does not include Xlib: the unit table's names clash with Xlib's macros.
#include <cstdio>
#include <string_view>

#include "graph_interf/report.hpp"
#include "runtime/units.hpp"

namespace xg {

void write_stderr(std::string_view line) { rt::units().write_line(rt::kStdErr, line); }

void write_stdout(std::string_view line) { rt::units().write_line(rt::kTerminalOut, line); }

void flush_stdout() {
    rt::units().flush(rt::kTerminalOut);
    std::fflush(stdout);
}

}  // namespace xg
