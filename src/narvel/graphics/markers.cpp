// The marker files "T4014" and "LASER": only their existence counts (they are never opened, so
// a pipe of that name cannot make the run wait).
#include <filesystem>
#include <string>
#include <system_error>

#include "narvel/graphics/points.hpp"

namespace narvel::points {

bool marker_exists(std::string_view name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(std::string(name)), ec);
}

}  // namespace narvel::points
