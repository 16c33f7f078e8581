// transit and the set-up that a mesh handed to the data base shares with a grid file: the
// generated nodes, elements and neighbours become the initial mesh of the mesh data base.
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/celem0.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Every pointer is set one past its count, so 12 nodes and no families give NPNOD and NPDOF 13 and
// NPFAM 1. Each node counts as one degree of freedom.
void transit_counts(int NRELIN, int NRNODE) {
    cdata.nrelin = NRELIN;
    cdata.NRELEM = NRELIN;
    cdata.NRNODE = NRNODE;
    cdata.nrdof = NRNODE;
    cdata.NRFAM = 0;
    cpoint.NPNOD = NRNODE + 1;
    cpoint.NPDOF = NRNODE + 1;
    cpoint.NPFAM = 1;
}

}  // namespace

// The node limit is kMaxNodes - 1, because transit_counts stores NRNODE + 1 in NPNOD and NPDOF,
// and that value must stay within kMaxNodes too.
bool mesh_fits(int NRELIN, int NRNODE) {
    if (NRELIN > kMaxIel) {
        menu::refuse(0, "*** MESH TOO BIG:" + rt::fmt::I(NRELIN, 6) + " ELEMENTS, AT MOST" + rt::fmt::I(kMaxIel, 6) +
                               " ***");
        return false;
    }
    if (NRNODE > kMaxNodes - 1) {
        menu::refuse(0, "*** MESH TOO BIG:" + rt::fmt::I(NRNODE, 6) + " NODES, AT MOST" +
                               rt::fmt::I(kMaxNodes - 1, 6) + " ***");
        return false;
    }
    return true;
}

void handover_setup(int NRELIN, int NRNODE, bool COUPLE) {
    transit_counts(NRELIN, NRNODE);
    ffld::cinout.IOUT = rt::kTerminalOut;
    ffld::cinout.ITERM = rt::kTerminalIn;
    if (COUPLE) {
        ceqsys.icoupl(1, 1) = 1;
        ceqsys.icoupl(2, 1) = 1;
        ceqsys.icoupl(1, 2) = 1;
        ceqsys.icoupl(2, 2) = 1;
    }
    setcon(icolu.ICOLU);
    // The counts are written again after setcon, so that setvec starts from them whatever setcon
    // leaves there.
    transit_counts(NRELIN, NRNODE);
    setvec();
}

// The size is checked before any block is written, so a refused mesh leaves the earlier contents
// in place. The middle nodes must be completed before the coding loop: a neighbour's node already
// coded as 702 would otherwise be copied and coded again as 70202.
bool transit() {
    const int nel = ccon.NGELEM, nnod = ccon.NGNOD;
    if (!mesh_fits(nel, nnod)) {
        rt::note_failure();
        return false;
    }
    handover_setup(nel, nnod, true);
    // A LINEAR element's row holds only its vertices.
    for (int e = 1; e <= nel; ++e)
        if (ccon2.NPEL(e) != 9)
            for (int p = 5; p <= 9; ++p) celem.nick(p, e) = 0;
    // A side without a middle node takes the one of the element across it.
    for (int e = 1; e <= nel; ++e)
        for (int k = 1; k <= 4; ++k) {
            const int f = idfc.NEIGH(k, e);
            if (celem.nick(4 + k, e) != 0 || f <= 0) continue;
            // The shared side has the opposite number in the element across: 1 and 3 pair up, as
            // do 2 and 4.
            const int kf = k + 2 > 4 ? k - 2 : k + 2;
            if (celem.nick(4 + kf, f) != 0) celem.nick(4 + k, e) = celem.nick(4 + kf, f);
        }
    for (int e = 1; e <= nel; ++e) {
        for (int p = 1; p <= 4; ++p) {
            // Vertex 12 becomes 1201 and middle node 12 becomes 1202. NICK0 keeps a second copy of
            // the coded vertices only.
            celem.nick(p, e) = 100 * celem.nick(p, e) + 1;
            celem0.NICK0(p, e) = celem.nick(p, e);
        }
        // A zero means no node and must stay zero; coding it would give 2.
        for (int p = 5; p <= 9; ++p)
            if (celem.nick(p, e) != 0) celem.nick(p, e) = 100 * celem.nick(p, e) + 2;
        for (int k = 1; k <= 4; ++k) cneig.NEIG(k, e) = idfc.NEIGH(k, e);
    }
    for (int n = 1; n <= nnod; ++n) {
        cnode.XNODE(1, n) = cnodet.XNOD(n);
        cnode.XNODE(2, n) = cnodet.YNOD(n);
    }
    return true;
}

}  // namespace bostra
