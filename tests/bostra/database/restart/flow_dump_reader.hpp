// A checker of flow dumps for the tests, written from the flow dump's table of items alone (not
// from the program's writer or reader): it walks the items of a file (read_dump_items) against
// the data base and the two solution arrays in memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/farray.hpp"

namespace test {

struct FlowDumpReport {
    std::string faults;                       // one line per difference; empty when all agree
    long used = 0;                            // items the parts take
    std::vector<std::pair<int, int>> writes;  // (element, node) for each node part, in file order
};

// Checks ITEMS against the blocks in memory and UOLD, UNEW. Reals exactly, or to 14 significant
// digits when TEXT; the items after the last one must be zero.
FlowDumpReport check_flow_dump(const std::vector<double>& items, bool text, rt::fmat<const double> UOLD,
                               rt::fmat<const double> UNEW);

}  // namespace test
