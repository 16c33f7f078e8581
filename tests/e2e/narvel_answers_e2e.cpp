// What narvel does with the user's answers: the script of answers "files/debug" hands over to
// the terminal when it runs out, and a LASER name that is taken is asked again at the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(FE2D_SOURCE_DIR) / "examples";

// The shipped example NAME in the working directory, headless; its answers without their END.
std::string example_without_end(const std::string& name) {
    fs::copy(kExamples / name, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    test::write_file("T4014", "");
    std::string a = test::read_file("answers.txt");
    const std::size_t end = a.rfind("END\n");
    EXPECT_NE(end, std::string::npos) << name;
    return a.substr(0, end);
}

// The shipped examples, whose "files/debug" holds only the trace card, go on through a REFINE
// and an ADAPT answered at the terminal.
TEST(NarvelAnswers, TheExamplesRefineAndAdaptFromTheTerminal) {
    struct Case {
        const char* example;
        const char* adapted;  // the line that ADAPT prints
    };
    for (const Case& c : {Case{"narvel-square", " NRELES,IREF= 32 32"}, Case{"narvel-ring", " NRELES,IREF= 16 8"},
                          Case{"narvel-scatter", " NRELES,IREF= 16 8"}}) {
        SCOPED_TRACE(c.example);
        test::TempDir dir;
        const std::string answers =
            example_without_end(c.example) + "REFINE\nREF-GLO\n\nEND\nSOLVE\nADAPT\nIWS=0\nSOLVE\nEND\n";
        const auto r = test::run_program(test::narvel_exe(), answers, {}, 120);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, {"ffldin: END OF files/debug - THE ANSWERS NOW COME FROM THE TERMINAL\n",
                                           " MESH: LEST OF ELEMENTS FOR REFINEMENTS:", "LEAVING MESH...",
                                           " DISPLAY ERROR, IWS=0/1 ?\n", " IWS = 0\n", c.adapted}))
            << r.out;
        EXPECT_FALSE(test::has(r.out, "RUN ENDED")) << r.out;
    }
}

// The terminal's end is still the end of the run, with status 1.
TEST(NarvelAnswers, TheEndOfBothInputsEndsTheRun) {
    test::TempDir dir;
    const auto r = test::run_program(test::narvel_exe(), example_without_end("narvel-square") + "SOLVE\nREFINE\n", {}, 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(test::in_order(r.out, {"ffldin: END OF files/debug - THE ANSWERS NOW COME FROM THE TERMINAL\n",
                                       " *** END OF TERMINAL INPUT - RUN ENDED ***"}))
        << r.out;
}

// A LASER file that exists is kept; the next name comes from the terminal, not from the script.
TEST(NarvelAnswers, ATakenLaserNameIsAskedAtTheTerminal) {
    test::TempDir dir;
    const std::string answers = example_without_end("narvel-square");
    test::write_file("files/debug", "NRBREAKS=0\nLASER=plot3\n");
    test::write_file("PLOT1", "keep me\n");
    const auto r = test::run_program(test::narvel_exe(), answers + "MESH,LASER=plot1\nLASER=plot2\nEND\n", {}, 60);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {" File PLOT1      exists !!\n", " ANOTHER NAME, LASER=name ?\n",
                                       " PostScript send to PLOT2"}))
        << r.out;
    EXPECT_EQ(test::read_file("PLOT1"), "keep me\n");
    EXPECT_TRUE(fs::exists("PLOT2"));
    EXPECT_FALSE(fs::exists("PLOT3"));
}

}  // namespace
