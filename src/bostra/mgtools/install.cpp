// The generator's routines that other components reach through generator_services().
#include "bostra/mgtools/mgtools.hpp"

namespace bostra {

void install_generator_services() {
    auto& s = generator_services();
    s.fnref = fnref;
}

}  // namespace bostra
