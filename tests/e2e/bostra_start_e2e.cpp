// bostra from its start to the main menu: the project prompt, its files and the ways a run ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace fs = std::filesystem;

using test::BostraDir;

TEST(BostraStart, ProjectAnswerOpensTheProjectFiles) {
    BostraDir dir;
    auto r = test::run_program(test::bostra_exe(), "Case1\nQUIT\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" ENTER:     PROJECT_NAME"), std::string::npos);
    for (const char* f : {"decks/case1.com", "decks/case1.out", "decks/case1.err", "for50", "data/front"})
        EXPECT_TRUE(fs::exists(f)) << f;
    // QUIT ends the run through the closing lines of the error listing.
    EXPECT_EQ(test::read_file("decks/case1.err"), "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n");
}

// The shipped example: its deck includes a file, runs both kinds of problem and lists the
// history; the terminal answers the project prompt, the ADAPT pause and the last END.
TEST(BostraStart, ShippedExampleRuns) {
    test::TempDir dir;
    const fs::path example = fs::path(FE2D_SOURCE_DIR) / "examples" / "bostra-start";
    fs::copy(example, dir.path(), fs::copy_options::recursive);
    fs::create_directories("data");
    auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("IN FAKE ADAPT"), std::string::npos);
    EXPECT_NE(r.out.find(" QORN END OF SESSION"), std::string::npos);
    const std::string log = test::read_file("decks/case1.out");
    EXPECT_NE(log.find("STANDARD\nHEAT\nEND\nEND\n# END OF INCLUDE\nCUSTOM\nFLOW\n   BCONDS\n      KIND=1,BOUNDARY=1\n"
                       "   END\nEND\nEND\n"),
              std::string::npos)
        << log;
}
