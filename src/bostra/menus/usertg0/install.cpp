// The estimation driver, the element displays and the flow post-processor in the flow run's
// services; the plot layer, the artificial layout and the indicator in the displays' services.
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/menus/usertg0/adapth.hpp"
#include "bostra/menus/usertg0/dumpprof.hpp"
#include "bostra/menus/usertg0/artcoord.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/menus/usertg0/graphwr.hpp"
#include "bostra/menus/usertg0/meshwr.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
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
    fs.meshwr = meshwr;
    post_services().graphwr = graphwr;

    // The displays draw with the plot layer.
    auto& p = estimator_plot_services();
    if (!p.start1.installed()) p.start1 = start1;
    if (!p.endpl.installed()) p.endpl = endpl;
    if (!p.mfill.installed()) p.mfill = mfill;
    if (!p.mpline.installed()) p.mpline = mpline;
    if (!p.mmove.installed()) p.mmove = mmove;
    if (!p.mnum.installed()) p.mnum = mnum;
    if (!p.quaint.installed()) p.quaint = quaint;

    fs.adapth = adapth;
    // The profile dump.
    fs.dumpprof = [](rt::fmat<const double> U, int ICODE) { dumpprof(U, static_cast<int>(U.ld()), ICODE); };
    // The artificial layout of element sets, and the flow solution's surface.
    p.artcoord = artcoord;
    fs.mapc3dwr = [](rt::fmat<const double> U, int ICODE) { mapc3dwr(U, static_cast<int>(U.ld()), ICODE); };

    // The flow run's hand-driven tools and the density indicator.
    fs.adaptb = adaptb;
    fs.testep4 = testep4;
    fs.postproc = postproc;
    p.errind = [](int NEL, double& ERROR, rt::fmat<const double> UNEW) { errind(NEL, ERROR, UNEW); };
}

}  // namespace bostra
