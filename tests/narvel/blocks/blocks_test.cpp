// Tests of narvel's card reader, the readers and breakpoint loop under its profile, the utilities.
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ffld/readers.hpp"
#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "gutil/utils.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/narvel_dir.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace {

using test::stop_status;

using test::NarvelDir;

// A card of the readers' current input, read as the asker reads a menu's card.
int card() {
    int ierr = 0;
    narvel::read_menu_card(ffld::narvel::cdebug.IN, ierr);
    return ierr;
}

TEST(NarvelReader, Fields) {
    NarvelDir d("A,,B\nA, ,B\n% comment\nA,B/\nC % rest\nx=1..5,y\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 2);
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 3);
    EXPECT_EQ(ffld::narvel::iodati.ITYPE(2), 3);
    ASSERT_EQ(card(), 0);
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 3);
    EXPECT_EQ(ffld::narvel::iodati.NLINE, 3);  // the comment line counts as read
    EXPECT_EQ(ffld::narvel::iodatc.WORD(3).trimmed(), "C");
    EXPECT_EQ(card(), 1);
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 3);
    EXPECT_EQ(term.output(), "ffldin:  EXTRA DECIMAL POINT IN FIELD \n LINE 6 OF files/debug: x=1..5,y\n");
    // The file ends: the run cannot go on.
    EXPECT_EQ(stop_status([] { card(); }), 1);
    EXPECT_NE(term.output().find("files/debug"), std::string::npos);
}

TEST(NarvelReader, FieldLimitAndQuit) {
    std::string many;
    for (int i = 0; i < 34; ++i) many += "1,2,3/\n";
    NarvelDir d(many + "4\nQUIT\n");
    // The halt says that only go continues.
    const std::string halt =
        "ffldin: ERROR !! MAXIMUM NUMBER OF FIELDS EXCEEDED !\nPAUSE - type go to continue, anything else ends the run\n";
    // A card of a script: the halt reads nothing (the terminal's lines are for its own
    // questions), the card is refused with its place and the run will end with status 1.
    rt::TerminalRedirect term;
    rt::crunfail = {};
    EXPECT_EQ(card(), 1);
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 100);
    EXPECT_TRUE(term.output().starts_with(halt + " LINES 1 TO 34 OF files/debug: 1,2,3/ 1,2,3/")) << term.output();
    EXPECT_TRUE(rt::crunfail.FAILED);
    EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 0);
    // The rest of the long card is read as the next card.
    card();
    EXPECT_EQ(stop_status([] { card(); }), 0);
    // Typed at the terminal the halt waits: go continues, any other answer ends the run and
    // says why.
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    term.typed();
    term.clear_output();
    term.feed(many + "go\n" + many + "yes\n");
    EXPECT_EQ(card(), 1);
    EXPECT_TRUE(term.output().starts_with(halt)) << term.output();
    term.clear_output();
    EXPECT_EQ(stop_status([] { card(); }), 1);
    EXPECT_EQ(term.output(), halt + " *** RUN ENDED: THE HALT WAS ANSWERED 'yes', NOT go\n");
}

int terminal_card() {
    int ierr = 0, in = ffld::narvel::cdebug.ITERM;
    narvel::read_menu_card(in, ierr);
    return ierr;
}

// A command that was not done ends the run at its card when the card came from a script; a
// typed one leaves the session going. What the command read after its card does not move the
// place named.
TEST(NarvelReader, ACommandNotDoneEndsAScriptAtItsCard) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "piped");
        NarvelDir d("IWS=0\n");
        rt::TerminalRedirect term("ADAPT\n");
        term.typed(typed);
        ASSERT_EQ(terminal_card(), 0);
        const narvel::CommandCard adapt = narvel::command_card();
        ASSERT_EQ(card(), 0);  // the command's own answer, from files/debug
        narvel::not_done();
        term.clear_output();
        EXPECT_EQ(stop_status([&] { narvel::end_if_not_done(adapt); }), typed ? -1 : 1);
        EXPECT_EQ(term.output(), typed ? "" : " LINE 1 OF THE TERMINAL INPUT: ADAPT\n" + std::string(
                                                  " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n"));
        // A command that was done, after it, goes on.
        EXPECT_EQ(stop_status([] { narvel::end_if_not_done(narvel::command_card()); }), -1);
    }
}

// END and QUIT hold their card alone: anything more is named; a script's run ends there with
// status 1, a typed card is refused.
TEST(NarvelReader, EndAndQuitHoldTheirCardAlone) {
    {
        NarvelDir d("END,FOO\nEND\n");
        rt::TerminalRedirect term;
        ASSERT_EQ(card(), 0);
        EXPECT_EQ(stop_status([] { narvel::ending_card_alone("END"); }), 1);
        EXPECT_EQ(term.output(), " *** END TAKES NOTHING MORE ON ITS CARD: FOO ***\n LINE 1 OF files/debug: END,FOO\n");
        ASSERT_EQ(card(), 0);
        EXPECT_TRUE(narvel::ending_card_alone("END"));
    }
    NarvelDir d;
    rt::crunfail = {};
    rt::TerminalRedirect term("MESH,END,1\nQUIT,NOW\nQUIT\n");
    term.typed();
    ASSERT_EQ(terminal_card(), 0);
    EXPECT_FALSE(narvel::ending_card_alone("END"));
    EXPECT_EQ(term.output(), " *** END TAKES NOTHING MORE ON ITS CARD: MESH, 1 ***\n LINE 1 OF THE TERMINAL INPUT: MESH,END,1\n");
    // A typed QUIT with more on it is a refused card; alone it ends the run.
    EXPECT_EQ(terminal_card(), 1);
    EXPECT_EQ(stop_status([] { terminal_card(); }), 0);
    EXPECT_FALSE(rt::crunfail.FAILED);  // the user typed the cards again: no failure
}

// A card is never cut at column 80: a longer line is refused (IERR 1) with its last column.
TEST(NarvelReader, LinesBeyondEightyColumns) {
    NarvelDir d("A=1" + std::string(80, ' ') + "B=2\nA=1" + std::string(80, ' ') + "% a comment\n" +
                std::string(75, ' ') + "A=1,B\n");
    rt::TerminalRedirect term;
    EXPECT_EQ(card(), 1);
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 0);
    EXPECT_EQ(term.output(), "ffldin: ** TOO MANY CHARACTERS ON THE LINE\nffldin: ** LIMIT=80   CURRENT NUMBER=86\n"
                             " LINE 1 OF files/debug: A=1 ...\n");
    term.clear_output();
    EXPECT_EQ(card(), 0);
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 2);
    EXPECT_EQ(card(), 0);  // column 80 is the last column of a card
    EXPECT_EQ(ffld::narvel::iodati.NFIELD, 3);
    EXPECT_EQ(term.output(), "");
}

// "files/debug" is only read: a missing one ends the run and is not created; one that cannot
// be read on (a line without end) ends the run naming it.
TEST(NarvelReader, ScriptThatIsMissingOrCannotBeRead) {
    {
        test::TempDir dir;
        std::filesystem::create_directories("files");
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { narvel::initffld(); }), 1);
        EXPECT_EQ(term.output(), " *** UNABLE TO OPEN FILE files/debug: No such file or directory\n");
        EXPECT_FALSE(std::filesystem::exists("files/debug"));
    }
    NarvelDir d("");
    rt::units().close(ffld::narvel::kDebugUnit);
    std::filesystem::remove("files/debug");
    test::write_file("files/debug", std::string(70000, 'x'));
    narvel::initffld();
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { card(); }), 1);
    EXPECT_EQ(term.output(),
              " *** UNABLE TO READ FILE files/debug: A LINE LONGER THAN 65536 CHARACTERS\n"
              "ffldin: INPUT FILE files/debug CANNOT BE READ - RUN ENDED\n");
}

TEST(NarvelReaders, MessagesAndSwitching) {
    {
        // A script's card without the name asked for ends the run with its place.
        NarvelDir d("OTHER=1\nNRBREAKS=0\n");
        rt::TerminalRedirect term;
        int n = -1;
        EXPECT_EQ(stop_status([&] { ffld::readi("NRBREAKS", n); }), 1);
        EXPECT_EQ(term.output(), "readi: MISSING DATA, NAME: NRBREAKS\n LINE 1 OF files/debug: OTHER=1\n"
                                 " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n");
        EXPECT_EQ(n, -1);
    }
    NarvelDir d("NRBREAKS=0\n@\n");
    rt::TerminalRedirect term("OTHER=1\nYES\n3\nLASER=X\n");
    term.typed();
    int n = -1;
    ffld::readi("NRBREAKS", n);
    EXPECT_EQ(n, 0);
    EXPECT_NE(term.output().find(" NRBREAKS = 0"), std::string::npos);
    term.clear_output();
    // Typed, a card without the name is refused and the question asked again.
    std::string w(8, ' ');
    ffld::readi0(n);  // "@" switches to the terminal; OTHER=1 and YES are not a number
    EXPECT_EQ(n, 3);
    EXPECT_EQ(term.output(), " *** READING SWITCHED ***\nreadi0: OTHER IS NOT A NUMBER\nRETYPE VALUE\n"
                             " LINE 1 OF THE TERMINAL INPUT: OTHER=1\nreadi0: YES IS NOT A NUMBER\nRETYPE VALUE\n"
                             " LINE 2 OF THE TERMINAL INPUT: YES\n READI: IVALUE= 3\n");
    EXPECT_EQ(ffld::narvel::cdebug.IN, 5);
    ffld::readc("LASER", w, ffld::Empty::blank);
    EXPECT_EQ(w, "X       ");
}

TEST(NarvelReaders, TypedMissingNameIsAskedAgain) {
    NarvelDir d("@\n");
    rt::TerminalRedirect term("OTHER=1\nNRBREAKS=2\n");
    term.typed();
    int n = -1;
    ffld::readi("NRBREAKS", n);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(test::in_order(term.output(), {"readi: MISSING DATA, NAME: NRBREAKS\nreadi: TYPE NRBREAKS=value\n"
                                              " LINE 1 OF THE TERMINAL INPUT: OTHER=1\n",
                                              " NRBREAKS = 2\n"}))
        << term.output();
}

// A script's card that does not answer (one without the name, a line beyond column 80, a
// number field the reader refuses) ends the run there with its place: whoever wrote the script
// cannot answer again, and its next card is not read in its place. The typed terminal is asked
// for ever.
TEST(NarvelReaders, AScriptsCardThatDoesNotAnswerEndsTheRun) {
    const std::string misses[] = {"OTHER=1\n", std::string(81, 'X') + "\n", "NRBREAKS=1.2.3\n"};
    for (const std::string& miss : misses)
        for (bool numbered : {false, true}) {
            SCOPED_TRACE(miss + (numbered ? " readi0" : " readi"));
            NarvelDir d(miss + "NRBREAKS=2\n2\n");
            rt::TerminalRedirect term;
            int n = -1;
            EXPECT_EQ(stop_status([&] { numbered ? ffld::readi0(n) : ffld::readi("NRBREAKS", n); }), 1);
            EXPECT_TRUE(test::in_order(term.output(), {" LINE 1 OF files/debug: ", " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}))
                << term.output();
            EXPECT_TRUE(term.output().ends_with(" *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n")) << term.output();
            EXPECT_EQ(n, -1);
        }
    {
        std::string typed;
        for (int k = 0; k < 1500; ++k) typed += "OTHER=1\n";
        NarvelDir d("@\n");
        rt::TerminalRedirect term(typed + "NRBREAKS=3\n");
        term.typed();
        int n = -1;
        ffld::readi("NRBREAKS", n);
        EXPECT_EQ(n, 3);
    }
}

// An integer answer of files/debug is its number truncated toward zero; one beyond the 32-bit
// integers is refused as it was written, with its line, and the script's run ends there.
TEST(NarvelReaders, IntegersAreTruncatedAndHeldWithinThirtyTwoBits) {
    {
        NarvelDir d("IWS=1.9\nIWS=-2.7\nIWS=-2147483648\n");
        rt::TerminalRedirect term;
        int n = 0;
        for (const int want : {1, -2, -2147483647 - 1}) {
            ffld::readi("IWS", n);
            EXPECT_EQ(n, want);
        }
    }
    for (const char* card : {"IWS=1E10", "IWS=2147483648", "IWS=-1 E 10"}) {
        SCOPED_TRACE(card);
        NarvelDir d(std::string(card) + "\nIWS=1\n");
        rt::TerminalRedirect term;
        int n = -1;
        EXPECT_EQ(stop_status([&] { ffld::readi("IWS", n); }), 1);
        std::string written(card + 4);
        std::erase(written, ' ');
        EXPECT_TRUE(test::in_order(term.output(), {"readi: IWS = " + written + " IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n",
                                                  " LINE 1 OF files/debug: " + std::string(card) + "\n",
                                                  " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}))
            << term.output();
        EXPECT_EQ(n, -1);
    }
}

TEST(NarvelReaders, MissingAnswerInTheInputFileStops) {
    NarvelDir d("");
    test::write_file("files/input", "A=1\n");
    ASSERT_TRUE(rt::units().open(10, rt::OpenSpec{"files/input"}));
    ffld::narvel::cdebug.IN = narvel::cinout.NIN;
    rt::TerminalRedirect term;
    double v = 0;
    EXPECT_EQ(stop_status([&] { ffld::readr("B", v); }), 1);
    EXPECT_EQ(term.output(),
              "readr: MISSING DATA, NAME: B\n LINE 1 OF files/input: A=1\nreadr: ERROR WHEN READING FROM INPUT FILE\n");
}

TEST(NarvelReaders, FindopStopsAtTheEleventhOccurrence) {
    NarvelDir d("A,A,A,A,A,A,A,A,A,A,A\n");
    rt::TerminalRedirect term;
    card();
    int nh = 0, nx = 0;
    EXPECT_EQ(stop_status([&] { ffld::findop("A", nh, nx); }), 1);
    EXPECT_EQ(term.output(), "findop: AN ITEM APPEARS MORE THAN 10 TIMES\n");
}

TEST(NarvelBreakpoints, LoopReadsFilesDebugThenTheTerminal) {
    NarvelDir d("SOLOUT=1\n@\n");
    rt::TerminalRedirect term("DELALL\nG\nSTOP\n");
    EXPECT_EQ(stop_status([] { gutil::breakpoint_loop(); }), 1);
    EXPECT_NE(term.output().find(" *** READING SWITCHED ***"), std::string::npos);
    EXPECT_NE(term.output().find("*** WARNING -  NO BREAKPOINTS ***"), std::string::npos);
}

// The halts that follow a card of a script read nothing (every pause of narvel, those after
// an internal error too, ends in them); after a typed card they wait for their line. The
// answer to a halt that decides is read only where it is typed.
TEST(NarvelAsk, HaltsReadNothingAfterACardOfAScript) {
    struct Case {
        const char* debug;  // files/debug; "@" hands the cards to the terminal
        bool typed;
        long lines_read;  // of the terminal after the card and the halts
    };
    const Case cases[] = {{"G\n", true, 0}, {"@\n", false, 1}, {"@\n", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.debug) + (c.typed ? " typed" : " piped"));
        NarvelDir d(c.debug);
        rt::TerminalRedirect term("G\nline\nline\ngo\nMESH\n");
        term.typed(c.typed);
        while (!ffld::read_answer_card(0)) {
        }
        rt::halt_any(" type a line to go on");
        rt::halt_pause();
        rt::halt_go("PAUSE - type go to continue, anything else ends the run");
        EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), c.lines_read);
        EXPECT_TRUE(test::in_order(term.output(), {" type a line to go on\n", "PAUSE - type anything\n",
                                                   "PAUSE - type go to continue"}))
            << term.output();
    }
}

// The breakpoint loop names a switch that no routine has, a word it does not know (a keyword
// meant for after the breakpoints) and a card without any of its words (a number meant for a
// later question), with the card's line, and acts on nothing of the card; from a script that
// ends the run. Typed, the loop says what it takes and reads again, and a corrected card is no
// failure of the run.
TEST(NarvelBreakpoints, UnknownSwitchesAndCardsAreNamed) {
    const std::string takes_solve1 = " SOLVE1 STATUS DELALL G STOP @\n";
    {
        NarvelDir d("SOLOUX=-3,G\nG\n");
        gutil::cdbg1 = {};
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "SOLVE1";
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { gutil::breakpoint_loop(); }), 1);
        EXPECT_TRUE(term.output().starts_with(" *** UNKNOWN BREAKPOINT SWITCH SOLOUX ***\n THE BREAKPOINT LOOP TAKES: SOLIN21"))
            << term.output();
        EXPECT_TRUE(term.output().ends_with(takes_solve1 + " LINE 1 OF files/debug: SOLOUX=-3,G\n"
                                            " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"))
            << term.output();
        EXPECT_FALSE(test::has(term.output(), "NO BREAKPOINTS")) << term.output();
    }
    {
        NarvelDir d("SOLOUT=1\nMESH\nG\n");
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { gutil::breakpoint_loop(); }), 1);
        EXPECT_TRUE(test::in_order(term.output(), {" *** THE BREAKPOINT LOOP TAKES NO MESH ***\n",
                                                   " LINE 2 OF files/debug: MESH\n *** A SCRIPT CANNOT ANSWER"}))
            << term.output();
    }
    {
        NarvelDir d("SOLOUT=1\n4.0\n");
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "SOLVE1";
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { gutil::breakpoint_loop(); }), 1);
        EXPECT_TRUE(test::in_order(term.output(), {" *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n",
                                                   takes_solve1 + " LINE 2 OF files/debug: 4.0\n" + " *** A SCRIPT CANNOT ANSWER"}))
            << term.output();
    }
    {
        NarvelDir d("@\n");
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "SOLVE1";
        rt::TerminalRedirect term("SOLOUX=1,G\nMESH\n7\nG\nSOLOUT=1\nG\n");
        term.typed();
        rt::crunfail = {};
        gutil::breakpoint_loop();
        EXPECT_TRUE(test::in_order(term.output(), {" *** UNKNOWN BREAKPOINT SWITCH SOLOUX ***\n",
                                                   " LINE 1 OF THE TERMINAL INPUT: SOLOUX=1,G\n",
                                                   " *** THE BREAKPOINT LOOP TAKES NO MESH ***\n",
                                                   takes_solve1 + " LINE 2 OF THE TERMINAL INPUT: MESH\n",
                                                   " *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n",
                                                   takes_solve1 + " LINE 3 OF THE TERMINAL INPUT: 7\n",
                                                   "*** WARNING -  NO BREAKPOINTS ***\n THE BREAKPOINT LOOP TAKES: "}))
            << term.output();
        EXPECT_EQ(gutil::cdbg.IPRINT(12), 1);
        EXPECT_FALSE(rt::crunfail.FAILED);
        EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 6);
    }
}

// Nothing but the asker reads the terminal or "files/debug": every other road a read could take
// ends the run (status 1) with a line that says so, and reads nothing; the asker then reads what
// was there.
TEST(NarvelAsk, OnlyTheAskerReadsTheTerminalAndFilesDebug) {
    const std::string terminal_refused =
        " *** INTERNAL ERROR: THE TERMINAL INPUT WAS READ OUTSIDE THE PROGRAM'S ASKER - RUN ENDED\n";
    const std::string debug_refused =
        " *** INTERNAL ERROR: files/debug WAS READ OUTSIDE THE PROGRAM'S ASKER - RUN ENDED\n";
    struct Case {
        const char* road;
        std::function<void()> read;
        bool terminal;
    };
    const int debug_unit = ffld::narvel::kDebugUnit;
    const Case cases[] = {
        {"the card reader on the terminal", [] {
             int in = ffld::narvel::cdebug.ITERM, ierr = 0;
             narvel::ffldin_narvel(in, 6, 0, ierr);
         }, true},
        {"the card reader on files/debug", [] {
             int ierr = 0;
             narvel::ffldin_narvel(ffld::narvel::cdebug.IN, 6, 0, ierr);
         }, false},
        {"std::getline of std::cin", [] {
             std::string s;
             std::getline(std::cin, s);
         }, true},
        {"std::getline of terminal_in()", [] {
             std::string s;
             std::getline(rt::units().terminal_in(), s);
         }, true},
        {"list_read of the terminal", [] {
             double v = 0;
             (void)rt::list_read(rt::kTerminalIn, v);
         }, true},
        {"list_read of a unit held in a variable", [debug_unit] {
             std::string v;
             (void)rt::list_read(debug_unit, v);
         }, false},
        {"a ListIn of files/debug", [] {
             rt::ListIn in(ffld::narvel::kDebugUnit);
             std::string v;
             (void)in.get(v);
         }, false},
        {"read_line of files/debug", [] {
             std::string s;
             (void)rt::units().read_line(ffld::narvel::kDebugUnit, s);
         }, false},
        {"term_read", [] {
             std::string s;
             (void)rt::term_read(s);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        NarvelDir d("NRBREAKS=0\n");
        rt::TerminalRedirect term("4.0\n");
        EXPECT_EQ(stop_status(c.read), 1);
        EXPECT_EQ(term.output(), c.terminal ? terminal_refused : debug_refused);
        term.clear_output();
        double omega = 0;
        narvel::ask_terminal("OMEGA", omega);
        EXPECT_EQ(omega, 4.0);
        EXPECT_EQ(card(), 0);
        EXPECT_EQ(ffld::narvel::iodatc.WORD(1).trimmed(), "NRBREAKS");
        EXPECT_EQ(term.output(), "");
    }
}

// One answer of values in free format: its values go on over lines (empty lines passed over)
// up to their count, and nothing may follow them on the line that completes it but blanks and
// commas. A refused answer names its line (or lines): typed, it is asked again; from a script
// the run ends there.
TEST(NarvelAsk, AnAnswerHoldsItsValuesAndNothingMore) {
    const std::string ended = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
    struct Case {
        const char* lines;
        const char* refusal;  // empty: taken as 4, 1.5, 2
    };
    const Case cases[] = {
        {"4, 1.5, 2\n", ""},
        {"4 1.5 2,  \n", ""},
        {"4\n\n   \n1.5\n2\n", ""},
        {"4, 1.5,\n2\n", ""},
        {"4, 1.5, 2, 5\n",
         "*** ERROR READING the terminal (the ring): the line holds more than the answer needs: ', 5'\n"
         " LINE 1 OF THE TERMINAL INPUT: 4, 1.5, 2, 5\n"},
        {"4 1.5 2 deg\n",
         "*** ERROR READING the terminal (the ring): the line holds more than the answer needs: 'deg'\n"
         " LINE 1 OF THE TERMINAL INPUT: 4 1.5 2 deg\n"},
        {"4\n\n1.5 2 7 8\n",
         "*** ERROR READING the terminal (the ring): the line holds more than the answer needs: '7 8'\n"
         " LINES 1 TO 3 OF THE TERMINAL INPUT: 4 1.5 2 7 8\n"},
        {"4\nSOLVE\n",
         "*** ERROR READING the terminal (the ring): expected a number, found 'SOLVE'\n"
         " LINES 1 TO 2 OF THE TERMINAL INPUT: 4 SOLVE\n"},
        {"4, 1E999, 2\n",
         "*** ERROR READING the terminal (the ring): expected a number, found '1E999'\n"
         " LINE 1 OF THE TERMINAL INPUT: 4, 1E999, 2\n"},
        {"4, 1.5\x01, 2\n",
         "*** ERROR READING the terminal (the ring): expected a number, found '1.5?'\n"
         " LINE 1 OF THE TERMINAL INPUT: 4, 1.5?, 2\n"},
    };
    for (const Case& c : cases) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(c.lines) + (typed ? " typed" : " piped"));
            NarvelDir d;
            rt::TerminalRedirect term(std::string(c.lines) + "4 1.5 2\n");
            term.typed(typed);
            long n = 0;
            double x = 0, y = 0;
            const bool refused = c.refusal[0] != 0;
            if (refused && !typed) {
                EXPECT_EQ(stop_status([&] { narvel::ask_terminal("the ring", n, x, y); }), 1);
                EXPECT_EQ(term.output(), c.refusal + ended);
                continue;
            }
            narvel::ask_terminal("the ring", n, x, y);
            EXPECT_EQ(n, 4);
            EXPECT_EQ(x, 1.5);
            EXPECT_EQ(y, 2.0);
            EXPECT_EQ(term.output(), refused ? c.refusal + std::string(" ANSWER AGAIN\n") : std::string());
            // An answer taken leaves the next line unread; a refused one its line.
            EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), refused ? test::count_of(c.lines, "\n") + 1
                                                                       : test::count_of(c.lines, "\n"));
        }
    }
}

// bostra's closing report goes to its error listing on unit 20, which in narvel is
// "files/debug": a shared routine that stops in narvel must leave that file as it was.
TEST(NarvelStops, AStopInASharedRoutineWritesNoClosingReport) {
    const std::string script = "STOP\n";
    NarvelDir d(script);
    rt::TerminalRedirect term("STOP\n");
    std::vector<double> a(200);
    EXPECT_EQ(stop_status([&] { gutil::zsortr(a.data(), 1, 101, 1, 1); }), 1);
    EXPECT_EQ(stop_status([] { gutil::breakpoint_loop(); }), 1);
    rt::units().close_all();
    EXPECT_EQ(test::read_file("files/debug"), script);
    EXPECT_EQ(term.output(), " *** ZSORTR HAS A LIMIT OF 100 ON IDIM ***\n");
}

TEST(NarvelUtilities, Unpacking) {
    int a, b, c, e;
    narvel::decode(47, a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(4, 7));
    narvel::decod3(1234, a, b, c);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({4, 3, 12}));
    narvel::decod4(1234, a, b, c, e);
    EXPECT_EQ(std::vector<int>({a, b, c, e}), std::vector<int>({4, 3, 2, 1}));
    narvel::decod4(12345, a, b, c, e);
    EXPECT_EQ(std::vector<int>({a, b, c, e}), std::vector<int>({5, 4, 3, 12}));
    const int list[3] = {3, 5, 5};
    narvel::locate(5, list, 3, a);
    EXPECT_EQ(a, 2);
    narvel::locate(9, list, 3, a);
    EXPECT_EQ(a, 0);
    narvel::locate(3, list, 0, a);
    EXPECT_EQ(a, 0);
}

TEST(NarvelUtilities, CopiesAndSort) {
    test::TempDir dir;
    std::filesystem::create_directories("files");
    {
        // The input is only read: a missing one ends the run and is not created.
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([] { narvel::opfil(); }), 1);
        EXPECT_EQ(term.output(), " *** UNABLE TO OPEN FILE files/input: No such file or directory\n");
        EXPECT_FALSE(std::filesystem::exists("files/input"));
    }
    test::write_file("files/input", "2 2\n");
    narvel::opfil();
    EXPECT_TRUE(std::filesystem::exists("files/control"));
    EXPECT_EQ(narvel::cinout.NDUMP, 12);
    const double a[6] = {1, 2, 3, 4, 5, 6};
    double b[6] = {};
    narvel::cparray(a, b, 2, 3, -1);
    EXPECT_EQ(std::vector<double>(b, b + 6), (std::vector<double>{5, 6, 3, 4, 1, 2}));
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([&] { narvel::cparray(a, b, 2, 3, 0); }), 1);
    EXPECT_EQ(term.output(), "WRONG FLAG IN CPARRAY !!!\n");
    int list[4] = {10, 20, 30, 40};
    double val[4] = {1, 3, 3, 2};
    narvel::sort(list, val, 4);
    EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{20, 30, 40, 10}));
    EXPECT_EQ(std::vector<double>(val, val + 4), (std::vector<double>{3, 3, 2, 1}));
    narvel::clfil();
    const std::string out = test::read_file("files/output");
    EXPECT_NE(out.find("ORIGINAL LISTS FROM SORT :\ni,List,Val =    1    10  0.1000E+01"), std::string::npos);
    EXPECT_NE(out.find("SORTED OUT LISTS FROM SORT :\ni,List,Val =    1    20  0.3000E+01"), std::string::npos);
}

}  // namespace
