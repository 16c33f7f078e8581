// Test support: the exit status with which a call stops the run, or -1 when it returns.
#pragma once

#include <functional>

#include "runtime/stop.hpp"

namespace test {

inline int stop_status(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::RunStop& s) {
        return s.status();
    }
    return -1;
}

}  // namespace test
