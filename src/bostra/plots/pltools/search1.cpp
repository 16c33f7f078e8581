// search1: the chain of active elements, with their master points, along one side of an initial
// element.
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "ffld/messages.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Walks the refinement tree below the initial element NEL with an explicit stack: a refined
// element gives way to those of its sons that touch side ISIDE, and an unrefined one goes into
// LIST with its number of points in NPTE. The master points of successive elements lie one after
// another in XIETA. NELS holds the room in LIST on entry and the number of elements found on
// return, or 0 after a failure, when the lists may be partly filled.
constexpr int kSearchStack = 1000;
constexpr int kSearchLevels = 20;

// A failure: its lines, the operator's pause, and no element found.
void search1_fail(int& NELS, std::string_view line1, std::string_view line2 = {}) {
    rt::term_write(line1);
    if (!line2.empty()) rt::term_write(line2);
    ffld::pause_();
    NELS = 0;
}

}  // namespace

void search1(int NEL, int ISIDE, int IFLAG, int NPT, int& NELS, int KMAX, rt::fvec<int> LIST, rt::fvec<int> NPTE,
             rt::fmat<double> XIETA) {
    if (NEL < 1 || NEL > cdata.nrelin) return search1_fail(NELS, "WRONG ELEMENT NUMBER ON INPUT TO SEARCH1");
    if (ISIDE < 1 || ISIDE > 4) return search1_fail(NELS, "WRONG SIDE NUMBER ON INPUT TO SEARCH1");
    if (IFLAG != 1 && IFLAG != 2) return search1_fail(NELS, "WRONG FLAG NUMBER ON INPUT TO SEARCH1");
    if (NPT <= 1) return search1_fail(NELS, "WRONG INPUT TO SEARCH1");

    // Points per side for each number of refinements across it.
    rt::Arr1<int, kSearchLevels> NL;
    NL(1) = NPT;
    for (int L = 2; L <= kSearchLevels; ++L) {
        // Halves the intervals at each refinement, so NPT = 9 gives 9, 5, 3, 2 points. The floor
        // of 2 keeps both ends of the side and a nonzero NP - 1 for the spacing h.
        NL(L) = (NL(L - 1) - 1) / 2 + 1;
        if (NL(L) <= 1) NL(L) = 2;
    }

    rt::Arr1<int, kSearchStack> STACK;
    int top = 1;
    STACK(1) = NEL;
    int KE = 0, KP = 0;
    while (top > 0) {
        const int E = STACK(top);
        int S1 = 0;
        findfs(E, S1);
        if (S1 != 0) {
            int IFAM = 0, ISON = 0;
            faminf(S1, IFAM, ISON);
            const bool across_eta = ctree.family(4, IFAM) == 1;  // S1 below, S1 + 1 above
            // The son that alone touches the side, or 0 when both do.
            int only = 0;
            if (across_eta && (ISIDE == 1 || ISIDE == 3)) only = ISIDE == 1 ? S1 : S1 + 1;
            if (!across_eta && (ISIDE == 2 || ISIDE == 4)) only = ISIDE == 4 ? S1 : S1 + 1;
            if (only != 0) {
                STACK(top) = only;
                continue;
            }
            // One son reuses the father's slot and the other needs a new one, so a slot must be
            // free.
            if (top > kSearchStack - 1)
                return search1_fail(NELS, "TOO SHORT LOCAL LIST OF ELEMENTS IN SEARCH1");
            // The son walked first goes on top.
            const bool first_s1 = (ISIDE == 1 || ISIDE == 2) == (IFLAG == 1);
            // IFLAG 1 walks the side counterclockwise: S1 first on sides 1 and 2, S1 + 1 first on
            // sides 3 and 4. IFLAG 2 reverses this.
            STACK(top) = first_s1 ? S1 + 1 : S1;
            STACK(++top) = first_s1 ? S1 : S1 + 1;
            continue;
        }
        ++KE;
        if (KE > NELS) return search1_fail(NELS, "TOO SHORT LIST OF OUTPUT ELEMENTS IN SEARCH1");
        LIST(KE) = E;
        int LEVX = 0, LEVY = 0, NEL0 = 0;
        findlvxy(E, LEVX, LEVY, NEL0);
        const int LV = ISIDE == 1 || ISIDE == 3 ? LEVX : LEVY;
        if (LV > kSearchLevels - 1)
            return search1_fail(NELS, "ARE YOU NOT EXEGGARATING WITH THOSE REFINEMENTS?",
                                "LOCAL LIST IN SEARCH1 MUST BE INCREASED");
        const int NP = NL(LV + 1);
        NPTE(KE) = NP;
        if (KP + NP > KMAX) return search1_fail(NELS, "WRONG INPUT IN SEARCH1");
        const double h = static_cast<float>(2.0f / static_cast<float>(NP - 1));
        for (int k = 1; k <= NP; ++k) {
            // NP = 5 gives h = 0.5 and t = -1, -0.5, 0, 0.5, 1.
            const double t = -1 + (k - 1) * h;
            ++KP;
            XIETA(1, KP) = ISIDE == 1 || ISIDE == 3 ? t : (ISIDE == 2 ? 1.0 : -1.0);
            XIETA(2, KP) = ISIDE == 2 || ISIDE == 4 ? t : (ISIDE == 1 ? -1.0 : 1.0);
        }
        --top;
    }
    NELS = KE;
}

}  // namespace bostra
