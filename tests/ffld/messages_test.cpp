// Tests of messages, error reports, the closing lines, halts and the project's files.
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_profile.hpp"
#include "support/project.hpp"
#include "runtime/stop.hpp"

namespace fs = std::filesystem;

namespace {

using test::stop_status;

TEST(Messages, KindsAndSources) {
    test::Project p;
    rt::TerminalRedirect term(test::go_lines(5));
    ffld::cinout.IN = ffld::cinout.ITERM;
    ffld::ffldou(0, 5, "plain line");
    std::string long_text(200, 'X');
    ffld::ffldou(0, 0, long_text);
    ffld::ffldou(0, 0, "");
    EXPECT_EQ(term.output(), "plain line\n" + std::string(128, 'X') + "\n \n");
    // While the deck is read, only errors are shown; an error also goes to the listing and
    // waits for the user first.
    term.clear_output();
    ffld::cinout.IN = ffld::kDeckUnit;
    ffld::ffldou(0, 0, "hidden");
    ffld::ffldou(7, 2, "** SOMETHING WRONG");
    std::string out = term.output();
    EXPECT_EQ(out.find("hidden"), std::string::npos);
    EXPECT_LT(out.find("FAKE HELP..."), out.find("** SOMETHING WRONG"));
    EXPECT_EQ(ffld::chelp.ITOPIC, 7);
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.err"), "** SOMETHING WRONG\n");
}

TEST(Messages, MenuModeHandsTheMessagesToTheWindow) {
    test::reset_ffld_blocks();
    rt::TerminalRedirect term;
    std::vector<std::string> shown;
    ffld::window_services().menu_mode = [] { return true; };
    ffld::window_services().message = [&](int kind, std::string_view text, bool) {
        shown.push_back(std::to_string(kind) + ":" + std::string(text));
    };
    ffld::ffldou(0, 5, "first");
    ffld::ffldou(0, 1, "second");
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(shown, (std::vector<std::string>{"5:first", "1:second"}));
}

TEST(Messages, ErrorReportFormatsItsFields) {
    test::Project p;
    rt::TerminalRedirect term;
    test::parse_card("NAME,3,3.5,1E7,,WORD");
    ffld::iodati.NLINE = 1;
    ffld::errcomc.MESSAGE = "THE MESSAGE";
    ffld::errcomc.COMMAND = "CMD";
    ffld::errout(12, "ROUTINEX");
    rt::units().flush_all();
    const std::string want =
        "\n\n\n ***** ERROR NUMBER 12  FOUND IN SUBPROGRAM:  ROUTINEX\n\n\n"
        "   THE LAST DATA RECORD READ WAS LINE NUMBER    1\n"
        "     FIELD         ENTRY\n\n"
        "        1         NAME    \n"
        "        2               3\n"
        "        3         3.50000E+00\n"
        "        4         1.00000E+07\n"
        "        5         DEFAULT\n"
        "        6         WORD    \n"
        "\n   THE COMMAND BEING PROCESSED WHEN THE ERROR OCCURRED:  CMD     \n"
        " ===> THE ERROR MESSAGE:\n"
        "    THE MESSAGE" + std::string(117, ' ') + "\n\n\n";
    EXPECT_EQ(test::read_file("decks/case1.err"), want);
}

TEST(Messages, StopsWriteTheirClosingLinesAndStatus) {
    {
        test::Project p;
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { ffld::sstop(1, "X"); }), 0);
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.err"), "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n");
    }
    {
        test::Project p;
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { ffld::sstop(0, "FFLDIN"); }), 1);
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.err"),
                  "\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n       TERMINATION OCCURED IN ROUTINE--FFLDIN  \n");
    }
    {
        test::Project p;
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { ffld::sstop(-1, "X"); }), 1);
        EXPECT_EQ(term.output(), " core trap\n");
        term.clear_output();
        EXPECT_EQ(stop_status([] { ffld::error_("SOLVERX"); }), 1);
        EXPECT_EQ(term.output(), "   ***** ERROR IN ROUTINE SOLVER\n   ***** RUN TERMINATED WITHOUT COMPLETION *****\n");
        rt::units().flush_all();
        EXPECT_NE(test::read_file("decks/case1.err").find("TERMINATION OCCURED IN ROUTINE--ERROR"), std::string::npos);
    }
}

TEST(Messages, HaltsWaitForTheTerminal) {
    test::reset_ffld_blocks();
    {
        rt::TerminalRedirect term("anything\n");
        ffld::pause_();
        EXPECT_EQ(term.output(), "pause - type anything\n");
    }
    {
        rt::TerminalRedirect term("x\n");
        test::ProgramProfile narvel(test::Program::narvel);
        ffld::pause_();
        EXPECT_EQ(term.output(), "PAUSE - type anything\n");
    }
    {
        rt::TerminalRedirect term("go\nno\n");
        ffld::help(3);
        EXPECT_EQ(stop_status([] { ffld::help(3); }), 1);
        EXPECT_EQ(stop_status([] { ffld::pause_(); }), 1);  // end of terminal input
    }
}

TEST(ProjectFiles, NamesAndOpens) {
    struct Case {
        const char* answer;
        const char* project;
        bool deck_input;
    };
    const Case cases[] = {{"CASE1", "case1", true}, {"CASE1.COM", "case1", true}, {"", "deck", false},
                          {"5", "deck", false},      {"LongProjectName", "longprojectname", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        test::TempDir dir;
        fs::create_directories("decks");
        fs::create_directories("data");
        test::reset_ffld_blocks();
        rt::TerminalRedirect term;
        std::string answer = c.answer;
        ffld::upper(answer);
        test::parse_card(answer);
        ffld::opfil();
        std::string p = c.project;
        EXPECT_EQ(ffld::cpname.PNAME.trimmed(), p.substr(0, 8));
        EXPECT_EQ(ffld::cflnam.NAME(4).trimmed(), "data/" + p + ".sav");
        EXPECT_EQ(ffld::cinout.IN, c.deck_input ? ffld::kDeckUnit : ffld::cinout.ITERM);
        EXPECT_EQ(fs::exists("decks/" + p + ".com"), c.deck_input);
        EXPECT_TRUE(fs::exists("decks/" + p + ".out"));
        EXPECT_TRUE(fs::exists("decks/" + p + ".err"));
        EXPECT_TRUE(fs::exists("for50"));
        EXPECT_TRUE(fs::exists("data/front"));
        EXPECT_EQ(ffld::iodati.MAXFLD, 128);
        rt::units().close_all();
    }
}

TEST(ProjectFiles, RefusesNamesLeadingOutside) {
    test::TempDir dir;
    fs::create_directories("decks");
    fs::create_directories("data");
    test::reset_ffld_blocks();
    rt::TerminalRedirect term("go\n");
    test::parse_card("\"..\"");
    ffld::opfil();
    EXPECT_NE(term.output().find("** PROJECT NAME MAY NOT CONTAIN '/' OR '..': .."), std::string::npos);
    EXPECT_EQ(ffld::cpname.PNAME.trimmed(), "deck");
    EXPECT_TRUE(fs::exists("decks/deck.out"));
    rt::units().close_all();
}

TEST(ProjectFiles, MissingFolderEndsTheRunWithAMessage) {
    test::TempDir dir;
    test::reset_ffld_blocks();
    rt::TerminalRedirect term(test::go_lines(2));
    test::parse_card("CASE1");
    EXPECT_EQ(stop_status([] { ffld::opfil(); }), 1);
    EXPECT_NE(term.output().find("** UNKNOWN DECK NAME **"), std::string::npos);
    EXPECT_NE(term.output().find("UNABLE TO OPEN FILE decks/case1.out"), std::string::npos);
    rt::units().close_all();
}

}  // namespace
