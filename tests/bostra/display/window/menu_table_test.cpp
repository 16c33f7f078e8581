// The table of pre-defined menus: what blkmen and cusmen register, and the warning of a table
// that grows beyond 100 menus or 500 items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/display/window/window.hpp"
#include "bostra/display/window/menu_table.hpp"
#include "support/project.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/menus/run_state/run_state.hpp"

namespace {

using bostra::cmenu;

// The items of menu M, heading first.
std::vector<std::string> items(int m) {
    std::vector<std::string> v;
    for (int k = 0; k < cmenu.MENUS(1, m); ++k) v.emplace_back(cmenu.ITEM(cmenu.IFIRST(m) + k).trimmed());
    return v;
}

struct MenuTable : ::testing::Test {
    rt::TerminalRedirect term{test::go_lines(2)};
    void SetUp() override {
        test::reset_ffld_blocks();
        bostra::reset_run_state();
    }
};

TEST_F(MenuTable, SixtyFourMenusThenTheMeshMenuOfTheCustomisedProblems) {
    bostra::custo.ncust = 2;
    bostra::custo.name(1) = "FLOW";
    bostra::custo.name(2) = "WAVES";
    bostra::blkmen();
    EXPECT_EQ(cmenu.NMENU, 64);
    EXPECT_EQ(cmenu.IFIRST(1), 1);
    EXPECT_EQ(cmenu.IFIRST(65), 0);
    int total = 0;
    for (int m = 1; m <= 64; ++m) {
        EXPECT_EQ(cmenu.IFIRST(m), total + 1) << m;
        EXPECT_EQ(cmenu.MENUS(2, m), 2);
        total += cmenu.MENUS(1, m);
    }
    EXPECT_EQ(cmenu.NTOTAL, total);
    EXPECT_EQ(items(18), (std::vector<std::string>{"MAIN", "STANDARD", "CUSTOM", "DATABASE"}));
    EXPECT_EQ(items(19), (std::vector<std::string>{"STANDARD", "ELASTICITY", "HEAT"}));
    EXPECT_EQ(items(20), (std::vector<std::string>{"CUSTOM", "FLOW", "WAVES"}));
    EXPECT_EQ(items(29), (std::vector<std::string>{"SOLVE", "DEFAULT", "FRONTAL", "ITERATIVE"}));
    EXPECT_EQ(items(30)[4], "EXECUTE");
    EXPECT_EQ(items(64)[0], "COORDS");

    bostra::cusmen();
    EXPECT_EQ(cmenu.NMENU, 65);
    EXPECT_EQ(cmenu.IFIRST(65), total + 1);
    EXPECT_EQ(cmenu.IFIRST(66), 0);
    EXPECT_EQ(items(65), items(16));
    EXPECT_EQ(items(65)[0], "MESH");
    // An option word keeps its leading blank; the length counts it.
    const int global = cmenu.IFIRST(65) + 4;
    EXPECT_EQ(cmenu.ITEM(global).view(), " GLOBAL   ");
    EXPECT_EQ(cmenu.ILEN(global), 7);
    EXPECT_LE(cmenu.NTOTAL, 500);
    EXPECT_EQ(term.output(), "");

    // "?" with a heading finds every menu it heads (the reader pads the word to 10): SOLVE
    // heads menu 29 alone, NODES menus 2 and 15; a choice that heads no menu finds none.
    EXPECT_EQ(bostra::menu_named("SOLVE     ", 0), 29);
    EXPECT_EQ(bostra::menu_named("SOLVE     ", 29), 0);
    EXPECT_EQ(bostra::menu_named("NODES     ", 0), 2);
    EXPECT_EQ(bostra::menu_named("NODES     ", 2), 15);
    EXPECT_EQ(bostra::menu_named("NODES     ", 15), 0);
    EXPECT_EQ(bostra::menu_named("FRONTAL   ", 0), 0);
}

TEST_F(MenuTable, WithoutCustomisedProblemsMenuTwentyIsItsHeadingAlone) {
    bostra::blkmen();
    EXPECT_EQ(items(20), (std::vector<std::string>{"CUSTOM"}));
}

TEST_F(MenuTable, AnAllBlankItemCountsOne) {
    cmenu.STAGE(1) = "HEAD";
    cmenu.STAGE(2) = "";
    bostra::decrip(2);
    EXPECT_EQ(cmenu.NMENU, 1);
    EXPECT_EQ(cmenu.ILEN(1), 4);
    EXPECT_EQ(cmenu.ILEN(2), 1);
    EXPECT_EQ(cmenu.IFIRST(2), 0);
}

TEST_F(MenuTable, ATableBeyondFiveHundredItemsIsReportedAndKeepsItsMenus) {
    cmenu.NMENU = 1;
    cmenu.NTOTAL = 490;
    bostra::cusmen();
    EXPECT_EQ(cmenu.NMENU, 2);
    EXPECT_EQ(cmenu.NTOTAL, 501);
    const std::string out = term.output();
    EXPECT_NE(out.find(" TOO MANY PRE-DEFINED MENUS OR MENU ITEMS!\nFAKE HELP...\n HELP - type go to continue, anything "
                       "else ends the run\n NUMBER OF MENUS =    2, NUMBER OF ENTRIES =  501\n"
                       " MAX PRE-DEFINED MENUS = 100, MAX ENTRIES = 500\n"),
              std::string::npos)
        << out;
}

}  // namespace
