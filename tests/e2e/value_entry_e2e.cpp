// How a value enters, end to end: a numeral beyond the largest number is refused wherever it is
// read (a card field, a '%' field, an EVAL line or file), as a number that does not convert;
// the named readers take what their question declares (NRBREAKS: an integer or nothing, 0 or a
// negative count reading no names) and, in narvel, an answer's card holds nothing more than its
// name and value. From a deck or a script each refusal names its line and the run ends with
// status 1; typed, the question is asked again.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace value_entry_e2e {

namespace {

using test::count_of;
using test::has;
using test::in_order;
using test::Program;

const std::string kHalt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";
const std::string kBeyond = " CANNOT BE READ: BEYOND THE LARGEST NUMBER\n";
const std::string kExecute = "STANDARD\nHEAT\nEXECUTE\n";

// A deck's case: its cards (the deck ends after them with STANDARD / END / END), the files it
// reads, what the terminal shows in this order, the run's status, and what it must not show.
struct DeckCase {
    const char* what;
    std::string cards;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> shown;
    int status;
    std::vector<std::string> never = {};
};

std::vector<DeckCase> deck_cases() {
    const std::string card = "INTERNAL WRITE ERROR\n** THE NUMBER ";
    return {
        // Item 1: an overflowing numeral, wherever the numeral reader meets it.
        {"a card field: 1E999", "STANDARD,1E999\n", {}, {card + "1E999" + kBeyond + " LINE 1 OF decks/c.com: STANDARD,1E999\n"}, 1},
        {"a card field: -1E999", "STANDARD,-1E999\n", {}, {card + "-1E999" + kBeyond + " LINE 1 OF decks/c.com: STANDARD,-1E999\n"}, 1},
        {"a card field: E999 (the leading E)", "X,E999\n", {}, {card + "E999" + kBeyond + " LINE 1 OF decks/c.com: X,E999\n"}, 1},
        {"a card field: a long mantissa", "X,12345678901234567890E300\n", {},
         {card + "12345678901234567890E300" + kBeyond + " LINE 1 OF decks/c.com: X,12345678901234567890E300\n"}, 1},
        {"a card field: 1.5+400 (a sign inside)", "X,1.5+400\n", {}, {card + "1.5+400" + kBeyond}, 1},
        {"a card's % field", "X,%1E999\n", {}, {"** THE NUMBER 1E999" + kBeyond + " LINE 1 OF decks/c.com: X,%1E999\n"}, 1},
        {"an EVAL line of the deck", "%\nA=2.*1E999\n%\n", {}, {"** THE NUMBER 1E999" + kBeyond + " LINE 2 OF decks/c.com: A=2.*1E999\n"}, 1},
        {"an EVAL file", "EVAL,CALC\n", {{"decks/calc.eva", "B=1.\nA=-1E400\n"}},
         {"** THE NUMBER 1E400" + kBeyond + " LINE 2 OF decks/calc.eva: A=-1E400\n"}, 1},
        // A numeral below the smallest number is its nearest one, 0: taken.
        {"an underflowing numeral is 0", "%\nA=1E-999\nB=A+1E-400\n%\n", {}, {}, 0, {"CANNOT BE READ"}},
        // Item 2: the number of breakpoint names of EXECUTE.
        {"NRBREAKS=1E999", kExecute + "NRBREAKS=1E999\n", {},
         {card + "1E999" + kBeyond + " LINE 4 OF decks/c.com: NRBREAKS=1E999\n", "MISSING DATA, NAME: NRBREAKS\n"}, 1,
         {" NRBREAKS = "}},
        {"NRBREAKS=-1E999", kExecute + "NRBREAKS=-1E999\n", {},
         {card + "-1E999" + kBeyond + " LINE 4 OF decks/c.com: NRBREAKS=-1E999\n", "MISSING DATA, NAME: NRBREAKS\n"}, 1,
         {" NRBREAKS = "}},
        {"NRBREAKS=none", kExecute + "NRBREAKS=none\n", {}, {"NRBREAKS = NONE IS NOT A NUMBER\nMISSING DATA, NAME: NRBREAKS\n"}, 1,
         {" NRBREAKS = "}},
        // A value an expression computes, used to build a mesh: refused with its card's line.
        {"a GEOMETRY coordinate from an overflow",
         "%\nA=1E300*1E300\n%\nSTANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,%A,0,1,1,0,1\n", {},
         {"** FIELD 3 = Infinity IS NOT A FINITE NUMBER: NO MESH IS BUILT FROM IT\n LINE 10 OF decks/c.com: 0,0,%A,0,1,1,0,1\n"},
         1},
        {"a GEOMETRY angle of LOG(0.)", "%\nA=LOG(0.)\n%\nSTANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nCS=0,0,%A\n", {},
         {"** FIELD 4 = -Infinity IS NOT A FINITE NUMBER: NO MESH IS BUILT FROM IT\n LINE 9 OF decks/c.com: CS=0,0,%A\n"}, 1},
        // A grid file's number beyond the largest number: refused with the file and its line.
        {"a grid file's coordinate 1E999", "STANDARD\nHEAT\nGEOMETRY\nFILE=G\nEND\nEND\n",
         {{"data/g", "4 1 0 0.0\n1 0.0 0.0\n2 1.0 1E999\n3 1.0 1.0\n4 0.0 1.0\n1 1 2 3 4 -1 -1 -1 -1\n"}},
         {"*** ERROR READING data/g (node 2): expected a number, found '1E999'\n LINE 3 OF data/g\n"}, 1},
        {"NRBREAKS=%A of an overflow", "%\nA=1E300*1E300\n%\n" + kExecute + "NRBREAKS=%A\n", {},
         {"NRBREAKS = Infinity IS NOT A NUMBER\nMISSING DATA, NAME: NRBREAKS\n"}, 1, {" NRBREAKS = "}},
    };
}

// The deck's cases in both builds: the message and its line, in the listing too, and the status.
TEST(ValueEntry, FromADeckEachRefusalNamesItsLineAndFailsTheRun) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const DeckCase& c : deck_cases()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::BostraDir dir;
            for (const auto& [path, text] : c.files) test::write_file(path, text);
            test::write_file("decks/c.com", c.cards + "STANDARD\nEND\nEND\n");
            const auto r = test::run_program(p.exe, "c\ngo\n", {}, 60);
            EXPECT_EQ(r.status, c.status) << r.out;
            EXPECT_TRUE(in_order(r.out, c.shown)) << r.out;
            for (const std::string& n : c.never) EXPECT_FALSE(has(r.out, n)) << r.out;
            EXPECT_FALSE(has(r.out, "Inf") && c.status == 0) << r.out;
            if (!c.shown.empty()) {
                EXPECT_TRUE(has(test::read_file("decks/c.err"), c.shown.front())) << test::read_file("decks/c.err");
            }
        }
    }
}

// A numeral below the smallest number reads as 0 (a query shows it), while a value the
// evaluator computes stays what it makes: an overflow is infinity, LOG(0.) minus infinity, a
// division by zero 0 with its warning.
TEST(ValueEntry, WhatAnExpressionMakesIsShownAsItIs) {
    test::BostraDir dir;
    test::write_file("decks/c.com", "");
    const auto r = test::run_program(test::bostra_exe(), "c\n%\nA=1E-999\n?A*1E300\nB=1E300*1E300\n?B\n?1./0.\n%\nEND\n", {}, 60);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {"A*1E300 =     0.00000\n", "B =        Infinity\n", " *** ZERO DIVISOR\n1./0. =     0.00000\n"}))
        << r.out;
    EXPECT_FALSE(has(r.out, "CANNOT BE READ")) << r.out;
}

// NRBREAKS taken: an empty field is 0, a negative count reads no names (the LPRNAME card after
// it is left for the next question), and each is echoed once.
TEST(ValueEntry, NrbreaksEmptyOrNegativeReadsNoNames) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const auto& [card, echo] : {std::pair{"NRBREAKS=", " NRBREAKS = 0\n"}, std::pair{"NRBREAKS=-1", " NRBREAKS = -1\n"},
                                         std::pair{"NRBREAKS=-1E9", " NRBREAKS = -1000000000\n"}}) {
            SCOPED_TRACE(std::string(p.name) + ": " + card);
            test::BostraDir dir;
            test::write_file("decks/c.com", kExecute + card + "\nIUNFOR=0\n");
            const auto r = test::run_program(p.exe, "c\n", {}, 60);
            EXPECT_TRUE(in_order(r.out, {echo, "list breakpoint names: LPRNAME = ?\n", " set IUNFOR = ?\n", " IUNFOR = 0\n"}))
                << r.out;
            EXPECT_FALSE(has(r.out, "SET BREAKPOINTS")) << r.out;
            EXPECT_EQ(count_of(r.out, " NRBREAKS = "), 1u) << r.out;
        }
    }
}

// A standard input that is not a terminal is a script: a refused answer there names its line of
// that input, counted from the project's name, and the run ends with status 1.
TEST(ValueEntry, PipedTheRefusalNamesItsLineOfTheInput) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir;
        test::write_file("decks/c.com", "");
        const auto r = test::run_program(p.exe, "c\n" + kExecute + "NRBREAKS=25\nNRBREAKS=0\n", {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r.out, "NRBREAKS TOO BIG: 25 (AT MOST 20)\n LINE 5 OF THE TERMINAL INPUT: NRBREAKS=25\n")) << r.out;
    }
}

// A script's answer that the card reader refuses is the script's answer: the run ends there and
// reads nothing after it (an EVAL file and an include file named next are not read, an EVAL
// block is not carried out), from the deck and piped in after '@', where the refusal names the
// card's line of the input.
TEST(ValueEntry, AScriptsAnswerThatTheCardReaderRefusesEndsTheRunThere) {
    const std::string after = "EVAL,CALC\nINCLUDE,MORE\n%\nAFTER=1.\n%\nNRBREAKS=0\nIUNFOR=0\n";
    struct Case {
        const char* what;
        std::string deck, terminal, place;
    };
    const Case cases[] = {
        {"from the deck", kExecute + "NRBREAKS=1E999\n" + after, "c\ngo\ngo\ngo\n", " LINE 4 OF decks/c.com: NRBREAKS=1E999\n"},
        {"piped", kExecute + "@\n", "c\nNRBREAKS=1E999\ngo\n" + after + "go\ngo\n", " LINE 2 OF THE TERMINAL INPUT: NRBREAKS=1E999\n"},
    };
    for (const Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::BostraDir dir;
            test::write_file("decks/calc.eva", "Z=1..5\n");
            test::write_file("DECKS/MORE.INC", "%\nW=2.\n%\n");
            test::write_file("decks/c.com", c.deck);
            const auto r = test::run_program(p.exe, c.terminal, {}, 60);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(in_order(r.out, {"INTERNAL WRITE ERROR\n** THE NUMBER 1E999" + kBeyond + c.place + kHalt +
                                             "MISSING DATA, NAME: NRBREAKS\n *** RUN TERMINATED IN READI"}))
                << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), 1) << r.out;
            EXPECT_FALSE(has(r.out, "1..5")) << r.out;
            const std::string log = test::read_file("decks/c.out");
            for (const char* unread : {"CALC", "MORE", "AFTER", "IUNFOR"}) EXPECT_FALSE(has(log, unread)) << log;
            EXPECT_TRUE(has(test::read_file("decks/c.err"), "TERMINATION OCCURED IN ROUTINE--READI"));
        }
    }
}

// Typed at a terminal the same mistakes are refused by their message (a typed card has no
// line), the card reader's with its help halt, and the question is asked again: the next line
// answers it.
TEST(ValueEntry, TypedTheQuestionIsAskedAgain) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir;
        test::write_file("decks/c.com", "");
        const std::string typed = "c\nX,1E999\ngo\n%\nA=-1E999\ngo\nB=2.\n?B\n%\n" + kExecute +
                                  "NRBREAKS=1E999\ngo\nNRBREAKS=none\nNRBREAKS=-1E999\ngo\nNRBREAKS=0\nIUNFOR=0\n";
        const auto r = test::run_program_typed(p.exe, typed, {}, 60);
        EXPECT_TRUE(in_order(r.out, {"INTERNAL WRITE ERROR\n** THE NUMBER 1E999" + kBeyond + kHalt,
                                     "** THE NUMBER 1E999" + kBeyond + kHalt, "B =     2.00000\n", "set NRBREAKS =? \n",
                                     "INTERNAL WRITE ERROR\n** THE NUMBER 1E999" + kBeyond + kHalt,
                                     "NRBREAKS = NONE IS NOT A NUMBER\nMISSING DATA, NAME: NRBREAKS\n",
                                     "INTERNAL WRITE ERROR\n** THE NUMBER -1E999" + kBeyond + kHalt, " NRBREAKS = 0\n",
                                     " IUNFOR = 0\n"}))
            << r.out;
        EXPECT_EQ(count_of(r.out, " NRBREAKS = "), 1u) << r.out;
        EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
    }
}

// narvel's answers from "files/debug": the same numerals refused by its card reader with its
// own text and the reason, and an answer's card that holds more than its name and value refused;
// each names its line and ends the run with status 1, nothing after it read.
TEST(ValueEntry, NarvelScriptedAnswers) {
    const std::string square = "4.0\n7\n";
    const std::string sentinel = "MESH\nEND\n";
    struct Case {
        const char* debug;
        std::string answers;
        std::vector<std::string> shown;  // the last ends with the line's place
        bool menu = false;               // a command card refused: passed over, the run ends with 1
    };
    const Case cases[] = {
        {"NRBREAKS=1E999\nNRBREAKS=0\n", square,
         {"ffldin:  INTERNAL WRITE ERROR\nffldin: ** THE NUMBER 1E999" + kBeyond + " LINE 1 OF files/debug: NRBREAKS=1E999\n"}},
        {"NRBREAKS=-1E999\nNRBREAKS=0\n", square,
         {"ffldin: ** THE NUMBER -1E999" + kBeyond + " LINE 1 OF files/debug: NRBREAKS=-1E999\n"}},
        {"NRBREAKS=none\nNRBREAKS=0\n", square,
         {"readi: NRBREAKS = NONE IS NOT A NUMBER\nreadi: MISSING DATA, NAME: NRBREAKS\n LINE 1 OF files/debug: NRBREAKS=none\n"}},
        {"NRBREAKS=0,5\nNRBREAKS=0\n", square,
         {"readi: NRBREAKS TAKES NOTHING MORE ON ITS CARD: 5.0\n LINE 1 OF files/debug: NRBREAKS=0,5\n"}},
        {"NRBREAKS=0\nIWS=0,1\nIWS=0\n", square + "SOLVE\nADAPT\n",
         {" NRBREAKS = 0\n", "readi: IWS TAKES NOTHING MORE ON ITS CARD: 1.0\n LINE 2 OF files/debug: IWS=0,1\n"}},
        {"NRBREAKS=0\n", square + "MESH,ZOO=1E\n",
         {"ffldin:  INTERNAL WRITE ERROR\nffldin: ** THE NUMBER 1E CANNOT BE READ: NO DIGIT IN ITS EXPONENT\n"
          " LINE 3 OF THE TERMINAL INPUT: MESH,ZOO=1E\n"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debug + c.answers);
        test::TempDir dir;
        test::example("narvel-square");
        test::write_file("files/debug", c.debug);
        const auto r = test::run_program(test::narvel_exe(), c.answers + sentinel, {}, 120);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, c.shown)) << r.out;
        // An answer refused ends the run there; a command card is passed over.
        EXPECT_EQ(has(r.out, "***IN ROUTINE MESHDISP***"), c.menu) << r.out;
    }
    // NRBREAKS taken: nothing (0) or a negative count, which reads no names.
    for (const auto& [debug, echo] : {std::pair{"NRBREAKS=\n", " NRBREAKS = 0\n"}, std::pair{"NRBREAKS=-1\n", " NRBREAKS = -1\n"}}) {
        SCOPED_TRACE(debug);
        test::TempDir dir;
        test::example("narvel-square");
        test::write_file("files/debug", debug);
        const auto r = test::run_program(test::narvel_exe(), square + sentinel, {}, 120);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, {echo, "list breakpoint names: LPRNAME = ?\n", "***IN ROUTINE MESHDISP***"})) << r.out;
        EXPECT_FALSE(has(r.out, "SET BREAKPOINTS")) << r.out;
    }
}

// Typed at narvel's terminal (files/debug empty, so the answers come from there): a refused
// NRBREAKS is asked again and the run goes on to its end with status 0.
TEST(ValueEntry, NarvelTypedAnswersAreAskedAgain) {
    test::TempDir dir;
    test::example("narvel-square");
    test::write_file("files/debug", "");
    const auto r = test::run_program_typed(test::narvel_exe(), "NRBREAKS=0,5\nNRBREAKS=1E999\nNRBREAKS=0\n4.0\n7\nEND\n", {}, 120);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {"readi: NRBREAKS TAKES NOTHING MORE ON ITS CARD: 5.0\n LINE 1 OF THE TERMINAL INPUT: NRBREAKS=0,5\n",
                                 "ffldin: ** THE NUMBER 1E999" + kBeyond, " NRBREAKS = 0\n"}))
        << r.out;
    EXPECT_EQ(count_of(r.out, " NRBREAKS = "), 1u) << r.out;
}

// The examples of docs/bostra.md's table of how numbers are read, run as they stand: a card
// field's 1.5-3 and E5, a quoted "%A" that is an expression and a quoted "E1" that is 1E1 (the
// file SAVE writes); an expression's 1.5-3 and E5.
TEST(ValueEntry, TheTableOfHowNumbersAreRead) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir;
        test::write_file("decks/c.com", "%\nA=2.\n%\nSTANDARD\nHEAT\nEXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=RAMP\n"
                                        "REYNOLD=1.5-3\nRMACH=E5\nTHETAINF=\"%A\"\nTHETABOD=\"E1\"\n");
        const auto r = test::run_program(p.exe, "c\n", {}, 60);
        EXPECT_TRUE(in_order(r.out, {" REYNOLD = 0.0015\n", " RMACH = 1.0E+05\n", " THETAINF = 2.0\n",
                                     "THETABOD = 1E1 IS NOT A NUMBER\n"}))
            << r.out;
        test::write_file("decks/c.com", "");
        const auto e = test::run_program(p.exe, "c\n%\n?1.5-3\nE5=7.\n?E5*2.\n%\nEND\n", {}, 60);
        EXPECT_EQ(e.status, 0) << e.out;
        EXPECT_TRUE(in_order(e.out, {"1.5-3 =    -1.50000\n", "E5*2. =     14.0000\n"})) << e.out;
        test::write_file("decks/c.com",
                         "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\nELEMENT\n"
                         "ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\n"
                         "IJ=1,3,3,3\nIJ=1,1,1,3\nEND\nEND\nSTORAGE\nSAVE,FILE=\"E1\"\nEND\n");
        (void)test::run_program(p.exe, "c\n", {}, 60);
        EXPECT_TRUE(std::filesystem::exists("data/1E1"));
    }
}

// A flow run on a channel of 4 x 2 elements whose floor rises after x = 2 (a wall, boundary 4;
// the rest open), with the questions of EXECUTE answered one card each.
const std::string kFlowConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";
const std::string kFlowMesh =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nPOINT=4,IJ=1,1,5,3,REGION=2\n"
    "2,0,4,0.5,4,1,2,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\nEND\n"
    "BOUNDARY\nBOUNDARY=4\nREGION=1\nIJ=1,1,5,1\nREGION=2\nIJ=1,1,5,1\nBOUNDARY=1\nIJ=5,1,5,3\nIJ=1,3,5,3\n"
    "REGION=1\nIJ=1,3,5,3\nIJ=1,1,1,3\nEND\nEND\n";
// The questions from EXECUTE to the end of the run: one step, the menu left at once.
const std::string kFlowQuestions =
    "EXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=RAMP\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\n"
    "ITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\n"
    "ALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\n"
    "END\nMAXTIME=1\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n";

// The questions' answers tried, each in place of the card of its name in kFlowQuestions.
struct FlowCase {
    std::string card;     // the card of kFlowQuestions it replaces
    std::string bad;      // the lines in its place
    std::string refusal;  // what is shown ("" for an answer taken)
};

std::vector<FlowCase> flow_cases() {
    return {
        // Above 0.
        {"REYNOLD=1E10", "REYNOLD=0", "REYNOLD = 0.0 IS TOO SMALL: IT MUST BE ABOVE 0.0\n"},
        {"RMACH=2", "RMACH=0", "RMACH = 0.0 IS TOO SMALL: IT MUST BE ABOVE 0.0\n"},
        {"THETAINF=1", "THETAINF=-1", "THETAINF = -1.0 IS TOO SMALL: IT MUST BE ABOVE 0.0\n"},
        {"THETABOD=1", "THETABOD=0", "THETABOD = 0.0 IS TOO SMALL: IT MUST BE ABOVE 0.0\n"},
        {"THETABOD=1", "THETABOD=-1", "THETABOD = -1.0 IS TOO SMALL: IT MUST BE ABOVE 0.0\n"},
        {"THETABOD=1", "THETABOD=1E-300", ""},
        // At least 0, without an upper bound.
        {"VISCOEFF=0.5", "VISCOEFF=-1", "VISCOEFF = -1.0 IS TOO SMALL: IT MUST BE AT LEAST 0.0\n"},
        {"VISCOEFF=0.5", "VISCOEFF=0", ""},
        {"ALPHA=0.5", "ALPHA=-1", "ALPHA = -1.0 IS TOO SMALL: IT MUST BE AT LEAST 0.0\n"},
        {"ALPHA=0.5", "ALPHA=-1E-9", "ALPHA = -1.0E-09 IS TOO SMALL: IT MUST BE AT LEAST 0.0\n"},
        {"ALPHA=0.5", "ALPHA=0", ""},
        {"ALPHA=0.5", "ALPHA=1", ""},
        // 0 to 4.
        {"ISUPG=0", "ISUPG=5", "ISUPG = 5 IS NOT ONE OF 0 .. 4\n"},
        {"ISUPG=0", "ISUPG=-1", "ISUPG = -1 IS NOT ONE OF 0 .. 4\n"},
        // A value that is not finite, from an expression, is no number.
        {"CFL=0.5", "%\nA=1E300*1E300\n%\nCFL=%A", "CFL = Infinity IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"},
        {"ALPHA=0.5", "%\nA=LOG(0.)\n%\nALPHA=%A", "ALPHA = -Infinity IS NOT A NUMBER\nMISSING DATA, NAME: ALPHA\n"},
    };
}

// From a deck, a value outside its question's range is refused with its line, and the run
// ends in the reader with status 1, no step run; a value inside is taken and the run ends
// with status 0.
TEST(ValueEntry, FlowQuestionsTakeTheirRangeFromADeck) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const FlowCase& c : flow_cases()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.bad);
            test::BostraDir dir(kFlowConfig);
            std::string deck = kFlowMesh + kFlowQuestions;
            deck.replace(deck.find(c.card + "\n"), c.card.size(), c.bad);
            test::write_file("decks/ramp.com", deck);
            const auto r = test::run_program(p.exe, "ramp\n", {}, 60);
            if (c.refusal.empty()) {
                EXPECT_EQ(r.status, 0) << r.out;
                EXPECT_TRUE(has(r.out, "TIME STEP NUMBER = 1")) << r.out;
                continue;
            }
            EXPECT_EQ(r.status, 1) << r.out;
            const std::string bad_line = c.bad.substr(c.bad.rfind('\n') + 1);
            const std::string name = bad_line.substr(0, bad_line.find('='));
            std::vector<std::string> shown = {c.refusal, " OF decks/ramp.com: " + bad_line + "\n"};
            shown.push_back(name == "ISUPG" ? " *** RUN TERMINATED IN READI" : " *** RUN TERMINATED IN READR");
            EXPECT_TRUE(in_order(r.out, shown)) << r.out;
            EXPECT_FALSE(has(r.out, "TIME STEP NUMBER")) << r.out;
            EXPECT_FALSE(has(r.out, "\n " + name + " = ")) << r.out;
        }
    }
}

// Typed, the same values are refused and asked again; the next answer is taken and the run
// goes on to its end, status 0.
TEST(ValueEntry, FlowQuestionsTypedAreAskedAgain) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kFlowConfig);
        test::write_file("decks/ramp.com", "");
        std::string typed = kFlowMesh + kFlowQuestions;
        typed.replace(typed.find("THETABOD=1\n"), 11, "THETABOD=0\nTHETABOD=-1\nTHETABOD=1\n");
        typed.replace(typed.find("ALPHA=0.5\n"), 10, "ALPHA=-1\nALPHA=0.5\n");
        typed.replace(typed.find("VISCOEFF=0.5\n"), 13, "VISCOEFF=-1\nVISCOEFF=0.5\n");
        const auto r = test::run_program_typed(p.exe, "ramp\n" + typed, {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(in_order(r.out, {"THETABOD = 0.0 IS TOO SMALL: IT MUST BE ABOVE 0.0\n",
                                     "THETABOD = -1.0 IS TOO SMALL: IT MUST BE ABOVE 0.0\n", " THETABOD = 1.0\n",
                                     "ALPHA = -1.0 IS TOO SMALL: IT MUST BE AT LEAST 0.0\n", " ALPHA = 0.5\n",
                                     "VISCOEFF = -1.0 IS TOO SMALL: IT MUST BE AT LEAST 0.0\n", " VISCOEFF = 0.5\n",
                                     "TIME STEP NUMBER = 1"}))
            << r.out;
        EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
    }
}

// The answers of the flow run read as their questions declare them, each case in place of the
// card of kFlowQuestions (or kFlowMesh) it names. A refused card of the deck is named with its
// line after its reason, and the run ends there with status 1, nothing of the question echoed
// and no step run; a card taken shows what it was taken as.
struct AnswerCase {
    std::string card;                // the card replaced
    std::string bad;                 // the lines in its place; the refused card is the last
    std::vector<std::string> shown;  // in order; for a refusal, before the card's place
    const char* stop = "";           // a refusal: the reader the run ends in; "" for a card taken
    int halts = 0;                   // the help halts a refusal meets
};

std::vector<AnswerCase> answer_cases() {
    const std::string beyond = " IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n";
    const std::string eval = "%\nA=";
    return {
        // Whatever the reason, a refusal names its line.
        {"CFL=0.5", "CFL=ABC", {"CFL = ABC IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"}, "READR"},
        {"CFL=0.5", "CFL=", {"CFL = (NOTHING) IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"}, "READR"},
        {"CFL=0.5", "CFL=NAN", {"CFL = NAN IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"}, "READR"},
        {"CFL=0.5", "CFL=INF", {"CFL = INF IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"}, "READR"},
        {"CFL=0.5", "2.0", {"MISSING DATA, NAME: CFL\n"}, "READR"},
        {"ISOLVER=1", "ISOLVER=YES", {"ISOLVER = YES IS NOT A NUMBER\nMISSING DATA, NAME: ISOLVER\n"}, "READI"},
        {"CFL=0.5", eval + "1E300*1E300\n%\nCFL=%A", {"CFL = Infinity IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"}, "READR"},
        {"CFL=0.5", eval + "LOG(0.)\n%\nCFL=%A", {"CFL = -Infinity IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"}, "READR"},
        {"CFL=0.5", eval + "SQRT(-1.)\n%\nCFL=%A", {"CFL = NaN IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n"}, "READR"},
        {"REYNOLD=1E10", "REYNOLD=1E10" + std::string(70, ' ') + ",", {"** TOO MANY CHARACTERS ON THE LINE\n** LIMIT=79   CURRENT NUMBER= 83\n"},
         "READR", 1},
        {"POINT=4,IJ=1,1,5,3", "POINT=4,IJ=1,1,5,3" + std::string(70, ' ') + ",",
         {"** TOO MANY CHARACTERS ON THE LINE\n** LIMIT=79   CURRENT NUMBER= 89\n"}, "", 1},
        // A block the node store cannot hold is refused before a node is made, and a lattice index
        // beyond the integers as written (both ended the run in FREF, "INSUFFICIENT NUMBER OF
        // NODES", before the node commands read their cards against their declarations); the
        // block's corner list is then a card GRID refuses, and the mesh fails further on.
        {"POINT=4,IJ=1,1,5,3", "POINT=4,IJ=1,1,200,200", {"*** TOO BIG: ROOM FOR 10000 MORE NODES, AT MOST 10000 ***\n"}, "", 1},
        {"POINT=4,IJ=1,1,5,3", "POINT=4,IJ=1,1,1E10,5", {"IMAX = 1E10" + beyond}, "", 1},
        // No value more on an answer's card.
        {"CFL=0.5", "CFL=2.0,7", {"CFL TAKES NOTHING MORE ON ITS CARD: 7.0\n"}, "READR"},
        {"IANS=0", "IANS=0,1", {"IANS TAKES NOTHING MORE ON ITS CARD: 1.0\n"}, "READI"},
        // Integers within 32 bits, shown as written; a fraction truncated.
        {"MAXTIME=1", "MAXTIME=1E10", {"MAXTIME = 1E10" + beyond}, "READI"},
        {"IUNFOR=0", "IUNFOR=1E10", {"IUNFOR = 1E10" + beyond}, "READI"},
        {"IVISCFL=1", "IVISCFL=1E10", {"IVISCFL = 1E10" + beyond}, "READI"},
        {"NRBREAKS=0", "NRBREAKS=1E10", {"NRBREAKS = 1E10" + beyond}, "READI"},
        {"MAXTIME=1", "MAXTIME=2.5", {" MAXTIME = 2\n", " TIME STEP NUMBER = 2\n"}},
        // An empty label is a blank one; a solver that solves nothing says so.
        {"PROBLEM=RAMP", "PROBLEM=", {" PROBLEM = \n", " TIME STEP NUMBER = 1\n"}},
        {"ISOLVER=1", "ISOLVER=3", {" ISOLVER = 3\n ISOLVER = 3 SOLVES NOTHING: EVERY STEP KEEPS THE OLD STATE\n", " TIME STEP NUMBER = 1\n"}},
    };
}

// The line that places the last line of BAD, put in DECK in place of CARD.
std::string answer_place(const std::string& deck, const std::string& bad) {
    const std::string last = bad.substr(bad.rfind('\n') == std::string::npos ? 0 : bad.rfind('\n') + 1);
    const std::size_t at = deck.find(last + "\n");
    const long line = std::count(deck.begin(), deck.begin() + static_cast<long>(at), '\n') + 1;
    std::string shown = last;
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == ',')) shown.pop_back();
    return " LINE " + std::to_string(line) + " OF decks/ramp.com: " + shown;
}

TEST(ValueEntry, FlowAnswersAreReadAsDeclaredFromADeck) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const AnswerCase& c : answer_cases()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.bad);
            test::BostraDir dir(kFlowConfig);
            std::string deck = kFlowMesh + kFlowQuestions;
            deck.replace(deck.find(c.card + "\n"), c.card.size(), c.bad);
            test::write_file("decks/ramp.com", deck);
            // A refused card of the mesh's levels leaves its block without it: more cards fail after it.
            std::string typed = "ramp\n";
            for (int h = 0; h < c.halts + 4; ++h) typed += "go\n";
            const auto r = test::run_program(p.exe, typed, {}, 60);
            if (!*c.stop && c.halts == 0) {
                EXPECT_EQ(r.status, 0) << r.out;
                EXPECT_TRUE(in_order(r.out, c.shown)) << r.out;
                EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
                continue;
            }
            EXPECT_EQ(r.status, 1) << r.out;
            std::vector<std::string> shown = c.shown;
            shown.push_back(answer_place(deck, c.bad) + "\n");
            if (*c.stop) shown.push_back(std::string(" *** RUN TERMINATED IN ") + c.stop);
            EXPECT_TRUE(in_order(r.out, shown)) << r.out;
            EXPECT_GE(count_of(r.out, kHalt), c.halts) << r.out;
            if (*c.stop) {
                EXPECT_EQ(count_of(r.out, kHalt), c.halts) << r.out;
            }
            EXPECT_FALSE(has(r.out, "TIME STEP NUMBER")) << r.out;
            // Nothing of the question is echoed; the listing holds the reason and the place.
            const std::string name = c.bad.substr(c.bad.rfind('\n') == std::string::npos ? 0 : c.bad.rfind('\n') + 1);
            if (name.find('=') != std::string::npos && *c.stop && std::string(c.stop) != "FREF") {
                EXPECT_FALSE(has(r.out, "\n " + name.substr(0, name.find('=')) + " = ")) << r.out;
            }
            const std::string listing = test::read_file("decks/ramp.err");
            EXPECT_TRUE(in_order(listing, {c.shown.front(), answer_place(deck, c.bad) + "\n"})) << listing;
        }
    }
}

// Typed at the terminal, each of these cards is refused and asked again, without a line; the
// answer typed next is taken and the run completes with status 0.
TEST(ValueEntry, FlowAnswersTypedAreAskedAgain) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kFlowConfig);
        test::write_file("decks/ramp.com", "");
        std::string typed = kFlowMesh + kFlowQuestions;
        std::vector<std::string> shown;
        // The refused cards of each question, all before its answer.
        std::map<std::string, std::string> before;
        for (const AnswerCase& c : answer_cases()) {
            if (!*c.stop || (c.halts > 0 && std::string(c.stop) != "READR")) continue;
            before[c.card] += c.bad + "\n" + (c.halts > 0 ? "go\n" : "");
            shown.insert(shown.end(), c.shown.begin(), c.shown.end());
        }
        for (const auto& [card, bad] : before) typed.replace(typed.find(card + "\n"), 0, bad);
        const auto r = test::run_program_typed(p.exe, "ramp\n" + typed, {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        ASSERT_FALSE(shown.empty());
        for (const std::string& s : shown) EXPECT_TRUE(has(r.out, s)) << s << r.out;
        EXPECT_TRUE(in_order(r.out, {" CFL = 0.5\n", " MAXTIME = 1\n", " TIME STEP NUMBER = 1\n"})) << r.out;
        EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
        EXPECT_FALSE(has(r.out, "TERMINATED")) << r.out;
    }
}

}  // namespace

}  // namespace value_entry_e2e
