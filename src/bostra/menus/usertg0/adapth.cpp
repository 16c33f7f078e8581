// adapth: the older interactive h-adaptation step of the flow run, with thresholds.
#include "bostra/menus/usertg0/adapth.hpp"

#include <algorithm>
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
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Where the indicators of earlier steps lie in cwrksp, before the element's row.
constexpr int kAdapthHpind = 8000;
constexpr int kAdapthXmachind = 16000;
// The refinement level beyond which the indicator step would refine no further (traced only).
constexpr int kAdapthLevmax = 10;
// The divisor of a son's error after a cut into two, as single precision gives 1.41.
constexpr double kAdapthCutDivisor = static_cast<double>(1.41f);
constexpr std::string_view kAdapthListsPrompt = kAdapthLists.PROMPT;

// The answer IWS to PROMPT: the card of the error displays' question carries the options of
// the error display (diserr), that of the lists' question those of the display of the lists
// (diserr1), any other the answer alone.
int adapth_iws(std::string_view PROMPT) {
    int IWS = 0;
    if (PROMPT == kAdapthErrors.PROMPT)
        IWS = read_tool_answer(kAdapthErrors).integer;
    else if (PROMPT == kAdapthLists.PROMPT)
        IWS = read_tool_answer(kAdapthLists).integer;
    else
        ffld::readi("IWS", IWS);
    return IWS;
}

void adapth_say(std::string_view text) { rt::term_write(rt::fmt::free(text)); }

int adapth_row(int NEL) {
    int NROW = 0;
    findno(NEL, NROW);
    return NROW;
}

// The marks for refinement: every active element whose error exceeds ERRADM, as 100 x element
// (a refinement into four); the levels of every element and the indicators of a marked one are
// traced.
std::vector<int> adapth_refinement_list(double ERRADM) {
    std::vector<int> LISTRE;
    adapth_each_active([&](int NEL) {
        const gutil::Trace t(gutil::routine<"adapth">, "ADAPTH", NEL);
        int LEVELX = 0, LEVELY = 0, NELINI = 0;
        findlvxy(NEL, LEVELX, LEVELY, NELINI);
        t.value("NEL", NEL).value("LEVELX", LEVELX).value("LEVELY", LEVELY).value("LEVEL",
                                                                                     std::max(LEVELX, LEVELY));
        if (!(adapth_error(NEL) > ERRADM)) return;
        const int NROW = adapth_row(NEL);
        t.value("XMACHIND", cwrksp.WRKSP(kAdapthXmachind + NROW))
            .value("HPIND", cwrksp.WRKSP(kAdapthHpind + NROW))
            .value("DIRIND", cpost.POST(NROW))
            .value("B1", 0.0)
            .value("B2", 0.0)
            .value("B3", 0.0)
            .value("LEVMAX", kAdapthLevmax);
        if (static_cast<int>(LISTRE.size()) == kMaxRefine) ffld::error_("ADAPT");
        LISTRE.push_back(100 * NEL);
    });
    return LISTRE;
}

}  // namespace

void adapth_refine_entry(int ENTRY, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const int NEL = ENTRY / 100;
    const int KIND = ENTRY - 100 * NEL;
    int NFS = 0;
    findfs(NEL, NFS);
    if (NFS != 0) return;  // refined meanwhile, as a neighbour of an earlier one
    const double E = adapth_error(NEL);
    const int LDIM = static_cast<int>(UOLD.ld());
    if (KIND == 0) {
        refine(NEL, UOLD, UNEW, LDIM);
        findfs(NEL, NFS);
        for (int S : {NFS, NFS + 1}) {
            int G = 0;
            findfs(S, G);
            adapth_error(G) = E / 2;
            adapth_error(G + 1) = E / 2;
        }
    } else if (KIND == 1 || KIND == 2) {
        refinexy(NEL, KIND, UOLD, UNEW, LDIM);
        findfs(NEL, NFS);
        adapth_error(NFS) = E / kAdapthCutDivisor;
        adapth_error(NFS + 1) = E / kAdapthCutDivisor;
    }
}

void adapth(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    auto& fs = flow_services();
    const gutil::Trace t(gutil::routine<"adapth">, "ADAPTH");
    fs.postproc(UOLD, UNEW, cpost.POST.view());

    adapth_say("CORRECTING NEGATIVE PRESSURES...");
    transfc(UNEW);
    transfc(UOLD);
    adapth_say("CORRECTING COMPETED...");

    set_step_constants();
    ceqsys.NREQNS = 4;
    control.ICONTROL = 1;
    fs.errestbj(UOLD, UNEW, rt::fvec<double>(cwrksp.WRKSP.view().data(), kMaxElements));
    adapth_say("ESTIMATION FOR EULER STEP COMPLETED");

    adapth_drop_largest();

    std::vector<int> LISTRUN, LISTRE;
    for (;;) {
        adapth_error_displays(AdapthDialogue{.errors_prompt = kAdapthErrors.PROMPT,
                                             .lists_prompt = kAdapthListsPrompt,
                                             .answer = adapth_iws});

        double A1 = 0, A2 = 0;
        adapth_say("SET:  A1=?  FOR UNREFINEMENTS");
        ffld::readr("A1", A1);
        adapth_say("SET:  A2=?  FOR REFINEMENTS");
        ffld::readr("A2", A2);
        double ERRMAX = 0, HPINDMAX = 0;
        adapth_each_active([&](int NEL) {
            ERRMAX = std::max(ERRMAX, adapth_error(NEL));
            HPINDMAX = std::max(HPINDMAX, cwrksp.WRKSP(kAdapthHpind + adapth_row(NEL)));
        });
        t.value("ERRMAX", ERRMAX).value("HPINDMAX", HPINDMAX);
        const double ERRUN = A1 * ERRMAX;
        const double ERRADM = A2 * ERRMAX;
        rt::term_write(rt::fmt::free("erradm=", ERRADM));

        int dropped = 0;
        LISTRUN = adapth_unrefinement_list(ERRUN, dropped);
        if (dropped > 0)
            ffld::ffldou(0, 5, rt::fmt::free("UNREFINEMENT LIST FULL: ", dropped, " MORE FAMILIES NOT UNREFINED"));
        const int NUN = static_cast<int>(LISTRUN.size());
        rt::term_write(rt::fmt::free("ELEMENTS TO BE UNREFINED = ", NUN));

        LISTRE = adapth_refinement_list(ERRADM);
        const int NRE = static_cast<int>(LISTRE.size());
        rt::term_write(rt::fmt::free("ELEMENTS TO BE REFINED, IREFI,IREFH,IREFV=  ", NRE, 0, 0));

        for (;;) {
            adapth_say(kAdapthListsPrompt);
            if (adapth_iws(kAdapthListsPrompt) != 1) break;
            fs.diserr1(rt::fvec<const int>(LISTRUN.data(), NUN), NUN, rt::fvec<const int>(LISTRE.data(), NRE), NRE);
        }
        adapth_say("MODIFY A1,A2 or RE-UNREFINE, IWS=1/2");
        if (adapth_iws({}) != 1) break;
    }

    for (int ENTRY : LISTRUN) adapth_unrefine(ENTRY, UOLD, UNEW);
    if (!LISTRUN.empty()) rt::term_write(rt::fmt::free(static_cast<int>(LISTRUN.size()), " have been unrefined"));

    for (int ENTRY : LISTRE) adapth_refine_entry(ENTRY, UOLD, UNEW);

    adapth_smooth(UOLD, UNEW);

    adapth_say("THE FINAL MESH...");
    fs.postldem(UOLD, UNEW);
}

}  // namespace bostra
