// Helpers of the expression store shared by the EVAL-mode routines.
#include "evalexp/store.hpp"

#include <cctype>

#include "evalexp/blocks.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace evalexp {

std::string too_many_expressions() {
    return " UNABLE TO EVALUATE MORE THAN " + rt::fmt::I(kMaxStored, 4) + " EXPRESSIONS";
}

void refuse_too_many(std::string_view PLACE) {
    if (PLACE.empty()) {
        ffld::ffldou(0, 2, too_many_expressions());
        return;
    }
    rt::note_failure();
    ffld::ffldou_at(0, too_many_expressions(), PLACE);
}

void skip_to_end_of_file(int unit) {
    std::string rest;
    // Lines refused for a control character are skipped with the rest.
    for (rt::IoStat st = rt::IoStat::ok; st == rt::IoStat::ok || st == rt::IoStat::refused;)
        st = rt::units().read_line(unit, rest);
}

bool is_end_line(std::string_view line) {
    std::string t(rt::trim(line));
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t == "END";
}

}  // namespace evalexp
