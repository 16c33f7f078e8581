// Tests of the flow parameter dialogue: prompts, cards and echoes in order, the blocks it fills,
// the refusal of values that would make the gas constants infinite, and the shock file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/reader.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cmat2;
using bostra::cmat21;
using bostra::cshock;
using bostra::cshockr;
using bostra::ctip;

using test::kGamma;

const std::string kGasCards = "REYNOLD=1000\nRMACH=2\nTHETAINF=300\nTHETABOD=450\n";

class Matconv : public ::testing::Test {
protected:
    void SetUp() override {
        bostra::cmat2 = {};
        bostra::cmat21 = {};
        bostra::cshock = {};
        bostra::cshockr = {};
        bostra::ctip = {};
        bostra::matcone();
    }

    // Runs matconv in a project whose deck is DECK and whose terminal answers TERMINAL; the exit
    // status (-1 when it returns), with the terminal's output and the error listing.
    struct Run {
        int status;
        std::string out, err;
    };
    static Run run(const std::string& deck, const std::string& terminal = "") {
        test::Project p("case1", deck);
        rt::TerminalRedirect term(terminal);
        term.typed();  // what follows the deck is typed at the terminal
        const int status = test::stop_status([] { bostra::matconv(); });
        rt::units().flush_all();
        return {status, term.output(), test::read_file("decks/case1.err")};
    }
};

TEST_F(Matconv, AsksTheParametersInOrderAndFillsTheBlocks) {
    const Run r = run(kGasCards + "IMPSHOCK=0\nITIP=1\nXTIP=1.5\nYTIP=-0.5\nDXTIP=0.25\nDYTIP=0.125\n");
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" set REYNOLD=?, RMACH=?, THETAINF=?, THETABOD=?\n REYNOLD = 1000",
                                       "\n RMACH = 2", "\n THETAINF = 300", "\n THETABOD = 450",
                                       "\n IMPINGING SHOCK ? IMPSHOCK = 0/1\n IMPSHOCK = 0\n ITIP = 1\n XTIP = 1.5",
                                       "\n YTIP = -0.5", "\n DXTIP = 0.25", "\n DYTIP = 0.125"}))
        << r.out;
    EXPECT_EQ(cmat2.REYNOLD, 1000);
    EXPECT_EQ(cmat2.RMACH, 2);
    EXPECT_EQ(cmat2.THETAINF, 300);
    EXPECT_EQ(cmat2.THETABOD, 450);
    EXPECT_EQ(rt::fmt::real(cmat2.PRNUM), "0.7200000286102295");
    EXPECT_EQ(rt::fmt::real(bostra::cmat.GAMMA), "1.399999976158142");
    EXPECT_NEAR(cmat21.W(1), 0.7200000286102295 * 4 * (kGamma - 1), 1e-15);
    EXPECT_NEAR(cmat21.W(2), kGamma * (kGamma - 1) * 4, 1e-15);
    EXPECT_EQ(cmat21.W(3), 110.0 / 300);
    EXPECT_EQ(cmat21.W(4), 0.4);
    // No shock: a line far away with a zero state.
    EXPECT_EQ(cshock.IMPSHOCK, 0);
    const bostra::Cshockr neutral{0, 1, -1000000, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::tie(cshockr.ASHOCK, cshockr.BSHOCK, cshockr.CSHOCK, cshockr.RO21, cshockr.RMACH21, cshockr.THETA21,
                       cshockr.COSANG, cshockr.SINANG),
              std::tie(neutral.ASHOCK, neutral.BSHOCK, neutral.CSHOCK, neutral.RO21, neutral.RMACH21,
                       neutral.THETA21, neutral.COSANG, neutral.SINANG));
    EXPECT_EQ(ctip.XTIP, 1.5);
    EXPECT_EQ(ctip.YTIP, -0.5);
    EXPECT_EQ(ctip.DXTIP, 0.25);
    EXPECT_EQ(ctip.DYTIP, 0.125);

    // A second EXECUTE with ITIP = 0 keeps the box; another IMPSHOCK than 1 gives the neutral line.
    cshockr = {};
    const Run again = run(kGasCards + "IMPSHOCK=3\nITIP=0\n");
    ASSERT_EQ(again.status, -1) << again.out;
    EXPECT_EQ(ctip.XTIP, 1.5);
    EXPECT_EQ(ctip.DYTIP, 0.125);
    EXPECT_EQ(cshock.IMPSHOCK, 3);
    EXPECT_EQ(cshockr.CSHOCK, -1000000);
    EXPECT_EQ(cshockr.COSANG, 1);
    EXPECT_FALSE(test::has(again.out, "XTIP")) << again.out;
}

TEST_F(Matconv, AsksTheShockBelowAnImpingingShock) {
    const Run r = run(kGasCards +
                      "IMPSHOCK=1\nASHOCK=0.5\nBSHOCK=1\nCSHOCK=-2\nRO21=1.8\nRMACH21=0.9\nTHETA21=1.2\nANGLE=-0.25\n"
                      "ITIP=0\n");
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {" IMPSHOCK = 1\n SET COEFFICIENTS DEFINING POSITION OF SHOCK\n"
                                       " ASHOCK,BSHOCK,CSHOCK=?\n ASHOCK = 0.5\n BSHOCK = 1",
                                       "\n CSHOCK = -2", "\n SET RELATIVE DENSITY BELOW SHOCK, RO21=?\n RO21 = 1.8",
                                       "\n SET RELATIVE MACH # BELOW SHOCK, RMACH21=?\n RMACH21 = 0.9",
                                       "\n SET RELATIVE TEMPERATURE BELOW SHOCK,\n THETA21 = ?\n THETA21 = 1.2",
                                       "\n SET THE DIRECTION OF VELOCITY BELOW SHOCK\n ANGLE = ?\n ANGLE = -0.25",
                                       "\n ITIP = 0"}))
        << r.out;
    EXPECT_EQ(cshockr.ASHOCK, 0.5);
    EXPECT_EQ(cshockr.BSHOCK, 1);
    EXPECT_EQ(cshockr.CSHOCK, -2);
    EXPECT_EQ(cshockr.RO21, 1.8);
    EXPECT_EQ(cshockr.RMACH21, 0.9);
    EXPECT_EQ(cshockr.THETA21, 1.2);
    EXPECT_EQ(cshockr.COSANG, std::cos(-0.25));
    EXPECT_EQ(cshockr.SINANG, std::sin(-0.25));
}

// REYNOLD, RMACH or THETAINF of 0 or below would make the gas constants infinite: a deck run
// ends as for a missing keyword, the terminal is asked again.
TEST_F(Matconv, RefusesValuesThatMakeTheConstantsInfinite) {
    struct Case {
        const char* name;
        const char* value;
    };
    const std::vector<std::string> names = {"REYNOLD", "RMACH", "THETAINF"};
    for (const Case c : {Case{"REYNOLD", "0"}, Case{"RMACH", "0"}, Case{"THETAINF", "0"}, Case{"REYNOLD", "-1000"},
                         Case{"RMACH", "-2"}, Case{"THETAINF", "-300"}}) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        std::string deck;
        for (const std::string& n : names)
            deck += n + "=" + (n == c.name ? std::string(c.value) : n == "REYNOLD" ? "1000" : n == "RMACH" ? "2" : "300") +
                    "\n";
        deck += "THETABOD=450\nIMPSHOCK=0\nITIP=0\n";
        const Run r = run(deck);
        EXPECT_EQ(r.status, 1);
        const std::string refusal =
            std::string(c.name) + " = " + rt::fmt::real(std::stod(c.value)) + " IS TOO SMALL: IT MUST BE ABOVE 0.0";
        EXPECT_TRUE(test::has(r.out, refusal)) << r.out;
        EXPECT_FALSE(test::has(r.out, "IMPINGING SHOCK")) << r.out;
        EXPECT_TRUE(test::has(r.err, "TERMINATION OCCURED IN ROUTINE--READR")) << r.err;
    }
    // At the terminal (the deck is empty): asked again until the value is above 0.
    const Run r = run("", "REYNOLD=0\nREYNOLD=100\nRMACH=-1\nRMACH=0\nRMACH=0.5\nTHETAINF=0\nTHETAINF=90\n"
                          "THETABOD=90\nIMPSHOCK=0\nITIP=0\n");
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(test::in_order(r.out, {"REYNOLD = 0.0 IS TOO SMALL", " REYNOLD = 100", "RMACH = -1.0 IS TOO SMALL",
                                       "RMACH = 0.0 IS TOO SMALL", " RMACH = 0.5", "THETAINF = 0.0 IS TOO SMALL",
                                       " THETAINF = 90"}))
        << r.out;
    EXPECT_EQ(cmat2.REYNOLD, 100);
    EXPECT_EQ(cmat2.RMACH, 0.5);
    EXPECT_EQ(cmat2.THETAINF, 90);
    EXPECT_TRUE(std::isfinite(cmat21.W(3)));
}

// IMPSHOCK = 2 reads one integer from the file named on the NFILE card and uses nothing of it;
// a missing file is not created, and it or a file without an integer is reported, and the run
// goes on.
TEST_F(Matconv, ShockFileIsOnlyRead) {
    struct Case {
        const char* content;  // nullptr: no file
        bool reported;
    };
    for (const Case c : {Case{"17\n", false}, Case{nullptr, true}, Case{"seventeen\n", true}, Case{"", true}}) {
        SCOPED_TRACE(c.content ? c.content : "(none)");
        test::Project p("case1", kGasCards + "IMPSHOCK=2\nNFILE=shockf\nITIP=0\n");
        if (c.content) test::write_file("SHOCKF", c.content);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { bostra::matconv(); }), -1);
        EXPECT_TRUE(test::has(term.output(), " NFILE = SHOCKF")) << term.output();
        EXPECT_EQ(test::has(term.output(), "NFILE = SHOCKF - THE RUN GOES ON WITHOUT IT"), c.reported) << term.output();
        EXPECT_EQ(std::filesystem::exists("SHOCKF"), c.content != nullptr);
        EXPECT_FALSE(rt::units().is_open(27));
        EXPECT_EQ(cshock.IMPSHOCK, 2);
        EXPECT_EQ(cshockr.CSHOCK, -1000000);
    }
}

}  // namespace
