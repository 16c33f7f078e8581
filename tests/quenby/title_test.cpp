// quenby's title block: the project name, the title and the program's mark, without the user
// stamp, so that it neither needs UNAME nor asks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"

namespace {

TEST(QuenbyTitle, NoStampAndNoRequestForTheUserName) {
    test::reset_ffld_blocks();
    bostra::reset_run_state();
    bostra::cident = {};
    bostra::cplotrec = {};
    bostra::cplotrec.on = true;
    unsetenv("UNAME");
    rt::TerminalRedirect term("");
    ffld::cpname.PNAME = "case1";
    bostra::colormap(2);
    ffld::ctitle.TITLE = "PRESSURE";
    bostra::mdrtit();

    std::vector<std::string> texts;
    for (const auto& c : bostra::cplotrec.calls)
        if (c.name == "mtext") texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"PROJECT: case1   ", "PRESSURE", " BOSTRA "}));
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(bostra::credraw.TITLE, rt::Text80("PRESSURE"));
    EXPECT_TRUE(ffld::ctitle.TITLE.blank());
    // The plot's colour map is back after the title area.
    EXPECT_EQ(bostra::clmap.MAP, 2);

    bostra::cplotrec = {};
    bostra::reset_run_state();
}

}  // namespace
