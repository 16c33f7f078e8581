// The plots that the POST module and the flow mesh menu draw: the three-dimensional view, the
// displacement plot of the mesh and the flow mesh plot. Their owners install them at start-up
// (install_pltmap_flow_services, install_usertg0_services); tests install fakes.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

struct PostServices {
    // mapc3d(U, ICODE): the perspective view of component code ICODE of U (leading dimension
    // the view's), with the options of the current line.
    rt::Service<void(rt::fmat<const double> U, int ICODE)> mapc3d{"bostra::post_services().mapc3d"};
    // graphd(UX, UY): the mesh displaced by the two displacement columns UX and UY.
    rt::Service<void(rt::fvec<const double> UX, rt::fvec<const double> UY)> graphd{"bostra::post_services().graphd"};
    // graphwr(IPLOT, NODLAB, ELELAB, UNEW, ICOLU, ICOMP): the flow mesh of the current set in
    // the colours of its orders, node and element numbers when NODLAB and ELELAB are 1, and the
    // contour lines of component code ICOMP of UNEW when it is not 0 (RESET on the current line
    // sets ICOMP to 0).
    rt::Service<void(int IPLOT, int NODLAB, int ELELAB, rt::fmat<const double> UNEW, int ICOLU, int& ICOMP)> graphwr{
        "bostra::post_services().graphwr"};

    template <class F>
    void each(F&& f) {
        f(mapc3d), f(graphd), f(graphwr);
    }
};
inline PostServices cpost_services;
inline PostServices& post_services() { return cpost_services; }

}  // namespace bostra
