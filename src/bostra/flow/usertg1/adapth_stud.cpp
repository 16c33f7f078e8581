// adapth_stud: bostra's h-adaptation step of the flow run, its display questions answered by
// a bare number.
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr std::string_view kAdapthStudErrors = "DISPLAY ERRORS ? 0/1";
constexpr std::string_view kAdapthStudLists = "DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1";

// The answer to PROMPT, a bare number as the dialogue's table declares it, on a card that
// carries the options of the display it leads to (the error display, or that of the lists).
int adapth_stud_answer(std::string_view PROMPT) {
    int IANS = 0;
    ask_flow(PROMPT, IANS, PROMPT == kAdapthStudLists ? std::span<const ffld::Option>(plotcards::kDiserr1Options)
                                                      : std::span<const ffld::Option>(plotcards::kDiserrOptions));
    return IANS;
}

}  // namespace

void adapth_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    adapth_step(UOLD, UNEW,
                AdapthDialogue{.errors_prompt = kAdapthStudErrors,
                               .lists_prompt = kAdapthStudLists,
                               .answer = adapth_stud_answer});
    int IADAPT = 0;
    postldem_stud(UOLD, UNEW, IADAPT);
}

}  // namespace bostra
