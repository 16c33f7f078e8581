// The placeholder of the generator's node lookup, for a build without the mesh generator.
#include "bostra/commons/generator_blocks.hpp"
#include "runtime/units.hpp"

namespace bostra {

void install_generator_placeholder() {
    auto& s = generator_services();
    if (s.fnref.installed()) return;
    s.fnref = [](int /*NODE*/, int& I, int& J, int& IREG, int& /*KC*/) {
        rt::term_write(" FNREF: THE MESH GENERATOR IS NOT BUILT YET");
        I = 0;
        J = 0;
        IREG = 0;
    };
}

}  // namespace bostra
