// The maps the flow run's post-processing menu draws, and the mesh plots the generator and the
// MESH level draw.
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/plots/pltmap/post_services.hpp"
#include "bostra/plots/pltmap/map3d.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltmap/profiles.hpp"

namespace bostra {

void install_pltmap_flow_services() {
    auto& fs = flow_services();
    fs.mapcnc = [](rt::fmat<const double> U, int ICODE) { mapcnc(U, static_cast<int>(U.ld()), ICODE); };
    // The arrows of the momentum: components 2 and 3.
    fs.mapvec = [](rt::fmat<const double> U) { mapvec(U.col(2), U.col(3)); };

    // The profiles and the x-y curves.
    install_profile_flow_services();

    // The three-dimensional view and the displaced mesh of the POST module.
    auto& ps = post_services();
    ps.mapc3d = [](rt::fmat<const double> U, int ICODE) { mapc3d(U, static_cast<int>(U.ld()), ICODE); };
    ps.graphd = graphd;
}

void install_profile_flow_services() {
    auto& fs = flow_services();
    fs.drprof = [](rt::fmat<const double> U, int ICODE) { drprof(U, static_cast<int>(U.ld()), ICODE); };
    fs.drprof2 = [](rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int ICODE) {
        drprof2(UOLD, UNEW, static_cast<int>(UNEW.ld()), ICODE);
    };
    fs.drplot = drplot;
}

void install_pltmap_plot_services() {
    auto& p = plot_services();
    p.graph = graph;
    p.graphm = graphm;
    p.graphn = graphn;
}

}  // namespace bostra
