// The shipped mesh-generator examples: each run writes its mesh to a .grid file, and the mesh
// it holds is checked against the geometry the deck describes: counter-clockwise elements,
// conforming sides, boundary numbers by the line each boundary side lies on, and the area.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "support/bostra_gridfile.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace {

namespace fs = std::filesystem;

struct Pt {
    double x, y;
};

// Runs the example NAME in a fresh folder and returns its grid file GRID.
test::GridText run_generator_example(const std::string& name, const std::string& grid) {
    fs::copy(fs::path(FE2D_SOURCE_DIR) / "examples" / name, fs::current_path(), fs::copy_options::recursive);
    for (const char* dir : {"decks", "DECKS", "data"}) fs::create_directories(dir);
    const auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(grid)) << r.out;
    return test::parse_grid(test::read_file(grid));
}

// The faults of the mesh in G; BOUNDARY(p, q) is the number the side from p to q must carry.
// AREA gets the sum of the element areas.
std::string check_generator_mesh(const test::GridText& g, const std::function<int(Pt, Pt)>& BOUNDARY, double& AREA) {
    std::ostringstream f;
    auto at = [&g](int nick) { return Pt{std::stod(g.nodes.at(nick / 100).first), std::stod(g.nodes.at(nick / 100).second)}; };
    std::map<std::pair<int, int>, int> sides;  // (from, to) node -> element
    AREA = 0;
    for (const auto& row : g.elements) {
        const int e = row[0];
        double a = 0;
        for (int k = 0; k < 4; ++k) {
            const Pt p = at(row[static_cast<std::size_t>(2 + (k + 3) % 4)]), q = at(row[static_cast<std::size_t>(2 + k)]),
                     r = at(row[static_cast<std::size_t>(2 + (k + 1) % 4)]);
            // The Jacobian of the bilinear map at each corner.
            if ((r.x - q.x) * (p.y - q.y) - (r.y - q.y) * (p.x - q.x) <= 0) f << "element " << e << ": corner " << k + 1 << " not convex\n";
            a += q.x * r.y - r.x * q.y;
            sides[{row[static_cast<std::size_t>(2 + k)] / 100, row[static_cast<std::size_t>(2 + (k + 1) % 4)] / 100}] = e;
        }
        AREA += a / 2;
    }
    for (const auto& row : g.elements) {
        const int e = row[0];
        for (int k = 0; k < 4; ++k) {
            const int n1 = row[static_cast<std::size_t>(2 + k)] / 100, n2 = row[static_cast<std::size_t>(2 + (k + 1) % 4)] / 100;
            const int neig = g.neig[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(k)];
            const auto across = sides.find({n2, n1});
            if (across != sides.end()) {
                if (neig != across->second) f << "element " << e << " side " << k + 1 << ": neighbour " << neig << " not " << across->second << "\n";
            } else {
                const int want = BOUNDARY(at(100 * n1), at(100 * n2));
                if (neig != -want) f << "element " << e << " side " << k + 1 << ": " << neig << " not " << -want << "\n";
            }
        }
    }
    return f.str();
}

TEST(BostraGeneratorExamples, TheRampFromTwoRegions) {
    test::TempDir dir;
    const test::GridText g = run_generator_example("bostra-ramp", "ramp.grid");
    EXPECT_EQ(g.nrelem, 64);
    EXPECT_EQ(g.nrnode, 9 * 5 * 2 - 5);  // the common edge merged
    auto on = [](Pt p, double x0, double y0, double x1, double y1) {
        return std::abs((x1 - x0) * (p.y - y0) - (y1 - y0) * (p.x - x0)) < 1e-12 && p.x >= std::min(x0, x1) - 1e-12 &&
               p.x <= std::max(x0, x1) + 1e-12 && p.y >= std::min(y0, y1) - 1e-12 && p.y <= std::max(y0, y1) + 1e-12;
    };
    auto boundary = [&on](Pt p, Pt q) {
        const double lines[5][4] = {{0, 0, 2, 0}, {2, 0, 4, 0.5}, {4, 0.5, 4, 1}, {0, 1, 4, 1}, {0, 0, 0, 1}};
        for (int b = 0; b < 5; ++b)
            if (on(p, lines[b][0], lines[b][1], lines[b][2], lines[b][3]) && on(q, lines[b][0], lines[b][1], lines[b][2], lines[b][3]))
                return b + 1;
        return 0;
    };
    double area = 0;
    EXPECT_EQ(check_generator_mesh(g, boundary, area), "");
    EXPECT_DOUBLE_EQ(area, 3.5);
}

TEST(BostraGeneratorExamples, TheBumpsMeshReadFromAGridFile) {
    test::TempDir dir;
    const test::GridText g = run_generator_example("bostra-gridfile", "bump.grid");
    EXPECT_EQ(g.nrelem, 48);
    // The coordinates as the file has them, bit for bit.
    std::istringstream in(test::read_file("data/bump"));
    int nn = 0, ne = 0;
    std::string rest;
    in >> nn >> ne;
    std::getline(in, rest);
    ASSERT_EQ(nn, g.nrnode);
    std::vector<Pt> file(static_cast<std::size_t>(nn) + 1);
    for (int n = 1; n <= nn; ++n) {
        int k = 0;
        in >> k >> file[static_cast<std::size_t>(n)].x >> file[static_cast<std::size_t>(n)].y;
        EXPECT_EQ(std::stod(g.nodes.at(n).first), file[static_cast<std::size_t>(n)].x);
        EXPECT_EQ(std::stod(g.nodes.at(n).second), file[static_cast<std::size_t>(n)].y);
    }
    auto boundary = [](Pt p, Pt q) {
        if (p.x == 3 && q.x == 3) return 2;
        if (p.x == 0 && q.x == 0) return 4;
        if (p.y == 1 && q.y == 1) return 3;
        return 1;
    };
    double area = 0;
    EXPECT_EQ(check_generator_mesh(g, boundary, area), "");
    // The polygon of the boundary nodes, counter-clockwise: the lower wall, then the top.
    double polygon = 0;
    std::vector<Pt> ring;
    for (int i = 1; i <= 13; ++i) ring.push_back(file[static_cast<std::size_t>(i)]);
    for (int i = 13; i >= 1; --i) ring.push_back(file[static_cast<std::size_t>(4 * 13 + i)]);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Pt p = ring[i], q = ring[(i + 1) % ring.size()];
        polygon += (p.x * q.y - q.x * p.y) / 2;
    }
    EXPECT_NEAR(area, polygon, 1e-12);
    EXPECT_LT(polygon, 3.0);  // the bump takes some of the channel
}

}  // namespace
