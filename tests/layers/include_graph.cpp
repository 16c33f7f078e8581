// Reads the includes and the build files of a source tree and checks its layers.
#include "layers/include_graph.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace layers {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool is_source(const fs::path& p) {
    const std::string e = p.extension().string();
    return e == ".cpp" || e == ".hpp" || e == ".h" || e == ".cc" || e == ".inc";
}

// The deepest component holding the file at path REL (under the root); empty when none does.
std::string component_of(const std::set<std::string>& components, const std::string& rel) {
    for (fs::path dir = fs::path(rel).parent_path(); !dir.empty(); dir = dir.parent_path())
        if (components.count(dir.generic_string())) return dir.generic_string();
    return {};
}

std::string top_of(const std::string& component) { return component.substr(0, component.find('/')); }

// A CMakeLists.txt without its comments.
std::string without_comments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out += line.substr(0, line.find('#')) + "\n";
    return out;
}

// The numerical kernels and what each may include besides itself.
const std::map<std::string, std::set<std::string>>& kernels() {
    static const std::map<std::string, std::set<std::string>> k = {
        {"blas", {"runtime"}}, {"mutil", {"runtime", "blas"}}, {"surfs", {"runtime", "blas", "mutil"}}};
    return k;
}

// The strongly connected parts of the component graph with more than one member (Tarjan).
std::vector<std::vector<std::string>> cycles(const Tree& T) {
    std::map<std::string, std::vector<std::string>> next;
    for (const auto& [edge, why] : T.edges) next[edge.first].push_back(edge.second);
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> out;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        on_stack.insert(v);
        for (const std::string& w : next[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (on_stack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> part;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            part.push_back(w);
        } while (w != v);
        if (part.size() > 1) {
            std::sort(part.begin(), part.end());
            out.push_back(part);
        }
    };
    for (const std::string& c : T.components)
        if (!index.count(c)) visit(c);
    return out;
}

}  // namespace

const std::set<std::string>& shared_components() {
    static const std::set<std::string> s = {"runtime", "blas", "ffld", "gutil", "evalexp", "mutil", "surfs", "graph_interf"};
    return s;
}

Tree read_tree(const fs::path& ROOT) {
    Tree T;
    for (const auto& e : fs::recursive_directory_iterator(ROOT))
        if (e.is_regular_file() && e.path().filename() == "CMakeLists.txt" && e.path().parent_path() != ROOT)
            T.components.insert(fs::relative(e.path().parent_path(), ROOT).generic_string());

    static const std::regex target(R"(\b(fe2d_library|add_library|add_executable)\s*\(\s*([A-Za-z0-9_.+-]+))");
    for (const std::string& c : T.components) {
        const std::string text = without_comments(slurp(ROOT / c / "CMakeLists.txt"));
        for (std::sregex_iterator m(text.begin(), text.end(), target), end; m != end; ++m)
            ((*m)[1] == "add_executable" ? T.executables : T.libraries)[c].push_back((*m)[2]);
    }

    static const std::regex include(R"(^\s*#\s*include\s*\"([^\"]+)\")");
    for (const auto& e : fs::recursive_directory_iterator(ROOT)) {
        if (!e.is_regular_file() || !is_source(e.path())) continue;
        const std::string rel = fs::relative(e.path(), ROOT).generic_string();
        const std::string from = component_of(T.components, rel);
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = component_of(T.components, m[1]);
            if (from.empty() || to.empty() || to == from) continue;
            T.edges[{from, to}].push_back(rel + " -> " + m[1].str());
        }
    }
    return T;
}

std::vector<std::string> faults(const Tree& T) {
    std::vector<std::string> out;
    auto example = [&](const std::string& a, const std::string& b) { return T.edges.at({a, b}).front(); };

    // Cycles: each pair that includes each other, then every larger cycle as one part.
    for (const auto& [edge, why] : T.edges) {
        const auto& [a, b] = edge;
        if (a < b && T.edges.count({b, a}))
            out.push_back("src/" + a + " and src/" + b + " include each other (" + why.front() + "; " +
                          example(b, a) + ")");
    }
    for (const auto& part : cycles(T)) {
        if (part.size() == 2) continue;  // reported above
        std::string names;
        for (const std::string& c : part) names += (names.empty() ? "src/" : ", src/") + c;
        out.push_back("a cycle of includes runs through " + names);
    }

    for (const auto& [edge, why] : T.edges) {
        const auto& [a, b] = edge;
        const bool a_shared = shared_components().count(top_of(a)) > 0;
        if (a_shared && !shared_components().count(top_of(b)))
            out.push_back("shared component src/" + a + " includes a header of program folder src/" + b + " (" +
                          why.front() + ")");
        if (auto k = kernels().find(a); k != kernels().end() && !k->second.count(b))
            out.push_back("numerical kernel src/" + a + " includes src/" + b + " (" + why.front() + ")");
    }

    for (const std::string& c : T.components) {
        auto libs = T.libraries.count(c) ? T.libraries.at(c) : std::vector<std::string>{};
        const auto exes = T.executables.count(c) ? T.executables.at(c) : std::vector<std::string>{};
        std::string name = c;
        std::replace(name.begin(), name.end(), '/', '_');
        // Beside its executable a program folder may keep NAME_variants: the object library of
        // the routines in which the program differs from its twin, linked only by its program
        // and its tests.
        if (!exes.empty()) std::erase(libs, name + "_variants");
        auto list = [](const std::vector<std::string>& v) {
            std::string s;
            for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
            return s.empty() ? std::string("none") : s;
        };
        if (!exes.empty()) {
            if (exes != std::vector<std::string>{name} || !libs.empty())
                out.push_back("program folder src/" + c + " must build one executable " + name + " and no library; it builds " +
                              list(exes) + " and libraries " + list(libs));
        } else if (libs != std::vector<std::string>{name}) {
            out.push_back("src/" + c + " must be one library named " + name + "; it defines " + list(libs));
        }
    }
    return out;
}

}  // namespace layers
