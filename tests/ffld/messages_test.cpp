// Tests of messages, error reports, the closing lines, halts and the project's files.
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <filesystem>
#include <functional>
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
    // While the deck is read, only errors are shown; an error also goes to the listing and is
    // shown before the halt that waits for the user.
    term.clear_output();
    ffld::cinout.IN = ffld::kDeckUnit;
    ffld::ffldou(0, 0, "hidden");
    ffld::ffldou(7, 2, "** SOMETHING WRONG");
    std::string out = term.output();
    EXPECT_EQ(out.find("hidden"), std::string::npos);
    EXPECT_EQ(out.find("** SOMETHING WRONG\nFAKE HELP...\n"), 0u) << out;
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

// An error with the line that places it: both lines before the halt, from a deck as from the
// terminal, both in the listing, the first the error a stop names; in menu mode both go to the
// window, the place as information.
TEST(Messages, AnErrorAndItsPlaceAreShownTogetherBeforeTheHalt) {
    for (const int source : {ffld::kDeckUnit, 0}) {
        SCOPED_TRACE(source);
        test::Project p;
        rt::TerminalRedirect term(test::go_lines(1));
        ffld::cinout.IN = source == 0 ? ffld::cinout.ITERM : source;
        ffld::ffldou_at(127, "*** NOT DEFINED   ", " FACE=  4");
        EXPECT_EQ(term.output().find("*** NOT DEFINED\n FACE=  4\nFAKE HELP...\n"), 0u) << term.output();
        EXPECT_EQ(ffld::chelp.ITOPIC, 127);
        EXPECT_EQ(ffld::clasterr.MESSAGE.str().substr(0, 15), "*** NOT DEFINED");
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.err"), "*** NOT DEFINED\n FACE=  4\n");
    }
    test::reset_ffld_blocks();
    rt::TerminalRedirect term(test::go_lines(1));
    std::vector<std::string> shown;
    ffld::window_services().menu_mode = [] { return true; };
    ffld::window_services().message = [&](int kind, std::string_view text, bool) {
        shown.push_back(std::to_string(kind) + ":" + std::string(text));
    };
    ffld::ffldou_at(127, "*** NOT DEFINED", " FACE=  4");
    EXPECT_EQ(shown, (std::vector<std::string>{"2:*** NOT DEFINED", "5: FACE=  4"}));
    EXPECT_EQ(term.output().find("FAKE HELP..."), 0u) << term.output();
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
        // A run that ends after doing what it was asked: the lines of code 0, status 0.
        test::Project p;
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { ffld::sstop_done("NAVSTO1"); }), 0);
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.err"),
                  "\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n       TERMINATION OCCURED IN ROUTINE--NAVSTO1 \n");
        EXPECT_EQ(term.output(), "");
    }
    {
        test::Project p;
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { ffld::sstop(-1, "X"); }), 1);
        EXPECT_EQ(term.output(), " core trap\n");
        term.clear_output();
        EXPECT_EQ(stop_status([] { ffld::error_("SOLVERX"); }), 1);
        // bostra's closing report names the error listing on the terminal.
        EXPECT_EQ(term.output(), "   ***** ERROR IN ROUTINE SOLVER\n   ***** RUN TERMINATED WITHOUT COMPLETION *****\n"
                                 " *** RUN TERMINATED IN ERROR, SEE THE ERROR LISTING decks/case1.err\n");
        rt::units().flush_all();
        EXPECT_NE(test::read_file("decks/case1.err").find("TERMINATION OCCURED IN ROUTINE--ERROR"), std::string::npos);
    }
}

// What the run leaves judged no result (its lines written by the judgement, which lists them)
// or a failure the run went on after: QUIT's listing says the run did not complete, with
// status 1; a branch that did what it was asked keeps its closing lines and the run fails. A
// sound end is as before.
bool messages_judgement_sound = true;
bool messages_judgement() {
    rt::term_write(" ** WHAT THE RUN LEAVES **");
    if (!messages_judgement_sound) ffld::list_reasons();
    return messages_judgement_sound;
}

TEST(Messages, QuitAfterARunThatLeavesNoResultDoesNotSayItCompleted) {
    struct Case {
        const char* what;
        bool sound;          // the judgement's answer
        bool survived;       // a failure the run went on after
        std::function<void()> stop;
        int status;
        std::string listing;
    };
    const std::string completed = "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n";
    const std::string terminated = "\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n";
    const std::string in_navsto1 = terminated + "       TERMINATION OCCURED IN ROUTINE--NAVSTO1 \n";
    const std::string said = " ** WHAT THE RUN LEAVES **\n";
    const Case cases[] = {
        {"QUIT, sound", true, false, [] { ffld::sstop(1, "FFLDIN"); }, 0, completed},
        {"QUIT, no result", false, false, [] { ffld::sstop(1, "FFLDIN"); }, 1, said + terminated},
        {"QUIT after a failed command", true, true, [] { ffld::sstop(1, "FFLDIN"); }, 1, said + terminated},
        {"a stored mesh, sound", true, false, [] { ffld::sstop_done("NAVSTO1"); }, 0, in_navsto1},
        {"a stored mesh, no result", false, false, [] { ffld::sstop_done("NAVSTO1"); }, 0, said + in_navsto1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Project p;
        messages_judgement_sound = c.sound;
        rt::run_end().judge = messages_judgement;
        rt::crunfail = {};
        if (c.survived) rt::note_failure();
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status(c.stop), c.status);
        EXPECT_EQ(rt::crunfail.FAILED, !c.sound || c.survived);
        EXPECT_EQ(term.output(), said);
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.err"), c.listing);
    }
    rt::run_end().judge = nullptr;
    rt::crunfail = {};
}

// A stop copies into the listing, above its closing lines, what the run wrote on the terminal
// since the last card was read: the reason of the stop. Error messages are in the listing
// already and are not copied again; the help stub, the halts' prompts and the lines written
// before the card are not reasons.
TEST(Messages, AStopCopiesItsReasonIntoTheListing) {
    test::Project p;
    rt::TerminalRedirect term("go\n");
    rt::term_write("BEFORE THE CARD");
    rt::termlog_clear();  // as the card reader does when it starts a card
    ffld::cinout.IN = ffld::kDeckUnit;
    ffld::ffldou(7, 2, "** AN ERROR MESSAGE");
    rt::term_write("CFL = ABC IS NOT A NUMBER");
    rt::term_write("");
    rt::term_write("MISSING DATA, NAME: CFL");
    EXPECT_EQ(stop_status([] { ffld::sstop(0, "READR"); }), 1);
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.err"),
              "** AN ERROR MESSAGE\nCFL = ABC IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"
              "\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n       TERMINATION OCCURED IN ROUTINE--READR   \n");
    // The terminal is unchanged: the reason, then the line naming the listing and the error.
    EXPECT_NE(term.output().find("MISSING DATA, NAME: CFL\n *** RUN TERMINATED IN READR, SEE THE ERROR LISTING "
                                 "decks/case1.err: ** AN ERROR MESSAGE\n"),
              std::string::npos)
        << term.output();
}

// The lines of an internal error and of a stop with a message of its own, each once; only the
// last lines are kept.
TEST(Messages, AStopKeepsTheLastLinesOnce) {
    {
        test::Project p;
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { ffld::error_("GETCOO"); }), 1);
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.err"),
                  "   ***** ERROR IN ROUTINE GETCOO\n\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n"
                  "       TERMINATION OCCURED IN ROUTINE--ERROR   \n");
    }
    {
        test::Project p;
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { rt::fail_in("TB06A", {" TB06A: WORK AREA TOO SMALL"}); }), 1);
        rt::units().flush_all();
        const std::string listing = test::read_file("decks/case1.err");
        EXPECT_EQ(listing.find(" TB06A: WORK AREA TOO SMALL\n\n\n   *** RUN TERMINATED"), 0u) << listing;
        EXPECT_EQ(listing.find("WORK AREA", 10), std::string::npos) << listing;
        EXPECT_NE(term.output().find("decks/case1.err: TB06A: WORK AREA TOO SMALL\n"), std::string::npos);
    }
    {
        test::Project p;
        rt::TerminalRedirect term;
        for (int i = 1; i <= 30; ++i) rt::term_write("LINE " + std::to_string(i));
        EXPECT_EQ(stop_status([] { ffld::sstop(0, "X"); }), 1);
        rt::units().flush_all();
        const std::string listing = test::read_file("decks/case1.err");
        EXPECT_EQ(listing.find("LINE 10\n"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("LINE 11\nLINE 12\n"), 0u) << listing;
        EXPECT_NE(listing.find("LINE 30\n\n\n   *** RUN TERMINATED"), std::string::npos) << listing;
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
        // At the end of the terminal's input the pause goes on; the help halt needs its go.
        EXPECT_EQ(stop_status([] { ffld::pause_(); }), -1);
        EXPECT_EQ(stop_status([] { ffld::help(3); }), 1);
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

// Answers that cannot name the project's files are refused and asked again; none of them
// opens or creates a file. The deck of the project the answer resembles keeps its bytes.
TEST(ProjectFiles, RefusesNamesThatCannotNameFiles) {
    struct Case {
        std::string answer;  // as typed (the reader upper-cases it)
        const char* message;
    };
    const Case cases[] = {
        {std::string("CASE1.COM\0", 10), "** PROJECT NAME 'case1.com^@' REFUSED: A NAME MAY NOT HOLD CONTROL CHARACTERS"},
        {std::string("CASE1\x01X"), "** PROJECT NAME 'case1^Ax' REFUSED: A NAME MAY NOT HOLD CONTROL CHARACTERS"},
        {"CASE1\x7f", "** PROJECT NAME 'case1^?' REFUSED: A NAME MAY NOT HOLD CONTROL CHARACTERS"},
        {"\"CASE 1\"", "** PROJECT NAME 'case 1' REFUSED: A NAME MAY NOT HOLD BLANKS"},
        {"\".COM\"", "** PROJECT NAME '' REFUSED: NOTHING IS LEFT OF THE NAME"},
        {"\"   \"", "** PROJECT NAME '' REFUSED: NOTHING IS LEFT OF THE NAME"},
        {"\"..\"", "** PROJECT NAME '..' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'"},
        {"\"A/B\"", "** PROJECT NAME 'a/b' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'"},
        {"\"A\\B\"", "** PROJECT NAME 'a\\b' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ffld::shown_name(c.answer));
        test::TempDir dir;
        fs::create_directories("decks");
        fs::create_directories("data");
        test::write_file("decks/case1.com", "STANDARD\n");
        test::reset_ffld_blocks();
        rt::TerminalRedirect term(test::go_lines(2));
        // Typed: the message and the halt (a script's refusal ends its run, end to end).
        term.typed();
        std::string answer = c.answer;
        ffld::upper(answer);
        test::parse_card(answer);
        EXPECT_FALSE(ffld::project_answer_ok());
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        EXPECT_NE(term.output().find("FAKE HELP..."), std::string::npos);
        EXPECT_EQ(test::read_file("decks/case1.com"), "STANDARD\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("decks"), fs::directory_iterator()), 1);
        // Called alone, opfil takes the default project instead.
        ffld::opfil();
        EXPECT_EQ(ffld::cpname.PNAME.trimmed(), "deck");
        EXPECT_EQ(ffld::cinout.IN, ffld::cinout.ITERM);
        EXPECT_EQ(test::read_file("decks/case1.com"), "STANDARD\n");
        rt::units().close_all();
    }
    // Answers that are not words give the default project; CASE1.COM is the project case1.
    for (const char* answer : {"", "5", "CASE1.COM", "CASE_1-A.B"}) {
        SCOPED_TRACE(answer);
        test::reset_ffld_blocks();
        test::parse_card(answer);
        EXPECT_TRUE(ffld::project_answer_ok());
    }
}

TEST(ProjectFiles, TheDeckIsOnlyRead) {
    test::TempDir dir;
    fs::create_directories("decks");
    fs::create_directories("data");
    test::write_file("decks/case1.com", "STANDARD\n");
    fs::permissions("decks/case1.com", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    test::reset_ffld_blocks();
    rt::TerminalRedirect term;
    test::parse_card("CASE1");
    ffld::opfil();
    EXPECT_EQ(ffld::cinout.IN, ffld::kDeckUnit);  // a read-only deck is a deck like any other
    EXPECT_EQ(term.output(), "");
    rt::units().close_all();
    EXPECT_EQ(test::read_file("decks/case1.com"), "STANDARD\n");
}

TEST(ProjectFiles, MissingFolderEndsTheRunNamingIt) {
    for (const char* present : {"data", "decks"}) {
        SCOPED_TRACE(present);
        test::TempDir dir;
        fs::create_directories(present);
        test::reset_ffld_blocks();
        rt::TerminalRedirect term;
        test::parse_card("CASE1");
        EXPECT_EQ(stop_status([] { ffld::opfil(); }), 1);
        const std::string missing = std::string(present) == "data" ? "decks" : "data";
        EXPECT_EQ(term.output(), " *** THE FOLDER " + missing +
                                     "/ IS MISSING: THE PROGRAM NEEDS THE FOLDERS decks/, DECKS/ AND data/ IN ITS "
                                     "WORKING DIRECTORY\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // nothing created
        rt::units().close_all();
    }
}

}  // namespace
