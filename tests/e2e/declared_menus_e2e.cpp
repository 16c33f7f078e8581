// The cards of config.sys, the main menu, STANDARD and CUSTOM, the module menu, BCONDS, SOLVE
// and ITERATIVE, STORAGE and the reader's own commands, read against their declarations: a value
// no field takes, an integer beyond the 32 bits and a word nothing takes refuse the card whole.
// From a deck the refusal names the card's line and the run ends with status 1; typed at a
// terminal the message and its halt, the card is not acted on, and the run goes on (status 0).
// An EVAL file past the evaluator's hundredth expression names each line it cannot store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

namespace declared_menus_e2e {

namespace {

namespace fs = std::filesystem;

using test::count_of;
using test::has;

// COMMAND mode and one customised problem, FLOW, of one equation.
const std::string kConfig = std::string("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n") + "FLOW" + std::string(36, ' ') +
                            "a flow\nEQUATION=1,SYMMETRIC=1,COUPLE=1\n";

const std::string kHalt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";

int lines_of(const std::string& text) { return count_of(text, "\n"); }

// A card refused at its level: the cards that lead there, the card, the message.
struct Refused {
    const char* what;
    std::string before, card, message;
    const char* unwritten = nullptr;  // a file the card would have written
};

const std::vector<Refused>& refused_cards() {
    const std::string storage = "STANDARD\nHEAT\nSTORAGE\n";
    const std::string iterative = "STANDARD\nHEAT\nSOLVE\nITERATIVE\n";
    const std::string bconds = "CUSTOM\nFLOW\nBCONDS\n";
    const std::string beyond = " IS BEYOND THE INTEGERS -2147483648 .. 2147483647";
    static const std::vector<Refused> rows = {
        // A value more.
        {"the main menu's STANDARD", "", "STANDARD,2", "STANDARD TAKES NOTHING MORE ON ITS CARD: 2"},
        {"the main menu's END", "", "END,1", "END TAKES NOTHING MORE ON ITS CARD: 1"},
        {"STANDARD's HEAT", "STANDARD\n", "HEAT,1", "HEAT TAKES NOTHING MORE ON ITS CARD: 1"},
        {"a customised problem's name", "CUSTOM\n", "FLOW,3", "FLOW TAKES NOTHING MORE ON ITS CARD: 3"},
        {"the module menu's STORAGE", "STANDARD\nHEAT\n", "STORAGE,7", "STORAGE TAKES NOTHING MORE ON ITS CARD: 7"},
        {"SAVE", storage, "SAVE,7", "SAVE TAKES NOTHING MORE ON ITS CARD: 7", "data/case1.sav"},
        {"SAVE's FILE", storage, "SAVE,FILE=MINE,7", "FILE TAKES NOTHING MORE ON ITS CARD: 7", "data/MINE"},
        {"SOLVE's FRONTAL", "STANDARD\nHEAT\nSOLVE\n", "FRONTAL,1", "FRONTAL TAKES NOTHING MORE ON ITS CARD: 1"},
        {"ITERATIVE's MAXIT", iterative, "MAXIT=5,6", "MAXIT TAKES NOTHING MORE ON ITS CARD: 6"},
        {"BCONDS' KIND", bconds, "KIND=1,2,BOUNDARY=1", "KIND TAKES NOTHING MORE ON ITS CARD: 2"},
        {"INCLUDE", "", "INCLUDE,PART,7", "INCLUDE TAKES NOTHING MORE ON ITS CARD: 7"},
        {"QUIT", "STANDARD\n", "QUIT,1", "QUIT TAKES NOTHING MORE ON ITS CARD: 1"},
        {"a help card", "STANDARD\n", "?,SOLVE,1", "? TAKES NOTHING MORE ON ITS CARD: 1"},
        {"ECHO-OFF", "", "ECHO-OFF,1", "ECHO-OFF TAKES NOTHING MORE ON ITS CARD: 1"},
        // Beyond the integers: shown as written.
        {"ITERATIVE's MAXIT beyond", iterative, "MAXIT=1E10", "MAXIT = 1E10" + beyond},
        {"ITERATIVE's FREQ beyond", iterative, "FREQ=-2147483649", "FREQ = -2147483649" + beyond},
        {"BCONDS' KIND beyond", bconds, "KIND=2147483648,BOUNDARY=1", "KIND = 2147483648" + beyond},
        {"BCONDS' boundary beyond", bconds, "KIND=1,BOUNDARY=1E10", "BOUNDARY = 1E10" + beyond},
        {"H beyond", "STANDARD\n", "H,1E10", "H = 1E10" + beyond},
        // A word nothing takes.
        {"SAVE with a misspelt option", storage, "SAVE,FIEL=MINE", "*** UNKNOWN NAME FIEL ***", "data/case1.sav"},
        {"STORAGE's END", storage, "END,UNFROM", "*** UNKNOWN NAME UNFROM ***"},
    };
    return rows;
}

// Every card of the table, from a deck: the message, the line that places the card (on the
// terminal and in the error listing), one halt, nothing of the card done (it is not logged, it
// writes nothing), and the run ends with status 1 (QUIT after the card ends it at any level).
TEST(DeclaredMenus, ARefusedCardFromADeckIsNamedWithItsLineAndFailsTheRun) {
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Refused& c : refused_cards()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::BostraDir dir(kConfig);
            test::write_file("DECKS/PART.INC", "STANDARD\nEND\n");
            test::write_file("decks/case1.com", c.before + c.card + "\nQUIT\n");
            const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(2));
            const std::string named = c.message + "\n LINE " + std::to_string(lines_of(c.before) + 1) +
                                      " OF decks/case1.com: " + c.card + "\n";
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, named + kHalt), 1) << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), 1) << r.out;
            EXPECT_TRUE(has(test::read_file("decks/case1.err"), named)) << test::read_file("decks/case1.err");
            EXPECT_FALSE(has(test::read_file("decks/case1.out"), c.card)) << test::read_file("decks/case1.out");
            if (c.unwritten) {
                EXPECT_FALSE(fs::exists(c.unwritten));
            }
            EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
        }
}

// The same cards typed at a terminal: the message and its halt, no place, nothing of the card
// done; the user goes on (here with QUIT), and the run ends with status 0.
TEST(DeclaredMenus, ARefusedCardTypedIsAnsweredAndTheRunGoesOn) {
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Refused& c : refused_cards()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::BostraDir dir(kConfig);
            test::write_file("DECKS/PART.INC", "STANDARD\nEND\n");
            test::write_file("decks/case1.com", "");
            const auto r = test::run_program_typed(p.exe, "case1\n" + c.before + c.card + "\ngo\nQUIT\n");
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(count_of(r.out, c.message + "\n" + kHalt), 1) << r.out;
            EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
            EXPECT_FALSE(has(test::read_file("decks/case1.out"), c.card)) << test::read_file("decks/case1.out");
            if (c.unwritten) {
                EXPECT_FALSE(fs::exists(c.unwritten));
            }
        }
}

// The project's name stands alone on its card: typed with a value more, it is refused and asked
// again; END at the prompt takes nothing more either.
TEST(DeclaredMenus, TheProjectsNameStandsAloneOnItsCard) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kConfig);
        test::write_file("decks/case1.com", "");
        const auto r = test::run_program_typed(p.exe, "case1,7\ngo\nEND,1\ngo\ncase1\nQUIT\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {"PROJECT TAKES NOTHING MORE ON ITS CARD: 7\n" + kHalt,
                                           "END TAKES NOTHING MORE ON ITS CARD: 1\n" + kHalt}))
            << r.out;
        EXPECT_EQ(count_of(r.out, " ENTER:     PROJECT_NAME"), 3) << r.out;
        EXPECT_TRUE(fs::exists("decks/case1.out"));
    }
}

// An INCLUDE or EVAL card whose file the reader could not open goes on to the level, which does
// not know it: at the CUSTOM menu, whose other cards name a problem, it is no problem's name (and
// no card with a word more): the reader's refusal alone, then the menu's list.
TEST(DeclaredMenus, AReaderCommandReturnedToTheCustomMenuNamesNoProblem) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kConfig);
        test::write_file("decks/case1.com", "CUSTOM\nINCLUDE,NOSUCH\nEVAL,NOSUCH\nEND\nEND\n");
        const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(2));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(count_of(r.out, "HELP - type go"), 2) << r.out;
        EXPECT_TRUE(has(r.out, "UNABLE TO OPEN INCLUDE FILE:NOSUCH")) << r.out;
        EXPECT_TRUE(has(r.out, "UNABLE TO OPEN INCLUDE FILE:decks/nosuch.eva")) << r.out;
        EXPECT_FALSE(has(r.out, "UNKNOWN")) << r.out;
        EXPECT_FALSE(has(r.out, "NOTHING MORE")) << r.out;
    }
}

// An EVAL file of 120 assignments: the store holds 100 expressions, 15 of them the system's, so
// its lines 86 to 120 are each refused with the evaluator's message and the file's line, each
// with its halt; the run goes on to the end and ends with status 1, whether the EVAL card came
// from the deck or was typed (the file is a script either way). The lines stored are taken.
TEST(DeclaredMenus, AnEvalFilePastTheHundredthExpressionNamesEachLineItCannotStore) {
    std::string eva;
    for (int k = 1; k <= 120; ++k) eva += "A" + std::to_string(k) + "=" + std::to_string(k) + ".\n";
    const std::string full = " UNABLE TO EVALUATE MORE THAN  100 EXPRESSIONS\n";
    for (const test::Program& p : test::bostra_and_quenby())
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (typed ? ", typed" : ", from the deck"));
            test::BostraDir dir(kConfig);
            test::write_file("decks/many.eva", eva);
            test::write_file("decks/case1.com", typed ? "" : "EVAL,MANY\nQUIT\n");
            const std::string halts = test::go_lines(35);
            const auto r = typed ? test::run_program_typed(p.exe, "case1\nEVAL,MANY\n" + halts + "QUIT\n")
                                 : test::run_program(p.exe, "case1\n" + halts);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, full), 35) << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), 35) << r.out;
            for (const int k : {86, 100, 120})
                EXPECT_EQ(count_of(r.out, full + " LINE " + std::to_string(k) + " OF decks/many.eva: A" + std::to_string(k) +
                                              "=" + std::to_string(k) + ".\n" + kHalt),
                          1)
                    << k << "\n" << r.out;
            // The first 85 lines were stored (and logged), the others not.
            const std::string log = test::read_file("decks/case1.out");
            EXPECT_TRUE(has(log, "#>A85=85.\n")) << log;
            EXPECT_FALSE(has(log, "#>A86=")) << log;
            EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
        }
}

// config.sys: a card its declaration refuses is a fault of the file; the run ends before the
// project prompt with the fault and the file's line between the fixed lines. Values stay
// truncated toward zero.
TEST(DeclaredMenus, ConfigCardsAreReadAgainstTheirDeclarations) {
    const std::string head = "MODE,COMMAND\nDISPLAY,MONO\n";
    const std::string record = "FLOW" + std::string(36, ' ') + "a flow\n";
    struct Case {
        std::string file, fault, place, detail;
    };
    const std::vector<Case> cases = {
        {head + "CUSTOM,1,5\n", "CUSTOM TAKES NOTHING MORE ON ITS CARD: 5", " LINE 3 OF config.sys: CUSTOM,1,5", ""},
        {head + "CUSTOM,1E10\n", "CUSTOM = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647",
         " LINE 3 OF config.sys: CUSTOM,1E10", ""},
        {head + "CUSTOM,1\n" + record + "EQUATION=1,SYMMETRIC=1,COUPLE=1,2\n", "COUPLE TAKES NOTHING MORE ON ITS CARD: 2",
         " LINE 5 OF config.sys: EQUATION=1,SYMMETRIC=1,COUPLE=1,2", ""},
        {head + "CUSTOM,1\n" + record + "COUPLE=1,2,3,4,SYMMETRIC=1,EQUATION=2,NAME=X\n", "*** UNKNOWN NAME NAME ***",
         " LINE 5 OF config.sys: COUPLE=1,2,3,4,SYMMETRIC=1,EQUATION=2,NAME=X", ""},
        {head + "CUSTOM,1\n" + record + "EQUATION=2,SYMMETRIC=1,COUPLE=1,2,3\n",
         "** COEFFICIENT IN COUPLING ARRAY UNREADABLE **", " LINE 5 OF config.sys: EQUATION=2,SYMMETRIC=1,COUPLE=1,2,3", ""},
        {"MODE,ON\nDISPLAY,MONO\nCUSTOM,0\n", "** ON OR OFF MISSING AFTER INTERACT OPTION **", " LINE 1 OF config.sys: MODE,ON",
         "*** UNKNOWN NAME ON ***"},
        {"MODE,MENU,FAST\nDISPLAY,MONO\nCUSTOM,0\n", "*** UNKNOWN NAME FAST ***", " LINE 1 OF config.sys: MODE,MENU,FAST", ""},
        {"MODE,COMMAND\nDISPLAY,MONO,NODE=\nCUSTOM,0\n", "NODE = (NOTHING) IS NOT A WORD",
         " LINE 2 OF config.sys: DISPLAY,MONO,NODE=", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::BostraDir dir(c.file);
        const auto r = test::run_program(test::bostra_exe(), test::go_lines(5));
        EXPECT_EQ(r.status, 1) << r.out;
        const std::string lines = c.fault + "\n" + (c.detail.empty() ? "" : c.detail + "\n") + c.place + "\n" + kHalt +
                                  "** CHECK FILE AND RESTART PROGRAM          **\n";
        EXPECT_TRUE(has(r.out, "** FATAL ERROR:       ERROR IN CONFIG FILE **\n" + lines)) << r.out;
        EXPECT_FALSE(has(r.out, "PROJECT_NAME")) << r.out;
    }
    // A coupling matrix given before its size, with values to truncate, is taken: the problem's
    // module menu is reached.
    test::BostraDir dir(head + "CUSTOM,1.9\n" + record + "COUPLE=1.5,-2.5,0.5,3,SYMMETRIC=1.2,EQUATION=2.7\n");
    const auto r = test::run_program(test::bostra_exe(), "case1\nCUSTOM\nFLOW\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

// A session through the levels of this file leaves no name looked up and no value read outside
// a declaration: the trace of the declared reader holds every card it took and nothing else.
TEST(DeclaredMenus, ASessionThroughTheseLevelsReadsEveryCardThroughItsDeclaration) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kConfig);
        test::write_file("DECKS/PART.INC", "# the part\nECHO-OFF\nSTANDARD\nHEAT\nEND\nEND\n");
        test::write_file("decks/calc.eva", "A=2.\n");
        test::write_file("decks/case1.com",
                         "INCLUDE,PART\nEVAL,CALC\n?\n?,SOLVE\nH\nSTANDARD\nELASTICITY\nSTORAGE\nSAVE,UNFORM,FILE=ONE\n"
                         "RECOVER,FILE=ONE,UNFORM\nSAVE\nH,0\nEND,FILE=X\nSOLVE\nITERATIVE\n"
                         "EPS=%A,MAXIT=5,ACCEL=1,FREQ=2,NO-PRINT,GAUSS\nBLOCK-JAC,PRINT\nDEFAULTS\nEND\nEND\nEND\n"
                         "CUSTOM\nFLOW\nBCONDS\nKIND=2,BOUNDARY=1\nEND\nEND\nEND\nECHO-ON\nEND\n");
        const std::string trace = (fs::current_path() / "trace").string();
        const test::ScopedEnv env("FE2D_CARD_TRACE", trace);
        const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(8));
        EXPECT_TRUE(fs::exists("data/ONE")) << r.out;
        EXPECT_TRUE(fs::exists("data/case1.sav")) << r.out;
        const std::string t = test::read_file(trace);
        EXPECT_FALSE(has(t, "UNDECLARED")) << t;
        for (const char* card : {"CARD MODE TAKEN", "CARD THE EQUATION CARD TAKEN", "CARD INCLUDE TAKEN", "CARD EVAL TAKEN",
                                 "CARD ECHO-OFF TAKEN", "CARD ? TAKEN", "CARD RECOVER TAKEN", "CARD ITERATIVE TAKEN",
                                 "CARD DEFAULTS TAKEN", "CARD KIND TAKEN", "CARD PROBLEM TAKEN"})
            EXPECT_TRUE(has(t, card)) << card << "\n" << t;
        EXPECT_FALSE(has(t, "REFUSED")) << t;
    }
}

}  // namespace

}  // namespace declared_menus_e2e
