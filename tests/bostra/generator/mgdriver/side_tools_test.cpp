// The data-constant level (rconst) and the one-line grid plot (rplot).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"

namespace side_tools_test {

// Feeds rconst a five-line terminal script and checks both the prompts shown and the text logged
// to the deck's .out file.
TEST(Rconst, LogsItsLinesAndPrompts) {
    bostra::reset_run_state();
    test::Project p("case1", "");
    // Makes the terminal the current input, so rconst reads the redirected script below.
    ffld::cinout.IN = ffld::cinout.ITERM;
    ffld::iodati.INDENT = 1;
    test::parse_card("CONSTANTS");
    ffld::iodati.CLINE(1) = rt::Text80("CONSTANTS");
    ffld::iodati.NLINE = 1;
    rt::TerminalRedirect term("*RHO=1.5\n?\ngo\nMACH=0.8\nEND\n");
    EXPECT_EQ(test::stop_status([] { bostra::rconst(); }), -1);
    rt::units().flush_all();
    const std::string prompt = "ENTER DATA CONSTANT\nFORMAT:  *DATA=VALUE,...\n";
    const std::string out = term.output();
    EXPECT_NE(out.find(prompt), std::string::npos) << out;
    // If the first search fails, npos + 1 wraps to 0 and this one fails as well.
    EXPECT_NE(out.find(prompt, out.find(prompt) + 1), std::string::npos) << out;  // once per data line
    // The ? and go lines leave no trace here, and the data lines gain three spaces.
    EXPECT_EQ(test::read_file("decks/case1.out"), "CONSTANTS\n   *RHO=1.5\n   MACH=0.8\nEND\n");
}

TEST(Rplot, PassesItsNodeSwitch) {
    for (const auto& [line, mode] : std::vector<std::pair<std::string, int>>{{"NODE,ZOOM", 1}, {"ELEMENT", 0}}) {
        bostra::reset_run_state();
        test::Project p("case1", line + "\n");
        std::vector<int> calls;
        bostra::plot_services() = {};
        // Recording each call in a vector checks the count too: one call, with 1 for NODE,ZOOM and
        // 0 for ELEMENT.
        bostra::plot_services().graphm = [&calls](int NODE) { calls.push_back(NODE); };
        ffld::iodati.INDENT = 1;
        rt::TerminalRedirect term("");
        bostra::rplot();
        EXPECT_EQ(calls, std::vector<int>{mode}) << line;
        EXPECT_EQ(ffld::iodati.INDENT, 1);
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.out"), "");
    }
    // The last callback holds a reference to a loop-local vector that is now gone, so it must not
    // stay installed for later tests.
    bostra::plot_services() = {};
}

}  // namespace side_tools_test
