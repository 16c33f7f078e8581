// The placeholders of the grid plots, for a build without them.
#include "bostra/commons/generator_blocks.hpp"
#include "runtime/units.hpp"

namespace bostra {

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
