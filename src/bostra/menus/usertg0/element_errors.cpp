// element_errors: the error of every active element of the flow solution.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "bostra/menus/usertg0/element_errors.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

// Computes one error per active element with the estimator that METHOD selects. The time step
// constants go into shared blocks before the loop, so they are current when the coefficients are
// evaluated. Each error is passed to TRACE and then stored in W under the element's row NROW, not
// its place in the loop.
void element_errors(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> W, ElementErrorTrace TRACE) {
    // The constants of the time step's operator, which the flow coefficients read.
    const double DT = ctime_.DT;
    ctime2.DTSTEP = DT;
    ctime2.DTBETA = DT * ctime2.BETA;
    ctime2.DTBETA1 = DT * ctime2.BETA1;
    ctime_.DTSQ2 = DT * DT / 2;
    ctgal2.TGA = ctgal2.ALPHA * DT * DT / 2;
    // ALPHA splits DT * DT / 2 in two: with DT = 0.2 and ALPHA = 0.25, TGA is 0.005 and TGA1
    // 0.015.
    ctgal2.TGA1 = (1 - ctgal2.ALPHA) * DT * DT / 2;
    if (control.ICONTROL == 1) ceqsys.NREQNS = 4;

    const int METHOD = cerrestbj.METHOD;
    if (METHOD == 3) rt::fail_run(rt::fmt::free("ERRESTBJ: NEEDS MODIFICATION - UNEW2 !!!"));
    const int LDIM = static_cast<int>(UNEW.ld());
    const rt::fmat<const double> UO = UOLD, UN = UNEW;
    int NEL = 0;
    for (int IEL = 1; IEL <= cdata.NRELEM; ++IEL) {
        // nelcon steps from the previous element, so NEL must start at 0 and stay unchanged
        // between turns.
        NEL = nelcon(NEL);
        int NROW = 0;
        findno(NEL, NROW);
        double ERROR = 0;
        if (METHOD == 1)
            estimator_plot_services().errind(NEL, ERROR, UN);
        else if (METHOD == 4)
            errest(NEL, ERROR);
        else
            reserest(NEL, UO, UN, LDIM, ERROR);
        TRACE(cdata.NRELEM, IEL, NEL, ERROR);
        W(NROW) = ERROR;
    }
}

}  // namespace bostra
