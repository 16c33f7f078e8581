// Tests of findop and the named-value readers in bostra's profile.
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <algorithm>
#include <string>
#include <utility>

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
    test::Project p("case1", "IWS=2.7\nIWS=-2.7\nLASER=PLOTFILE\nCFL=0.5\nYES\n1\n0,NAME\n");
    rt::TerminalRedirect term("go\n");
    int i = 0;
    ffld::readi("IWS", i);
    EXPECT_EQ(i, 2);
    ffld::readi("IWS", i);
    EXPECT_EQ(i, -2);
    rt::FText<10> word;
    ffld::readc("LASER", word);
    EXPECT_EQ(word.str(), "PLOTFILE  ");
    double v = 0;
    ffld::readr("CFL", v);
    EXPECT_EQ(v, 0.5);
    // YES is passed over, and named as a card of the deck that answers nothing.
    ffld::readi0(i);
    EXPECT_EQ(i, 1);
    // A name in the last field has no value after it: it reads as an empty field.
    std::string w(8, 'x');
    ffld::readc("NAME", w);
    EXPECT_EQ(w, "        ");
    EXPECT_EQ(term.output(), " IWS = 2\n IWS = -2\n LASER = PLOTFILE\n CFL = 0.5\n*** UNKNOWN NAME YES ***\n"
                             " LINE 5 OF decks/case1.com: YES\nFAKE HELP...\n"
                             " HELP - type go to continue, anything else ends the run\n NAME = \n");
    rt::units().flush_all();
    // readi0's answer is logged as the named ones are; the card it passed over is not.
    EXPECT_EQ(test::read_file("decks/case1.out"), "IWS=2.7\nIWS=-2.7\nLASER=PLOTFILE\nCFL=0.5\n1\n0,NAME\n");
}

// A card of the deck without the name asked for: a name it holds instead is named with the
// card's line (an error, in the listing too), then the missing name, and the run ends. At the
// terminal the question is asked again, without the first.
TEST(Readers, MissingNameStopsInTheDeckAndAsksAgainAtTheTerminal) {
    test::Project p("case1", "OTHER=1\n");
    rt::TerminalRedirect term("go\n");
    double v = 0;
    EXPECT_EQ(stop_status([&] { ffld::readr("CFL", v); }), 1);
    EXPECT_TRUE(test::in_order(term.output(), {"*** UNKNOWN NAME OTHER ***\n LINE 1 OF decks/case1.com: OTHER=1\nFAKE HELP...\n",
                                               "MISSING DATA, NAME: CFL"}))
        << term.output();
    rt::units().flush_all();
    EXPECT_TRUE(test::in_order(test::read_file("decks/case1.err"),
                               {"*** UNKNOWN NAME OTHER ***\n LINE 1 OF decks/case1.com: OTHER=1\n", "MISSING DATA, NAME: CFL\n",
                                "TERMINATION OCCURED IN ROUTINE--READR"}));

    test::Project q("case2", "");
    rt::TerminalRedirect term2("OTHER=1\nCFL=2\n");
    cinout.IN = cinout.ITERM;
    ffld::readr("CFL", v);
    EXPECT_EQ(v, 2.0);
    EXPECT_NE(term2.output().find("MISSING DATA, NAME: CFL"), std::string::npos);
    EXPECT_NE(term2.output().find(" CFL = 2.0"), std::string::npos);
}

TEST(Readers, ValueOutsideItsRangeIsAnsweredLikeAMissingName) {
    test::Project p("case1", "ISUPG=5\n");
    rt::TerminalRedirect term;
    int v = 3;
    EXPECT_EQ(stop_status([&] { ffld::readi_range("ISUPG", v, 0, 4); }), 1);
    EXPECT_TRUE(test::has(term.output(), "ISUPG = 5 IS NOT ONE OF 0 .. 4")) << term.output();
    EXPECT_EQ(v, 3);
    rt::units().flush_all();
    EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--READI"));

    // At the terminal: both ends of the range are taken, a value beyond either is asked again.
    for (const auto& [typed, want] : {std::pair{"ISUPG=-1\nISUPG=0\n", 0}, std::pair{"ISUPG=5\nISUPG=4\n", 4}}) {
        test::Project q("case2", "");
        rt::TerminalRedirect term2(typed);
        cinout.IN = cinout.ITERM;
        ffld::readi_range("ISUPG", v, 0, 4);
        EXPECT_EQ(v, want);
        EXPECT_EQ(test::count_of(term2.output(), "IS NOT ONE OF 0 .. 4"), 1) << term2.output();
        EXPECT_TRUE(test::has(term2.output(), " ISUPG = " + std::to_string(want)));
    }
}

// A field after the name that holds no finite number (a word, nothing, a value beyond the
// largest number) is no answer to readi, readr and their checked forms: the terminal is asked
// again and the value keeps what it held until a number comes. readi_unchecked takes any field,
// these as 0.
TEST(Readers, AFieldWithoutANumberIsNoAnswer) {
    const char* const fields[] = {"ABC", "NAN", "", "1E999", "-1E400"};
    for (const char* f : fields) {
        SCOPED_TRACE(f);
        test::Project q("case2", "");
        const std::string X = std::string("X=") + f + "\n";
        rt::TerminalRedirect term(X + "X=2\n" + X + "X=3\n" + X + "X=0.5\n" + X + "X=1\n" + X);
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
        EXPECT_EQ(test::count_of(term.output(), "MISSING DATA, NAME: X\n"), 4) << term.output();
        EXPECT_EQ(test::count_of(term.output(), " IS NOT A NUMBER\n"), 4) << term.output();
        ffld::readi_unchecked("X", i);
        EXPECT_EQ(i, 0);
    }
    // In the deck the first such card ends the run in the reader.
    test::Project p("case1", "CFL=WORD\n");
    rt::TerminalRedirect term;
    double v = 4;
    EXPECT_EQ(stop_status([&] { ffld::readr("CFL", v); }), 1);
    EXPECT_TRUE(test::has(term.output(), "CFL = WORD IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n")) << term.output();
    EXPECT_EQ(v, 4);
    rt::units().flush_all();
    EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--READR"));
}

// An include file whose cards go on without the name asked for is given up after 1000 of them
// in a row, as a stop of the reader (a deck stops at the first; the terminal is asked again).
TEST(Readers, AnIncludeFileThatNeverAnswersIsGivenUp) {
    for (int misses : {999, 1000}) {
        SCOPED_TRACE(misses);
        test::Project p("case1", "INCLUDE,LOOP\n");
        // Cards that answer nothing and hold no name (a name would be an error each).
        std::string inc;
        for (int k = 0; k < misses; ++k) inc += "0\n";
        test::write_file("DECKS/LOOP.INC", inc + "CFL=2\n");
        rt::TerminalRedirect term;
        double v = 0;
        const int status = stop_status([&] { ffld::readr("CFL", v); });
        EXPECT_EQ(test::count_of(term.output(), "MISSING DATA, NAME: CFL\n"), std::min(misses, 1000));
        if (misses < 1000) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(v, 2.0);
            continue;
        }
        EXPECT_EQ(status, 1);
        const std::string why = "NO ANSWER FOR CFL IN 1000 CARDS OF FILE DECKS/LOOP.INC - RUN ENDED";
        EXPECT_TRUE(term.output().ends_with(why + "\n *** RUN TERMINATED IN READR, SEE THE ERROR LISTING decks/case1.err: " + why + "\n"))
            << term.output().substr(term.output().size() - 300);
        rt::units().flush_all();
        EXPECT_TRUE(test::in_order(test::read_file("decks/case1.err"), {why, "TERMINATION OCCURED IN ROUTINE--READR"}));
    }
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
