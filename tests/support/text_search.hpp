// Test support: searching the output of a run.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace test {

inline bool has(const std::string& hay, std::string_view needle) { return hay.find(needle) != std::string::npos; }

inline int count_of(const std::string& hay, std::string_view needle) {
    int n = 0;
    for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

// Success when TEXTS appear in OUT in this order (each after the end of the one before).
inline ::testing::AssertionResult in_order(const std::string& out, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const auto& t : texts) {
        const std::size_t p = out.find(t, at);
        if (p == std::string::npos) return ::testing::AssertionFailure() << "missing in order: " << t << "\n" << out;
        at = p + t.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace test
