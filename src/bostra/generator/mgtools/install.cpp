// The generator's routines that other components reach through generator_services().
#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"

namespace bostra {

void install_generator_services() {
    auto& s = generator_services();
    s.fnref = fnref;
    s.prepare = prepare;
    s.fspoint = fspoint;
    s.pspline = pspline;
    s.bspline = bspline;
}

}  // namespace bostra
