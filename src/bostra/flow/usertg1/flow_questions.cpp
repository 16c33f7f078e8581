// flow_questions: the table of the EXECUTE dialogue's questions and what each takes.
#include "bostra/flow/usertg1/flow_questions.hpp"

#include <array>
#include <string>

#include "runtime/stop.hpp"

namespace bostra {

namespace {

using ffld::Declared;
using ffld::Empty;
using ffld::ValueKind;

// A number of any finite value (an integer: any in the 32-bit integers).
constexpr Declared real_value(ffld::Range R = {}) { return Declared{ValueKind::real, R, Empty::refused, {}, {}}; }
constexpr Declared integer_value(ffld::Range R = {}) { return Declared{ValueKind::integer, R, Empty::refused, {}, {}}; }
// An integer some of whose values mean something; any other is taken and means none of them,
// or what OTHERWISE says after its echo.
constexpr Declared choice(std::span<const int> OPTIONS, std::string_view OTHERWISE = {}) {
    return Declared{ValueKind::integer, {}, Empty::refused, {OPTIONS, OTHERWISE}, {}};
}
// A yes/no answer typed as a bare number, without a name.
// A yes/no answer typed as a bare number, without a name; a display's question, whose card may
// carry the display's options (1,COLOR).
constexpr Declared bare(std::span<const int> OPTIONS, bool DISPLAY = false) {
    return Declared{ValueKind::bare, {}, Empty::refused, {OPTIONS, {}}, DISPLAY};
}
// A word; an empty value is a blank word.
constexpr Declared blank_word() { return Declared{ValueKind::word, {}, Empty::blank, {}, {}}; }

constexpr std::array kNoOrYes{0, 1};
constexpr std::array kYes{1};
constexpr std::array kShockStarts{0, 1, 2};
constexpr std::array kSolvers{1, 2};
constexpr std::array kTimeStepUpdates{1, 2};
constexpr std::array kAdaptations{1, 2};
constexpr std::array kErrorDisplays{0, 1, 2, 3, 4, 5};

// A value at or below zero of the free stream's Reynolds and Mach numbers or temperatures
// would make the flow's constants infinite or its pressure negative; the artificial viscosity
// and ALPHA are coefficients of at least 0 (decks use ALPHA 0.5 and 1); the element
// coefficients know the upwind choices 0 to 4 only. The other values are checked where they
// are used (LENBUF by the iterative solver at its first step, K2 and L2 by the subdomains).
const std::array kQuestions{
    FlowQuestionDeclared{"IUNFOR", integer_value()},
    FlowQuestionDeclared{"PROBLEM", blank_word()},
    FlowQuestionDeclared{"REYNOLD", real_value(ffld::above(0))},
    FlowQuestionDeclared{"RMACH", real_value(ffld::above(0))},
    FlowQuestionDeclared{"THETAINF", real_value(ffld::above(0))},
    FlowQuestionDeclared{"THETABOD", real_value(ffld::above(0))},
    FlowQuestionDeclared{"IMPSHOCK", choice(kShockStarts)},
    FlowQuestionDeclared{"ASHOCK", real_value()},
    FlowQuestionDeclared{"BSHOCK", real_value()},
    FlowQuestionDeclared{"CSHOCK", real_value()},
    FlowQuestionDeclared{"RO21", real_value()},
    FlowQuestionDeclared{"RMACH21", real_value()},
    FlowQuestionDeclared{"THETA21", real_value()},
    FlowQuestionDeclared{"ANGLE", real_value()},
    FlowQuestionDeclared{"NFILE", blank_word()},
    FlowQuestionDeclared{"ITIP", choice(kNoOrYes)},
    FlowQuestionDeclared{"XTIP", real_value()},
    FlowQuestionDeclared{"YTIP", real_value()},
    FlowQuestionDeclared{"DXTIP", real_value()},
    FlowQuestionDeclared{"DYTIP", real_value()},
    FlowQuestionDeclared{"LENBUF", integer_value()},
    FlowQuestionDeclared{"IANS", integer_value()},
    FlowQuestionDeclared{"INIREF", choice(kYes)},
    FlowQuestionDeclared{"ALPHA", real_value(ffld::at_least(0))},
    FlowQuestionDeclared{"BETA", real_value()},
    FlowQuestionDeclared{"IVISCFL", integer_value()},
    FlowQuestionDeclared{"VISCOEFF", real_value(ffld::at_least(0))},
    FlowQuestionDeclared{"ISUPG", integer_value(ffld::between(0, 4))},
    FlowQuestionDeclared{"ASUPG", real_value()},
    FlowQuestionDeclared{"CFL", real_value()},
    FlowQuestionDeclared{"NOPENAL", choice(kNoOrYes)},
    FlowQuestionDeclared{"EPSPENAL", real_value()},
    FlowQuestionDeclared{"IREFIN", choice(kYes)},
    FlowQuestionDeclared{"IADAPT", choice(kAdaptations)},
    FlowQuestionDeclared{"DISPLAY ERRORS ? 0/1", bare(kErrorDisplays, true)},
    FlowQuestionDeclared{"DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1", bare(kNoOrYes, true)},
    FlowQuestionDeclared{"STORE NEW MESH? 0/1", bare(kNoOrYes)},
    FlowQuestionDeclared{"IUPDT", choice(kTimeStepUpdates)},
    FlowQuestionDeclared{"MAXTIME", integer_value()},
    FlowQuestionDeclared{"EPSCON", real_value()},
    FlowQuestionDeclared{"ISOLVER", choice(kSolvers, "SOLVES NOTHING: EVERY STEP KEEPS THE OLD STATE")},
    FlowQuestionDeclared{"GMRESEPS", real_value()},
    FlowQuestionDeclared{"IAVE", choice(kNoOrYes)},
    FlowQuestionDeclared{"K2", integer_value()},
    FlowQuestionDeclared{"L2", integer_value()},
    // Whether to store the new mesh, and the displays of a traced run and of quenby's adaptation,
    // whose cards may carry the display's options.
    FlowQuestionDeclared{"IWS", Declared{ValueKind::integer, {}, Empty::refused, {}, true}},
    FlowQuestionDeclared{"IST", integer_value()},  // whether to store, of the older driver
};

// The question NAME asks, read into a variable of kind WANT.
const Declared& flow_question_of(std::string_view NAME, std::initializer_list<ValueKind> WANT) {
    const Declared& d = flow_question(NAME);
    for (const ValueKind k : WANT)
        if (d.kind == k) return d;
    rt::fail_run(" ** THE FLOW RUN READS " + std::string(NAME) + " INTO A VALUE OF ANOTHER KIND THAN ITS TABLE DECLARES **");
}

}  // namespace

std::span<const FlowQuestionDeclared> flow_questions() { return kQuestions; }

const Declared& flow_question(std::string_view NAME) {
    for (const FlowQuestionDeclared& q : kQuestions)
        if (q.name == NAME) return q.declared;
    rt::fail_run(" ** THE FLOW RUN ASKS " + std::string(NAME) + ", A QUESTION ITS TABLE DOES NOT HOLD **");
}

void ask_flow(std::string_view NAME, double& VAL) {
    VAL = ffld::read_declared(NAME, flow_question_of(NAME, {ValueKind::real})).real;
}

void ask_flow(std::string_view NAME, int& IVAL) {
    IVAL = ffld::read_declared(NAME, flow_question_of(NAME, {ValueKind::integer, ValueKind::bare})).integer;
}

void ask_flow(std::string_view NAME, int& IVAL, std::span<const ffld::Option> CARRIES) {
    IVAL = ffld::read_declared(NAME, flow_question_of(NAME, {ValueKind::integer, ValueKind::bare}), CARRIES).integer;
}

void ask_flow(std::string_view NAME, std::string& WORD) {
    WORD = rt::fpad(ffld::read_declared(NAME, flow_question_of(NAME, {ValueKind::word})).word.view(), WORD.size());
}

}  // namespace bostra
