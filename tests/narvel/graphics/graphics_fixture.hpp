// Fixture of the device-layer tests: a fresh working directory, the terminal on strings, every
// block of the layer reset, narvel's card reader, and helpers to read the PostScript file.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/psgr.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

namespace test {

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
    }
    void TearDown() override {
        rt::units().close(narvel::kPsUnit);
        rt::units().close(ffld::narvel::kDebugUnit);
        reset_graphics_blocks();
    }

    // Makes TEXT the current card, read by narvel's reader from the terminal.
    void card(const std::string& text) {
        term.feed(text + "\n");
        int in = ffld::narvel::cdebug.ITERM, ierr = 0;
        narvel::ffldin(in, 6, 0, ierr);
        ASSERT_EQ(ierr, 0);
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
