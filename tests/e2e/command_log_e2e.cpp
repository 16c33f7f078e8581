// The command log decks/<project>.out: every card a run takes, once, so that the log of a run
// replayed as the deck of a new run does the same again. The lines of the plots of the flow
// run's post-processing menu and of its mesh menu are not logged: a replayed gallery draws no
// picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace command_log_e2e {

namespace fs = std::filesystem;

namespace {

using test::count_of;
using test::has;

struct Program {
    const char* name;
    std::string exe;
};

std::vector<Program> programs() { return {{"bostra", test::bostra_exe()}, {"quenby", test::quenby_exe()}}; }

// What a run leaves: its status and terminal, its log and its dumps.
struct Left {
    int status = 0;
    std::string out, log, tape1, tape2, grid;
};

// Runs PROGRAM on the deck DECK of project NAME in a fresh copy of the flow example, the
// terminal giving the project's name and then TYPED.
Left run_flow(const Program& p, const std::string& name, const std::string& deck, const std::string& typed = "") {
    test::TempDir dir;
    test::flow_example();
    test::write_file("decks/" + name + ".com", deck);
    const auto r = test::run_program(p.exe, name + "\n" + typed, {}, 60);
    Left l{r.status, r.out, test::read_file("decks/" + name + ".out"), "", "", ""};
    for (auto [file, into] : {std::pair{"TAPE1", &l.tape1}, std::pair{"TAPE2", &l.tape2}, std::pair{"output.grid", &l.grid}})
        if (fs::exists(file)) *into = test::read_file(file);
    l.out += "\nprint: ";
    if (fs::exists("print"))
        for (const auto& e : fs::directory_iterator("print")) l.out += e.path().filename().string() + " ";
    return l;
}

// The shipped deck DECK of the flow example, three steps instead of thirty.
std::string short_run(const std::string& DECK) {
    std::string deck = test::read_file(test::kExamples / "bostra-flow" / "decks" / DECK);
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=3\n");
    return deck;
}

}  // namespace

// The flow run's log holds EXECUTE and each answer once; replayed as a deck (the main menu's
// END, which ends the run and is not logged, typed) it writes the same dumps and grid file,
// and the same log again.
TEST(CommandLog, AFlowRunsLogReplayedAsADeckWritesTheSameDumps) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const Left first = run_flow(p, "flow", short_run("flow.com"));
        ASSERT_EQ(first.status, 0) << first.out;
        ASSERT_FALSE(first.tape1.empty());
        ASSERT_FALSE(first.tape2.empty());
        EXPECT_TRUE(test::in_order(first.log, {"\n   END\n   EXECUTE\n   NRBREAKS=0\n", "\n   EPSPENAL=0.001\n   END\n",
                                               "\n   IAVE=0\n   END\n   MAXTIME=0\nEND\nEND\n"}))
            << first.log;
        for (const char* once : {"EXECUTE\n", "EPSPENAL=0.001\n", "IAVE=0\n"}) EXPECT_EQ(count_of(first.log, once), 1) << once;

        const Left again = run_flow(p, "again", first.log, "END\n");
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_FALSE(has(again.out, "UNKNOWN")) << again.out;
        EXPECT_EQ(again.tape1, first.tape1);
        EXPECT_EQ(again.tape2, first.tape2);
        EXPECT_EQ(again.grid, first.grid);
        EXPECT_EQ(again.log, first.log);
    }
}

// The gallery draws its pictures from lines of the post-processing menu and of the mesh menu
// that the log does not hold: its log replayed runs the same steps and writes the same dumps,
// and draws nothing.
TEST(CommandLog, TheGallerysLogHoldsNoPlotLines) {
    const Program p = programs().front();
    const Left first = run_flow(p, "gallery", short_run("gallery.com"));
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_TRUE(has(first.out, "print: ")) << first.out;
    for (const char* picture : {"pressure", "mach", "vectors", "wall", "xyplot", "flowmesh"})
        EXPECT_TRUE(has(first.out, picture)) << picture;
    for (const char* plot : {"TWODIM,COMP,8,COLOR,LASER=PRESSURE\n", "TRIDIM,COMP,1,LASER=MACH\n",
                             "VECTOR,ARROW,COMP,9,DIVISION=1,LASER=VECTORS\n", "PROFILE=WALL,COMP,8,LASER=WALL\n",
                             "DRPLOT,LASER=XYPLOT\n", "PLOT,LASER=FLOWMESH\n", "LASER"})
        EXPECT_FALSE(has(first.log, plot)) << plot << "\n" << first.log;
    // The mesh menu's entry and END are logged.
    EXPECT_TRUE(has(first.log, "\n   IAVE=0\n      MESH\n      END\n   END\n   MAXTIME=0\n")) << first.log;

    const Left again = run_flow(p, "again", first.log, "END\n");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.tape1, first.tape1);
    EXPECT_EQ(again.tape2, first.tape2);
    EXPECT_TRUE(again.out.ends_with("\nprint: ")) << again.out;
}

}  // namespace command_log_e2e
