// What the flow run reaches of the components built above it: the colour display of the
// subdomains. The plotting layer installs its routines at start-up; tests install fakes.
#pragma once

#include "runtime/service.hpp"

namespace bostra {

struct FlowServices {
    // diserr2(IUNIT): colour display of the subdomains of the current mesh; reads the subdomain
    // records 1..nrelin of unit IUNIT and only reads them.
    rt::Service<void(int IUNIT)> diserr2{"bostra::flow_services().diserr2"};

    template <class F>
    void each(F&& f) {
        f(diserr2);
    }
};
inline FlowServices cflow_services;
inline FlowServices& flow_services() { return cflow_services; }

}  // namespace bostra
