// What the flow run calls of the subdomain generator, the iterative solver, the estimators and
// the element displays. install_flow_problem installs stand-ins (a display says that it is not
// there and returns; any other entry ends the run naming itself); the owners install their own
// routines; tests install fakes.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

struct FlowServices {
    // The subdomains of the current mesh, K2 x L2 per initial element, on their scratch file.
    rt::Service<void(int K2, int L2)> submesh0{"bostra::flow_services().submesh0"};
    // One iterative solve of the current step into UNEW: accelerator, ordering of the sweep,
    // largest number of cycles, relative accuracy, print switch; the rate, whether it
    // converged (1), the cycles done and the records spilled to the scratch file.
    rt::Service<void(int IACCEL, int IFGS, int MAXIT, double EPS, int IPRINT, double& RATE, int& ICONV, int& ITER,
                     int& NWRITE)>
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
    // The error of every active element of UNEW (UOLD the previous time level), into W by row.
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> W)> errestbj{
        "bostra::flow_services().errestbj"};

    // The flow post-processing menu over the old and new solutions.
    rt::Service<void(rt::fmat<double> UOLD, rt::fmat<double> UNEW)> postldem{"bostra::flow_services().postldem"};
    template <class F>
    void each(F&& f) {
        f(submesh0), f(solve2), f(subdomains_stale), f(diserr), f(diserr1), f(diserr2), f(errestbj);
        f(postldem);
    }
};
inline FlowServices cflow_services;
inline FlowServices& flow_services() { return cflow_services; }

}  // namespace bostra
