// What mode keeps of "config.sys": the interaction mode, the display and the customised
// problems, read from files in a temporary directory.
#include <gtest/gtest.h>

#include <string>

#include "bostra/menus/main/mode.hpp"
#include "support/project.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/stop_status.hpp"

namespace {

using bostra::custo;

// A name record: NAME in columns 1 to 8, MIDDLE in columns 9 to 40, TAIL from column 41 on.
std::string record(const std::string& name, const std::string& middle, const std::string& tail) {
    // Both resize calls cut as well as pad, so the columns hold whatever the lengths: the name
    // ABCDEFGHIJ leaves ABCDEFGH in columns 1 to 8, and a middle part running past column 40 loses
    // its end. The tail is neither cut nor padded.
    std::string r = name;
    r.resize(8, ' ');
    r += middle;
    r.resize(40, ' ');
    return r + tail + "\n";
}

// Each test gets a fresh directory, terminal and set of blocks, because mode leaves its results in
// global blocks that would otherwise carry over. The destructor body runs before the members are
// destroyed, so the units are closed while the directory object still exists.
struct ModeTest : ::testing::Test {
    test::TempDir dir;
    rt::TerminalRedirect term{test::go_lines(6)};
    ModeTest() {
        test::reset_ffld_blocks();
        bostra::reset_run_state();
        ffld::unitno();
    }
    ~ModeTest() override { rt::units().close_all(); }
    // Replaces config.sys with the given text and runs mode on it. The result is -1 when mode
    // comes back by itself and the stop status, 1 in these tests, when it ends the run.
    int read(const std::string& config) {
        test::write_file("config.sys", config);
        return test::stop_status([] { bostra::mode(); });
    }
};

TEST_F(ModeTest, CompleteFileWithTwoProblems) {
    // Each problem takes two records, the name record and then its keywords. Two equations need 2
    // x 2 = 4 COUPLE values, one equation needs a single value.
    ASSERT_EQ(read("MODE,MENU\nDISPLAY,COLOR,NODE=MyHost12\nCUSTOM,2\n" + record("FLOW", "", "Euler flow") +
                   "EQUATION=2,SYMMETRIC=1,COUPLE=1,2,3,4\n" + record("DIFF", "", "diffusion") +
                   "COUPLE=-7,SYMMETRIC=2,EQUATION=1\n"),
              -1);
    EXPECT_EQ(bostra::cmode.MODE, 1);
    EXPECT_EQ(bostra::machine.MACHINE, 1);
    EXPECT_EQ(bostra::display.IDISP, 1);
    EXPECT_EQ(bostra::display.NODE.view(), "myhost12    ");  // the word keeps 8 characters
    EXPECT_EQ(custo.nstd, 2);
    ASSERT_EQ(custo.ncust, 2);
    EXPECT_EQ(custo.name(1).view(), "FLOW    ");
    EXPECT_EQ(custo.desc(1).trimmed(), "Euler flow");
    EXPECT_EQ(custo.neq(1), 2);
    EXPECT_EQ(custo.isym(1), 1);
    // The coupling matrix is given row by row.
    EXPECT_EQ(custo.couple(1, 1, 1), 1);
    EXPECT_EQ(custo.couple(1, 1, 2), 2);
    EXPECT_EQ(custo.couple(1, 2, 1), 3);
    EXPECT_EQ(custo.couple(1, 2, 2), 4);
    // The keywords may come in any order.
    EXPECT_EQ(custo.name(2).view(), "DIFF    ");
    EXPECT_EQ(custo.neq(2), 1);
    EXPECT_EQ(custo.isym(2), 2);
    // With one equation the table has one entry, and its minus sign is kept.
    EXPECT_EQ(custo.couple(2, 1, 1), -7);
    // Back at the terminal, with the file closed.
    EXPECT_EQ(ffld::cinout.IN, ffld::cinout.ITERM);
    EXPECT_FALSE(rt::units().is_open(ffld::cinout.ICONF));
}

TEST_F(ModeTest, RepeatedLinesTheLastCountsAndMonoBeatsColor) {
    // The first two MODE lines contain MENU and would give 1; only the last, with COMMAND alone,
    // gives 0. The second DISPLAY line likewise replaces the first as a whole, so HOSTA does not
    // keep IDISP at 1.
    ASSERT_EQ(read("MODE,MENU\nDISPLAY,COLOR,NODE=HOSTA\nMODE,COMMAND,MENU\nMODE,COMMAND\n"
                   "DISPLAY,MONO,COLOR\nCUSTOM,0\n"),
              -1);
    EXPECT_EQ(bostra::cmode.MODE, 0);
    EXPECT_EQ(bostra::machine.MACHINE, 0);
    EXPECT_EQ(bostra::display.IDISP, 0);  // the last DISPLAY line names no node
    EXPECT_EQ(custo.ncust, 0);
}

TEST_F(ModeTest, MenuIsLookedForBeforeCommand) {
    ASSERT_EQ(read("MODE,COMMAND,MENU\nDISPLAY,COLOR\nCUSTOM,0\n"), -1);
    EXPECT_EQ(bostra::cmode.MODE, 1);
    EXPECT_EQ(bostra::machine.MACHINE, 1);
}

TEST_F(ModeTest, DescriptionIsTheRightmostFortyOfTheRecord) {
    // The description comes from columns 41 to 80. Text in the middle columns does not count, and
    // the 43-character tail puts its last three letters in columns 81 to 83, where they are
    // dropped.
    ASSERT_EQ(read("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,2\n" + record("ABCDEFGHIJ", "only in the middle", "") +
                   "EQUATION=1,SYMMETRIC=1,COUPLE=1\n" + record("P2", "middle", std::string(40, 'x') + "cut") +
                   "EQUATION=1,SYMMETRIC=1,COUPLE=1\n"),
              -1);
    EXPECT_EQ(custo.name(1).view(), "ABCDEFGH");
    EXPECT_TRUE(custo.desc(1).blank());
    EXPECT_EQ(custo.desc(2).view(), std::string(40, 'x'));
}

TEST_F(ModeTest, ValuesAreTruncatedTowardZero) {
    // The counts are truncated before they are used: 1.9 means one problem and 2.7 means two
    // equations, hence four COUPLE values. The negative values tell truncation from rounding down,
    // since -1.5 gives -1 and -2.9 gives -2.
    ASSERT_EQ(read("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1.9\n" + record("P", "", "") +
                   "EQUATION=2.7,SYMMETRIC=-1.5,COUPLE=1.9,-2.9,0.5,3\n"),
              -1);
    EXPECT_EQ(custo.ncust, 1);
    EXPECT_EQ(custo.neq(1), 2);
    EXPECT_EQ(custo.isym(1), -1);
    EXPECT_EQ(custo.couple(1, 1, 1), 1);
    EXPECT_EQ(custo.couple(1, 1, 2), -2);
    EXPECT_EQ(custo.couple(1, 2, 1), 0);
    EXPECT_EQ(custo.couple(1, 2, 2), 3);
}

TEST_F(ModeTest, CommentsAndBlankLinesAreSkippedAndTheReadingEndsAfterTheProblems) {
    ASSERT_EQ(read("# bostra\n\n  MODE , COMMAND   # trailing note\n$ also a comment\nDISPLAY=MONO\nCUSTOM,0\n"
                   "MODE\nanything at all ,,, 1..2\n"),
              -1);
    EXPECT_EQ(bostra::cmode.MODE, 0);
    EXPECT_EQ(term.output().find("FAKE HELP"), std::string::npos);  // nothing after CUSTOM was read
}

TEST_F(ModeTest, ALineThatIsNoneOfTheThreeEndsTheReading) {
    // DISPLAY and CUSTOM do stand in the file, but behind the unknown line, so both are reported
    // missing.
    EXPECT_EQ(read("MODE,COMMAND\nOTHER\nDISPLAY,MONO\nCUSTOM,0\n"), 1);
    EXPECT_NE(term.output().find("** NODE OPTION MISSING         **"), std::string::npos);
    EXPECT_NE(term.output().find("** CUSTOM OPTION MISSING       **"), std::string::npos);
}

TEST_F(ModeTest, OversizedTablesAreRefusedBeforeAnythingIsStored) {
    std::string eleven;
    for (int i = 1; i <= 11; ++i) eleven += record("P" + std::to_string(i), "", "") + "EQUATION=1,SYMMETRIC=1,COUPLE=1\n";
    EXPECT_EQ(read("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,11\n" + eleven), 1);
    EXPECT_EQ(custo.ncust, 0);
    EXPECT_NE(term.output().find("** NUMBER OF CUSTOMIZED PROBLEMS MUST BE 0 TO 10 **"), std::string::npos);
    // Ten problems fit.
    bostra::reset_run_state();
    // Cutting at the start of the P11 name record also removes the keyword record after it, which
    // leaves ten complete problems.
    std::string ten = eleven.substr(0, eleven.rfind(record("P11", "", "")));
    EXPECT_EQ(read("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,10\n" + ten), -1);
    EXPECT_EQ(custo.ncust, 10);
    EXPECT_EQ(custo.name(10).view(), "P10     ");
}

TEST_F(ModeTest, FourEquationsFillTheCouplingTable) {
    std::string couple;
    // Each value brings its own leading comma, so the string can follow the word COUPLE directly.
    for (int v = 1; v <= 16; ++v) couple += "," + std::to_string(v);
    ASSERT_EQ(read("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n" + record("P", "", "") +
                   "EQUATION=4,SYMMETRIC=1,COUPLE" + couple + "\n"),
              -1);
    // Values 1 to 16 given row by row put 4 * (J - 1) + K at row J, column K; for example J = 2, K
    // = 3 holds 7.
    for (int J = 1; J <= 4; ++J)
        for (int K = 1; K <= 4; ++K) EXPECT_EQ(custo.couple(1, J, K), 4 * (J - 1) + K);
    bostra::reset_run_state();
    EXPECT_EQ(read("MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n" + record("P", "", "") +
                   "EQUATION=5,SYMMETRIC=1,COUPLE" + couple + "\n"),
              1);
    EXPECT_NE(term.output().find("** NUMBER OF EQUATIONS MUST BE 1 TO 4 **"), std::string::npos);
}

TEST_F(ModeTest, FaultsInMenuModeAreShownOnTheTerminal) {
    // Only the DISPLAY line is left out, so the missing node option is what ends the run.
    EXPECT_EQ(read("MODE,MENU\nCUSTOM,0\n"), 1);
    const std::string out = term.output();
    EXPECT_NE(out.find("** NODE OPTION MISSING         **"), std::string::npos) << out;
    EXPECT_NE(out.find("** FATAL ERROR:       ERROR IN CONFIG FILE **"), std::string::npos);
    EXPECT_NE(out.find("** CHECK FILE AND RESTART PROGRAM          **"), std::string::npos);
}

}  // namespace
