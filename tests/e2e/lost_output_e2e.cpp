// Output that cannot be written never goes silently: a closed standard output, a reader that
// went away and a full disk each give one message naming what was lost, and the run fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace lost_output_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;

std::string message(const std::string& what, int err) {
    return " *** UNABLE TO WRITE " + what + ": " + std::strerror(err) + "\n";
}

using test::BostraDir;

TEST(LostOutput, AClosedStandardOutputFailsTheRunButNotItsFiles) {
    BostraDir dir;
    auto r = test::run_program(test::bostra_exe(), "Case1\nQUIT\n", {}, 60, test::Stdout::closed);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, message("STANDARD OUTPUT", EBADF));
    // No file took the closed stream's place: the error listing holds only its own lines.
    EXPECT_EQ(test::read_file("decks/case1.err"), "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n");
}

TEST(LostOutput, AReaderThatWentAwayFailsTheRun) {
    test::TempDir dir;
    fs::copy(kExamples / "narvel-square", fs::current_path(), fs::copy_options::recursive);
    // Without SOLVE, whose solver reports go to standard error too.
    auto r = test::run_program(test::narvel_exe(), "4.0\n7\nMESH\nEND\n", {}, 60, test::Stdout::broken_pipe);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, message("STANDARD OUTPUT", EPIPE));
    // The run went on to its end: its output file is complete.
    EXPECT_NE(test::read_file("files/output").find("INPUT ECHO FROM PHYSIN"), std::string::npos);
}

// A device in the place of the command log (a full disk's stand-in) is no file to log into:
// it is refused at its open, by name, and the run ends.
TEST(LostOutput, ADeviceInThePlaceOfTheCommandLogIsRefused) {
    BostraDir dir;
    fs::create_symlink("/dev/full", "decks/case1.out");
    auto r = test::run_program(test::bostra_exe(), "Case1\nSTANDARD\nQUIT\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(test::has(r.out, " *** UNABLE TO OPEN FILE decks/case1.out: is a device, not a regular file\n")) << r.out;
    EXPECT_EQ(r.err, "");
}

}  // namespace

// A file-size limit on a whole run: each file whose output is lost is named once, and a run
// that ended normally fails.
TEST(LostOutput, AFileSizeLimitNamesEachFileOnce) {
    BostraDir dir;
    auto r = test::run_program("/bin/sh", "Case1\nSTANDARD\nHEAT\nEND\nEND\nQUIT\n",
                               {"-c", "ulimit -f 0; exec '" + test::bostra_exe() + "'"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    for (const char* file : {"FILE decks/case1.out", "FILE for50", "FILE decks/case1.err"})
        EXPECT_EQ(test::count_of(r.err, message(file, EFBIG)), 1) << file << "\n" << r.err;
    EXPECT_EQ(test::count_of(r.err, "UNABLE TO WRITE"), 3) << r.err;
}

// A file-size limit of 1024 bytes, which only narvel's output file of the example goes beyond.
TEST(LostOutput, NarvelsOutputFileBeyondTheFileSizeLimit) {
    test::TempDir dir;
    fs::copy(kExamples / "narvel-square", fs::current_path(), fs::copy_options::recursive);
    // The example's answers without its picture, whose file would pass the limit too.
    std::string answers = test::read_file("answers.txt");
    const auto laser = answers.find(",LASER=mesh");
    ASSERT_NE(laser, std::string::npos) << answers;
    answers.erase(laser, std::string(",LASER=mesh").size());
    auto r = test::run_program("/bin/sh", answers, {"-c", "ulimit -f 2 && exec \"$0\"", test::narvel_exe()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // The example solves, so the solver's prefront report shares standard error: the lost
    // file must still be named, once.
    EXPECT_EQ(test::count_of(r.err, message("FILE files/output", EFBIG)), 1) << r.err;
    EXPECT_EQ(test::count_of(r.err, "UNABLE TO WRITE"), 1) << r.err;
}

}  // namespace lost_output_e2e
