// The card reader's own commands and numbers, read from a deck, an include or EVAL file or typed:
// an INCLUDE or EVAL card that names no file, a name no file may have or a file that cannot be
// opened, and numbers that
// are malformed, each refused with its message, the line that places it and status 1, in
// bostra and quenby alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace reader_cards_e2e {

namespace {

namespace fs = std::filesystem;

using test::count_of;
using test::has;
using test::Program;

const std::string kHalt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";

// A case: the deck's cards up to the one tried (the deck goes on with STANDARD / END / END
// after it), the files it reads, what the terminal shows for it (its message and the line
// that places it, or "" when nothing is refused) and the run's status.
struct Case {
    const char* what;
    std::string cards;
    std::vector<std::pair<std::string, std::string>> files;
    std::string shown;
    int status;
    std::string logged = "STANDARD\nEND\n";  // in the log, with the deck's next cards
    int halts = 1;                            // the help halts met (when something is shown)
};

void run_cases(const std::vector<Case>& cases) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::BostraDir dir;
            for (const auto& [path, text] : c.files) test::write_file(path, text);
            test::write_file("decks/c.com", c.cards + "STANDARD\nEND\nEND\n");
            const int halts = c.shown.empty() ? 0 : c.halts;
            std::string typed = "c\n";
            for (int h = 0; h < halts; ++h) typed += "go\n";
            const auto r = test::run_program(p.exe, typed, {}, 60);
            EXPECT_EQ(r.status, c.status) << r.out;
            EXPECT_EQ(count_of(r.out, "FAKE HELP..."), halts) << r.out;
            if (!c.shown.empty()) {
                EXPECT_TRUE(has(r.out, c.shown + kHalt)) << r.out;
                // The message and its place are in the error listing too.
                EXPECT_TRUE(has(test::read_file("decks/c.err"), c.shown)) << test::read_file("decks/c.err");
            }
            // The deck goes on with the card after the refused one.
            EXPECT_TRUE(has(test::read_file("decks/c.out"), c.logged)) << test::read_file("decks/c.out");
        }
    }
}

const std::string kNoInclude = "UNABLE TO OPEN INCLUDE FILE: NO FILE NAME (INCLUDE,NAME READS DECKS/NAME.INC)\n";
const std::string kNoEval = "UNABLE TO OPEN INCLUDE FILE: NO FILE NAME (EVAL,NAME READS decks/name.eva)\n";
const std::string kNested = "** INCLUDE INSIDE AN INCLUDE FILE IS NOT ALLOWED";

}  // namespace

// INCLUDE and EVAL without a name, or naming a file that is missing; a continued card is the
// one card it is (its field 2 empty, GEO its field 3), named by both its lines; inside an
// include file any INCLUDE is refused as nested. EVAL without a name inside an include file
// stores the rest of that file as expressions.
TEST(ReaderCardsE2E, IncludeAndEvalCardsWithoutAFile) {
    const std::vector<Case> cases = {
        {"INCLUDE", "INCLUDE\n", {}, kNoInclude + " LINE 1 OF decks/c.com: INCLUDE\n", 1},
        {"INCLUDE,", "INCLUDE,\n", {}, kNoInclude + " LINE 1 OF decks/c.com: INCLUDE,\n", 1},
        // The reader takes its own commands against their declarations: GEO, a word no field of
        // INCLUDE takes (field 2 is the name's, empty here), refuses the card first (it was
        // refused as naming no file before).
        {"INCLUDE,/ continued with GEO", "INCLUDE,/\nGEO\n", {{"DECKS/GEO.INC", "STANDARD\nEND\n"}},
         "*** UNKNOWN NAME GEO ***\n LINES 1 TO 2 OF decks/c.com: INCLUDE,/ GEO\n", 1},
        {"INCLUDE,NOSUCH", "INCLUDE,NOSUCH\n", {},
         "UNABLE TO OPEN INCLUDE FILE:NOSUCH (DECKS/NOSUCH.INC: No such file or directory)\n"
         " LINE 1 OF decks/c.com: INCLUDE,NOSUCH\n",
         1},
        {"EVAL", "EVAL\n", {}, kNoEval + " LINE 1 OF decks/c.com: EVAL\n", 1},
        {"EVAL,", "# a comment first\nEVAL,\n", {}, kNoEval + " LINE 2 OF decks/c.com: EVAL,\n", 1},
        {"EVAL,NOSUCH", "EVAL,NOSUCH\n", {},
         "UNABLE TO OPEN INCLUDE FILE:decks/nosuch.eva: No such file or directory\n"
         " LINE 1 OF decks/c.com: EVAL,NOSUCH\n",
         1},
        {"INCLUDE naming a path", "INCLUDE,\"..X\"\n", {},
         "** INCLUDE FILE NAME '..X' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'\n"
         " LINE 1 OF decks/c.com: INCLUDE,\"..X\"\n",
         1},
        {"EVAL naming a name with a blank", "EVAL,\"A B\"\n", {},
         "** EVAL FILE NAME 'A B' REFUSED: A NAME MAY NOT HOLD BLANKS\n LINE 1 OF decks/c.com: EVAL,\"A B\"\n", 1},
        {"INCLUDE,/ continued, inside an include file", "INCLUDE,IN\n",
         {{"DECKS/IN.INC", "# first\nINCLUDE,/\nGEO\n"}, {"DECKS/GEO.INC", "STANDARD\nEND\n"}},
         "*** UNKNOWN NAME GEO ***\n LINES 2 TO 3 OF DECKS/IN.INC: INCLUDE,/ GEO\n", 1},
        {"INCLUDE alone, inside an include file", "INCLUDE,IN\n", {{"DECKS/IN.INC", "INCLUDE\n"}},
         kNested + "\n LINE 1 OF DECKS/IN.INC: INCLUDE\n", 1},
        {"EVAL alone, inside an include file, stores the rest of it", "INCLUDE,IN\n%\n?A*2.\n%\n",
         {{"DECKS/IN.INC", "EVAL\nA=2.5\n"}}, "", 0, "$INCLUDE,IN\n%\nA=2.5\n%\n# END OF INCLUDE\n%\n%\nSTANDARD\nEND\n"},
    };
    run_cases(cases);
}

// Typed at the terminal the same cards are refused by their message alone (a typed card has no
// line), and the run ends with status 1.
TEST(ReaderCardsE2E, TypedIncludeAndEvalWithoutAFile) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const char* card : {"INCLUDE", "EVAL,"}) {
            SCOPED_TRACE(std::string(p.name) + ": " + card);
            test::BostraDir dir;
            const auto r = test::run_program(p.exe, "t\n" + std::string(card) + "\ngo\nEND\n", {}, 60);
            EXPECT_EQ(r.status, 1) << r.out;
            const std::string& message = std::string(card) == "INCLUDE" ? kNoInclude : kNoEval;
            EXPECT_TRUE(has(r.out, message + kHalt)) << r.out;
            EXPECT_TRUE(has(r.out, " QORN END OF SESSION\n")) << r.out;
        }
    }
}

// A malformed number, a token that is neither number nor name and text after the end of an
// expression: in an EVAL file, in EVAL mode of a deck and in a card's '%' field each is refused
// with its message and its line, and fails the run; a number a card field cannot convert gets
// the reader's "INTERNAL WRITE ERROR" and a line that says why. GEOMETRY's FILE= and an EVAL
// line beyond 80 columns name theirs too.
TEST(ReaderCardsE2E, NumbersThatAreNoNumbers) {
    const std::string long_line = "A=1." + std::string(80, ' ') + "+1.";
    const std::vector<Case> cases = {
        {"EVAL file: A=1..5", "EVAL,CALC\n", {{"decks/calc.eva", "B=2.\nA=1..5\n"}},
         "** THE NUMBER 1..5 CANNOT BE READ: EXTRA DECIMAL POINT\n LINE 2 OF decks/calc.eva: A=1..5\n", 1},
        {"EVAL file: A=1E2E3", "EVAL,CALC\n", {{"decks/calc.eva", "A=1E2E3\n"}},
         "** THE NUMBER 1E2E3 CANNOT BE READ: DOUBLE OCCURANCE OF E\n LINE 1 OF decks/calc.eva: A=1E2E3\n", 1},
        {"EVAL file: A=2.5.1", "EVAL,CALC\n", {{"decks/calc.eva", "A=2.5.1\n"}},
         "** THE NUMBER 2.5.1 CANNOT BE READ: EXTRA DECIMAL POINT\n LINE 1 OF decks/calc.eva: A=2.5.1\n", 1},
        {"EVAL file: A=1.5X", "EVAL,CALC\n", {{"decks/calc.eva", "A=1.5X\n"}},
         "** THE NUMBER 1.5X CANNOT BE READ: INVALID CHARACTER X\n LINE 1 OF decks/calc.eva: A=1.5X\n", 1},
        {"EVAL file: A=\"1", "EVAL,CALC\n", {{"decks/calc.eva", "A=\"1\n"}},
         "** \"1 IS NEITHER A NUMBER NOR A NAME\n LINE 1 OF decks/calc.eva: A=\"1\n", 1},
        {"EVAL file: A=1,5", "EVAL,CALC\n", {{"decks/calc.eva", "A=1,5\n"}},
         "** TEXT AFTER THE END OF THE EXPRESSION: ,5\n LINE 1 OF decks/calc.eva: A=1,5\n", 1},
        {"EVAL file: a line beyond 80 columns", "EVAL,CALC\n", {{"decks/calc.eva", long_line + "\n"}},
         "** TOO MANY CHARACTERS ON THE LINE\n** LIMIT=80   CURRENT NUMBER= 87\n LINE 1 OF decks/calc.eva: A=1.\n", 1,
         "EVAL,CALC\n# END OF EVAL\n"},
        {"EVAL mode of the deck: A=1..5", "%\nA=1..5\n%\n", {},
         "** THE NUMBER 1..5 CANNOT BE READ: EXTRA DECIMAL POINT\n LINE 2 OF decks/c.com: A=1..5\n", 1},
        {"EVAL mode of the deck: A=1,5", "%\nA=1,5\n%\n", {},
         "** TEXT AFTER THE END OF THE EXPRESSION: ,5\n LINE 2 OF decks/c.com: A=1,5\n", 1},
        {"EVAL mode of the deck: a line beyond 80 columns", "%\n" + long_line + "\n%\n", {},
         "** TOO MANY CHARACTERS ON THE LINE\n** LIMIT=80   CURRENT NUMBER= 87\n LINE 2 OF decks/c.com: A=1.\n", 1},
        {"a card's % field: %1..5", "X,%1..5\n", {},
         "** THE NUMBER 1..5 CANNOT BE READ: EXTRA DECIMAL POINT\n LINE 1 OF decks/c.com: X,%1..5\n", 1},
        {"a card's % field of a continued card: %1.5X", "X,/\nY,%1.5X\n", {},
         "** THE NUMBER 1.5X CANNOT BE READ: INVALID CHARACTER X\n LINES 1 TO 2 OF decks/c.com: X,/ Y,%1.5X\n", 1},
        {"a card field: --1", "STANDARD,--1\n", {},
         "INTERNAL WRITE ERROR\n** THE NUMBER --1 CANNOT BE READ: NO DIGIT BEFORE ITS EXPONENT\n"
         " LINE 1 OF decks/c.com: STANDARD,--1\n",
         1},
        {"a card field: 1E", "STANDARD,1E\n", {},
         "INTERNAL WRITE ERROR\n** THE NUMBER 1E CANNOT BE READ: NO DIGIT IN ITS EXPONENT\n"
         " LINE 1 OF decks/c.com: STANDARD,1E\n",
         1},
        {"a card field: 1E+", "STANDARD,1E+\n", {},
         "INTERNAL WRITE ERROR\n** THE NUMBER 1E+ CANNOT BE READ: NO DIGIT IN ITS EXPONENT\n"
         " LINE 1 OF decks/c.com: STANDARD,1E+\n",
         1},
        {"a card field: .", "STANDARD,.\n", {},
         "INTERNAL WRITE ERROR\n** THE NUMBER . CANNOT BE READ: NO DIGIT\n LINE 1 OF decks/c.com: STANDARD,.\n", 1},
        {"GEOMETRY's FILE=NOSUCH", "STANDARD\nHEAT\nGEOMETRY\nFILE=NOSUCH\nEND\nEND\nEND\n", {},
         " GRID FILE NAME UNREADABLE\n** CANNOT OPEN data/nosuch: No such file or directory\n"
         " LINE 4 OF decks/c.com: FILE=NOSUCH\n",
         1},
        // The '%' field stands on H's card, whose count it is (50: the history is listed); it stood
        // on STANDARD's, which takes no value now that the main menu reads its cards against
        // their declarations.
        {"sound numbers in all three", "EVAL,CALC\n%\nB=.5E2+A\n%\nH,%B\n", {{"decks/calc.eva", "A=1.5E-1*2\n"}}, "", 0,
         "EVAL,CALC\n#>A=1.5E-1*2\n# END OF EVAL\n%\nB=.5E2+A\n%\n"},
    };
    run_cases(cases);
}

// The card reader and the evaluator read a numeral by one routine: numerals generated from a
// few pieces, each written in an EVAL file (V=numeral) and in a card's number field (of "?",
// which halts once whether it is refused or not), are refused by both or by neither.
TEST(ReaderCardsE2E, CardFieldsAndExpressionsTakeTheSameNumerals) {
    const std::vector<std::string> pieces = {"1", ".", "E", "E-", "X", "2"};
    std::vector<std::string> numerals;
    for (const auto& a : pieces)
        for (const auto& b : pieces)
            for (const auto& c : pieces) {
                const std::string t = a + b + c;
                if (t[0] != '1' && t[0] != '.') continue;  // a token that begins as a number
                numerals.push_back(t);
                numerals.push_back(a);
                numerals.push_back(a + b);
            }
    std::sort(numerals.begin(), numerals.end());
    numerals.erase(std::unique(numerals.begin(), numerals.end()), numerals.end());
    numerals.erase(std::remove_if(numerals.begin(), numerals.end(), [](const std::string& t) { return t[0] != '1' && t[0] != '.'; }),
                   numerals.end());
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir;
        std::string eva, deck = "EVAL,NUM\n", typed = "c\n";
        for (std::size_t k = 0; k < numerals.size(); ++k) {
            eva += "V" + std::to_string(k) + "=" + numerals[k] + "\n";
            deck += "?," + numerals[k] + "\n";
            typed += "go\ngo\n";
        }
        test::write_file("decks/num.eva", eva);
        test::write_file("decks/c.com", deck + "END\n");
        const auto r = test::run_program(p.exe, typed, {}, 120);
        int refused = 0;
        for (std::size_t k = 0; k < numerals.size(); ++k) {
            const std::string& t = numerals[k];
            const bool card = has(r.out, " OF decks/c.com: ?," + t + "\n");
            const bool expression = has(r.out, " OF decks/num.eva: V" + std::to_string(k) + "=" + t + "\n");
            EXPECT_EQ(card, expression) << t;
            refused += card ? 1 : 0;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(count_of(r.out, "FAKE HELP..."), static_cast<int>(numerals.size()) + refused) << r.out;
        EXPECT_GT(refused, 0);
        EXPECT_LT(refused, static_cast<int>(numerals.size()));
        for (const char* good : {"1", "1.", ".1", "12", "1E2", "1E-2", "1.2"})
            EXPECT_FALSE(has(r.out, std::string(" OF decks/c.com: ?,") + good + "\n")) << good;
        for (const char* bad : {".", "1..", "1E", "1E-", "1X", "1EE", "..1", ".E1", "1E-X"})
            EXPECT_TRUE(has(r.out, std::string(" OF decks/c.com: ?,") + bad + "\n")) << bad;
    }
}

}  // namespace reader_cards_e2e
