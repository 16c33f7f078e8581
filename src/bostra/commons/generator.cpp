// The placeholders of the generator's node lookup and spline routines, for a build without the
// mesh generator.
#include <string>
#include <string_view>

#include "bostra/commons/generator_blocks.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

[[noreturn]] void not_built(std::string_view NAME) {
    const std::string line = " " + std::string(NAME) + ": THE MESH GENERATOR IS NOT BUILT YET";
    rt::fail_in(NAME, {line});
}

}  // namespace

void install_generator_placeholder() {
    auto& s = generator_services();
    if (!s.fnref.installed()) {
        s.fnref = [](int /*NODE*/, int& I, int& J, int& IREG, int& /*KC*/) {
            rt::term_write(" FNREF: THE MESH GENERATOR IS NOT BUILT YET");
            I = 0;
            J = 0;
            IREG = 0;
        };
    }
    if (!s.prepare.installed())
        s.prepare = [](int, int, double&, rt::fmat<const double>, rt::fmat<double>) { not_built("PREPARE"); };
    if (!s.fspoint.installed())
        s.fspoint = [](int, rt::fmat<const double>, double, double, double, double, int&, int&) {
            not_built("FSPOINT");
        };
    if (!s.pspline.installed())
        s.pspline = [](int, int, int, rt::fmat<const double>, double, double, rt::fmat<const double>) -> double {
            not_built("PSPLINE");
        };
    if (!s.bspline.installed())
        s.bspline = [](int, int, double, double&, double&, rt::fmat<const double>) { not_built("BSPLINE"); };
}

}  // namespace bostra
