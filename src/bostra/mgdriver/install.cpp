// install_generator_services: the spline routines while the mesh generator is not built: each
// ends the run with a message saying so.
#include <string>
#include <string_view>

#include "bostra/commons/generator_services.hpp"
#include "bostra/mgdriver/mgdriver.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

[[noreturn]] void not_built(std::string_view NAME) {
    const std::string line = " " + std::string(NAME) + ": THE MESH GENERATOR IS NOT BUILT YET";
    rt::fail_in(NAME, {line});
}

}  // namespace

void install_generator_services() {
    auto& s = generator_services();
    s.prepare = [](int, int, double&, rt::fmat<const double>, rt::fmat<double>) { not_built("PREPARE"); };
    s.fspoint = [](int, rt::fmat<const double>, double, double, double, double, int&, int&) { not_built("FSPOINT"); };
    s.pspline = [](int, int, int, rt::fmat<const double>, double, double, rt::fmat<const double>) -> double {
        not_built("PSPLINE");
    };
    s.bspline = [](int, int, double, double&, double&, rt::fmat<const double>) { not_built("BSPLINE"); };
}

}  // namespace bostra
