#include "runtime/stop.hpp"

#include <cstdio>

#include "runtime/units.hpp"

namespace rt {

void stop_run(int status, std::string_view reason) {
    throw RunStop(status, std::string(reason));
}

void fail_run(std::string_view message) {
    units().write_line(kTerminalOut, message);
    stop_run(kStatusError, message);
}

int run_main(const std::function<void()>& body) {
    int status = kStatusOk;
    try {
        body();
    } catch (const RunStop& s) {
        status = s.status();
    } catch (const std::exception& e) {
        units().flush_all();
        std::fprintf(stderr, "internal error: %s\n", e.what());
        status = kStatusError;
    }
    try {
        units().close_all();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error closing files: %s\n", e.what());
        status = kStatusError;
    }
    std::fflush(stdout);
    return status;
}

}  // namespace rt
