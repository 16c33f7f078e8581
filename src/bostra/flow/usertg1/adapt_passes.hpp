// The passes of an h-adaptation step of the flow mesh that both adaptation steps share: the
// element errors by row in cwrksp, the largest error dropped, the error displays, the
// unrefinement candidates, one unrefinement and the smoothing of the mesh.
#pragma once

#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The error of the active element NEL: word (row of NEL) of cwrksp.
double& adapth_error(int NEL);

// Every active element in nelcon order.
template <class Visit>
void adapth_each_active(Visit&& visit) {
    int NEL = 0;
    for (int k = 1, n = cdata.NRELEM; k <= n; ++k) {
        NEL = nelcon(NEL);
        visit(NEL);
    }
}

// The first row (in tree order) with the largest positive error gets the second largest error
// of the other rows; nothing changes when no error is positive.
void adapth_drop_largest();

// The error display loop: writes D.errors_prompt and reads D.answer() until it is 0; 1 shows
// the errors (cwrksp from its start), 2 cpost, 3, 4 and 5 cwrksp after its first 16000, 8000
// and 32000 words (flow_services().diserr); any other answer asks again.
void adapth_error_displays(const AdapthDialogue& D);

// The families that may be unrefined (checkun) whose root-sum-square error is below LIMIT and
// none of whose elements has two neighbours across a side or a side or middle node of an
// order above 1: the father of four grandsons positive, of two sons negative. At most
// kMaxUnrefine are listed, the first found; DROPPED says how many more there were.
std::vector<int> adapth_unrefinement_list(double LIMIT, int& DROPPED);

// One entry of the unrefinement list, asked again whether it may go (an earlier one may have
// changed its neighbourhood): merged with unrefixy (negative, written as "DIRECTIONAL
// UNREFINEMENT, nfather=") or unrefi (positive), the father then holding the root-sum-square
// error of its former elements; a family that may no longer go says so and pauses for go.
void adapth_unrefine(int ENTRY, rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Refines every element with two neighbours across three or four sides, and again, until
// there is none ("ELEMENTS TO BE SMOOTHED = ", "SMOOTHING NEL = "); more than kMaxSmooth in one
// pass end the run in ADAPT.
void adapth_smooth(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

}  // namespace bostra
