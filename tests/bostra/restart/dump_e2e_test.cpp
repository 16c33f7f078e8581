// The STORAGE menu as a user meets it: bostra RECOVERs a dump written by another process and
// SAVEs the same bytes, in both forms; FILE= names data/NAME and leaves the project's dump
// alone; refused files and failed saves give their messages and the menu goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "dump_fixture.hpp"
#include "dump_reader.hpp"
#include "runtime/units.hpp"
#include "support/bostra_blocks.hpp"
#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace {

using namespace bostra;  // NOLINT: the blocks by their names
using test::count_of;
using test::has;

bool save(const std::string& name, int form) {
    ciunfor.IUNFOR = form;
    return dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
}

bool recover(const std::string& name, int form) {
    ciunfor.IUNFOR = form;
    return dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
}

// In this process: a refined mesh with values, saved and recovered once, then saved as
// data/TEST (unformatted) and data/TXTREF (text).
void write_reference_dumps() {
    test::reset_bostra_blocks();
    test::reset_dump_blocks();
    ceqsys.MAXNREQNS = 4;
    auto mesh = test::BostraMesh::lshape(1, {2, 2, 6, 21});
    mesh.hand_over();
    std::mt19937 rng(21);
    mesh.refine_randomly(rng, 12);
    test::fill_dump_values(rng);
    ASSERT_TRUE(save("data/FIRST", 0));
    ASSERT_TRUE(recover("data/FIRST", 0));
    ASSERT_TRUE(save("data/TEST", 0));
    ASSERT_TRUE(save("data/TXTREF", 1));
    std::filesystem::remove("data/FIRST");
}

const std::string kStart = "case1\nSTANDARD\nHEAT\nSTORAGE\n";
const std::string kLeave = "END\nEND\nEND\nEND\n";

TEST(StorageMenu, SaveAndRecoverAtTheTerminal) {
    test::BostraDir dir;
    write_reference_dumps();
    const std::string ref = test::read_file("data/TEST");
    std::string big = ref;
    const double six_hundred = 600;
    std::memcpy(big.data() + 16, &six_hundred, 8);  // item 3: the initial elements
    test::write_file("data/BIG", big);
    test::write_file("data/CUT", ref.substr(0, ref.size() / 2));
    test::write_file("data/case1.sav", "the project's own dump");

    auto r = test::run_program(test::bostra_exe(),
                               kStart +
                                   "XYZ\nSAVE,FILE=123\ngo\nRECOVER,FILE=TEST\nSAVE,FILE=COPY\n"
                                   "SAVE,UNFORM,FILE=TXT\nRECOVER,UNFORM,FILE=TXT\nSAVE,FILE=TXT2,UNFORM\n"
                                   "RECOVER,FILE=TEST\nRECOVER,FILE=BIG\ngo\nRECOVER,FILE=CUT\ngo\ngo\n"
                                   "RECOVER,UNFORM,FILE=TEST\ngo\ngo\ngo\nRECOVER,FILE=NONE\ngo\ngo\n"
                                   "SAVE,FILE=POST\n" +
                                   kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::in_order(
        r.out, {" OPTIONS ARE:\n \nSAVE,{FILE=FILENAME}    SAVE DATA STRUCTURE\n"
                "RECOVER,{FILE=FILENAME} RECOVER DATA STRUCTURE\nEND,{FILE=FILENAME}     END OF MODULE\n",
                "** FILE NAME UNREADABLE **", "TOO BIG DATA FOR YOUR SYSTEM", "RECOVER REFUSED: data/CUT",
                "RECOVER REFUSED: data/TEST", "UNFORM MUST BE GIVEN IF AND ONLY IF THE SAVE GAVE IT",
                "RECOVER REFUSED: data/NONE", " QORN END OF SESSION"}))
        << r.out;
    EXPECT_EQ(count_of(r.out, "RECOVER REFUSED"), 3);
    EXPECT_FALSE(has(r.out, "SAVE FAILED"));
    // The second process writes the bytes this one wrote, in both forms.
    EXPECT_TRUE(test::read_file("data/COPY") == ref);
    EXPECT_TRUE(test::read_file("data/TXT") == test::read_file("data/TXTREF"));
    EXPECT_TRUE(test::read_file("data/TXT2") == test::read_file("data/TXT"));
    EXPECT_EQ(test::read_dump_items("data/TXT", true).faults, "");
    // The refusals changed nothing: the last save equals the file recovered before them.
    EXPECT_TRUE(test::read_file("data/POST") == ref);
    EXPECT_EQ(test::read_file("data/case1.sav"), "the project's own dump");
    EXPECT_FALSE(std::filesystem::exists("data/123"));
    // The command log: SAVE and RECOVER logged in the STORAGE level, the refused lines too.
    const std::string log = test::read_file("decks/case1.out");
    EXPECT_TRUE(test::in_order(log, {"   STORAGE\n", "      RECOVER,FILE=TEST\n", "      SAVE,FILE=COPY\n",
                                     "      SAVE,FILE=POST\n", "   END\n"}))
        << log;
    EXPECT_FALSE(has(log, "XYZ"));
}

// A file-size limit makes every SAVE fail: the project's dump stays as it was, no temporary
// file is left, RECOVER still reads the old dump, and the run ends normally.
TEST(StorageMenu, ASaveBeyondTheFileSizeLimitKeepsTheOldDump) {
    test::BostraDir dir;
    write_reference_dumps();
    const std::string ref = test::read_file("data/TEST");
    test::write_file("data/case1.sav", ref);
    ASSERT_GT(ref.size(), 200u * 1024);
    auto r = test::run_program("/bin/sh", kStart + "RECOVER\nSAVE\ngo\ngo\nRECOVER\nSAVE,FILE=NEW\ngo\ngo\n" + kLeave,
                               {"-c", "ulimit -f 256 && exec \"$0\"", test::bostra_exe()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, "SAVE FAILED, FILE data/case1.sav NOT WRITTEN"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "SAVE FAILED, FILE data/NEW NOT WRITTEN"), 1) << r.out;
    EXPECT_FALSE(has(r.out, "RECOVER REFUSED"));
    EXPECT_TRUE(has(r.out, " QORN END OF SESSION"));
    EXPECT_TRUE(test::read_file("data/case1.sav") == ref);
    EXPECT_FALSE(std::filesystem::exists("data/case1.sav.tmp"));
    EXPECT_FALSE(std::filesystem::exists("data/NEW"));
    EXPECT_FALSE(std::filesystem::exists("data/NEW.tmp"));
    EXPECT_EQ(count_of(test::read_file("decks/case1.err"), "SAVE FAILED"), 2);
}

// A folder where the project's dump should be: SAVE cannot put its file in its place and
// leaves no temporary file, RECOVER cannot read it; the menu goes on.
TEST(StorageMenu, AFolderInThePlaceOfTheDump) {
    test::BostraDir dir;
    std::filesystem::create_directories("data/case1.sav/inside");
    auto r = test::run_program(test::bostra_exe(), kStart + "SAVE\ngo\ngo\nRECOVER\ngo\ngo\nSAVE,UNFORM\ngo\ngo\n" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count_of(r.out, "SAVE FAILED, FILE data/case1.sav NOT WRITTEN"), 2) << r.out;
    EXPECT_EQ(count_of(r.out, "CANNOT REPLACE IT"), 2) << r.out;
    EXPECT_TRUE(has(r.out, "RECOVER REFUSED: data/case1.sav"));
    EXPECT_TRUE(has(r.out, " QORN END OF SESSION"));
    EXPECT_TRUE(std::filesystem::is_directory("data/case1.sav/inside"));
    EXPECT_FALSE(std::filesystem::exists("data/case1.sav.tmp"));
}

}  // namespace
