// The legend list of the plots: the lines added since the last legend was drawn, kept after
// drawing so that a repaint can draw them again.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// A legend value that means "no number": the line shows its text only.
inline constexpr double kNoLegendValue = 1.0E10;

struct Clegend {
    rt::Arr1<rt::Text80, 20> LEGTXT;
    rt::Arr1<double, 20> LEGVAL;
    int NLEG = 0;  // lines added since the last legend
};
inline Clegend clegend;

}  // namespace bostra
