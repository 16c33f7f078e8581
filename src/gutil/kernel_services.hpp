// The numerical kernels' traces and messages (rt::kernel_services()) as the programs have
// them: traces through the breakpoint facility, messages on the terminal's output and the
// error listing of the command input's units.
#pragma once

namespace gutil {

// Installs every entry of rt::kernel_services(). Each program calls it once at start-up.
void install_kernel_services();

}  // namespace gutil
