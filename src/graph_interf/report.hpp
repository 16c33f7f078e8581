// The glue's messages: lines on the run's standard error and standard output units.
#pragma once

#include <string_view>

namespace xg {

void write_stderr(std::string_view line);
void write_stdout(std::string_view line);
// Flushes the standard output (the terminal unit and the C stream).
void flush_stdout();

}  // namespace xg
