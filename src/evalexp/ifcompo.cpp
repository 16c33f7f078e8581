// ifcompo: the number of a variable of the evaluator by its name.
#include <string_view>

#include "evalexp/evalexp.hpp"
#include "evalexp/tables.hpp"
#include "runtime/ftext.hpp"

namespace evalexp {

int ifcompo(std::string_view NAME, int LEN) {
    std::string_view key = NAME.substr(0, LEN < 0 ? 0 : static_cast<std::size_t>(LEN));
    key = rt::rtrim(key);
    if (key.empty() || key.size() > static_cast<std::size_t>(kMaxNameLength)) return 0;
    const Name10 name(key);
    for (int k = 1; k <= b4.NUMVAR; ++k)
        if (b3.LNAME(k) == static_cast<int>(key.size()) && b2.NAME(k) == name) return k;
    return 0;
}

}  // namespace evalexp
