// noddel: a node slot goes back to the head of the free node chain.
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void noddel(int NOD) {
    auto& ds = data_structure2D;
    // Only a node in use can be given back: a free slot given back again would chain to
    // itself and be handed out over and over.
    if (NOD < 1 || NOD > ds.NODES.size() ||
        !(ds.NODES(NOD).type == "vert" || ds.NODES(NOD).type == "msid" || ds.NODES(NOD).type == "mdlt" ||
          ds.NODES(NOD).type == "mdlq")) {
        rt::fail_run(rt::fmt::free("ERROR IN NODDEL!!! NO NODE, nod = ", NOD));
    }
    Node& node = ds.NODES(NOD);
    node.order = ds.NPNODS;
    node.type = "    ";
    node.coord.release();
    node.zdofs.release();
    ds.NPNODS = NOD;
}

}  // namespace narvel
