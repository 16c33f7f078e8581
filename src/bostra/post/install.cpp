// Stand-ins for the plots of the POST module and the flow mesh menu that are not there.
#include <string>
#include <string_view>

#include "bostra/commons/post_services.hpp"
#include "bostra/post/post.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void post_plot_missing(std::string_view NAME) { rt::term_write(" " + std::string(NAME) + ": THIS PLOT IS NOT BUILT YET"); }

}  // namespace

void install_post_placeholders() {
    auto& p = post_services();
    if (!p.mapc3d.installed()) p.mapc3d = [](rt::fmat<const double>, int) { post_plot_missing("MAPC3D"); };
    if (!p.graphd.installed()) p.graphd = [](rt::fvec<const double>, rt::fvec<const double>) { post_plot_missing("GRAPHD"); };
    if (!p.graphwr.installed())
        p.graphwr = [](int, int, int, rt::fmat<const double>, int, int&) { post_plot_missing("GRAPHWR"); };
}

}  // namespace bostra
