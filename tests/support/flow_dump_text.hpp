// Test support: the nodes of a text flow dump, walked by the dump's table of items, for
// end-to-end tests that judge a flow run by what it dumped.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/tempdir.hpp"

namespace test {

// A node of the dump: x, y and the old and new states at the node's first location.
struct DumpNode {
    double x, y;
    std::array<double, 4> U;
    std::array<double, 4> Uold;
};

// The nodes of a flow dump whose items are ITEMS, in node order; TIME and DT as the dump holds
// them.
inline std::vector<DumpNode> dump_nodes_of(const std::vector<double>& items, double& TIME, double* DT = nullptr) {
    std::size_t at = 0;
    auto take = [&](std::size_t n) {
        if (at + n > items.size()) throw std::runtime_error("the dump ends too soon");
        at += n;
        return items.data() + (at - n);
    };
    auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
    const double* head = take(6);
    const int MAXTRE = whole(head[0]), MAXNOD = whole(head[1]);
    TIME = head[4];
    if (DT) *DT = head[5];
    take(17);
    const double* counts = take(5);
    const int NRELEM = whole(counts[0]), nrelin = whole(counts[1]);
    take(static_cast<std::size_t>(nrelin + 5 * MAXTRE + 4 * nrelin + 3));
    const double* NADRES = take(static_cast<std::size_t>(MAXNOD));
    std::map<int, DumpNode> nodes;
    for (int e = 0; e < NRELEM; ++e) {
        const double* nicks = take(10);
        for (int k = 0; k < 9; ++k) {
            const int node = whole(nicks[k]) / 100;
            if (node <= 0 || nodes.count(node)) continue;
            const double* xy = take(2);
            if (whole(NADRES[node - 1]) == 0) continue;
            const double* first = take(8);
            nodes[node] = {xy[0], xy[1], {first[1], first[3], first[5], first[7]}, {first[0], first[2], first[4], first[6]}};
            while (whole(*take(1)) != 0) take(8);
        }
    }
    std::vector<DumpNode> out;
    for (const auto& [n, d] : nodes) out.push_back(d);
    return out;
}

// The nodes of the text flow dump PATH.
inline std::vector<DumpNode> dump_nodes(const std::string& path, double& TIME, double* DT = nullptr) {
    std::istringstream in(test::read_file(path));
    std::vector<double> items;
    for (double v; in >> v;) items.push_back(v);
    return dump_nodes_of(items, TIME, DT);
}

// The nodes of the direct-access flow dump PATH: the same items as the text form, each a raw
// little-endian double, in records of 2048 bytes (the last one padded).
inline std::vector<DumpNode> direct_dump_nodes(const std::string& path, double& TIME, double* DT = nullptr) {
    const std::string bytes = test::read_file(path);
    std::vector<double> items(bytes.size() / sizeof(double));
    std::memcpy(items.data(), bytes.data(), items.size() * sizeof(double));
    return dump_nodes_of(items, TIME, DT);
}

}  // namespace test
