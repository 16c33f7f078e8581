// adapth_step: one h-adaptation of the flow mesh, shared by both programs' versions.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/flow/usertg1/post_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/usertg1/adapt_passes.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "ffld/messages.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Thresholds of unrefinement and refinement, relative to the largest element error.
constexpr double kAdapthA1 = 0.01;
// With a largest error of 2, elements above 0.1 are refined and families below 0.02 are unrefined.
constexpr double kAdapthA2 = 0.05;

// Words of cwrksp before the per-element arrays that the error display shows (answers 3, 4, 5).
constexpr long kAdapthShownAfter3 = 16000;
constexpr long kAdapthShownAfter4 = 8000;
constexpr long kAdapthShownAfter5 = 32000;

constexpr std::string_view kAdapthPause = " PAUSE - type go to continue, anything else ends the run";

}  // namespace

// The row is looked up at each call, and the reference points into the shared cwrksp. The errors
// therefore last only until that array is reused, for instance as the work array of solve1.
double& adapth_error(int NEL) {
    int NROW = 0;
    findno(NEL, NROW);
    return cwrksp.WRKSP(NROW);
}

namespace {

// AFTER counts the words skipped: 8000 gives a view whose first word is WRKSP(8001).
rt::fvec<const double> adapth_words(long after) {
    return rt::fvec<const double>(std::as_const(cwrksp).WRKSP.view().data() + after, kMaxElements);
}

double adapth_square(double v) { return v * v; }

}  // namespace

// Errors 5, 9, 7 become 5, 7, 7, so a single outlier does not set the thresholds of adapth_step. A
// tie for the largest leaves the values as they are, and a lone positive error becomes 0.
void adapth_drop_largest() {
    int first = 0;
    double largest = 0;
    adapth_each_active([&](int NEL) {
        int NROW = 0;
        findno(NEL, NROW);
        if (cwrksp.WRKSP(NROW) > largest) largest = cwrksp.WRKSP(NROW), first = NROW;
    });
    if (first == 0) return;  // no element with a positive error: nothing to replace
    double second = 0;
    adapth_each_active([&](int NEL) {
        int NROW = 0;
        findno(NEL, NROW);
        if (NROW != first && cwrksp.WRKSP(NROW) > second) second = cwrksp.WRKSP(NROW);
    });
    cwrksp.WRKSP(first) = second;
}

void adapth_error_displays(const AdapthDialogue& D) {
    auto& fs = flow_services();
    for (;;) {
        rt::term_write(rt::fmt::free(D.errors_prompt));
        const int IANS = D.answer(D.errors_prompt);
        if (IANS == 0) return;
        if (IANS == 1) fs.diserr(adapth_words(0));
        if (IANS == 2) fs.diserr(std::as_const(cpost).POST.view());
        if (IANS == 3) fs.diserr(adapth_words(kAdapthShownAfter3));
        if (IANS == 4) fs.diserr(adapth_words(kAdapthShownAfter4));
        if (IANS == 5) fs.diserr(adapth_words(kAdapthShownAfter5));
    }
}

namespace {

// Whether a family that may be unrefined must stay: a son with two neighbours across a side,
// or a son with a mid-side or interior node of an order above 1.
bool adapth_keeps(rt::fvec<const int> SONS, int NS) {
    for (int i = 1; i <= NS; ++i) {
        rt::Arr1<int, 8> NEIG;
        neigbr(SONS(i), NEIG.view());
        // Slots 5 to 8 hold the second neighbours across sides 1 to 4; a positive entry means that
        // side is shared with two elements.
        for (int s = 5; s <= 8; ++s)
            if (NEIG(s) > 0) return true;
        int NROW = 0;
        findno(SONS(i), NROW);
        for (int j = 5; j <= 9; ++j) {
            int NOD = 0, NORD = 0;
            // A nickname packs the node and its order as 100 * node + order, so 1203 is node 12
            // with order 3.
            gutil::decode(celem.nick(j, NROW), NOD, NORD);
            if (NORD > 1) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<int> adapth_unrefinement_list(double LIMIT, int& dropped) {
    std::vector<int> LISTRUN;
    dropped = 0;
    if (cdata.NRFAM <= 0) return LISTRUN;
    int seen = 0;
    // The scan stops once all NRFAM families have been met; numbers for which checkun gives IH =
    // -1 do not count towards them.
    for (int L = 1; L <= kMaxTre && seen < cdata.NRFAM; ++L) {
        int IH = 0, NFATH = 0;
        rt::Arr1<int, 4> LSONS;
        checkun(L, IH, NFATH, LSONS.view());
        if (IH == -1) continue;
        ++seen;
        if (IH < 1 || IH > 3) continue;
        // IH = 1 is a family of four in LSONS, 2 and 3 are families of two.
        const int NS = IH == 1 ? 4 : 2;
        double sum = 0;
        for (int i = 1; i <= NS; ++i) sum += adapth_square(adapth_error(LSONS(i)));
        // Four errors of 3 give a root-sum-square of 6, so the family passes only when LIMIT is
        // above 6. The negated test also turns away a sum that is not a number.
        if (!(std::sqrt(sum) < LIMIT)) continue;
        if (adapth_keeps(std::as_const(LSONS).view(), NS)) continue;
        // The scan goes on when the list is full, so that dropped counts every further family that
        // passed all the tests.
        if (static_cast<int>(LISTRUN.size()) == kMaxUnrefine) {
            ++dropped;
            continue;
        }
        // The sign carries the kind of merge to adapth_unrefine: father 57 is listed as 57 for
        // four elements and as -57 for two.
        LISTRUN.push_back(IH == 1 ? NFATH : -NFATH);
    }
    return LISTRUN;
}

void adapth_unrefine(int ENTRY, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const int LDIM = static_cast<int>(UOLD.ld());
    const int NF = ENTRY < 0 ? -ENTRY : ENTRY;
    if (ENTRY < 0) rt::term_write(rt::fmt::free("DIRECTIONAL UNREFINEMENT, nfather=", ENTRY));
    int S1 = 0, IH = 0;
    findfs(NF, S1);
    // Without sons IH stays 0, so both merges below are passed over and the entry ends at the
    // message.
    if (S1 != 0) {
        int NRF = 0, NRS = 0, NFATH = 0;
        rt::Arr1<int, 4> LSONS;
        faminf(S1, NRF, NRS);
        checkun(NRF, IH, NFATH, LSONS.view());
    }
    int IERR = 0, NEXELE = 0;
    if (ENTRY < 0 && (IH == 2 || IH == 3)) {
        // The errors are summed before the merge, while the two sons are still active and have
        // their rows.
        const double sum = adapth_square(adapth_error(S1)) + adapth_square(adapth_error(S1 + 1));
        unrefixy(NF, IERR, NEXELE, UOLD, UNEW, LDIM);
        // kUnrefOrdersChanged counts as a merge too, so the father receives its error in that case
        // as well.
        if (IERR == 0 || IERR == kUnrefOrdersChanged) adapth_error(NF) = std::sqrt(sum);
        return;
    }
    if (ENTRY > 0 && IH == 1) {
        // Sons are numbered in pairs, so the first son of S1 and of S1 + 1 is enough to reach all
        // four grandsons.
        int G1 = 0, G3 = 0;
        findfs(S1, G1);
        findfs(S1 + 1, G3);
        double sum = 0;
        for (int G : {G1, G1 + 1, G3, G3 + 1}) sum += adapth_square(adapth_error(G));
        const bool merged = unrefi_checked(NF, IERR, NEXELE, UOLD, UNEW, LDIM);
        int NFS = 0;
        findfs(NF, NFS);
        // The father takes the error only when it has no sons after the call, that is when it is
        // itself an element without subdivision.
        if (merged && NFS == 0) adapth_error(NF) = std::sqrt(sum);
        return;
    }
    rt::term_write(rt::fmt::free(ENTRY < 0 ? "2-UNREFINEMENT NO LONGER POSSIBLE !!!"
                                           : "4-UNREFINEMENT NO LONGER POSSIBLE !!!"));
    rt::halt_go(kAdapthPause);
}

namespace {

// One entry of LISTRE: NEL and its four new elements, each with half its error.
void adapth_refine(int NEL, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    int NFS = 0;
    findfs(NEL, NFS);
    if (NFS != 0) return;  // refined meanwhile, as a neighbour of another
    // Copied before refine, since afterwards NEL is a father and its error belongs to the new
    // elements.
    const double E = adapth_error(NEL);
    refine(NEL, UOLD, UNEW, static_cast<int>(UOLD.ld()));
    int S1 = 0;
    findfs(NEL, S1);
    for (int S : {S1, S1 + 1}) {
        int G = 0;
        findfs(S, G);
        // Halves keep the measure used for unrefinement: an error of 8 becomes four of 4, whose
        // root-sum-square is again 8.
        adapth_error(G) = E / 2;
        adapth_error(G + 1) = E / 2;
    }
}

}  // namespace

void adapth_smooth(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    for (;;) {
        // The elements are collected first and refined afterwards, because adapth_each_active
        // fixes its count at the start and must not walk a mesh that is changing.
        std::vector<int> LIST;
        adapth_each_active([&](int NEL) {
            rt::Arr1<int, 8> NEIG;
            neigbr(NEL, NEIG.view());
            int count = 0;
            // A side counts 2 with a second neighbour and 1 otherwise, a side without any
            // neighbour included. Three doubled sides give 2 + 2 + 2 + 1 = 7 and are listed; two
            // give 6 and are not.
            for (int s = 1; s <= 4; ++s) count += NEIG(s + 4) > 0 ? 2 : 1;
            if (count <= 6) return;
            if (static_cast<int>(LIST.size()) == kMaxSmooth) ffld::error_("ADAPT");
            LIST.push_back(NEL);
        });
        rt::term_write(rt::fmt::free("ELEMENTS TO BE SMOOTHED = ", static_cast<int>(LIST.size())));
        if (LIST.empty()) return;
        for (int NEL : LIST) {
            int NFS = 0;
            findfs(NEL, NFS);
            // An earlier refinement in this pass may already have split this element.
            if (NFS != 0) continue;
            rt::term_write(rt::fmt::free("SMOOTHING NEL = ", NEL));
            refine(NEL, UOLD, UNEW, static_cast<int>(UOLD.ld()));
        }
    }
}

// The order matters: the errors are estimated and both lists drawn up on the unchanged mesh, and
// only then do unrefinement, refinement and smoothing alter it. UOLD and UNEW are handed to each
// of these so that both solutions follow the mesh.
void adapth_step(rt::fmat<double> UOLD, rt::fmat<double> UNEW, const AdapthDialogue& D) {
    auto& fs = flow_services();
    const gutil::Trace t(gutil::routine<"adapth_stud">, "ADAPTH");
    fs.postproc(UOLD, UNEW, cpost.POST.view());

    rt::term_write(rt::fmt::free("CORRECTING NEGATIVE PRESSURES..."));
    // Both solutions are corrected before errestbj reads them.
    transfc(UNEW);
    transfc(UOLD);
    rt::term_write(rt::fmt::free("CORRECTING COMPETED..."));

    set_step_constants();
    ceqsys.NREQNS = 4;
    control.ICONTROL = 1;
    // The estimate goes to the start of cwrksp, where adapth_error looks it up by row.
    fs.errestbj(UOLD, UNEW, rt::fvec<double>(cwrksp.WRKSP.view().data(), kMaxElements));
    rt::term_write(rt::fmt::free("ESTIMATION FOR EULER STEP COMPLETED"));

    adapth_drop_largest();
    adapth_error_displays(D);

    // Taken after adapth_drop_largest, so this is the second largest of the estimated errors. If
    // none is positive it stays 0, and the strict comparisons below then leave both lists empty.
    double ERRMAX = 0;
    adapth_each_active([&](int NEL) {
        if (adapth_error(NEL) > ERRMAX) ERRMAX = adapth_error(NEL);
    });
    rt::term_write(rt::fmt::free("erradm=", kAdapthA2 * ERRMAX));

    int dropped = 0;
    const std::vector<int> LISTRUN = adapth_unrefinement_list(kAdapthA1 * ERRMAX, dropped);
    if (dropped > 0)
        rt::term_write(rt::fmt::free("UNREFINEMENT LIST FULL: ", dropped, " MORE FAMILIES NOT UNREFINED"));
    const int NUN = static_cast<int>(LISTRUN.size());
    rt::term_write(rt::fmt::free("ELEMENTS TO BE UNREFINED = ", NUN));

    std::vector<int> LISTRE;
    adapth_each_active([&](int NEL) {
        if (!(adapth_error(NEL) > kAdapthA2 * ERRMAX)) return;
        // Too many elements to refine end the run, whereas a full unrefinement list only drops
        // families.
        if (static_cast<int>(LISTRE.size()) == kMaxRefine) ffld::error_("ADAPT");
        // The element is stored times 100 and divided again before adapth_refine: 37 is kept as
        // 3700.
        LISTRE.push_back(100 * NEL);
    });
    const int NRE = static_cast<int>(LISTRE.size());
    rt::term_write(rt::fmt::free("ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  ", NRE, 0, 0));

    for (;;) {
        rt::term_write(rt::fmt::free(D.lists_prompt));
        if (D.answer(D.lists_prompt) != 1) break;
        fs.diserr1(rt::fvec<const int>(LISTRUN.data(), NUN), NUN, rt::fvec<const int>(LISTRE.data(), NRE), NRE);
    }

    // No element is on both lists: each member of a listed family has an error below 0.01 *
    // ERRMAX, while refinement needs more than 0.05 * ERRMAX. Merging first therefore removes no
    // element that is due for refinement.
    for (int ENTRY : LISTRUN) adapth_unrefine(ENTRY, UOLD, UNEW);
    if (NUN > 0) rt::term_write(rt::fmt::free(NUN, " have been unrefined"));

    for (int ENTRY : LISTRE) adapth_refine(ENTRY / 100, UOLD, UNEW);

    // Smoothing comes last because the merges and refinements before it can leave elements with
    // two neighbours across three or four sides.
    adapth_smooth(UOLD, UNEW);

    rt::term_write(rt::fmt::free("~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ "));
    rt::term_write(rt::fmt::free("S E E   F I N A L   M E S H ..."));
    rt::term_write(rt::fmt::free("________________________________ "));
}

}  // namespace bostra
