// narvel's cards read against their declarations, end to end on the shipped square (headless).
// A session through the keyword loop, its pictures with their options, REFINE's menu (from
// files/debug and, after "@", the terminal), SOLVE, ADAPT and the error map's card takes every
// card through the declared reader: the trace (FE2D_CARD_TRACE) holds a line for each card taken
// or refused and none for a name looked up or a value read outside a declaration. And the
// cards the issue of declared cards names, in narvel: a value more, an integer beyond 32 bits,
// a fraction where an integer is declared, more on a card that ends a menu: each refused with
// its message and its line, from a script (a refused card of a menu is passed over and the run
// ends with status 1; an answer's card or an ending card ends the run there) and typed (typed
// again; the session ends with status 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace narvel_cards_e2e {

namespace {

namespace fs = std::filesystem;

struct Session {
    const char* name;
    std::string debug;     // files/debug
    std::string terminal;  // the standard input (a pipe)
    int status;
    std::vector<std::string> trace;   // in this order in the trace
    std::vector<std::string> output;  // in this order on standard output
};

TEST(NarvelCards, EveryCardOfASessionIsTakenAgainstItsDeclaration) {
    const std::string term = " LINE ";
    const std::vector<Session> sessions = {
        {"every level, every card taken",
         "NRBREAKS=0\nREFINE,1\nENRICH,2,4\nREF-LIST\n1\n3\n@\n",
         "4.0\n7\nMESH,LASER=m1\nSOLVE\n"
         "TWODIM,COMP=2,LEVEL=8,DIVISION=3,MIN=-1,MAX=1,ZOO=0,1,0,1,MONO,GRID,LASER=t1\n"
         "TRIDIM,COMP=1,EYE=1,2,3,FILL=4,DIVISION=1,NOSORT,LASER=t2\nCOMP=2\n"
         "REFINE\nEND\nSOLVE\nADAPT\nIWS=1\nLEVEL=3,COMP=1,LASER=err\nMESH\nEND\n",
         0,
         {"CARD MESH TAKEN LINE 3 OF THE TERMINAL INPUT: MESH,LASER=m1\n",
          "CARD SOLVE TAKEN LINE 4 OF THE TERMINAL INPUT: SOLVE\n",
          // The keyword loop's card, then the picture's own.
          "CARD TWODIM TAKEN LINE 5 OF THE TERMINAL INPUT: TWODIM,", "CARD TWODIM TAKEN LINE 5 OF THE TERMINAL INPUT: TWODIM,",
          "CARD TRIDIM TAKEN LINE 6 OF THE TERMINAL INPUT: TRIDIM,", "CARD TRIDIM TAKEN LINE 6 OF THE TERMINAL INPUT: TRIDIM,",
          // A card of options alone runs the last keyword again.
          "CARD TRIDIM TAKEN LINE 7 OF THE TERMINAL INPUT: COMP=2\n", "CARD TRIDIM TAKEN LINE 7 OF THE TERMINAL INPUT: COMP=2\n",
          "CARD REFINE TAKEN LINE 8 OF THE TERMINAL INPUT: REFINE\n", "CARD REFINE TAKEN LINE 2 OF files/debug: REFINE,1\n",
          "CARD ENRICH TAKEN LINE 3 OF files/debug: ENRICH,2,4\n", "CARD REF-LIST TAKEN LINE 4 OF files/debug: REF-LIST\n",
          "CARD @ TAKEN LINE 7 OF files/debug: @\n", "CARD END TAKEN LINE 9 OF THE TERMINAL INPUT: END\n",
          "CARD SOLVE TAKEN LINE 10 OF THE TERMINAL INPUT: SOLVE\n", "CARD ADAPT TAKEN LINE 11 OF THE TERMINAL INPUT: ADAPT\n",
          "CARD THE ERROR MAP TAKEN LINE 13 OF THE TERMINAL INPUT: LEVEL=3,COMP=1,LASER=err\n",
          "CARD MESH TAKEN LINE 14 OF THE TERMINAL INPUT: MESH\n", "CARD END TAKEN LINE 15 OF THE TERMINAL INPUT: END\n"},
         {" WVOPPS: laser = M1", " COMPONENT = 2\n", " ZOOMING WITH: 0.0 1.0 0.0 1.0\n", " WVOPPS: laser = T1",
          " WVOPPS: laser = T2", " COMPONENT = 2\n", " *** READING SWITCHED ***\n", "LEAVING MESH...\n",
          " WVOPPS: laser = ERR"}},
        {"a refused card at every level",
         "NRBREAKS=0\nREFINE,1,2\nENRICH,1,X\nREF-GLO,ALL\nFOO\n@\n",
         "4.0\n7\nMESH,1\nSOLVE\nTWODIM,COMP=1E10\nTWODIM,LEVEL=2.5\nTRIDIM,EYE=1,X,1\nREFINE\nEND\nADAPT\nIWS=1\n99\n",
         1,
         {"CARD MESH REFUSED MORE LINE 3 OF THE TERMINAL INPUT: MESH,1\n",
          "CARD TWODIM TAKEN LINE 5 OF THE TERMINAL INPUT: TWODIM,COMP=1E10\n",
          "CARD TWODIM REFUSED BEYOND LINE 5 OF THE TERMINAL INPUT: TWODIM,COMP=1E10\n",
          "CARD TWODIM REFUSED BAD LINE 6 OF THE TERMINAL INPUT: TWODIM,LEVEL=2.5\n",
          "CARD TRIDIM REFUSED BAD LINE 7 OF THE TERMINAL INPUT: TRIDIM,EYE=1,X,1\n",
          "CARD REFINE REFUSED MORE LINE 2 OF files/debug: REFINE,1,2\n",
          "CARD ENRICH REFUSED BAD LINE 3 OF files/debug: ENRICH,1,X\n",
          "CARD REF-GLO REFUSED UNKNOWN LINE 4 OF files/debug: REF-GLO,ALL\n", "CARD @ TAKEN LINE 6 OF files/debug: @\n",
          "CARD END TAKEN LINE 9 OF THE TERMINAL INPUT: END\n",
          "CARD THE ERROR MAP REFUSED MORE LINE 12 OF THE TERMINAL INPUT: 99\n"},
         {" *** A VALUE OF NO OPTION: 1 ***\n", term + "3 OF THE TERMINAL INPUT: MESH,1\n",
          " COMP = 10000000000 REFUSED: OUT OF RANGE, AN INTEGER FROM -7 TO 8\n",
          " LEVEL = 2.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM 1 TO 259\n",
          " EYE y = X REFUSED: NOT A NUMBER, A NUMBER IS NEEDED\n", " *** TOO MANY FIELDS FOR REFINE: 2 ***\n",
          " ORDER = X REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 99\n", " *** TOO MANY FIELDS FOR REF-GLO: ALL ***\n",
          " *** UNKNOWN COMMAND FOO ***\n", "LEAVING MESH...\n", " *** DISERR: A VALUE OF NO OPTION: 99 ***\n",
          " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        test::TempDir dir;
        test::example("narvel-square");
        test::write_file("files/debug", s.debug);
        const std::string trace_file = (fs::current_path() / "trace.txt").string();
        const test::ScopedEnv trace("FE2D_CARD_TRACE", trace_file);
        const auto r = test::run_program(test::narvel_exe(), s.terminal, {}, 120);
        EXPECT_EQ(r.status, s.status) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, s.output)) << r.out;
        const std::string t = test::read_file(trace_file);
        EXPECT_FALSE(test::has(t, "UNDECLARED")) << t;
        EXPECT_TRUE(test::in_order(t, s.trace)) << t;
    }
}

// How a run must end.
enum class Kind {
    menu,    // a refused card of a menu: piped, it is passed over (the sentinel runs, status 1)
    answer,  // an answer's card, or a card that ends a menu: piped, the run ends there (status 1)
};

struct Case {
    const char* item;
    Kind kind;
    std::string debug;   // files/debug
    std::string before;  // the terminal's lines before the card
    std::string bad;     // the card refused
    std::string good;    // typed again in its place
    std::string after;   // the rest, before the sentinel
    std::string said;    // the refusal (the lines of what the card may hold and its line follow)
};

// A card holding what its declaration does not take is refused with its place: typed, the user
// types it again and the session ends with status 0; from a script the run ends with status 1.
TEST(NarvelCards, ItemsOfDeclaredCardsTypedAndPiped) {
    const std::string square = "4.0\n7\n";
    const std::string typed_refine = "NRBREAKS=0\n@\n";  // REFINE's menu reads the terminal
    const std::vector<Case> cases = {
        // A value more.
        {"a value after a keyword", Kind::menu, "NRBREAKS=0\n", square, "MESH,1", "MESH", "",
         " *** A VALUE OF NO OPTION: 1 ***\n"},
        {"a value after REFINE's element", Kind::menu, typed_refine, square + "REFINE\n", "REFINE,1,2", "REFINE,1", "END\n",
         " *** TOO MANY FIELDS FOR REFINE: 2 ***\n"
         " MESH: THE COMMANDS ARE REFINE,NEL REFINEH,NEL REFINEV,NEL REF-GLO REF-LIST ENRICH,NEL,ORDER END\n"},
        {"a value after the error map's options", Kind::answer, "NRBREAKS=0\nIWS=1\n", square + "SOLVE\nADAPT\n",
         "LEVEL=3,4", "LEVEL=3", "", " *** DISERR: A VALUE OF NO OPTION: 4 ***\n"},
        {"more on END", Kind::answer, "NRBREAKS=0\n", square, "END,1", "MESH", "",
         " *** END TAKES NOTHING MORE ON ITS CARD: 1 ***\n"},
        // Integers beyond 32 bits, shown as written as a whole number.
        {"a quantity beyond the integers", Kind::menu, "NRBREAKS=0\n", square + "SOLVE\n", "TWODIM,COMP=2147483648",
         "TWODIM,COMP=1", "", " COMP = 2147483648 REFUSED: OUT OF RANGE, AN INTEGER FROM -7 TO 8\n"},
        {"a division beyond the integers", Kind::menu, "NRBREAKS=0\n", square + "SOLVE\n", "TRIDIM,DIVISION=-1E10",
         "TRIDIM,DIVISION=-1", "", " DIVISION = -10000000000 REFUSED: OUT OF RANGE, AN INTEGER FROM 0 TO 5\n"},
        {"an order beyond the integers", Kind::menu, typed_refine, square + "REFINE\n", "ENRICH,1,1E10", "ENRICH,1,4",
         "END\n", " ORDER = 10000000000 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 99\n"},
        {"an error map's quantity beyond the integers", Kind::answer, "NRBREAKS=0\nIWS=1\n", square + "SOLVE\nADAPT\n",
         "COMP=-3000000000", "COMP=1", "", " COMP = -3000000000 REFUSED: OUT OF RANGE, AN INTEGER FROM -7 TO 8\n"},
        // A fraction where an integer is declared.
        {"a fraction of an element", Kind::menu, typed_refine, square + "REFINE\n", "REFINEV,2.5", "REFINE,2", "END\n",
         " NEL = 2.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM 1 TO 200\n"},
    };
    const std::string sentinel = "MESH,LASER=sentinel\nEND\n";
    for (const Case& c : cases) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(std::string(c.item) + (typed ? ", typed" : ", piped"));
            test::TempDir dir;
            test::example("narvel-square");
            test::write_file("files/debug", c.debug);
            const std::string input = c.before + c.bad + "\n" + (typed ? c.good + "\n" : "") + c.after + sentinel;
            const auto r = typed ? test::run_program_typed(test::narvel_exe(), input, {}, 120)
                                 : test::run_program(test::narvel_exe(), input, {}, 120);
            ASSERT_FALSE(r.timed_out);
            const long line = static_cast<long>(std::count(c.before.begin(), c.before.end(), '\n')) + 1;
            const std::string place = " LINE " + std::to_string(line) + " OF THE TERMINAL INPUT: " + c.bad + "\n";
            EXPECT_TRUE(test::in_order(r.out, {c.said, place})) << r.out;
            const bool ends_there = !typed && c.kind == Kind::answer;
            EXPECT_EQ(r.status, typed ? 0 : 1) << r.out << r.err;
            EXPECT_EQ(fs::exists("SENTINEL"), !ends_there) << r.out;
        }
    }
}

}  // namespace

}  // namespace narvel_cards_e2e
