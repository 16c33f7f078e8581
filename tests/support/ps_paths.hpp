// Test support: the filled polygons and the drawn segments of a PostScript plot file of the
// plot layer, read from its path records (points in page units before the prolog's move to
// (50, 50)), and the way back from page units to the world points of a plot.
#pragma once

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

struct PsPolygon {
    std::vector<std::array<double, 2>> points;
    double grey = 0;
};
struct PsSegment {
    std::array<double, 2> a{}, b{};
};
struct PsPaths {
    std::vector<PsPolygon> fills;     // in the order of the file
    std::vector<PsSegment> segments;  // every piece drawn from a move or a point of a path
};

// Reads the path records of FILE: "x y n" (a new path), "x y m" (a move), "x y d" (a line to),
// "x y c" (a line to and close), "g s" (fill the path with grey g).
inline PsPaths ps_path_records(const std::string& file) {
    PsPaths out;
    std::ifstream in(file);
    std::vector<double> nums;
    std::vector<std::array<double, 2>> path;
    std::array<double, 2> pen{};
    bool body = false;
    for (std::string line; std::getline(in, line);) {
        if (!body) {
            body = line.find("translate newpath") != std::string::npos;
            continue;
        }
        std::istringstream words(line);
        for (std::string w; words >> w;) {
            char* end = nullptr;
            const double v = std::strtod(w.c_str(), &end);
            if (end != w.c_str() && *end == '\0') {
                nums.push_back(v);
                continue;
            }
            const bool point = nums.size() >= 2 && w.size() == 1;
            const std::array<double, 2> p = point ? std::array<double, 2>{nums[nums.size() - 2], nums.back()}
                                                  : std::array<double, 2>{};
            if (point && (w == "n" || w == "m")) {
                if (w == "n") path.clear();
                path.push_back(p);
                pen = p;
            } else if (point && (w == "d" || w == "c")) {
                out.segments.push_back({pen, p});
                path.push_back(p);
                pen = p;
            } else if (w == "s" && !nums.empty()) {
                out.fills.push_back({path, nums.back()});
                path.clear();
            }
            nums.clear();
        }
    }
    return out;
}

// The world point at page point (PX, PY) of the file's records, for the page scaling S of the
// plot (bostra's lscale: origin OX, OY and scales SX, SY).
template <class Scale>
std::array<double, 2> world_of_page(double PX, double PY, const Scale& S) {
    return {(PY - S.OX) / S.SX, (550 - PX - S.OY) / S.SY};
}

}  // namespace test
