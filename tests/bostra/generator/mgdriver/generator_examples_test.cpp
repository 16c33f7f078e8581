// The GEOMETRY part of the shipped generator examples, run in the test: the generator's mesh
// checked when BOUNDARY has closed it, the data base checked against it after the hand-over,
// and the curves the boundaries keep for refinement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_gencheck.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"

namespace generator_examples_test {

namespace fs = std::filesystem;

struct ExampleRun {
    std::string gencheck, handover, terminal;
    int status = 0;
};

// The GEOMETRY lines of the example's deck, with a PLOT before BOUNDARY and one before the
// END of GEOMETRY: the first keeps the generator's mesh before the closing passes, the second
// checks the closed mesh and keeps it for the check of the hand-over that END makes.
ExampleRun run_example_geometry(const std::string& name, const std::string& deck, int euler) {
    const fs::path src = fs::path(FE2D_SOURCE_DIR) / "examples" / name;
    std::istringstream in(test::read_file((src / "decks" / deck).string()));
    std::string line, geometry;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "GEOMETRY") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line == "BOUNDARY" || line.starts_with("END,GRID=")) geometry += "PLOT\n";
        geometry += line + "\n";
        if (line.starts_with("END,GRID=")) break;
    }
    bostra::reset_run_state();
    bostra::cnodix = {};
    bostra::idfc = {};
    bostra::locals = {};
    bostra::trans = {};
    bostra::csetgeom = {};
    test::Project p("case1", geometry);
    if (fs::exists(src / "data")) fs::copy(src / "data", "data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    bostra::install_generator_services();
    ExampleRun r;
    test::GeneratorSnapshot before, closed;
    int plots = 0;
    bostra::plot_services() = {};
    bostra::plot_services().graphm = [&](int) {
        if (++plots == 1) {
            before = test::generator_snapshot();
        } else {
            r.gencheck = test::check_generated_mesh(before, euler);
            closed = test::generator_snapshot();
        }
    };
    rt::TerminalRedirect term(test::go_lines(5));
    int IFIRST = 0;
    r.status = test::stop_status([&IFIRST] { bostra::setgeom(IFIRST); });
    r.terminal = term.output();
    EXPECT_EQ(plots, 2) << r.terminal;
    r.handover = test::check_handed_over(closed);
    return r;
}

// The curve of boundary NB: its kind (1 ellipse, 2 spline) and its line's point count.
std::pair<int, int> boundary_curve(int NB) {
    const int code = bostra::cgeomtyp.IBCURV(NB);
    if (code == 0) return {0, 0};
    return {code % 100, bostra::cgeomtyp.NPCURV(code / 100)};
}

double bump(double x) { return x < 1 || x > 2 ? 0 : 0.1 * std::pow(std::sin(std::numbers::pi * (x - 1)), 2); }

TEST(GeneratorExamples, TheBumpKeepsItsSplineAndRefinesOntoIt) {
    const ExampleRun r = run_example_geometry("bostra-bump", "bump.com", 1);
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.gencheck, "");
    EXPECT_EQ(r.handover, "");
    EXPECT_EQ(bostra::cdata.nrelin, 24 * 8);
    EXPECT_EQ(bostra::cdata.NRNODE, 25 * 9);
    // The polygon of the boundary nodes: the channel less the bump's chords.
    double lower = 0;
    for (int n = 1; n < 25; ++n) {
        const double x0 = bostra::cnode.XNODE(1, n), x1 = bostra::cnode.XNODE(1, n + 1);
        lower += (x1 - x0) * (bostra::cnode.XNODE(2, n) + bostra::cnode.XNODE(2, n + 1)) / 2;
    }
    EXPECT_EQ(test::check_dbase({.area = 3.0 - lower}), "");
    // The bump is a spline through its nine points; the straight walls keep no curve.
    EXPECT_EQ(boundary_curve(5), (std::pair<int, int>{2, 9}));
    for (int nb : {1, 2, 3, 4}) EXPECT_EQ(boundary_curve(nb), (std::pair<int, int>{0, 0})) << nb;
    // The wall nodes lie on the bump: the spline through its points is close to it.
    for (int n = 1; n <= 25; ++n)
        EXPECT_NEAR(bostra::cnode.XNODE(2, n), bump(bostra::cnode.XNODE(1, n)), 2e-4) << n;

    // Refining the element on the bump's steepest part puts the new wall node on the curve,
    // not on the chord between its neighbours.
    bostra::ceqsys.NREQNS = 1;
    bostra::install_elem_services();
    rt::TerminalRedirect quiet("");
    int steep = 0;  // the element whose first corner is wall node 11, at x = 1.25
    for (int e = 1; e <= bostra::cdata.nrelin; ++e)
        if (bostra::celem.nick(1, e) == 1101) steep = e;
    ASSERT_EQ(steep, 81);  // the elements run up the columns
    bostra::refine(steep, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kMaxDofs);
    ASSERT_EQ(test::check_dbase({}), "");
    const int fresh = bostra::cdata.NRNODE;
    int wall = 0;
    for (int n = 25 * 9 + 1; n <= fresh; ++n)
        if (bostra::cnode.XNODE(2, n) < 0.2 && bostra::cnode.XNODE(1, n) > 1.25 && bostra::cnode.XNODE(1, n) < 1.375)
            wall = n;
    ASSERT_NE(wall, 0);
    const double x = bostra::cnode.XNODE(1, wall), y = bostra::cnode.XNODE(2, wall);
    // The spline recorded for boundary 5, fitted again through its points: the new node lies
    // on it (the closest of many points of the curve, then a ternary search about it).
    const int line = bostra::cgeomtyp.IBCURV(5) / 100, first = bostra::cgeomtyp.IPCURV(line);
    const int N = bostra::cgeomtyp.NPCURV(line), K = static_cast<int>(bostra::cgeomtyp.RCURV(first));
    rt::Arr2<double, 100, 2> P, WORK;
    for (int i = 1; i <= N; ++i) {
        P(i, 1) = bostra::cgeomtyp.RCURV(first + 2 * i - 1);
        P(i, 2) = bostra::cgeomtyp.RCURV(first + 2 * i);
    }
    auto& g = bostra::generator_services();
    double total = 0;
    g.prepare(N, K, total, std::as_const(P).view(), WORK.view());
    auto distance = [&](double t) {
        double px = 0, py = 0;
        g.bspline(N, K, t, px, py, std::as_const(WORK).view());
        return std::hypot(px - x, py - y);
    };
    const int samples = 4000;
    double best = 0;
    for (int k = 0; k <= samples; ++k)
        if (distance(total * k / samples) < distance(best)) best = total * k / samples;
    double lo = std::max(0.0, best - total / samples), hi = std::min(total, best + total / samples);
    for (int it = 0; it < 100; ++it) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (distance(a) < distance(b))
            hi = b;
        else
            lo = a;
    }
    EXPECT_LT(distance((lo + hi) / 2), 1e-9);
    // Not on the chord between the element's corners, which the spline leaves by 2.5E-3 there,
    // and close to the bump the points describe.
    const double chord = bostra::cnode.XNODE(2, 11) + (x - 1.25) / 0.125 * (bostra::cnode.XNODE(2, 12) - bostra::cnode.XNODE(2, 11));
    EXPECT_GT(std::abs(y - chord), 2e-3);
    EXPECT_NEAR(y, bump(x), 2e-3);
}

TEST(GeneratorExamples, TheAirfoilsOGridIsClosedAtItsSeam) {
    const ExampleRun r = run_example_geometry("bostra-airfoil", "airfoil.com", 0);
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.gencheck, "");
    EXPECT_EQ(r.handover, "");
    // 33 x 9 lattice points, the seam's 9 merged.
    EXPECT_EQ(bostra::cdata.nrelin, 32 * 8);
    EXPECT_EQ(bostra::cdata.NRNODE, 32 * 9);
    EXPECT_EQ(boundary_curve(1), (std::pair<int, int>{2, 41}));
    EXPECT_EQ(boundary_curve(2), (std::pair<int, int>{1, -5}));
    // The ring's area is that of the far field's polygon less the body's, each polygon made of
    // its boundary's nodes in the order of their angle about the body's middle.
    auto polygon = [](int NB) {
        std::vector<std::pair<double, int>> ring;
        for (int e = 1; e <= bostra::cdata.nrelin; ++e)
            for (int k = 1; k <= 4; ++k) {
                if (bostra::cneig.NEIG(k, e) != -NB) continue;
                const int n = bostra::celem.nick(k, e) / 100;
                ring.emplace_back(std::atan2(bostra::cnode.XNODE(2, n), bostra::cnode.XNODE(1, n) - 0.5), n);
            }
        std::sort(ring.begin(), ring.end());
        double a = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const int p = ring[i].second, q = ring[(i + 1) % ring.size()].second;
            a += bostra::cnode.XNODE(1, p) * bostra::cnode.XNODE(2, q) - bostra::cnode.XNODE(1, q) * bostra::cnode.XNODE(2, p);
        }
        return std::make_pair(ring.size(), a / 2);
    };
    const auto body = polygon(1), far = polygon(2);
    EXPECT_EQ(body.first, 32u);
    EXPECT_EQ(far.first, 32u);
    EXPECT_GT(body.second, 0.1);
    EXPECT_EQ(test::check_dbase({.area = far.second - body.second, .curves = true, .curve_tol = 1e-9}), "");
}

}  // namespace generator_examples_test
