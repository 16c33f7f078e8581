// The routines in which bostra and quenby differ reach each program only through its own
// object library: no archive of bostra's folders defines one.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 8> kVariantsTestRoutines = {
    "start1", "endpl", "mdrtit", "errestbj", "navsto1_stud", "postldem_stud", "adapth_stud", "meshwr"};

// "archive: name" for every function that one of FILES defines in its text section (one run of
// nm over all of them).
std::vector<std::string> variants_test_defined(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    std::string cmd = "nm -A -C -g --defined-only";
    for (const std::string& f : files) cmd += " '" + f + "'";
    cmd += " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return names;
    std::array<char, 4096> buf{};
    std::string line;
    while (fgets(buf.data(), static_cast<int>(buf.size()), p) != nullptr) {
        line += buf.data();
        if (line.back() != '\n') continue;  // a long name: read on
        line.pop_back();
        // "<archive>:<member>:<address> T <name>"
        const auto t = line.find(" T ");
        if (t != std::string::npos) names.push_back(line.substr(0, line.find(':')) + ": " + line.substr(t + 3));
        line.clear();
    }
    pclose(p);
    return names;
}

std::vector<std::string> variants_test_archives() {
    std::vector<std::string> out;
    const std::string all = FE2D_BOSTRA_ARCHIVES;
    for (std::size_t at = 0; at <= all.size();) {
        const auto bar = all.find('|', at);
        const auto end = bar == std::string::npos ? all.size() : bar;
        if (end > at) out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

TEST(Variants, NoArchiveOfBostraDefinesARoutineTheProgramsChooseAtLinkTime) {
    const auto archives = variants_test_archives();
    // The archives of the folders that hold bostra's versions are among those read.
    for (const char* folder : {"libbostra_independ.a", "libbostra_pltools.a", "libbostra_usertg0.a", "libbostra_usertg1.a"}) {
        bool found = false;
        for (const auto& a : archives) found = found || a.ends_with(std::string("/") + folder);
        EXPECT_TRUE(found) << folder;
    }
    const auto names = variants_test_defined(archives);
    // nm read them: the shared bodies of the flow dialogue are there.
    bool body = false;
    for (const std::string& n : names) body = body || n.find(": bostra::run_flow_dialogue(") != std::string::npos;
    ASSERT_TRUE(body) << names.size() << " names";
    for (std::string_view r : kVariantsTestRoutines) {
        const std::string defined = ": bostra::" + std::string(r) + "(";
        for (const std::string& n : names) EXPECT_EQ(n.find(defined), std::string::npos) << n;
    }
}

}  // namespace
