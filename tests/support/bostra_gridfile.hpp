// Test support: the grid file that bostra writes at the end of GEOMETRY (<name>.grid), parsed,
// and turned back into the layout that FILE= reads (an unrefined mesh only: every node is then
// written, and element e is row e).
#pragma once

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct GridText {
    int nrnode = 0, nrdof = 0, nrelem = 0, nrelin = 0;
    std::vector<int> node_order;                                 // node numbers as written
    std::map<int, std::pair<std::string, std::string>> nodes;    // x and y as written
    std::vector<std::array<int, 11>> elements;                   // element, row, nine nicknames
    std::vector<std::array<int, 4>> neig;                        // of the initial elements
    std::vector<std::string> tail;                               // the lines after the neighbours
};

inline GridText parse_grid(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    GridText g;
    while (std::getline(in, line) && line != "  NUMBER OF NODES   NUMBER OF DOF") {
    }
    std::getline(in, line);
    std::istringstream(line) >> g.nrnode >> g.nrdof;
    while (std::getline(in, line) && line != "  NUMBER OF ELEMENTS") {
        std::istringstream s(line);
        int n = 0;
        std::string x, y;
        s >> n >> x >> y;
        g.node_order.push_back(n);
        g.nodes[n] = {x, y};
    }
    std::getline(in, line);
    std::istringstream(line) >> g.nrelem;
    for (int e = 0; e < g.nrelem; ++e) {
        std::getline(in, line);  // the head
        std::getline(in, line);  // the empty record
        std::getline(in, line);
        std::istringstream s(line);
        std::array<int, 11> row{};
        for (int& v : row) s >> v;
        g.elements.push_back(row);
    }
    std::getline(in, line);  // the head
    std::getline(in, line);
    std::istringstream(line) >> g.nrelin;
    for (int e = 0; e < g.nrelin; ++e) {
        std::getline(in, line);
        std::istringstream s(line);
        std::array<int, 4> n{};
        for (int& v : n) s >> v;
        g.neig.push_back(n);
    }
    while (std::getline(in, line)) g.tail.push_back(line);
    return g;
}

// The FILE= layout of an unrefined mesh's grid file.
inline std::string grid_as_file_layout(const GridText& g) {
    std::string s = std::to_string(g.nrnode) + " " + std::to_string(g.nrelin) + " 0 0.0\n";
    for (const auto& [n, xy] : g.nodes) s += std::to_string(n) + " " + xy.first + " " + xy.second + "\n";
    for (const auto& row : g.elements) {
        s += std::to_string(row[0]);
        for (int p = 2; p < 6; ++p) s += " " + std::to_string(row[static_cast<std::size_t>(p)] / 100);
        s += "\n";
    }
    for (std::size_t e = 0; e < g.neig.size(); ++e) {
        s += std::to_string(e + 1);
        for (int v : g.neig[e]) s += " " + std::to_string(v);
        s += " 0 0 0 0\n";
    }
    return s;
}

}  // namespace test
