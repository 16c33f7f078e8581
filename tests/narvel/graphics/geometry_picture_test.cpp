// The geometry picture without a screen ("T4014"): the dialogues of the plane and the space
// picture, the pieces listed for a model of two blocks (which faces, in which class, cut by a
// section), the kept settings, and the refused answers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "narvel/graphics/picture_fixture.hpp"
#include "support/text_search.hpp"
#include "support/ghostscript.hpp"
#include "support/stop_status.hpp"

namespace {

using narvel::gparams;
using narvel::graphmod;
using narvel::gscale2;
using test::V3;

class GeometryPicture : public test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        headless();
    }

    // Runs graphg with the terminal answers ANSWERS; the exit status of a stop, or -1.
    int run(const std::string& answers) {
        term.feed(answers);
        return test::stop_status([] { narvel::graphg(); });
    }

    // The state in which object3 lists its first picture, with the hidden list HIDDEN.
    void space_state(const std::vector<int>& hidden) {
        auto& g = gscale2.W;
        for (int k = 27; k <= 30; ++k) g(k) = 0;
        g(narvel::kGsScale) = narvel::kUnscaled;
        g(narvel::kGsViewU) = g(narvel::kGsViewV) = 0;
        narvel::gscale1.NRSUB = 4;
        g(narvel::kGsStep) = 0.25;
        narvel::gtransf.G(1) = narvel::gtransf.G(2) = narvel::gtransf.G(3) = 1;
        narvel::cartobs();
        gparams.NHIDDEN = static_cast<int>(hidden.size());
        for (std::size_t i = 0; i < hidden.size(); ++i) narvel::graphsp.LIST(static_cast<long>(i + 1)) = hidden[i];
    }
};

// A listed piece: its corners in model coordinates (the rotation undone) and its code.
struct Piece {
    std::array<V3, 3> c;
    int code = 0;
    V3 centre() const {
        return {(c[0][0] + c[1][0] + c[2][0]) / 3, (c[0][1] + c[1][1] + c[2][1]) / 3, (c[0][2] + c[1][2] + c[2][2]) / 3};
    }
};

std::vector<Piece> listed_pieces() {
    const auto& R = narvel::gtransf.RMAT;
    std::vector<Piece> out;
    for (int n = 1; n <= gparams.NPIECE; ++n) {
        Piece p;
        p.code = graphmod.IGTRCU(n);
        for (int v = 0; v < 3; ++v) {
            V3 t{};
            for (int k = 0; k < 3; ++k) t[static_cast<std::size_t>(k)] = graphmod.RGTR(9 * n - 8 + 3 * v + k);
            // The frame point R^T t, in the frame order (y, z, x).
            V3 f{};
            for (int i = 1; i <= 3; ++i)
                f[static_cast<std::size_t>(i - 1)] = R(1, i) * t[0] + R(2, i) * t[1] + R(3, i) * t[2];
            p.c[static_cast<std::size_t>(v)] = {f[2], f[0], f[1]};
        }
        out.push_back(p);
    }
    return out;
}

// True when the point P lies on face F.
bool on_face(const test::BoxFace& f, const V3& p) {
    const V3 n = test::unit(f.normal());
    if (std::abs(test::dot(n, test::sub(p, f.c[0]))) > 1e-9) return false;
    for (int k = 0; k < 3; ++k) {
        double lo = 1e30, hi = -1e30;
        for (const V3& c : f.c) {
            lo = std::min(lo, c[static_cast<std::size_t>(k)]);
            hi = std::max(hi, c[static_cast<std::size_t>(k)]);
        }
        if (p[static_cast<std::size_t>(k)] < lo - 1e-9 || p[static_cast<std::size_t>(k)] > hi + 1e-9) return false;
    }
    return true;
}

// The face of FACES that holds the point P (its index), -1 if none.
int face_of(const std::vector<test::BoxFace>& faces, const V3& p) {
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (on_face(faces[i], p)) return static_cast<int>(i);
    return -1;
}

double projected_area(const std::array<V3, 3>& c, const test::Frame& fr) {
    const auto a = fr.project(c[0]), b = fr.project(c[1]), d = fr.project(c[2]);
    return ((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0])) / 2;
}

// ---- Plane model ---------------------------------------------------------------------------

TEST_F(GeometryPicture, APlaneModelWithoutCurvesDrawsNothing) {
    narvel::cgeom.NDIM = narvel::cgeom.MANDIM = 2;
    card("GEOM,LASER=plane0");
    EXPECT_EQ(run("5\n0\n"), -1);
    // The box stays empty.
    EXPECT_EQ(gscale2.W(2), -1e30);
    EXPECT_EQ(gscale2.W(3), -1e30);
    EXPECT_EQ(gscale2.W(5), 0);
    EXPECT_EQ(gscale2.W(6), 0);
    const test::Rendered r = test::render("PLANE0");
    EXPECT_FALSE(r.box.has_value());
    const test::Page& page = r.page;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) ASSERT_EQ(page.pixel(x, y), (std::array<int, 3>{255, 255, 255})) << x << "," << y;
    EXPECT_FALSE(graphmod.allocated());
}

TEST_F(GeometryPicture, ThePlaneMenu) {
    auto m = test::square_and_annulus();
    test::load_model(m);
    out();
    // Centre moved, a factor 0 refused and then 2, the whole object again; the coarseness 0 and 7.
    EXPECT_EQ(run("5\n2\n0.5 -0.25\n3\n0\n2\n9\n1\n0\n1\n7\n4\n0\n"), -1);
    const std::string said = out();
    EXPECT_NE(said.find(" PLEASE SELECT KIND OF WINDOW FOR GRAPHICS\n"
                        " 1-Hardware, 2-B&W, 3-Gray16, 4-Gray256, 5-Color16, 6-Color256\n"),
              std::string::npos);
    EXPECT_EQ(test::count_lines(said, "SELECT OPTION :"), 7);
    EXPECT_NE(said.find(" SELECT OPTION :\n 0 - EXIT\n 1 - CHANGE THE DEGREE OF COARSENESS FOR OVALS\n"
                        " 2 - CHANGE THE CENTRAL POINT OF THE IMAGE\n 3 - RESCALE THE IMAGE\n"
                        " 4 - DISPLAY THE WHOLE OBJECT\n"),
              std::string::npos);
    EXPECT_NE(said.find(" SET NEW COORDINATES OF THE CENTRAL POINT.\n MUST BE BETWEEN -1 AND 1 (WRT ACTUAL WINDOW).\n"),
              std::string::npos);
    // Typed, the factor is named with its line and asked again.
    EXPECT_TRUE(test::in_order(said, {" SET MAGNIFICATION FACTOR\n THE MAGNIFICATION FACTOR MUST NOT BE 0\n LINE ",
                                      " OF THE TERMINAL INPUT: 0\n ANSWER AGAIN\n SET MAGNIFICATION FACTOR\n"}))
        << said;
    EXPECT_NE(said.find(" SET NEW DEGREE OF COARSENESS FOR OVALS.\n MUST BE BETWEEN 1 AND 4\n CURRENT VALUE IS 2\n"
                        " HAVE CHANGED TO 1\n"),
              std::string::npos);
    EXPECT_NE(said.find(" CURRENT VALUE IS 1\n HAVE CHANGED TO 4\n"), std::string::npos);
    EXPECT_EQ(narvel::gscale1.NRSUB, 16);
    EXPECT_EQ(gscale2.W(1), 1.0 / 16);
    EXPECT_EQ(narvel::cobject2.R, 4);

    // The picture of the whole model: the curves' points at t = j/4 span [-1, 2] x [0, 2],
    // laid out on the 600 by 480 window of initwin.
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    for (int K = 1; K <= 7; ++K)
        for (int j = 0; j <= 4; ++j) {
            double X[3] = {}, D[3] = {};
            narvel::curve(K, j / 4.0, X, D);
            xmin = std::min(xmin, X[0]);
            xmax = std::max(xmax, X[0]);
            ymin = std::min(ymin, X[1]);
            ymax = std::max(ymax, X[1]);
        }
    EXPECT_NEAR(xmin, -1, 1e-12);
    EXPECT_NEAR(xmax, 2, 1e-12);
    const test::WindowRule rule(600, 480, xmin, xmax, ymin, ymax);
    EXPECT_DOUBLE_EQ(narvel::cobject2.SCALE, rule.scale);
    EXPECT_DOUBLE_EQ(narvel::cobject2.VIEWU, rule.cu);
    EXPECT_DOUBLE_EQ(narvel::cobject2.VIEWV, rule.cv);
    // Option 4 returned to them.
    EXPECT_DOUBLE_EQ(gscale2.W(20), rule.scale);
    EXPECT_DOUBLE_EQ(gscale2.W(8), rule.cu);
    EXPECT_DOUBLE_EQ(gscale2.W(17), rule.half);
    EXPECT_DOUBLE_EQ(gscale2.W(18), 288);
    EXPECT_DOUBLE_EQ(gscale2.W(19), 240);
    EXPECT_FALSE(graphmod.allocated());
}

TEST_F(GeometryPicture, TheViewMovesAndMagnifies) {
    auto m = test::square_and_annulus();
    test::load_model(m);
    EXPECT_EQ(run("5\n2\n0.5 -0.25\n3\n-4\n0\n"), -1);
    const double s = narvel::cobject2.SCALE;
    EXPECT_DOUBLE_EQ(gscale2.W(8), narvel::cobject2.VIEWU + 0.5 * s);
    EXPECT_DOUBLE_EQ(gscale2.W(9), narvel::cobject2.VIEWV - 0.25 * s);
    // The magnitude of the factor counts.
    EXPECT_DOUBLE_EQ(gscale2.W(20), s / 4);
}

TEST_F(GeometryPicture, TheEndOfTheTerminalAtAPromptEndsTheRun) {
    auto m = test::two_boxes();
    test::load_model(m);
    out();
    // The pause after the choice goes on at the end of the input; the next prompt ends the run.
    EXPECT_EQ(run("5\n"), 1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {"PAUSE - type anything\n", "*** END OF TERMINAL INPUT WHILE READING the option"}))
        << o;
    EXPECT_FALSE(graphmod.allocated());
    // A word where a number is asked for also ends it.
    EXPECT_EQ(run("colour\n"), 1);
    EXPECT_FALSE(graphmod.allocated());
}

// ---- Pieces of a model in space ------------------------------------------------------------

TEST_F(GeometryPicture, WhichFacesAreListedAndInWhichClass) {
    std::vector<test::BoxFace> faces;
    auto m = test::two_boxes(&faces);
    test::load_model(m);
    // Faces by name: 0 bottom A, 1 top A, 2 y0 A, 3 shared, 4 y1 A, 5 x0 A, 6 bottom B,
    // 7 top B, 8 y0 B, 9 x2 B, 10 y1 B.
    struct Case {
        std::vector<int> hidden;
        std::map<int, int> faces;  // listed face -> class part of its codes
    };
    const Case cases[] = {
        {{0}, {{1, 1000}, {4, 0}, {7, 1000}, {9, 0}, {10, 0}}},
        {{0, 22}, {{1, 1000}, {4, 0}, {3, 2000}}},
        {{0, 12}, {{7, 1000}, {9, 0}, {10, 0}}},
        {{0, 12, 22}, {}},
        {{}, {}},
    };
    const test::Frame fr({1, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hidden.size() << " hidden");
        const narvel::GraphmodLists lists;
        space_state(c.hidden);
        narvel::lsvistr();
        const auto pieces = listed_pieces();
        std::map<int, int> count;
        std::map<int, double> area;
        std::map<int, std::set<int>> numbers;
        for (const Piece& p : pieces) {
            const int f = face_of(faces, p.centre());
            ASSERT_GE(f, 0);
            for (const V3& corner : p.c) EXPECT_TRUE(on_face(faces[static_cast<std::size_t>(f)], corner));
            ++count[f];
            area[f] += projected_area(p.c, fr);
            ASSERT_TRUE(c.faces.count(f)) << "face " << f;
            EXPECT_EQ(p.code % 10000 / 1000 * 1000, c.faces.at(f)) << "face " << f;
            if (p.code / 10000) numbers[f].insert(p.code / 10000);
        }
        EXPECT_EQ(count.size(), c.faces.size());
        for (const auto& [f, cls] : c.faces) {
            SCOPED_TRACE(testing::Message() << "face " << f);
            EXPECT_EQ(count[f], 32);
            // The pieces cover the face as the observer sees it, all turned to him.
            const V3 n = faces[static_cast<std::size_t>(f)].normal();
            const double want = std::abs(test::dot(n, fr.w));
            EXPECT_NEAR(area[f], want, 1e-12);
            // Numbers: the curves of the face's sides, and the block on the second bases.
            std::set<int> sides;
            const int r = faces[static_cast<std::size_t>(f)].nick / 10;
            for (int k = 1; k <= 4; ++k) sides.insert(std::abs(narvel::cgeom.IGEOM(narvel::cgeom.RECTAPTR(1, r) + k)));
            std::set<int> want_numbers = sides;
            if (faces[static_cast<std::size_t>(f)].second_base) want_numbers.insert(faces[static_cast<std::size_t>(f)].block);
            EXPECT_EQ(numbers[f], want_numbers);
        }
        EXPECT_EQ(gparams.NPIECE, static_cast<int>(pieces.size()));
        // Drawn farthest first.
        for (int i = 2; i <= gparams.NPIECE; ++i) EXPECT_LE(graphmod.RGTRZ(graphmod.IGTR(i - 1)), graphmod.RGTRZ(graphmod.IGTR(i)));
        if (c.faces.empty()) continue;
        // The extent of the listed pieces, along the picture axes.
        std::vector<V3> corners;
        for (const auto& [f, cls] : c.faces)
            corners.insert(corners.end(), faces[static_cast<std::size_t>(f)].c.begin(), faces[static_cast<std::size_t>(f)].c.end());
        const test::WindowRule r = test::outline_rule(fr, corners, 600, 480);
        EXPECT_NEAR(gscale2.W(2), r.E2, 1e-12);
        EXPECT_NEAR(gscale2.W(3), r.E3, 1e-12);
        EXPECT_NEAR(gscale2.W(5), r.cu, 1e-12);
        EXPECT_NEAR(gscale2.W(6), r.cv, 1e-12);
    }
}

TEST_F(GeometryPicture, TheModelBoxAndTheTraceOfTheListing) {
    auto m = test::two_boxes();
    test::load_model(m);
    const narvel::GraphmodLists lists;
    space_state({0});
    out();
    narvel::lsvistr();
    // The box of the model in the frame order (y, z, x).
    const std::array<double, 6> box{0, 1, 0, 1, 0, 2};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(gscale2.W(21 + k), box[static_cast<std::size_t>(k)], 1e-12) << k;
    const std::string said = out();
    EXPECT_EQ(said.rfind(" NRTRIAN,MANDIM 0 3\n NRRECTA 11\n rect # nt 1\n rect # nt 2\n", 0), 0u);
    EXPECT_NE(said.find(" NRVISTR 1\n isub 1\n isub 2\n isub 3\n isub 4\n isub 5\n isub 6\n isub 7\n isub 8\n isub 9\n"
                        " update\n encode color "),
              std::string::npos);
    EXPECT_EQ(test::count_lines(said, "NRVISTR"), 160);
    EXPECT_EQ(test::count_lines(said, "encode color"), 160);
    EXPECT_EQ(test::count_lines(said, "encode TRIAN #"), 0);
}

TEST_F(GeometryPicture, ASectionRemovesThePiecesOnItsPositiveSide) {
    std::vector<test::BoxFace> faces;
    auto m = test::two_boxes(&faces);
    test::load_model(m);
    struct Case {
        V3 normal, point;
        std::map<int, int> pieces;  // face -> pieces left
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, {{1, 32}, {4, 32}}},
        {{0, 0, -1}, {0, 0, 0.5}, {{1, 32}, {4, 16}, {7, 32}, {9, 16}, {10, 16}}},
        {{-1, 0, 0}, {3, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        const narvel::GraphmodLists lists;
        space_state({0});
        // The plane in the frame order, as the section dialogue stores it.
        auto& g = gscale2.W;
        g(27) = c.normal[1];
        g(28) = c.normal[2];
        g(29) = c.normal[0];
        g(30) = -test::dot(c.normal, c.point);
        narvel::lsvistr();
        std::map<int, int> count;
        for (const Piece& p : listed_pieces()) {
            ++count[face_of(faces, p.centre())];
            for (const V3& corner : p.c) EXPECT_LE(test::dot(c.normal, test::sub(corner, c.point)), 1e-12);
        }
        EXPECT_EQ(count, c.pieces);
    }
}

TEST_F(GeometryPicture, AModelOfSurfacesKeepsTheFacesTurnedAway) {
    // Two figures in the plane z = 0 of space: a square turned up and a triangle turned down.
    geomtest::Model m;
    m.ndim = 3;
    m.mandim = 2;
    test::Builder b(m);
    b.rectangle({V3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    b.triangle({V3{1, 0, 0}, {2, 1, 0}, {2, 0, 0}});
    test::load_model(m);
    struct Case {
        std::vector<int> hidden;
        int square, triangle;  // pieces listed
    };
    // The rectangle is hidden by its nickname 12, the triangle by 11.
    const Case cases[] = {{{}, 32, 16}, {{12}, 0, 16}, {{11}, 32, 0}, {{0}, 32, 16}};
    for (const Case& c : cases) {
        const narvel::GraphmodLists lists;
        space_state(c.hidden);
        out();
        narvel::lsvistr();
        int sq = 0, tr = 0, labels = 0;
        for (const Piece& p : listed_pieces()) {
            const V3 x = p.centre();
            EXPECT_NEAR(x[2], 0, 1e-12);
            const bool in_square = x[0] < 1;
            (in_square ? sq : tr) += 1;
            // The square faces the observer (class 1), the triangle is turned away (class 2).
            EXPECT_EQ(p.code % 10000 / 1000, in_square ? 0 : 1);
            if (p.code / 10000 == (in_square ? 12 : 11)) ++labels;
        }
        EXPECT_EQ(sq, c.square);
        EXPECT_EQ(tr, c.triangle);
        EXPECT_EQ(labels, (c.square ? 1 : 0) + (c.triangle ? 1 : 0));
        EXPECT_EQ(test::count_lines(out(), "encode TRIAN #"), c.square + c.triangle);
    }
}

TEST_F(GeometryPicture, EachPieceCarriesOneNumber) {
    // A triangle of curves 1, 2, 3 in the plane z = 0 of space: its pieces carry its nickname
    // 11 and the numbers of its side curves, at every coarseness. At the coarsest the corner
    // piece at vertex 1 lies at the middle of two sides; it carries one of their numbers, never
    // their sum.
    geomtest::Model m;
    m.ndim = 3;
    m.mandim = 2;
    test::Builder b(m);
    b.triangle({V3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    test::load_model(m);
    for (int nrsub : {2, 4, 8}) {
        SCOPED_TRACE(nrsub);
        const narvel::GraphmodLists lists;
        space_state({});
        narvel::gscale1.NRSUB = nrsub;
        gscale2.W(1) = 1.0 / nrsub;
        out();
        narvel::lsvistr();
        EXPECT_EQ(gparams.NPIECE, nrsub * nrsub);
        std::multiset<int> numbers;
        for (const Piece& p : listed_pieces())
            if (p.code / 10000) numbers.insert(p.code / 10000);
        for (int n : numbers) EXPECT_TRUE(n == 11 || (n >= 1 && n <= 3)) << n;
        EXPECT_EQ(numbers.count(11), 1u);
        if (nrsub > 2) {
            EXPECT_EQ(numbers, (std::multiset<int>{1, 2, 3, 11}));
        }
    }
}

TEST_F(GeometryPicture, AListingEndsAtTheSizeOfTheLists) {
    // A hundred unit squares in the plane z = 0 of space, cut into 512 pieces each.
    geomtest::Model m;
    m.ndim = 3;
    m.mandim = 2;
    test::Builder b(m);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) b.rectangle({V3{1.0 * i, 1.0 * j, 0}, {i + 1.0, 1.0 * j, 0}, {i + 1.0, j + 1.0, 0}, {1.0 * i, j + 1.0, 0}});
    test::load_model(m);
    const narvel::GraphmodLists lists;
    space_state({});
    narvel::gscale1.NRSUB = 16;
    gscale2.W(1) = 1.0 / 16;
    out();
    narvel::lsvistr();
    EXPECT_EQ(gparams.NPIECE, 50000);
    const std::string said = out();
    EXPECT_EQ(test::count_lines(said, "LSVISTR: MORE THAN 50000 PIECES, THE REST IS NOT SHOWN"), 1);
    EXPECT_EQ(test::count_lines(said, "NRVISTR"), 50000);
    // The pieces listed are those of the first 97 squares and part of the 98th, in order.
    for (const Piece& p : listed_pieces()) {
        const V3 c = p.centre();
        EXPECT_LT(std::floor(c[0]) * 10 + std::floor(c[1]), 98);
    }
}

// ---- The space menu ------------------------------------------------------------------------

TEST_F(GeometryPicture, OptionTenRestoresAndOptionSevenDoesNotListAnew) {
    auto m = test::two_boxes();
    test::load_model(m);
    out();
    // 8: no numbers, one block, 22, no numbers; 10: no numbers; 7; 0.
    EXPECT_EQ(run("5\n\n8\n0\n1\n22\n0\n10\n0\n7\n0\n"), -1);
    const std::string said = out();
    const auto parts = test::parts_after(said, "...PLEASE WAIT, PREPARING IMAGE");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(test::count_lines(parts[0], "NRVISTR"), 160);
    EXPECT_EQ(test::count_lines(parts[1], "NRVISTR"), 96);
    EXPECT_EQ(test::count_lines(parts[2], "NRVISTR"), 160);
    EXPECT_EQ(test::count_lines(parts[3], "NRTRIAN,MANDIM"), 0);
    EXPECT_EQ(test::count_lines(parts[3], "DISPLAY BLOCK NUMBERS"), 0);
    EXPECT_NE(parts[0].find(" in object3, before cartobs\n in object3, before lsvistr\n NRTRIAN,MANDIM 0 3\n"),
              std::string::npos);
    EXPECT_NE(parts[0].find(" after lsvistr\nPAUSE - type anything\n in object3, before dpvistr\n"), std::string::npos);
    EXPECT_NE(parts[0].find(" DISPLAY BLOCK NUMBERS ? (0-NO/1-YES)\n GIVE THE NUMBER OF BLOCKS TO MAKE INVISIBLE\n"
                            " GIVE NICKNAMES OF BLOCKS TO MAKE INVISIBLE\n"),
              std::string::npos);
    EXPECT_EQ(test::count_lines(said, "SELECT OPTION :"), 4);
    EXPECT_EQ(gparams.NHIDDEN, 1);
    EXPECT_EQ(narvel::graphsp.LIST(1), 0);
    EXPECT_FALSE(graphmod.allocated());
}

TEST_F(GeometryPicture, AnswersThatDoNotFitAreAskedAgain) {
    auto m = test::two_boxes();
    test::load_model(m);
    out();
    const std::string answers =
        "5\n\n"
        "2\n0 0 0\n0\n"          // a zero observer vector
        "4\n0\n2\n0\n"           // a magnification 0, then 2
        "8\n0\n700\n-1\n1\n22\n0\n"  // more blocks than the hidden list holds
        "9\n0\n21\n1\n12\n0\n"   // more blocks to stay visible than 20
        "0\n";
    EXPECT_EQ(run(answers), -1);
    const std::string said = out();
    EXPECT_NE(said.find(" SET NEW VECTOR NORMAL TO THE PROJECTION PLANE\n ITS CURRENT COORDINATES ARE 1.0 1.0 1.0\n"
                        " THE VECTOR MUST NOT BE ZERO, THE PREVIOUS ONE IS KEPT\n"),
              std::string::npos);
    EXPECT_EQ(narvel::gtransf.G(1), 1);
    EXPECT_EQ(narvel::gtransf.G(2), 1);
    EXPECT_EQ(narvel::gtransf.G(3), 1);
    // Typed, the factor is named with its line and asked again.
    EXPECT_TRUE(test::in_order(said, {" SET MAGNIFICATION FACTOR\n THE MAGNIFICATION FACTOR MUST NOT BE 0\n LINE ",
                                      " OF THE TERMINAL INPUT: 0\n ANSWER AGAIN\n SET MAGNIFICATION FACTOR\n"}))
        << said;
    EXPECT_NE(said.find(" GIVE THE NUMBER OF BLOCKS TO MAKE INVISIBLE\n TOO MANY BLOCKS: ROOM IS LEFT IN THE LIST FOR 619\n"
                        " GIVE THE NUMBER OF BLOCKS TO MAKE INVISIBLE\n THE NUMBER OF BLOCKS MUST NOT BE NEGATIVE\n"
                        " GIVE THE NUMBER OF BLOCKS TO MAKE INVISIBLE\n GIVE NICKNAMES OF BLOCKS TO MAKE INVISIBLE\n"),
              std::string::npos);
    EXPECT_NE(said.find(" GIVE THE NUMBER OF BLOCKS TO STAY VISIBLE\n TOO MANY BLOCKS: THE MOST THAT CAN STAY VISIBLE IS 20\n"
                        " GIVE THE NUMBER OF BLOCKS TO STAY VISIBLE\n GIVE NICKNAMES OF BLOCKS TO STAY VISIBLE\n"),
              std::string::npos);
    // Only block 12 stays visible.
    EXPECT_EQ(gparams.NHIDDEN, 2);
    EXPECT_EQ(narvel::graphsp.LIST(1), 0);
    EXPECT_EQ(narvel::graphsp.LIST(2), 22);
    EXPECT_EQ(narvel::cobject3.IGV(1), 12);
    // The scale of the first picture, halved: the two blocks seen from (1, 1, 1) on the raster's
    // 640 by 480 layout.
    std::vector<V3> corners;
    for (double x : {0.0, 2.0})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) corners.push_back({x, y, z});
    const test::WindowRule rule = test::outline_rule(test::Frame({1, 1, 1}), corners, 640, 480);
    EXPECT_NEAR(gscale2.W(20), rule.scale / 2, 1e-12);
    EXPECT_NEAR(gscale2.W(17), rule.half, 1e-12);
}

TEST_F(GeometryPicture, TheSectionDialogueInUserOrder) {
    auto m = test::two_boxes();
    test::load_model(m);
    out();
    EXPECT_EQ(run("5\n\n5\n1 2 3\n0.5 0.25 1\n0\n6\n0\n0\n"), -1);
    const std::string said = out();
    EXPECT_NE(said.find(" THE EXTREME VALUES OF COORDINATES \n ARE (IN ORIGINAL SYSTEM OXYZ) :\n X - 0.0 2.0\n"
                        " Y - 0.0 1.0\n Z - 0.0 1.0\n SET COORDINATES OF A VECTOR\n NORMAL TO THE SECTION PLANE\n"
                        " SET COORDINATES OF A POINT\n BELONGING TO THE SECTION PLANE\n"),
              std::string::npos);
    // Option 6 took the section away again.
    for (int k = 27; k <= 30; ++k) EXPECT_EQ(gscale2.W(k), 0) << k;
    EXPECT_EQ(narvel::cobject3.XCL(3), 0.5);
    EXPECT_EQ(narvel::cobject3.XCL(1), 0.25);
    EXPECT_EQ(narvel::cobject3.XCL(2), 1);
}

}  // namespace
