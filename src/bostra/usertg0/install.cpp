// The estimation driver, the element displays and the flow post-processor in the flow run's
// services; the plot layer in the displays' services, and stand-ins for the entries that are
// not there yet.
#include "bostra/commons/estimator_plot_services.hpp"
#include "bostra/commons/flow_services.hpp"
#include "bostra/independ/plot.hpp"
#include "bostra/pltools/bands.hpp"
#include "bostra/usertg0/usertg0.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

void install_usertg0_services() {
    auto& fs = flow_services();
    fs.errestbj = errestbj;
    fs.diserr1 = diserr1;
    fs.diserr = diserr;
    fs.diserr2 = diserr2;
    fs.postldem = postldem;

    // The displays draw with the plot layer.
    auto& p = estimator_plot_services();
    if (!p.start1.installed()) p.start1 = start1;
    if (!p.endpl.installed()) p.endpl = endpl;
    if (!p.mfill.installed()) p.mfill = mfill;
    if (!p.mpline.installed()) p.mpline = mpline;
    if (!p.mmove.installed()) p.mmove = mmove;
    if (!p.mnum.installed()) p.mnum = mnum;
    if (!p.quaint.installed()) p.quaint = quaint;
    if (!p.artcoord.installed())
        p.artcoord = [](rt::fvec<double>, int, rt::fvec<double>, int, rt::fvec<int>, int&) {
            rt::fail_run(" ARTCOORD: ARTIFICIAL COORDINATES ARE NOT BUILT YET");
        };
    if (!p.errind.installed())
        p.errind = [](int, double&, rt::fmat<const double>) {
            rt::fail_run(" ERRIND: THE ERROR INDICATOR IS NOT BUILT YET");
        };
}

}  // namespace bostra
