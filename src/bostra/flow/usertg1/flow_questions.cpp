// flow_questions: the table of the EXECUTE dialogue's questions and their ranges.
#include "bostra/flow/usertg1/flow_questions.hpp"

#include <array>
#include <string>

#include "runtime/stop.hpp"

namespace bostra {

namespace {

// A value at or below zero of the free stream's Reynolds and Mach numbers or temperatures
// would make the flow's constants infinite or its pressure negative; the artificial viscosity
// and ALPHA are coefficients of at least 0 (decks use ALPHA 0.5 and 1); the element
// coefficients know the upwind choices 0 to 4 only.
const std::array kQuestions{
    FlowQuestionRange{"IUNFOR", {}},
    FlowQuestionRange{"REYNOLD", ffld::above(0)},
    FlowQuestionRange{"RMACH", ffld::above(0)},
    FlowQuestionRange{"THETAINF", ffld::above(0)},
    FlowQuestionRange{"THETABOD", ffld::above(0)},
    FlowQuestionRange{"IMPSHOCK", {}},
    FlowQuestionRange{"ASHOCK", {}},
    FlowQuestionRange{"BSHOCK", {}},
    FlowQuestionRange{"CSHOCK", {}},
    FlowQuestionRange{"RO21", {}},
    FlowQuestionRange{"RMACH21", {}},
    FlowQuestionRange{"THETA21", {}},
    FlowQuestionRange{"ANGLE", {}},
    FlowQuestionRange{"ITIP", {}},
    FlowQuestionRange{"XTIP", {}},
    FlowQuestionRange{"YTIP", {}},
    FlowQuestionRange{"DXTIP", {}},
    FlowQuestionRange{"DYTIP", {}},
    FlowQuestionRange{"LENBUF", {}},
    FlowQuestionRange{"IANS", {}},
    FlowQuestionRange{"INIREF", {}},
    FlowQuestionRange{"ALPHA", ffld::at_least(0)},
    FlowQuestionRange{"BETA", {}},
    FlowQuestionRange{"IVISCFL", {}},
    FlowQuestionRange{"VISCOEFF", ffld::at_least(0)},
    FlowQuestionRange{"ISUPG", ffld::between(0, 4)},
    FlowQuestionRange{"ASUPG", {}},
    FlowQuestionRange{"CFL", {}},
    FlowQuestionRange{"NOPENAL", {}},
    FlowQuestionRange{"EPSPENAL", {}},
    FlowQuestionRange{"IREFIN", {}},
    FlowQuestionRange{"IADAPT", {}},
    FlowQuestionRange{"IUPDT", {}},
    FlowQuestionRange{"MAXTIME", {}},
    FlowQuestionRange{"EPSCON", {}},
    FlowQuestionRange{"ISOLVER", {}},
    FlowQuestionRange{"GMRESEPS", {}},
    FlowQuestionRange{"IAVE", {}},
    FlowQuestionRange{"IWS", {}},  // whether to store the new mesh
    FlowQuestionRange{"IST", {}},  // the same, of the older driver
};

}  // namespace

std::span<const FlowQuestionRange> flow_questions() { return kQuestions; }

const ffld::Range& flow_question_range(std::string_view NAME) {
    for (const FlowQuestionRange& q : kQuestions)
        if (q.name == NAME) return q.range;
    rt::fail_run(" ** THE FLOW RUN ASKS " + std::string(NAME) + ", A QUESTION ITS TABLE DOES NOT HOLD **");
}

void ask_flow(std::string_view NAME, double& VAL) { ffld::readr(NAME, VAL, flow_question_range(NAME)); }

void ask_flow(std::string_view NAME, int& IVAL) { ffld::readi(NAME, IVAL, flow_question_range(NAME)); }

}  // namespace bostra
