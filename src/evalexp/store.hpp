// Helpers of the expression store shared by the EVAL-mode routines.
#pragma once

#include <string>
#include <string_view>

namespace evalexp {

// " UNABLE TO EVALUATE MORE THAN  100 EXPRESSIONS"
std::string too_many_expressions();
// Refuses a line of EVAL input because the store is full: the message above, then the line's
// place (PLACE, " LINE 3 OF decks/abc.eva: P=1"; empty for a line typed at the terminal, which
// gets the message alone); a placed line fails the run.
void refuse_too_many(std::string_view PLACE);

// Reads the file on UNIT up to its end, so that its reader meets the end next.
void skip_to_end_of_file(int unit);

// True for a line that is just END (any case, blanks around it ignored): it ends EVAL input.
bool is_end_line(std::string_view line);

}  // namespace evalexp
