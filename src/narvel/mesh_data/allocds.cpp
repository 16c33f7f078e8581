// allocds: allocation of the node and element tables.
#include <exception>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/stop.hpp"

namespace narvel {

// Sizes both tables from MAXNODS and MAXELES, which must be set beforehand. If an allocation
// throws, that table is reset to empty before the run is failed with a message.
void allocds() {
    auto& ds = data_structure2D;
    try {
        ds.NODES = rt::Vec1<Node>(ds.MAXNODS);
    } catch (const std::exception&) {
        ds.NODES = {};
        rt::fail_run("NODES NOT allocated");
    }
    try {
        ds.ELEMS = rt::Vec1<Element>(ds.MAXELES);
    } catch (const std::exception&) {
        ds.ELEMS = {};
        rt::fail_run("ELEMS NOT allocated");
    }
}

}  // namespace narvel
