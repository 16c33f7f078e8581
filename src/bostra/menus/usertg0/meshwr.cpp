// meshwr: bostra's flow mesh menu, whose PLOT takes its labels and options from its own line.
#include "bostra/menus/usertg0/meshwr.hpp"

namespace bostra {

void meshwr(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    meshwr_menu(UOLD, UNEW, MeshwrVariant{meshwr_plain_plot, true});
}

}  // namespace bostra
