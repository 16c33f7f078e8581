// planew: the incident plane wave. Not built yet: a problem that needs it ends the run.
#include <complex>

#include "narvel/elements/infinite_services.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite/interpinf.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void planew(double /*X*/, double /*Y*/, std::complex<double>& /*ZH*/, std::complex<double>& /*ZE1*/,
            std::complex<double>& /*ZE2*/, std::complex<double>& /*ZE1X*/, std::complex<double>& /*ZE1Y*/,
            std::complex<double>& /*ZE2X*/, std::complex<double>& /*ZE2Y*/) {
    rt::fail_run(rt::fmt::free("planew: THE INCIDENT PLANE WAVE IS NOT BUILT YET"));
}

void install_infinite_services() {
    auto& s = infinite_services();
    s.planew = planew;
    s.infelnum = infelnum;
    s.shapeinf = shapeinf;
    s.interpinf = interpinf;
}

}  // namespace narvel
