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

const GroupOrder& program_groups() {
    // bostra's groups, top first: the menus drive everything; the plots draw what the flow,
    // the estimators and the generator leave; the estimators run the flow's elements and the
    // iterative solver's patches; the generator builds the data base's mesh; the flow steps
    // through the iterative or the frontal solver; the display (plot layer, PostScript, menu
    // window) reads the data base's mesh; the data base is the ground.
    static const GroupOrder g = {
        {"bostra", {"menus", "plots", "estimators", "generator", "flow", "iterative", "display", "database"}}};
    return g;
}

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

namespace {

// Where component C sits in a grouped program: the program, the group and its rank (0 at the
// top), or an empty program when C is not under a grouped program.
struct Place {
    std::string program, group;
    int rank = -1;
};

Place place_of(const GroupOrder& GROUPS, const std::string& c) {
    const std::string program = top_of(c);
    const auto g = GROUPS.find(program);
    if (g == GROUPS.end() || c == program) return {};
    const std::string rest = c.substr(program.size() + 1);
    Place p{program, rest.substr(0, rest.find('/'))};
    const auto at = std::find(g->second.begin(), g->second.end(), p.group);
    if (at != g->second.end()) p.rank = static_cast<int>(at - g->second.begin());
    return p;
}

}  // namespace

std::vector<std::string> faults(const Tree& T, const GroupOrder& GROUPS) {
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

    // The groups of a grouped program: each arrow goes to the folder's own group or below.
    for (const auto& [edge, why] : T.edges) {
        const Place a = place_of(GROUPS, edge.first), b = place_of(GROUPS, edge.second);
        if (!a.program.empty() && a.program == b.program && a.rank >= 0 && b.rank >= 0 && b.rank < a.rank)
            out.push_back("src/" + edge.first + " of group " + a.group + " includes src/" + edge.second + " of group " +
                          b.group + ", which is above it (" + why.front() + ")");
    }
    for (const std::string& c : T.components) {
        const Place p = place_of(GROUPS, c);
        if (p.program.empty()) continue;
        if (p.rank < 0)
            out.push_back("src/" + c + " is not in one of " + p.program + "'s groups");
        else if (c == p.program + "/" + p.group)
            out.push_back("src/" + c + " is a group of " + p.program + " and builds nothing itself");
    }

    for (const std::string& c : T.components) {
        auto libs = T.libraries.count(c) ? T.libraries.at(c) : std::vector<std::string>{};
        const auto exes = T.executables.count(c) ? T.executables.at(c) : std::vector<std::string>{};
        std::string name = c;
        if (const Place p = place_of(GROUPS, c); p.rank >= 0 && c != p.program + "/" + p.group)
            name = p.program + "/" + c.substr(c.rfind('/') + 1);  // the program and the leaf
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
