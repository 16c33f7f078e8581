// The plot layer on the raster of the marker file "T4014", its figures echoed into the
// PostScript file named by LASER on the current card: the scale that start fits, the colour
// numbers it hands out, and what mfill and gpboxv draw.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "narvel/graphics/graphics_fixture.hpp"
#include "narvel/graphics/plot.hpp"

namespace {

class Plot : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        unsetenv("DISPLAY");
        test::write_file("T4014", "");
        narvel::iscale = {};
        narvel::cplot = {};
    }
    void TearDown() override {
        if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
        GraphicsTest::TearDown();
    }
    void start(double x1, double x2, double y1, double y2, int ncol = 0) {
        NCOL = ncol;
        narvel::start(x1, x2, y1, y2, NCOL, NCOLORS, IBLACK, IWHITE, IEXTRA);
    }
    // Paths begun in the file (fills and lines alike).
    int paths(const std::string& name) {
        int n = 0;
        for (const auto& l : test::lines_of(file(name)))
            if (l.size() > 2 && l.compare(l.size() - 2, 2, " n") == 0) ++n;
        return n;
    }
    std::array<int, 14> NCOLORS{};
    int NCOL = 0, IBLACK = -1, IWHITE = -1, IEXTRA = -1;
    std::string saved_display;
};

TEST_F(Plot, StartFitsTheWorldRectangleCentred) {
    struct Case {
        double x1, x2, y1, y2;
        int iscale, ixof, iyof;
        double scale;  // device units per world unit in use
    } cases[] = {
        {0, 2, 0, 1, 300, 0, 90, 300},          // wide: 600/2, centred in y (480 - 300)/2
        {-1, 1, -1, 1, 240, 300, 240, 240},     // high: 480/2, origin in the middle
        {0, 0.7, 0, 0.1, 857, 0, 197, 857},     // 600/0.7 = 857.14 truncated
        {0, 1000, 0, 100, 0, 0, 210, 0.6},      // over 600 wide: the real scale 600/1000
        {0, 1200, 0, 960, 0, 0, 0, 0.5},        // over 600 wide and 480 high
    };
    for (const auto& c : cases) {
        start(c.x1, c.x2, c.y1, c.y2);
        EXPECT_EQ(narvel::iscale.ISCALE, c.iscale) << c.x2;
        EXPECT_EQ(narvel::iscale.IXOF, c.ixof) << c.x2;
        EXPECT_EQ(narvel::iscale.IYOF, c.iyof) << c.x2;
        EXPECT_DOUBLE_EQ(narvel::cplot.scale, c.scale) << c.x2;
        EXPECT_EQ(narvel::iscale.width, 600.0);
        EXPECT_EQ(narvel::iscale.height, 480.0);
        narvel::endpl();
    }
    EXPECT_EQ(NCOL, 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(NCOLORS[static_cast<std::size_t>(i)], i + 2);
    EXPECT_EQ(IBLACK, 1);
    EXPECT_EQ(IWHITE, 0);
    EXPECT_EQ(IEXTRA, 6);
}

TEST_F(Plot, NcolOneKeepsTheWindowOnceOnly) {
    card("MESH,LASER=keep");
    start(0, 2, 0, 1, 1);
    EXPECT_NE(out().find("CLEAR WINDOW...disactivated"), std::string::npos);
    EXPECT_EQ(NCOL, 14);
    narvel::endpl();
    const int kept = paths("KEEP");
    // The same variable again (now 14): the window is cleared, one more fill.
    card("MESH,LASER=clear");
    narvel::start(0, 2, 0, 1, NCOL, NCOLORS, IBLACK, IWHITE, IEXTRA);
    EXPECT_EQ(out().find("CLEAR WINDOW"), std::string::npos);
    narvel::endpl();
    EXPECT_EQ(paths("CLEAR"), kept + 1);
}

TEST_F(Plot, MfillTakesSeventeenPointsAndStopsAtEighteen) {
    card("MESH,LASER=fill");
    start(0, 2, 0, 1);
    std::vector<double> xy;
    for (int i = 0; i < 18; ++i) xy.insert(xy.end(), {0.1 * i, 0.5 + 0.02 * i});
    const rt::fmat<const double> v(xy.data(), 2, 18);
    narvel::mfill(17, v, 3, 3);
    // No point, or a negative count: nothing is drawn, not even the last polygon again.
    narvel::mfill(0, v, 3, 3);
    narvel::mfill(-2, v, 3, 3);
    out();
    EXPECT_EQ(test::stop_status([&] { narvel::mfill(18, v, 3, 3); }), 1);
    EXPECT_NE(out().find("TOO LITTLE SPACE IN MFILL - STOP"), std::string::npos);
    narvel::endpl();
    // What an empty picture writes, and the 17-point polygon.
    card("MESH,LASER=empty");
    start(0, 2, 0, 1);
    narvel::endpl();
    EXPECT_EQ(paths("FILL"), paths("EMPTY") + 1);
}

TEST_F(Plot, LegendBoxCellsAndLines) {
    struct Case {
        int n;
        int paths;  // n cell fills, two sides, n + 1 horizontal lines
    } cases[] = {{1, 1 + 2 + 2}, {14, 14 + 2 + 15}};
    card("MESH,LASER=empty");
    start(0, 2, 0, 1);
    narvel::endpl();
    const int empty = paths("EMPTY");
    for (const auto& c : cases) {
        const std::string name = "BOX" + std::to_string(c.n);
        card("MESH,LASER=" + name);
        start(0, 2, 0, 1);
        const std::array<int, 14> cols{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        narvel::gpboxv(0.2, 0.8, 1.0, 0.1, c.n, cols, 0, 1, 6);
        narvel::endpl();
        EXPECT_EQ(paths(name), empty + c.paths) << c.n;
        test::render(name);
    }
}

}  // namespace
