// The listing of the solution surface picture (lsvisidsem, lsvisids) and the range of its
// quantity (finlimsem, finlims) on small plane meshes, headless: the pieces, their codes and
// labels, the section, the hidden elements, the model box, the level strips, the full lists,
// the scalar twins' calls, and gproj.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "narvel/graphics/surface_fixture.hpp"
#include "narvel/retired/retired.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/shapeem.hpp"
#include "support/shapeem.hpp"

namespace {

using narvel::gparams;
using narvel::graphmod;
using narvel::gscale2;
using test::Listed;
using meshfix::Pt;

class SurfaceListing : public test::SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        narvel::allocate_graphmod();
    }
    // The state in which the driver lists its first picture, coarseness NRSUB.
    void start_state(int NRSUB) {
        auto& g = gscale2.W;
        for (int k = 27; k <= 30; ++k) g(k) = 0;
        g(narvel::kGsScale) = narvel::kUnscaled;
        g(narvel::kGsViewU) = g(narvel::kGsViewV) = 0;
        narvel::gscale1.NRSUB = NRSUB;
        g(narvel::kGsStep) = 1.0 / NRSUB;
        narvel::gtransf.G(1) = 1e-7, narvel::gtransf.G(2) = 1, narvel::gtransf.G(3) = 1e-7;
        narvel::cartobs();
        narvel::csoldis.ISOLFLAG = 1;
    }
    // lsvisidsem with its pause answered; the terminal's text.
    std::string em(int NUMLEV, int ICOMP) {
        out();
        term.feed("x\n");
        narvel::lsvisidsem(NUMLEV, ICOMP);
        return out();
    }
    std::array<double, 161> levels_em(int NUMLEV, int ICOMP) {
        std::array<double, 161> s{};
        narvel::finlimsem(NUMLEV, ICOMP, rt::fvec<double>(s.data(), 161));
        return s;
    }
};

// ---- Range ---------------------------------------------------------------------------------

TEST_F(SurfaceListing, TheRangeOfTheQuantity) {
    // The master triangle: the element map is the identity.
    add("trian", {{0, 0}, {1, 0}, {0, 1}}, 2);
    struct Case {
        const char* what;
        std::function<std::complex<double>(double, double)> p;
        int NUMLEV, ICOMP;
        bool widened;
        double lo, hi;
    } cases[] = {
        {"zero", nullptr, 4, 3, true, -5e-8, 5e-8},
        // The lattice reaches the vertex (1, 0): a range of exactly 1e-7 is kept.
        {"1e-7", [](double x, double) { return std::complex<double>(1e-7 * x, 0); }, 2, 3, false, 0, 1e-7},
        {"one level", [](double x, double y) { return std::complex<double>(2 * x - y, 0); }, 1, 3, false, -1, 2},
        {"imaginary", [](double x, double y) { return std::complex<double>(0, 3 * y - x); }, 3, -3, false, -1, 3},
        // The real part of a field with only an imaginary part is zero.
        {"real of imaginary", [](double x, double) { return std::complex<double>(0, x); }, 2, 3, true, -5e-8, 5e-8},
    };
    for (const Case& c : cases) {
        pfield = c.p;
        out();
        const auto s = levels_em(c.NUMLEV, c.ICOMP);
        const std::string o = out();
        EXPECT_EQ(test::has(o, "finlims: CHANGING RANGE! diff = "), c.widened) << c.what << o;
        if (c.widened) {
            EXPECT_TRUE(test::in_order(o, {" finlims: CHANGING RANGE! diff = 0", " finlims: new diff = 1"})) << o;
        }
        EXPECT_NEAR(s[0], c.lo, 1e-15) << c.what;
        EXPECT_NEAR(s[static_cast<std::size_t>(c.NUMLEV)], c.hi, 1e-15) << c.what;
        for (int k = 0; k <= c.NUMLEV; ++k)
            EXPECT_NEAR(s[static_cast<std::size_t>(k)], c.lo + k * (c.hi - c.lo) / c.NUMLEV, 1e-14) << c.what << k;
        EXPECT_TRUE(test::in_order(o, {" max: ", " min: "})) << o;
    }
    EXPECT_EQ(gathers, 5);
}

// ICOMP 0 samples the imaginary part of the second field component: with one field dof i, the
// range is that of the second component of its shape function on the lattice.
TEST_F(SurfaceListing, IcompZeroIsTheImaginarySecondComponent) {
    add("trian", {{0, 0}, {1, 0}, {0, 1}}, 2);
    int tried = 0;
    for (long dof = 1; dof <= test::field_dofs(true, 2); ++dof) {
        efield = {{dof, std::complex<double>(5.0, 1.0)}};
        double lo = 1e10, hi = -1e10;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10 - i; ++j) {
                const auto e = emtest::em({2, 2, 2, 2}, 0.1 * i, 0.1 * j);
                lo = std::min(lo, e.E(2, static_cast<int>(dof)));
                hi = std::max(hi, e.E(2, static_cast<int>(dof)));
            }
        if (hi - lo < 1e-3) continue;
        ++tried;
        const auto s = levels_em(2, 0);
        EXPECT_NEAR(s[0], lo, 1e-12) << dof;
        EXPECT_NEAR(s[2], hi, 1e-12) << dof;
    }
    EXPECT_GT(tried, 5);
}

TEST_F(SurfaceListing, AnotherElementTypeEndsTheRun) {
    const int nel = add("trian", {{0, 0}, {1, 0}, {0, 1}});
    meshfix::TestMesh::E(nel).type = "pyram";
    std::array<double, 161> s{};
    EXPECT_EQ(status([&] { narvel::finlimsem(2, 1, rt::fvec<double>(s.data(), 161)); }), 1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {"wrong element type", "pyram"})) << o;
}

// ---- Pieces --------------------------------------------------------------------------------

// Piece counts, the label piece and the corners at NRSUB 4 and 1.
TEST_F(SurfaceListing, PieceCountsAndLabels) {
    struct Case {
        const char* type;
        int NRSUB, pieces;
        int label_n;  // the piece that carries the element's label (0: none)
    } cases[] = {
        {"trian", 4, 16, 0},
        {"quadr", 4, 32, 0},
        {"trian", 1, 1, 0},
        {"trian", 2, 4, 0},
    };
    for (const Case& c : cases) {
        meshfix::TestMesh fresh(400, 60);
        std::swap(mesh, fresh);
        narvel::data_structure2D.NDIMEN = 2;
        const bool tri = std::string(c.type) == "trian";
        const int nel = tri ? add(c.type, {{0, 0}, {1, 0}, {0, 1}}) : add(c.type, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        start_state(c.NRSUB);
        em(0, 1);
        const auto ps = test::listed();
        ASSERT_EQ(static_cast<int>(ps.size()), c.pieces) << c.type << c.NRSUB;
        // The label: on the piece L = 2 of row and column NRSUB/3 + 1 (triangle) or NRSUB/2.
        const int lab = tri ? c.NRSUB / 3 + 1 : c.NRSUB / 2;
        const double h = 1.0 / c.NRSUB;
        int labels = 0;
        for (const Listed& p : ps) {
            if (p.element() == 0) continue;
            ++labels;
            EXPECT_EQ(p.element(), nel);
            // Piece L = 2 of cell (lab, lab): split along the anti-diagonal in a triangle, along
            // the main diagonal in cell (2, 2) of a quadrilateral cut 4 by 4.
            const std::array<std::array<double, 2>, 3> want =
                tri ? std::array<std::array<double, 2>, 3>{{{lab * h, (lab - 1) * h}, {lab * h, lab * h}, {(lab - 1) * h, lab * h}}}
                    : std::array<std::array<double, 2>, 3>{{{(lab - 1) * h, (lab - 1) * h}, {lab * h, lab * h}, {(lab - 1) * h, lab * h}}};
            for (int v = 0; v < 3; ++v)
                for (int k = 0; k < 2; ++k)
                    EXPECT_NEAR(p.c[static_cast<std::size_t>(v)][static_cast<std::size_t>(k)],
                                want[static_cast<std::size_t>(v)][static_cast<std::size_t>(k)], 1e-12);
        }
        EXPECT_EQ(labels, c.NRSUB == 1 ? 0 : 1) << c.type << c.NRSUB;
        if (c.NRSUB == 1) {
            // One piece: all three edges, node 1 only.
            EXPECT_EQ(ps[0].bits(), 7);
            EXPECT_EQ(ps[0].no, 10 * nel + 1);
        }
    }
}

// Every piece edge on the element's border has its bit, and no other edge; node numbers sit on
// the pieces at the vertices, the side middles and the middle.
TEST_F(SurfaceListing, EdgeBitsAndNodeLabels) {
    for (const char* type : {"trian", "quadr"}) {
        for (int NRSUB : {2, 4, 8}) {
            meshfix::TestMesh fresh(400, 60);
            std::swap(mesh, fresh);
            narvel::data_structure2D.NDIMEN = 2;
            const bool tri = std::string(type) == "trian";
            const int nel = tri ? add(type, {{0, 0}, {1, 0}, {0, 1}}) : add(type, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
            start_state(NRSUB);
            em(0, 1);
            auto on_border = [&](const std::array<double, 2>& a, const std::array<double, 2>& b) {
                auto both = [&](auto f) { return f(a) && f(b); };
                const auto x0 = [](auto& p) { return std::abs(p[0]) < 1e-12; };
                const auto y0 = [](auto& p) { return std::abs(p[1]) < 1e-12; };
                const auto x1 = [](auto& p) { return std::abs(p[0] - 1) < 1e-12; };
                const auto y1 = [](auto& p) { return std::abs(p[1] - 1) < 1e-12; };
                const auto hyp = [](auto& p) { return std::abs(p[0] + p[1] - 1) < 1e-12; };
                return both(x0) || both(y0) || (tri ? both(hyp) : both(x1) || both(y1));
            };
            // The master points of the nodes: vertices, side middles, middle.
            const std::vector<std::array<double, 2>> nodes =
                tri ? std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {0, 1}, {.5, 0}, {.5, .5}, {0, .5}, {1. / 3, 1. / 3}}
                    : std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {.5, 0}, {1, .5}, {.5, 1}, {0, .5}, {.5, .5}};
            std::set<int> labelled;
            for (const Listed& p : test::listed()) {
                const int bit[3] = {1, 2, 4};
                for (int e = 0; e < 3; ++e) {
                    const bool want = on_border(p.c[static_cast<std::size_t>(e)], p.c[static_cast<std::size_t>((e + 1) % 3)]);
                    EXPECT_EQ((p.bits() & bit[e]) != 0, want) << type << NRSUB << " piece " << p.n << " edge " << e;
                }
                if (p.no == 0) continue;
                const int m = p.no - 10 * nel;
                labelled.insert(m);
                ASSERT_GE(m, 1);
                // The piece that carries node m lies next to the node.
                const auto& at = nodes[static_cast<std::size_t>(m - 1)];
                double d = 1e30;
                for (const auto& c : p.c) d = std::min(d, std::hypot(c[0] - at[0], c[1] - at[1]));
                EXPECT_LE(d, 1.0 / NRSUB + 1e-12) << type << NRSUB << " node " << m;
            }
            // At NRSUB 2 the cells of the side middles and the middle are the vertices' cells,
            // whose rows come first.
            const int want = NRSUB == 2 ? (tri ? 3 : 4) : (tri ? 7 : 9);
            EXPECT_EQ(static_cast<int>(labelled.size()), want) << type << NRSUB;
        }
    }
}

TEST_F(SurfaceListing, AnOddCoarsenessStopsAtAQuadrilateral) {
    add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (int NRSUB : {1, 3}) {
        start_state(NRSUB);
        out();
        term.feed("x\n");
        EXPECT_EQ(status([] { narvel::lsvisidsem(0, 1); }), 1);
        const std::string o = out();
        EXPECT_TRUE(test::has(o, "SETCOLQ: Nsub1 /= Nsub2")) << NRSUB << o;
    }
}

// The section drops a piece with a corner on its positive side and keeps one with a corner on
// the plane; hidden elements add nothing, not even to the model box; dropped pieces do.
TEST_F(SurfaceListing, SectionHiddenElementsAndTheModelBox) {
    const int a = add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int b = add("trian", {{1, 0}, {3, 0}, {1, 2}});
    struct Case {
        const char* what;
        std::array<double, 4> plane;
        std::vector<int> hidden;
        int pieces;
        std::array<double, 6> box;
    } cases[] = {
        {"all", {0, 0, 0, 0}, {}, 32 + 16, {0, 3, 0, 2, 0, 0}},
        // x - 0.5 > 0 is dropped: the two columns of cells of the square with x <= 0.5.
        {"x <= 0.5", {1, 0, 0, -0.5}, {}, 16, {0, 3, 0, 2, 0, 0}},
        // Just off the grid line: the second column has a corner beyond.
        {"x <= 0.49", {1, 0, 0, -0.49}, {}, 8, {0, 3, 0, 2, 0, 0}},
        {"hide the triangle", {0, 0, 0, 0}, {b}, 32, {0, 1, 0, 1, 0, 0}},
        {"hide both", {0, 0, 0, 0}, {a, b}, 0, {1e30, -1e30, 1e30, -1e30, 1e30, -1e30}},
    };
    for (const Case& c : cases) {
        start_state(4);
        for (int k = 0; k < 4; ++k) gscale2.W(27 + k) = c.plane[static_cast<std::size_t>(k)];
        gparams.NHIDDEN = static_cast<int>(c.hidden.size());
        for (std::size_t i = 0; i < c.hidden.size(); ++i) narvel::graphsp.LIST(static_cast<long>(i + 1)) = c.hidden[i];
        em(0, 1);
        EXPECT_EQ(gparams.NPIECE, c.pieces) << c.what;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(gscale2.W(21 + k), c.box[static_cast<std::size_t>(k)]) << c.what << k;
        if (c.pieces == 0) {
            for (int k = 2; k <= 4; ++k) EXPECT_EQ(gscale2.W(k), -1e30) << c.what;
            for (int k = 5; k <= 7; ++k) EXPECT_EQ(gscale2.W(k), 0.0) << c.what;
        } else {
            // A plane mesh: every depth 0, no extent along the depth.
            for (int n = 1; n <= gparams.NPIECE; ++n) EXPECT_EQ(graphmod.RGTRZ(n), 0.0);
            EXPECT_EQ(gscale2.W(4), 0.0);
            EXPECT_EQ(gscale2.W(7), 0.0);
        }
    }
}

// The pieces of a straight-sided element tile it.
TEST_F(SurfaceListing, ThePiecesTileTheElement) {
    add("trian", {{0.2, 0.1}, {2.5, 0.7}, {0.9, 1.9}});
    add("quadr", {{3, 0}, {5.5, 0.4}, {5, 2.2}, {3.4, 1.6}});
    const double tri_area = 0.5 * ((2.5 - 0.2) * (1.9 - 0.1) - (0.7 - 0.1) * (0.9 - 0.2));
    // The shoelace formula of the quadrilateral.
    const std::array<Pt, 4> q{{{3, 0}, {5.5, 0.4}, {5, 2.2}, {3.4, 1.6}}};
    double quad_area = 0;
    for (int k = 0; k < 4; ++k) quad_area += 0.5 * (q[k].x * q[(k + 1) % 4].y - q[(k + 1) % 4].x * q[k].y);
    for (int NRSUB : {2, 4, 16}) {
        start_state(NRSUB);
        em(0, 1);
        double at[2] = {0, 0};
        for (const Listed& p : test::listed()) {
            const double A = test::area(p.c);
            EXPECT_GT(A, 0) << "every piece faces the observer";
            EXPECT_GT(p.colour(), 0);
            at[p.c[0][0] < 2.9 ? 0 : 1] += A;
        }
        EXPECT_NEAR(at[0], tri_area, 1e-12) << NRSUB;
        EXPECT_NEAR(at[1], quad_area, 1e-12) << NRSUB;
    }
}

// For a field the element holds exactly (a multiplier linear in x and y), a piece's strips
// painted in their order leave every point in the class of the band that holds the field there.
TEST_F(SurfaceListing, StripsPaintTheBands) {
    add("trian", {{0, 0}, {2, 0}, {0, 1.5}}, 2);
    add("quadr", {{2, 0}, {3, 0}, {3, 1.5}, {2, 1.5}}, 1);
    const auto f = [](double x, double y) { return 1.3 * x - 2.1 * y + 0.4; };
    pfield = [&](double x, double y) { return std::complex<double>(f(x, y), -f(x, y)); };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (const int ICOMP : {3, -3}) {
        for (const int NUMLEV : {1, 5, 17}) {
            start_state(4);
            em(NUMLEV, ICOMP);
            const auto& SOLEV = narvel::clsvisid.SOLEV;
            const double sign = ICOMP > 0 ? 1 : -1;
            int checked = 0;
            for (int n = 1; n <= gparams.NPIECE; ++n) {
                const int F = graphmod.IGTRNO(n) / 100, C = graphmod.IGTRNO(n) % 100;
                ASSERT_GE(C, 1);
                // The piece is the first strip's triangle: the lowest strip covers it.
                const auto piece = test::slot(F + 1);
                for (int s = 0; s < 12; ++s) {
                    double b1 = uni(rng), b2 = uni(rng);
                    if (b1 + b2 > 1) b1 = 1 - b1, b2 = 1 - b2;
                    const double x = piece[0][0] + b1 * (piece[1][0] - piece[0][0]) + b2 * (piece[2][0] - piece[0][0]);
                    const double y = piece[0][1] + b1 * (piece[1][1] - piece[0][1]) + b2 * (piece[2][1] - piece[0][1]);
                    const double u = sign * f(x, y);
                    int want = 0;
                    bool near_level = false;
                    for (int k = 1; k <= NUMLEV + 1; ++k) {
                        if (std::abs(u - SOLEV(k)) < 1e-9) near_level = true;
                        if (u > SOLEV(k)) want = k;
                    }
                    if (near_level) continue;
                    int got = -1;
                    for (int t = F + 1; t <= F + C; ++t) {
                        const auto c = test::slot(t);
                        const double A = test::area(c);
                        // A strip of no area paints nothing.
                        if (std::abs(A) < 1e-14) continue;
                        // Inside (or on the border of) strip t.
                        bool in = true;
                        for (int e = 0; e < 3; ++e) {
                            const auto& p0 = c[static_cast<std::size_t>(e)];
                            const auto& p1 = c[static_cast<std::size_t>((e + 1) % 3)];
                            in = in && ((p1[0] - p0[0]) * (y - p0[1]) - (p1[1] - p0[1]) * (x - p0[0])) * (A > 0 ? 1 : -1) > -1e-12;
                        }
                        if (in) got = graphmod.IGSTR(t);
                    }
                    EXPECT_EQ(got, want) << "piece " << n << " at " << x << "," << y << " u " << u;
                    ++checked;
                }
            }
            EXPECT_GT(checked, 300);
            EXPECT_NEAR(SOLEV(1), sign > 0 ? f(0, 1.5) : -f(3, 0), 1e-12);
        }
    }
}

TEST_F(SurfaceListing, TheLinesOfAListing) {
    add("trian", {{0, 0}, {1, 0}, {0, 1}});
    start_state(4);
    std::string o = em(2, 1);
    EXPECT_TRUE(test::in_order(o, {" lsvisidEM, idbg1= 20", "PAUSE - type anything", " max: ", " min: ",
                                   " in lsvisids before sortz", " LSVISIDS: NUMLEV= 2"}))
        << o;
    // The scalar twin: no pause, no closing line.
    out();
    narvel::lsvisids(2);
    o = out();
    EXPECT_TRUE(test::in_order(o, {" max: ", " min: ", " in lsvisids before sortz"})) << o;
    EXPECT_FALSE(test::has(o, "PAUSE"));
    EXPECT_FALSE(test::has(o, "LSVISIDS: NUMLEV="));
    EXPECT_FALSE(test::has(o, "lsvisidEM"));
}

// The lists stop when full, with one message, and keep what fits.
TEST_F(SurfaceListing, AListingEndsAtTheSizeOfTheLists) {
    meshfix::TestMesh big(400, 60);
    std::swap(mesh, big);
    narvel::data_structure2D.NDIMEN = 2;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) add("quadr", {{1.0 * i, 1.0 * j}, {i + 1.0, 1.0 * j}, {i + 1.0, j + 1.0}, {1.0 * i, j + 1.0}});
    start_state(16);
    const std::string o = em(0, 1);
    EXPECT_EQ(gparams.NPIECE, 50000);
    EXPECT_EQ(test::count_of(o, "THE PIECE LISTS ARE FULL"), 1) << o;
    // 97 whole squares of 512 pieces, and part of the 98th.
    std::set<int> elements;
    for (int n = 1; n <= 50000; ++n) elements.insert(graphmod.IGTRCU(n) / 1000);
    EXPECT_EQ(elements.size(), 98u + 1u);  // the label-free code 0 counts once
    // The strips: 150 levels over the whole range give each piece a few strips, which fill
    // the slots of RGTR before the pieces run out.
    pfield = [](double x, double y) { return std::complex<double>(x + 10 * y, 0); };
    start_state(16);
    const std::string o2 = em(150, 3);
    EXPECT_EQ(test::count_of(o2, "THE PIECE LISTS ARE FULL"), 1) << o2;
    const int last = gparams.NPIECE;
    EXPECT_LE(graphmod.IGTRNO(last) / 100 + graphmod.IGTRNO(last) % 100, 600000 / 9);
}

// A piece crossing more than 99 strips keeps its lowest 99, with one message.
TEST_F(SurfaceListing, APieceKeepsAtMostNinetyNineStrips) {
    add("trian", {{0, 0}, {1, 0}, {0, 1}});
    pfield = [](double x, double) { return std::complex<double>(x, 0); };
    start_state(1);
    const std::string o = em(160, 3);
    EXPECT_EQ(test::count_of(o, "MORE THAN 99 STRIPS"), 1) << o;
    EXPECT_EQ(graphmod.IGTRNO(1) % 100, 99);
    EXPECT_EQ(graphmod.IGTRNO(1) / 100, 0);
}

// ---- Scalar twins --------------------------------------------------------------------------

TEST_F(SurfaceListing, TheScalarTwinsCalls) {
    add("trian", {{0, 0}, {1, 0}, {0, 1}});
    add("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    start_state(4);
    // NUMLEV 0: neither exact nor soldis (a wrong flag would say so), one gather per element.
    narvel::csoldis.ISOLFLAG = 0;
    out();
    narvel::lsvisids(0);
    EXPECT_FALSE(test::has(out(), "SOLDIS"));
    EXPECT_EQ(exacts, 0);
    EXPECT_EQ(scalar_gathers, 2);
    EXPECT_EQ(gparams.NPIECE, 16 + 32);
    // csoldis 6: exact at every lattice point of the range and at every corner of a piece.
    narvel::csoldis.ISOLFLAG = 6;
    scalar_gathers = 0;
    narvel::lsvisids(3);
    EXPECT_EQ(exacts, 66 + 121 + 3 * 48);
    EXPECT_EQ(scalar_gathers, 2);
    // csoldis 1: the range gathers at every lattice point, the listing once per element.
    narvel::csoldis.ISOLFLAG = 1;
    exacts = scalar_gathers = 0;
    narvel::lsvisids(3);
    EXPECT_EQ(exacts, 0);
    EXPECT_EQ(scalar_gathers, 66 + 121 + 2);
}

// Over the placeholders (which fill nothing) the scalar picture shows a flat zero field with the
// widened range, for every flag: the second entry that soldis reads exists and is zero.
TEST_F(SurfaceListing, AScalarPictureOverThePlaceholders) {
    add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    narvel::csolelm = {};
    narvel::display_services().solelm = [](int NEL, rt::fmat<double> Z) {
        narvel::solelm(NEL, rt::fvec<double>(Z.data(), Z.ld() * Z.ncol()));
    };
    narvel::display_services().exact = [](const std::array<double, 3>& X, rt::fvec<double> SOL) {
        narvel::exact(rt::fvec<const double>(X.data(), 3), SOL(1));
    };
    term.feed("x\n");
    for (int flag : {1, 2, 3}) {
        start_state(4);
        narvel::csoldis.ISOLFLAG = flag;
        out();
        narvel::lsvisids(4);
        const std::string o = out();
        EXPECT_TRUE(test::in_order(o, {" finlims: CHANGING RANGE! diff = 0", " finlims: new diff = 1"})) << o;
        EXPECT_EQ(test::count_of(o, "SOLELM: inoperational-real*8 routine"), flag == 1 ? 1 : 0) << o;
        EXPECT_NEAR(narvel::clsvisid.SOLEV(1), -5e-8, 1e-22);
        EXPECT_NEAR(narvel::clsvisid.SOLEV(5), 5e-8, 1e-22);
        // Every piece is painted, in one class, the same everywhere: with four levels the
        // field lies on the middle level 0, at the top of the second interval.
        std::set<int> top;
        for (int n = 1; n <= gparams.NPIECE; ++n) {
            const int F = graphmod.IGTRNO(n) / 100, C = graphmod.IGTRNO(n) % 100;
            ASSERT_GE(C, 1) << n;
            top.insert(graphmod.IGSTR(F + C));
        }
        EXPECT_EQ(top, std::set<int>{2}) << flag;
        EXPECT_EQ(gparams.NPIECE, 32);
    }
}

// ---- gproj ---------------------------------------------------------------------------------

TEST_F(SurfaceListing, GprojGivesTheAxesOfThePicture) {
    const std::vector<std::array<double, 3>> dirs{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {-2, 0.5, 3}, {0.001, 0, 1}};
    for (const auto& d : dirs) {
        auto& t = narvel::gtransf;
        t.RMAT(1, 2) = d[0], t.RMAT(2, 2) = d[1], t.RMAT(3, 2) = d[2];
        narvel::gproj();
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const std::array<double, 3> D{d[0] / n, d[1] / n, d[2] / n};
        const std::array<double, 3> PM{t.G(1), t.G(3), t.RMAT(2, 1)};
        const std::array<double, 3> PN{t.G(2), t.RMAT(1, 1), t.RMAT(3, 1)};
        auto dot = [](auto& a, auto& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        EXPECT_NEAR(dot(PM, PM), 1, 1e-12);
        EXPECT_NEAR(dot(PN, PN), 1, 1e-12);
        EXPECT_NEAR(dot(PM, PN), 0, 1e-12);
        EXPECT_NEAR(dot(PM, D), 0, 1e-12);
        EXPECT_NEAR(dot(PN, D), 0, 1e-12);
        EXPECT_NEAR(t.RMAT(1, 2), D[0], 1e-15);
    }
}

}  // namespace
