// Test support: bostra's PostScript plot files (print/<name>) as Ghostscript renders them, and
// the page mapping of the plot layer: a window point (x, y) in pixels of a drawing size WSIZE
// is the page point (550 - 550 y / WSIZE, 550 x / WSIZE), moved by the file's prolog to
// (50, 50) points.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ghostscript.hpp"

namespace test {

// A point of the rendered page, in points from its bottom left.
struct PagePoint {
    double x = 0;
    double y = 0;
};

// Pixel (PX, PY) of the window (origin at the bottom left) of drawing size WSIZE.
inline PagePoint page_of_pixel(double PX, double PY, double WSIZE) {
    return {50 + 550 - PY * 550 / WSIZE, 50 + PX * 550 / WSIZE};
}

// Window percentages (X, Y).
inline PagePoint page_of_percent(double X, double Y) { return {50 + 550 * (1 - Y / 100), 50 + 550 * X / 100}; }

// The lines of a text file.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream f(path);
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
}

// Whether FILE is a PostScript page that Ghostscript runs without a message and whose marks
// lie on a letter page.
inline ::testing::AssertionResult renders(const std::string& file) {
    const GsRun r = gs_nullpage(file);
    if (r.status != 0 || !r.err.empty() || !r.out.empty())
        return ::testing::AssertionFailure() << file << ": gs status " << r.status << ", " << r.out << r.err;
    const auto box = gs_bbox(file);
    if (!box) return ::testing::AssertionFailure() << file << ": nothing marked";
    if (box->x1 < 0 || box->y1 < 0 || box->x2 > 612 || box->y2 > 792)
        return ::testing::AssertionFailure() << file << ": marks off the page: " << box->x1 << " " << box->y1 << " "
                                             << box->x2 << " " << box->y2;
    return ::testing::AssertionSuccess();
}

// The grey (0 to 255) of a rendered page at P; -1 when the point is off the page or not grey.
inline int grey_at(const Page& page, PagePoint p) {
    const std::array<int, 3> c = page.at(p.x, p.y);
    if (c[0] < 0 || c[0] != c[1] || c[1] != c[2]) return -1;
    return c[0];
}

// A path of a plot file: its points in page units as the file writes them (before the prolog's
// move), whether it was closed, and the grey it was filled with (-1: not filled).
struct PsPath {
    std::vector<std::array<double, 2>> pts;
    bool closed = false;
    double grey = -1;
};

// The paths of the point records of a plot file (x y m|n|d|c), with the fills that follow them
// ("g s"). Text records are skipped.
inline std::vector<PsPath> ps_paths(const std::string& path) {
    std::vector<PsPath> out;
    PsPath cur;
    bool open = false;
    auto number = [](const std::string& t, double& v) {
        std::istringstream in(t);
        return static_cast<bool>(in >> v) && in.eof();
    };
    for (const std::string& line : file_lines(path)) {
        if (line.find('(') != std::string::npos) continue;
        std::istringstream in(line);
        std::vector<std::string> tok;
        for (std::string t; in >> t;) tok.push_back(t);
        for (std::size_t i = 0; i < tok.size(); ++i) {
            double x = 0, y = 0;
            if (i + 2 < tok.size() && number(tok[i], x) && number(tok[i + 1], y) && tok[i + 2].size() == 1) {
                const char l = tok[i + 2][0];
                if (l == 'm' || l == 'n') {
                    if (open && cur.pts.size() > 1) out.push_back(cur);
                    cur = PsPath{};
                    open = true;
                }
                if (l == 'm' || l == 'n' || l == 'd' || l == 'c') cur.pts.push_back({x, y});
                if (l == 'c') {
                    cur.closed = true;
                    out.push_back(cur);
                    cur = PsPath{};
                    open = false;
                }
                i += 2;
            } else if (i + 1 < tok.size() && number(tok[i], x) && tok[i + 1] == "s") {
                if (!out.empty() && out.back().closed) out.back().grey = x;
                ++i;
            }
        }
    }
    if (open && cur.pts.size() > 1) out.push_back(cur);
    return out;
}

// The signed area of a closed path's points (the last point repeating the first or not).
inline double ps_area(const std::vector<std::array<double, 2>>& P) {
    double a = 0;
    for (std::size_t i = 0; i < P.size(); ++i) {
        const auto& p = P[i];
        const auto& q = P[(i + 1) % P.size()];
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

}  // namespace test
