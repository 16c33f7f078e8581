// nodgen: a new node from the head of the free node chain.
#include <algorithm>
#include <complex>
#include <exception>
#include <string>

#include "gutil/trace.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr int kMelmcon3 = 5;

}  // namespace

// Free slots form a chain: NPNODS holds the first free slot and the order field of a free slot
// holds the next one, which is how noddel puts slots back. The slot at the head is unlinked,
// filled, and its number returned in NOD.
void nodgen(std::string_view TYPE, int NBCOND, int NORDER, rt::fmat<const double> XNOD,
            rt::fmat<const std::complex<double>> ZDOF, int& NOD) {
    // Traced by its own switch or by MELMCON3 (switch word 5).
    const gutil::Trace own(gutil::routine<"nodgen">, "NODGEN");
    const auto trace = gutil::Trace::when("NODGEN", own.on() || gutil::Trace::word(kMelmcon3, "NODGEN").on());
    auto& ds = data_structure2D;
    // At least 1, because it serves as the leading dimension of the traced views.
    const int rows = ds.MAXEQNS > 0 ? ds.MAXEQNS : 1;

    int NDOF = 0, NDOFG = 0;
    const bool known = node_ndof(TYPE, NORDER, NDOF, NDOFG);
    if (trace) {
        int slot = ds.NPNODS;
        trace.value("NBCOND", NBCOND);
        trace.value("NORDER", NORDER);
        trace.value("NOD", slot);
        trace.value("NDOF", NDOF);
        trace.value("NDOFG", NDOFG);
        trace.matrix("XNOD", rt::fmat<const double>(XNOD.data(), 3), 1, 3, 1, NDOFG);
        trace.matrix("ZDOF", rt::fmat<const std::complex<double>>(ZDOF.data(), rows), 1, rows, 1, NDOF).stop();
    }

    NOD = ds.NPNODS;
    // Counted before the test for an exhausted chain, so the peak includes the request that found
    // no slot.
    ++ds.NRNODS;
    crefroom.PEAK_NODES = std::max(crefroom.PEAK_NODES, ds.NRNODS);
    // Zero marks the end of the chain, since slots are numbered from 1.
    if (NOD == 0) {
        no_room("MAXNODS", rt::fmt::free("ERROR IN NODGEN! NO ROOM FOR A NEW NODE!!!", ds.NRNODS));
    }
    Node& node = ds.NODES(NOD);
    // The link must be read before order is overwritten below. With NPNODS = 7 and NODES(7).order
    // = 12, this node gets slot 7 and the next call slot 12.
    ds.NPNODS = node.order;
    if (!known) {
        rt::fail_run(rt::fmt::free("ERROR IN NODGEN!!! Type = ", std::string(TYPE)));
    }
    node.type = TYPE;
    node.order = NORDER;
    node.bcond = NBCOND;
    node.coord.release();
    node.zdofs.release();
    // A node with neither unknowns nor geometry keeps both arrays released.
    if (NDOF > 0 || NDOFG > 0) {
        try {
            node.coord.allocate(ds.NDIMEN, NDOFG);
            node.zdofs.allocate(ds.MAXEQNS, NDOF);
        } catch (const std::exception&) {
            node.coord.release();
            node.zdofs.release();
            rt::fail_run(rt::fmt::free("NODES(nod)%* NOT allocated nod = ", NOD));
        }
        // The bounds come from the arrays just allocated, so XNOD and ZDOF may be wider than
        // needed and their extra columns are ignored.
        for (int j = 1; j <= node.coord.cols(); ++j)
            for (int i = 1; i <= node.coord.rows(); ++i)
                node.coord(i, j) = XNOD(i, j);
        for (int j = 1; j <= node.zdofs.cols(); ++j)
            for (int k = 1; k <= node.zdofs.rows(); ++k)
                node.zdofs(k, j) = ZDOF(k, j);
    }

    if (trace) {
        rt::term_write("GENERATED:");
        trace.value("NOD", NOD);
        trace.matrix("ZDOFS", rt::fmat<const std::complex<double>>(node.zdofs.data(), rows), 1, rows, 1, node.zdofs.cols());
        trace.matrix("COORD", rt::fmat<const double>(node.coord.data(), node.coord.rows() > 0 ? node.coord.rows() : 1), 1, node.coord.rows(), 1, node.coord.cols()).stop();
    }
}

}  // namespace narvel
