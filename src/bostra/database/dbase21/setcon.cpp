// setcon and setvec: the hand-over of an initial mesh. The generator has filled nrelin,
// NRNODE, the nicknames, the neighbours and the coordinates; every node gets one location,
// and the free nodes, locations and families are chained in increasing order.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

void setcon(int& ICOLU) {
    // Both free chains end in the last slot of the tables (setvec writes 0 there), so a mesh
    // must leave node 8000 free.
    if (cdata.NRNODE > kMaxNodes - 1) dbase_error("SETCON", "PARAMETER MAXNOD TOO SMALL!");
    ICOLU = kMaxDofs;
    if (ceqsys.MAXNREQNS != kMaxEquations) {
        ceqsys.MAXNREQNS = kMaxEquations;
        rt::term_write(rt::fmt::free("SETCON: MAXNREQNS corrected to ", ceqsys.MAXNREQNS));
    }
    cdata.NRELEM = cdata.nrelin;
    cdata.nrdof = cdata.NRNODE;
    cdata.NRFAM = 0;
    cpoint.NPNOD = cdata.NRNODE + 1;
    cpoint.NPDOF = cdata.NRNODE + 1;
    cpoint.NPFAM = 1;
}

void setvec() {
    for (int i = 1; i <= cdata.NRNODE; ++i) cnode.NADRES(i) = i;
    for (int i = cpoint.NPNOD; i <= kMaxNodes - 1; ++i) cnode.NADRES(i) = i + 1;
    cnode.NADRES(kMaxNodes) = 0;
    for (int i = 1; i <= cdata.nrdof; ++i) cnu.NU(i) = 0;
    for (int i = cpoint.NPDOF; i <= kMaxDofs - 1; ++i) cnu.NU(i) = i + 1;
    cnu.NU(kMaxDofs) = 0;
    for (int i = 1; i <= kMaxTre - 1; ++i) ctree.family(2, i) = i + 1;
    ctree.family(2, kMaxTre) = 0;
    ctree.nrson.fill(0);
}

}  // namespace bostra
