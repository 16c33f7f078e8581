// genod1, genod2: a new node between two nodes, and a new node in the middle of an element.
#include <array>
#include <string>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/chains.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "gutil/trace.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Whether boundary cside has a curve of its own.
bool curved_side() {
    // The range test comes first because b indexes IBCURV, which has kMaxCurves + 1 entries.
    const int b = cside.ISIDE;
    return b >= 1 && b <= kMaxCurves + 1 && cgeomtyp.IBCURV(b) != 0;
}

}  // namespace

NodePlace side_middle(const NodePlace& A, const NodePlace& B) { return {0.5 * (A[0] + B[0]), 0.5 * (A[1] + B[1])}; }

// This is the mean of the corners, which in a general quadrilateral differs from the centre of
// area. The interior node placement in enrich also calls it directly when a corner has no node of
// its own.
NodePlace element_centre(const std::array<NodePlace, 4>& V) {
    NodePlace P{};
    for (std::size_t i = 0; i < 2; ++i) {
        double s = 0.0;
        for (const NodePlace& v : V) s += v[i];
        P[i] = s / 4;
    }
    return P;
}

// Callers set cside.ISIDE first: a boundary number lets the node follow that boundary's curve,
// while 0 puts it at the straight middle.
void genod1(int NODE1, int NODE2, int NORD, int& NICK, rt::fmat<double> U1, rt::fmat<double> U2, int /*ICOLU*/) {
    static constexpr std::string_view kNoNode = "ERROR IN GENOD1! NO NEXT FREE NODE AVALAIBLE!";
    static constexpr std::string_view kNoDof = "ERROR IN GENOD1! NO NEXT FREE DOF AVALAIBLE!";
    const gutil::Trace trace(gutil::routine<"genod1">, "GENOD1");

    const int N = chains::take_node("GENOD1", kNoNode);
    // With IFREEZ equal to 1 the straight middle is used even on a curved boundary.
    if (cside.ISIDE != 0 && cfreez.IFREEZ != 1 && curved_side()) {
        gcoord(NODE1, NODE2, N);
    } else {
        const NodePlace P = side_middle({cnode.XNODE(1, NODE1), cnode.XNODE(2, NODE1)},
                                        {cnode.XNODE(1, NODE2), cnode.XNODE(2, NODE2)});
        cnode.XNODE(1, N) = P[0];
        cnode.XNODE(2, N) = P[1];
    }

    // NPDOF of 0 means no free location is left, so this is tested before take_chain draws on the
    // free chain.
    if (cpoint.NPDOF == 0) {
        rt::term_write(kNoDof);
        dbase_error("GENOD1", kNoDof);
    }
    // A side node of order p carries p - 1 values per equation, so order 4 needs 3; order 1 still
    // gets one location.
    const int n = NORD == 1 ? 1 : NORD - 1;
    chains::take_chain(N, n, "GENOD1", kNoDof);

    if (cpoint.NPDOF == 0) {
        // The last free location is gone: the next creation will stop. Show the chains and
        // let the operator decide.
        rt::term_write(rt::fmt::free("GENOD1 AT 6: NPDOF=", cpoint.NPDOF));
        // ndofr yields the end of the new node's chain, and the dump of NU runs five entries past
        // it, capped at kMaxDofs so that it stays inside the table.
        int last = 0, len = 0;
        ndofr(N, len, last);
        rt::term_write(rt::fmt::free("NODE=", N, " NADRES=", cnode.NADRES(N)));
        rt::fmt::Free nu;
        nu << "NU=";
        const int upto = last + 5 < kMaxDofs ? last + 5 : kMaxDofs;
        for (int L = 1; L <= upto; ++L) nu << cnu.NU(L);
        rt::term_write(nu.str());
        ffld::pause_();
    }

    rt::Arr1<double, 10> V;
    for (int j = 1; j <= ceqsys.NREQNS; ++j) {
        // user1 works out the new node's values for equation j from that solution column, and
        // store puts them along the chain starting at NADRES(N). V is reused, so each result is
        // stored before the next call.
        elem_services().user1(NODE1, NODE2, NORD, V.view(), chains::column(U1, j));
        chains::store(cnode.NADRES(N), n, V.view(), U1, j);
        // The second solution set is filled only when IDEC is 1; otherwise U2 is left alone.
        if (cdec.IDEC == 1) {
            elem_services().user1(NODE1, NODE2, NORD, V.view(), chains::column(U2, j));
            chains::store(cnode.NADRES(N), n, V.view(), U2, j);
        }
    }
    // The nickname packs node and order: node 57 of order 3 becomes 5703. This needs orders below
    // 100, as readers split it with / 100 and % 100.
    NICK = 100 * N + NORD;

    trace.value("NODE1", NODE1)
        .value("NODE2", NODE2)
        .value("NORD", NORD)
        .value("NODE", N)
        .value("NADRES", cnode.NADRES(N))
        .value("NICK", NICK);
}

// NODES holds the four corner nodes, and each must be a real node because its coordinates are
// read. The caller in enrich may repeat a node for a missing corner and then overwrites the
// coordinates set here.
void genod2(rt::fvec<const int> NODES, int NORD, int& NICK, rt::fmat<double> U1, rt::fmat<double> U2, int /*ICOLU*/) {
    static constexpr std::string_view kNoNode = "ERROR IN GENOD2! NO NEXT FREE NODE AVALAIBLE!";
    static constexpr std::string_view kNoDof = "ERROR IN GENOD2! NO NEXT FREE DOF AVALAIBLE!";

    const int N = chains::take_node("GENOD2", kNoNode);
    std::array<NodePlace, 4> corners;
    for (int k = 1; k <= 4; ++k)
        corners[static_cast<std::size_t>(k - 1)] = {cnode.XNODE(1, NODES(k)), cnode.XNODE(2, NODES(k))};
    const NodePlace P = element_centre(corners);
    cnode.XNODE(1, N) = P[0];
    cnode.XNODE(2, N) = P[1];

    if (cpoint.NPDOF == 0) dbase_error("GENOD2", kNoDof);
    // An interior node has (p - 1) squared values per equation: 9 for order 4, and 49 for order 8,
    // the highest that enrich asks for, which fits in V.
    const int n = NORD == 1 ? 1 : (NORD - 1) * (NORD - 1);
    chains::take_chain(N, n, "GENOD2", kNoDof);

    rt::Arr1<double, 100> V;
    for (int j = 1; j <= ceqsys.NREQNS; ++j) {
        // Both solution sets are filled as in genod1, but user2 works from all four corners.
        elem_services().user2(NODES, NORD, V.view(), chains::column(U1, j));
        chains::store(cnode.NADRES(N), n, V.view(), U1, j);
        if (cdec.IDEC == 1) {
            elem_services().user2(NODES, NORD, V.view(), chains::column(U2, j));
            chains::store(cnode.NADRES(N), n, V.view(), U2, j);
        }
    }
    // The caller in enrich recovers the new node number from this as NICK / 100.
    NICK = 100 * N + NORD;
}

}  // namespace bostra
