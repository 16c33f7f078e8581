// The mesh generator's node store and counts, which the generator fills while it builds an
// initial mesh and the picking of the menu window reads, and the generator's node lookup
// (fnref) as a service: the generator installs it; until it does, the placeholder of
// install_generator_placeholder answers.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace bostra {

inline constexpr int kMaxGeneratorNodes = 10000;  // slots of the node store
inline constexpr int kMaxRegions = 10;

// The node store: coordinates by global node number; slots holding (i, j), the number and the
// curve code of a node, chained per region (LHEAD) or into the free chain (LFREE).
struct Cnodet {
    rt::Arr1<double, kMaxGeneratorNodes> XNOD;
    rt::Arr1<double, kMaxGeneratorNodes> YNOD;
    rt::Arr1<int, kMaxGeneratorNodes> INOD;
    rt::Arr1<int, kMaxGeneratorNodes> JNOD;
    rt::Arr1<int, kMaxGeneratorNodes> NUMNOD;
    rt::Arr1<int, kMaxGeneratorNodes> KCURV;
    rt::Arr1<int, kMaxGeneratorNodes> LINK;
    rt::Arr1<int, kMaxRegions> LHEAD;
    int LFREE = 0;
    int ISPARE = 0;
};
inline Cnodet cnodet;

// The generator's counts: nodes (the highest global node number in use), elements, the nodes
// per element of the current element card.
struct Ccon {
    int NGNOD = 0;
    int NGELEM = 0;
    int NODPEL = 0;
    int ISPARE = 0;
};
inline Ccon ccon;

struct GeneratorServices {
    // fnref(NODE, I, J, IREG, KC): the grid indices, the region and the curve code of the
    // generator node NODE; I = J = IREG = 0 (KC unchanged) when no slot holds it.
    rt::Service<void(int NODE, int& I, int& J, int& IREG, int& KC)> fnref{"bostra::generator_services().fnref"};

    template <class F>
    void each(F&& f) {
        f(fnref);
    }
};
inline GeneratorServices cgenerator_services;
inline GeneratorServices& generator_services() { return cgenerator_services; }

// Installs, where the generator has not installed its own, a fnref that says the generator is
// not built yet and finds no node.
void install_generator_placeholder();

}  // namespace bostra
