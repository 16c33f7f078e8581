// meshwr: quenby's flow mesh menu, whose PLOT asks for its labels on a line of its own.
#include "bostra/menus/usertg0/meshwr.hpp"

namespace bostra {

void meshwr(rt::fmat<double> UOLD, rt::fmat<double> UNEW) { meshwr_menu(UOLD, UNEW, MeshwrVariant{meshwr_labelled_plot}); }

}  // namespace bostra
