// The element set and profile stores: creation, look-up and additions through the SETS level
// and through fset and fprof on single cards, the chains they build, their limits, and the
// data base's set membership over those chains.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"

namespace {

using bostra::ccon;
using bostra::cprofi;
using bostra::csetf;

// The elements of set K's chain in order (the last, empty entry left out).
std::vector<int> chain(int K) {
    std::vector<int> v;
    for (int e = csetf.ISHEAD(K); e != 0 && csetf.ISNEXT(e) != 0; e = csetf.ISNEXT(e)) v.push_back(csetf.ISELEM(e));
    return v;
}

std::vector<std::pair<int, int>> profile_chain(int K) {
    std::vector<std::pair<int, int>> v;
    for (int e = cprofi.IPHEAD(K); e != 0 && cprofi.IPNEXT(e) != 0; e = cprofi.IPNEXT(e))
        v.emplace_back(cprofi.IPELEM(e), cprofi.IPSIDE(e));
    return v;
}

struct ElementSets : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        bostra::csets();
        bostra::cprofs();
        ccon.NGELEM = 12;
    }
    struct Result {
        std::string terminal, listing, log;
    };
    // Runs SETS on the cards DECK (END added) from a project deck, the terminal answering go;
    // with TYPED the cards are typed at the terminal (each halt answered by a go line of DECK).
    Result genset(const std::string& deck, bool profiles_only = false, bool typed = false) {
        test::Project p("case1", typed ? "" : deck + "END\n");
        if (typed) ffld::cinout.IN = ffld::cinout.ITERM;
        ffld::iodati.INDENT = 1;
        rt::TerminalRedirect term(typed ? deck + "END\n" : test::go_lines(20));
        EXPECT_EQ(test::stop_status([profiles_only] { profiles_only ? bostra::genprof() : bostra::genset(); }), -1)
            << term.output();
        rt::units().flush_all();
        return {term.output(), test::read_file("decks/case1.err"), test::read_file("decks/case1.out")};
    }
    // fset or fprof on the single card CARD (SET=, ELSET= or PROFILE=, as a level takes it), the
    // value of its option (field IFIELD of the card).
    int select(const std::string& card, int IFIELD, int MODE, bool profile = false) {
        test::Project p("case1");
        EXPECT_TRUE(test::take_declared(card, test::kNamingOptions)) << card;
        EXPECT_EQ(ffld::taken().at(card.substr(0, card.find('='))) + 1, IFIELD) << card;
        const ffld::Value value = ffld::taken().value(card.substr(0, card.find('=')));
        rt::TerminalRedirect term(test::go_lines(2));
        int mode = MODE;
        EXPECT_EQ(test::stop_status([&] { profile ? bostra::fprof(value, mode) : bostra::fset(value, mode); }), -1);
        rt::units().flush_all();
        listing = test::read_file("decks/case1.err");
        return mode;
    }
    std::string listing;
};

TEST_F(ElementSets, AFreshStoreHoldsTheWholeMeshAsSetOne) {
    EXPECT_EQ(csetf.NSETS, 1);
    EXPECT_EQ(csetf.SETNAM(1), rt::Text8("MESH"));
    EXPECT_EQ(csetf.ISETC, 1);
    EXPECT_EQ(csetf.ISFREE, 1);
    EXPECT_EQ(csetf.ISHEAD(1), 0);
    EXPECT_EQ(cprofi.NPROF, 0);
    EXPECT_EQ(cprofi.IPROFC, 0);
    EXPECT_EQ(cprofi.IPFREE, 1);
}

TEST_F(ElementSets, AdditionsFillTheChainBehindItsHead) {
    const auto r = genset("ELSET=WALL\nADD,5,LOOP=3,STEP=2\n");
    EXPECT_EQ(csetf.NSETS, 2);
    EXPECT_EQ(csetf.SETNAM(2), rt::Text8("WALL"));
    EXPECT_EQ(csetf.ISHEAD(2), 1);
    for (int e = 1; e <= 3; ++e) EXPECT_EQ(csetf.ISELEM(e), 3 + 2 * e);
    EXPECT_EQ(csetf.ISNEXT(3), 4);
    EXPECT_EQ(csetf.ISNEXT(4), 0);
    EXPECT_EQ(csetf.ISELEM(4), 0);
    EXPECT_EQ(csetf.ISTAIL(2), 4);
    EXPECT_EQ(csetf.ISFREE, 5);
    EXPECT_EQ(csetf.ISHIGH, 5);
    EXPECT_EQ(csetf.ISETC, 1);  // END makes the whole mesh current
    EXPECT_EQ(r.listing, "");
    EXPECT_EQ(r.log, "   ELSET=WALL\n   ADD,5,LOOP=3,STEP=2\nEND\n");
}

TEST_F(ElementSets, SetsAndProfilesInterleaveTheirChains) {
    genset("ELSET=WALL\nADD,1\nPROFILE=TOP\nADD,2,SIDE=3,LOOP=2\nELSET=7\nADD,0\nADD,4,STEP=0,LOOP=2\n"
           "ELSET=WALL\nADD,9\nPROFILE=4\nADD,12,SIDE=1,LOOP=3,STEP=-5\n");
    EXPECT_EQ(csetf.NSETS, 4);
    EXPECT_EQ(chain(2), (std::vector<int>{1}));
    EXPECT_EQ(csetf.SETNAM(3), rt::Text8());  // ELSET=7 makes the next set, unnamed
    EXPECT_EQ(chain(3), (std::vector<int>{0, 4, 4}));
    EXPECT_EQ(chain(4), (std::vector<int>{9}));  // a second WALL
    EXPECT_EQ(cprofi.NPROF, 2);
    EXPECT_EQ(cprofi.PRFNAM(1), rt::Text8("TOP"));
    EXPECT_EQ(profile_chain(1), (std::vector<std::pair<int, int>>{{2, 3}, {3, 3}}));
    EXPECT_EQ(profile_chain(2), (std::vector<std::pair<int, int>>{{12, 1}, {7, 1}, {2, 1}}));
    EXPECT_EQ(cprofi.IPROFC, 2);  // END keeps the profile
    // A look-up of WALL finds the first.
    EXPECT_EQ(select("ELSET=WALL", 2, bostra::kSetLookup), 0);
    EXPECT_EQ(csetf.ISETC, 2);
    EXPECT_EQ(select("ELSET=3", 2, bostra::kSetLookup), 0);
    EXPECT_EQ(csetf.ISETC, 3);
}

TEST_F(ElementSets, CardsThatAddNothing) {
    // Before ELSET=, at a failed ELSET= and with a first field other than ADD, nothing is added.
    // Typed, such a card is still checked, but it is answered with the format and not logged.
    // An ADD card that holds words it does not take (SIDE in set mode, PROFILE=) is refused
    // whole, with the help halt: it neither adds nor makes a profile. (It used to make the
    // profile and name the rest; the cards are now read against their declarations.)
    auto r = genset("ADD,1\nELSET=25\ngo\nADD,2\nELSET=A\nCOUNT,3\nADD,5,SIDE=1,PROFILE=P\ngo\n", false, true);
    EXPECT_EQ(r.listing, "** INVALID SET NUMBER **\n*** UNKNOWN NAMES SIDE, PROFILE ***\n");
    EXPECT_EQ(csetf.ISFREE, 2);  // the head of A only
    EXPECT_EQ(chain(2), std::vector<int>{});
    EXPECT_EQ(cprofi.IPFREE, 1);
    EXPECT_EQ(cprofi.NPROF, 0);
    EXPECT_EQ(r.log, "   ADD,1\n   ADD,2\n   ELSET=A\nEND\n");
    // From the deck the card that is no addition is named with its line and not logged, and so
    // is the ADD card with the words it does not take.
    SetUp();
    r = genset("ADD,1\nELSET=25\nADD,2\nELSET=A\nCOUNT,3\nADD,5,SIDE=1,PROFILE=P\n");
    EXPECT_EQ(r.listing, "** INVALID SET NUMBER **\n LINE 2 OF decks/case1.com: ELSET=25\n"
                         "*** UNKNOWN COMMAND COUNT ***\n LINE 5 OF decks/case1.com: COUNT,3\n"
                         "*** UNKNOWN NAMES SIDE, PROFILE ***\n LINE 6 OF decks/case1.com: ADD,5,SIDE=1,PROFILE=P\n");
    EXPECT_EQ(chain(2), std::vector<int>{});
    EXPECT_EQ(cprofi.NPROF, 0);
    EXPECT_EQ(r.log, "   ADD,1\n   ADD,2\n   ELSET=A\nEND\n");
}

TEST_F(ElementSets, LookUpsAndTheirFailures) {
    genset("ELSET=WALL\nADD,1\n");
    struct Case {
        std::string card;
        int field;
        bool profile;
        int mode;
        int current;  // ISETC or IPROFC after the look-up
        std::string listing;
    };
    const Case cases[] = {
        {"ELSET=MESH", 2, false, 0, 1, ""},
        {"ELSET=WALL", 2, false, 0, 2, ""},
        {"ELSET=1", 2, false, 1, 1, "** UNKNOWN SET **\n"},
        {"ELSET=ROOF", 2, false, 1, 1, "** UNKNOWN SET **\n"},
        {"SET=0", 2, false, 1, 1, "** INVALID SET NUMBER **\n"},
        {"SET=21", 2, false, 1, 1, "** INVALID SET NUMBER **\n"},
        {"SET", 2, false, 1, 7, "** EXPECTING NAME OR NUMBER AFTER \"SET\"  **\n"},
        {"PROFILE=0", 2, true, 0, 0, ""},
        {"PROFILE=-1", 2, true, 1, 1, "** INVALID PROFILE  NUMBER **\n"},
        {"PROFILE=3", 2, true, 1, 1, "** UNKNOWN PROFILE **\n"},
        {"PROFILE=TOP", 2, true, 1, 1, "** UNKNOWN PROFILE **\n"},
        {"PROFILE", 2, true, 1, 0, "** EXPECTING NAME OR NUMBER AFTER \"PROFILE\"**\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        csetf.ISETC = 7;
        cprofi.IPROFC = 0;
        EXPECT_EQ(select(c.card, c.field, bostra::kSetLookup, c.profile), c.mode);
        EXPECT_EQ(c.profile ? cprofi.IPROFC : csetf.ISETC, c.current);
        EXPECT_EQ(listing, c.listing);
    }
}

TEST_F(ElementSets, AProfileKeywordWithoutANameNamesTheCurrentProfile) {
    genset("PROFILE=TOP\nPROFILE=2\n");
    for (const auto& [current, shown] : {std::pair<int, std::string>{1, "** WORKING ON PROFILE TOP\n"},
                                         std::pair<int, std::string>{2, "** WORKING ON PROFILE  2\n"}}) {
        test::Project p("case1");
        ffld::cinout.IN = ffld::cinout.ITERM;  // notices are shown at the terminal
        ASSERT_TRUE(test::take_declared("PROFILE", test::kNamingOptions));
        rt::TerminalRedirect term("");
        cprofi.IPROFC = current;
        int mode = bostra::kSetLookup;
        bostra::fprof(ffld::taken().value("PROFILE"), mode);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(term.output(), shown);
        EXPECT_EQ(cprofi.IPROFC, current);
    }
}

TEST_F(ElementSets, AdditionCardMessages) {
    struct Case {
        std::string cards, listing;
        int topic;
    };
    const Case cases[] = {
        {"ELSET=A\nADD,1,LOOP\n", "*** NO INDICE AFTER LOOP\n", 63},
        {"ELSET=A\nADD,1,STEP=X\n", " S  IS NOT DEFINED AFTER \"STEP\"\n", 64},
        {"ELSET=A\nADD\n", "*** STARTING ELEMENT NOT DEFINED\n", 66},
        {"ELSET=A\nADD,13\n", "*** STARTING ELEMENT NON EXISTENT\n", 65},
        {"ELSET=A\nADD,-1\n", "*** STARTING ELEMENT NON EXISTENT\n", 65},
        {"ELSET=A\nADD,10,LOOP=3,STEP=2\n", "** ELEMENT  14 NONEXISTENT\n", 67},
        {"ELSET=A\nADD,3,LOOP=3,STEP=-2\n", "** ELEMENT  -1 NONEXISTENT\n", 67},
        {"PROFILE=P\nADD,1\n", "** SIDE OPTION MISSING\n", 62},
        {"PROFILE=P\nADD,1,SIDE,LOOP=2\n", " J  IS NOT DEFINED AFTER \"SIDE\"\n", 61},
        // The side comes first in profile mode. (The word after a name whose value is missing is
        // taken as that value: ADD,1,LOOP,SIDE holds no SIDE of its own, and says that SIDE is
        // missing; here LOOP has a value.)
        {"PROFILE=P\nADD,1,LOOP=A,SIDE\n", " J  IS NOT DEFINED AFTER \"SIDE\"\n", 61},
        {"PROFILE=P\nADD,1,LOOP,SIDE\n", "** SIDE OPTION MISSING\n", 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        SetUp();
        const auto r = genset(c.cards);
        // The refusal places the card of the deck, its second line.
        const std::string card = c.cards.substr(c.cards.find('\n') + 1);
        EXPECT_EQ(r.listing, c.listing + " LINE 2 OF decks/case1.com: " + card);
        EXPECT_TRUE(rt::crunfail.FAILED);
        EXPECT_EQ(ffld::chelp.ITOPIC, c.topic);
        EXPECT_EQ(chain(2), std::vector<int>{});
        EXPECT_EQ(profile_chain(1), (std::vector<std::pair<int, int>>{}));
        EXPECT_EQ(test::count_of(r.log, "\n"), 2) << r.log;  // the ELSET= or PROFILE= card and END
    }
}

TEST_F(ElementSets, FullStoresRefuseAndStayAsTheyWere) {
    // Sets 2 to 20 take the heads 1 to 19; 981 additions to set 20 then fill the entries to
    // 1000. A card of two more is refused whole; the 21st set is refused.
    ccon.NGELEM = 2000;
    std::string cards;
    for (int k = 2; k <= 20; ++k) cards += "ELSET=S" + std::to_string(k) + "\n";
    auto r = genset(cards + "ADD,1,LOOP=980\nADD,1,LOOP=2\nADD,7\nELSET=LAST\n");
    EXPECT_EQ(r.listing, "*** TOO BIG: AT MOST 1000 ENTRIES IN ALL SETS ***\n LINE 21 OF decks/case1.com: ADD,1,LOOP=2\n"
                         "*** TOO BIG: AT MOST 20 SETS ***\n LINE 23 OF decks/case1.com: ELSET=LAST\n");
    EXPECT_EQ(csetf.NSETS, 20);
    EXPECT_EQ(csetf.ISFREE, 1001);
    EXPECT_EQ(chain(20).size(), 981u);
    EXPECT_EQ(chain(20).back(), 7);
    EXPECT_EQ(csetf.ISTAIL(20), 1000);
    EXPECT_FALSE(test::has(r.log, "LOOP=2")) << r.log;
    {
        test::Project p("case1");
        rt::TerminalRedirect term(test::go_lines(1));
        csetf.ISETC = 20;
        bostra::addset(8);
        rt::units().flush_all();
        EXPECT_EQ(test::read_file("decks/case1.err"), "*** TOO BIG: AT MOST 1000 ENTRIES IN ALL SETS ***\n");
    }
    EXPECT_EQ(chain(20).size(), 981u);
    EXPECT_EQ(csetf.ISFREE, 1001);
    // Twenty profiles, then their entries.
    cards.clear();
    for (int k = 1; k <= 20; ++k) cards += "PROFILE=P" + std::to_string(k) + "\n";
    r = genset(cards + "PROFILE=P21\nADD,1,SIDE=2,LOOP=480\nADD,1,SIDE=2,LOOP=2\n");
    EXPECT_EQ(cprofi.NPROF, 20);
    EXPECT_EQ(r.listing, "*** TOO BIG: AT MOST 20 PROFILES ***\n LINE 21 OF decks/case1.com: PROFILE=P21\n"
                         "*** TOO BIG: AT MOST  500 ENTRIES IN ALL PROFILES ***\n LINE 23 OF decks/case1.com: ADD,1,SIDE=2,LOOP=2\n");
    EXPECT_EQ(profile_chain(20).size(), 480u);
    EXPECT_EQ(cprofi.IPFREE, 501);
}

TEST_F(ElementSets, TheDataBaseFindsTheMembersOfTheChains) {
    genset("ELSET=A\nADD,2,LOOP=3,STEP=3\nELSET=B\nADD,1\nADD,12\nELSET=C\n");
    bostra::cdata.nrelin = 12;  // initial elements are their own ancestors
    const std::vector<std::set<int>> members{{2, 5, 8}, {1, 12}, {}};
    for (int k = 2; k <= 4; ++k) {
        csetf.ISETC = k;
        for (int nel = 1; nel <= 12; ++nel) {
            int in = -1;
            bostra::findst(nel, in);
            EXPECT_EQ(in, members[static_cast<std::size_t>(k - 2)].count(nel)) << k << " " << nel;
        }
    }
}

}  // namespace

namespace {

TEST_F(ElementSets, TheProfileLevelChecksAgainstTheDataBaseAndSaysEachThingOnce) {
    bostra::cdata.NRELEM = 8;
    test::Project p("case1");
    ffld::cinout.IN = ffld::cinout.ITERM;
    ffld::iodati.INDENT = 1;
    const std::string format = "*** FORMAT  ADD,I,SIDE=J,{LOOP=L},(STEP=S}\n";
    rt::TerminalRedirect term(
        "ADD,1,SIDE=1\ngo\nPROFILE=P\nADD,1,SIDE=1,LOOP\ngo\nADD,1,LOOP=2\ngo\nADD,1,SIDE\ngo\n"
        "ADD,1,SIDE=1,STEP\ngo\nADD,SIDE=1\ngo\nADD,9,SIDE=1\ngo\nADD,8,SIDE=1,LOOP=3,STEP=3\ngo\n"
        "ADD,8,SIDE=2\nEND\n");
    EXPECT_EQ(test::stop_status([] { bostra::genprof(); }), -1) << term.output();
    rt::units().flush_all();
    const std::vector<std::pair<std::string, std::string>> said{
        {"** NO PROFILE NAME DEFINED\n", "** FORMAT PROFILE=PROFILE-NAME\n"},
        {"*** NO INDICE AFTER LOOP\n", format},
        {"** SIDE OPTION MISSING\n", format},
        {" J  IS NOT DEFINED AFTER \"SIDE\"\n", format},
        {" S  IS NOT DEFINED AFTER \"STEP\"\n", format},
        {"*** STARTING ELEMENT NOT DEFINED\n", format},
        {"*** STARTING ELEMENT NON EXISTENT\n", format},
        {"** ELEMENT  14 NONEXISTENT\n", format},
    };
    std::vector<std::string> lines;
    std::string listing;
    for (const auto& [error, reminder] : said) {
        lines.push_back(error);
        lines.push_back(reminder);
        listing += error;
        EXPECT_EQ(test::count_of(term.output(), error), 1) << error;
    }
    EXPECT_TRUE(test::in_order(term.output(), lines)) << term.output();
    EXPECT_EQ(test::read_file("decks/case1.err"), listing);
    EXPECT_EQ(profile_chain(1), (std::vector<std::pair<int, int>>{{8, 2}}));
    EXPECT_EQ(cprofi.IPROFC, 0);
    EXPECT_EQ(test::read_file("decks/case1.out"), "   PROFILE=P\n   ADD,8,SIDE=2\nEND\n");
}

}  // namespace

namespace {

// The profile level bounds the starting element by the data base's elements and the sequence by
// the generated ones: a starting element between the two is the first one the sequence misses,
// whatever the step (a step of 0 divided the count by zero, a step of 3 named element 17 here).
TEST_F(ElementSets, TheProfileLevelNamesAStartingElementBeyondTheGeneratedOnes) {
    for (const std::string card : {"ADD,20,SIDE=1,STEP=0", "ADD,20,SIDE=1,LOOP=2,STEP=3", "ADD,20,SIDE=1,LOOP=2,STEP=-3"}) {
        SCOPED_TRACE(card);
        SetUp();
        bostra::cdata.NRELEM = 20;  // 12 generated
        const auto r = genset("PROFILE=P\n" + card + "\n", true);
        EXPECT_EQ(r.listing, "** ELEMENT  20 NONEXISTENT\n LINE 2 OF decks/case1.com: " + card + "\n");
        EXPECT_EQ(profile_chain(1), (std::vector<std::pair<int, int>>{}));
    }
}

}  // namespace
