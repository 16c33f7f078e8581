// Test support for whole bostra runs: a fresh working directory with the folders bostra
// needs and its configuration file "config.sys".
#pragma once

#include <filesystem>
#include <string_view>

#include "support/tempdir.hpp"

namespace test {

// COMMAND mode, monochrome display, no customised problems.
inline constexpr std::string_view kCommandConfig = "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,0\n";

struct BostraDir : TempDir {
    explicit BostraDir(std::string_view config = kCommandConfig) {
        std::filesystem::create_directories("decks");
        std::filesystem::create_directories("DECKS");
        std::filesystem::create_directories("data");
        write_file("config.sys", config);
    }
};

}  // namespace test
