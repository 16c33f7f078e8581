#include <gtest/gtest.h>

#include <filesystem>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"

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
