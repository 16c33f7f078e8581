// Tests of the utilities and the breakpoint facility.
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/project.hpp"
#include "support/text_search.hpp"
#include "gutil/dbg.hpp"
#include "gutil/utils.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"

namespace {

using test::stop_status;

TEST(Utils, DecimalPacking) {
    struct Case {
        int n, m, k;
    };
    for (const auto& c : {Case{1203, 12, 3}, Case{7, 0, 7}, Case{-205, -2, -5}, Case{100, 1, 0}}) {
        int m = 0, k = 0;
        gutil::decode(c.n, m, k);
        EXPECT_EQ(m, c.m) << c.n;
        EXPECT_EQ(k, c.k) << c.n;
    }
    int dig[3] = {5, 4, 3}, k = 0;
    gutil::code1(dig, 3, k);
    EXPECT_EQ(k, 345);
    int back[3] = {};
    gutil::decod1(345, 3, back);
    EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{5, 4, 3}));
    gutil::decod1(12345, 3, back);
    EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{5, 4, 123}));
    gutil::code1(dig, 0, k);
    EXPECT_EQ(k, 0);
    double a[2] = {1, 2};
    gutil::setz(a, 0);
    EXPECT_EQ(a[0], 1);
    gutil::setz(a, 2);
    EXPECT_EQ(a[1], 0);
    double t = 4.0;
    gutil::zecond(t);
    EXPECT_EQ(t, 4.0);
}

TEST(Utils, RowSortMovesWholeRows) {
    std::mt19937 gen(7);
    for (int n : {0, 1, 2, 11, 12, 13, 50, 257, 1000}) {
        for (int dup : {0, 1}) {
            const int lda = n + 3, idim = 4, key = 2;
            std::vector<double> a(static_cast<std::size_t>(lda * idim), -99.0);
            std::uniform_int_distribution<int> d(0, dup ? 5 : 1000000);
            for (int r = 1; r <= n; ++r) {
                double kv = d(gen);
                a[static_cast<std::size_t>(r - 1)] = r;                     // column 1: row id
                a[static_cast<std::size_t>(r - 1 + lda)] = kv;              // column 2: key
                a[static_cast<std::size_t>(r - 1 + 2 * lda)] = 3 * r + kv;  // columns 3, 4 tied to the row
                a[static_cast<std::size_t>(r - 1 + 3 * lda)] = -r;
            }
            gutil::zsortr(a.data(), lda, idim, key, n);
            std::vector<int> ids;
            for (int r = 1; r <= n; ++r) {
                double id = a[static_cast<std::size_t>(r - 1)], kv = a[static_cast<std::size_t>(r - 1 + lda)];
                EXPECT_EQ(a[static_cast<std::size_t>(r - 1 + 2 * lda)], 3 * id + kv);
                EXPECT_EQ(a[static_cast<std::size_t>(r - 1 + 3 * lda)], -id);
                if (r > 1) {
                    EXPECT_LE(a[static_cast<std::size_t>(r - 2 + lda)], kv);
                }
                ids.push_back(static_cast<int>(id));
            }
            std::sort(ids.begin(), ids.end());
            for (int r = 1; r <= n; ++r) EXPECT_EQ(ids[static_cast<std::size_t>(r - 1)], r);
            EXPECT_EQ(a[static_cast<std::size_t>(n)], -99.0);  // rows beyond N untouched
        }
    }
}

TEST(Utils, RowSortLimit) {
    test::reset_ffld_blocks();
    rt::TerminalRedirect term;
    std::vector<double> a(200);
    EXPECT_EQ(stop_status([&] { gutil::zsortr(a.data(), 1, 101, 1, 1); }), 1);
    EXPECT_EQ(term.output(), " *** ZSORTR HAS A LIMIT OF 100 ON IDIM ***\n");
}

class Breakpoints : public ::testing::Test {
protected:
    void SetUp() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        // The solver's switch words, as the program that links the solver installs them.
        gutil::dbg_services().frontal_switches = [this] { return frontal; };
    }
    int frontal[12] = {};
};

TEST_F(Breakpoints, RegistrationAndPrints) {
    test::reset_ffld_blocks();
    rt::TerminalRedirect term;
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "SOLELM";
    int irout = 0, idbg = 0;
    gutil::initdbg("SOLELM", irout, idbg);
    EXPECT_EQ(irout, 100);
    EXPECT_EQ(idbg, 1);
    EXPECT_EQ(term.output(), " INITIALIZE DBGPRINT  SOLELM 1\n");
    gutil::initdbg("OTHER", irout, idbg);
    EXPECT_EQ(idbg, 20);
    term.clear_output();
    const double r[6] = {1, 2, 3, 4, 5, 6};
    gutil::dbgprint(2, "ROUT", "XK", nullptr, r, 2, 1, 2, 1, 2, 0);
    EXPECT_EQ(term.output(),
              " ROUT    :XK      ( 1, 1)= 1.0\n ROUT    :XK      ( 2, 1)= 2.0\n"
              " ROUT    :XK      ( 1, 2)= 3.0\n ROUT    :XK      ( 2, 2)= 4.0\n");
    term.clear_output();
    const int iv[3] = {7, 8, 9};
    gutil::dbgprint(1, "ROUT", "NV", iv, nullptr, 3, 2, 3, 1, 1, 0);
    gutil::dbgprint(1, "ROUT", "NV", iv, nullptr, 1, 1, 1, 2, 3, 0);
    gutil::dbgprint(1, "ROUT", "NV", iv, nullptr, 1, 1, 1, 1, 1, 0);
    gutil::dbgprint(3, "ROUT", "NV", iv, nullptr, 1, 1, 1, 1, 1, 0);
    EXPECT_EQ(term.output(),
              " ROUT    :NV      (   2)= 8\n ROUT    :NV      (   3)= 9\n"
              " ROUT    :NV      (   2)= 8\n ROUT    :NV      (   3)= 9\n"
              " ROUT    :NV             = 7\n");
}

// A routine's slot by its key: registered on its first call of a run (under the names the run
// lists then), shared with the lookup by name, found again without a new registration, and
// registered afresh after the registry is reset for a new run, whatever was cached before.
TEST_F(Breakpoints, KeyedSlotsRegisterOncePerRunAndAgainAfterAReset) {
    test::reset_ffld_blocks();
    rt::TerminalRedirect term;
    const gutil::RoutineKey keyed = gutil::routine<"keyedrt">;
    EXPECT_EQ(keyed.name, "keyedrt");
    EXPECT_EQ(keyed.number, gutil::routine_number("keyedrt"));
    EXPECT_NE(keyed.number, gutil::routine<"otherrt">.number);
    // Run 1 lists no name: slot 20, and so it stays though the list changes within the run.
    EXPECT_EQ(gutil::dbgslot(keyed, "KEYED"), 20);
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "KEYED";
    EXPECT_EQ(gutil::dbgslot(keyed, "KEYED"), 20);
    EXPECT_EQ(gutil::dbgslot("keyedrt", "KEYED"), 20);
    EXPECT_EQ(term.output(), "");
    // Run 2 lists it: slot 1, registered once whether asked by key or by name.
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "KEYED";
    EXPECT_EQ(gutil::dbgslot("keyedrt", "KEYED"), 1);
    for (int call = 0; call < 3; ++call) EXPECT_EQ(gutil::dbgslot(keyed, "KEYED"), 1);
    EXPECT_EQ(gutil::dbgslot(gutil::routine<"otherrt">, "KEYED"), 1);
    EXPECT_EQ(term.output(), " INITIALIZE DBGPRINT  KEYED 1\n INITIALIZE DBGPRINT  KEYED 1\n");
    // Run 3 lists nothing again.
    gutil::cdbg1 = {};
    EXPECT_EQ(gutil::dbgslot(keyed, "KEYED"), 20);
}

TEST_F(Breakpoints, CommandLoopSetsSwitchesAndGoesOn) {
    test::Project p("case1", "SOLELM=-7,IPFSLH=1,G\nSTATUS,DELALL\nG\nSOLOUT=1\nG\n");
    rt::TerminalRedirect term;
    int frontal[12] = {};
    gutil::dbg_services().frontal_switches = [&frontal] { return frontal; };
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "SOLELM";
    const int one = 1;
    gutil::dbgprint(1, "MAIN", "N", &one, nullptr, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(gutil::cdbg.IPRINT(13), -7);
    EXPECT_EQ(frontal[19 - 17], 1);
    term.clear_output();
    gutil::breakpoint_loop();
    const std::string out = term.output();
    EXPECT_NE(out.find(" SOLIN21  = 0"), std::string::npos);
    EXPECT_NE(out.find(" IPFSLH   = 1"), std::string::npos);
    EXPECT_NE(out.find(" SOLELM   =   -7"), std::string::npos);
    EXPECT_NE(out.find("*** WARNING -  NO BREAKPOINTS ***"), std::string::npos);
    EXPECT_EQ(gutil::cdbg.IPRINT(12), 1);
    EXPECT_EQ(frontal[19 - 17], 0);
    gutil::dbg_services() = {};
}

// The loop's cards are declared, and a card it cannot take is refused through the program's
// refusal (here bostra's: its words, the card's line, the help halt), and nothing of it acts (no
// warning of G without breakpoints): a word the loop does not know (a switch no routine has, a
// keyword meant for after the breakpoints), a value that no switch takes, a switch without a
// number for its value or with one beyond the integers, or a card with none of the loop's words
// (a number meant for a later question, after a G that had no switch to go on with). After the
// halt (go) the loop says what it takes; a deck cannot answer again: the run ends there with
// status 1. (These cases said the loop's own words, with no halt, before the loop's cards were
// declared: " *** UNKNOWN BREAKPOINT SWITCH SOLOUX ***", " *** SOLOUT = G IS NOT A NUMBER ***";
// and SOLOUT=1,5 was taken, the 5 dropped.)
TEST_F(Breakpoints, UnknownSwitchesAndCardsOfADeckEndTheRun) {
    struct Case {
        const char* deck;
        std::vector<std::string> texts;
        bool warned = false;  // a G without a switch came first
    };
    const Case cases[] = {
        {"SOLOUX=-3,G\nG\n", {"*** UNKNOWN NAME SOLOUX ***\n", " LINE 1 OF decks/case1.com: SOLOUX=-3,G\n"}},
        {"SOLOUT=1\nMESH\nG\n", {"*** UNKNOWN NAME MESH ***\n", " LINE 2 OF decks/case1.com: MESH\n"}},
        {"SOLOUT=1\n4.0\nG\n", {"*** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n", " LINE 2 OF decks/case1.com: 4.0\n"}},
        {"G\n7\n", {"*** WARNING -  NO BREAKPOINTS ***\n*** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n",
                    " LINE 2 OF decks/case1.com: 7\n"},
         true},
        {"SOLOUT=1,5,G\n", {"SOLOUT TAKES NOTHING MORE ON ITS CARD: 5\n", " LINE 1 OF decks/case1.com: SOLOUT=1,5,G\n"}},
        // A switch's value that is none: a word (the G meant to follow it), nothing, beyond the
        // integers (shown as written).
        {"SOLOUT,G\n", {"SOLOUT = G IS NOT A NUMBER\n", " LINE 1 OF decks/case1.com: "}},
        {"SOLELM=,G\n", {"SOLELM = (NOTHING) IS NOT A NUMBER\n", " LINE 1 OF decks/case1.com: "}},
        {"SOLOUT=1,SOLELM=3E9,G\n",
         {"SOLELM = 3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n", " LINE 1 OF decks/case1.com: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        test::Project p("case1", c.deck);
        rt::TerminalRedirect term("go\n");
        gutil::cdbg = {};
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "SOLELM";
        EXPECT_EQ(stop_status([] { gutil::breakpoint_loop(); }), 1);
        std::vector<std::string> texts = c.texts;
        texts.push_back(" HELP - type go to continue");
        texts.push_back(" SOLELM STATUS DELALL G STOP @\n *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n");
        EXPECT_TRUE(test::in_order(term.output(), texts)) << term.output();
        EXPECT_EQ(term.output().find("NO BREAKPOINTS") != std::string::npos, c.warned) << term.output();
        // Nothing of a refused card acts (SOLOUT is set by a sound card before it only).
        EXPECT_EQ(gutil::cdbg.IPRINT(12), std::string_view(c.deck).starts_with("SOLOUT=1\n") ? 1 : 0) << term.output();
    }
}

// Typed at the terminal, a card the loop cannot take is refused (the program's words, the line,
// the halt: go), then named with what the loop takes, and read again; a G before any switch is
// set is named with what the loop takes. The corrected session is no failure.
TEST_F(Breakpoints, TypedCardsTheLoopCannotActOnAreAskedAgain) {
    test::Project p("case1", "");
    ffld::cinout.IN = ffld::cinout.ITERM;
    rt::TerminalRedirect term("SOLOUX=-3\ngo\nMESH\ngo\n7\ngo\nSOLOUT=1,9\ngo\nG\nSOLOUT=1,G\n");
    term.typed();
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "SOLELM";
    rt::crunfail = {};
    gutil::breakpoint_loop();
    const std::string takes = " SOLELM STATUS DELALL G STOP @\n";
    EXPECT_TRUE(test::in_order(term.output(), {"*** UNKNOWN NAME SOLOUX ***\n", takes,
                                               "*** UNKNOWN NAME MESH ***\n", takes,
                                               "*** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n", takes,
                                               "SOLOUT TAKES NOTHING MORE ON ITS CARD: 9\n", takes,
                                               "*** WARNING -  NO BREAKPOINTS ***\n THE BREAKPOINT LOOP TAKES:", takes}))
        << term.output();
    EXPECT_EQ(gutil::cdbg.IPRINT(12), 1);
    EXPECT_FALSE(rt::crunfail.FAILED);
    EXPECT_EQ(term.output().find("RUN ENDED"), std::string::npos) << term.output();
}

TEST_F(Breakpoints, StopEndsTheRun) {
    test::Project p("case1", "STOP\n");
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { gutil::breakpoint_loop(); }), 1);
    rt::units().flush_all();
    EXPECT_NE(test::read_file("decks/case1.err").find("TERMINATION OCCURED IN ROUTINE--DBGPRINT"), std::string::npos);
}

TEST_F(Breakpoints, BreakpointNamesAreAskedAndBounded) {
    {
        test::Project p("case1", "NRBREAKS=2\nLPRNAME=SOLELM\nLPRNAME=NODCOR\n");
        rt::TerminalRedirect term;
        gutil::read_breakpoint_names();
        EXPECT_EQ(gutil::cdbg1.NRBREAKS, 2);
        EXPECT_EQ(gutil::cdbg1.LPRNAME(2).trimmed(), "NODCOR");
        EXPECT_NE(term.output().find("set NRBREAKS =? "), std::string::npos);
        EXPECT_NE(term.output().find("list breakpoint names: LPRNAME = ?"), std::string::npos);
    }
    // Too many names, from a deck: the run ends there, and the deck's next card is never read
    // as the number asked for.
    test::Project p("case1", "NRBREAKS=25\nNRBREAKS=2\n");
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { gutil::read_breakpoint_names(); }), 1);
    const std::string out = term.output();
    EXPECT_NE(out.find("NRBREAKS TOO BIG: 25 (AT MOST 20)\n LINE 1 OF decks/case1.com: NRBREAKS=25\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("set NRBREAKS =? "), out.rfind("set NRBREAKS =? ")) << out;
}

// A name no routine of the program traces under (its profile lists them) is refused with its
// line: from a deck the run ends there, no later card read; typed, it is asked again.
TEST_F(Breakpoints, NamesNoRoutineTracesUnderAreRefused) {
    static constexpr std::string_view kNames[] = {"KEYED", "SOLELM"};
    const auto fake_names = [] { rt::cprofile.value.breakpoints.names = kNames; };
    const std::string kList = " THE ROUTINES TRACE UNDER: KEYED SOLELM\n";
    const std::string kEnded = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
    struct Case {
        const char* deck;
        std::vector<std::string> texts;  // in this order
    };
    const Case cases[] = {
        {"NRBREAKS=2\nLPRNAME=SOLELM\nLPRNAME=SOLVEX\nLPRNAME=KEYED\n",
         {" LPRNAME = SOLELM\n", " LPRNAME = SOLVEX\n", " *** UNKNOWN BREAKPOINT NAME SOLVEX ***\n", kList,
          " LINE 3 OF decks/case1.com: LPRNAME=SOLVEX\n", kEnded}},
        // Cut to eight characters, the name is still none of the list's.
        {"NRBREAKS=1\nLPRNAME=SOLELMXYZ\nLPRNAME=SOLELM\n",
         {" *** UNKNOWN BREAKPOINT NAME SOLELMXY ***\n", " LINE 2 OF decks/case1.com: LPRNAME=SOLELMXYZ\n", kEnded}},
        {"NRBREAKS=1\nLPRNAME=\nLPRNAME=SOLELM\n",
         {" *** EMPTY BREAKPOINT NAME ***\n", kList, " LINE 2 OF decks/case1.com: LPRNAME=\n", kEnded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        test::Project p("case1", c.deck);
        fake_names();
        rt::TerminalRedirect term;
        gutil::cdbg1 = {};
        EXPECT_EQ(stop_status([] { gutil::read_breakpoint_names(); }), 1);
        EXPECT_TRUE(test::in_order(term.output(), c.texts)) << term.output();
        EXPECT_TRUE(term.output().ends_with(kEnded)) << term.output();
    }

    // Typed at the terminal, the name is asked again and the next line answers it.
    {
        test::Project p("case1", "");
        fake_names();
        rt::TerminalRedirect term("NRBREAKS=1\nLPRNAME=SOLVEX\nLPRNAME=KEYED\n");
        term.typed();
        ffld::cinout.IN = ffld::cinout.ITERM;
        gutil::cdbg1 = {};
        gutil::read_breakpoint_names();
        EXPECT_EQ(gutil::cdbg1.LPRNAME(1).trimmed(), "KEYED");
        EXPECT_TRUE(test::in_order(term.output(), {" *** UNKNOWN BREAKPOINT NAME SOLVEX ***\n", kList,
                                                   " OF THE TERMINAL INPUT: LPRNAME=SOLVEX\n", " LPRNAME = KEYED\n"}))
            << term.output();
    }

    // A program whose routines trace under no name takes none.
    {
        test::Project p("case1", "NRBREAKS=1\nLPRNAME=SOLELM\n");
        rt::cprofile.value.breakpoints.names = {};
        rt::TerminalRedirect term;
        gutil::cdbg1 = {};
        EXPECT_EQ(stop_status([] { gutil::read_breakpoint_names(); }), 1);
        EXPECT_TRUE(test::in_order(term.output(), {" *** UNKNOWN BREAKPOINT NAME SOLELM ***\n",
                                                   " THE ROUTINES TRACE UNDER:\n", kEnded}))
            << term.output();
    }
}

// The number of names is read as its question declares: an integer, an empty field being 0;
// 0 or a negative count reads no names. A field that holds no number, or a numeral beyond the
// largest number, is refused before anything is echoed, and the deck's run ends in the reader.
TEST_F(Breakpoints, TheNumberOfNamesIsAnIntegerOrNothing) {
    struct Case {
        const char* card;
        std::vector<std::string> refusal;  // empty: taken
        int taken;
    };
    const Case cases[] = {
        {"NRBREAKS=-1", {}, -1},
        {"NRBREAKS=-1E9", {}, -1000000000},
        {"NRBREAKS=", {}, 0},
        {"NRBREAKS", {}, 0},
        {"NRBREAKS=0.9", {}, 0},
        {"NRBREAKS=ALL", {"NRBREAKS = ALL IS NOT A NUMBER\nMISSING DATA, NAME: NRBREAKS\n"}, 0},
        {"NRBREAKS=none", {"NRBREAKS = NONE IS NOT A NUMBER\n"}, 0},
        {"NRBREAKS=\"3\"", {"NRBREAKS = 3 IS NOT A NUMBER\n"}, 0},
        {"NRBREAKS=1E999",
         {"INTERNAL WRITE ERROR\n** THE NUMBER 1E999 CANNOT BE READ: BEYOND THE LARGEST NUMBER\n"
          " LINE 1 OF decks/case1.com: NRBREAKS=1E999\n"},
         0},
        {"NRBREAKS=-1E999",
         {"INTERNAL WRITE ERROR\n** THE NUMBER -1E999 CANNOT BE READ: BEYOND THE LARGEST NUMBER\n"
          " LINE 1 OF decks/case1.com: NRBREAKS=-1E999\n"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        test::Project p("case1", std::string(c.card) + "\nLPRNAME=SOLELM\n");
        // The card reader's refusal halts once for its help.
        rt::TerminalRedirect term("go\n");
        gutil::cdbg1 = {};
        gutil::cdbg1.NRBREAKS = 77;
        if (!c.refusal.empty()) {
            EXPECT_EQ(stop_status([] { gutil::read_breakpoint_names(); }), 1);
            EXPECT_TRUE(test::in_order(term.output(), c.refusal)) << term.output();
            EXPECT_FALSE(test::has(term.output(), " NRBREAKS = ")) << term.output();
            rt::units().flush_all();
            EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--READI"))
                << test::read_file("decks/case1.err") << term.output();
        } else {
            gutil::read_breakpoint_names();
            EXPECT_EQ(gutil::cdbg1.NRBREAKS, c.taken);
            EXPECT_TRUE(gutil::cdbg1.LPRNAME(1).blank()) << "no name is read";
            EXPECT_TRUE(test::has(term.output(), " NRBREAKS = " + std::to_string(c.taken) + "\n")) << term.output();
        }
    }
    // Typed, a refused count is asked again.
    test::Project p("case1", "");
    rt::TerminalRedirect term("NRBREAKS=none\nNRBREAKS=1E999\ngo\nNRBREAKS=0\n");
    term.typed();
    ffld::cinout.IN = ffld::cinout.ITERM;
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 77;
    gutil::read_breakpoint_names();
    EXPECT_EQ(gutil::cdbg1.NRBREAKS, 0);
    EXPECT_TRUE(test::in_order(term.output(), {"NRBREAKS = NONE IS NOT A NUMBER\n", "** THE NUMBER 1E999 CANNOT BE READ",
                                               " NRBREAKS = 0\n"}))
        << term.output();
    EXPECT_EQ(test::count_of(term.output(), " NRBREAKS = "), 1) << term.output();
}

}  // namespace
