// nodmod: a node takes a new type and order, with new arrays of the new size.
#include <complex>
#include <exception>
#include <string>
#include <utility>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

// The node keeps its slot number and its bcond, so elements that refer to it need no change;
// modord relies on this for mid-side and middle nodes. XNOD and ZDOF must already hold values laid
// out for NORDER, as they are copied without conversion.
void nodmod(std::string_view TYPE, int NOD, int NORDER, rt::fmat<const double> XNOD,
            rt::fmat<const std::complex<double>> ZDOF) {
    const gutil::Trace trace(gutil::routine<"nodmod">, "NODMOD");
    auto& ds = data_structure2D;
    if (trace) {
        trace.value("NOD", NOD);
        trace.value("NORDER", NORDER).stop();
    }
    if (NOD < 1 || NOD > ds.NODES.size()) {
        rt::fail_run(rt::fmt::free("ERROR IN NODMOD!!! NO NODE, nod = ", NOD));
    }
    Node& node = ds.NODES(NOD);
    int NDOF = 0, NDOFG = 0;
    const rt::FText<4> type(TYPE);
    const bool known = type != "vert" && node_ndof(TYPE, NORDER, NDOF, NDOFG);
    if (!known) rt::fail_run(rt::fmt::free("ERROR IN NODMOD!!! Type = ", std::string(TYPE)));
    // A free slot has a blank type and its order is the link to the next free slot; giving it a
    // new order would cut the free chain.
    if (!(node.type == "vert" || node.type == "msid" || node.type == "mdlt" || node.type == "mdlq")) {
        rt::fail_run(rt::fmt::free("ERROR IN NODMOD!!! NO NODE, nod = ", NOD));
    }
    if (trace && type == "mdlq") {
        int NORDH = 0, NORDV = 0, NORDH_O = 0, NORDV_O = 0;
        // A middle order packs two orders in one number, tens and units: 32 means 3 and 2.
        decode(NORDER, NORDH, NORDV);
        decode(node.order, NORDH_O, NORDV_O);
        trace.value("NORDH", NORDH);
        trace.value("NORDV", NORDV);
        trace.value("NORDH_O", NORDH_O);
        trace.value("NORDV_O", NORDV_O);
        trace.matrix("XNOD", rt::fmat<const double>(XNOD.data(), 3), 1, 3, 1, NDOFG).stop();
    }

    // The new arrays first: the values may come from the node's own arrays.
    Owned2<double> coord;
    Owned2<std::complex<double>> zdofs;
    // When NDOF is 0 both new arrays stay empty, and the moves below still drop the old values.
    if (NDOF > 0) {
        try {
            coord.allocate(ds.NDIMEN, NDOFG);
            zdofs.allocate(ds.MAXEQNS, NDOF);
        } catch (const std::exception&) {
            // Nothing in the node has been altered at this point.
            rt::fail_run(rt::fmt::free("NODES(Nod)%* NOT allocatedc nod = ", NOD));
        }
        for (int j = 1; j <= coord.cols(); ++j)
            for (int i = 1; i <= coord.rows(); ++i) coord(i, j) = XNOD(i, j);
        for (int j = 1; j <= zdofs.cols(); ++j)
            for (int k = 1; k <= zdofs.rows(); ++k) zdofs(k, j) = ZDOF(k, j);
    }
    // Arrays, type and order change together because chnodor works out from the order which
    // columns to flip.
    node.coord = std::move(coord);
    node.zdofs = std::move(zdofs);
    node.type = type;
    node.order = NORDER;

    if (trace) {
        trace.value("NOD", NOD);
        trace.matrix("COORD", rt::fmat<const double>(node.coord.data(), node.coord.rows() > 0 ? node.coord.rows() : 1), 1, node.coord.rows(), 1, node.coord.cols()).stop();
    }
}

}  // namespace narvel
