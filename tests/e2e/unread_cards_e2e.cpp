// No card lost without a word, in bostra and quenby: the lines of a deck (and of an include file)
// that DATABASE leaves unread when it opens another project's deck, a '%' in column 1 that
// switches EVAL mode and leaves the rest of its line unread, a card line beyond column 79, a
// line typed with a control character, and a SAVE or RECOVER whose FILE= names no file. Each is named, from a file with its line, and fails
// the run; typed at the terminal, the message and the help halt, and the session goes on with
// its status as it was. The switches themselves stay: DATABASE opens the new deck, '%' switches
// the mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace unread_cards_e2e {

namespace {

namespace fs = std::filesystem;

using test::count_of;
using test::has;
using test::in_order;

std::string go_lines(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "go\n";
    return s;
}

const std::string kStorage = "STANDARD\nHEAT\nSTORAGE\n";
const std::string kLeave = "END\nEND\nEND\n";

struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // decks and include files
    std::string terminal;                                    // after the project's name "a"
    std::vector<std::string> lines;                          // the terminal shows them, in order
    int halts;
    int status;
    std::vector<std::string> written = {};    // files the run writes
    std::vector<std::string> unwritten = {};  // and those it must not
    std::string log = {};                     // lines decks/a.out holds (empty: not checked)
};

// The table of the three items, from a deck and typed; a case either names nothing (the switch
// alone) or gives its message with the line that places it.
std::vector<Case> cases() {
    std::vector<Case> rows;
    // DATABASE and the name of a project, from the deck.
    rows.push_back({"DATABASE, the deck going on after the name",
                    {{"decks/a.com", "STANDARD\nEND\nDATABASE\nb\n\n# the rest\nSTANDARD\nHEAT\nSTORAGE\nSAVE\n"},
                     {"decks/b.com", kStorage + "SAVE,FILE=B\n" + kLeave}},
                    go_lines(1) + "END\n",
                    {"** DATABASE LEAVES decks/a.com FOR THE PROJECT b: ITS LINES 7 TO 10 ARE NOT READ\nFAKE HELP...",
                     " QORN END OF SESSION"},
                    1,
                    1,
                    {"data/B"},
                    {"data/a.sav", "data/b.sav"},
                    "STANDARD\nEND\n"});
    rows.push_back({"DATABASE, one card after the name",
                    {{"decks/a.com", "DATABASE\nb\nEND\n"}, {"decks/b.com", ""}},
                    go_lines(1) + "END\n",
                    {"** DATABASE LEAVES decks/a.com FOR THE PROJECT b: ITS LINE 3 IS NOT READ\n"},
                    1,
                    1,
                    {},
                    {}});
    // A deck that chains projects, DATABASE and the name last (blank and comment lines after
    // them hold no card): the switch, and nothing named.
    rows.push_back({"DATABASE last in the deck",
                    {{"decks/a.com", kStorage + "SAVE\n" + kLeave + "DATABASE\nb\n\n# the end of a\n"},
                     {"decks/b.com", kStorage + "SAVE\n" + kLeave}},
                    "END\n",
                    {" QORN END OF SESSION"},
                    0,
                    0,
                    {"data/a.sav", "data/b.sav"},
                    {}});
    // From an include file: its rest and the deck's rest are not read.
    rows.push_back({"DATABASE in an include file",
                    {{"decks/a.com", "INCLUDE,IN\nSTANDARD\nEND\n"},
                     {"DECKS/IN.INC", "DATABASE\nb\nCUSTOM\nEND\n# its end\n"},
                     {"decks/b.com", kStorage + "SAVE\n" + kLeave}},
                    go_lines(1) + "END\n",
                    {"** DATABASE LEAVES DECKS/IN.INC FOR THE PROJECT b: ITS LINES 3 TO 4 ARE NOT READ\n"
                     "** DATABASE LEAVES decks/a.com FOR THE PROJECT b: ITS LINES 2 TO 3 ARE NOT READ\nFAKE HELP...",
                     " QORN END OF SESSION"},
                    1,
                    1,
                    {"data/b.sav"},
                    {}});
    // Typed, once the deck has ended: nothing is left unread.
    rows.push_back({"DATABASE typed",
                    {{"decks/a.com", "STANDARD\nEND\n"}, {"decks/b.com", kStorage + "SAVE\n" + kLeave}},
                    "DATABASE\nb\nEND\n",
                    {" QORN END OF SESSION"},
                    0,
                    0,
                    {"data/b.sav"},
                    {}});

    // A '%' in column 1 with more on its line: the mode switches, the rest is named.
    const std::string on_place = " LINE 3 OF decks/a.com: %0.,0,1,0,1,1,0,1";
    rows.push_back({"'%' with a card after it, from the deck",
                    {{"decks/a.com", "STANDARD\nHEAT\n%0.,0,1,0,1,1,0,1\nK = 2.\n%\nEND\nEND\n"}},
                    go_lines(1) + "END\n",
                    {"** '%' IN COLUMN 1 SWITCHES EVAL MODE ON AND LEAVES THE REST OF ITS LINE UNREAD: 0.,0,1,0,1,1,0,1\n" +
                         on_place + "\nFAKE HELP...",
                     " QORN END OF SESSION"},
                    1,
                    1,
                    {},
                    {},
                    // The switch stays: the line after it is an EVAL line.
                    "STANDARD\nHEAT\n%\n   K=2.\n%\nEND\nEND\n"});
    rows.push_back({"'%' ending EVAL mode with an assignment after it, from an include file",
                    {{"decks/a.com", "INCLUDE,IN\nEND\n"}, {"DECKS/IN.INC", "STANDARD\n%\nK=1.\n%K=2.\nEND\n"}},
                    go_lines(1) + "END\n",
                    {"** '%' IN COLUMN 1 SWITCHES EVAL MODE OFF AND LEAVES THE REST OF ITS LINE UNREAD: K=2.\n"
                     " LINE 4 OF DECKS/IN.INC: %K=2.\n"},
                    1,
                    1,
                    {},
                    {}});
    rows.push_back({"'%' with a comment after it",
                    {{"decks/a.com", "STANDARD\n%  # EVAL mode\nK=1.\n%\nEND\n"}},
                    "END\n",
                    {" QORN END OF SESSION"},
                    0,
                    0,
                    {},
                    {}});
    rows.push_back({"'%' with a card after it, typed",
                    {},
                    "STANDARD\n%1.,0,1\n" + go_lines(1) + "K=3.\n%\nEND\nEND\n",
                    {"** '%' IN COLUMN 1 SWITCHES EVAL MODE ON AND LEAVES THE REST OF ITS LINE UNREAD: 1.,0,1\nFAKE HELP...",
                     " QORN END OF SESSION"},
                    1,
                    0,
                    {},
                    {},
                    "STANDARD\n%\nK=3.\n%\nEND\n"});

    // A card line beyond column 79, from the deck and typed.
    rows.push_back({"a card beyond column 79, from the deck",
                    {{"decks/a.com", kStorage + "SAVE" + std::string(80, ' ') + ",FILE=X\nSAVE,FILE=AFTER\n" + kLeave}},
                    go_lines(1) + "END\n",
                    {"** TOO MANY CHARACTERS ON THE LINE\n** LIMIT=79   CURRENT NUMBER= 91\n LINE 4 OF decks/a.com: SAVE",
                     "FAKE HELP..."},
                    1,
                    1,
                    {"data/AFTER"},
                    {"data/X", "data/a.sav"}});
    rows.push_back({"a card beyond column 79, typed",
                    {},
                    kStorage + "SAVE" + std::string(80, ' ') + ",FILE=X\n" + go_lines(1) + "SAVE,FILE=AFTER\n" + kLeave + "END\n",
                    {"** TOO MANY CHARACTERS ON THE LINE\n** LIMIT=79   CURRENT NUMBER= 91\nFAKE HELP..."},
                    1,
                    0,
                    {"data/AFTER"},
                    {"data/X", "data/a.sav"}});

    // A line typed with a control character is refused as a line of a file is (the log, a
    // deck, could not hold it), and typed again.
    rows.push_back({"a line typed with a control character",
                    {},
                    kStorage + "SAVE,FILE=A\x1b" + "B\n" + go_lines(1) + "SAVE,FILE=AFTER\n" + kLeave + "END\n",
                    {"** THE LINE TYPED HOLDS A CONTROL CHARACTER (CODE 27)\nFAKE HELP...", " QORN END OF SESSION"},
                    1,
                    0,
                    {"data/AFTER"},
                    {"data/A\x1b" "B"},
                    "STANDARD\nHEAT\n   STORAGE\n      SAVE,FILE=AFTER\n   END\nEND\nEND\n"});

    // FILE= naming no file: a number, an expression (a quoted "%A" is one), nothing; E1 reads as
    // the number 1E1. Nothing is saved or recovered; the session goes on with the next card.
    const std::vector<std::string> unnamed = {"SAVE,FILE=\"\"", "SAVE,FILE=1", "SAVE,FILE=1.5", "SAVE,FILE=%1.",
                                              "SAVE,FILE=E1", "SAVE,FILE=\"%A\"", "RECOVER,FILE=2", "SAVE,UNFORM,FILE"};
    const std::string eval = "%\nA=2.\n%\n" + kStorage;
    std::string deck = eval, typed = eval;
    std::vector<std::string> from_deck, at_terminal;
    for (std::size_t k = 0; k < unnamed.size(); ++k) {
        deck += unnamed[k] + "\n";
        typed += unnamed[k] + "\n" + go_lines(1);
        from_deck.push_back("** FILE NAME UNREADABLE **\n LINE " + std::to_string(7 + k) + " OF decks/a.com: " + unnamed[k] +
                            "\nFAKE HELP...");
        at_terminal.push_back("** FILE NAME UNREADABLE **\nFAKE HELP...");
    }
    const int n = static_cast<int>(unnamed.size());
    from_deck.push_back(" QORN END OF SESSION");
    at_terminal.push_back(" QORN END OF SESSION");
    const std::vector<std::string> none = {"data/a.sav", "data/1E1", "data/1", "data/2", "data/1.5"};
    rows.push_back({"FILE= naming no file, from the deck",
                    {{"decks/a.com", deck + "SAVE,FILE=AFTER\n" + kLeave}},
                    go_lines(n) + "END\n",
                    from_deck,
                    n,
                    1,
                    {"data/AFTER"},
                    none});
    rows.push_back({"FILE= naming no file, typed", {}, typed + "SAVE,FILE=AFTER\n" + kLeave + "END\n", at_terminal, n, 0,
                    {"data/AFTER"}, none});
    // A word names the file; a quoted one is read by the leading-E rule too.
    rows.push_back({"SAVE,FILE=\"E1\"",
                    {{"decks/a.com", kStorage + "SAVE,FILE=\"E1\"\n" + kLeave}},
                    "END\n",
                    {" QORN END OF SESSION"},
                    0,
                    0,
                    {"data/1E1"},
                    {}});
    return rows;
}

TEST(UnreadCards, EachIsNamedFromAFileWithItsLineAndTypedWithItsHalt) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::BostraDir dir;
            for (const auto& [path, text] : c.files) test::write_file(path, text);
            const bool typed = c.files.empty();
            const std::string input = "a\n" + c.terminal;
            const test::RunResult r = typed ? test::run_program_typed(p.exe, input, {}, 30) : test::run_program(p.exe, input, {}, 30);
            EXPECT_EQ(r.status, c.status) << r.out;
            EXPECT_TRUE(in_order(r.out, c.lines)) << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), c.halts) << r.out;
            EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
            for (const std::string& f : c.written) EXPECT_TRUE(fs::exists(f)) << f;
            for (const std::string& f : c.unwritten) EXPECT_FALSE(fs::exists(f)) << f;
            if (!c.log.empty()) {
                EXPECT_EQ(test::read_file("decks/a.out"), c.log);
            }
            // An error message is in the error listing too, the line that places it after it.
            if (c.halts > 0 && c.status == 1) {
                const std::string listing = test::read_file("decks/a.err");
                EXPECT_TRUE(has(listing, c.lines.front().substr(0, c.lines.front().find("\nFAKE")))) << listing;
            }
        }
    }
}

}  // namespace

}  // namespace unread_cards_e2e
