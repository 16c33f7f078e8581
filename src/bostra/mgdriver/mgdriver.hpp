// The GEOMETRY module: the mesh generator.
#pragma once

namespace bostra {

// GEOMETRY of the module menu. IFLAG 0 starts a new mesh build; the module sets it to 1.
void setgeom(int& IFLAG);

}  // namespace bostra
