// cusmen: the menus of the customised problems.
#include <array>
#include <string_view>

#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/display/window/menu_table.hpp"

namespace bostra {

// Copies the fixed item texts, leading blanks included, into cmenu.STAGE from index 1 on, so that
// n ends as their count, 11, which decrip takes before menu_table_check runs.
void cusmen() {
    static constexpr std::array<std::string_view, 11> kItems = {
        "MESH", "REFINE", "UNREFINE", "ENRICH", " GLOBAL", " ORDER", " INCREMENT", " BOUNDARY", " ELSET", "PLOT",
        " COMPONENT"};
    int n = 0;
    for (std::string_view item : kItems) cmenu.STAGE(++n) = item;
    decrip(n);
    menu_table_check();
}

}  // namespace bostra
