// Input whose line never ends: every reader of a file, and the terminal, is given a line far
// longer than any card (a file without line ends, or standard input from /dev/zero) and must
// stop reading it within seconds, naming what it could not read. A deck, config.sys, narvel's
// files and the terminal end the run with status 1; an include or EVAL file is abandoned and
// the run goes on, to end with status 1.
#include <gtest/gtest.h>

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
namespace endless_input_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;

using test::in_order;

// A run is given this long; each must end well within it.
constexpr int kTimeoutSeconds = 30;

const std::string kTooLong = ": A LINE LONGER THAN 65536 CHARACTERS";

struct Case {
    const char* name;
    std::string (*exe)();
    std::function<void()> setup;  // in the fresh working directory
    std::string answers;          // the terminal; empty: standard input is /dev/zero
    int status;
    std::vector<std::string> texts;  // in this order on standard output
};

void bostra_dir(const std::string& deck) {
    fs::create_directories("decks");
    fs::create_directories("DECKS");
    fs::create_directories("data");
    test::write_file("config.sys", test::kCommandConfig);
    test::write_file("decks/case1.com", deck);
}

// A file of a million bytes without a line end.
void endless(const char* path) { test::write_file(path, std::string(1 << 20, '\0')); }

void narvel_dir() { fs::copy(kExamples / "narvel-square", fs::current_path(), fs::copy_options::recursive); }

TEST(EndlessInput, EveryReaderStopsWithinSeconds) {
    const Case cases[] = {
        {"bostra config.sys", test::bostra_exe,
         [] {
             bostra_dir("");
             endless("config.sys");
         },
         "CASE1\nQUIT\n", 1, {" *** UNABLE TO READ FILE config.sys" + kTooLong, "CANNOT BE READ - RUN ENDED"}},
        {"bostra deck", test::bostra_exe,
         [] {
             bostra_dir("");
             endless("decks/case1.com");
         },
         "CASE1\nQUIT\n", 1,
         {" *** UNABLE TO READ FILE decks/case1.com" + kTooLong, " *** FILE decks/case1.com CANNOT BE READ - RUN ENDED"}},
        {"quenby deck", test::quenby_exe,
         [] {
             bostra_dir("");
             endless("decks/case1.com");
         },
         "CASE1\nQUIT\n", 1,
         {" *** UNABLE TO READ FILE decks/case1.com" + kTooLong, " *** FILE decks/case1.com CANNOT BE READ - RUN ENDED"}},
        // The abandoned file is left and the deck's next command, END, ends the session; the
        // run has failed.
        {"bostra include file", test::bostra_exe,
         [] {
             bostra_dir("INCLUDE,ZERO\nEND\n");
             endless("DECKS/ZERO.INC");
         },
         "CASE1\n", 1,
         {" *** UNABLE TO READ FILE DECKS/ZERO.INC" + kTooLong, " *** FILE DECKS/ZERO.INC CANNOT BE READ - FILE ABANDONED"}},
        {"bostra EVAL file", test::bostra_exe,
         [] {
             bostra_dir("EVAL,ZERO\nEND\n");
             endless("decks/zero.eva");
         },
         "CASE1\n", 1,
         {" *** UNABLE TO READ FILE decks/zero.eva" + kTooLong, " *** FILE decks/zero.eva CANNOT BE READ - FILE ABANDONED"}},
        {"bostra terminal", test::bostra_exe, [] { bostra_dir(""); }, "", 1,
         {" *** UNABLE TO READ TERMINAL INPUT" + kTooLong, " *** THE TERMINAL INPUT CANNOT BE READ - RUN ENDED"}},
        {"narvel files/debug", test::narvel_exe,
         [] {
             narvel_dir();
             endless("files/debug");
         },
         "4.0\nMESH\nEND\n", 1,
         {" *** UNABLE TO READ FILE files/debug" + kTooLong, "ffldin: INPUT FILE files/debug CANNOT BE READ - RUN ENDED"}},
        {"narvel files/input", test::narvel_exe,
         [] {
             narvel_dir();
             endless("files/input");
         },
         "4.0\nMESH\nEND\n", 1,
         {" *** UNABLE TO READ FILE files/input" + kTooLong,
          "*** ERROR READING files/input (NDIM and MANDIM): the input could not be read"}},
        {"narvel terminal", test::narvel_exe, narvel_dir, "", 1,
         {" *** UNABLE TO READ TERMINAL INPUT" + kTooLong, "*** ERROR READING the terminal (OMEGA): the input could not be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.setup();
        const auto start = std::chrono::steady_clock::now();
        // An empty answer list makes standard input an endless stream of one line.
        auto r = c.answers.empty()
                     ? test::run_program("/bin/sh", "", {"-c", "exec '" + c.exe() + "' < /dev/zero"}, kTimeoutSeconds)
                     : test::run_program(c.exe(), c.answers, {}, kTimeoutSeconds);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(r.timed_out);
        EXPECT_LT(seconds, 10);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, c.texts)) << r.out;
        // Each unreadable stream is named once.
        EXPECT_EQ(test::count_of(r.out, "UNABLE TO READ"), 1) << r.out;
    }
}

// A script of short cards that never answer (far more of them than any answer needs) is given
// up at the first, which a script cannot answer again: narvel ends the run there, naming the
// card, and reads none of the others.
TEST(EndlessInput, AScriptOfCardsThatNeverAnswerIsGivenUp) {
    test::TempDir dir;
    narvel_dir();
    std::string cards;
    for (int i = 0; i < 100000; ++i) cards += "OTHER=1\n";
    test::write_file("files/debug", cards);
    const auto start = std::chrono::steady_clock::now();
    auto r = test::run_program(test::narvel_exe(), "4.0\nMESH\nEND\n", {}, kTimeoutSeconds);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(r.timed_out);
    EXPECT_LT(seconds, 10);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(test::count_of(r.out, "readi: MISSING DATA, NAME: NRBREAKS"), 1);
    EXPECT_TRUE(test::has(r.out, "readi: MISSING DATA, NAME: NRBREAKS\n LINE 1 OF files/debug: OTHER=1\n"
                                 " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"))
        << r.out.substr(r.out.size() > 500 ? r.out.size() - 500 : 0);
}

}  // namespace

}  // namespace endless_input_e2e
