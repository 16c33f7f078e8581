// What the flow run calls of the subdomain generator, the iterative solver, the estimators and
// the element displays. Each owner installs its own routines at start-up; tests install fakes.
// An entry that nobody installed ends the run naming itself.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

struct FlowServices {
    // The subdomains of the current mesh, K2 x L2 per initial element, on their scratch file.
    rt::Service<void(int K2, int L2)> submesh0{"bostra::flow_services().submesh0"};
    // One iterative solve of the step from UOLD into UNEW: accelerator, ordering of the sweep,
    // largest number of cycles, relative accuracy, print switch, the old solution (only read)
    // and the new one (starting guess and result); the rate, whether it converged (1), the
    // cycles done and the records spilled to the scratch file.
    rt::Service<void(int IACCEL, int IFGS, int MAXIT, double EPS, int IPRINT, rt::fmat<const double> UOLD,
                     rt::fmat<double> UNEW, double& RATE, int& ICONV, int& ITER, int& NWRITE)>
        solve2{"bostra::flow_services().solve2"};
    // Whether the subdomains on the scratch file no longer fit the mesh (it changed since they
    // were made).
    rt::Service<bool()> subdomains_stale{"bostra::flow_services().subdomains_stale"};
    // Colour display of a per-element array W (indexed by the elements' rows of celem).
    rt::Service<void(rt::fvec<const double> W)> diserr{"bostra::flow_services().diserr"};
    // Colour display of the element errors in cwrksp, with NUN elements LISTRUN marked for
    // unrefinement and NRE elements LISTRE for refinement.
    rt::Service<void(rt::fvec<const int> LISTRUN, int NUN, rt::fvec<const int> LISTRE, int NRE)> diserr1{
        "bostra::flow_services().diserr1"};

    // Colour display of the subdomains of the current mesh; reads the subdomain records
    // 1..nrelin of unit IUNIT and only reads them.
    rt::Service<void(int IUNIT)> diserr2{"bostra::flow_services().diserr2"};

    // The older flow post-processing menu on both solutions; returns when its menu is ended.
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW)> postldem{"bostra::flow_services().postldem"};
    // The older adaptation step of the flow run: changes the mesh, carries both solutions.
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW)> adapth{"bostra::flow_services().adapth"};
    // Manual refinement, enrichment and unrefinement in a box; returns when told to.
    rt::Service<void()> testep4{"bostra::flow_services().testep4"};
    // Boundary-layer adaptation from the wall shear and heat flux; carries both solutions.
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW)> adaptb{"bostra::flow_services().adaptb"};
    // The plots of the flow post-processing menu. Each reads its options from the current line.
    // ICODE -k draws solution component k, -(100 + ICASE) the derived flow quantity ICASE.
    // Perspective surface, contour map, profile along an element chain (of one array, and of
    // both), vector plot, the profile values written to a file, x-y curves from the curve file.
    rt::Service<void(rt::fmat<const double> U, int ICODE)> mapc3dwr{"bostra::flow_services().mapc3dwr"};
    rt::Service<void(rt::fmat<const double> U, int ICODE)> mapcnc{"bostra::flow_services().mapcnc"};
    rt::Service<void(rt::fmat<const double> U, int ICODE)> drprof{"bostra::flow_services().drprof"};
    rt::Service<void(rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int ICODE)> drprof2{
        "bostra::flow_services().drprof2"};
    rt::Service<void(rt::fmat<const double> U)> mapvec{"bostra::flow_services().mapvec"};
    rt::Service<void()> drplot{"bostra::flow_services().drplot"};
    rt::Service<void(rt::fmat<const double> U, int ICODE)> dumpprof{"bostra::flow_services().dumpprof"};
    // The mesh module of the flow run (display, picking, refinement); it may request a replay.
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW)> meshwr{"bostra::flow_services().meshwr"};
    // The step constants of the adaptation, and the per-element indicator array POST.
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> POST)> postproc{
        "bostra::flow_services().postproc"};
    // The residual error estimate of every active element, stored at W(row of the element).
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> W)> errestbj{
        "bostra::flow_services().errestbj"};

    template <class F>
    void each(F&& f) {
        f(submesh0), f(solve2), f(subdomains_stale), f(diserr), f(diserr1), f(diserr2);
        f(mapc3dwr), f(mapcnc), f(drprof), f(drprof2), f(mapvec), f(drplot), f(dumpprof), f(meshwr), f(postproc),
            f(errestbj);
        f(postldem), f(adapth), f(testep4), f(adaptb);
    }
};
inline FlowServices cflow_services;
inline FlowServices& flow_services() { return cflow_services; }

}  // namespace bostra
