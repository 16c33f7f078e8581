// The PostScript writer: the file named by LASER, its prolog and item lines, and what
// Ghostscript makes of the page. Every file written here is also rendered.
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "narvel/graphics/graphics_fixture.hpp"
#include "support/ghostscript.hpp"

namespace {

const std::vector<std::string> kProlog{
    "%!PS-Adobe-2.0 PostScript file, name PLOT1     ",
    "%%BoundingBox: 50 30 626 750",
    "0 setlinewidth",
    "/n {newpath moveto} def",
    "/c {lineto closepath} def",
    "/m {moveto} def",
    "/d {lineto} def",
    "/f {setgray fill} def",
    "/s {0 setgray stroke} def",
    "/rf {setrgbcolor fill} def",
    "/rs {setrgbcolor stroke} def",
    "/gs {gsave} def",
    "/gr {grestore} def",
    "/fo { /Times-Roman findfont } def /sc { scalefont setfont } def",
    "50 750 translate -90 rotate fo 12 sc newpath",
};

// The page window's clip: initclip, the path of the 10 by 8 inch viewport, clip.
const std::vector<std::string> kPageClip{" initclip",         "     0.0     0.0 n", "     0.0   576.0 d",
                                         "   720.0   576.0 d", "   720.0     0.0 c", "  clip "};

class PostScript : public test::GraphicsTest {
protected:
    // A 10 by 8 inch window on the page, as window 0, the file named by CARD.
    void page(const std::string& text = "MESH,LASER=plot1") {
        card(text);
        std::array<int, 4> v{0, 0, 0, 0};
        narvel::openwind(narvel::kKindPage, v, 0);
        // The window's clip items reach the file: the buffer starts empty.
        narvel::flushps();
    }
    void close() { narvel::closwind(0); }

    // The file's lines after the prolog and the window's clip.
    std::vector<std::string> body(const std::string& name = "PLOT1") {
        auto l = test::lines_of(file(name));
        const std::size_t skip = kProlog.size() + kPageClip.size();
        if (l.size() < skip) return {};
        return {l.begin() + static_cast<long>(skip), l.end()};
    }

    // Renders the file and checks that Ghostscript takes it without a word.
    void renders(const std::string& name = "PLOT1") {
        const test::GsRun r = test::gs_nullpage(name);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
    }
};

TEST_F(PostScript, TheFileStartsWithTheProlog) {
    page();
    EXPECT_EQ(out(), " WVOPPS: laser = PLOT1     \n PostScript send to PLOT1     \n");
    close();
    EXPECT_EQ(out(), " PostScript file closed\n");
    std::vector<std::string> want = kProlog;
    want.insert(want.end(), kPageClip.begin(), kPageClip.end());
    want.insert(want.end(), {" stroke showpage", ""});
    EXPECT_EQ(test::lines_of(file("PLOT1")), want);
    renders();
}

TEST_F(PostScript, ItemLines) {
    page();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    narvel::wvpsdl(0, 0, 10, 8, 4);                 // the window's diagonal
    narvel::wvpsdl(200, -20, 1.0f / 6, 20.0f / 3, 4);  // clamped points
    narvel::wvpsdl(nan, inf, -inf, 0.5f, 4);          // no number is written as such
    narvel::flushps();
    EXPECT_EQ(body(), (std::vector<std::string>{
                          "     0.0     0.0 n", "   720.0   576.0 c", "  s",
                          "  9990.0  -999.0 n", "    12.0   480.0 c", "  s",
                          "  -999.0  9990.0 n", "  -999.0    36.0 c", "  s"}));
    close();
    renders();
}

TEST_F(PostScript, ItemsReachTheFileByFives) {
    page();
    const std::size_t before = test::lines_of(file("PLOT1")).size();
    narvel::wvpsdl(1, 1, 2, 2, 1);  // three items: buffered
    EXPECT_EQ(test::lines_of(file("PLOT1")).size(), before);
    EXPECT_EQ(narvel::wvpost1.NITEM, 3);
    narvel::wvpspx(3, 3, 1);  // items four to six: the fifth flushes, the sixth waits
    EXPECT_EQ(test::lines_of(file("PLOT1")).size(), before + 5);
    EXPECT_EQ(narvel::wvpost1.NITEM, 1);
    close();  // the rest at the close
    EXPECT_EQ(body(), (std::vector<std::string>{"    72.0    72.0 n", "   144.0   144.0 c", "  s", "   216.0   216.0 n",
                                                "   216.0   216.0 c", "  s", " stroke showpage", ""}));
    renders();
}

TEST_F(PostScript, FillsBeforeAndAfterTheColoursAreSet) {
    page();
    std::array<float, 6> t{1, 1, 5, 1, 3, 6};
    const rt::fmat<const float> T(t.data(), 2, 3);
    // No colour has been set: intensities count out of 255, colour 0 is black.
    narvel::wvpsfp(3, T, 0, 0);
    narvel::flushps();  // a fill takes its colour when it is written
    narvel::coltab.W(narvel::kColRed + 4) = 255;  // colour 4 = (255, 0, 0)
    narvel::coltab.W(narvel::kColRed) = 255;
    narvel::wvpsfp(3, T, 4, 4);
    // A different outline colour adds a black stroke; a negative fill colour only the stroke.
    narvel::wvpsfp(3, T, 4, 5);
    narvel::wvpsfp(3, T, -1, 5);
    // No vertex, nothing written.
    narvel::wvpsfp(0, T, 4, 5);
    narvel::wvpsfp(-3, T, 4, 5);
    // One and two vertices.
    narvel::wvpsfp(1, T, 4, 4);
    narvel::wvpsfp(2, T, 4, 4);
    // Colours without print components are black.
    narvel::wvpsfp(1, T, 300, 300);
    close();
    const std::string path = "    72.0    72.0 n\n   360.0    72.0 d\n   216.0   432.0 c\n";
    const std::string red = " 1.000 0.000 0.000  rf\n";
    EXPECT_EQ(file("PLOT1").substr(file("PLOT1").find("  clip \n") + 8),
              path + " 0.000 0.000 0.000  rf\n" + path + red + path + red + path + "  s\n" + path + "  s\n" +
                  "    72.0    72.0 n\n    72.0    72.0 c\n" + red + "    72.0    72.0 n\n   360.0    72.0 c\n" + red +
                  "    72.0    72.0 n\n    72.0    72.0 c\n 0.000 0.000 0.000  rf\n stroke showpage\n\n");
    renders();
}

TEST_F(PostScript, PolygonsWithoutAVertexDrawNothing) {
    page();
    std::array<double, 6> t{1, 1, 5, 1, 3, 6};
    for (int n : {0, -1, -70}) {
        narvel::fillpoly(n, rt::fmat<const double>(t.data(), 2, 3), 4, 5);
        narvel::drawpoly(n, rt::fmat<const double>(t.data(), 2, 3), 4);
    }
    EXPECT_EQ(narvel::wvpost1.NITEM, 0);
    EXPECT_EQ(narvel::wvwar1.NWARN, 0);
    close();
    EXPECT_EQ(body(), (std::vector<std::string>{" stroke showpage", ""}));
    // The outline of a triangle: a black stroke, no fill.
    test::reset_graphics_blocks();
    page("MESH,LASER=plot2");
    narvel::drawpoly(3, rt::fmat<const double>(t.data(), 2, 3), 4);
    close();
    EXPECT_EQ(body("PLOT2"), (std::vector<std::string>{"    72.0    72.0 n", "   360.0    72.0 d", "   216.0   432.0 c",
                                                       "  s", " stroke showpage", ""}));
    renders("PLOT2");
}

TEST_F(PostScript, TextsAreWrittenAsTheyAreShown) {
    page();
    struct Case {
        int isize;
        std::string text;
        int nch;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {16, "AB", 2, {" fo 15 sc", " (", "AB", ") show"}},
        {15, "ABC", 2, {" fo 12 sc", " (", "AB", ") show"}},
        {12, "AB", 0, {" fo 12 sc", " (", "", ") show"}},
        {12, "AB", -4, {" fo 12 sc", " (", "", ") show"}},
        {12, "AB", 9, {" fo 12 sc", " (", "AB", ") show"}},
        {12, "A(B)C\\", 6, {" fo 12 sc", " (", "A\\(B\\)C\\\\", ") show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t before = test::lines_of(file("PLOT1")).size();
        narvel::wvpste(1, 2, c.isize, c.text, 0, c.nch, 3);
        auto l = test::lines_of(file("PLOT1"));
        std::vector<std::string> want{"    72.0   144.0 m"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(std::vector<std::string>(l.begin() + static_cast<long>(before), l.end()), want);
    }
    close();
    renders();
}

TEST_F(PostScript, SymbolSizeChoosesTheFont) {
    page();
    narvel::symbol(1, 1, 0.99, "X", 0, 1, 2);
    narvel::symbol(1, 1, 1.0, "Y", 0, 1, 2);
    close();
    const std::string ps = file("PLOT1");
    EXPECT_NE(ps.find(" fo 12 sc\n (\nX\n) show\n"), std::string::npos) << ps;
    EXPECT_NE(ps.find(" fo 15 sc\n (\nY\n) show\n"), std::string::npos) << ps;
    renders();
}

TEST_F(PostScript, ClosingWithoutAFileOnlyEndsTheEchoes) {
    narvel::wvglob1.IPOST(3) = 1;
    narvel::wvglob1.NPOST = 2;
    narvel::wvclps();
    EXPECT_EQ(narvel::wvglob1.IPOST(3), 0);
    EXPECT_EQ(narvel::wvglob1.NPOST, 0);
    EXPECT_EQ(out(), "");
    // Items without a file are dropped.
    narvel::wvpsdl(0, 0, 1, 1, 1);
    EXPECT_EQ(narvel::wvpost1.NITEM, 0);
}

TEST_F(PostScript, CardsThatNameNoFile) {
    const char* const cards[] = {"MESH", "MESH,LASER=0", "MESH,LASER", "MESH,LASER=,"};
    for (const char* c : cards) {
        SCOPED_TRACE(c);
        test::reset_graphics_blocks();
        page(c);
        narvel::wvpsdl(0, 0, 1, 1, 1);
        close();
        EXPECT_EQ(narvel::wvpost1.IUNIT, 0);
        EXPECT_EQ(out().find("PostScript"), std::string::npos);
    }
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
    EXPECT_EQ(n, 0u);
}

TEST_F(PostScript, AnExistingFileIsNeverOverwritten) {
    test::write_file("PLOT1", "keep me\n");
    debug_cards("LASER=plot2\n");
    page();
    EXPECT_EQ(out(), " WVOPPS: laser = PLOT1     \n File PLOT1      exists !!\n I will not overwrite it !!\n"
                     " WVOPPS: laser = PLOT2     \n PostScript send to PLOT2     \n");
    narvel::wvpsdl(0, 0, 1, 1, 1);
    close();
    EXPECT_EQ(test::read_file("PLOT1"), "keep me\n");
    EXPECT_EQ(test::lines_of(file("PLOT2")).front(), "%!PS-Adobe-2.0 PostScript file, name PLOT2     ");
    renders("PLOT2");
}

TEST_F(PostScript, ACardWithoutLaserGivesUpTheFile) {
    test::write_file("PLOT1", "keep me\n");
    debug_cards("MESH\n");
    page();
    EXPECT_EQ(out(), " WVOPPS: laser = PLOT1     \n File PLOT1      exists !!\n I will not overwrite it !!\n");
    narvel::wvpsdl(0, 0, 1, 1, 1);
    close();
    EXPECT_EQ(out(), "");
    EXPECT_EQ(test::read_file("PLOT1"), "keep me\n");
}

TEST_F(PostScript, TheEndOfTheRetryCardsEndsTheRun) {
    test::write_file("PLOT1", "keep me\n");
    test::write_file("PLOT2", "");
    debug_cards("LASER=plot2\n");
    EXPECT_EQ(test::stop_status([&] { page(); }), 1);
    EXPECT_EQ(test::read_file("PLOT1"), "keep me\n");
    EXPECT_EQ(test::read_file("PLOT2"), "");
}

// ---- Rendered ----

// The darkest pixel within 2 points of page point (x, y) is black.
bool black_near(const test::Page& p, double x, double y) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (p.at(x + dx, y + dy) == std::array<int, 3>{0, 0, 0}) return true;
    return false;
}

TEST_F(PostScript, TheWindowLiesLandscapeOnThePage) {
    page();
    narvel::drawline(0, 0, 10, 8, 1);
    close();
    const test::Page p = test::gs_render("PLOT1");
    ASSERT_GT(p.width, 0);
    // From (50, 750) to (626, 30): file point (u, v) lands at (50 + v, 750 - u).
    for (int k = 0; k <= 10; ++k) {
        const double t = k / 10.0;
        EXPECT_TRUE(black_near(p, 50 + 576 * t, 750 - 720 * t)) << t;
    }
    EXPECT_FALSE(black_near(p, 50 + 576 * 0.5, 750 - 720 * 0.25));
    const auto box = test::gs_bbox("PLOT1");
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->x1, 50, 1.5);
    EXPECT_NEAR(box->y1, 30, 1.5);
    EXPECT_NEAR(box->x2, 626, 1.5);
    EXPECT_NEAR(box->y2, 750, 1.5);
}

TEST_F(PostScript, AFullWindowFillMatchesTheBoundingBox) {
    page();
    std::array<double, 8> corners{0, 0, 0, 8, 10, 8, 10, 0};
    narvel::fillpoly(4, rt::fmat<const double>(corners.data(), 2, 4), 0, 0);
    close();
    const auto box = test::gs_bbox("PLOT1");
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->x1, 50, 0.5);
    EXPECT_NEAR(box->y1, 30, 0.5);
    EXPECT_NEAR(box->x2, 626, 0.5);
    EXPECT_NEAR(box->y2, 750, 0.5);
    // The box the file announces.
    EXPECT_EQ(test::lines_of(file("PLOT1"))[1], "%%BoundingBox: 50 30 626 750");
    // Filled before any colour was set: colour 0 prints black.
    const test::Page p = test::gs_render("PLOT1");
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(p.at(300, 400), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(p.at(40, 400), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(p.at(300, 20), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(PostScript, TextRendersInsideItsWindow) {
    page();
    narvel::symbol(2, 4, 1.0, "A(B)C\\", 0, 6, 1);
    close();
    renders();
    const test::Page p = test::gs_render("PLOT1");
    ASSERT_GT(p.width, 0);
    // The text starts at (2, 4) inches, page point (50 + 288, 750 - 144); its 15-point letters
    // run down the page from there, their height to the right. Nothing else is drawn but the
    // window's clip path, which the end of the page strokes since no path followed it.
    int in_text = 0, elsewhere = 0;
    for (int y = 40; y < 740; ++y)
        for (int x = 60; x < 616; ++x) {
            if (p.at(x, y) != std::array<int, 3>{0, 0, 0}) continue;
            if (x >= 333 && x <= 354 && y >= 520 && y <= 608)
                ++in_text;
            else
                ++elsewhere;
        }
    EXPECT_GT(in_text, 40);
    EXPECT_EQ(elsewhere, 0);
}

}  // namespace
