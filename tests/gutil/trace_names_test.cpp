// The names each program's breakpoint setup takes (its profile's list) against the sources: a
// routine that starts to trace under a name its program's list lacks fails here, and so does a
// name of the list that no routine traces under any more.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/menus/run_state/profile.hpp"
#include "narvel/blocks/profile.hpp"

namespace trace_names_test {

namespace {

namespace fs = std::filesystem;

const fs::path kRoot(FE2D_SOURCE_DIR);

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The index past the literal (string or character) that opens at t[i].
std::size_t past_literal(const std::string& t, std::size_t i) {
    const char q = t[i];
    std::size_t j = i + 1;
    while (j < t.size() && t[j] != q) j += t[j] == '\\' ? 2 : 1;
    return std::min(j + 1, t.size());
}

// The text of a source without its comments (its literals kept whole).
std::string code_of(const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
        if (t.compare(i, 2, "//") == 0) {
            i = t.find('\n', i);
            if (i == std::string::npos) break;
        } else if (t.compare(i, 2, "/*") == 0) {
            const std::size_t e = t.find("*/", i + 2);
            i = e == std::string::npos ? t.size() : e + 2;
        } else if (t[i] == '"' || t[i] == '\'') {
            const std::size_t e = past_literal(t, i);
            out.append(t, i, e - i);
            i = e;
        } else {
            out += t[i++];
        }
    }
    return out;
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\n"));
    s.erase(s.find_last_not_of(" \t\n") + 1);
    return s;
}

// The arguments of the call or braced list whose bracket opens at t[open], split at its own
// commas.
std::vector<std::string> arguments(const std::string& t, std::size_t open) {
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    for (std::size_t i = open; i < t.size();) {
        const char c = t[i];
        if (c == '"' || c == '\'') {
            const std::size_t e = past_literal(t, i);
            cur.append(t, i, e - i);
            i = e;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ > 0) cur += c;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                out.push_back(trimmed(cur));
                return out;
            }
            cur += c;
        } else if (c == ',' && depth == 1) {
            out.push_back(trimmed(cur));
            cur.clear();
        } else {
            cur += c;
        }
        ++i;
    }
    return out;
}

// The argument that starts at t[from]: up to its comma or the bracket that closes its list.
std::string argument_at(const std::string& t, std::size_t from) {
    std::string text = "(" + t.substr(from, 2000);
    const auto args = arguments(text, 0);
    return args.empty() ? std::string() : args.front();
}

const std::regex kLiteral(R"re("([^"\\]*)")re");

// The trace names expression EXPR of file TEXT stands for: its literals, or the literal that a
// constant of the file named by it holds; nothing when it is a name handed in from elsewhere.
std::optional<std::vector<std::string>> names_of(const std::string& expr, const std::string& text) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(expr.begin(), expr.end(), kLiteral); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    if (!out.empty()) return out;
    std::smatch m;
    if (!std::regex_search(expr, m, std::regex(R"(([A-Za-z_]\w*)\s*$)"))) return std::nullopt;
    const std::regex constant("\\b" + m[1].str() + R"re(\s*(\[\s*\])?\s*=\s*"([^"\\]*)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[2]);
    if (out.empty()) return std::nullopt;
    return out;
}

struct Scan {
    std::map<std::string, std::set<std::string>> names;  // trace name -> files (below src/)
    std::vector<std::string> unresolved;                  // sites whose name is nowhere written
    int sites = 0;
};

// Every trace name the sources register with the breakpoint facility. A trace is made by the
// typed trace object, a kernel's trace (directly or through the frontal solver's
// solver_trace), or dbgslot, each given the routine's key and then the name; a site that is
// handed both from its caller passes them on, and the caller writes the name beside the key
// (gutil::routine<"key">, "NAME"), which the scan reads wherever it stands.
Scan scan_sources() {
    Scan s;
    const std::regex site(R"(\b(Trace|KernelTrace)\s+\w+\s*[({]|\b(Trace|KernelTrace|dbgslot|solver_trace)\s*\()");
    const std::regex pair(R"(routine<"\w+">\s*,)");
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        const std::string path = fs::relative(e.path(), kRoot / "src").generic_string();
        const std::string text = code_of(read(e.path()));
        const auto add = [&](const std::vector<std::string>& names) {
            for (const auto& n : names) s.names[n].insert(path);
        };
        for (auto it = std::sregex_iterator(text.begin(), text.end(), site); it != std::sregex_iterator(); ++it) {
            const auto args = arguments(text, static_cast<std::size_t>(it->position() + it->length() - 1));
            if (args.size() < 2) continue;
            ++s.sites;
            if (const auto names = names_of(args[1], text)) {
                add(*names);
                continue;
            }
            // A name handed in must come with its key: a key written here needs its name here.
            const bool key_here = args[0].find("routine<\"") != std::string::npos || args[0].starts_with('"');
            if (key_here) s.unresolved.push_back(path + ": " + args[0] + ", " + args[1]);
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
            const std::string next = argument_at(text, static_cast<std::size_t>(it->position() + it->length()));
            const bool a_name = std::regex_search(next, kLiteral) || std::regex_match(next, std::regex(R"([A-Za-z_]\w*)"));
            if (!a_name) continue;  // a key passed on without its name (the callee writes it)
            if (const auto names = names_of(next, text)) add(*names);
        }
    }
    return s;
}

// The names a program traces under: those of its own folders, of the frontal solver when the
// program turns its traces on, and of the other shared folders. quenby is bostra but for the
// routines it replaces: its files of src/quenby stand for bostra's files of the same names.
std::set<std::string> program_names(const Scan& s, const std::string& program, const rt::Profile& p) {
    std::set<std::string> quenby_files;
    for (const auto& e : fs::directory_iterator(kRoot / "src/quenby")) quenby_files.insert(e.path().filename().string());
    std::set<std::string> out;
    for (const auto& [name, files] : s.names) {
        for (const std::string& f : files) {
            const std::string top = f.substr(0, f.find('/'));
            const std::string base = fs::path(f).filename().string();
            bool in = false;
            if (top == "narvel") in = program == "narvel";
            else if (top == "bostra") in = program == "bostra" || (program == "quenby" && !quenby_files.count(base));
            else if (top == "quenby") in = program == "quenby";
            else if (top == "surfs") in = p.frontal.traces;
            else in = true;
            if (in) out.insert(name);
        }
    }
    return out;
}

std::set<std::string> listed(const rt::Profile& p) { return {p.breakpoints.names.begin(), p.breakpoints.names.end()}; }

TEST(TraceNames, EachProgramListsTheNamesItsRoutinesTraceUnder) {
    const Scan s = scan_sources();
    EXPECT_GT(s.sites, 200);
    for (const auto& u : s.unresolved) ADD_FAILURE() << "a trace whose name the scan cannot read (write it beside the key): " << u;
    struct Program {
        std::string name;
        rt::Profile profile;
    };
    for (const Program& p : {Program{"narvel", narvel::profile()}, Program{"bostra", bostra::profile()},
                             Program{"quenby", bostra::profile()}}) {
        SCOPED_TRACE(p.name);
        const std::set<std::string> traced = program_names(s, p.name, p.profile), list = listed(p.profile);
        for (const auto& n : traced)
            EXPECT_TRUE(list.count(n)) << n << " is traced under (" << *s.names.at(n).begin() << ") but not listed";
        for (const auto& n : list) EXPECT_TRUE(traced.count(n)) << n << " is listed but no routine traces under it";
        // Sorted, each once, and no longer than a name the setup keeps (8 characters).
        const auto& names = p.profile.breakpoints.names;
        EXPECT_TRUE(std::adjacent_find(names.begin(), names.end(), [](auto a, auto b) { return a >= b; }) == names.end());
        for (const auto n : names) EXPECT_LE(n.size(), 8u) << n;
    }
}

// The breakpoint names the docs and the shipped examples give are names their program takes.
TEST(TraceNames, TheDocsAndExamplesNameTracedRoutines) {
    const std::regex card(R"(\bLPRNAME=([A-Z0-9]+)\b)");
    const auto check = [&](const fs::path& file, const std::set<std::string>& list) {
        const std::string text = read(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), card); it != std::sregex_iterator(); ++it) {
            // A name the page shows refused is no name to take.
            if (text.find("UNKNOWN BREAKPOINT NAME " + (*it)[1].str() + " ***") != std::string::npos) continue;
            EXPECT_TRUE(list.count((*it)[1])) << file << ": LPRNAME=" << (*it)[1];
        }
    };
    const auto narvel_names = listed(narvel::profile()), bostra_names = listed(bostra::profile());
    check(kRoot / "docs/narvel.md", narvel_names);
    check(kRoot / "docs/bostra.md", bostra_names);
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "examples")) {
        if (!e.is_regular_file()) continue;
        const std::string example = fs::relative(e.path(), kRoot / "examples").begin()->string();
        if (example.starts_with("narvel")) check(e.path(), narvel_names);
        else check(e.path(), bostra_names);
    }
}

}  // namespace

}  // namespace trace_names_test
