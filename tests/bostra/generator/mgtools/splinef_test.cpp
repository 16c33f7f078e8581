// The point files of ARC: the points placed by the frame's origin and angle, and the files that
// cannot be used.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "bostra/generator/mgtools/mgtools.hpp"
#include "runtime/stop.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"

namespace {

struct Read {
    int n = -7, iok = -7;
    rt::Arr2<double, 100, 2> xy;
    std::string terminal;
};

// ARC's FILE=name, as the level declares it.
constexpr ffld::Field kFileName[] = {{"FILE", ffld::Declared{ffld::ValueKind::word, {}, ffld::Empty::refused, {}, false}}};
constexpr ffld::Option kFileOption[] = {{"FILE", kFileName}};

// splinef on the card "ARC,FILE=<NAME>" with the frame (X0, Y0) and angle A (radians).
Read read(const std::string& NAME, double X0 = 0, double Y0 = 0, double A = 0) {
    EXPECT_TRUE(test::take_declared("ARC,FILE=" + NAME, kFileOption)) << NAME;
    Read r;
    r.xy.fill(-99.0);
    rt::TerminalRedirect term(test::go_lines(1));
    bostra::splinef(ffld::taken().value("FILE"), r.n, r.xy.view(), {X0, Y0}, A, r.iok);
    r.terminal = term.output();
    return r;
}

// The file's numbers are free format: D as an exponent letter, numerals of any length.
TEST(Splinef, NumbersAreReadInFreeFormat) {
    test::Project p;
    test::write_file("data/free", "2\n1D3 -2.5d-1\n0.12345678901234567890123456789012345678901234567890123456789 1E2\n");
    const Read r = read("FREE");
    EXPECT_EQ(r.iok, 1) << r.terminal;
    EXPECT_EQ(r.xy(1, 1), 1000.0);
    EXPECT_EQ(r.xy(1, 2), -0.25);
    EXPECT_DOUBLE_EQ(r.xy(2, 1), 0.123456789012345678);
    EXPECT_EQ(r.xy(2, 2), 100.0);
}

TEST(Splinef, PointsComeTurnedAndMovedByTheFrame) {
    test::Project p;
    // The name is taken in lower case; values over lines and separated by commas alike.
    test::write_file("data/pts", "3\n1 0\n0,2\n-1\n1\n");
    const Read plain = read("PTS");
    EXPECT_EQ(plain.n, 3);
    EXPECT_EQ(plain.iok, 1);
    EXPECT_EQ(plain.terminal, "");
    const double want[3][2] = {{1, 0}, {0, 2}, {-1, 1}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(plain.xy(i, 1), want[i - 1][0]);
        EXPECT_EQ(plain.xy(i, 2), want[i - 1][1]);
    }
    // Turned by 30 degrees about the origin, then moved to (10, -5).
    const double a = std::acos(-1.0) / 6;
    const Read turned = read("PTS", 10, -5, a);
    for (int i = 1; i <= 3; ++i) {
        const double u = want[i - 1][0], v = want[i - 1][1];
        EXPECT_NEAR(turned.xy(i, 1), 10 + u * std::cos(a) - v * std::sin(a), 1e-15);
        EXPECT_NEAR(turned.xy(i, 2), -5 + u * std::sin(a) + v * std::cos(a), 1e-15);
        // Distances between the points are kept.
    }
    EXPECT_NEAR(std::hypot(turned.xy(1, 1) - turned.xy(2, 1), turned.xy(1, 2) - turned.xy(2, 2)), std::sqrt(5.0), 1e-14);
}

TEST(Splinef, FilesThatCannotBeUsedAreReportedAndChangeNothing) {
    test::Project p;
    std::string many = "101\n";
    for (int i = 0; i < 101; ++i) many += std::to_string(i) + " 0\n";
    test::write_file("data/short", "3\n1 0\n2 0\n");
    test::write_file("data/word", "3\n1 0\nA 0\n1 1\n");
    test::write_file("data/nocount", "X\n");
    test::write_file("data/huge", "3\n1 0\n2 0\n3 1E999\n");
    test::write_file("data/many", many);
    std::filesystem::create_directories("data/folder");
    struct Case {
        std::string name, message;
    };
    // The message names the file and what is wrong with it.
    const Case cases[] = {
        {"MISSING", " ERROR READING FILE data/missing: No such file or directory\n"},
        {"SHORT", " ERROR READING FILE data/short: POINT 3: THE FILE ENDS\n"},
        {"WORD", " ERROR READING FILE data/word: POINT 2: expected a number, found 'A' (LINE 3)\n"},
        {"HUGE", " ERROR READING FILE data/huge: POINT 3: expected a number, found '1E999' (LINE 4)\n"},
        {"NOCOUNT", " ERROR READING FILE data/nocount: THE NUMBER OF POINTS: expected an integer, found 'X'\n"},
        {"FOLDER", " ERROR READING FILE data/folder: is a directory\n"},
        {"MANY", " ERROR READING FILE data/many: THE FILE HOLDS 101 POINTS, NOT 0 TO 100\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::crunfail = {};
        const Read r = read(c.name);
        EXPECT_EQ(r.n, -7);
        EXPECT_EQ(r.iok, -7);
        // The message alone, then its halt; the run will end with status 1.
        EXPECT_EQ(r.terminal, c.message + "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n");
        EXPECT_EQ(ffld::chelp.ITOPIC, 0);
        EXPECT_TRUE(rt::crunfail.FAILED);
    }
    rt::crunfail = {};
    // Points read before the fault stay.
    EXPECT_EQ(read("SHORT").xy(2, 1), 2.0);
    EXPECT_FALSE(std::filesystem::exists("data/missing"));
    EXPECT_FALSE(rt::units().is_open(ffld::cinout.IINC));
}

}  // namespace
