// The placeholders of the generator's spline routines and of the grid plots, for a build
// without them.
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

void install_plot_placeholder() {
    auto& p = plot_services();
    if (!p.graphm.installed()) p.graphm = [](int) { rt::term_write(" GRAPHM: PLOTTING IS NOT BUILT YET"); };
    if (!p.graphn.installed()) p.graphn = [](int) { rt::term_write(" GRAPHN: PLOTTING IS NOT BUILT YET"); };
    if (!p.graph.installed())
        p.graph = [](int, int, int, rt::fmat<const double>, int, int&) {
            rt::term_write(" GRAPH: PLOTTING IS NOT BUILT YET");
        };
}

}  // namespace bostra
