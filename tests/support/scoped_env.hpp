// Test support: an environment variable set (or unset) while the object lives, then put back as
// it was; programs the test runs inherit it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace test {

class ScopedEnv {
public:
    // VALUE empty (std::nullopt) unsets NAME.
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* v = std::getenv(name_.c_str())) old_ = v;
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace test
