// Test support: the paths of a bostra PostScript plot file read back from its point records
// ("x y n" starts a path with a stroke of the previous one, "x y m" moves, "x y d" draws,
// "x y c" draws and closes, "g s" fills the closed path with grey g), and the page points
// mapped back to world coordinates through the page scale of the last plot (lscale).
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/display/laser/plot_blocks.hpp"
#include "support/plot_file.hpp"

namespace test {

struct FilePoint {
    double x = 0, y = 0;
};

struct FilePaths {
    // Filled polygons with their grey.
    struct Fill {
        std::vector<FilePoint> points;
        double grey = 0;
    };
    std::vector<Fill> fills;
    // Straight pieces drawn by a move and a draw, in the file's order.
    struct Segment {
        FilePoint a, b;
    };
    std::vector<Segment> segments;
};

// Reads the point records of FILE (text records are skipped). Points are page points. A path
// that is not closed is a chain of segments (a move that came after 500 calls starts with "n").
inline FilePaths file_paths(const std::string& file) {
    FilePaths out;
    std::vector<FilePoint> path;
    bool closed = false;
    const auto finish = [&] {
        if (!closed)
            for (std::size_t i = 1; i < path.size(); ++i) out.segments.push_back({path[i - 1], path[i]});
        path.clear();
        closed = false;
    };
    std::vector<double> nums;
    for (const std::string& line : file_lines(file)) {
        if (line.find('(') != std::string::npos || line.find("def") != std::string::npos) continue;
        std::istringstream in(line);
        for (std::string tok; in >> tok;) {
            char* end = nullptr;
            const double v = std::strtod(tok.c_str(), &end);
            if (end != tok.c_str() && *end == '\0') {
                nums.push_back(v);
                continue;
            }
            if ((tok == "m" || tok == "n" || tok == "d" || tok == "c") && nums.size() >= 2) {
                const FilePoint p{nums[nums.size() - 2], nums[nums.size() - 1]};
                if (tok == "m" || tok == "n") finish();
                path.push_back(p);
                if (tok == "c") closed = true;
            } else if (tok == "s" && !nums.empty()) {
                if (closed) out.fills.push_back({path, nums.back()});
                path.clear();
                closed = false;
            } else {
                finish();
            }
            nums.clear();
        }
    }
    finish();
    return out;
}

// The world point of page point P of the last plot (the inverse of the writer's mapping).
inline FilePoint world_of_page(FilePoint p) {
    const auto& s = bostra::lscale;
    return {(p.y - s.OX) / s.SX, (550 - p.x - s.OY) / s.SY};
}

// The area of a polygon (positive either way round).
inline double polygon_area(const std::vector<FilePoint>& poly) {
    double a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const FilePoint& p = poly[i];
        const FilePoint& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) / 2;
}

}  // namespace test
