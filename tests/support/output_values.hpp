// Test support: the numbers a run prints after a fixed text.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace test {

// The numbers that follow TEXT on the lines of OUT that begin with it, in order.
inline std::vector<double> values_after(const std::string& out, const std::string& text) {
    std::vector<double> got;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(text, 0) == 0) got.push_back(std::stod(l.substr(text.size())));
    return got;
}

}  // namespace test
