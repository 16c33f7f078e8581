// The questions of the flow run's EXECUTE dialogue and what each takes: one table, read by
// the named readers, that declares the range of every answer the dialogue asks for by name.
#pragma once

#include <span>
#include <string_view>

#include "ffld/readers.hpp"

namespace bostra {

// One question of the dialogue: the name it is answered under and the range of its value (no
// bound: any finite number).
struct FlowQuestionRange {
    std::string_view name;
    ffld::Range range;
};

// Every question of the dialogue asked by name, in the order the dialogue asks them.
std::span<const FlowQuestionRange> flow_questions();

// The declared range of question NAME; a name the table does not hold ends the run, naming
// it (a question added to the dialogue without its entry).
const ffld::Range& flow_question_range(std::string_view NAME);

// Reads the answer to question NAME as the table declares it (readr, readi).
void ask_flow(std::string_view NAME, double& VAL);
void ask_flow(std::string_view NAME, int& IVAL);

}  // namespace bostra
