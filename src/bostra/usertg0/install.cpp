// The estimation driver and the error display in the flow run's services, and stand-ins for the
// plot entries that are not there yet.
#include "bostra/commons/estimator_plot_services.hpp"
#include "bostra/commons/flow_services.hpp"
#include "bostra/commons/post_services.hpp"
#include "bostra/pltools/bands.hpp"
#include "bostra/usertg0/artcoord.hpp"
#include "bostra/usertg0/dumpprof.hpp"
#include "bostra/usertg0/graphwr.hpp"
#include "bostra/usertg0/meshwr.hpp"
#include "bostra/usertg0/usertg0.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

void install_usertg0_services() {
    auto& fs = flow_services();
    fs.errestbj = errestbj;
    fs.diserr1 = diserr1;
    fs.meshwr = meshwr;
    post_services().graphwr = graphwr;

    // A display without the plot layer says so once, at its start, and draws nothing.
    auto& p = estimator_plot_services();
    if (!p.start1.installed()) p.start1 = [] { rt::term_write(" START1: PLOTTING IS NOT BUILT YET"); };
    if (!p.endpl.installed()) p.endpl = [] {};
    if (!p.mfill.installed()) p.mfill = [](int, rt::fmat<const double>, int) {};
    if (!p.mpline.installed()) p.mpline = [](int, rt::fmat<const double>, int& IC) { IC = 0; };
    if (!p.mmove.installed()) p.mmove = [](double, double) {};
    if (!p.mnum.installed()) p.mnum = [](int) {};
    if (!p.quaint.installed()) p.quaint = quaint;
    if (!p.errind.installed())
        p.errind = [](int, double&, rt::fmat<const double>) {
            rt::fail_run(" ERRIND: THE ERROR INDICATOR IS NOT BUILT YET");
        };

    // The profile dump.
    fs.dumpprof = [](rt::fmat<const double> U, int ICODE) { dumpprof(U, static_cast<int>(U.ld()), ICODE); };

    // The artificial layout of element sets, and the flow solution's surface.
    p.artcoord = artcoord;
    fs.mapc3dwr = [](rt::fmat<const double> U, int ICODE) { mapc3dwr(U, static_cast<int>(U.ld()), ICODE); };
}

}  // namespace bostra
