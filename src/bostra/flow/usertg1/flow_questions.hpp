// The questions of the flow run's EXECUTE dialogue and what each takes: one table, read by
// the readers, that declares every answer the dialogue asks for (its kind, its range or its
// options, whether an empty value answers it; each card holds its answer alone).
#pragma once

#include <span>
#include <string_view>

#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// One question of the dialogue: the name it is answered under (for a bare number, a yes/no
// answer without a name, the prompt that asks it) and its declaration.
struct FlowQuestionDeclared {
    std::string_view name;
    ffld::Declared declared;
};

// Every question of the dialogue, in the order the dialogue first asks them.
std::span<const FlowQuestionDeclared> flow_questions();

// The declaration of question NAME; a name the table does not hold ends the run, naming it (a
// question added to the dialogue without its entry).
const ffld::Declared& flow_question(std::string_view NAME);

// Reads the answer to question NAME as the table declares it. The kind of the variable must be
// the declared one (an integer or a bare number into an int, a real into a double, a word into
// a text); another ends the run, naming the question.
void ask_flow(std::string_view NAME, double& VAL);
void ask_flow(std::string_view NAME, int& IVAL);
void ask_flow(std::string_view NAME, std::string& WORD);
// The answer to a display's question (IWS, "DISPLAY ERRORS ? 0/1"), whose card carries the
// options CARRIES of the display it leads to (plotcards::kDiserrOptions, ...): the whole card is
// taken against the answer and them, and the display reads them from it.
void ask_flow(std::string_view NAME, int& IVAL, std::span<const ffld::Option> CARRIES);
template <std::size_t N>
void ask_flow(std::string_view NAME, rt::FText<N>& WORD) {
    std::string w(N, ' ');
    ask_flow(NAME, w);
    WORD = w;
}

}  // namespace bostra
