// The command log decks/<project>.out: every card a run takes, once, so that the log of a run
// replayed as the deck of a new run of the same project (the main menu's END after it) takes the
// run's road again and writes the same dumps, grid files and SAVE files. The lines of the plots
// of the flow run's post-processing menu and of its mesh menu are not logged, nor the questions
// they ask: a replayed gallery draws no picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

namespace command_log_e2e {

namespace fs = std::filesystem;

namespace {

using test::count_of;
using test::has;

using test::Program;

std::string exe_of(const std::string& program) { return program == "quenby" ? test::quenby_exe() : test::bostra_exe(); }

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

// The shipped deck DECK of the flow example, three steps instead of its count.
std::string short_run(const std::string& DECK) {
    const std::string deck = test::read_file(test::kExamples / "bostra-flow" / "decks" / DECK);
    return std::regex_replace(deck, std::regex("MAXTIME=[0-9]+\n"), "MAXTIME=3\n", std::regex_constants::format_first_only);
}

// ---- Runs kept for their replay ----

// One run of a program: its project, the folder as the run found it and as it left it, its
// status and terminal.
struct Recorded {
    std::string project;
    fs::path before, after;
    int status = -1;
    std::string out;
};

// The project a run's first line names, as the program names its files: the word lower-cased
// without ".com"; "deck" for an answer that is no word.
std::string project_of(const std::string& input) {
    std::string name = input.substr(0, input.find('\n'));
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    name = name.substr(0, name.find_first_of(",=/#"));
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '+' || name[0] == '-' ||
        name[0] == '.')
        return "deck";
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.ends_with(".com")) name.resize(name.size() - 4);
    return name;
}

void copy_folder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Runs EXE in the current folder with the terminal INPUT, keeping the folder before and after
// the run under KEEP/N.
Recorded record_run(const std::string& exe, const std::string& input, const fs::path& keep, int n) {
    Recorded r;
    r.project = project_of(input);
    r.before = keep / std::to_string(n) / "before";
    r.after = keep / std::to_string(n) / "after";
    copy_folder(fs::current_path(), r.before);
    const auto run = test::run_program(exe, input, {}, 300);
    r.status = run.status;
    r.out = run.out;
    copy_folder(fs::current_path(), r.after);
    return r;
}

// Stands for the program in an example's session.sh, keeping the folder as each run finds and
// leaves it, and what the terminal gave it, as record_run does.
constexpr const char* kKeeper = R"(#!/bin/bash
n=$(( $(cat "$KEEP/count" 2>/dev/null || echo 0) + 1 )); echo $n > "$KEEP/count"
mkdir -p "$KEEP/$n"; cp -r . "$KEEP/$n/before"; cat > "$KEEP/$n/input"
"$KEPT_PROGRAM" "$@" < "$KEEP/$n/input" > "$KEEP/$n/out" 2>&1; s=$?
echo $s > "$KEEP/$n/status"; cp -r . "$KEEP/$n/after"; cat "$KEEP/$n/out"; exit $s
)";

// Runs the shipped example NAME with the program EXE as scripts/run-example.sh runs it (its
// answers.txt typed, or its session.sh of several runs) in RUN, keeping each run under KEEP.
std::vector<Recorded> run_example(const std::string& name, const std::string& exe, const fs::path& run,
                                  const fs::path& keep) {
    copy_folder(test::kExamples / name, run);
    for (const char* d : {"decks", "DECKS", "data", "files", "print"}) fs::create_directories(run / d);
    fs::create_directories(keep);
    fs::current_path(run);
    std::vector<Recorded> runs;
    if (!fs::exists("session.sh")) {
        runs.push_back(record_run(exe, test::read_file("answers.txt"), keep, 1));
        return runs;
    }
    test::write_file(keep / "keeper.sh", kKeeper);
    fs::permissions(keep / "keeper.sh", fs::perms::owner_all);
    const test::ScopedEnv program("PROGRAM", (keep / "keeper.sh").string());
    const test::ScopedEnv kept("KEPT_PROGRAM", exe);
    const test::ScopedEnv where("KEEP", keep.string());
    test::run_program("/bin/bash", "", {"session.sh"}, 600);
    const int count = std::stoi(test::read_file(keep / "count"));
    for (int n = 1; n <= count; ++n) {
        const fs::path at = keep / std::to_string(n);
        runs.push_back({project_of(test::read_file(at / "input")), at / "before", at / "after",
                        std::stoi(test::read_file(at / "status")), test::read_file(at / "out")});
    }
    return runs;
}

// The files a replay must write again byte for byte: the flow dumps, the grid files and what
// the run wrote into data/ (SAVE files; the frontal solver's scratch file and the history
// listing aside).
bool replayed_file(const fs::path& rel) {
    const std::string name = rel.filename().string();
    if (name == "TAPE1" || name == "TAPE2" || rel.extension() == ".grid") return true;
    return rel.parent_path() == "data" && name != "front" && name != "help";
}

// Replays run R of program EXE: the folder as the run found it, the run's log as the deck of
// its project with the main menu's END after it, and the project's name typed. The replay ends
// with status 0 (or with the run's own status when the run failed: a replay takes its road),
// refuses no line of the log, and writes the same dumps, grid files and SAVE files.
void expect_replay(const Recorded& R, const std::string& exe, const fs::path& where) {
    SCOPED_TRACE("the log of project " + R.project);
    const fs::path log = R.after / "decks" / (R.project + ".out");
    ASSERT_TRUE(fs::exists(log)) << R.out;
    copy_folder(R.before, where);
    fs::current_path(where);
    test::write_file("decks/" + R.project + ".com", test::read_file(log) + "END\n");
    const auto again = test::run_program(exe, R.project + "\n", {}, 300);
    if (R.status == 0)
        EXPECT_EQ(again.status, 0) << again.out;
    else
        EXPECT_TRUE(again.status == 0 || again.status == R.status) << again.out;
    for (const char* refusal : {"UNKNOWN", "TOO MANY CHARACTERS", "HELP - type go"}) EXPECT_FALSE(has(again.out, refusal)) << again.out;
    // The replay logs each card once again, so its log is the run's (but where an EVAL file is
    // read again, whose end is noted once more).
    const std::string logged = test::read_file(log);
    if (!has("\n" + logged, "\nEVAL,")) {
        EXPECT_EQ(test::read_file("decks/" + R.project + ".out"), logged);
    }
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(R.after)) {
        const fs::path rel = fs::relative(e.path(), R.after);
        if (!e.is_regular_file() || !replayed_file(rel)) continue;
        ++compared;
        ASSERT_TRUE(fs::exists(rel)) << rel;
        EXPECT_TRUE(test::read_file(rel) == test::read_file(e.path())) << rel << " differs";
    }
    // A run that wrote dumps was compared on them.
    if (fs::exists(R.after / "TAPE1") || fs::exists(R.after / "TAPE2")) {
        EXPECT_GT(compared, 0);
    }
}

// The bostra examples: every example a bostra run takes (narvel keeps no command log).
std::vector<std::string> bostra_examples() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(test::kExamples)) {
        const fs::path d = e.path();
        if (!fs::exists(d / "answers.txt") && !fs::exists(d / "session.sh")) continue;
        std::string program = fs::exists(d / "program") ? test::read_file(d / "program") : "bostra";
        program.erase(program.find_last_not_of(" \n") + 1);
        if (program == "bostra") names.push_back(d.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ExampleCase {
    std::string program, example;
};

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.program << " " << c.example; }

std::vector<ExampleCase> example_cases() {
    std::vector<ExampleCase> cases;
    for (const std::string& e : bostra_examples())
        for (const char* p : {"bostra", "quenby"}) cases.push_back({p, e});
    return cases;
}

}  // namespace

// The flow run's log holds EXECUTE and each answer once; replayed as a deck (the main menu's
// END, which ends the run and is not logged, typed) it writes the same dumps and grid file,
// and the same log again.
TEST(CommandLog, AFlowRunsLogReplayedAsADeckWritesTheSameDumps) {
    for (const Program& p : test::bostra_and_quenby()) {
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
// that the log does not hold (quenby's variant with the label line of its mesh plot): its log
// replayed runs the same steps and writes the same dumps, and draws nothing.
TEST(CommandLog, TheGallerysLogHoldsNoPlotLines) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        const bool quenby = std::string(p.name) == "quenby";
        const Left first = run_flow(p, "gallery", short_run(quenby ? "qgallery.com" : "gallery.com"));
        ASSERT_EQ(first.status, 0) << first.out;
        for (const char* picture : {"pressure", "mach", "vectors", "wall", "xyplot", "flowmesh"})
            EXPECT_TRUE(has(first.out, picture)) << picture;
        for (const char* plot : {"TWODIM,COMP,8,COLOR,LASER=PRESSURE\n", "TRIDIM,COMP,1,LASER=MACH\n",
                                 "VECTOR,ARROW,COMP,9,DIVISION=1,LASER=VECTORS\n", "PROFILE=WALL,COMP,8,LASER=WALL\n",
                                 "DRPLOT,LASER=XYPLOT\n", "PLOT", "LASER"})
            EXPECT_FALSE(has(first.log, plot)) << plot << "\n" << first.log;
        // The mesh menu's entry and END are logged.
        EXPECT_TRUE(has(first.log, "\n   IAVE=0\n      MESH\n      END\n   END\n   MAXTIME=0\n")) << first.log;

        const Left again = run_flow(p, "again", first.log, "END\n");
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(again.tape1, first.tape1);
        EXPECT_EQ(again.tape2, first.tape2);
        EXPECT_TRUE(again.out.ends_with("\nprint: ")) << again.out;
    }
}

// Every shipped bostra example, run as scripts/run-example.sh runs it by bostra and by quenby:
// the log of each of its runs (three for the restart's session) replays that run.
class ExampleLogs : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleLogs, EachRunsLogReplaysTheRun) {
    const ExampleCase& c = GetParam();
    const std::string exe = exe_of(c.program);
    test::TempDir top;
    const std::vector<Recorded> runs = run_example(c.example, exe, top.path() / "run", top.path() / "kept");
    ASSERT_FALSE(runs.empty());
    for (std::size_t n = 0; n < runs.size(); ++n)
        expect_replay(runs[n], exe, top.path() / ("replay" + std::to_string(n + 1)));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleLogs, ::testing::ValuesIn(example_cases()),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                             std::string name = info.param.program + "_" + info.param.example;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

namespace {

// The gallery deck of PROGRAM made to use every line of the flow run's post-processing menu
// with the questions they ask, two steps then one more: in the fresh start's menu "?", a plot,
// ADAPTH (refused before a step: "must SOLVE first" and a pause) and SOLVE; after the steps
// every plot line, DUMPPROF with its NFILE, NEL, the solutions, SWITCH twice, H, the mesh
// menu with a plot and a refinement, SOLVE; after the last step a plot and END.
std::string every_line_deck(const std::string& program) {
    std::string deck = test::read_file(test::kExamples / "bostra-flow" / "decks" / "gallery.com");
    deck = std::regex_replace(deck, std::regex("IUNFOR=[0-9]+\n"), "IUNFOR=0\n", std::regex_constants::format_first_only);
    deck = std::regex_replace(deck, std::regex("MAXTIME=[0-9]+\n"), "MAXTIME=2\n", std::regex_constants::format_first_only);
    const std::size_t eps = deck.find("\n", deck.find("EPSPENAL=")) + 1;
    EXPECT_EQ(deck.compare(eps, 4, "END\n"), 0) << deck;
    const std::size_t loop_end = deck.find("\n", deck.find("IAVE=", eps)) + 1;
    const std::string mesh = program == "quenby" ? "MESH\nPLOT\nNO-LABEL,LASER=FLOWMESH\nREFINE,5\nEND\n"
                                                 : "MESH\nPLOT,LASER=FLOWMESH\nREFINE,5\nEND\n";
    return deck.substr(0, eps) + "?\nTWODIM,COMP,5\nADAPTH\nSOLVE\n" + deck.substr(eps + 4, loop_end - eps - 4) +
           "TWODIM,COMP,8,COLOR,LASER=PRESSURE\n"
           "TRIDIM,COMP,1,LASER=MACH\n"
           "VECTOR,ARROW,COMP,9,DIVISION=1,LASER=VECTORS\n"
           "PROFILE=WALL,COMP,8,LASER=WALL\n"
           "PROFILE2,PROFILE=WALL,COMP,5,LASER=WALL2\n"
           "DUMPPROF,PROFILE=WALL,COMP=8\n"
           "NFILE=WALLDUMP\n"
           "DRPLOT,LASER=XYPLOT\n"
           "NEL,3\n"
           "TWODIM,OLDSOL,COMP,5\n"
           "TWODIM,NEWSOL-OLDSOL,COMP,5\n"
           "TWODIM,NEWSOL,COMP,8\n"
           "SWITCH\n"
           "SWITCH\n"
           "H\n" +
           mesh + "SOLVE\nMAXTIME=1\nTWODIM,COMP,5\nEND\nMAXTIME=0\nEND\nEND\nEND\n";
}

// The restart example's answers to EXECUTE up to IREFIN, on the mesh and sets of the gallery:
// a plot, then ADAPTH in the restart's menu; the adaptation's display questions, the menu
// after it, and the new mesh stored (which ends the run).
std::string adapting_restart_deck(const std::string& program) {
    const std::string gallery = test::read_file(test::kExamples / "bostra-flow" / "decks" / "gallery.com");
    const std::string restart = test::read_file(test::kExamples / "bostra-restart" / "decks" / "restart.com");
    const std::size_t from = restart.find("EXECUTE\n");
    const std::size_t to = restart.find("IREFIN=", from);
    const std::string answers = program == "quenby" ? "IWS=0\nIWS=0\nEND\nIWS=1\n" : "0\n0\nEND\n1\n";
    return gallery.substr(0, gallery.find("EXECUTE\n")) + restart.substr(from, to - from) +
           "IREFIN=0\nTWODIM,COMP,5\nADAPTH\n" + answers;
}

// A fresh start that refines in a box before any step (INIREF=1): the menu, the element set
// of the box tool, a refinement with its bounds line, and the mesh and state stored.
std::string box_refinement_deck(const std::string& program) {
    const std::string flow = test::read_file(test::kExamples / "bostra-flow" / "decks" / "flow.com");
    return flow.substr(0, flow.find("INIREF=")) +
           "INIREF=1\nEND\nELSET=MESH\nIACT=1\nXMIN=0,XMAX=4,YMIN=0,YMAX=1\nIXY=0\nELSET=MESH\nIACT=4\nTWODIM\nEND\n" +
           (program == "quenby" ? "IWS=1\n" : "1\n");
}

}  // namespace

// A run that uses every line of the flow run's post-processing menu, one that adapts its mesh
// on a restart, and one that refines in a box: what the plot lines ask is not logged, with
// them (DUMPPROF's NFILE); SWITCH, SOLVE and ADAPTH, the bare-number answers of the adaptation
// and of the stored mesh, and the box's bounds are. Each log replays its run.
TEST(CommandLog, EveryPostProcessingLineAndItsQuestions) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::TempDir top;
        const fs::path run = top.path() / "run", keep = top.path() / "kept";
        copy_folder(test::kExamples / "bostra-flow", run);
        for (const char* d : {"decks", "DECKS", "data", "print"}) fs::create_directories(run / d);
        fs::current_path(run);
        test::write_file("decks/every.com", every_line_deck(p.name));
        test::write_file("decks/adapt.com", adapting_restart_deck(p.name));
        test::write_file("decks/box.com", box_refinement_deck(p.name));
        // "?" halts once.
        std::vector<Recorded> runs = {record_run(p.exe, "every\ngo\n", keep, 1)};
        fs::current_path(run);
        runs.push_back(record_run(p.exe, "adapt\n", keep, 2));
        fs::current_path(run);
        fs::remove("TAPE1");
        fs::remove("TAPE2");
        runs.push_back(record_run(p.exe, "box\n", keep, 3));
        for (const Recorded& r : runs) ASSERT_EQ(r.status, 0) << r.project << "\n" << r.out;

        const std::string every = test::read_file(runs[0].after / "decks/every.out");
        EXPECT_TRUE(fs::exists(runs[0].after / "WALLDUMP"));
        for (const char* plot : {"TWODIM", "TRIDIM", "VECTOR", "PROFILE=WALL,", "PROFILE2", "DUMPPROF", "NFILE", "PLOT",
                                 "NO-LABEL", "LASER", "NEL,", "OLDSOL", "\n      H\n"})
            EXPECT_FALSE(has(every, plot)) << plot << "\n" << every;
        EXPECT_TRUE(test::in_order(every, {"\n   EPSPENAL=0.001\n   ADAPTH\n   SOLVE\n   MAXTIME=2\n",
                                           "\n   IAVE=0\n      SWITCH\n      SWITCH\n      MESH\n         REFINE,5\n      END\n"
                                           "   SOLVE\n   MAXTIME=1\n   END\n   MAXTIME=0\n"}))
            << every;
        const std::string adapt = test::read_file(runs[1].after / "decks/adapt.out");
        EXPECT_TRUE(adapt.ends_with(std::string(p.name) == "quenby" ? "\n   IREFIN=0\n   ADAPTH\n   IWS=0\n   IWS=0\n   END\n   IWS=1\n"
                                                                   : "\n   IREFIN=0\n   ADAPTH\n   0\n   0\n   END\n   1\n"))
            << adapt;
        EXPECT_TRUE(has(test::read_file(runs[2].after / "decks/box.out"), "\n   XMIN=0,XMAX=4,YMIN=0,YMAX=1\n"));

        for (std::size_t n = 0; n < runs.size(); ++n) expect_replay(runs[n], p.exe, top.path() / ("replay" + std::to_string(n + 1)));
    }
}

}  // namespace command_log_e2e
