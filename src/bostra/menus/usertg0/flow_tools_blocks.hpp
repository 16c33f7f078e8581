// What the flow run's hand-driven tools keep: the work areas of the box refinement's element
// layout, the entropy variables of the residual indicator, the once-per-run questions of the
// indicators and the switch of the two-grid indicator step. Tests reset a block by assigning a
// fresh value.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The box refinement's element layout: the placed vertices W1 (2 x 1500), the artificial
// corners XYZELEM (2, 2, 2, 1500: corner (i, j) of the k-th listed element at
// 8 (k - 1) + 2 (i - 1) + 4 (j - 1) + 1 and the next word) and the listed elements. Apart from
// cwrksp, whose words hold the adaptation's errors and indicators.
struct Ctestep4w {
    rt::Arr1<double, 2 * 1500> W1;
    rt::Arr1<double, 8 * 1500> XYZELEM;
    rt::Arr1<int, 1500> LIST;
};
inline Ctestep4w ctestep4w;

// The entropy variables of the four vertex states of the residual indicator's element.
struct Czmult {
    rt::Arr2<double, 4, 4> ZMULT;
};
inline Czmult czmult;

// The derivative question of the directional indicators, asked once per run and per routine:
// whether inddir and indicators have asked it, and the answer indicators keeps.
struct Cindrun {
    bool INDDIR_ASKED = false;
    bool INDICATORS_ASKED = false;
    int IWS = 0;
};
inline Cindrun cindrun;

// The two-grid indicator step of an adaptation runs only while ISTEP is 1; no input sets it.
struct Cpostproc {
    int ISTEP = 0;
};
inline Cpostproc cpostproc;

}  // namespace bostra
