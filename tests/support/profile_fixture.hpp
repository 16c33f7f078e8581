// Test support for the profile plots, the profile dump and the x-y plot: profiles written
// into the profile table, and the line segments of a PostScript plot file mapped back to the
// world coordinates of the plot that wrote it.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"

namespace test {

// A fresh profile table with one profile (named NAME, or by number when NAME is empty) of the
// sides (element, side) in order; it is the current profile. Returns its number.
inline int make_profile(const std::string& NAME, const std::vector<std::pair<int, int>>& SIDES) {
    bostra::cprofs();
    auto& p = bostra::cprofi;
    const int e0 = p.IPFREE;
    const int n = static_cast<int>(SIDES.size());
    // The chain takes n + 1 free entries in order; the last one stays empty.
    int e = e0;
    for (int k = 0; k < n; ++k) {
        p.IPELEM(e) = SIDES[static_cast<std::size_t>(k)].first;
        p.IPSIDE(e) = SIDES[static_cast<std::size_t>(k)].second;
        e = p.IPNEXT(e);
    }
    const int tail = e;
    p.IPFREE = p.IPNEXT(tail);
    p.IPNEXT(tail) = 0;
    p.IPELEM(tail) = 0;
    p.IPSIDE(tail) = 0;
    p.NPROF = 1;
    p.IPHEAD(1) = e0;
    p.IPTAIL(1) = tail;
    p.PRFNAM(1) = rt::Text8(NAME);
    p.IPROFC = 1;
    return 1;
}

struct WorldSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The segments drawn into a PostScript plot file (moves, draws and closing draws of its point
// records), mapped back to world coordinates with the scaling of the last plot (iscaler) and
// the drawing size WSIZE: a file point (a, b) is the window pixel (b W / 550, (550 - a) W / 550).
inline std::vector<WorldSegment> world_segments(const std::string& file) {
    const double W = bostra::wsize.WSIZE;
    const auto& s = bostra::iscaler;
    std::vector<WorldSegment> out;
    std::ifstream in(file);
    double cx = 0, cy = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream toks(line);
        std::vector<std::string> t;
        for (std::string w; toks >> w;) t.push_back(w);
        if (t.empty() || t.size() % 3 != 0) continue;
        bool points = true;
        for (std::size_t i = 2; i < t.size(); i += 3) points &= t[i] == "m" || t[i] == "n" || t[i] == "d" || t[i] == "c";
        if (!points) continue;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const double a = std::stod(t[i]), b = std::stod(t[i + 1]);
            const double px = b * W / 550, py = (550 - a) * W / 550;
            const double x = (px - s.XOFF) / s.SX, y = (py - s.YOFF) / s.SY;
            if (t[i + 2] == "d" || t[i + 2] == "c") out.push_back({cx, cy, x, y});
            cx = x, cy = y;
        }
    }
    return out;
}

// The world length of the file's rounding (0.05 page units) along x and along y.
inline std::pair<double, double> world_rounding() {
    const double W = bostra::wsize.WSIZE;
    return {0.05 * W / 550 / std::abs(bostra::iscaler.SX), 0.05 * W / 550 / std::abs(bostra::iscaler.SY)};
}

}  // namespace test
