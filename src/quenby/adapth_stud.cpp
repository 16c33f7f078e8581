// adapth_stud: quenby's h-adaptation step of the flow run, its display questions answered with
// the field IWS=.
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"

namespace bostra {

namespace {

constexpr std::string_view kAdapthStudErrors = "DISPLAY ERRORS ? (IWS = 0/1)";
constexpr std::string_view kAdapthStudLists = "DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)";

// The answer IWS to PROMPT, on a card that carries the options of the display it leads to (the
// error display, or that of the lists).
int adapth_stud_iws(std::string_view PROMPT) {
    int IWS = 0;
    ask_flow("IWS", IWS, PROMPT == kAdapthStudLists ? std::span<const ffld::Option>(plotcards::kDiserr1Options)
                                                    : std::span<const ffld::Option>(plotcards::kDiserrOptions));
    return IWS;
}

}  // namespace

void adapth_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    adapth_step(UOLD, UNEW,
                AdapthDialogue{.errors_prompt = kAdapthStudErrors,
                               .lists_prompt = kAdapthStudLists,
                               .answer = adapth_stud_iws});
    int IADAPT = 0;
    postldem_stud(UOLD, UNEW, IADAPT);
}

}  // namespace bostra
