// No line answers more than its question still needs, end to end: each mistake below is typed at
// a pseudo-terminal (named with its line and asked again; the corrected answer then goes on and
// the session ends with status 0) and given by a script (named with its line; the run ends there
// with status 1 and nothing after it runs, the sentinel picture included). The answers that
// stay answers (values over lines, blank lines, a lone ',' on the error map's card, an entry
// -N of REF-LIST, IWS other than 1, a negative NRBREAKS) run the same way typed and piped. The
// breakpoint loop's cards are held to the same rule: a card meant for another question is no
// card of the loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace narvel_answer_lines_e2e {

namespace {

namespace fs = std::filesystem;

const std::string kEnded = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
const std::string kNotDone = " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n";
// The last card before END: it writes the file SENTINEL.
const std::string kSentinel = "MESH,LASER=sentinel\nEND\n";

enum class Kind {
    refused,  // typed: named and asked again; piped: named, the run ends there
    taken,    // an answer, typed or piped: the session goes on to its end (status 0)
    not_done, // typed: the session goes on; piped: the command's card is named, the run ends
};

struct Case {
    const char* item;
    Kind kind;
    const char* example;
    const char* debug;   // files/debug
    std::string before;  // the terminal's lines before the mistake
    std::string bad;     // the mistake (for taken: the answer)
    std::string good;    // typed after the mistake (refused)
    std::string after;   // the rest, before the sentinel
    std::vector<std::string> texts;  // in order, in both runs
    std::vector<std::string> absent = {};  // in neither run's output
    std::vector<std::string> piped_only = {};  // in order, in the piped run only
    std::vector<std::string> typed_only = {};  // in order, in the typed run only
};

// The cases of group GROUP.
std::vector<Case> cases(std::string_view group) {
    const std::string square = "4.0\n7\n";
    const std::string solved = square + "SOLVE\nADAPT\n";
    const char* map = "NRBREAKS=0\nIWS=1\n";
    const char* typed_refine = "NRBREAKS=0\n@\n";  // REFINE's menu reads the terminal
    const std::string refine = square + "REFINE\nREF-LIST\n";
    const std::string list_refused = "MESH: THE LIST IS REFUSED, NOTHING CHANGED\n";
    const std::string more = "the line holds more than the answer needs: ";
    if (group == "values")
        return {
            // 1. Free-format answers: a line holding more than the answer still needs.
            {"OMEGA and a second value", Kind::refused, "narvel-square", "NRBREAKS=0\n", "", "4.0,5.0\n", "4.0\n", "7\n",
             {"(OMEGA): " + more + "',5.0'\n LINE 1 OF THE TERMINAL INPUT: 4.0,5.0\n"}},
            {"OMEGA with a decimal comma", Kind::refused, "narvel-square", "NRBREAKS=0\n", "", "4,5\n", "4.5\n", "7\n",
             {"(OMEGA): " + more + "',5'\n LINE 1 OF THE TERMINAL INPUT: 4,5\n"}},
            {"OMEGA and the problem on its line", Kind::refused, "narvel-square", "NRBREAKS=0\n", "", "4.0 7\n", "4.0\n",
             "7\n", {"(OMEGA): " + more + "'7'\n LINE 1 OF THE TERMINAL INPUT: 4.0 7\n"}},
            {"OMEGA and a word", Kind::refused, "narvel-square", "NRBREAKS=0\n", "", "4.0 rad/s\n", "4.0\n", "7\n",
             {"(OMEGA): " + more + "'rad/s'\n LINE 1 OF THE TERMINAL INPUT: 4.0 rad/s\n"}},
            {"two problems", Kind::refused, "narvel-square", "NRBREAKS=0\n", "4.0\n", "7,8\n", "7\n", "",
             {"(the problem number): " + more + "',8'\n LINE 2 OF THE TERMINAL INPUT: 7,8\n"}},
            {"the ring answered in another example's order", Kind::refused, "narvel-scatter", "NRBREAKS=0\n", "2.0\n",
             "4\n180\n4, 1., 1.\n", "4, 1., 1.\n", "SOLVE\n4\n180\n",
             {"(Ninf,Xmiu,Epsilon): " + more + "', 1., 1.'\n LINES 2 TO 4 OF THE TERMINAL INPUT: 4 180 4, 1., 1.\n"}},
            {"a fourth value of the ring", Kind::refused, "narvel-ring", "NRBREAKS=0\n", "4.0\n4\n45\n", "2, 1., 1., 5\n",
             "2, 1., 1.\n", "", {"(Ninf,Xmiu,Epsilon): " + more + "', 5'\n LINE 4 OF THE TERMINAL INPUT: 2, 1., 1., 5\n"}},
            {"the angle and a word", Kind::refused, "narvel-scatter", "NRBREAKS=0\n", "2.0\n4, 1., 1.\nSOLVE\n4\n",
             "180 deg\n", "180\n", "", {"(the direction of propagation): " + more + "'deg'\n LINE 5 OF THE TERMINAL INPUT: 180 deg\n"}},
            {"REF-LIST's count 1 and two entries", Kind::refused, "narvel-square", typed_refine, refine, "1\n3 4\n", "1\n3\n",
             "END\n", {"(the list of elements): " + more + "'4'\n" + list_refused + " LINES 5 TO 6 OF THE TERMINAL INPUT: 1 3 4\n"}},
            {"the ring over three lines", Kind::taken, "narvel-ring", "NRBREAKS=0\n", "4.0\n4\n45\n", "2\n\n1.\n1.,\n", "", "",
             {"... Ninf,Xmiu,Epsilon = ?", "***IN ROUTINE MESHDISP***"}},
            {"blank lines between answers", Kind::taken, "narvel-square", "NRBREAKS=0\n", "\n4.0\n  \n", "7\n\n", "", "SOLVE\n",
             {"exinit: OMEGA = 4.0", " BCELEM:"}},
        };
    if (group == "name_value")
        return {
            // 2, 3. A NAME=value answer holds its name and its value only, and a number the card
            // reader cannot read is none ("@" hands files/debug's answers to the terminal).
            {"NRBREAKS and a second value", Kind::refused, "narvel-square", "@\n", "", "NRBREAKS=0,5\n", "NRBREAKS=0\n",
             square, {"readi: NRBREAKS TAKES NOTHING MORE ON ITS CARD: 5.0\n", " LINE 1 OF THE TERMINAL INPUT: NRBREAKS=0,5\n"}},
            {"NRBREAKS beyond the largest number", Kind::refused, "narvel-square", "@\n", "", "NRBREAKS=1E999\n",
             "NRBREAKS=0\n", square,
             {"ffldin: ** THE NUMBER 1E999 CANNOT BE READ: BEYOND THE LARGEST NUMBER\n",
              " LINE 1 OF THE TERMINAL INPUT: NRBREAKS=1E999\n"}},
            {"NRBREAKS not a number", Kind::refused, "narvel-square", "@\n", "", "NRBREAKS=none\n", "NRBREAKS=0\n", square,
             {"readi: NRBREAKS = NONE IS NOT A NUMBER\n", " LINE 1 OF THE TERMINAL INPUT: NRBREAKS=none\n"}},
            {"NRBREAKS=-1 reads no names", Kind::taken, "narvel-square", "@\n", "", "NRBREAKS=-1\n", "", square,
             {" NRBREAKS = -1\n", " exinit: OMEGA = 4.0\n"}, {"LPRNAME = SOLVE"}},
            {"IWS and a second value", Kind::refused, "narvel-square", typed_refine, square + "SOLVE\nADAPT\n", "IWS=0,1\n",
             "IWS=0\n", "", {"readi: IWS TAKES NOTHING MORE ON ITS CARD: 1.0\n", " LINE 5 OF THE TERMINAL INPUT: IWS=0,1\n"}},
            {"IWS other than 1 draws no map", Kind::taken, "narvel-square", typed_refine, square + "SOLVE\nADAPT\n", "IWS=2\n",
             "", "", {" IWS = 2\n", " NRELES,IREF= 8 8\n"}, {"***IN ROUTINE DISERR***"}},
        };
    if (group == "map_card")
        return {
            // 3. The error map's card: a value of no option.
            {"the error map's card -1", Kind::refused, "narvel-square", map, solved, "-1\n", "LEVEL=8\n", "",
             {" *** DISERR: A VALUE OF NO OPTION: -1 ***\n", " LINE 5 OF THE TERMINAL INPUT: -1\n"}},
            {"the error map's card 99", Kind::refused, "narvel-square", map, solved, "99\n", "LEVEL=8\n", "",
             {" *** DISERR: A VALUE OF NO OPTION: 99 ***\n", " LINE 5 OF THE TERMINAL INPUT: 99\n"}},
            {"the error map's card 1E999", Kind::refused, "narvel-square", map, solved, "1E999\n", "\nLEVEL=8\n", "",
             {" LINE 5 OF THE TERMINAL INPUT: 1E999\n"}},
            {"the error map's card of a lone comma", Kind::taken, "narvel-square", map, solved, ",\n", "", "",
             {"FMIN,FMAX=", " NRELES,IREF= 8 8\n"}},
            {"the error map's card of a lone '='", Kind::taken, "narvel-square", map, solved, "=\n", "", "",
             {"FMIN,FMAX=", " NRELES,IREF= 8 8\n"}},
        };
    if (group == "ref_list")
        return {
            // 4. REF-LIST: an entry that names no element refuses the list whole.
            {"REF-LIST naming element 99", Kind::refused, "narvel-square", typed_refine, refine, "2\n3 99\n", "2\n3 -4\n",
             "END\n", {" MESH: THE ENTRY 99 NAMES NO ACTIVE ELEMENT\n", list_refused + " LINES 5 TO 6 OF THE TERMINAL INPUT: 2 3 99\n"}},
            {"REF-LIST naming element 0", Kind::refused, "narvel-square", typed_refine, refine, "1\n0\n", "1\n3\n", "END\n",
             {" MESH: THE ENTRY 0 NAMES NO ACTIVE ELEMENT\n", " LINES 5 TO 6 OF THE TERMINAL INPUT: 1 0\n"}},
            {"REF-LIST's count 0", Kind::refused, "narvel-square", typed_refine, refine, "0\n", "1\n3\n", "END\n",
             {" MESH: NR MUST BE 1 TO 20000, NR = 0\nMESH: THE LIST IS REFUSED", " LINE 5 OF THE TERMINAL INPUT: 0\n"},
             {"NO COMMAND", "LIST TOO SMALL"}},
            {"REF-LIST's entry -4 raises element 4", Kind::taken, "narvel-square", typed_refine, refine, "1\n-4\n", "", "END\n",
             {" ENRICH NEL,P= 4 4\n", " LEAVING MESH...\n"}},
            {"REF-LIST's element broken by its earlier entry", Kind::taken, "narvel-square", typed_refine, refine, "2 3 3\n",
             "", "END\n", {" BREAK NEL= 3\n BREAK NEL= 3\n", " LEAVING MESH...\n"}},
        };
    if (group == "map_refused")
        return {
            // 5. The error map's card refused: ADAPT refines nothing from a script; a map that draws
            // nothing is a command not done.
            {"the error map's LASER in quotes", Kind::refused, "narvel-square", map, solved, "LASER=\"e\"\n", "LASER=e\n", "",
             {" LASER = \"E\" REFUSED", " LINE 5 OF THE TERMINAL INPUT: LASER=\"e\"\n"}, {"UNKNOWN KEYWORD"}},
            {"the error map of a ZOO window holding no element", Kind::not_done, "narvel-square", map, solved,
             "ZOO=100,101,100,101\n", "", "", {" NO ELEMENT WITH AN AREA IN THE PICTURE: NOTHING IS DRAWN\n"}},
        };
    if (group == "breakpoint_loop") {
        // 6. The breakpoint loop, entered at the start-up (files/debug names SOLVE1 and ends:
        // the loop's cards come from the terminal). A card that sets no switch and holds none
        // of its words is no card of the loop; a G with no switch set cannot go on.
        const char* one_name = "NRBREAKS=1\nLPRNAME=SOLVE1\n";
        const std::string goes_on = "SOLOUT=-3,G\n";          // element 3 is printed at SOLVE
        const std::string rest = square + "SOLVE\nG\n";       // the G after element 3's lines
        const std::string takes = " THE BREAKPOINT LOOP TAKES: SOLIN21";
        return {
            {"OMEGA's answer", Kind::refused, "narvel-square", one_name, "", "4.0\n", goes_on, rest,
             {" *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n", takes, " LINE 1 OF THE TERMINAL INPUT: 4.0\n"}},
            {"a keyword's card", Kind::refused, "narvel-square", one_name, "", "MESH,LASER=sent\n", goes_on, rest,
             {" *** THE BREAKPOINT LOOP TAKES NO MESH, LASER, SENT ***\n", takes,
              " LINE 1 OF THE TERMINAL INPUT: MESH,LASER=sent\n"}},
            {"a misspelt switch", Kind::refused, "narvel-square", one_name, "", "SOLOUX=-3\n", goes_on, rest,
             {" *** UNKNOWN BREAKPOINT SWITCH SOLOUX ***\n", takes, " LINE 1 OF THE TERMINAL INPUT: SOLOUX=-3\n"}},
            // Typed, G is refused before a switch is set; from a script the warning is all, and
            // the script's next card must be one of the loop.
            {"G with no switch set", Kind::refused, "narvel-square", one_name, "", "G\n", goes_on, rest,
             {"*** WARNING -  NO BREAKPOINTS ***\n"},
             {},
             {"*** WARNING -  NO BREAKPOINTS ***\n *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n",
              " LINE 2 OF THE TERMINAL INPUT: 4.0\n"},
             {"*** WARNING -  NO BREAKPOINTS ***\n" + takes}},
        };
    }
    return {};
}

void run_cases(std::string_view group) {
    const std::vector<Case> all = cases(group);
    ASSERT_FALSE(all.empty()) << group;
    for (const Case& c : all) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(std::string(c.item) + (typed ? ", typed" : ", piped"));
            test::TempDir dir;
            test::example(c.example);
            test::write_file("files/debug", c.debug);
            const bool asked_again = typed && c.kind == Kind::refused;
            const std::string input = c.before + c.bad + (asked_again ? c.good : "") + c.after + kSentinel;
            const auto r = typed ? test::run_program_typed(test::narvel_exe(), input, {}, 120)
                                 : test::run_program(test::narvel_exe(), input, {}, 120);
            ASSERT_FALSE(r.timed_out);
            EXPECT_TRUE(test::in_order(r.out, c.texts)) << r.out;
            EXPECT_TRUE(test::in_order(r.out, typed ? c.typed_only : c.piped_only)) << r.out;
            for (const std::string& t : c.absent) EXPECT_FALSE(test::has(r.out, t)) << r.out;
            const bool ends_there = !typed && c.kind != Kind::taken;
            EXPECT_EQ(r.status, ends_there ? 1 : 0) << r.out << r.err;
            EXPECT_EQ(fs::exists("SENTINEL"), !ends_there) << r.out;
            if (!ends_there) continue;
            if (c.kind == Kind::not_done) {
                EXPECT_TRUE(r.out.ends_with(" LINE 4 OF THE TERMINAL INPUT: ADAPT\n" + kNotDone)) << r.out;
            } else {
                EXPECT_TRUE(r.out.ends_with(kEnded)) << r.out;
                // A refused card of the error map ends the run before ADAPT refines.
                EXPECT_FALSE(test::has(r.out, "NRELES,IREF=")) << r.out;
            }
        }
    }
}

// 1. Free-format answers: a line holding more than the answer still needs.
TEST(NarvelAnswerLines, AnswersOfValues) { run_cases("values"); }
// 2, 3. NAME=value answers of files/debug (typed after "@").
TEST(NarvelAnswerLines, NameValueAnswers) { run_cases("name_value"); }
// 3. The error map's card: values of no option, and the card of kept settings.
TEST(NarvelAnswerLines, TheErrorMapsCard) { run_cases("map_card"); }
// 4. REF-LIST refused whole.
TEST(NarvelAnswerLines, RefList) { run_cases("ref_list"); }
// 5. The error map's card refused, and a map that draws nothing.
TEST(NarvelAnswerLines, TheErrorMapRefusedOrEmpty) { run_cases("map_refused"); }
// 6. The breakpoint loop's cards.
TEST(NarvelAnswerLines, TheBreakpointLoopsCards) { run_cases("breakpoint_loop"); }

}  // namespace

}  // namespace narvel_answer_lines_e2e
