// Helpers the node analyses and modified elements share (not part of the interface).
#pragma once

#include <initializer_list>
#include <string>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/farray.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel::logic_detail {

// Whether NEL is an element record of TYPE ("trian" or "quadr").
inline bool is_element(int NEL, const char* TYPE) {
    const auto& ds = data_structure2D;
    return NEL >= 1 && NEL <= ds.ELEMS.size() && ds.ELEMS(NEL).type == TYPE;
}

inline int node_order(int NOD) { return data_structure2D.NODES(NOD).order; }

// Writes LINES (already formatted) on the terminal and stops the run with status 1.
[[noreturn]] inline void stop_with(std::initializer_list<std::string> lines) {
    const std::string* last = nullptr;
    for (const std::string& l : lines) {
        if (last) rt::term_write(*last);
        last = &l;
    }
    rt::fail_run(last ? *last : std::string());
}

// (-1)^(d-1).
inline double alternating(int d) { return d % 2 == 1 ? 1.0 : -1.0; }

}  // namespace narvel::logic_detail
