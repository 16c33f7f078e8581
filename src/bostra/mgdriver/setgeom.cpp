// setgeom: the mesh generator of the multigrid driver (not built yet).
#include "bostra/mgdriver/mgdriver.hpp"
#include "runtime/units.hpp"

namespace bostra {

// The mesh generator is not part of this build yet.
void setgeom(int& IFLAG) {
    IFLAG = 1;
    rt::term_write(" GEOMETRY: THE MESH GENERATOR IS NOT BUILT YET");
}

}  // namespace bostra
