// Test support: searching the output of a run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test {

inline bool has(const std::string& hay, std::string_view needle) { return hay.find(needle) != std::string::npos; }

inline int count_of(const std::string& hay, std::string_view needle) {
    int n = 0;
    for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

}  // namespace test
