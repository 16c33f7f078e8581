// Test support: the global data blocks that the headers of a source folder declare, read from
// the files, so that a test can hold a program's registry against them. A block is a line
// "inline Type name;" (or with a brace initialiser) at namespace scope; its qualified name
// follows the "namespace a::b {" lines around it. Constants (constexpr, const) are not blocks.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace test {

struct DeclaredBlock {
    std::string name;    // "bostra::cunew"
    std::string type;    // "Cunew"
    std::string header;  // path under the root
};

inline std::vector<DeclaredBlock> declared_blocks(const std::filesystem::path& root, const std::string& folder) {
    static const std::regex block(R"(^inline\s+(?!constexpr\b|const\b)([A-Za-z_][\w:<>, ]*?)\s+([A-Za-z_]\w*)\s*(\{[^;]*\})?\s*;)");
    static const std::regex open(R"(^namespace\s+([\w:]+)\s*\{)");
    static const std::regex close(R"(^\}\s*//\s*namespace)");
    std::vector<DeclaredBlock> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder)) {
        if (!e.is_regular_file() || e.path().extension() != ".hpp") continue;
        std::vector<std::string> spaces;
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, open)) {
                spaces.push_back(m[1]);
            } else if (std::regex_search(line, close)) {
                if (!spaces.empty()) spaces.pop_back();
            } else if (std::regex_search(line, m, block)) {
                std::string name;
                for (const std::string& s : spaces) name += s + "::";
                out.push_back({name + m[2].str(), m[1].str(), std::filesystem::relative(e.path(), root).generic_string()});
            }
        }
    }
    return out;
}

}  // namespace test
