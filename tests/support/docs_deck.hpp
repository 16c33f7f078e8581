// Test support: the cards of a deck that a page of the docs shows, read from the page itself so
// that the page and the test cannot drift. The page marks the fenced block with the line
// "<!-- deck: NAME -->" before it (tests/e2e/docs_e2e.cpp checks that a test reads each).
#pragma once

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/tempdir.hpp"

namespace test {

// The lines of the block marked NAME on PAGE (relative to the top folder of the sources).
inline std::string docs_deck(std::string_view PAGE, std::string_view NAME) {
    std::istringstream in(read_file(std::filesystem::path(FE2D_SOURCE_DIR) / PAGE));
    const std::string marker = "<!-- deck: " + std::string(NAME) + " -->";
    for (std::string line; std::getline(in, line);) {
        if (line != marker) continue;
        if (!std::getline(in, line) || line.rfind("```", 0) != 0) break;
        std::string text;
        while (std::getline(in, line) && line.rfind("```", 0) != 0) text += line + "\n";
        return text;
    }
    throw std::runtime_error("no deck " + std::string(NAME) + " on " + std::string(PAGE));
}

}  // namespace test
