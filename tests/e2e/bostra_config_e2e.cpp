// bostra's configuration file "config.sys" as a user meets it: a good file, and every kind of
// faulty file, each of which ends the run before the project prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graph_interf/xvfb.hpp"
#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_config_e2e {

namespace fs = std::filesystem;

namespace {

using test::count_of;
using test::has;

// A name record: the name in columns 1 to 8, TEXT from column 41 on.
std::string name_record(const std::string& name, const std::string& text) {
    std::string r = name;
    r.resize(40, ' ');
    return r + text;
}

constexpr std::string_view kFatal = "** FATAL ERROR:       ERROR IN CONFIG FILE **";
constexpr std::string_view kCheck = "** CHECK FILE AND RESTART PROGRAM          **";
constexpr std::string_view kStoppedInMain = "       TERMINATION OCCURED IN ROUTINE--MAIN";

}  // namespace

TEST(BostraConfig, CommandModeMonochromeWithoutCustomisedProblems) {
    test::BostraDir dir("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,0\n");
    // A number as project name: the commands come from the terminal at once.
    auto r = test::run_program(test::bostra_exe(), "1\nCUSTOM\nX\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The option list comes before the first terminal read, without an end of a deck.
    const auto prompt = r.out.find(" ENTER:     PROJECT_NAME");
    const auto list = r.out.find("CURRENT OPTIONS ARE:\n \n DATABASE    MANAGING FILES IN DATABASE\n");
    ASSERT_NE(prompt, std::string::npos) << r.out;
    ASSERT_NE(list, std::string::npos) << r.out;
    EXPECT_LT(prompt, list);
    EXPECT_FALSE(has(r.out, "END OF INPUT FILE"));
    // No customised problem: the CUSTOM menu lists only its END.
    EXPECT_TRUE(has(r.out, "VALID OPTIONS ARE\n \n END      RETURN TO MAIN MENU\n")) << r.out;
}

TEST(BostraConfig, RepeatedModeLinesTheLastCounts) {
    struct Case {
        std::string file;
        bool command;
    };
    // MENU mode opens its window on the display of the environment: here one without a server.
    const test::ScopedEnv no_server("DISPLAY", test::unused_display());
    for (const Case& c : {Case{"MODE,MENU\nDISPLAY,COLOR,NODE=HOSTA\nMODE,COMMAND\nDISPLAY,MONO\nCUSTOM,0\n", true},
                          Case{"MODE,COMMAND\nDISPLAY,MONO\nMODE,COMMAND,MENU\nCUSTOM,0\n", false}}) {
        test::BostraDir dir(c.file);
        auto r = test::run_program(test::bostra_exe(), "1\nEND\n");
        // COMMAND mode lists the main menu and ends on END; MENU mode opens its window first.
        EXPECT_EQ(r.status, c.command ? 0 : 1) << c.file << r.out;
        EXPECT_EQ(has(r.out, "CURRENT OPTIONS ARE:"), c.command) << c.file << r.out;
        EXPECT_EQ(has(r.err, "unable to open display"), !c.command) << c.file << r.err;
    }
}

TEST(BostraConfig, CustomBeforeDisplayStopsInMain) {
    test::BostraDir dir("MODE,COMMAND\nCUSTOM,1\n" + name_record("FLOW", "a flow") +
                        "\nEQUATION=1,SYMMETRIC=1,COUPLE=1\nDISPLAY,MONO\n");
    auto r = test::run_program(test::bostra_exe(), "go\ngo\ngo\n");
    EXPECT_EQ(r.status, 1) << r.out;
    // The reading stopped after the customised problem, so the DISPLAY line was never seen.
    // An error message is shown, then waits at the help stub.
    const std::string help = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";
    const std::string lines = "** NODE OPTION MISSING         **\n" + help + std::string(kFatal) + "\n \n" + help +
                              std::string(kCheck) + "\n\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n" +
                              std::string(kStoppedInMain) + "    \n";
    EXPECT_TRUE(has(r.out, lines)) << r.out;
    EXPECT_FALSE(has(r.out, "INTERACT OPTION MISSING"));
    EXPECT_FALSE(has(r.out, "CUSTOM OPTION MISSING"));
    EXPECT_FALSE(has(r.out, "PROJECT_NAME"));
    // The file is read before any project exists: no project file was made.
    EXPECT_TRUE(fs::is_empty("decks"));
}

TEST(BostraConfig, FaultyFilesEndTheRunWithTheirFaultLine) {
    const std::string good = "MODE,COMMAND\nDISPLAY,MONO\n";
    const std::string rec = name_record("FLOW", "two equations") + "\n";
    struct Case {
        std::string file;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"MODE,COMMAND\nDISPLAY,NODE=HOST1\nCUSTOM,0\n", "** COLOR OR MONO MISSING AFTER NODE OPTION **"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=2,SYMMETRIC=1,COUPLE=1,0\n",
         "** COEFFICIENT IN COUPLING ARRAY UNREADABLE **"},
        {good, "** CUSTOM OPTION MISSING       **"},
        {"MODE,COMMAND\nCUSTOM,0\n", "** NODE OPTION MISSING         **"},
        {"DISPLAY,MONO\nCUSTOM,0\n", "** INTERACT OPTION MISSING     **"},
        {"MODE,ON\nDISPLAY,MONO\nCUSTOM,0\n", "** ON OR OFF MISSING AFTER INTERACT OPTION **"},
        {good + "CUSTOM,TWO\n", "** NUMBER OF CUSTOMIZED PROBLEMS UNREADABLE *"},
        {good + "CUSTOM,1\n", "** WRONG FORMAT FOR CUSTOMIZED PROBLEM NAMES"},
        {good + "CUSTOM,1\n" + rec + "SYMMETRIC=1,COUPLE=1\n", "** \"EQUATION\" MISSING                       *"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=ONE,SYMMETRIC=1,COUPLE=1\n",
         "** NUMBER OF EQUATIONS UNREADABLE           *"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=1,COUPLE=1\n", "** \"SYMMETRIC\" MISSING **"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=1,SYMMETRIC,COUPLE=1\n", "** SYMMETRY FLAG UNDEFINED **"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=1,SYMMETRIC=1\n", "** \"COUPLE\" MISSING **"},
        // The table holds 10 problems of at most 4 equations each.
        {good + "CUSTOM,11\n", "** NUMBER OF CUSTOMIZED PROBLEMS MUST BE 0 TO 10 **"},
        {good + "CUSTOM,-1\n", "** NUMBER OF CUSTOMIZED PROBLEMS MUST BE 0 TO 10 **"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=5,SYMMETRIC=1,COUPLE=1\n", "** NUMBER OF EQUATIONS MUST BE 1 TO 4 **"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=0,SYMMETRIC=1,COUPLE=1\n", "** NUMBER OF EQUATIONS MUST BE 1 TO 4 **"},
        {good + "CUSTOM,1\n" + rec + "EQUATION=-2,SYMMETRIC=1,COUPLE=1\n",
         "** NUMBER OF EQUATIONS MUST BE 1 TO 4 **"},
    };
    for (const Case& c : cases) {
        test::BostraDir dir(c.file);
        auto r = test::run_program(test::bostra_exe(), "go\ngo\ngo\ngo\ngo\n");
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_TRUE(has(r.out, std::string(kFatal) + "\n")) << c.file << r.out;
        EXPECT_TRUE(has(r.out, "\n" + c.fault + "\n")) << c.file << r.out;
        EXPECT_TRUE(has(r.out, kStoppedInMain)) << c.file << r.out;
        EXPECT_FALSE(has(r.out, "PROJECT_NAME")) << c.file;
    }
}

TEST(BostraConfig, MissingNameRecordHasItsOwnFormatLines) {
    test::BostraDir dir("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,2\n" + name_record("FLOW", "") +
                        "\nEQUATION=1,SYMMETRIC=1,COUPLE=1\n");
    auto r = test::run_program(test::bostra_exe(), "go\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, std::string(kFatal) + "\n** WRONG FORMAT FOR CUSTOMIZED PROBLEM NAMES\n"
                                                 "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n"
                                                 "** FORMAT:   A8,A40\n"))
        << r.out;
    EXPECT_FALSE(has(r.out, kCheck));
}

TEST(BostraConfig, MissingOrUnreadableFileEndsTheRunNamingIt) {
    for (bool as_directory : {false, true}) {
        test::BostraDir dir;
        fs::remove("config.sys");
        if (as_directory) fs::create_directory("config.sys");
        auto r = test::run_program(test::bostra_exe(), "case1\nEND\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(count_of(r.out, "config.sys"), 1) << r.out;
        EXPECT_FALSE(has(r.out, "PROJECT_NAME"));
    }
}

TEST(BostraConfig, ConfigurationLinesAreNeitherLoggedNorEchoed) {
    test::BostraDir dir("# the configuration\nMODE,COMMAND  # comment\n\nDISPLAY,COLOR\nCUSTOM,1\n" +
                        name_record("flow", "in lower case") + "\nCOUPLE=1,EQUATION=1,SYMMETRIC=1\nMODE\n");
    test::write_file("decks/case1.com", "CUSTOM\nFLOW\nEND\nEND\n");
    auto r = test::run_program(test::bostra_exe(), "case1\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The line after the last problem is not read; the problem named in lower case is chosen.
    EXPECT_EQ(test::read_file("decks/case1.out"), "CUSTOM\nFLOW\nEND\nEND\n");
    EXPECT_FALSE(has(r.out, "VALID OPTIONS ARE"));
}

TEST(BostraConfig, MenuModeOpensItsWindowBeforeTheProjectPrompt) {
    const test::ScopedEnv no_server("DISPLAY", test::unused_display());
    test::BostraDir dir("MODE,MENU\nDISPLAY,COLOR\nCUSTOM,0\n");
    auto r = test::run_program(test::bostra_exe(), "case1\nEND\n");
    // Without an X server the run ends before the project is asked for.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "Trevan:  unable to open display")) << r.err;
    EXPECT_FALSE(has(r.out, "PROJECT_NAME")) << r.out;
    EXPECT_FALSE(fs::exists("decks/case1.out"));
}

}  // namespace bostra_config_e2e
