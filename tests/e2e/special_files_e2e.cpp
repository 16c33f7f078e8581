// Files that are not regular files: a named pipe (nobody writes to it, nobody reads from it)
// or a device where either program expects one of its files. No run may wait for it: each
// such file is named with what it is, and the run goes on or ends as it does for a file that
// cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace special_files_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;
using test::go_lines;

const std::string kPipe = ": is a named pipe, not a regular file";
const std::string kDevice = ": is a device, not a regular file";

void pipe_at(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

void device_at(const std::string& path) {
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
}

void bostra_dir(const std::string& deck) {
    fs::create_directories("decks");
    fs::create_directories("DECKS");
    fs::create_directories("data");
    test::write_file("config.sys", test::kCommandConfig);
    test::write_file("decks/case1.com", deck);
}

void narvel_dir() { fs::copy(kExamples / "narvel-square", fs::current_path(), fs::copy_options::recursive); }

struct Case {
    const char* name;
    std::string (*exe)();
    std::function<void()> setup;  // in the fresh working directory
    std::string answers;
    int status;
    std::vector<std::string> texts;  // in this order on standard output
};

TEST(SpecialFiles, NoRunWaitsForAPipeOrADevice) {
    const std::string storage = "STANDARD\nHEAT\nSTORAGE\n";
    const Case cases[] = {
        {"config.sys", test::bostra_exe,
         [] {
             bostra_dir("");
             pipe_at("config.sys");
         },
         "CASE1\nQUIT\n", 1, {" *** UNABLE TO OPEN FILE config.sys" + kPipe}},
        // The deck cannot be read: the commands come from the terminal, and the run fails.
        {"deck", test::bostra_exe,
         [] {
             bostra_dir("");
             pipe_at("decks/case1.com");
         },
         "CASE1\ngo\nSTANDARD\nEND\nEND\n", 1,
         {"** UNKNOWN DECK NAME ** (decks/case1.com" + kPipe + ")", "FAKE HELP...", " QORN END OF SESSION"}},
        {"deck on a device", test::quenby_exe,
         [] {
             bostra_dir("");
             device_at("decks/case1.com");
         },
         "CASE1\ngo\nEND\n", 1, {"** UNKNOWN DECK NAME ** (decks/case1.com" + kDevice + ")", " QORN END OF SESSION"}},
        // The include file is skipped; the deck goes on.
        {"include file", test::bostra_exe,
         [] {
             bostra_dir("INCLUDE,PIPE\nSTANDARD\nEND\n");
             pipe_at("DECKS/PIPE.INC");
         },
         "CASE1\ngo\nEND\n", 1, {"UNABLE TO OPEN INCLUDE FILE:PIPE (DECKS/PIPE.INC" + kPipe + ")", " QORN END OF SESSION"}},
        {"EVAL file", test::bostra_exe,
         [] {
             bostra_dir("EVAL,PIPE\n");
             pipe_at("decks/pipe.eva");
         },
         "CASE1\ngo\nEND\n", 1, {"UNABLE TO OPEN INCLUDE FILE:decks/pipe.eva" + kPipe, " QORN END OF SESSION"}},
        {"RECOVER", test::bostra_exe,
         [&] {
             bostra_dir(storage + "RECOVER,FILE=PIPE\nRECOVER,UNFORM,FILE=PIPE\nEND\nEND\nEND\n");
             pipe_at("data/PIPE");
         },
         "CASE1\n" + go_lines(4) + "END\n", 1,
         {" ** RECOVER REFUSED: data/PIPE **", " ** CANNOT OPEN data/PIPE" + kPipe, " ** RECOVER REFUSED: data/PIPE **",
          " QORN END OF SESSION"}},
        // SAVE leaves the pipe where it was.
        {"SAVE", test::bostra_exe,
         [&] {
             bostra_dir(storage + "SAVE,FILE=PIPE\nSAVE,UNFORM,FILE=PIPE\nEND\nEND\nEND\n");
             pipe_at("data/PIPE");
         },
         "CASE1\n" + go_lines(4) + "END\n", 1,
         {" ** SAVE FAILED, FILE data/PIPE NOT WRITTEN **", " ** data/PIPE" + kPipe.substr(1) + "; IT IS LEFT AS IT WAS **",
          " QORN END OF SESSION"}},
        {"command log", test::bostra_exe,
         [] {
             bostra_dir("");
             pipe_at("decks/case1.out");
         },
         "CASE1\nQUIT\n", 1, {" *** UNABLE TO OPEN FILE decks/case1.out" + kPipe}},
        {"narvel files/debug", test::narvel_exe,
         [] {
             narvel_dir();
             pipe_at("files/debug");
         },
         "4.0\nMESH\nEND\n", 1, {" *** UNABLE TO OPEN FILE files/debug" + kPipe}},
        {"narvel files/input", test::narvel_exe,
         [] {
             narvel_dir();
             pipe_at("files/input");
         },
         "4.0\nMESH\nEND\n", 1, {" *** UNABLE TO OPEN FILE files/input" + kPipe}},
        {"narvel files/input on a device", test::narvel_exe,
         [] {
             narvel_dir();
             device_at("files/input");
         },
         "4.0\nMESH\nEND\n", 1, {" *** UNABLE TO OPEN FILE files/input" + kDevice}},
        // The marker file of the headless raster only has to exist: a pipe of that name
        // draws headless as the file does.
        {"narvel T4014", test::narvel_exe,
         [] {
             narvel_dir();
             pipe_at("T4014");
         },
         "4.0\n7\nMESH,LASER=mesh\nEND\n", 0, {" PostScript send to MESH", " PostScript file closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.setup();
        const auto start = std::chrono::steady_clock::now();
        auto r = test::run_program(c.exe(), c.answers, {}, 20);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        // A wait on a pipe or a device never ends: the 20-second limit catches it. The bound
        // below only has to leave room for a sanitizer build on a busy two-core machine.
        EXPECT_FALSE(r.timed_out);
        EXPECT_LT(seconds, 15);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, c.texts)) << r.out;
    }
}

// SAVE beside a pipe of its name leaves the pipe; a regular file of that name would have been
// replaced.
TEST(SpecialFiles, SaveLeavesAPipeOfItsNameAlone) {
    test::TempDir dir;
    bostra_dir("STANDARD\nHEAT\nSTORAGE\nSAVE\nEND\nEND\nEND\nEND\n");
    pipe_at("data/case1.sav");
    auto r = test::run_program(test::bostra_exe(), "CASE1\n" + go_lines(2), {}, 20);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1) << r.out;
    struct stat st {};
    ASSERT_EQ(::stat("data/case1.sav", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(fs::exists("data/case1.sav.tmp"));
}

}  // namespace

}  // namespace special_files_e2e
