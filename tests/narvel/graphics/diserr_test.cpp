// The element value map and the post-processing menu, with their cards fed to the terminal:
// diserr's report, its card read again after an error, its kept settings and its picture
// (every element evenly in its value's band colour, rendered by Ghostscript and compared
// pixel by pixel); postldem's menu, its choices and the one it keeps for the run.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "narvel/graphics/surface_map.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using test::P2;

class ValueMap : public test::SurfaceFixture<test::GraphicsTest> {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        unsetenv("DISPLAY");
        test::write_file("T4014", "");
    }
    void TearDown() override {
        if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
        SurfaceFixture::TearDown();
    }
    // The element value map of VALUES with the terminal's cards CARDS; what the terminal got.
    std::string map(const std::vector<double>& values, const std::string& cards) {
        term.feed(cards);
        out();
        narvel::diserr(rt::fvec<const double>(values.data(), static_cast<long>(values.size())));
        return out();
    }
    // The pictures of the menu with the terminal's cards CARDS.
    std::string menu(const std::string& cards) {
        term.feed(cards);
        out();
        narvel::postldem();
        return out();
    }
    std::string saved_display;
};

// The numbers of the lines "FMIN,FMAX=" of OUT.
std::vector<std::array<double, 2>> ranges(const std::string& out) {
    const std::regex re(R"(FMIN,FMAX=\s*(\S+)\s+(\S+))");
    std::vector<std::array<double, 2>> r;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), re); it != std::sregex_iterator(); ++it)
        r.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return r;
}

// The report, and a card in error (a line longer than a card) read again.
TEST_F(ValueMap, ReportAndACardInErrorReadAgain) {
    squares(3);
    const std::string o = map({1, 2.5, 3}, std::string(90, 'X') + "\nCOMP=3\n");
    EXPECT_TRUE(test::in_order(o, {"\n ***IN ROUTINE DISERR***\n", "\n MIN,MAX=\n", " ZOO=xmin,xmax,ymin,ymax\n",
                                   "TOO MANY CHARACTERS", " COMPONENT = 3\n", " FMIN,FMAX= 1.0 3.0\n", " DISERR:\n"}))
        << o;
    // COMP changes the line, not the map: it is 1 again after the picture.
    EXPECT_EQ(narvel::cdiserr.ICOMPO, 1);
    const auto r = ranges(o);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[1][0], 1 - 2.0e-5, 1e-12);
    EXPECT_NEAR(r[1][1], 3 + 2.0e-5, 1e-12);
}

// The picture of the values 1, 2.5 and 3 in 14 bands from 1 - 2E-5 to 3 + 2E-5: the elements
// in colours 2 (band 1), 12 (band 11) and 15 (band 14), each evenly, sides black, the legend
// of the 14 band colours, nothing else.
TEST_F(ValueMap, EveryElementInItsValuesBandColour) {
    build({{"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
           {"trian", {{1, 0}, {2, 0}, {2, 1}}},
           {"trian", {{1, 0}, {2, 1}, {1, 1}}, 111}});
    map({1, 2.5, 3}, "DIVISION=2,LASER=BANDS\n");
    const test::Picture pic = rendered("BANDS");
    ASSERT_GT(page->width, 0);
    std::vector<test::Shape> shapes;
    for (const auto& e : elements) {
        test::Shape s;
        for (const auto& p : e.v) s.v.push_back({p.x, p.y});
        shapes.push_back(s);
    }
    const test::Scene sc = test::Scene::of(shapes, 14);
    EXPECT_EQ(sc.sc.ixof, narvel::iscale.IXOF);
    EXPECT_EQ(sc.sc.s, narvel::cplot.scale);
    const int colour[3] = {2, 12, 15};
    test::Faults f;
    test::check_mesh_picture(
        pic, sc, [&](int e) { return test::print_colour(colour[e]); }, [](int i) { return test::print_colour(i + 1); }, f);
    EXPECT_TRUE(f.empty()) << f.text();
}

// Cards in turn on three elements: what is filled (legend cells first, then the pieces in
// their colours), how many strokes, and which settings stay.
TEST_F(ValueMap, CardsAndKeptSettings) {
    squares(3);
    // Sides: 3 squares, 4 sides of 2^NDIV lattice segments each (no boundary sides).
    auto sides = [](int ndiv) { return 3 * 4 * (1 << ndiv); };
    struct Case {
        std::string card;
        std::vector<double> values;
        std::vector<int> fills;  // colours of the fills in order, legend first
        int strokes;
        int NLEVEL, NDIV, MONO;
        std::string line;  // a line the terminal shows
    };
    std::vector<int> legend14;
    for (int i = 1; i <= 14; ++i) legend14.push_back(i + 1);
    auto with = [](std::vector<int> a, int colour, int n) {
        for (int k = 0; k < n; ++k) a.push_back(colour);
        return a;
    };
    const std::vector<int> bands = with(with(with(legend14, 2, 4), 12, 4), 15, 4);
    const Case cases[] = {
        // Defaults: one lattice cell per side cut in two: 4 pieces per element.
        {"LASER=DEFAULT", {1, 2.5, 3}, bands, sides(1) + 2 + 15, 14, 1, 0, " COMPONENT = 1"},
        // COMP prints its value and changes nothing.
        {"COMP=3,LASER=COMP", {1, 2.5, 3}, bands, sides(1) + 2 + 15, 14, 1, 0, " COMPONENT = 3"},
        // All values equal: every band empty; the sides and the legend only.
        {"LASER=EQUAL", {0, 0, 0}, legend14, sides(1) + 2 + 15, 14, 1, 0, " FMIN,FMAX= 0.0 0.0"},
        // MONO: a legend of one cell in colour 2, no isoline crosses an element.
        {"MONO,LASER=MONO", {1, 2.5, 3}, {2}, sides(1) + 2 + 2, 14, 1, 1, " DISERR:"},
        // An empty card keeps every setting.
        {",LASER=EMPTY", {1, 2.5, 3}, {2}, sides(1) + 2 + 2, 14, 1, 1, " DISERR:"},
        // One band: every element in its colour.
        {"COLOR,LEVEL=1,DIVISION=0,LASER=LEVEL1", {1, 2.5, 3}, {2, 2, 2, 2}, sides(0) + 2 + 2, 1, 0, 0, " DISERR:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const std::string o = map(c.values, c.card + "\n");
        EXPECT_TRUE(test::has(o, c.line + "\n")) << o;
        const std::string name = c.card.substr(c.card.find("LASER=") + 6);
        std::vector<int> fills;
        int strokes = 0;
        for (const auto& fg : figures(name)) {
            if (!fg.fill) {
                ++strokes;
                continue;
            }
            int k = 0;
            while (k < 16 && fg.colour != test::print_colour(k)) ++k;
            fills.push_back(k);
        }
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(strokes, c.strokes);
        EXPECT_EQ(narvel::cdiserr.NLEVEL, c.NLEVEL);
        EXPECT_EQ(narvel::cdiserr.NDIV, c.NDIV);
        EXPECT_EQ(narvel::cdiserr.MONO, c.MONO);
    }
}

// A caller's array shorter than the walk ends the run instead of being read past its end.
TEST_F(ValueMap, TooFewValuesStop) {
    squares(3);
    term.feed("LASER=SHORT\n");
    const std::vector<double> two{1, 2};
    EXPECT_EQ(test::stop_status([&] { narvel::diserr(rt::fvec<const double>(two.data(), 2)); }), 1);
    EXPECT_FALSE(std::filesystem::exists("SHORT"));
}

const std::vector<std::string> kMenu = {"\n****** I N   R O U T I N E   P O S T ******\n", "SELECT:\n\n",
                                        "DISPLAY MAP OF SOLUTION    :  TWODIM\n",
                                        "DISPLAY 3D PERSP.          :  TRIDIM\n",
                                        "DISPLAY MESH               :    MESH\n", "END\n"};

// The menu's cards in turn: a card without a keyword draws the mesh on the first call of the
// run; TWODIM with COMP 3 the contour map of the multiplier (the fake's component 3 is -u);
// MESH with TRIDIM the three-dimensional map; END returns. The next call keeps the choice.
TEST_F(ValueMap, MenuChoicesAndTheChoiceKept) {
    squares(1);  // u = x + 2y: 0 to 3 (component 3: -3 to -0)
    std::string o = menu(",\nTWODIM,COMP=3\nMESH,TRIDIM\nEND\n");
    std::vector<std::string> want;
    auto add = [&want](const std::vector<std::string>& t) { want.insert(want.end(), t.begin(), t.end()); };
    add(kMenu);
    add({"***IN ROUTINE MESHDISP***"});
    add(kMenu);
    add({" COMPONENT = 3", " FMIN,FMAX= -3.0 -0.0", " MAPCNC:"});
    add(kMenu);
    add({" MAPC3D:"});
    add(kMenu);
    EXPECT_TRUE(test::in_order(o, want)) << o;
    EXPECT_EQ(test::count_of(o, "****** I N   R O U T I N E   P O S T ******"), 4) << o;
    EXPECT_EQ(narvel::cmapcnc.ICOMPO, 3);
    EXPECT_EQ(narvel::cpostldem.IIANS, 3);
    // A later call starts from the last choice. A word that is no keyword and no option of the
    // picture refuses the card, as in the keyword loop (the menu's cards are read
    // through the declared reader; the menu passed GO over before); a card of nothing draws.
    o = menu("GO\n,\nEND\n");
    EXPECT_TRUE(test::in_order(o, {"SELECT:", " *** UNKNOWN KEYWORD GO ***\n", " LINE ", "SELECT:", " COMPONENT = 1",
                                   " MAPC3D:", "SELECT:"}))
        << o;
    EXPECT_EQ(test::count_of(o, " MAPC3D:"), 1) << o;
    EXPECT_FALSE(test::has(o, "MESHDISP")) << o;
}

// END on a card with a picture's keyword returns without drawing; a card in error is read
// again; the end of the terminal's input ends the run with status 1.
TEST_F(ValueMap, MenuEndErrorsAndEndOfInput) {
    squares(1);
    std::string o = menu(std::string(90, 'X') + "\nTWODIM,END\n");
    EXPECT_TRUE(test::in_order(o, {"SELECT:", "TOO MANY CHARACTERS"})) << o;
    EXPECT_EQ(test::count_of(o, "SELECT:"), 1) << o;
    EXPECT_FALSE(test::has(o, "COMPONENT")) << o;
    EXPECT_EQ(narvel::wvglob1.INITGR, 0);
    EXPECT_EQ(narvel::cpostldem.IIANS, 2);
    term.feed("MESH\n");
    EXPECT_EQ(test::stop_status([] { narvel::postldem(); }), 1);
    EXPECT_EQ(test::count_of(out(), "SELECT:"), 2);
}

}  // namespace
