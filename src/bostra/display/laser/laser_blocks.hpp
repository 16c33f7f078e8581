// The PostScript writer's point buffer: up to four page points waiting for their record, and
// whether points were buffered since the last stroke decision. It keeps its contents from one
// plot to the next.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

struct Clsrbuf {
    rt::Arr1<double, 4> X;
    rt::Arr1<double, 4> Y;
    rt::Arr1<char, 4> LETTER;
    int NPT = 0;    // points in the buffer
    int IPEND = 0;  // 1 once a point was buffered since the last stroke decision
};
inline Clsrbuf clsrbuf;

}  // namespace bostra
