// The GEOMETRY module: the mesh generator.
#pragma once

namespace bostra {

// GEOMETRY of the module menu. IFLAG 0 starts a new mesh build; the module sets it to 1.
void setgeom(int& IFLAG);

// Installs the generator's spline routines in generator_services(). The generator is not built
// yet: each entry ends the run with a message saying so (status 1).
void install_generator_services();

}  // namespace bostra
