// Machine constants and the framed error reports with their levels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "narvel/infinite/amach.hpp"
#include "narvel/infinite/ermsg.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using test::stop_status;

// The frame line of a report: one blank, then 72 dollar signs. It stands both above and below the
// message.
const std::string kRule = " " + std::string(72, '$');

// Zeroes the machine tables and the error state before each test, so that neither filled tables
// nor a level offset from an earlier test can carry over.
struct Fresh : ::testing::Test {
    void SetUp() override {
        narvel::cmach = {};
        narvel::m77err = {};
        narvel::cerlev = {};
    }
};

using MachineConstants = Fresh;
using ErrorReports = Fresh;

TEST_F(MachineConstants, EveryEntryOfTheTables) {
    // The first call fills the tables itself.
    EXPECT_EQ(narvel::d1mach(4), std::ldexp(1.0, -52));
    // This is 1 + 2^-52, the next double above 1. SetUp zeroed it, so it is checked only after a
    // d1mach call.
    EXPECT_EQ(narvel::cmach.TEST, 1.0000000000000002);
    // The indices count from 1, so entry i is at i - 1 here. The integer entries tie in with the
    // real ones: base 2 with least exponent -125 gives 2^(-125 - 1) = 2^-126, the first float
    // entry, and -1021 gives 2^-1022.
    const int imach[16] = {5, 6, 7, 6, 32, 4, 2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(narvel::i1mach(i), imach[i - 1]) << i;
    const double dmach[5] = {2.2250738585072014e-308, 1.7976931348623157e+308, 1.1102230246251565e-16,
                             2.220446049250313e-16, 0.3010299956639812};
    const float rmach[5] = {1.1754943508222875e-38f, 3.4028234663852886e+38f, 5.960464477539063e-08f,
                            1.1920928955078125e-07f, 0.30103001f};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(narvel::d1mach(i), dmach[i - 1]) << i;
        EXPECT_EQ(narvel::r1mach(i), rmach[i - 1]) << i;
    }
    // Powers of two check the decimal literals above independently of how they were typed.
    EXPECT_EQ(narvel::d1mach(1), std::ldexp(1.0, -1022));
    EXPECT_EQ(narvel::d1mach(3), std::ldexp(1.0, -53));
    EXPECT_EQ(narvel::r1mach(1), std::ldexp(1.0f, -126));
    EXPECT_EQ(narvel::r1mach(3), std::ldexp(1.0f, -24));
    EXPECT_EQ(static_cast<double>(narvel::r1mach(4)), std::ldexp(1.0, -23));
}

TEST_F(MachineConstants, AmachReachesAllThreeTables) {
    int i1 = -7;
    float r1 = -7;
    double d1 = -7;
    // The first argument picks the table and with it the output that is written: 0 the integers, 1
    // the floats, 2 the doubles. Index 17 is accepted here and gives 0, although i1mach itself
    // stops on 17.
    narvel::amach(0, 17, i1, r1, d1);
    EXPECT_EQ(i1, 0);
    narvel::amach(0, 9, i1, r1, d1);
    EXPECT_EQ(i1, 2147483647);
    narvel::amach(1, 2, i1, r1, d1);
    EXPECT_EQ(r1, 3.4028234663852886e+38f);
    narvel::amach(2, 5, i1, r1, d1);
    EXPECT_EQ(d1, 0.3010299956639812);
    // -1 also delivers its result in d1, with the same value as d1mach(4).
    narvel::amach(-1, 4, i1, r1, d1);
    EXPECT_EQ(d1, std::ldexp(1.0, -52));
}

TEST_F(MachineConstants, BadIndicesStop) {
    struct Case {
        // One pointer type serves all three functions. The casts to int only fit the real-valued
        // ones to it; no result is looked at, since each call has to stop.
        int (*call)(int);
        int index;
        const char* out;
    };
    const Case cases[] = {
        {[](int i) { return static_cast<int>(narvel::d1mach(i)); }, 0, " D1MACH.. Bad argument: I = 0\nD1MACH error\n"},
        {[](int i) { return static_cast<int>(narvel::d1mach(i)); }, 6, " D1MACH.. Bad argument: I = 6\nD1MACH error\n"},
        {[](int i) { return static_cast<int>(narvel::r1mach(i)); }, 6, " R1MACH.. Bad argument: I = 6\nR1MACH error\n"},
        {[](int i) { return static_cast<int>(narvel::r1mach(i)); }, -1, " R1MACH.. Bad argument: I = -1\nR1MACH error\n"},
        {narvel::i1mach, 17, " I1MACH.. Bad argument: I = 17\nI1MACH error\n"},
        {narvel::i1mach, 0, " I1MACH.. Bad argument: I = 0\nI1MACH error\n"},
    };
    for (const auto& c : cases) {
        // A new redirect for each case, so the output compared holds that one message alone.
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([&] { c.call(c.index); }), 1) << c.out;
        EXPECT_EQ(term.output(), c.out);
    }
    // amach does not read past its tables either.
    rt::TerminalRedirect term;
    int i1 = 0;
    float r1 = 0;
    double d1 = 0;
    // 18 is the first index past the integers, as 17 still passes above; 6 is the first past the
    // five doubles. Both messages collect in the same redirect.
    EXPECT_EQ(stop_status([&] { narvel::amach(0, 18, i1, r1, d1); }), 1);
    EXPECT_EQ(stop_status([&] { narvel::amach(2, 6, i1, r1, d1); }), 1);
    EXPECT_EQ(term.output(), " AMACH.. Bad argument: I = 18\nAMACH error\n AMACH.. Bad argument: I = 6\nAMACH error\n");
}

TEST_F(MachineConstants, ArithmeticProbes) {
    double y = -1;
    // The negative arguments come out as (X + 1) + X: -0.25 gives 0.75 - 0.25 = 0.5, and -2 gives
    // -1 - 2 = -3.
    narvel::amtest(y, -0.25);
    EXPECT_EQ(y, 0.5);
    narvel::amtest(y, 3);
    EXPECT_EQ(y, 0);
    narvel::amtest(y, 0);  // (0 + 1) + 0 - 1 is 0
    EXPECT_EQ(y, 0);
    narvel::amtest(y, -2);
    EXPECT_EQ(y, -3);
    EXPECT_EQ(narvel::amsub1(3), 2);
}

TEST_F(ErrorReports, TheFramedPrecisionReport) {
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] {
                  // The '.' closes the report, and level 2 then stops the run with status 1. The
                  // value is 2^53, which must be printed with all its digits; the error number is
                  // right-aligned in five columns.
                  narvel::derm1("DCOSPX", 1, 2, "No precision because ABS(X) is too large", "X", 9007199254740992.0,
                                '.');
              }),
              1);
    EXPECT_EQ(term.output(), " \n" + kRule + "\n SUBPROGRAM DCOSPX REPORTS ERROR NO.    1\n" +
                                 " No precision because ABS(X) is too large\n   X = 9007199254740992.0\n" + kRule +
                                 "\n \n");
    EXPECT_EQ(narvel::m77err.LEVEFF, 2);
}

TEST_F(ErrorReports, Levels) {
    rt::TerminalRedirect term;
    // Level -2 is silent, and so is a value line of it.
    narvel::ermsg("ROUT", 3, -2, "NOT SHOWN", ',');
    narvel::derv1("V", 1.5, ',');
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(narvel::m77err.LEVEFF, -2);
    int L = 0;
    narvel::erlget(L);
    EXPECT_EQ(L, -2);

    // Levels -1 to 1 print and go on.
    narvel::ermsg("ROUT", 12, 1, "A WARNING", '.');
    EXPECT_EQ(term.output(), " \n" + kRule + "\n SUBPROGRAM ROUT REPORTS ERROR NO.   12\n A WARNING\n" + kRule + "\n \n");
    term.clear_output();

    // After ermset(-3) a level-2 message is printed in full and the run goes on.
    narvel::ermset(-3);
    EXPECT_EQ(narvel::m77err.LEVOFF, -3);
    // The offset is added to the level: 2 - 3 = -1, which prints but does not stop, hence the
    // status -1.
    EXPECT_EQ(stop_status([] { narvel::ermsg("ROUT", 2, 2, "LOWERED", '.'); }), -1);
    EXPECT_EQ(narvel::m77err.LEVEFF, -1);
    EXPECT_EQ(term.output(), " \n" + kRule + "\n SUBPROGRAM ROUT REPORTS ERROR NO.    2\n LOWERED\n" + kRule + "\n \n");
    term.clear_output();

    // After ermset(1) a level-1 message stops at its end.
    narvel::ermset(1);
    EXPECT_EQ(stop_status([] { narvel::ermsg("ROUT", 4, 1, "RAISED", '.'); }), 1);
    // 1 + 1 = 2, the level that stops.
    EXPECT_EQ(narvel::m77err.LEVEFF, 2);
    EXPECT_NE(term.output().find(" RAISED\n" + kRule + "\n \n"), std::string::npos);
    term.clear_output();
    // Without its end mark a message does not stop: the value line ends it.
    EXPECT_EQ(stop_status([] { narvel::derm1("ROUT", 4, 1, "RAISED", "Y", 0.25, ','); }), -1);
    // The offset 1 is still in force, so the open message has level 2. Its state outlives the
    // first stop_status call, and the '.' here both draws the closing rule and makes the stop.
    EXPECT_EQ(stop_status([] { narvel::derv1("Z", -3.0, '.'); }), 1);
    EXPECT_NE(term.output().find("   Y = 0.25\n   Z = -3.0\n" + kRule), std::string::npos);

    // erlset and erlget; a later message overwrites the level.
    narvel::erlset(5);
    narvel::erlget(L);
    EXPECT_EQ(L, 5);
    // Level 0 is not shifted by the offset: with -10 in force erlget still gives 0, neither -10
    // nor the 5 set before.
    narvel::ermset(-10);
    narvel::ermsg("ROUT", 1, 0, "X", ',');
    narvel::erlget(L);
    EXPECT_EQ(L, 0);
}

}  // namespace
