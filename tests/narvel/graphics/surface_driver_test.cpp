// The dialogues of the solution surface picture (graphem, graph and their view menu) with
// scripted answers on the terminal, headless: the top menu and the lists, the colourings, the
// view options, the refused answers and the warnings of the scalar twin.
#include <array>
#include <complex>
#include <string>

#include "narvel/graphics/surface_fixture.hpp"

namespace {

using narvel::gparams;
using narvel::graphmod;
using narvel::gscale2;

class SurfaceDriver : public test::SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // The plane strip [0, 2] x [0, 1] as two squares; p = x + y.
        add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        add("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
        pfield = [](double x, double y) { return std::complex<double>(x + y, 0); };
    }
    // Runs graphem (graph when SCALAR) with ANSWERS; the exit status of a stop, or -1.
    int run(const std::string& answers, bool scalar = false) {
        out();
        term.feed(answers);
        return status([scalar] { scalar ? narvel::graph() : narvel::graphem(); });
    }
    // A surface picture coloured by order (answers: kind 6, surface, colours 1, the pause),
    // then the options OPTIONS (each with its dialogue, the pause and the numbers answer),
    // EXIT and RETURN.
    int order_picture(const std::string& options) { return run("6\n1\n1\nx\n" + options + "0\n0\n"); }
    double scale() const { return gscale2.W(narvel::kGsScale); }
};

constexpr const char* kOption11 = "11 - CHANGE THE NUMBER OF LEVELS FOR SOLUTION PLOT";

TEST_F(SurfaceDriver, TheTopMenuAndTheLists) {
    EXPECT_EQ(run("1\n0\n5\n0\n"), -1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" PLEASE SELECT KIND OF WINDOW FOR GRAPHICS",
                                   " 1-Hardware, 2-B&W, 3-Gray16, 4-Gray256, 5-Color16, 6-Color256", " GRAPH: SELECT:",
                                   " RETURN..............................0", " SURFACE GRAPHICS....................1",
                                   " GRAPH: SELECT:"}))
        << o;
    // Kind 1 opens no window (it asks only how to colour), so there is nothing to click in.
    EXPECT_FALSE(test::has(o, "PLEASE CLICK"));
    EXPECT_FALSE(graphmod.allocated());
    // Any other kind opens the window and waits for the click first.
    EXPECT_EQ(run("2\n0\n"), -1);
    EXPECT_TRUE(test::in_order(out(), {" PLEASE CLICK THE MOUSE INSIDE THE GRAPHICS", " GRAPH: SELECT:"}));
    // The end of the terminal's input at a prompt ends the run, and the lists are freed.
    EXPECT_EQ(run("1\n1\n"), 1);
    EXPECT_FALSE(graphmod.allocated());
}

TEST_F(SurfaceDriver, AnOrderColouredPicture) {
    EXPECT_EQ(order_picture(""), -1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" DEFINE COLORS :", " 1-ORDER OF P-APPROXIMATION", " 2-SOLUTION VALUES",
                                   " ...PLEASE WAIT, PREPARING IMAGE", " lsvisidEM", " LSVISIDS: NUMLEV= 0",
                                   " before dpvisid", " PLEASE CLICK THE MOUSE INSIDE THE GRAPHICS",
                                   " SELECT OPTION :", " 10 - CHANGE THE DEGREE OF COARSENESS", " GRAPH: SELECT:"}))
        << o;
    EXPECT_FALSE(test::has(o, kOption11));
    EXPECT_FALSE(test::has(o, "DISPLAY EDGES"));
    EXPECT_EQ(gparams.NPIECE, 64);
    // Scaled to the strip: its half width along the wider picture area.
    EXPECT_DOUBLE_EQ(scale(), 1.0);
}

// Option 11 of an order-coloured picture colours by levels of the first component.
TEST_F(SurfaceDriver, OptionElevenSwitchesToLevels) {
    EXPECT_EQ(order_picture("11\n4\nx\n1\n1\n"), -1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" GIVE NEW NUMBER OF LEVELS FOR SOLUTION PLOT", " ...PLEASE WAIT, PREPARING IMAGE",
                                   " finlims: CHANGING RANGE!", " LSVISIDS: NUMLEV= 4",
                                   " DISPLAY ELEMENT (1) OR NODES (2) NUMBERS ?", " DISPLAY EDGES ?", kOption11}))
        << o;
    // The field is zero (p = x + y would give the range 0 to 3).
    EXPECT_DOUBLE_EQ(narvel::clsvisid.SOLEV(1), -5e-8);
}

TEST_F(SurfaceDriver, ALevelPictureOfTheMultiplier) {
    EXPECT_EQ(run("6\n1\n2\n6\n3\nx\n1\n0\n0\n"), -1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" GIVE THE NUMBER OF LEVELS FOR SOLUTION PLOT", " SPECIFY THE QUANTITY TO DISPLAY",
                                   " FIRST  COMPONENT OF SOLUTION (real/imag)...+-1",
                                   " SECOND COMPONENT OF SOLUTION (real/imag)...+-2",
                                   " LAGRANGE MULTIPLIER VALUES   (real/imag)...+-3", " LSVISIDS: NUMLEV= 6",
                                   " DISPLAY EDGES ?", kOption11}))
        << o;
    EXPECT_EQ(narvel::csoldis.ISOLFLAG, 1);
    EXPECT_NEAR(narvel::clsvisid.SOLEV(1), 0.0, 1e-12);
    EXPECT_NEAR(narvel::clsvisid.SOLEV(7), 3.0, 1e-12);
}

TEST_F(SurfaceDriver, HidingElements) {
    struct Case {
        const char* what;
        std::string options;
        int hidden, pieces;
    } cases[] = {
        // Option 8 with none to stay visible hides every element.
        {"none visible", "8\n0\n0\nx\n0\n", 2, 0},
        {"keep 1", "8\n0\n1\n1\nx\n0\n", 1, 32},
        {"hide 2", "7\n0\n1\n2\nx\n0\n", 1, 32},
        {"hide, then all again", "7\n0\n2\n1\n2\nx\n0\n9\nx\n0\n", 0, 64},
        // The numbers drawn first on request.
        {"numbers first", "7\n1\n1\n1\nx\n0\n", 1, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order_picture(c.options), -1) << c.what;
        EXPECT_EQ(gparams.NHIDDEN, c.hidden) << c.what;
        EXPECT_EQ(gparams.NPIECE, c.pieces) << c.what;
    }
    // A picture without pieces: only its border and legend, and the next listing with pieces
    // is scaled.
    EXPECT_EQ(order_picture("8\n0\n0\nx\n0\n1\n0 0 1\nx\n0\n9\nx\n0\n"), -1);
    EXPECT_EQ(gparams.NPIECE, 64);
    EXPECT_DOUBLE_EQ(scale(), 1.0);
}

// A picture without pieces shows only its border and legend: the order colour of the mesh's
// elements (order 1, also the first legend box) covers the legend box alone.
TEST_F(SurfaceDriver, APictureWithoutPiecesShowsItsLegend) {
    card("GRAPH,LASER=FULL");
    // The redraw meets the first picture's file: the next name comes from the terminal.
    EXPECT_EQ(order_picture("8\n0\n0\nx\nLASER=EMPTY\n0\n"), -1);
    EXPECT_EQ(gparams.NPIECE, 0);
    const auto& W = narvel::coltab.W;
    const int c = W(3);
    const std::array<int, 3> order1{W(201 + c), W(801 + c), W(501 + c)};
    auto count = [&](const std::string& file) {
        const test::Rendered r = test::render(file);
        int n = 0;
        for (int y = 0; y < r.page.height; ++y)
            for (int x = 0; x < r.page.width; ++x) n += r.page.pixel(x, y) == order1 ? 1 : 0;
        return n;
    };
    const int full = count("FULL"), empty = count("EMPTY");
    EXPECT_GT(empty, 0);
    EXPECT_GT(full, 10 * empty);
}

TEST_F(SurfaceDriver, Coarseness) {
    struct Case {
        int answer;
        const char* said;
        int NRSUB;
    } cases[] = {{0, "HAVE CHANGED TO 1", 2}, {5, "HAVE CHANGED TO 4", 16}, {3, nullptr, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(order_picture("10\n" + std::to_string(c.answer) + "\nx\n0\n"), -1);
        const std::string o = out();
        EXPECT_TRUE(test::in_order(o, {" SET NEW DEGREE OF COARSENESS FOR OVALS.", " MUST BE BETWEEN 1 AND 4",
                                       " CURRENT VALUE IS 2"}))
            << o;
        if (c.said) {
            EXPECT_TRUE(test::has(o, c.said)) << c.answer;
        }
        EXPECT_EQ(narvel::gscale1.NRSUB, c.NRSUB);
        EXPECT_EQ(gparams.NPIECE, 2 * 2 * c.NRSUB * c.NRSUB);
    }
}

TEST_F(SurfaceDriver, ViewScaleAndRedraws) {
    struct Case {
        const char* what;
        std::string options;
        double scale;
        int redraws, pieces;
    } cases[] = {
        // Magnified twice, the window keeps 1.5 times the half width around the centre
        // (1, 0.5): the pieces within x = 0.25 .. 1.75.
        {"magnify", "4\n2\nx\n0\n", 0.5, 1, 48},
        {"view kept scale", "4\n2\nx\n0\n2\n0 0 1\nx\n0\n", 0.5, 2, 48},
        {"view rescaled", "4\n2\nx\n0\n1\n0 0 1\nx\n0\n", 1.0, 2, 64},
        // Four times: x = 0.625 .. 1.375, y = 0.125 .. 0.875.
        {"zero refused", "4\n0\n4\nx\n0\n", 0.25, 1, 8},
        {"whole object", "4\n4\nx\n0\n6\nx\n0\n", 1.0, 2, 64},
        {"12 and -1", "12\nx\n0\n-1\nx\n0\n", 1.0, 2, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order_picture(c.options), -1) << c.what;
        const std::string o = out();
        EXPECT_DOUBLE_EQ(scale(), c.scale) << c.what;
        EXPECT_EQ(gparams.NPIECE, c.pieces) << c.what;
        EXPECT_EQ(test::count_of(o, "...PLEASE WAIT, PREPARING IMAGE"), 1 + c.redraws) << c.what;
        EXPECT_EQ(test::count_of(o, "DISPLAY ELEMENT (1) OR NODES (2) NUMBERS ?"), c.redraws) << c.what;
    }
    EXPECT_EQ(order_picture("4\n0\n2\nx\n0\n"), -1);
    EXPECT_TRUE(test::has(out(), "THE MAGNIFICATION FACTOR MUST NOT BE 0"));
    // The observer vector is read and shown in user order.
    EXPECT_EQ(order_picture("2\n1 2 3\nx\n0\n2\n0 0 1\nx\n0\n"), -1);
    const std::string o = out();
    EXPECT_EQ(test::count_of(o, "ITS CURRENT COORDINATES ARE"), 2) << o;
    EXPECT_DOUBLE_EQ(narvel::gtransf.G(3), 0.0);
    EXPECT_DOUBLE_EQ(narvel::gtransf.G(2), 1.0);
}

TEST_F(SurfaceDriver, TheSectionDialogue) {
    // The plane x = 0.5 of the plane mesh, its normal and point in user order: the pieces with
    // x <= 0.5 stay; then the plane y = 0.75 seen from the other side: y >= 0.75 stays.
    EXPECT_EQ(order_picture("5\n1 0 0\n0.5 0 0\nx\n0\n"), -1);
    std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" THE EXTREME VALUES OF COORDINATES", " ARE (IN ORIGINAL SYSTEM OXYZ) :", " X - 0.0 2.0",
                                   " Y - 0.0 1.0", " Z - 0.0 0.0", " SET COORDINATES OF A VECTOR",
                                   " NORMAL TO THE SECTION PLANE", " SET COORDINATES OF A POINT",
                                   " BELONGING TO THE SECTION PLANE"}))
        << o;
    EXPECT_EQ(gparams.NPIECE, 16);
    EXPECT_EQ(order_picture("5\n0 -1 0\n0 0.75 0\nx\n0\n"), -1);
    EXPECT_EQ(gparams.NPIECE, 2 * 8);
}

// Answers that would overrun a table are asked again.
TEST_F(SurfaceDriver, AnswersThatDoNotFitAreAskedAgain) {
    EXPECT_EQ(run("6\n1\n2\n161\n-1\n4\n3\nx\n1\n11\n200\n2\nx\n1\n1\n0\n0\n"), -1);
    std::string o = out();
    EXPECT_EQ(test::count_of(o, "THE NUMBER OF LEVELS MUST BE FROM"), 3) << o;
    EXPECT_TRUE(test::in_order(o, {" LSVISIDS: NUMLEV= 4", " LSVISIDS: NUMLEV= 2"})) << o;

    EXPECT_EQ(order_picture("8\n0\n11\n1\n2\nx\n0\n"), -1);
    o = out();
    EXPECT_TRUE(test::has(o, "AT MOST 10 ELEMENTS CAN STAY VISIBLE")) << o;
    EXPECT_EQ(gparams.NHIDDEN, 1);
    EXPECT_EQ(narvel::graphsp.LIST(1), 1);

    EXPECT_EQ(order_picture("7\n0\n621\n1\n2\nx\n0\n"), -1);
    o = out();
    EXPECT_TRUE(test::has(o, "THE HIDDEN LIST HOLDS 620")) << o;
    EXPECT_EQ(gparams.NHIDDEN, 1);
    EXPECT_EQ(gparams.NPIECE, 32);

    // The numbers to display: 0 to 2.
    EXPECT_EQ(order_picture("12\nx\n5\n2\n"), -1);
    EXPECT_TRUE(test::has(out(), "THE ANSWER MUST BE FROM"));
}

// From a script a refused answer of the dialogues ends the run there (typed, it is asked again,
// above); the script's pauses read nothing.
TEST_F(SurfaceDriver, AScriptsRefusedAnswerEndsTheRun) {
    term.typed(false);
    const std::string ended = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
    for (const auto& [answers, said] : {std::pair<std::string, std::string>{"6\n1\n2\n161\n", "THE NUMBER OF LEVELS MUST BE FROM"},
                                        {"6\n1\n1\n4\n0\n", "THE MAGNIFICATION FACTOR MUST NOT BE 0"},
                                        {"6\n1\n1\n4\n2 2\n", "the line holds more than the answer needs: '2'"}}) {
        SCOPED_TRACE(answers);
        EXPECT_EQ(run(answers), 1);
        const std::string o = out();
        EXPECT_TRUE(test::has(o, said)) << o;
        EXPECT_TRUE(o.ends_with(ended)) << o;
    }
}

TEST_F(SurfaceDriver, TheScalarTwinAndItsWarnings) {
    EXPECT_EQ(run("6\n1\n2\n3\n7\nx\n1\n0\n0\n", true), -1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" SPECIFY THE QUANTITY TO DISPLAY", " FIRST  COMPONENT OF SOLUTION.............1",
                                   " SECOND COMPONENT OF SOLUTION.............2",
                                   " FIRST  COMPONENT OF EXACT SOLUTION.......6",
                                   " SECOND COMPONENT OF EXACT SOLUTION.......7", " GRSURF: WARNING!!!",
                                   " ISOLFLAG greater then MAXEQNS-5", " MAXEQNS,ISOLFLAG 1 7", "PAUSE - type anything",
                                   " in lsvisids before sortz", " DISPLAY EDGES ?"}))
        << o;
    EXPECT_FALSE(test::has(o, "lsvisidEM"));
    EXPECT_EQ(narvel::csoldis.ISOLFLAG, 7);
    // Exact values at every lattice point and every corner of a piece.
    EXPECT_EQ(exacts, 2 * 121 + 3 * 64);
    // Flag 6 is within MAXEQNS + 5: no warning.
    EXPECT_EQ(run("6\n1\n2\n3\n6\n1\n0\n0\n", true), -1);
    EXPECT_FALSE(test::has(out(), "WARNING"));
}

TEST_F(SurfaceDriver, AnotherDimensionIsReported) {
    narvel::data_structure2D.NDIMEN = 0;
    EXPECT_EQ(run("6\n1\nx\n1\nx\n0\n0\n"), -1);
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" GRSURF: ERROR !! NDIMEN = 0", "PAUSE - type anything", " DEFINE COLORS :"})) << o;
}

}  // namespace
