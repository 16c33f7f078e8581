// Tests of bostra's card reader: continuations, comments, includes, expressions, EVAL, history.
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/project.hpp"
#include "support/text_search.hpp"
#include "runtime/stop.hpp"

namespace {

using ffld::cinout;
using ffld::iodatc;
using ffld::iodati;

// Reads one card from the current input; returns IERR.
// Reads a card as a caller that takes all of it (a card of a file with a word that nothing
// took is named at the next read).
int card() {
    int ierr = 0;
    ffld::ffldin(cinout.IN, cinout.IOUT, 0, ierr);
    test::take_card();
    return ierr;
}

std::string log_text() {
    rt::units().flush_all();
    return test::read_file("decks/case1.out");
}

std::string replay_record(int n) {
    std::array<std::byte, 256> rec{};
    EXPECT_EQ(rt::units().read_record(cinout.IREPLAY, n, rec), rt::IoStat::ok);
    std::string s(reinterpret_cast<const char*>(rec.data()), 80);
    return std::string(rt::rtrim(s));
}

using test::stop_status;

TEST(Reader, ContinuedCardIsOneCardOfTwoLines) {
    test::Project p("case1", "a,b/\nC,D\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    ASSERT_EQ(iodati.NFIELD, 4);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "A");
    EXPECT_EQ(iodatc.WORD(4).trimmed(), "D");
    EXPECT_EQ(iodati.NLINE, 2);
    ffld::outcom(cinout.ILOG);
    EXPECT_EQ(log_text(), "A,B/\nC,D\n");
    EXPECT_EQ(replay_record(1), "A,B/");
    EXPECT_EQ(replay_record(2), "C,D");
    EXPECT_EQ(ffld::cbinrec.NEXT, 3);
}

// Nothing may follow the '/' that continues a card on its line: the text there would be lost
// unread. The card is refused with its line (a file's run then fails) and the next line is read
// as a card of its own; a '/' inside a quoted word is no such '/'.
TEST(Reader, TextAfterTheContinuingSlashRefusesTheCard) {
    {
        test::Project p("case1", "IJ=1,1,5,1/ 7 # seven\n9,9\nNEXT\n");
        rt::TerminalRedirect term(test::go_lines(1));
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), "");
        EXPECT_EQ(iodata.VALUE(1), 9.0);
        EXPECT_TRUE(test::in_order(term.output(), {"** '/' CONTINUES THE CARD ON THE NEXT LINE: NOTHING MAY FOLLOW IT ON ITS LINE: 7\n"
                                                   " LINE 1 OF decks/case1.com: IJ=1,1,5,1/ 7 # SEVEN\nFAKE HELP...\n"}))
            << term.output();
        EXPECT_TRUE(rt::crunfail.FAILED);
    }
    {
        // Typed: said, and the line after it is the next card.
        test::Project p("case1", "");
        cinout.IN = cinout.ITERM;
        rt::TerminalRedirect term("A,B/ C\ngo\nD,E\n");
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), "D");
        EXPECT_TRUE(test::has(term.output(), "NOTHING MAY FOLLOW IT ON ITS LINE: C\n")) << term.output();
    }
    {
        test::Project p("case1", "A/  # only a comment after it\nB\n");
        rt::TerminalRedirect term;
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodati.NFIELD, 2);
        EXPECT_EQ(iodatc.WORD(2).trimmed(), "B");
    }
}

// Every line the log holds reads back as the card or comment it was: a command indented by its
// level no further than the reader's 79 columns (never cut), a comment from column 1. A card is
// logged as read, up to its comment: blanks dropped, but a quoted word keeps its quotes and what
// they hold, a field that a blank begins keeps it before its '"', and a closing ',' stays; a card
// that begins with '$' (or '%', an expression) is never logged from column 1.
TEST(Reader, TheLogReadsBackCardForCard) {
    const std::string long77 = "0,0,.125,.01464,.25,.05,.375,.08536,.5,.1,.625,.08536,.75,.05,.875,.01464,1,0";
    const std::string slash80 = std::string(38, 'A') + "," + std::string(40, 'B') + "/";
    struct Case {
        int indent;
        std::string deck;    // the lines as read
        std::string logged;  // what the log holds
    };
    const Case cases[] = {
        {10, "A , B\n", "         A,B\n"},
        {10, long77 + "\n", "  " + long77 + "\n"},
        {40, long77 + "\n", "  " + long77 + "\n"},
        {1, long77 + "\n", long77 + "\n"},
        {7, slash80 + "\nC\n", slash80 + "\n      C\n"},
        {7, "$ a comment\n$INCLUDE,X\nA\n", "$ A COMMENT\n$INCLUDE,X\n      A\n"},
        {7, "# a note\nA\n", "# A NOTE\n      A\n"},
        {10, "save , file=\"z,y\"\n", "         SAVE,FILE=\"Z,Y\"\n"},
        {10, "save , file = \"z,y\"\n", "         SAVE,FILE= \"Z,Y\"\n"},
        {10, "SAVE,FILE=\"Z Y\"  # a note\n", "         SAVE,FILE=\"Z Y\"\n"},
        {10, "PROBLEM='MY RUN',A=\"=B/C\" ,/\nD\n", "         PROBLEM='MYRUN',A=\"=B/C\",/\n         D\n"},
        {10, "A, \"B C\"\n", "         A, \"BC\"\n"},
        {10, "A,B#C\n", "         A,B\n"},
        {10, "A,B,,\n", "         A,B,,\n"},
        {1, "  $X,2\n", " $X,2\n"},
        {10, "  $X , 2\n", "         $X,2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        const auto words = [] {
            std::vector<std::string> w;
            for (int i = 1; i <= iodati.NFIELD; ++i) w.emplace_back(iodatc.WORD(i).trimmed());
            return w;
        };
        std::vector<std::string> read;
        std::string log;
        {
            test::Project p("case1", c.deck);
            rt::TerminalRedirect term;
            ffld::iodati.INDENT = c.indent;
            ASSERT_EQ(card(), 0);
            ffld::outcom(cinout.ILOG);
            read = words();
            log = log_text();
        }
        EXPECT_EQ(log, c.logged);
        for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_LE(end - at, log[end - 1] == '/' ? 80u : 79u);
        // The log as the deck of a run: the same card, and no refusal.
        test::Project again("case1", log);
        rt::TerminalRedirect term;
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(words(), read);
        EXPECT_EQ(term.output(), "");
    }
}

TEST(Reader, CommentsBlankLinesAndEchoCards) {
    test::Project p("case1", "# logged\n#> not logged\n\n   # only a comment\nECHO-OFF,1\necho-on\nX=1\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "X");
    EXPECT_EQ(log_text(), "# LOGGED\n");
}

TEST(Reader, CommentInsideAContinuedCardKeepsTheCardsLines) {
    test::Project p("case1", "A,B/\n# note\nC\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodati.NFIELD, 3);
    EXPECT_EQ(iodati.NLINE, 2);
    EXPECT_EQ(iodati.CLINE(1).trimmed(), "A,B/");
    ffld::outcom(cinout.ILOG);
    EXPECT_EQ(log_text(), "# NOTE\nA,B/\nC\n");
}

TEST(Reader, FaultyCardsNeverReachTheCaller) {
    std::string long_line(80, 'A');
    std::string many;
    for (int i = 0; i < 31; ++i) many += "1,";
    test::Project p("case1", "X,1..5\n" + long_line + "\n" + many + "\nGOOD\n");
    rt::TerminalRedirect term(test::go_lines(10));
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "GOOD");
    const std::string out = term.output();
    EXPECT_NE(out.find("EXTRA DECIMAL POINT IN FIELD   2"), std::string::npos);
    EXPECT_NE(out.find("** TOO MANY CHARACTERS ON THE LINE"), std::string::npos);
    // The card's own last column, not the one of the ',' that closes it.
    EXPECT_NE(out.find("** LIMIT=79   CURRENT NUMBER= 80"), std::string::npos);
    EXPECT_NE(out.find("** ERROR - NUMBER OF INPUT FIELDS EXCEEDS  30"), std::string::npos);
    rt::units().flush_all();
    const std::string err = test::read_file("decks/case1.err");
    EXPECT_NE(err.find(" X,1..5"), std::string::npos);
}

// A line whose useful part goes beyond the 80 columns is refused, not cut; the message gives
// its true last column however far out it lies.
TEST(Reader, LineLongerThanEightyColumnsIsRefusedNotCut) {
    struct Case {
        std::string line;
        const char* number;  // empty: the card is taken
    };
    const Case cases[] = {
        {std::string(79, ' ') + ",A=1", "** LIMIT=79   CURRENT NUMBER= 83"},
        {"A=1" + std::string(59990, ' ') + "B=2", "** LIMIT=79   CURRENT NUMBER=59996"},
        {"A=1" + std::string(996, ' ') + "B", "** LIMIT=79   CURRENT NUMBER=1000"},
        {"A=1" + std::string(100, ' ') + "# a comment beyond the card", ""},
        {"A=1/" + std::string(100, ' ') + "ignored", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.size());
        test::Project p("case1", c.line + "\nB=5\nGOOD\n");
        rt::TerminalRedirect term(test::go_lines(2));
        ASSERT_EQ(card(), 0);
        if (*c.number) {
            EXPECT_EQ(iodatc.WORD(1).trimmed(), "B");
            EXPECT_NE(term.output().find(std::string("** TOO MANY CHARACTERS ON THE LINE\n")), std::string::npos);
            EXPECT_NE(term.output().find(std::string(c.number) + "\n"), std::string::npos) << term.output();
        } else {
            EXPECT_EQ(iodatc.WORD(1).trimmed(), "A");
            EXPECT_EQ(term.output(), "");
        }
    }
}

// Input that cannot be read on (here a line that never ends): an include file is abandoned
// as if it had ended; the deck or the terminal ends the run with status 1.
TEST(Reader, InputThatCannotBeReadOn) {
    const std::string too_long = ": A LINE LONGER THAN 65536 CHARACTERS\n";
    {
        test::Project p("case1", "INCLUDE,ZERO\nAFTER\n");
        test::write_file("DECKS/ZERO.INC", std::string(70000, 'x'));
        rt::TerminalRedirect term;
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), "AFTER");
        EXPECT_EQ(cinout.IN, ffld::kDeckUnit);
        EXPECT_NE(term.output().find(" *** UNABLE TO READ FILE DECKS/ZERO.INC" + too_long +
                                     "          ***ERROR READING INPUT FILE\n"
                                     " *** FILE DECKS/ZERO.INC CANNOT BE READ - FILE ABANDONED\n"
                                     " +++++++++++++ END OF INPUT FILE ++++++++++++++\n"),
                  std::string::npos)
            << term.output();
        EXPECT_EQ(log_text(), "$INCLUDE,ZERO\n# END OF INCLUDE\n");
    }
    {
        test::Project p("zero", "");
        rt::units().close(ffld::kDeckUnit);
        std::filesystem::remove("decks/zero.com");
        test::write_file("decks/zero.com", std::string(70000, 'x'));
        ASSERT_TRUE(rt::units().open(ffld::kDeckUnit, rt::OpenSpec{"decks/zero.com", rt::Form::formatted,
                                                                   rt::Access::sequential, rt::Status::old,
                                                                   rt::Action::read}));
        rt::TerminalRedirect term("NEVER\n");
        EXPECT_EQ(stop_status([] { card(); }), 1);
        EXPECT_NE(term.output().find(" *** UNABLE TO READ FILE decks/zero.com" + too_long), std::string::npos);
        EXPECT_NE(term.output().find(" *** FILE decks/zero.com CANNOT BE READ - RUN ENDED\n"), std::string::npos);
        rt::units().flush_all();
        EXPECT_NE(test::read_file("decks/zero.err").find("TERMINATION OCCURED IN ROUTINE--FFLDIN"), std::string::npos);
    }
    {
        test::Project p("case1", "");
        rt::TerminalRedirect term(std::string(70000, 'A'));
        EXPECT_EQ(card(), 1);  // the deck ends
        EXPECT_EQ(stop_status([] { card(); }), 1);
        EXPECT_NE(term.output().find(" *** UNABLE TO READ TERMINAL INPUT" + too_long), std::string::npos);
        EXPECT_NE(term.output().find(" *** THE TERMINAL INPUT CANNOT BE READ - RUN ENDED\n"), std::string::npos);
    }
}

TEST(Reader, IncludeReadsTheFileAndReturnsToTheUnitItCameFrom) {
    test::Project p("case1", "INCLUDE,FOO\nAFTER\n");
    test::write_file("DECKS/FOO.INC", "INSIDE\n");
    rt::TerminalRedirect term("FROMTERM\nINCLUDE,FOO\nLAST\n");
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "INSIDE");
    EXPECT_EQ(cinout.IN, cinout.IINC);
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "AFTER");
    EXPECT_EQ(cinout.IN, ffld::kDeckUnit);
    EXPECT_NE(term.output().find(" +++++++++++++ END OF INPUT FILE ++++++++++++++"), std::string::npos);
    EXPECT_EQ(log_text(), "$INCLUDE,FOO\n# END OF INCLUDE\n");
    // The deck ends: the terminal takes over.
    EXPECT_EQ(card(), 1);
    EXPECT_EQ(cinout.IN, cinout.ITERM);
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "FROMTERM");
    // An include typed at the terminal returns to the terminal.
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "INSIDE");
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "LAST");
}

TEST(Reader, IncludeRefusals) {
    test::Project p("case1", "INCLUDE,MISSING\nINCLUDE,OUTER\n");
    test::write_file("DECKS/OUTER.INC", "INCLUDE,INNER\nSTILL\n");
    test::write_file("DECKS/INNER.INC", "X\n");
    rt::TerminalRedirect term(test::go_lines(4));
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "INCLUDE");
    EXPECT_NE(term.output().find("UNABLE TO OPEN INCLUDE FILE:MISSING"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("DECKS/MISSING.INC"));
    ASSERT_EQ(card(), 0);  // the nested INCLUDE card is returned after its message
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "INCLUDE");
    EXPECT_NE(term.output().find("INCLUDE INSIDE AN INCLUDE FILE IS NOT ALLOWED: INNER"), std::string::npos);
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "STILL");
}

// Include names that cannot name a file are refused before anything is opened; without the
// folder DECKS/ the message says so.
TEST(Reader, IncludeNamesAndFolder) {
    struct Case {
        std::string card;
        const char* message;
    };
    const Case cases[] = {
        {"INCLUDE,\"F O\"", "** INCLUDE FILE NAME 'F O' REFUSED: A NAME MAY NOT HOLD BLANKS\n"},
        {"INCLUDE,\"../X\"", "** INCLUDE FILE NAME '../X' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::Project p("case1", c.card + "\nNEXT\n");
        test::write_file("DECKS/FOO.INC", "INSIDE\n");
        rt::TerminalRedirect term(test::go_lines(1));
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), "INCLUDE");
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        EXPECT_FALSE(rt::units().is_open(cinout.IINC));
    }
    // A control character never reaches the name check: a line that holds one, typed or of a
    // file, is refused whole before it is read as a card, and the next card follows.
    const std::string nul_name("INCLUDE,FOO\0", 12);
    {
        test::Project p("case1", "");
        test::write_file("DECKS/FOO.INC", "INSIDE\n");
        cinout.IN = cinout.ITERM;
        rt::TerminalRedirect term(nul_name + "\n" + test::go_lines(1) + "NEXT\n");
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), "NEXT");
        EXPECT_NE(term.output().find("** THE LINE TYPED HOLDS A CONTROL CHARACTER (CODE 0)\n"), std::string::npos)
            << term.output();
        EXPECT_FALSE(rt::units().is_open(cinout.IINC));
        EXPECT_FALSE(rt::crunfail.FAILED) << "a line typed again fails nothing";
    }
    {
        test::Project p("case1", nul_name + "\nNEXT\n");
        test::write_file("DECKS/FOO.INC", "INSIDE\n");
        rt::TerminalRedirect term(test::go_lines(1));
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), "NEXT");
        EXPECT_NE(term.output().find("** LINE 1 OF decks/case1.com HOLDS A CONTROL CHARACTER (CODE 0)\n"),
                  std::string::npos)
            << term.output();
        EXPECT_FALSE(rt::units().is_open(cinout.IINC));
    }
    test::Project p("case1", "INCLUDE,FOO\n");
    std::filesystem::remove_all("DECKS");
    rt::TerminalRedirect term(test::go_lines(2));
    ASSERT_EQ(card(), 0);
    EXPECT_NE(term.output().find("UNABLE TO OPEN INCLUDE FILE:FOO"), std::string::npos);
    EXPECT_NE(term.output().find("** THE FOLDER DECKS/ OF THE INCLUDE FILES IS MISSING\n"), std::string::npos);
}

TEST(Reader, QuitEndsTheRunSuccessfully) {
    test::Project p("case1", "QUIT\n");
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { card(); }), 0);
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.err"), "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n");
}

TEST(Reader, EndOfTerminalInputEndsTheRun) {
    test::Project p("case1", "");
    rt::TerminalRedirect term("");
    EXPECT_EQ(card(), 1);  // the deck ends
    EXPECT_EQ(stop_status([] { card(); }), 1);
    EXPECT_NE(term.output().find("END OF TERMINAL INPUT"), std::string::npos);
}

TEST(Reader, ElevenLinesOfOneCardStopBeforeTheStoreOverflows) {
    std::string deck;
    for (int i = 0; i < 11; ++i) deck += "A/\n";
    deck += "B\n";
    test::Project p("case1", deck);
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { card(); }), 1);
    EXPECT_NE(term.output().find(" IN OUTCOM NLINE > 10"), std::string::npos);
}

TEST(Reader, ExpressionFieldsAreEvaluatedBeforeTheCallerSeesThem) {
    test::Project p("case1", "X=%A+B,Y=-%C\n");
    rt::TerminalRedirect term;
    std::vector<std::string> texts;
    ffld::eval_services().eval = [&](int mode, ffld::ExprText& text, int*, int&) {
        EXPECT_EQ(mode, 0);
        texts.emplace_back(text.trimmed());
        return 2.5;
    };
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodati.ITYPE(2), ffld::kNumber);
    EXPECT_EQ(ffld::iodata.VALUE(2), 2.5);
    EXPECT_EQ(iodati.ITYPE(4), ffld::kNumber);
    EXPECT_EQ(ffld::iodata.VALUE(4), -2.5);
    EXPECT_EQ(texts, (std::vector<std::string>{"A+B", "C"}));
    EXPECT_EQ(ffld::clac1c.nusrfl, 2);
    EXPECT_EQ(ffld::calc1a.TEXT(1).trimmed(), "A+B");
}

// A refused card's expressions are never evaluated, in whole or in part: an expression longer
// than a field keeps, one that a '/' cuts, or one on a card with another field error. The lines
// after it are read as cards again (not as lines of EVAL mode).
TEST(Reader, ARefusedCardsExpressionsAreNotEvaluated) {
    test::Project p("case1", "X=%A,1..5\nY=%0.25+0.25+1.5\nZ=%4./2.\nNEXT\n");
    rt::TerminalRedirect term(test::go_lines(3));
    int evaluated = 0;
    std::vector<std::string> eval_lines;
    ffld::eval_services().eval = [&](int, ffld::ExprText&, int*, int&) { return ++evaluated, 1.0; };
    ffld::eval_services().evpack = [&](std::string_view l) { eval_lines.emplace_back(rt::rtrim(l)); };
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "NEXT");
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(eval_lines.empty());
    EXPECT_EQ(ffld::clac1c.nusrfl, 0);
    EXPECT_TRUE(test::in_order(term.output(), {"EXTRA DECIMAL POINT IN FIELD   3\n",
                                               "** EXPRESSION FIELD %0.25+0.25+1.5 HAS MORE THAN 7 CHARACTERS AFTER ITS %: "
                                               "CUT, IT WOULD READ %0.25+0.\n LINE 2 OF decks/case1.com: Y=%0.25+0.25+1.5\n",
                                               "** '/' CONTINUES THE CARD ON THE NEXT LINE AND CANNOT STAND IN AN EXPRESSION "
                                               "FIELD: %4./2.\n LINE 3 OF decks/case1.com: Z=%4./2.\n"}));
    // The two cut expressions of the deck fail the run; the field error is the reader's as before.
    EXPECT_TRUE(rt::crunfail.FAILED);
}

TEST(Reader, TheHundredAndFirstExpressionIsRefused) {
    test::Project p("case1", "X=%A\nY=%B\n");
    rt::TerminalRedirect term(test::go_lines(2));
    ffld::eval_services().eval = [](int, ffld::ExprText&, int*, int&) { return 0.0; };
    ffld::clac1c.nusrfl = 99;
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(card(), 1);  // the second card is refused and the deck ends
    EXPECT_NE(term.output().find(" UNABLE TO EVALUATE MORE THAN  100 EXPRESSIONS"), std::string::npos);
}

TEST(Reader, EvalModeLinesGoToTheEvaluator) {
    test::Project p("case1", "%\nP=1.\n%\nNEXT\n");
    rt::TerminalRedirect term;
    std::vector<std::string> lines;
    ffld::eval_services().evpack = [&](std::string_view l) { lines.emplace_back(rt::rtrim(l)); };
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "NEXT");
    EXPECT_EQ(lines, (std::vector<std::string>{"P=1."}));
    EXPECT_EQ(log_text(), "%\n%\n");
}

TEST(Reader, HistoryListsAndReplays) {
    test::Project p("case1", "");
    rt::TerminalRedirect term;
    for (const char* c : {"ONE", "TWO", "THREE", "FOUR", "FIVE"}) {
        ffld::iodati.NLINE = 1;
        ffld::iodati.CLINE(1) = c;
        ffld::outcom(cinout.ILOG);
    }
    struct Case {
        const char* h;
        bool replay;
        int last;
    };
    const Case cases[] = {{"H,3", true, 3},  {"H,-2", true, 3},    {"H,-9", true, 0},
                          {"H,5", false, 5}, {"H", false, 5},      {"H,0", false, 5},
                          {"H,1E30", false, 5}, {"H,-1E30", true, 0}, {"H,9999999999999999999", false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        ffld::cbinrec.IUNWIND = 0;
        cinout.IN = cinout.ITERM;
        term.clear_output();
        test::parse_card(c.h);
        ffld::history();
        EXPECT_EQ(ffld::cbinrec.IUNWIND, c.replay ? 1 : 0);
        EXPECT_EQ(ffld::cbinrec.LASTREC, c.last);
        if (!c.replay) {
            EXPECT_NE(term.output().find(" *   5 * FIVE"), std::string::npos);
            EXPECT_NE(term.output().find(" *   1 * ONE"), std::string::npos);
        } else {
            EXPECT_EQ(cinout.IN, cinout.IREPLAY);
        }
    }
    // Replay of the first three: the main menu restarts the record count and clears the flag.
    test::parse_card("H,3");
    ffld::cbinrec.IUNWIND = 0;
    ffld::history();
    ffld::cbinrec.NEXT = 1;
    ffld::cbinrec.IUNWIND = 0;
    for (const char* want : {"ONE", "TWO", "THREE"}) {
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), want);
        ffld::outcom(cinout.ILOG);
    }
    EXPECT_EQ(card(), 1);
    EXPECT_EQ(cinout.IN, cinout.ITERM);
    EXPECT_EQ(ffld::cbinrec.NEXT, 4);
    EXPECT_EQ(log_text(), "ONE\nTWO\nTHREE\n");
}

// A replay logs each line it runs again, rewriting the history from record 1 on; a card that
// logs more lines than the history holds for it (an EVAL card whose file has grown) writes
// ahead of the replay, which reads on the history as it stood when H asked for it.
TEST(Reader, AReplayReadsTheHistoryAsItWasWhenAskedFor) {
    test::Project p("case1", "");
    rt::TerminalRedirect term;
    ffld::eval_services().reval = [](int&) {};  // the file's lines are logged below
    for (const char* c : {"EVAL,CALC", "#>A=2.", "# END OF EVAL", "SAVE", "MARK"}) ffld::log_line(c);
    test::parse_card("H,-1");
    ffld::history();
    ASSERT_EQ(ffld::cbinrec.LASTREC, 4);
    ffld::cbinrec.NEXT = 1;
    ffld::cbinrec.IUNWIND = 0;
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "EVAL");
    // The card is logged again, and its file's lines, one more than the history holds.
    ffld::outcom(cinout.ILOG);
    for (const char* l : {"#>A=2.", "#>B=3.", "# END OF EVAL"}) ffld::log_line(l);
    EXPECT_EQ(replay_record(4), "# END OF EVAL");
    // The lines the history held for the file are passed over, its end too; SAVE comes next.
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "SAVE");
    ffld::outcom(cinout.ILOG);
    EXPECT_EQ(card(), 1);
    EXPECT_EQ(log_text(), "EVAL,CALC\n#>A=2.\n#>B=3.\n# END OF EVAL\nSAVE\n");
}

// The line the log gets at the end of an EVAL file, read back from a deck, is not logged a
// second time (the EVAL card before it logs its own); a comment like any other is.
TEST(Reader, TheEndOfAnEvalFileReadBackIsNotLoggedAgain) {
    test::Project p("case1", "# END OF EVAL\n# END OF EVALUATION\nNEXT\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "NEXT");
    EXPECT_EQ(log_text(), "# END OF EVALUATION\n");
}

TEST(Reader, QuestionMarkCallsHelpForTheMenu) {
    test::Project p("case1", "?\nNEXT\n");
    rt::TerminalRedirect term("go\n");
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "?");
    EXPECT_NE(term.output().find("FAKE HELP..."), std::string::npos);
    EXPECT_EQ(ffld::chelp.ITOPIC, -1);
}

}  // namespace

namespace {

// Reads one card and leaves its words to the checks.
int raw_card() {
    int ierr = 0;
    ffld::ffldin(cinout.IN, cinout.IOUT, 0, ierr);
    return ierr;
}

std::string listing_text() {
    rt::units().flush_all();
    return test::read_file("decks/case1.err");
}

}  // namespace

// Where a card lies: its line or lines in the deck or an include file, or its record in the
// history being replayed (the numbers H lists); a card typed at the terminal lies in no file.
TEST(Reader, ACardIsPlacedInItsFile) {
    test::Project p("case1", "# a comment\nONE\nTWO,/\nTHREE\nINCLUDE,INC\n");
    test::write_file("DECKS/INC.INC", "# included\nIN1\n");
    rt::TerminalRedirect term("\nTYPED\n");
    struct Case {
        const char* word;
        const char* place;  // "" for none
    };
    const Case cases[] = {
        {"ONE", " LINE 2 OF decks/case1.com: ONE"},
        {"TWO", " LINES 3 TO 4 OF decks/case1.com: TWO,/ THREE"},
        {"IN1", " LINE 2 OF DECKS/INC.INC: IN1"},
        {"TYPED", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        while (card() == 1) {
        }
        ASSERT_EQ(iodatc.WORD(1).trimmed(), c.word);
        EXPECT_EQ(ffld::card_from_file(), *c.place != '\0');
        if (*c.place != '\0') {
            EXPECT_EQ(ffld::card_place(), c.place);
        }
    }
    // A typed card knows its line of the terminal's input (a question that refuses it says so).
    EXPECT_EQ(ffld::ccard.LAST, 2);
    // The history of a new cycle of the main menu: the first two of three logged lines replayed.
    ffld::cbinrec.NEXT = 1;
    for (const char* c : {"FIRST", "SECOND", "THIRD"}) ffld::log_command(c);
    test::parse_card("H,2");
    ffld::history();
    ffld::cbinrec.IUNWIND = 0;
    ASSERT_EQ(card(), 0);
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(iodatc.WORD(1).trimmed(), "SECOND");
    EXPECT_TRUE(ffld::card_from_file());
    EXPECT_EQ(ffld::card_place(), " LINE 2 OF THE HISTORY: SECOND");
}

// The words of a card of a file that nothing took are named once, as an error in the listing,
// when the next card is read; a value written NAME=value after such a name is not named again.
// A command of a file that no option takes is named as such, and then not again as a name. No
// card that got an error already is named. A card typed at the terminal is named only when the
// run took it (it is in the log, and its replay names it): by the message alone, with no help
// halt, and the run fails as the replay does.
TEST(Reader, WordsThatNothingTookAreNamed) {
    struct Case {
        const char* what;
        std::string deck, typed;
        std::function<void()> take;  // what the caller takes of the first card
        std::string listing;         // what the listing holds after the next card was read
        bool failed;
        int halts = 1;
    };
    const Case cases[] = {
        {"all taken", "A,B=C,1\nNEXT\n", "", [] { ffld::note_searched("A"), ffld::note_searched("B"), ffld::take_field(3); }, "",
         false, 0},
        {"a misspelt name with its value", "A,BB=C,1\nNEXT\n", "", [] { ffld::note_searched("A"); },
         "*** UNKNOWN NAME BB ***\n LINE 1 OF decks/case1.com: A,BB=C,1\n", true},
        {"several, each named once", "X,Y,X\nNEXT\n", "", [] {}, "*** UNKNOWN NAMES X, Y ***\n LINE 1 OF decks/case1.com: X,Y,X\n",
         true},
        // A word longer than 8 characters is named as typed; two that share their first 8 are
        // two words.
        {"long words, named whole", "POINTTYPE,POINTTYPES=4,POINTTYPE\nNEXT\n", "", [] {},
         "*** UNKNOWN NAMES POINTTYPE, POINTTYPES ***\n LINE 1 OF decks/case1.com: POINTTYPE,POINTTYPES=4,POINTTYPE\n", true},
        // The value after an unknown NAME= is no name; a word written after a comma is.
        {"a value and a word", "A,BB=CC,DD\nNEXT\n", "", [] { ffld::note_searched("A"); },
         "*** UNKNOWN NAMES BB, DD ***\n LINE 1 OF decks/case1.com: A,BB=CC,DD\n", true},
        {"a command no option takes", "XYZ,Q\nNEXT\n", "", [] { EXPECT_TRUE(ffld::unknown_command()); },
         "*** UNKNOWN COMMAND XYZ ***\n LINE 1 OF decks/case1.com: XYZ,Q\n", true},
        {"an empty first field", ",Q\nNEXT\n", "", [] { EXPECT_TRUE(ffld::unknown_command()); },
         "*** NO COMMAND IN FIELD 1 ***\n LINE 1 OF decks/case1.com: ,Q\n", true},
        {"a card with an error already", "INCLUDE,NONE\nNEXT\n", "", [] { EXPECT_FALSE(ffld::unknown_command()); },
         "UNABLE TO OPEN INCLUDE FILE:NONE", true},
        {"typed at the terminal", "", "XYZ\nNEXT\n", [] { EXPECT_FALSE(ffld::unknown_command()); }, "", false, 0},
        {"typed, not taken", "", "A,BB=C\nNEXT\n", [] { ffld::note_searched("A"); }, "", false, 0},
        {"typed and taken", "", "A,BB=C\nNEXT\n", [] { ffld::note_searched("A"), ffld::log_card(); },
         "*** UNKNOWN NAME BB ***\n", true, 0},
        {"put aside", "A,B\nNEXT\n", "", [] { ffld::skip_card_names(); }, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Project p("case1", c.deck);
        if (c.deck.empty()) cinout.IN = cinout.ITERM;
        rt::TerminalRedirect term(c.typed + test::go_lines(3));
        ASSERT_EQ(raw_card(), 0);
        c.take();
        ASSERT_EQ(raw_card(), 0);
        EXPECT_EQ(iodatc.WORD(1).trimmed(), "NEXT");
        // The first card is named once only; the second is taken whole.
        test::take_card();
        ffld::check_card_names();
        const std::string listing = listing_text();
        if (c.listing.empty()) {
            EXPECT_EQ(listing, "");
        } else {
            EXPECT_TRUE(listing.starts_with(c.listing)) << listing;
        }
        EXPECT_EQ(test::count_of(listing, "*** "), c.listing.starts_with("***") ? 1 : 0) << listing;
        EXPECT_EQ(test::count_of(term.output(), "HELP - type go"), c.halts) << term.output();
        EXPECT_EQ(rt::crunfail.FAILED, c.failed);
    }
}
