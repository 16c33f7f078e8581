// execute: the EXECUTE command of the module menu, the flow run.
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/usertg1/usertg1.hpp"
#include "ffld/messages.hpp"
#include "runtime/stop.hpp"

namespace bostra {

void execute(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    // The flow runs on the mesh of the data base; a restart reads its state onto that mesh's
    // initial elements too.
    if (cdata.NRELEM < 1 || cdata.nrelin < 1) {
        rt::note_failure();
        ffld::ffldou(0, 2, " ** NO MESH IN THE DATA BASE: EXECUTE NEEDS ONE (GEOMETRY OR RECOVER) **");
        return;
    }
    navsto1_stud(UOLD, UNEW);
}

}  // namespace bostra
