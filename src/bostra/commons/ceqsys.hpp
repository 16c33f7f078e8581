// The equation system of the flow problem, as far as the shared code reads it.
#pragma once

namespace bostra {

struct Ceqsys {
    int NREQNS = 0;  // number of equations of the flow problem (at most 4)
};
inline Ceqsys ceqsys;

}  // namespace bostra
