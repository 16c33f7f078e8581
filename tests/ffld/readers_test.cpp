// Tests of findop and the named-value readers in bostra's profile.
#include <gtest/gtest.h>

#include <cmath>

#include "support/stop_status.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"
#include "runtime/stop.hpp"

namespace {

using ffld::cinout;

using test::stop_status;

TEST(Findop, HitsPositionsAndValueSlots) {
    test::reset_ffld_blocks();
    test::parse_card("NEL=5,NEL=7");
    int nhits = 0, next = 0;
    ffld::findop("NEL", nhits, next);
    EXPECT_EQ(nhits, 2);
    EXPECT_EQ(ffld::iodati.IOCCUR(1), 1);
    EXPECT_EQ(ffld::iodati.IOCCUR(2), 3);
    EXPECT_EQ(ffld::iodati.IOCCUR(3), 0);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(ffld::iodata.VALUE(1), 0.0);
    EXPECT_EQ(ffld::iodata.VALUE(2), 5.0);
    ffld::findop("ABSENT", nhits, next);
    EXPECT_EQ(nhits, 0);
}

TEST(Findop, MoreThanTenOccurrencesAreReported) {
    test::Project p;
    rt::TerminalRedirect term;
    test::parse_card("A,A,A,A,A,A,A,A,A,A,A");
    int nhits = 0, next = 0;
    ffld::findop("A", nhits, next);
    EXPECT_EQ(nhits, 11);
    rt::units().flush_all();
    const std::string err = test::read_file("decks/case1.err");
    EXPECT_NE(err.find(" THE REPEATED WORD IS  A         INCREASE THE DIMENSION OF IOCCUR IN SUB. GETOP"),
              std::string::npos);
    EXPECT_NE(err.find("AN ITEM APPEARS MORE THAN 10 TIMES ON ONE DATA CARD"), std::string::npos);
    EXPECT_NE(err.find("ERROR NUMBER  1  FOUND IN SUBPROGRAM:  FINDOP"), std::string::npos);
}

TEST(Readers, ValuesEchoAndLogging) {
    test::Project p("case1", "IWS=2.7\nIWS=-2.7\nLASER=PLOTFILE\nCFL=0.5\n1.9\nNAME=\nNAME=2.50\n");
    rt::TerminalRedirect term;
    int i = 0;
    ffld::readi("IWS", i);
    EXPECT_EQ(i, 2);
    ffld::readi("IWS", i);
    EXPECT_EQ(i, -2);
    rt::FText<10> word;
    ffld::readc("LASER", word, ffld::Empty::blank);
    EXPECT_EQ(word.str(), "PLOTFILE  ");
    double v = 0;
    ffld::readr("CFL", v);
    EXPECT_EQ(v, 0.5);
    // A bare number, truncated.
    ffld::readi0(i);
    EXPECT_EQ(i, 1);
    // An empty value, where the question takes it, is a blank word.
    std::string w(8, 'x');
    ffld::readc("NAME", w, ffld::Empty::blank);
    EXPECT_EQ(w, "        ");
    // A number where a word is asked is the word as written.
    ffld::readc("NAME", w, ffld::Empty::blank);
    EXPECT_EQ(w, "2.50    ");
    EXPECT_EQ(term.output(), " IWS = 2\n IWS = -2\n LASER = PLOTFILE\n CFL = 0.5\n NAME = \n NAME = 2.50\n");
    rt::units().flush_all();
    // readi0's answer is logged as the named ones are.
    EXPECT_EQ(test::read_file("decks/case1.out"), "IWS=2.7\nIWS=-2.7\nLASER=PLOTFILE\nCFL=0.5\n1.9\nNAME=\nNAME=2.50\n");
}

// A card of the deck without the name asked for: a name it holds instead is named with the
// card's line (an error, in the listing too) and the missing name before the halt, and the run ends. At the
// terminal the question is asked again, without the first.
TEST(Readers, MissingNameStopsInTheDeckAndAsksAgainAtTheTerminal) {
    test::Project p("case1", "OTHER=1\n");
    rt::TerminalRedirect term("go\n");
    double v = 0;
    EXPECT_EQ(stop_status([&] { ffld::readr("CFL", v); }), 1);
    // Both lines come before the halt.
    EXPECT_TRUE(test::in_order(term.output(), {"*** UNKNOWN NAME OTHER ***\nMISSING DATA, NAME: CFL\n"
                                               " LINE 1 OF decks/case1.com: OTHER=1\nFAKE HELP...\n"}))
        << term.output();
    EXPECT_EQ(test::count_of(term.output(), " LINE 1 OF"), 1) << term.output();
    rt::units().flush_all();
    EXPECT_TRUE(test::in_order(test::read_file("decks/case1.err"),
                               {"*** UNKNOWN NAME OTHER ***\nMISSING DATA, NAME: CFL\n LINE 1 OF decks/case1.com: OTHER=1\n",
                                "TERMINATION OCCURED IN ROUTINE--READR"}));

    test::Project q("case2", "");
    rt::TerminalRedirect term2("OTHER=1\nCFL=2\n");
    term2.typed();
    cinout.IN = cinout.ITERM;
    ffld::readr("CFL", v);
    EXPECT_EQ(v, 2.0);
    EXPECT_NE(term2.output().find("MISSING DATA, NAME: CFL"), std::string::npos);
    EXPECT_NE(term2.output().find(" CFL = 2.0"), std::string::npos);
    EXPECT_FALSE(test::has(term2.output(), " LINE ")) << term2.output();
}

// Every refusal of an answer names the card's place when it came from a script, whatever its
// reason, and the script's run ends there in the reader's stop: a card of the deck or of an
// include file (the next card is meant for a later question), or a line of a standard input that
// is not a terminal. Typed, the same card is asked again, without a place.
TEST(Readers, EveryRefusalNamesItsPlaceAndEndsAScript) {
    struct Case {
        const char* card;
        ffld::ValueKind kind;
        const char* why;  // the reason, before the place
    };
    using ffld::ValueKind;
    const Case cases[] = {
        {"X=ABC", ValueKind::real, "X = ABC IS NOT A NUMBER\nMISSING DATA, NAME: X\n"},
        {"X=", ValueKind::real, "X = (NOTHING) IS NOT A NUMBER\nMISSING DATA, NAME: X\n"},
        {"2.0", ValueKind::real, "MISSING DATA, NAME: X\n"},
        {"X=%A", ValueKind::real, "X = Infinity IS NOT A NUMBER\nMISSING DATA, NAME: X\n"},
        {"X=%A", ValueKind::integer, "X = Infinity IS NOT A NUMBER\nMISSING DATA, NAME: X\n"},
        {"X=%A", ValueKind::word, "X = Infinity IS NOT A FINITE NUMBER\nMISSING DATA, NAME: X\n"},
        {"X=", ValueKind::word, "X = (NOTHING) IS NOT A WORD\nMISSING DATA, NAME: X\n"},
        {"X=2.0,7", ValueKind::real, "X TAKES NOTHING MORE ON ITS CARD: 7.0\n"},
        {"X=1E10", ValueKind::integer, "X = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n"},
        {"X=-2147483649", ValueKind::integer, "X = -2147483649 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n"},
        {"YES", ValueKind::bare, "YES IS NOT A NUMBER\n"},
        {",", ValueKind::bare, "(NOTHING) IS NOT A NUMBER\n"},
        {"0,1", ValueKind::bare, "THE ANSWER 0 TAKES NOTHING MORE ON ITS CARD: 1.0\n"},
        {" %A", ValueKind::bare, "Infinity IS NOT A FINITE NUMBER\n"},  // not a '%' in column 1: EVAL mode
        {"3E9", ValueKind::bare, "3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n"},
    };
    const auto infinite = [](int, ffld::ExprText&, int*, int&) { return HUGE_VAL; };
    enum class From { deck, include, piped, typed };
    for (const Case& c : cases) {
        for (const From from : {From::deck, From::include, From::piped, From::typed}) {
            SCOPED_TRACE(std::string(c.card) + " from " + std::to_string(static_cast<int>(from)));
            const std::string card = std::string(c.card) + "\n";
            const std::string answer = c.kind == ValueKind::bare ? "1\n" : c.kind == ValueKind::word ? "X=W\n" : "X=1\n";
            test::Project p("case1", from == From::deck ? card + answer : from == From::include ? "INCLUDE,INC\n" : "");
            test::write_file("DECKS/INC.INC", card + answer);
            rt::TerminalRedirect term(from == From::piped || from == From::typed ? card + answer : "go\n");
            if (from == From::typed) term.typed();
            if (from == From::piped || from == From::typed) cinout.IN = cinout.ITERM;
            ffld::eval_services().eval = infinite;
            const ffld::Declared d{c.kind, {}, ffld::Empty::refused, {}, {}};
            const int status = stop_status([&] { (void)ffld::read_declared("X", d); });
            const std::string out = term.output();
            // A word YES is named first as an unknown name of a card of a file.
            const bool named = std::string(c.card) == "YES" && (from == From::deck || from == From::include);
            EXPECT_TRUE(test::has(out, c.why)) << out;
            const std::string of = from == From::deck      ? " LINE 1 OF decks/case1.com: "
                                   : from == From::include ? " LINE 1 OF DECKS/INC.INC: "
                                                           : " LINE 1 OF THE TERMINAL INPUT: ";
            if (from == From::typed) {
                EXPECT_EQ(status, -1) << out;
                EXPECT_FALSE(test::has(out, " LINE ")) << out;
                EXPECT_TRUE(test::has(out, c.kind == ValueKind::bare ? "" : c.kind == ValueKind::word ? " X = W\n" : " X = 1"))
                    << out;
                continue;
            }
            EXPECT_EQ(status, 1) << out;
            EXPECT_EQ(test::count_of(out, of + c.card + "\n"), 1) << out;
            if (!named) {
                EXPECT_TRUE(test::in_order(out, {c.why, of + c.card + "\n"})) << out;
            }
            EXPECT_FALSE(test::has(out, " X = ")) << out;
            EXPECT_TRUE(test::has(out, " *** RUN TERMINATED IN READ")) << out;
        }
    }
}

TEST(Readers, ValueOutsideItsRangeIsAnsweredLikeAMissingName) {
    test::Project p("case1", "ISUPG=5\n");
    rt::TerminalRedirect term;
    int v = 3;
    EXPECT_EQ(stop_status([&] { ffld::readi_range("ISUPG", v, 0, 4); }), 1);
    EXPECT_TRUE(test::has(term.output(), "ISUPG = 5 IS NOT ONE OF 0 .. 4\n LINE 1 OF decks/case1.com: ISUPG=5\n")) << term.output();
    EXPECT_EQ(v, 3);
    rt::units().flush_all();
    EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--READI"));

    // At the terminal: both ends of the range are taken, a value beyond either is asked again.
    for (const auto& [typed, want] : {std::pair{"ISUPG=-1\nISUPG=0\n", 0}, std::pair{"ISUPG=5\nISUPG=4\n", 4}}) {
        test::Project q("case2", "");
        rt::TerminalRedirect term2(typed);
        term2.typed();
        cinout.IN = cinout.ITERM;
        ffld::readi_range("ISUPG", v, 0, 4);
        EXPECT_EQ(v, want);
        EXPECT_EQ(test::count_of(term2.output(), "IS NOT ONE OF 0 .. 4"), 1) << term2.output();
        EXPECT_TRUE(test::has(term2.output(), " ISUPG = " + std::to_string(want)));
    }
}

// A field after the name that holds no number (a word, nothing, a value that is not finite) is
// no answer to a number's declaration: the terminal is asked again and the value keeps what it
// held until a number comes. A numeral beyond the largest number never reaches the readers: the
// card reader refuses its card (INTERNAL WRITE ERROR and why), and the question waits for the
// next card. An expression whose value is not finite reaches them, and is refused as such.
TEST(Readers, AFieldWithoutANumberIsNoAnswer) {
    struct Field {
        const char* text;
        bool card_refused;  // by the card reader, before the readers see it
    };
    for (const Field f : {Field{"ABC", false}, Field{"NAN", false}, Field{"", false}, Field{"%A", false},
                          Field{"-%A", false}, Field{"1E999", true}, Field{"-1E400", true}, Field{"E999", true}}) {
        SCOPED_TRACE(f.text);
        test::Project q("case2", "");
        ffld::eval_services().eval = [](int, ffld::ExprText&, int*, int&) { return HUGE_VAL; };
        // A refused card halts once at the terminal, for its help.
        const std::string X = std::string("X=") + f.text + (f.card_refused ? "\ngo\n" : "\n");
        rt::TerminalRedirect term(X + "X=2\n" + X + "X=3\n" + X + "X=0.5\n" + X + "X=1\n" + X + "X=-1\n");
        term.typed();
        cinout.IN = cinout.ITERM;
        int i = -7;
        double r = -7;
        ffld::readi("X", i);
        EXPECT_EQ(i, 2);
        ffld::readi_range("X", i, 0, 4);
        EXPECT_EQ(i, 3);
        ffld::readr("X", r);
        EXPECT_EQ(r, 0.5);
        ffld::readr_above("X", r, 0.0);
        EXPECT_EQ(r, 1.0);
        // Where an empty field is 0, it answers; any other field without a number is refused.
        ffld::readi("X", i, {}, ffld::Empty::zero);
        EXPECT_EQ(i, *f.text ? -1 : 0);
        const int refusals = *f.text ? 5 : 4;
        if (f.card_refused) {
            EXPECT_EQ(test::count_of(term.output(), "INTERNAL WRITE ERROR\n** THE NUMBER " + std::string(f.text) +
                                                        " CANNOT BE READ: BEYOND THE LARGEST NUMBER\n"),
                      5)
                << term.output();
            EXPECT_EQ(test::count_of(term.output(), "MISSING DATA"), 0) << term.output();
            EXPECT_FALSE(test::has(term.output(), "Inf")) << term.output();
        } else {
            EXPECT_EQ(test::count_of(term.output(), "MISSING DATA, NAME: X\n"), refusals) << term.output();
            EXPECT_EQ(test::count_of(term.output(), " IS NOT A NUMBER\n"), refusals) << term.output();
            if (*f.text == '%' || *f.text == '-') {
                EXPECT_EQ(test::count_of(term.output(), "Infinity IS NOT A NUMBER\n"), refusals) << term.output();
            }
        }
    }
    // In the deck the first such card ends the run in the reader.
    test::Project p("case1", "CFL=WORD\n");
    rt::TerminalRedirect term;
    double v = 4;
    EXPECT_EQ(stop_status([&] { ffld::readr("CFL", v); }), 1);
    EXPECT_TRUE(test::has(term.output(), "CFL = WORD IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n LINE 1 OF decks/case1.com: CFL=WORD\n"))
        << term.output();
    EXPECT_EQ(v, 4);
    rt::units().flush_all();
    EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--READR"));

    // A card of the deck that the card reader refuses was the deck's answer: the question fails
    // there, and the card after it, meant for a later question, is not taken in its place.
    test::Project q("case1", "CFL=1E999\nCFL=2\n");
    rt::TerminalRedirect term2("go\n");
    EXPECT_EQ(stop_status([&] { ffld::readr("CFL", v); }), 1);
    EXPECT_EQ(v, 4);
    EXPECT_TRUE(test::in_order(term2.output(), {"** THE NUMBER 1E999 CANNOT BE READ: BEYOND THE LARGEST NUMBER\n"
                                                " LINE 1 OF decks/case1.com: CFL=1E999\n",
                                                "MISSING DATA, NAME: CFL\n", " *** RUN TERMINATED IN READR"}))
        << term2.output();
    EXPECT_FALSE(test::has(term2.output(), "CFL = 2")) << term2.output();
}

// A bare number (a yes/no answer): the card holds one finite number, truncated, and nothing
// more; typed, anything else is asked again and the next card answers.
TEST(Readers, ABareNumberIsAloneOnItsCard) {
    test::Project q("case2", "");
    ffld::eval_services().eval = [](int, ffld::ExprText&, int*, int&) { return HUGE_VAL; };
    rt::TerminalRedirect term("YES\n,\n0,1\n %A\n1E10\n-1.9\n");
    term.typed();
    cinout.IN = cinout.ITERM;
    int i = -7;
    ffld::readi0(i);
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(test::in_order(term.output(), {"YES IS NOT A NUMBER\n", "(NOTHING) IS NOT A NUMBER\n",
                                               "THE ANSWER 0 TAKES NOTHING MORE ON ITS CARD: 1.0\n",
                                               "Infinity IS NOT A FINITE NUMBER\n",
                                               "1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n"}))
        << term.output();
    rt::units().flush_all();
    // Only the answer is logged.
    EXPECT_EQ(test::read_file("decks/case2.out"), "-1.9\n");
}

// A declaration's range: each bound open or closed, checked on the value taken (an integer's
// truncated value; an integer beyond the 32-bit integers is refused as written). A refused
// value is written with its reason and asked again at the terminal, the value keeping what it
// held; from the deck the run ends in the reader, nothing echoed.
TEST(Readers, DeclaredRangesAreCheckedByTheReader) {
    struct Case {
        ffld::ValueKind kind;
        ffld::Range range;
        const char* field;
        const char* refusal;  // empty: taken
        double taken;
    };
    using ffld::ValueKind;
    const Case cases[] = {
        {ValueKind::real, ffld::above(0), "0", "X = 0.0 IS TOO SMALL: IT MUST BE ABOVE 0.0", 0},
        {ValueKind::real, ffld::above(0), "-1", "X = -1.0 IS TOO SMALL: IT MUST BE ABOVE 0.0", 0},
        {ValueKind::real, ffld::above(0), "1-300", "", 1e-300},
        {ValueKind::real, ffld::at_least(0), "0", "", 0},
        {ValueKind::real, ffld::at_least(0), "-1E-9", "X = -1.0E-09 IS TOO SMALL: IT MUST BE AT LEAST 0.0", 0},
        {ValueKind::real, ffld::at_least(0), "1E300", "", 1e300},
        {ValueKind::real, {std::nullopt, ffld::Bound{1, true}}, "1", "X = 1.0 IS TOO LARGE: IT MUST BE BELOW 1.0", 0},
        {ValueKind::real, {std::nullopt, ffld::Bound{1, false}}, "1.5", "X = 1.5 IS TOO LARGE: IT MUST BE AT MOST 1.0", 0},
        {ValueKind::integer, ffld::between(0, 4), "4.9", "", 4},
        {ValueKind::integer, ffld::between(0, 4), "-0.5", "", 0},
        {ValueKind::integer, ffld::between(0, 4), "5", "X = 5 IS NOT ONE OF 0 .. 4", 0},
        {ValueKind::integer, ffld::between(0, 4), "-1", "X = -1 IS NOT ONE OF 0 .. 4", 0},
        {ValueKind::integer, ffld::between(0, 4), "1E30", "X = 1E30 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", 0},
        {ValueKind::integer, ffld::at_least(1), "0.9", "X = 0 IS TOO SMALL: IT MUST BE AT LEAST 1", 0},
        // The 32-bit integers, whatever the range: their ends are taken.
        {ValueKind::integer, {}, "2147483647.9", "", 2147483647},
        {ValueKind::integer, {}, "-2147483648", "", -2147483648.0},
        {ValueKind::integer, {}, "2147483648", "X = 2147483648 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", 0},
        {ValueKind::integer, {}, "-1 E 10", "X = -1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const ffld::Declared d{c.kind, c.range, ffld::Empty::refused, {}, {}};
        const std::string card = std::string("X=") + c.field + "\n";
        {
            test::Project q("case2", "");
            // The value typed again lies within every range of the table.
            const bool below_one = c.range.high && c.range.high->value <= 1;
            const std::string again = below_one ? "0.5" : "2";
            rt::TerminalRedirect term(card + "X=" + again + "\n");
            term.typed();
            cinout.IN = cinout.ITERM;
            const ffld::Answer a = ffld::read_declared("X", d);
            const double got = c.kind == ValueKind::integer ? a.integer : a.real;
            EXPECT_EQ(got, *c.refusal ? std::stod(again) : c.taken) << term.output();
            if (*c.refusal) {
                EXPECT_TRUE(test::has(term.output(), std::string(c.refusal) + "\n")) << term.output();
                EXPECT_FALSE(test::has(term.output(), "MISSING DATA")) << term.output();
            }
        }
        if (!*c.refusal) continue;
        test::Project p("case1", card + "X=2\n");
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([&] { (void)ffld::read_declared("X", d); }), 1);
        EXPECT_TRUE(test::has(term.output(), std::string(c.refusal) + "\n")) << term.output();
        EXPECT_FALSE(test::has(term.output(), " X = ")) << term.output();
        rt::units().flush_all();
        EXPECT_TRUE(test::has(test::read_file("decks/case1.err"),
                              c.kind == ValueKind::integer ? "ROUTINE--READI" : "ROUTINE--READR"));
    }
}

// An answer's card holds NAME and its value only: a field after the value, or before the name,
// refuses the card, named.
TEST(Readers, AWholeCardAnswerHoldsNothingMore) {
    for (const char* card : {"IWS=0,1", "IWS=0,X", "Y,IWS=0", "IWS=0,IWS=1"}) {
        SCOPED_TRACE(card);
        test::Project q("case2", "");
        rt::TerminalRedirect term(std::string(card) + "\nIWS=1,\n");
        term.typed();
        cinout.IN = cinout.ITERM;
        int i = -7;
        ffld::readi("IWS", i);
        EXPECT_EQ(i, 1) << term.output();
        EXPECT_TRUE(test::has(term.output(), "IWS TAKES NOTHING MORE ON ITS CARD: ")) << term.output();
    }
    test::Project p("case1", "IWS=0,1\nIWS=1\n");
    rt::TerminalRedirect term;
    int i = -7;
    EXPECT_EQ(stop_status([&] { ffld::readi("IWS", i); }), 1);
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(test::has(term.output(), "IWS TAKES NOTHING MORE ON ITS CARD: 1.0\n")) << term.output();
    EXPECT_FALSE(test::has(term.output(), " IWS = ")) << term.output();
}

// An answer that leads to a display may carry the display's options, words with their values,
// which the display reads from the card; a value after the answer's own is still refused.
TEST(Readers, ADisplaysAnswerMayCarryItsOptions) {
    struct Case {
        const char* card;
        bool taken;
    };
    for (const Case c : {Case{"IWS=1,ART", true}, Case{"IWS=1,ZOO=0,1,0,1,COLOR", true}, Case{"MONO,IWS=1", true},
                         Case{"IWS=1,2", false}, Case{"IWS=1,2,ART", false}, Case{"3,IWS=1", false}}) {
        SCOPED_TRACE(c.card);
        test::Project q("case2", "");
        rt::TerminalRedirect term(std::string(c.card) + "\nIWS=4\n");
        term.typed();
        cinout.IN = cinout.ITERM;
        int i = -7;
        ffld::readi_display("IWS", i);
        EXPECT_EQ(i, c.taken ? 1 : 4) << term.output();
        EXPECT_EQ(test::has(term.output(), "IWS TAKES NOTHING MORE ON ITS CARD: "), !c.taken) << term.output();
    }
    for (const Case c : {Case{"1,COLOR", true}, Case{"1,DIVISION=5", true}, Case{"1,0", false}}) {
        SCOPED_TRACE(c.card);
        test::Project q("case2", "");
        rt::TerminalRedirect term(std::string(c.card) + "\n4\n");
        term.typed();
        cinout.IN = cinout.ITERM;
        const ffld::Declared bare{ffld::ValueKind::bare, {}, ffld::Empty::refused, {}, true};
        EXPECT_EQ(ffld::read_declared("A NUMBER", bare).integer, c.taken ? 1 : 4) << term.output();
    }
}

// An answer whose display's options are declared: its card is taken whole against the answer and
// them. Sound, the values are in taken() (the answer's under its name, a bare number's as the
// card's own); a word the options do not take, a value more after an option, an option twice or
// a value not of its kind refuses the card as the answer's own faults do (typed: asked again;
// from a deck: the card's place, and the run ends with status 1).
TEST(Readers, ADisplaysDeclaredOptionsAreTakenWithItsAnswer) {
    constexpr ffld::Declared level{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false};
    static constexpr ffld::Field kLevel[] = {{"LEVEL", level}};
    static constexpr ffld::Option kDisplay[] = {ffld::Option{"LEVEL", kLevel}, ffld::Option{"ART", {}}};
    struct Case {
        const char* card;
        const char* refusal;  // empty: taken
    };
    const Case cases[] = {
        {"IWS=1,LEVEL=7,ART", ""},
        {"ART,IWS=1", ""},
        {"IWS=1,LEVL=7", "*** UNKNOWN NAME LEVL ***"},
        {"IWS=1,LEVEL=7,3", "LEVEL TAKES NOTHING MORE ON ITS CARD: 3.0"},
        {"IWS=1,2", "IWS TAKES NOTHING MORE ON ITS CARD: 2.0"},
        {"IWS=1,LEVEL=1E10", "LEVEL = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"IWS=1,ART,ART", "ART STANDS MORE THAN ONCE ON ITS CARD"},
        {"IWS=1,LEVEL=A", "LEVEL = A IS NOT A NUMBER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const bool taken = *c.refusal == '\0';
        {
            test::Project q("case2", "");
            rt::TerminalRedirect term(std::string(c.card) + "\nIWS=4\n");
            term.typed();
            cinout.IN = cinout.ITERM;
            int i = -7;
            ffld::readi_display("IWS", i, kDisplay);
            EXPECT_EQ(i, taken ? 1 : 4) << term.output();
            if (!taken) {
                EXPECT_EQ(test::count_of(term.output(), c.refusal), 1) << term.output();
            }
            EXPECT_FALSE(test::has(term.output(), "TAKES NOTHING MORE") && taken) << term.output();
            EXPECT_TRUE(ffld::card_declared());
            EXPECT_EQ(ffld::taken().integer("IWS"), i);
            if (taken) {
                EXPECT_TRUE(ffld::taken().has("ART"));
                EXPECT_EQ(ffld::taken().integer("LEVEL"), test::has(c.card, "LEVEL") ? 7 : 0);
            }
        }
        if (taken) continue;
        test::Project p("case1", std::string(c.card) + "\nIWS=4\n");
        rt::TerminalRedirect term;
        int i = -7;
        EXPECT_EQ(stop_status([&] { ffld::readi_display("IWS", i, kDisplay); }), 1);
        EXPECT_TRUE(test::has(term.output(), std::string(c.refusal) + "\n LINE 1 OF decks/case1.com: " + c.card + "\n"))
            << term.output();
        EXPECT_EQ(i, -7);
    }
    // A bare number carries them too: its value is the card's own.
    test::Project q("case2", "");
    rt::TerminalRedirect term("1,LEVEL=3,7\n1,LEVEL=3\n");
    term.typed();
    cinout.IN = cinout.ITERM;
    const ffld::Declared bare{ffld::ValueKind::bare, {}, ffld::Empty::refused, {}, true};
    EXPECT_EQ(ffld::read_declared("A NUMBER", bare, kDisplay).integer, 1);
    EXPECT_TRUE(test::has(term.output(), "LEVEL TAKES NOTHING MORE ON ITS CARD: 7.0")) << term.output();
    EXPECT_EQ(ffld::taken().integer(""), 1);
    EXPECT_EQ(ffld::taken().integer("LEVEL"), 3);
}

// The values an integer gives a meaning to: each is taken as it is; any other is taken too, and
// where the question says what such a value does, that line follows the echo.
TEST(Readers, AValueOutsideTheOptionsIsSaidAfterItsEcho) {
    constexpr std::array kSolvers{1, 2};
    const ffld::Declared solver{ffld::ValueKind::integer, {}, ffld::Empty::refused, {kSolvers, "SOLVES NOTHING"}, {}};
    const ffld::Declared quiet{ffld::ValueKind::integer, {}, ffld::Empty::refused, {kSolvers, {}}, {}};
    test::Project p("case1", "S=2\nS=3\nS=0\nS=3\n");
    rt::TerminalRedirect term;
    for (const int want : {2, 3, 0}) EXPECT_EQ(ffld::read_declared("S", solver).integer, want);
    EXPECT_EQ(ffld::read_declared("S", quiet).integer, 3);
    EXPECT_EQ(term.output(), " S = 2\n S = 3\n S = 3 SOLVES NOTHING\n S = 0\n S = 0 SOLVES NOTHING\n S = 3\n");
}

TEST(Readers, AtSignSwitchesBetweenTerminalAndDeck) {
    test::Project p("case1", "X=3\n@\n");
    rt::TerminalRedirect term("@\nX=4\n");
    cinout.IN = cinout.ITERM;
    int x = 0;
    ffld::readi("X", x);  // "@" at the terminal: the deck answers
    EXPECT_EQ(x, 3);
    ffld::readi("X", x);  // "@" in the deck: the terminal answers
    EXPECT_EQ(x, 4);
    const std::string out = term.output();
    EXPECT_EQ(out, " *** READING SWITCHED ***\n X = 3\n *** READING SWITCHED ***\n X = 4\n");
}

}  // namespace
