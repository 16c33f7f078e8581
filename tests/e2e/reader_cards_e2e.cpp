// The card reader's own commands and numbers, read from a deck, an include or EVAL file or typed:
// an INCLUDE or EVAL card that names no file or a file that cannot be opened, and numbers that
// are malformed, each refused with its message, the line that places it and status 1, in
// bostra and quenby alike.
#include <gtest/gtest.h>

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
};

void run_cases(const std::vector<Case>& cases) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::BostraDir dir;
            for (const auto& [path, text] : c.files) test::write_file(path, text);
            test::write_file("decks/c.com", c.cards + "STANDARD\nEND\nEND\n");
            const int halts = c.shown.empty() ? 0 : 1;
            const auto r = test::run_program(p.exe, "c\n" + std::string(halts ? "go\n" : ""), {}, 60);
            EXPECT_EQ(r.status, c.status) << r.out;
            EXPECT_EQ(count_of(r.out, "FAKE HELP..."), halts) << r.out;
            if (halts) {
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
        {"INCLUDE,/ continued with GEO", "INCLUDE,/\nGEO\n", {{"DECKS/GEO.INC", "STANDARD\nEND\n"}},
         kNoInclude + " LINES 1 TO 2 OF decks/c.com: INCLUDE,/ GEO\n", 1},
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
        {"INCLUDE,/ continued, inside an include file", "INCLUDE,IN\n",
         {{"DECKS/IN.INC", "# first\nINCLUDE,/\nGEO\n"}, {"DECKS/GEO.INC", "STANDARD\nEND\n"}},
         kNested + "\n LINES 2 TO 3 OF DECKS/IN.INC: INCLUDE,/ GEO\n", 1},
        {"INCLUDE alone, inside an include file", "INCLUDE,IN\n", {{"DECKS/IN.INC", "INCLUDE\n"}},
         kNested + "\n LINE 1 OF DECKS/IN.INC: INCLUDE\n", 1},
        {"EVAL alone, inside an include file, stores the rest of it", "INCLUDE,IN\n%\n?A*2.\n%\n",
         {{"DECKS/IN.INC", "EVAL\nA=2.5\n"}}, "", 0, "$INCLUDE,IN\nA=2.5\n# END OF INCLUDE\n%\n%\nSTANDARD\nEND\n"},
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

}  // namespace reader_cards_e2e
