// Test support: a fresh temporary working directory, and small file helpers.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace test {

// Makes a fresh temporary directory the working directory for its lifetime.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so the template must be a writable string that
        // ends in them.
        std::string tmpl = (std::filesystem::temp_directory_path() / "fe2d-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
        // Taken before the switch, since the destructor returns here.
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        // The error_code overloads report failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        // Step out first, so that the process is not left in a deleted directory.
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, old_;
};

inline void write_file(const std::filesystem::path& p, std::string_view text) {
    // A bare name like "a.txt" has no parent to create.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace test
