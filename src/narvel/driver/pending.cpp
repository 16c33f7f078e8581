// Placeholders of start-up steps not yet in this tree; each says so on the terminal.
#include "narvel/driver/pending.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Reads nothing from "files/input" and leaves an empty, consistent mesh: no element, no node,
// empty tables and free chains, one equation.
void hp2gen() {
    rt::term_write(" hp2gen: THE INITIAL MESH GENERATOR IS NOT BUILT YET");
    auto& ds = data_structure2D;
    ds = DataStructure2D{};
    ds.NDIMEN = 2;
    ds.MAXEQNS = 1;
    ds.NREQNS = 1;
    allocds();
}

}  // namespace narvel
