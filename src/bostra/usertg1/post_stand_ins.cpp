// install_post_stand_ins: what the flow run's post-processing services do until their owners
// install their own routines.
#include <string>
#include <string_view>

#include "bostra/commons/flow_services.hpp"
#include "bostra/usertg1/flow_post.hpp"
#include "bostra/usertg1/step.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void post_stand_in_display(std::string_view NAME) {
    rt::term_write(" " + std::string(NAME) + ": THIS PLOT IS NOT BUILT YET");
}

[[noreturn]] void post_stand_in_missing(std::string_view NAME) {
    rt::fail_run(" " + std::string(NAME) + ": NOT BUILT YET - RUN ENDED");
}

}  // namespace

void install_post_stand_ins() {
    auto& fs = flow_services();
    fs.mapc3dwr = [](rt::fmat<const double>, int) { post_stand_in_display("MAPC3DWR"); };
    fs.mapcnc = [](rt::fmat<const double>, int) { post_stand_in_display("MAPCNC"); };
    fs.drprof = [](rt::fmat<const double>, int) { post_stand_in_display("DRPROF"); };
    fs.drprof2 = [](rt::fmat<const double>, rt::fmat<const double>, int) { post_stand_in_display("DRPROF2"); };
    fs.mapvec = [](rt::fmat<const double>) { post_stand_in_display("MAPVEC"); };
    fs.drplot = [] { post_stand_in_display("DRPLOT"); };
    fs.dumpprof = [](rt::fmat<const double>, int) { post_stand_in_missing("DUMPPROF"); };
    fs.meshwr = [](rt::fmat<double>, rt::fmat<double>) { post_stand_in_missing("MESHWR"); };
    fs.errestbj = [](rt::fmat<double>, rt::fmat<double>, rt::fvec<double>) { post_stand_in_missing("ERRESTBJ"); };
    // The step constants alone, as the adaptation's first part with its indicator step off.
    fs.postproc = [](rt::fmat<double>, rt::fmat<double>, rt::fvec<double>) { set_step_constants(); };
}

}  // namespace bostra
