// The marker files "T4014" and "LASER": only their existence counts.
#include <fstream>
#include <string>

#include "narvel/graphics/points.hpp"

namespace narvel::points {

bool marker_exists(std::string_view name) {
    std::ifstream f{std::string(name)};
    return f.is_open();
}

}  // namespace narvel::points
