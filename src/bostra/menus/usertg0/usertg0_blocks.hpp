// The run state of the error estimation driver and of the error display.
#pragma once

#include "bostra/plots/pltmap/artcoord_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The estimator errestbj uses per element: 1 the derivative-based indicator, 2 the residual
// estimator (the one the program uses), 3 none (the run stops), 4 the equilibrated-flux
// estimator.
struct Cerrestbj {
    int METHOD = 2;
};
inline Cerrestbj cerrestbj;

// What the error display keeps from one call to the next: the tangent TG of the stretch
// direction, the stretch switch IYMULT with its factor YMULT, and the switch IART of the
// artificial coordinates.
struct Cdiserr1 {
    double TG = 0;
    int IYMULT = 0;
    double YMULT = 1;
    int IART = 0;
};
inline Cdiserr1 cdiserr1;

}  // namespace bostra

namespace bostra {

// The error display's work areas for the artificial coordinates, kept apart from cwrksp,
// whose words hold the errors and indicators the display shows.
struct Cdiserr1w : ArtcoordWork {};
inline Cdiserr1w cdiserr1w;

}  // namespace bostra
