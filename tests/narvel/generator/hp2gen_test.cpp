// The initial mesh generator: meshes worked out by hand, structural invariants, element maps
// against the figure maps of the geometry model, areas, and refused input.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gen_fixture.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/figures/lattice.hpp"

using gentest::E;
using gentest::has;
using gentest::N;
using gentest::Rect;
using gentest::Section;
using gentest::Tri;

namespace {

geomtest::Model unit_square() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({1.0, 1.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_rectangle({1, 2, 3, 4});
    return m;
}

// The unit square split along its diagonal (curve 5, from (0,0) to (1,1)) into two triangles.
geomtest::Model square_of_two_triangles() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({1.0, 1.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_curve(1, 3);
    m.add_triangle({1, 2, -5});
    m.add_triangle({5, 3, 4});
    return m;
}

// The unit square (rectangle 1) and the triangle (1,1), (1,0), (2,0.5) (triangle 1) sharing
// curve 2 (x = 1), which is side 2 of the rectangle and, reversed, side 1 of the triangle.
geomtest::Model square_and_triangle() {
    geomtest::Model m = unit_square();
    m.add_point({2.0, 0.5});
    m.add_curve(2, 5);
    m.add_curve(5, 3);
    m.add_triangle({-2, 5, 6});
    return m;
}

// K unit squares side by side along the x axis (rectangles 1..K).
geomtest::Model strip(int K) {
    geomtest::Model m;
    for (int i = 0; i <= K; ++i) m.add_point({double(i), 0.0});
    for (int i = 0; i <= K; ++i) m.add_point({double(i), 1.0});
    auto bottom = [](int i) { return i + 1; };      // point (i, 0)
    auto top = [K](int i) { return K + 2 + i; };    // point (i, 1)
    std::vector<int> b, t, v;
    for (int i = 1; i <= K; ++i) b.push_back(m.add_curve(bottom(i - 1), bottom(i)));
    for (int i = 1; i <= K; ++i) t.push_back(m.add_curve(top(i), top(i - 1)));
    for (int i = 0; i <= K; ++i) v.push_back(m.add_curve(bottom(i), top(i)));
    for (int i = 1; i <= K; ++i)
        m.add_rectangle({b[static_cast<std::size_t>(i - 1)], v[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(i - 1)],
                         -v[static_cast<std::size_t>(i - 1)]});
    return m;
}

std::array<double, 2> xy(int nod) { return {N(nod).coord(1, 1), N(nod).coord(2, 1)}; }

void expect_at(int nod, double x, double y) {
    EXPECT_NEAR(N(nod).coord(1, 1), x, 1e-14) << "node " << nod;
    EXPECT_NEAR(N(nod).coord(2, 1), y, 1e-14) << "node " << nod;
}

TEST(Hp2gen, OneTriangleOfOrderOneOnDirichletSides) {
    test::TempDir dir;
    Section s;
    s.tri = {{1, 1, 111}};
    auto o = gentest::run(projtest::straight_triangle(), s);
    ASSERT_EQ(o.status, -1) << o.term;
    const auto& ds = narvel::data_structure2D;
    EXPECT_EQ(ds.NRELIS, 1);
    EXPECT_EQ(ds.NRELES, 1);
    EXPECT_EQ(ds.NRNODS, 7);
    EXPECT_EQ(E(1).type, "trian");
    EXPECT_EQ(E(1).nfather, -10001);
    EXPECT_EQ(E(1).bcond, 111);
    EXPECT_EQ(E(1).kindrf, 0);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(E(1).nodes(k), k);
    for (int s2 = 1; s2 <= 3; ++s2) EXPECT_EQ(E(1).neig(s2), 0);
    const char* types[] = {"vert", "vert", "vert", "msid", "msid", "msid", "mdlt"};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(N(k).type, types[k - 1]) << k;
        EXPECT_EQ(N(k).order, 1) << k;
        EXPECT_EQ(N(k).bcond, k <= 6 ? 1 : 0) << k;
    }
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(narvel::chp2gen.IBCPNT(i), 1);
        EXPECT_EQ(narvel::chp2gen.IBCCUR(i), 1);
    }
    expect_at(1, 0.0, 0.0);
    expect_at(2, 2.0, 0.5);
    expect_at(3, 0.5, 1.5);
    // The middle node of order 1 has no coefficients; a mid-side node of order 1 no geometry.
    EXPECT_EQ(N(7).zdofs.cols(), 0);
    EXPECT_EQ(N(4).coord.cols(), 0);
    // Dirichlet data of the constant field along each side, taken from the end with the
    // smaller node number to the larger: curve 3 runs from point 3 to point 1, so its data
    // belong to the direction 1 -> 3.
    const int ends[3][2] = {{1, 2}, {2, 3}, {1, 3}};
    for (int c = 1; c <= 3; ++c) {
        const auto a = xy(ends[c - 1][0]), b = xy(ends[c - 1][1]);
        const double u = gentest::EX * (b[0] - a[0]) + gentest::EY * (b[1] - a[1]);
        const auto& z = N(3 + c).zdofs;
        ASSERT_EQ(z.cols(), 3);
        EXPECT_NEAR(z(1, 1).real(), u, 1e-12) << "curve " << c;
        EXPECT_NEAR(z(1, 2).real(), u, 1e-12) << "curve " << c;
        EXPECT_EQ(z(1, 3), std::complex<double>(0.0));
    }
    // Vertex nodes carry a zero solution.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(N(k).zdofs(1, 1), std::complex<double>(0.0));
    EXPECT_TRUE(has(o.term, " HP2GEN: NRELES = 1\n")) << o.term;
    EXPECT_TRUE(has(o.term, " NDIMEN, NDIM 2 2\n"));
    EXPECT_TRUE(has(o.term, " SPACE FOR FRONTAL SOLVER, MFRSOL = 5000\n"));
    EXPECT_EQ(narvel::frsolmod.MFRSOL, 5000);
    EXPECT_TRUE(has(o.echo, " INPUT ECHO FROM  hp2gen........................\n"
                            " TRIANGLE ............ 1\n"
                            " NO OF SUBDIVISIONS = 1\n"
                            " ORDER OF APPROXIMATION = 1\n"
                            " BOUNDARY CONDITIONS FLAG = 111\n"
                            " ORDER OF FIGURES :\n"
                            " 11\n"))
        << o.echo;
    EXPECT_TRUE(has(o.echo, " MAXIMUM NUMBER OF NODES     = 500\n MAXIMUM NUMBER OF ELEMENTS  = 200\n"
                            " MAXIMUM NUMBER OF EQUATIONS = 1\n NUMBER OF EQUATIONS = 1\n"));
    EXPECT_TRUE(has(o.term, " NUMBER OF EQUATIONS         = 1\n"));
    gentest::check_structure(1);
}

TEST(Hp2gen, RectangleOfThreeByTwo) {
    test::TempDir dir;
    Section s;
    s.rect = {{3, 2, 22, 0}};
    auto o = gentest::run(unit_square(), s);
    ASSERT_EQ(o.status, -1) << o.term;
    gentest::check_structure(6);
    EXPECT_EQ(E(4).nfather, -10004);
    EXPECT_EQ(E(4).bcond, 0);
    EXPECT_EQ(narvel::chp2gen.NEL1R(1), 1);
    // 4 corners, then 2 + 1 + 2 + 1 vertex nodes inside the curves, then the two inner points
    // in row order.
    EXPECT_EQ(narvel::chp2gen.NOD1R(1), 11);
    expect_at(11, 1.0 / 3.0, 0.5);
    expect_at(12, 2.0 / 3.0, 0.5);
    // Elements run along side 1 first: element 4 is the first of row 2.
    const double corners[4][2] = {{0.0, 0.5}, {1.0 / 3.0, 0.5}, {1.0 / 3.0, 1.0}, {0.0, 1.0}};
    for (int k = 1; k <= 4; ++k) expect_at(gentest::vertex(4, k), corners[k - 1][0], corners[k - 1][1]);
    for (int nel = 1; nel <= 6; ++nel) {
        EXPECT_EQ(E(nel).nfather, -(10000 + nel));
        EXPECT_EQ(N(gentest::middle(nel)).order, 22);
    }
    // Inner vertical edges have order pv, horizontal ones ph: all 2 here, geometry zero (straight).
    for (int n = 1; n <= narvel::data_structure2D.NRNODS; ++n)
        if (N(n).type == "msid") {
            EXPECT_EQ(N(n).order, 2);
            EXPECT_NEAR(N(n).coord(1, 1), 0.0, 1e-14);
            EXPECT_NEAR(N(n).coord(2, 1), 0.0, 1e-14);
        }
    EXPECT_NEAR(gentest::mesh_area(), 1.0, 1e-14);
    EXPECT_LT(gentest::map_deviation(), 1e-14);
}

TEST(Hp2gen, TriangleOfTwoSubdivisions) {
    test::TempDir dir;
    Section s;
    s.tri = {{2, 2, 842}};  // side digits 2, 4, 8
    auto o = gentest::run(projtest::straight_triangle(), s);
    ASSERT_EQ(o.status, -1) << o.term;
    gentest::check_structure(4);
    // Upward (1,1), downward (1,1), upward (2,1), upward (1,2).
    EXPECT_EQ(E(1).bcond, 802);
    EXPECT_EQ(E(2).bcond, 0);
    EXPECT_EQ(E(3).bcond, 42);
    EXPECT_EQ(E(4).bcond, 840);
    EXPECT_EQ(E(2).neig(1), 1);
    EXPECT_EQ(E(2).neig(2), 3);
    EXPECT_EQ(E(2).neig(3), 4);
    // Element 2 is the middle triangle: its vertices are the midpoints (0,1), (1,0), (1,1) of
    // the lattice: (0.25, 0.75), (1.0, 0.25), (1.25, 1.0).
    expect_at(gentest::vertex(2, 1), 0.25, 0.75);
    expect_at(gentest::vertex(2, 2), 1.0, 0.25);
    expect_at(gentest::vertex(2, 3), 1.25, 1.0);
    EXPECT_NEAR(gentest::mesh_area(), 1.375, 1e-14);
    EXPECT_LT(gentest::map_deviation(), 1e-14);
}

// Element e's node list, for comparisons between meshes.
std::vector<int> node_list(int nel) {
    std::vector<int> v;
    for (int k = 1; k <= 9; ++k) v.push_back(E(nel).nodes(k));
    return v;
}

TEST(Hp2gen, FigureOrderChangesElementNumbersButNotNodes) {
    Section s;
    s.tri = {{3, 3, 0}};
    s.rect = {{2, 3, 24, 0}};  // side 2 (curve 2) has N2 = 3 subdivisions and pv = 4
    std::vector<std::vector<int>> first;
    std::vector<std::array<double, 2>> nodes_first;
    for (const std::vector<int>& order : {std::vector<int>{11, 12}, std::vector<int>{12, 11}}) {
        SCOPED_TRACE(order[0]);
        test::TempDir dir;
        s.order = order;
        auto o = gentest::run(square_and_triangle(), s);
        ASSERT_EQ(o.status, -1) << o.term;
        gentest::check_structure(9 + 6);
        EXPECT_NEAR(gentest::mesh_area(), 1.5, 1e-13);
        EXPECT_LT(gentest::map_deviation(), 1e-13);
        const int tri1 = order[0] == 11 ? 1 : 7, rect1 = order[0] == 11 ? 10 : 1;
        EXPECT_EQ(narvel::chp2gen.NEL1T(1), tri1);
        EXPECT_EQ(narvel::chp2gen.NEL1R(1), rect1);
        EXPECT_EQ(E(rect1).nfather, -10001);
        EXPECT_EQ(E(tri1).nfather, -10001);
        EXPECT_EQ(E(tri1).type, "trian");
        EXPECT_EQ(E(rect1).type, "quadr");
        std::vector<std::vector<int>> lists;
        for (int k = 0; k < 9; ++k) lists.push_back(node_list(tri1 + k));
        for (int k = 0; k < 6; ++k) lists.push_back(node_list(rect1 + k));
        std::vector<std::array<double, 2>> nodes;
        for (int n = 1; n <= narvel::data_structure2D.NRNODS; ++n)
            nodes.push_back(N(n).coord.cols() > 0 ? xy(n) : std::array<double, 2>{0, 0});
        if (first.empty()) {
            first = lists;
            nodes_first = nodes;
        } else {
            EXPECT_EQ(lists, first);
            EXPECT_EQ(nodes, nodes_first);
        }
        // The shared curve takes the smaller order, 3 (triangle) against pv = 4.
        for (int k = 0; k < 3; ++k) {
            const int el = narvel::lattice_rect(rect1, 2, 2, k + 1);  // E(2, k+1): side 2 on the curve
            EXPECT_EQ(N(gentest::midside(el, 2)).order, 3);
        }
        // Interior vertical edges of the rectangle have pv = 4, horizontal ones ph = 2.
        EXPECT_EQ(N(gentest::midside(rect1, 2)).order, 4);
        EXPECT_EQ(N(gentest::midside(rect1, 3)).order, 2);
    }
}

TEST(Hp2gen, TwoFiguresShareTheNodesOfTheirCurve) {
    test::TempDir dir;
    Section s;
    s.tri = {{3, 2, 0}, {3, 2, 0}};
    auto o = gentest::run(square_of_two_triangles(), s);
    ASSERT_EQ(o.status, -1) << o.term;
    gentest::check_structure(18);
    // The diagonal (curve 5) has two inner vertex nodes: its points 1/3 and 2/3 from (0,0).
    const int first = narvel::chp2gen.NOD1C(5);
    expect_at(first, 1.0 / 3.0, 1.0 / 3.0);
    expect_at(first + 1, 2.0 / 3.0, 2.0 / 3.0);
    // Triangle 1 has the diagonal as side 3 (against it), triangle 2 as side 1 (along it): the
    // curve's first segment, at (0,0), is the last segment of side 3 of triangle 1, the side 3
    // of its U(1, 1), and side 1 of U(1, 1) in triangle 2; these two elements are neighbours.
    const int a = narvel::lattice_up(1, 3, 1, 1), b = narvel::lattice_up(10, 3, 1, 1);
    EXPECT_EQ(E(a).neig(3), b);
    EXPECT_EQ(E(b).neig(1), a);
    EXPECT_NEAR(gentest::mesh_area(), 1.0, 1e-14);
    EXPECT_LT(gentest::map_deviation(), 1e-14);
}

TEST(Hp2gen, CurvedDomainsConvergeWithTheOrder) {
    constexpr double pi = 3.141592653589793;
    // The area depends on the boundary only and falls fast with the order on both domains. The
    // element maps follow the figure maps as fast on the annulus (an analytic polar map); the
    // blended map of the curved triangle is not smooth at the corner opposite its curved side,
    // and there they only keep falling. A side coefficient taken in the wrong direction stops
    // both at about 1e-3 from order 3 on.
    struct Case {
        const char* name;
        geomtest::Model (*model)();
        double area;
        bool triangle;
        double map_factor, last_area, last_map;  // the last errors: at order 5 (quadrilaterals), 6 (triangles)
    };
    const Case cases[] = {
        {"quarter annulus", projtest::quarter_annulus, 0.75 * pi, false, 0.1, 1e-10, 1e-6},
        {"quarter disc", projtest::quarter_disc, 0.25 * pi, true, 0.9, 1e-12, 1e-4},
    };
    for (const auto& c : cases) {
        double last_area = 1.0, last_map = 1.0;
        // Quadrilaterals reach order 5, triangles order 7.
        const int last = c.triangle ? 6 : 5;
        for (int p = 1; p <= last; ++p) {
            SCOPED_TRACE(std::string(c.name) + " order " + std::to_string(p));
            test::TempDir dir;
            Section s;
            if (c.triangle)
                s.tri = {{2, p, 0}};
            else
                s.rect = {{2, 2, 11 * p, 0}};
            auto o = gentest::run(c.model(), s);
            ASSERT_EQ(o.status, -1) << o.term;
            gentest::check_structure(4);
            double mindet = 0;
            const double area_error = std::abs(gentest::mesh_area(&mindet) - c.area);
            const double map_error = gentest::map_deviation();
            EXPECT_GT(mindet, 0.0);
            if (p > 1) {
                EXPECT_LT(area_error, 0.05 * last_area);
                EXPECT_LT(map_error, c.map_factor * last_map);
            }
            last_area = std::max(area_error, 1e-15);
            last_map = map_error;
            if (p == last) {
                EXPECT_LT(area_error, c.last_area);
                EXPECT_LT(map_error, c.last_map);
            }
        }
    }
}

#ifdef FE2D_SOURCE_DIR
TEST(Hp2gen, ShippedExamples) {
    constexpr double pi = 3.141592653589793;
    struct Case {
        const char* folder;
        int elements;
        double area, tolerance;
    };
    const Case cases[] = {
        {"narvel-square", 2 * 4, 1.0, 1e-14},
        {"narvel-strip", 4 * 2, 2.0, 1e-14},
        {"narvel-annulus", 2 * 3, 0.75 * pi, 1e-5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string input =
            test::read_file(std::filesystem::path(FE2D_SOURCE_DIR) / "examples" / c.folder / "files" / "input");
        ASSERT_FALSE(input.empty());
        test::TempDir dir;
        auto o = gentest::run_input(input);
        ASSERT_EQ(o.status, -1) << o.term;
        gentest::check_structure(c.elements);
        EXPECT_NEAR(gentest::mesh_area(), c.area, c.tolerance);
        EXPECT_LT(gentest::map_deviation(), 10 * c.tolerance);
    }
}
#endif

TEST(Hp2gen, ExactlyFullTables) {
    test::TempDir dir;
    Section s;
    s.rect = {{2, 2, 11, 0}};
    s.maxeles = 4;
    s.maxnods = 9 + 12 + 4;  // vertices, mid-side and middle nodes
    auto o = gentest::run(unit_square(), s);
    ASSERT_EQ(o.status, -1) << o.term;
    EXPECT_EQ(narvel::data_structure2D.NPELES, 0);
    EXPECT_EQ(narvel::data_structure2D.NPNODS, 0);
    gentest::check_structure(4);

    // One node short: the last middle node finds no room.
    s.maxnods -= 1;
    o = gentest::run(unit_square(), s);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(has(o.term, " ERROR IN NODGEN! NO ROOM FOR A NEW NODE!!! 25\n")) << o.term;
}

TEST(Hp2gen, FreeChainsAfterTheInitialMesh) {
    test::TempDir dir;
    Section s;
    s.tri = {{1, 1, 0}};
    s.maxeles = 5;
    s.maxnods = 10;
    auto o = gentest::run(projtest::straight_triangle(), s);
    ASSERT_EQ(o.status, -1) << o.term;
    const auto& ds = narvel::data_structure2D;
    EXPECT_EQ(ds.NPELES, 2);
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(E(k).nfather, k < 5 ? k + 1 : 0);
    EXPECT_EQ(ds.NPNODS, 8);
    for (int k = 8; k <= 10; ++k) EXPECT_EQ(N(k).order, k < 10 ? k + 1 : 0);
}

TEST(Hp2gen, StopsOfTheGenerator) {
    struct Case {
        const char* name;
        geomtest::Model model;
        Section section;
        std::vector<const char*> lines;
    };
    Section eqns;
    eqns.tri = {{1, 1, 0}};
    eqns.maxeqns = 2;
    Section nreqns = eqns;
    nreqns.maxeqns = 1;
    nreqns.nreqns = 0;
    Section eles;
    eles.rect = {{3, 2, 11, 0}};
    eles.maxeles = 5;
    Section flags;
    flags.tri = {{1, 1, 100}, {1, 1, 2}};  // the diagonal: digit 1 on triangle 1, 2 on triangle 2
    Section counts;
    counts.tri = {{3, 1, 0}, {2, 1, 0}};  // the diagonal would have 3 and 2 subdivisions
    Section many;
    for (int k = 0; k < 21; ++k) many.rect.push_back({1, 1, 11, 0});
    const Case cases[] = {
        {"MAXEQNS 2", projtest::straight_triangle(), eqns, {" HP2GEN: MAXEQNS and NREQNS must be 1\n"}},
        {"NREQNS 0", projtest::straight_triangle(), nreqns, {" HP2GEN: MAXEQNS and NREQNS must be 1\n"}},
        {"too many elements", unit_square(), eles, {" ERROR IN HP2GEN !! INCREASE MAXELES\n"}},
        {"flags disagree on a curve", square_of_two_triangles(), flags,
         {" hp2gen: INCONSISTENT BCOND FLAGS\n", "         nc,neig = 5 -11 21\n"}},
        {"subdivisions disagree on a curve", square_of_two_triangles(), counts,
         {" INCONSISTENCY OF DATA IN fcnsub !!!\n", " CURVE, nsub,nsub1 = 5 3 2\n"}},
        {"no figures", geomtest::Model{}, Section{},
         {"*** ERROR IN files/input (the figures to mesh): NRTRIAN, NRRECTA = 0 0, THE MESH NEEDS AT LEAST ONE FIGURE\n"}},
        {"21 figures", strip(21), many,
         {" MAXIMUM NUMBER OF ELEMENTS  = 200\n", " ERROR IN hp2gen !!!\n", " maxfig,NRTRIAN,NRRECTA = 20 0 21\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto o = gentest::run(c.model, c.section);
        EXPECT_EQ(o.status, 1);
        for (const char* line : c.lines) EXPECT_TRUE(has(o.term, line)) << line << "\n" << o.term;
    }
    // The MAXEQNS stop comes before the tables are allocated, the figure count after.
    {
        test::TempDir dir;
        gentest::run(projtest::straight_triangle(), eqns);
        EXPECT_EQ(narvel::data_structure2D.ELEMS.size(), 0);
        gentest::run(strip(21), many);
        EXPECT_EQ(narvel::data_structure2D.ELEMS.size(), 200);
    }
}

TEST(Hp2gen, RefusedFigureData) {
    struct Case {
        const char* name;
        std::vector<Tri> tri;
        std::vector<Rect> rect;
        std::vector<int> order;
        const char* message;
    };
    // Triangle 1 and rectangle 1: the square and triangle sharing curve 2 (3 subdivisions).
    const Case cases[] = {
        {"triangle order 0", {{3, 0, 0}}, {{2, 3, 22, 0}}, {}, " HP2GEN: TRIANGLE 1: ORDER OF APPROXIMATION 0 MUST BE AT LEAST 1\n"},
        // One above the largest orders of the element routines: 7 on triangles, 5 on quadrilaterals.
        {"triangle order 8", {{3, 8, 0}}, {{2, 3, 22, 0}}, {},
         " HP2GEN: TRIANGLE 1: ORDER 8 OF THE MIDDLE NODE IS ABOVE 7, THE LARGEST ORDER OF A TRIANGLE\n"},
        {"rectangle order 6 in the first direction", {{3, 2, 0}}, {{2, 3, 63, 0}}, {},
         " HP2GEN: RECTANGLE 1: ORDER 6 OF THE MIDDLE NODE (FIRST DIRECTION) IS ABOVE 5, THE LARGEST ORDER OF A QUADRILATERAL\n"},
        {"rectangle order 6 in the second direction", {{3, 2, 0}}, {{2, 3, 56, 0}}, {},
         " HP2GEN: RECTANGLE 1: ORDER 6 OF THE MIDDLE NODE (SECOND DIRECTION) IS ABOVE 5"},
        {"rectangle digit 0", {{3, 2, 0}}, {{2, 3, 20, 0}}, {}, " HP2GEN: RECTANGLE 1: ORDER OF APPROXIMATION 20 MUST BE"},
        {"rectangle code 100", {{3, 2, 0}}, {{2, 3, 100, 0}}, {}, "ORDER OF APPROXIMATION 100 MUST BE"},
        {"rectangle code 5", {{3, 2, 0}}, {{2, 3, 5, 0}}, {}, "ORDER OF APPROXIMATION 5 MUST BE"},
        {"no subdivisions", {{0, 2, 0}}, {{2, 3, 22, 0}}, {}, " HP2GEN: TRIANGLE 1: NO OF SUBDIVISIONS 0 MUST BE AT LEAST 1\n"},
        {"negative subdivisions", {{3, 2, 0}}, {{2, -3, 22, 0}}, {}, " HP2GEN: RECTANGLE 1: NOS OF SUBDIVISIONS 2 -3 MUST BE AT LEAST 1\n"},
        {"too many elements in a figure", {{100, 1, 0}}, {{2, 3, 22, 0}}, {}, "SUBDIVISIONS GIVE MORE THAN 9999 ELEMENTS"},
        {"huge subdivisions", {{3, 2, 0}}, {{65536, 65536, 22, 0}}, {}, "SUBDIVISIONS GIVE MORE THAN 9999 ELEMENTS"},
        {"flag with too many digits", {{3, 2, 1000}}, {{2, 3, 22, 0}}, {}, "BOUNDARY CONDITIONS FLAG 1000 MUST BE ONE DIGIT PER SIDE"},
        {"negative flag", {{3, 2, 0}}, {{2, 3, 22, -1}}, {}, "BOUNDARY CONDITIONS FLAG -1 MUST BE ONE DIGIT PER SIDE"},
        // Digits that no element routine knows.
        {"flag digit 3", {{3, 2, 3}}, {{2, 3, 22, 0}}, {},
         " HP2GEN: TRIANGLE 1: BOUNDARY CONDITIONS FLAG 3: SIDE 1 HAS FLAG 3, WHICH IS NONE OF 0, 1, 2, 4, 5, 8, 9\n"},
        {"flag digit 7", {{3, 2, 720}}, {{2, 3, 22, 0}}, {}, " HP2GEN: TRIANGLE 1: BOUNDARY CONDITIONS FLAG 720: SIDE 3 HAS FLAG 7,"},
        {"flag digit 6", {{3, 2, 0}}, {{2, 3, 22, 6000}}, {}, " HP2GEN: RECTANGLE 1: BOUNDARY CONDITIONS FLAG 6000: SIDE 4 HAS FLAG 6,"},
        {"unknown kind", {{3, 2, 0}}, {{2, 3, 22, 0}}, {11, 13}, " HP2GEN: FIGURE 13 IN THE ORDER OF FIGURES: KIND 3 IS NEITHER 1 (TRIANGLE) NOR 2 (RECTANGLE)\n"},
        {"no such figure", {{3, 2, 0}}, {{2, 3, 22, 0}}, {11, 22}, " HP2GEN: FIGURE 22 IN THE ORDER OF FIGURES: NO RECTANGLE 2\n"},
        {"negative nickname", {{3, 2, 0}}, {{2, 3, 22, 0}}, {-11, 12}, " HP2GEN: FIGURE -11 IN THE ORDER OF FIGURES"},
        {"repeated figure", {{3, 2, 0}}, {{2, 3, 22, 0}}, {12, 12}, " HP2GEN: FIGURE 12 APPEARS TWICE IN THE ORDER OF FIGURES\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Section s;
        s.tri = c.tri;
        s.rect = c.rect;
        s.order = c.order;
        auto o = gentest::run(square_and_triangle(), s);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.term, c.message)) << c.message << "\n" << o.term;
        EXPECT_FALSE(has(o.term, "HP2GEN: NRELES")) << o.term;
    }
}

TEST(Hp2gen, LargestOrdersAreAccepted) {
    test::TempDir dir;
    Section s;
    s.tri = {{2, 7, 0}};
    s.rect = {{2, 2, 55, 0}};
    auto o = gentest::run(square_and_triangle(), s);
    EXPECT_EQ(o.status, -1) << o.term;
    gentest::check_structure(8);
}

TEST(Hp2gen, KnownSideFlagsAreAccepted) {
    for (int flag : {954, 820, 0}) {
        SCOPED_TRACE(flag);
        test::TempDir dir;
        Section s;
        s.tri = {{1, 1, flag}};
        auto o = gentest::run(projtest::straight_triangle(), s);
        EXPECT_EQ(o.status, -1) << o.term;
        EXPECT_EQ(E(1).bcond, flag);
    }
}

TEST(Hp2gen, TableSizesOutOfRange) {
    for (int mfrsol : {0, -5}) {
        SCOPED_TRACE(mfrsol);
        test::TempDir dir;
        Section s;
        s.tri = {{1, 1, 0}};
        s.mfrsol = mfrsol;
        auto o = gentest::run(projtest::straight_triangle(), s);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.term, "*** ERROR IN files/input (the space for the frontal solver): MFRSOL = " +
                                    std::to_string(mfrsol) + ", MUST BE POSITIVE\n"))
            << o.term;
    }
    for (const auto& [nods, eles] : std::vector<std::pair<int, int>>{{0, 10}, {10, -1}, {2000000, 10}}) {
        SCOPED_TRACE(std::to_string(nods) + " " + std::to_string(eles));
        test::TempDir dir;
        Section s;
        s.tri = {{1, 1, 0}};
        s.maxnods = nods;
        s.maxeles = eles;
        auto o = gentest::run(projtest::straight_triangle(), s);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.term, " HP2GEN: MAXNODS AND MAXELES MUST BE 1 TO 1000000: MAXNODS, MAXELES =")) << o.term;
    }
}

TEST(Hp2gen, TruncatedOrMalformedMeshSection) {
    Section s;
    s.tri = {{2, 2, 0}};
    geomtest::Model m = projtest::straight_triangle();
    m.link();
    const std::string geometry = m.text();
    struct Case {
        const char* name;
        std::string section;
        const char* what;
    };
    const Case cases[] = {
        {"no mesh section", "", "the space for the frontal solver MFRSOL"},
        {"no table sizes", "5000\n", "MAXNODS, MAXELES, MAXEQNS, NREQNS"},
        {"table sizes cut short", "5000\n100 100\n", "MAXNODS, MAXELES, MAXEQNS, NREQNS"},
        {"no flag", "5000\n100 100 1 1\n2 2\n", "the boundary conditions flag of triangle figure 1"},
        {"a word for a number", "5000\n100 100 1 1\n2 two\n0\n11\n", "the subdivisions and order of triangle figure 1"},
        {"no figure order", "5000\n100 100 1 1\n2 2\n0\n", "the order of figures (entry 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto o = gentest::run_input(geometry + c.section);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.term, "files/input")) << o.term;
        EXPECT_TRUE(has(o.term, c.what)) << c.what << "\n" << o.term;
    }
}

}  // namespace
