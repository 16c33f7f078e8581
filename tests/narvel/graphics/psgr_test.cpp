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
    // RETRY: the terminal's cards after it (the answers when the file exists).
    void page(const std::string& text = "MESH,LASER=plot1", const std::string& retry = "") {
        card(text);
        if (!retry.empty()) term.feed(retry);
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

    // A file whose window holds nothing after its clip path: the page's closing stroke draws
    // that path (a clip leaves the current path as it is), clipped by itself: the frame of the
    // 10 by 8 inch window from (50, 30) to (626, 750) on the page, and nothing else.
    static void expect_empty_window(const test::Rendered& r) {
        test::expect_box(r.box, 50, 30, 626, 750);
        EXPECT_EQ(test::black_outside_frame(r.page), 0);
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
    expect_empty_window(test::render("PLOT1"));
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
    // On the page (file point (u, v) at (50 + v, 750 - u)), clipped to the window: the
    // diagonal; the second line from where it enters the window, file point (720, 375.06),
    // to (12, 480); nothing of the third, which lies left of the window.
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 50, 30, 626, 750);
    EXPECT_EQ(test::missing_along(r.page, 50, 750, 626, 30), 0);
    EXPECT_EQ(test::missing_along(r.page, 50 + 375.06 + 0.05 * 104.94, 30 + 0.05 * 708, 530, 738), 0);
    EXPECT_EQ(r.page.at(150, 600), test::kWhite);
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
    // The line from page point (122, 678) to (194, 606), and the point at (266, 534).
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 122, 534, 266, 678);
    EXPECT_EQ(test::missing_along(r.page, 122, 678, 194, 606), 0);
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
    // The triangle, page points (122, 678), (122, 390), (482, 534): red inside (the black of
    // the first fill painted over), its sides stroked in black.
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 122, 390, 482, 678);
    EXPECT_EQ(r.page.at(242, 534), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(test::missing_along(r.page, 122, 678, 122, 390), 0);
    EXPECT_EQ(test::missing_along(r.page, 122, 390, 482, 534), 0);
}

TEST_F(PostScript, AFillInOneColourHasNoOutline) {
    page();
    narvel::colorset(5);
    out();
    std::array<double, 6> t{1, 1, 5, 1, 3, 6};
    narvel::fillpoly(3, rt::fmat<const double>(t.data(), 2, 3), 8, 8);
    close();
    // The triangle of page points (122, 678), (122, 390), (482, 534) in the print colour of
    // colour 8 (128, 191, 64), up to its sides: not a black pixel on the page.
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 122, 390, 482, 678);
    const std::array<int, 3> colour8{128, 191, 64};
    EXPECT_EQ(r.page.at(242, 534), colour8);
    EXPECT_EQ(r.page.at(123.5, 534), colour8);
    EXPECT_EQ(r.page.at(300, 465), colour8);
    for (int y = 0; y < r.page.height; ++y)
        for (int x = 0; x < r.page.width; ++x) ASSERT_NE(r.page.pixel(x, y), test::kBlack) << x << "," << y;
}

TEST_F(PostScript, CoordinatesThatAreNoNumbersAreHeldLikeTheOthers) {
    page();
    test::newscale(0, 0, 1, 1);  // a scaled window, so that the world values pass the scale
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    narvel::drawline(nan, 0.5, 0.5, inf, 1);
    narvel::drawline(1e300, -1e300, 0.25, 0.25, 1);
    const std::array<double, 6> t{nan, nan, 0.5, -inf, 1e300, 0.5};
    narvel::fillpoly(3, rt::fmat<const double>(t.data(), 2, 3), 1, 1);
    narvel::symbol(nan, inf, nan, "N", nan, 1, 1);
    close();
    // Every path line holds two numbers within the clamps.
    int paths = 0;
    for (const std::string& l : body()) {
        if (l.size() != 18 || l[16] != ' ') continue;
        ++paths;
        for (const std::string& field : {l.substr(0, 8), l.substr(8, 8)}) {
            const double v = std::stod(field);
            EXPECT_TRUE(v >= -999.0 && v <= 9990.0) << l;
        }
    }
    EXPECT_EQ(paths, 8);
    EXPECT_EQ(file("PLOT1").find("nan"), std::string::npos);
    EXPECT_EQ(file("PLOT1").find("inf"), std::string::npos);
    const test::Rendered r = test::render("PLOT1");
    ASSERT_TRUE(r.box.has_value());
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
    expect_empty_window(test::render("PLOT1"));
    // The outline of a triangle: a black stroke, no fill.
    test::reset_graphics_blocks();
    page("MESH,LASER=plot2");
    narvel::drawpoly(3, rt::fmat<const double>(t.data(), 2, 3), 4);
    close();
    EXPECT_EQ(body("PLOT2"), (std::vector<std::string>{"    72.0    72.0 n", "   360.0    72.0 d", "   216.0   432.0 c",
                                                       "  s", " stroke showpage", ""}));
    const test::Rendered r = test::render("PLOT2");
    test::expect_box(r.box, 122, 390, 482, 678);
    EXPECT_EQ(test::missing_along(r.page, 122, 678, 122, 390), 0);
    EXPECT_EQ(test::missing_along(r.page, 122, 390, 482, 534), 0);
    EXPECT_EQ(test::missing_along(r.page, 482, 534, 122, 678), 0);
    EXPECT_EQ(r.page.at(242, 534), test::kWhite);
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
    // The texts start at page point (194, 678): their letters run down the page from there
    // and stand to the right of it (the descenders of the brackets a little to the left).
    // Besides them, only the frame of the window's clip path is drawn.
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 50, 30, 626, 750);
    int in_text = 0, elsewhere = 0;
    for (int y = 33; y < 748; ++y)
        for (int x = 53; x < 624; ++x) {
            if (r.page.at(x, y) != test::kBlack) continue;
            (x >= 189 && x <= 208 && y >= 620 && y <= 679 ? in_text : elsewhere) += 1;
        }
    EXPECT_GT(in_text, 40);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(PostScript, SymbolSizeChoosesTheFont) {
    page();
    narvel::symbol(1, 1, 0.99, "H", 0, 1, 2);
    narvel::symbol(5, 1, 1.0, "H", 0, 1, 2);
    close();
    const std::string ps = file("PLOT1");
    EXPECT_NE(ps.find(" fo 12 sc\n (\nH\n) show\n"), std::string::npos) << ps;
    EXPECT_NE(ps.find(" fo 15 sc\n (\nH\n) show\n"), std::string::npos) << ps;
    // Rendered at 4 pixels per point: the letters stand on page x = 122 (their height runs to
    // the right), the first from page y 678 down, the second from 390 down. A capital H of
    // Times-Roman is 0.662 of the font size high: 7.94 points at 12, 9.93 at 15.
    const test::Rendered r = test::render("PLOT1", 288);
    test::expect_box(r.box, 50, 30, 626, 750);  // the frame of the window's clip path
    // The extent of the black pixels across the page (x from 60 to 200 points) in a band of
    // page y.
    auto height = [&](double ylo, double yhi) {
        int lo = 1 << 30, hi = -1;
        for (int py = 0; py < r.page.height; ++py) {
            const double y = (r.page.height - py - 0.5) / 4.0;
            if (y < ylo || y > yhi) continue;
            for (int px = 4 * 60; px < 4 * 200; ++px)
                if (r.page.pixel(px, py) == test::kBlack) {
                    lo = std::min(lo, px);
                    hi = std::max(hi, px);
                }
        }
        EXPECT_NEAR(lo / 4.0, 122, 0.5);  // on the baseline
        return (hi - lo + 1) / 4.0;
    };
    EXPECT_NEAR(height(600, 700), 7.94, 0.5);
    EXPECT_NEAR(height(300, 400), 9.93, 0.5);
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
    debug_cards("LASER=plot3\n");  // never read: the new name comes from the terminal
    page("MESH,LASER=plot1", "LASER=plot2\n");
    EXPECT_EQ(out(), " WVOPPS: laser = PLOT1     \n File PLOT1      exists !!\n I will not overwrite it !!\n"
                     " ANOTHER NAME, LASER=name ?\n WVOPPS: laser = PLOT2     \n PostScript send to PLOT2     \n");
    narvel::wvpsdl(0, 0, 1, 1, 1);
    close();
    EXPECT_EQ(test::read_file("PLOT1"), "keep me\n");
    EXPECT_EQ(test::lines_of(file("PLOT2")).front(), "%!PS-Adobe-2.0 PostScript file, name PLOT2     ");
    // The line from (0, 0) to (1, 1) inch: page points (50, 750) to (122, 678).
    const test::Rendered r = test::render("PLOT2");
    test::expect_box(r.box, 50, 678, 122, 750);
    EXPECT_EQ(test::missing_along(r.page, 50, 750, 122, 678), 0);
}

TEST_F(PostScript, ACardWithoutLaserGivesUpTheFile) {
    test::write_file("PLOT1", "keep me\n");
    page("MESH,LASER=plot1", "MESH\n");
    EXPECT_EQ(out(), " WVOPPS: laser = PLOT1     \n File PLOT1      exists !!\n I will not overwrite it !!\n"
                     " ANOTHER NAME, LASER=name ?\n");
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
    EXPECT_NE(out().find(" I will not overwrite it !!\n ANOTHER NAME, LASER=name ?\n *** END OF TERMINAL INPUT - RUN ENDED ***\n"),
              std::string::npos);
    EXPECT_EQ(test::read_file("PLOT1"), "keep me\n");
    EXPECT_EQ(test::read_file("PLOT2"), "");
}

// ---- Rendered ----

TEST_F(PostScript, TheWindowLiesLandscapeOnThePage) {
    page();
    narvel::drawline(0, 0, 10, 8, 1);
    close();
    const test::Rendered r = test::render("PLOT1");
    // From (50, 750) to (626, 30): file point (u, v) lands at (50 + v, 750 - u).
    EXPECT_EQ(test::missing_along(r.page, 50, 750, 626, 30, 20), 0);
    EXPECT_FALSE(test::black_near(r.page, 50 + 576 * 0.5, 750 - 720 * 0.25));
    test::expect_box(r.box, 50, 30, 626, 750);
}

TEST_F(PostScript, AFullWindowFillMatchesTheBoundingBox) {
    page();
    std::array<double, 8> corners{0, 0, 0, 8, 10, 8, 10, 0};
    narvel::fillpoly(4, rt::fmat<const double>(corners.data(), 2, 4), 0, 0);
    close();
    const test::Rendered r = test::render("PLOT1");
    test::expect_box(r.box, 50, 30, 626, 750, 0.5);
    // The box the file announces.
    EXPECT_EQ(test::lines_of(file("PLOT1"))[1], "%%BoundingBox: 50 30 626 750");
    // Filled before any colour was set: colour 0 prints black.
    EXPECT_EQ(r.page.at(300, 400), test::kBlack);
    EXPECT_EQ(r.page.at(40, 400), test::kWhite);
    EXPECT_EQ(r.page.at(300, 20), test::kWhite);
}

TEST_F(PostScript, TextRendersAsWritten) {
    page();
    narvel::symbol(2, 4, 1.0, "A(B)C\\", 0, 6, 1);
    close();
    // The same page drawn by a file written here: the prolog's transform, line width and
    // font, the window's clip, the text as a hex string (no escapes) with the line breaks that
    // begin and end the string shown, and the closing stroke of the clip path.
    test::write_file("REF",
                     "%!\n50 750 translate -90 rotate 0 setlinewidth /Times-Roman findfont 15 scalefont setfont\n"
                     "initclip newpath 0 0 moveto 0 576 lineto 720 576 lineto 720 0 lineto closepath clip\n"
                     "144 288 moveto <0A41284229435C0A> show\n"
                     "stroke showpage\n");
    const test::Rendered got = test::render("PLOT1", 144);
    const test::Rendered want = test::render("REF", 144);
    ASSERT_EQ(got.page.rgb.size(), want.page.rgb.size());
    EXPECT_TRUE(got.page.rgb == want.page.rgb);
    // The six letters: black pixels in the text's band from page point (338, 606) down.
    int in_text = 0;
    for (int y = 520; y <= 608; ++y)
        for (int x = 333; x <= 354; ++x) in_text += got.page.at(x, y) == test::kBlack ? 1 : 0;
    EXPECT_GT(in_text, 40);
    ASSERT_TRUE(got.box.has_value());
    ASSERT_TRUE(want.box.has_value());
    EXPECT_NEAR(got.box->x1, want.box->x1, 0.01);
    EXPECT_NEAR(got.box->y1, want.box->y1, 0.01);
}

}  // namespace
