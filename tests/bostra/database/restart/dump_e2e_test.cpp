// The STORAGE menu as a user meets it: bostra RECOVERs a dump written by another process and
// SAVEs the same bytes, in both forms, of a fresh and of a refined data base; FILE= names
// data/NAME and leaves the project's dump alone; refused files and failed saves give their
// messages, the menu goes on, and the run ends with status 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "dump_fixture.hpp"
#include "dump_reader.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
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

// In this process: the fresh data base saved as data/FRESH and data/FRESHTXT, then a refined
// mesh with values saved as data/TEST (unformatted) and data/TXTREF (text).
void write_reference_dumps() {
    bostra::reset_run_state();
    test::reset_dump_blocks();
    ceqsys.MAXNREQNS = 4;
    ASSERT_TRUE(save("data/FRESH", 0));
    ASSERT_TRUE(save("data/FRESHTXT", 1));
    auto mesh = test::BostraMesh::lshape(1, {2, 2, 6, 21});
    mesh.hand_over();
    std::mt19937 rng(21);
    mesh.refine_randomly(rng, 12);
    test::fill_dump_values(rng);
    ASSERT_TRUE(save("data/TEST", 0));
    ASSERT_TRUE(save("data/TXTREF", 1));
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
    // The refused files fail the run; the session went on to its end.
    EXPECT_EQ(r.status, 1) << r.out;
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
    EXPECT_TRUE(test::read_file("data/TXT") == test::read_file("data/TXTREF"));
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

// A fresh data base (nothing in use) comes back from its dump in a new process and saves to
// the same bytes, in both forms.
TEST(StorageMenu, TheDumpOfAFreshDataBaseComesBackExactly) {
    test::BostraDir dir;
    write_reference_dumps();
    auto r = test::run_program(test::bostra_exe(), kStart + "RECOVER,FILE=FRESH\nSAVE,FILE=COPY\n"
                                                            "RECOVER,UNFORM,FILE=FRESHTXT\nSAVE,UNFORM,FILE=TXT\n" +
                                                            kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(test::read_file("data/COPY") == test::read_file("data/FRESH"));
    EXPECT_TRUE(test::read_file("data/TXT") == test::read_file("data/FRESHTXT"));
}

// Dumps that hold what no data base holds, or more than a dump: each RECOVER is refused with
// its reason, nothing changes (the next SAVE writes the dump recovered before), the session
// goes on, and the run ends with status 1.
TEST(StorageMenu, DumpsWithNonFiniteTimesOrATailAreRefused) {
    test::BostraDir dir;
    write_reference_dumps();
    const std::string ref = test::read_file("data/TEST"), txt = test::read_file("data/TXTREF");
    auto with_item = [](std::string s, long I, double v) {
        std::memcpy(s.data() + 8 * (I - 1), &v, 8);
        return s;
    };
    const std::size_t line = txt.find('\n') + 1;
    auto with_text_item = [line](std::string s, long I, double v) {
        s.replace(line * static_cast<std::size_t>((I - 1) / 4) + 1 + 22 * static_cast<std::size_t>((I - 1) % 4), 22,
                  dump_e22(v));
        return s;
    };
    struct Case {
        const char* file;
        bool text;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"NANTIME", false, with_item(ref, 13, std::nan("")), "TIME is not a finite number"},
        {"INFDT", false, with_item(ref, 14, HUGE_VAL), "DT is not a finite number"},
        {"TXTNAN", true, with_text_item(txt, 13, std::nan("")), "TIME is not a finite number"},
        {"TAIL", false, ref + "x", "the file goes on after its last record"},
        {"TWICE", false, ref + ref, "the file goes on after its last record"},
        {"TXTTAIL", true, txt + txt.substr(0, line), "the file goes on after its last record"},
    };
    std::string typed = kStart + "RECOVER,FILE=TEST\n";
    for (const auto& c : cases) {
        test::write_file(std::string("data/") + c.file, c.bytes);
        typed += std::string("RECOVER,") + (c.text ? "UNFORM," : "") + "FILE=" + c.file + "\ngo\ngo\n";
    }
    auto r = test::run_program(test::bostra_exe(), typed + "SAVE,FILE=POST\n" + kLeave);
    EXPECT_EQ(r.status, 1) << r.out;
    for (const auto& c : cases) {
        EXPECT_TRUE(test::in_order(r.out, {std::string(" ** RECOVER REFUSED: data/") + c.file + " **\n",
                                           std::string(" ** ") + c.why}))
            << c.file;
    }
    EXPECT_TRUE(has(r.out, " QORN END OF SESSION"));
    EXPECT_TRUE(test::read_file("data/POST") == ref);
}

// A file-size limit makes every SAVE fail: the project's dump stays as it was, no temporary
// file is left, RECOVER still reads the old dump, and the run goes on to its end, which fails.
TEST(StorageMenu, ASaveBeyondTheFileSizeLimitKeepsTheOldDump) {
    test::BostraDir dir;
    write_reference_dumps();
    const std::string ref = test::read_file("data/TEST");
    test::write_file("data/case1.sav", ref);
    ASSERT_GT(ref.size(), 200u * 1024);
    auto r = test::run_program("/bin/sh", kStart + "RECOVER\nSAVE\ngo\ngo\nRECOVER\nSAVE,FILE=NEW\ngo\ngo\n" + kLeave,
                               {"-c", "ulimit -f 256 && exec \"$0\"", test::bostra_exe()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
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

// A folder where the project's dump should be: SAVE leaves it alone and leaves no temporary
// file, RECOVER cannot read it; the menu goes on, and the run fails.
TEST(StorageMenu, AFolderInThePlaceOfTheDump) {
    test::BostraDir dir;
    std::filesystem::create_directories("data/case1.sav/inside");
    auto r = test::run_program(test::bostra_exe(), kStart + "SAVE\ngo\ngo\nRECOVER\ngo\ngo\nSAVE,UNFORM\ngo\ngo\n" + kLeave);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(count_of(r.out, "SAVE FAILED, FILE data/case1.sav NOT WRITTEN"), 2) << r.out;
    EXPECT_EQ(count_of(r.out, "data/case1.sav is a directory; IT IS LEFT AS IT WAS"), 2) << r.out;
    EXPECT_TRUE(has(r.out, "RECOVER REFUSED: data/case1.sav"));
    EXPECT_TRUE(has(r.out, " QORN END OF SESSION"));
    EXPECT_TRUE(std::filesystem::is_directory("data/case1.sav/inside"));
    EXPECT_FALSE(std::filesystem::exists("data/case1.sav.tmp"));
}

}  // namespace
