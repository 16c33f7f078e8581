// Test support: whether texts appear in an output in a given order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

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
