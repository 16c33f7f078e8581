// Test support for whole bostra runs: a fresh working directory with the folders bostra
// needs and its configuration file "config.sys".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// A BostraDir whose working folder is a/b inside a fresh folder, so that a file written outside
// the run's folder (a name that left it: "../../x") is seen: outside() names what lies beside
// a/b, relative to the fresh folder (nothing for a sound run).
struct NestedBostraDir : TempDir {
    explicit NestedBostraDir(std::string_view config = kCommandConfig) {
        std::filesystem::create_directories("a/b");
        std::filesystem::current_path("a/b");
        std::filesystem::create_directories("decks");
        std::filesystem::create_directories("DECKS");
        std::filesystem::create_directories("data");
        write_file("config.sys", config);
    }
    std::vector<std::string> outside() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path())) {
            const std::filesystem::path rel = std::filesystem::relative(e.path(), path());
            const std::string r = rel.generic_string();
            if (r == "a" || r == "a/b" || r.rfind("a/b/", 0) == 0) continue;
            found.push_back(r);
        }
        return found;
    }
};

}  // namespace test
