// solwall: the wall data of the flow problem.
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"

namespace bostra {

void solwall(int IOPT, double& TWALL, double& QWALL) {
    gutil::Trace(gutil::routine<"solwall">, "SOLWALL").value("THETABOD", cmat2.THETABOD);
    if (IOPT == 1) TWALL = cmat2.THETABOD / cmat2.THETAINF;
    if (IOPT == 2) QWALL = 0;
}

}  // namespace bostra
