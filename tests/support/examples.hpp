// Test support for the end-to-end tests: the shipped examples and the scripted answers they
// share (the test target defines FE2D_SOURCE_DIR).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/tempdir.hpp"

namespace test {

inline const std::filesystem::path kExamples = std::filesystem::path(FE2D_SOURCE_DIR) / "examples";

// Copies the shipped example NAME into the current directory (with an empty T4014) and returns
// its scripted answers.
inline std::string example(const std::string& name) {
    std::filesystem::copy(kExamples / name, std::filesystem::current_path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    write_file("T4014", "");
    return read_file("answers.txt");
}

// Replaces the first line of files/input that begins with LINE_START by REPLACEMENT.
inline void edit_input(const std::string& line_start, const std::string& replacement) {
    std::string input = read_file("files/input");
    const std::size_t at = input.find("\n" + line_start);
    ASSERT_NE(at, std::string::npos) << line_start;
    input.replace(at + 1, input.find('\n', at + 1) - at - 1, replacement);
    write_file("files/input", input);
}

// Copies the shipped flow example into the current directory, with the folders a run writes
// into, and returns the text of its deck decks/DECK.
inline std::string flow_example(const std::string& DECK = "flow.com") {
    std::filesystem::copy(kExamples / "bostra-flow", std::filesystem::current_path(), std::filesystem::copy_options::recursive);
    for (const char* d : {"decks", "DECKS", "data", "print"}) std::filesystem::create_directories(d);
    return read_file("decks/" + DECK);
}

// Replaces the first FROM in TEXT by TO; throws when TEXT has no FROM.
inline void replace_first(std::string& TEXT, const std::string& FROM, const std::string& TO) {
    const std::size_t at = TEXT.find(FROM);
    if (at == std::string::npos) throw std::runtime_error("not in the text: " + FROM);
    TEXT.replace(at, FROM.size(), TO);
}

// N answers "go".
inline std::string go_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "go\n";
    return s;
}

}  // namespace test
