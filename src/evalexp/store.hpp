// Helpers of the expression store shared by the EVAL-mode routines.
#pragma once

#include <string>
#include <string_view>

namespace evalexp {

// " UNABLE TO EVALUATE MORE THAN  100 EXPRESSIONS"
std::string too_many_expressions();

// Reads the file on UNIT up to its end, so that its reader meets the end next.
void skip_to_end_of_file(int unit);

// True for a line that is just END (any case, blanks around it ignored): it ends EVAL input.
bool is_end_line(std::string_view line);

}  // namespace evalexp
