// Trace groups of the half-plane field's routines.
#include "narvel/infinite/chain_trace.hpp"

#include "gutil/dbg.hpp"

namespace narvel::chain_trace {

// Prints a group of named values, real or complex, with one call for each value in list order, and
// sets the stop flag on the last one alone. An empty list prints nothing.
void reals(std::string_view ROUT, std::initializer_list<std::pair<const char*, double>> values) {
    std::size_t k = 0;
    for (const auto& [name, v] : values) {
        const int stop = ++k == values.size() ? 1 : 0;
        gutil::dbgprint(2, ROUT, name, nullptr, &v, 1, 1, 1, 1, 1, stop);
    }
}

void complexes(std::string_view ROUT, std::initializer_list<std::pair<const char*, std::complex<double>>> values) {
    std::size_t k = 0;
    for (const auto& [name, v] : values) {
        // k is raised before the comparison, so three values give stop = 0, 0, 1.
        const int stop = ++k == values.size() ? 1 : 0;
        gutil::zbgprint(2, ROUT, name, nullptr, &v, 1, 1, 1, 1, 1, stop);
    }
}

}  // namespace narvel::chain_trace
