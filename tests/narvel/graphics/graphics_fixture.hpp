// Fixture of the device-layer tests: a fresh working directory, the terminal on strings, every
// block of the layer reset, narvel's card reader, and helpers to read the PostScript file.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ffld/cards.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture_cards.hpp"
#include "narvel/graphics/psgr.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/units.hpp"
#include "support/ghostscript.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

namespace test {

// The card of a picture in these tests: its fields before LASER=, whatever they hold (the
// picture that reads them takes the card against its own declaration), and LASER= with the
// file's name.
inline constexpr ffld::Field kPictureFields[] = {{"FIELD", narvel::picturecards::kAnyValue}};
inline constexpr ffld::Option kPictureLaser[] = {narvel::picturecards::kLaserOption};
inline constexpr ffld::CardShape kTestPictureCard{
    .OWN = ffld::Option{"", kPictureFields, 0, ffld::Repeat::groups, {}, {}, {}, nullptr},
    .OPTIONS = kPictureLaser,
    .NAME = "THE TEST PICTURE"};

inline void reset_graphics_blocks() {
    narvel::rastcom = {};
    narvel::wvscrn = {};
    narvel::wvglob1 = {};
    narvel::wvglob2 = {};
    narvel::wvwar1 = {};
    narvel::wvpost1 = {};
    narvel::wvpost2 = {};
    narvel::wvpost3 = {};
    narvel::coltab = {};
    narvel::gnpcol = {};
    narvel::cshades = {};
    narvel::cmono = {};
    narvel::ccube = {};
}

// The lines of a text.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// What Ghostscript makes of a PostScript file: the box of its marks (white marks count as
// none) and its page.
struct Rendered {
    std::optional<Box> box;
    Page page;
};

// Renders FILE on all three devices: the nullpage device must take it without a word (status
// 0, nothing on standard error), bbox gives the box of its marks, png16m its page (650 by 800
// points at DPI).
inline Rendered render(const std::string& file, int dpi = 72) {
    const GsRun r = gs_nullpage(file);
    EXPECT_EQ(r.status, 0) << file << ": " << r.out << r.err;
    EXPECT_EQ(r.err, "") << file;
    Rendered out;
    out.box = gs_bbox(file);
    std::string err;
    out.page = gs_render(file, 650, 800, dpi, &err);
    EXPECT_GT(out.page.width, 0) << file << ": " << err;
    return out;
}

// The box of the marks is (X1, Y1)-(X2, Y2) points, each side within TOL.
inline void expect_box(const std::optional<Box>& box, double x1, double y1, double x2, double y2, double tol = 1.0) {
    ASSERT_TRUE(box.has_value()) << "nothing is marked";
    EXPECT_NEAR(box->x1, x1, tol);
    EXPECT_NEAR(box->y1, y1, tol);
    EXPECT_NEAR(box->x2, x2, tol);
    EXPECT_NEAR(box->y2, y2, tol);
}

inline constexpr std::array<int, 3> kBlack{0, 0, 0};
inline constexpr std::array<int, 3> kWhite{255, 255, 255};

// Some pixel within R points of page point (X, Y) is black.
inline bool black_near(const Page& p, double x, double y, int r = 2) {
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
            if (p.at(x + dx, y + dy) == kBlack) return true;
    return false;
}

// Every point of the page segment (X1, Y1)-(X2, Y2) has a black pixel within 2 points; the
// number of sample points that have none.
inline int missing_along(const Page& p, double x1, double y1, double x2, double y2, int samples = 16) {
    int missing = 0;
    for (int k = 0; k <= samples; ++k) {
        const double t = static_cast<double>(k) / samples;
        missing += black_near(p, x1 + t * (x2 - x1), y1 + t * (y2 - y1)) ? 0 : 1;
    }
    return missing;
}

// The black pixels of a page outside the frame of the 10 by 8 inch window, page points
// (50, 30) to (626, 750) give or take 2 points.
inline int black_outside_frame(const Page& p) {
    int n = 0;
    for (int py = 0; py < p.height; ++py)
        for (int px = 0; px < p.width; ++px) {
            if (p.pixel(px, py) != kBlack) continue;
            const double x = (px + 0.5) * 72.0 / p.dpi, y = (p.height - py - 0.5) * 72.0 / p.dpi;
            const bool on_frame = x >= 48 && x <= 628 && y >= 28 && y <= 752 &&
                                  (x <= 52 || x >= 624 || y <= 32 || y >= 748);
            n += on_frame ? 0 : 1;
        }
    return n;
}

// newscale with the world window (X1, Y1)-(X2, Y2).
inline void newscale(double X1, double Y1, double X2, double Y2) {
    const std::array<double, 4> range{X1, Y1, X2, Y2};
    narvel::newscale(range);
}

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::install_profile();
        reset_graphics_blocks();
        ffld::narvel::cdebug = {};
        ffld::narvel::iodati = {};
        ffld::narvel::iodatr = {};
        ffld::narvel::iodatc = {};
        ffld::ccardvalues = {};
        // A user at the terminal, with a solution in the nodes the pictures draw from.
        term.typed();
        narvel::csolution.SOLVED = 1;
    }
    void TearDown() override {
        rt::units().close(narvel::kPsUnit);
        rt::units().close(ffld::narvel::kDebugUnit);
        reset_graphics_blocks();
        narvel::csolution = {};
    }

    // Makes TEXT the current card, read by narvel's reader from the terminal and taken as the
    // level that draws a picture takes it before the picture runs (the keyword loop, the error
    // map), for its LASER= (kTestPictureCard); a picture that reads more takes the card again.
    void card(const std::string& text) {
        term.feed(text + "\n");
        int in = ffld::narvel::cdebug.ITERM, ierr = 0;
        narvel::read_menu_card(in, ierr);
        ASSERT_EQ(ierr, 0);
        ASSERT_TRUE(ffld::take_card(kTestPictureCard)) << text;
    }

    // Opens "files/debug" holding TEXT as the reader's current input (the retry cards).
    void debug_cards(const std::string& text) {
        write_file("files/debug", text);
        narvel::initffld();
    }

    // What the terminal got since the last call.
    std::string out() {
        std::string o = term.output();
        term.clear_output();
        return o;
    }

    // The text of file NAME after every unit has been flushed.
    std::string file(const std::string& name) {
        rt::units().flush_all();
        return read_file(name);
    }

    TempDir dir;
    rt::TerminalRedirect term;
};

}  // namespace test
