// The pages README.md and docs/*.md against the programs: every transcript they show is run
// again and every file they quote is compared with the shipped one, so the pages cannot drift.
//
// A fenced block is checked by the HTML comment on the line before it:
//   <!-- file: PATH -->              the block is the whole file PATH (from the top folder)
//   <!-- output: EXAMPLE [WHAT] [status=N] -->
//                                    the block's lines appear, in order, in what the shipped
//                                    example writes when run as scripts/run-example.sh runs it
//                                    (answers.txt typed at the program, or session.sh run):
//                                    its standard output, "stderr", or a file it writes;
//                                    numbers agree to a relative 1e-6; the run ends with N
//   <!-- run -->                     (before an `sh` block) the commands run as they stand, from
//                                    a top folder holding the examples and the built programs
//   <!-- deck: NAME -->              the block holds cards that an end-to-end test reads from
//                                    the page by NAME (test::docs_deck) and runs
//   <!-- bench: PROGRAM ARGS -->     the block's lines appear, in order, in what the benchmark
//                                    build/bench/PROGRAM prints when run with ARGS (too long
//                                    for the suite: the benchmark itself checks them when it
//                                    runs with those arguments); here, the cases ARGS name exist
// A passage (a paragraph, list item or table, up to the first blank line) after a comment
//   <!-- figures: PROGRAM ARGS[; PROGRAM ARGS ...] -->
// quotes figures of those benchmark runs: every decimal number in it is one that a block shown
// of those runs holds, so a figure a page quotes is one the benchmark prints.
// Blocks tagged `sh` are commands: the scripts, examples and build targets they name exist.
// Blocks tagged `plain` only show a layout; every other block needs one of the comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/doc_blocks.hpp"
#include "support/ghostscript.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace docs_e2e {

namespace fs = std::filesystem;

namespace {

const fs::path kDocsTop = FE2D_SOURCE_DIR;

using test::pages::DocBlock;
using test::pages::missing_line;
using test::pages::trim;
using test::pages::words;

std::vector<fs::path> doc_pages() { return test::pages::doc_pages(kDocsTop); }
std::vector<DocBlock> doc_blocks() { return test::pages::doc_blocks(kDocsTop); }

// What one run of a shipped example wrote: standard output and error, and its files.
struct ExampleRun {
    test::RunResult result;
    std::map<std::string, std::string> files;
};

ExampleRun run_example(const std::string& name) {
    ExampleRun r;
    const fs::path src = kDocsTop / "examples" / name;
    test::TempDir dir;
    fs::copy(src, dir.path(), fs::copy_options::recursive);
    for (const char* d : {"decks", "DECKS", "data", "files", "print"}) fs::create_directories(d);
    const std::string program = fs::exists("program") ? trim(test::read_file("program")) : "bostra";
    const std::string exe = program == "narvel" ? test::narvel_exe()
                            : program == "quenby" ? test::quenby_exe()
                                                  : test::bostra_exe();
    if (fs::exists("session.sh")) {
        // An example of several runs: its session runs the program as $PROGRAM.
        const test::ScopedEnv env("PROGRAM", exe);
        r.result = test::run_program("/bin/bash", "", {"session.sh"}, 120);
    } else {
        r.result = test::run_program(exe, test::read_file("answers.txt"));
    }
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) r.files[fs::relative(e.path(), dir.path()).string()] = test::read_file(e.path());
    return r;
}

// An example runs its answers.txt, or its session.sh of several runs.
bool has_run(const std::string& name) {
    const fs::path dir = kDocsTop / "examples" / name;
    return fs::exists(dir / "answers.txt") || fs::exists(dir / "session.sh");
}

// The examples whose runs the pages show.
std::vector<std::string> examples_shown() {
    std::vector<std::string> names;
    for (const auto& b : doc_blocks()) {
        if (b.marker.rfind("output:", 0) != 0) continue;
        const auto w = words(b.marker.substr(7));
        if (!w.empty() && std::find(names.begin(), names.end(), w[0]) == names.end()) names.push_back(w[0]);
    }
    return names;
}

// What is wrong with RUN, a benchmark's command line that a page shows the output of ("" when
// nothing): the program is a target of bench/CMakeLists.txt, and each argument that is not a
// number is a case its main source dispatches on.
std::string bench_run_refused(const std::string& run) {
    const auto w = words(run);
    if (w.empty()) return "no program named";
    if (test::read_file(kDocsTop / "bench/CMakeLists.txt").find("add_executable(" + w[0] + " ") == std::string::npos)
        return "no benchmark " + w[0];
    const fs::path source = kDocsTop / "bench" / (w[0] + ".cpp");
    if (!fs::exists(source)) return "no source " + source.string();
    const std::string text = test::read_file(source);
    for (std::size_t k = 1; k < w.size(); ++k) {
        double v = 0;
        if (test::pages::number(w[k], v)) continue;
        if (text.find("count(\"" + w[k] + "\")") == std::string::npos && text.find("wanted(\"" + w[k] + "\")") == std::string::npos)
            return w[0] + " has no case " + w[k];
    }
    return "";
}

TEST(DocsE2E, EveryBlockIsCheckedAndTheFilesItQuotesAreShipped) {
    const auto blocks = doc_blocks();
    ASSERT_GT(blocks.size(), 10u);
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.page + ":" + std::to_string(b.line));
        if (b.tag == "sh" || b.tag == "plain") continue;
        ASSERT_FALSE(b.marker.empty()) << "a block that no test runs";
        if (b.marker.rfind("file:", 0) == 0) {
            const fs::path p = kDocsTop / trim(b.marker.substr(5));
            ASSERT_TRUE(fs::exists(p)) << p;
            EXPECT_EQ(b.text, test::read_file(p));
        } else if (b.marker.rfind("deck:", 0) == 0) {
            // A test reads it by its name.
            const std::string call = "docs_deck(\"" + b.page + "\", \"" + trim(b.marker.substr(5)) + "\")";
            bool read = false;
            for (const auto& e : fs::directory_iterator(kDocsTop / "tests" / "e2e"))
                read = read || test::read_file(e.path()).find(call) != std::string::npos;
            EXPECT_TRUE(read) << "no test reads the deck: " << call;
        } else if (b.marker.rfind("bench:", 0) == 0) {
            EXPECT_EQ(bench_run_refused(test::pages::bench_marker_run(b)), "");
        } else {
            EXPECT_EQ(b.marker.rfind("output:", 0), 0u) << b.marker;
        }
    }
}

// The figures a passage quotes from a benchmark run are those the run's shown output holds.
TEST(DocsE2E, FiguresQuotedFromABenchmarkAreInItsShownOutput) {
    const auto blocks = doc_blocks();
    const auto passages = test::pages::figures_passages(kDocsTop);
    ASSERT_GE(passages.size(), 5u);
    for (const auto& f : passages) {
        SCOPED_TRACE(f.page + ":" + std::to_string(f.line));
        ASSERT_FALSE(f.runs.empty());
        ASSERT_FALSE(f.text.empty()) << "a figures comment before no passage";
        const auto found = test::pages::figures_check(f, blocks);
        for (const auto& run : found.unshown_runs) ADD_FAILURE() << "no page shows the output of " << run;
        for (const auto& d : found.missing)
            ADD_FAILURE() << d << " is quoted, but the shown output of " << f.runs.front() << (f.runs.size() > 1 ? " ..." : "")
                          << " does not hold it:\n" << f.text;
    }
}

// A figure gone stale is caught: in every passage that quotes a benchmark, the first figure
// changed in its last digit to one that no shown block of its runs holds is named by the
// check; each benchmark whose figures a page quotes has such a passage.
TEST(DocsE2E, AStaleFigureQuotedFromABenchmarkIsCaught) {
    const auto blocks = doc_blocks();
    const std::regex figure(R"((\d+\.\d+)(?:[eE][-+]?\d+)?)");
    std::vector<std::string> programs;
    for (const auto& f : test::pages::figures_passages(kDocsTop)) {
        SCOPED_TRACE(f.page + ":" + std::to_string(f.line));
        std::smatch m;
        if (!std::regex_search(f.text, m, figure)) continue;
        const std::size_t last = static_cast<std::size_t>(m.position(1) + m.length(1) - 1);
        std::vector<std::string> shown;
        for (const auto& b : blocks)
            if (std::find(f.runs.begin(), f.runs.end(), test::pages::bench_marker_run(b)) != f.runs.end()) {
                const auto d = test::pages::decimals(b.text);
                shown.insert(shown.end(), d.begin(), d.end());
            }
        bool changed = false;
        for (char digit = '0'; digit <= '9' && !changed; ++digit) {
            if (digit == f.text[last]) continue;
            test::pages::FiguresPassage stale = f;
            stale.text[last] = digit;
            const std::string quoted = test::pages::decimals(stale.text).front();
            if (std::find(shown.begin(), shown.end(), quoted) != shown.end()) continue;
            const auto found = test::pages::figures_check(stale, blocks);
            EXPECT_NE(std::find(found.missing.begin(), found.missing.end(), quoted), found.missing.end())
                << quoted << " was not caught in:\n" << stale.text;
            changed = true;
        }
        EXPECT_TRUE(changed);
        const std::string program = words(f.runs.front()).front();
        if (std::find(programs.begin(), programs.end(), program) == programs.end()) programs.push_back(program);
    }
    for (const char* p : {"flow_verification", "narvel_estimate_bench", "narvel_scatter_bench"})
        EXPECT_NE(std::find(programs.begin(), programs.end(), p), programs.end()) << "no passage quotes " << p;
}

// The check a benchmark makes of its output against the blocks that show it: a block's lines
// found in order pass; a figure the run printed otherwise, or a line it did not print, is named
// with the block.
TEST(DocsE2E, ABenchmarksCheckNamesTheShownLineItDidNotPrint) {
    const auto blocks = doc_blocks();
    std::vector<std::string> runs;
    for (const auto& b : blocks) {
        const std::string run = test::pages::bench_marker_run(b);
        if (!run.empty() && std::find(runs.begin(), runs.end(), run) == runs.end()) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 5u);
    for (const auto& run : runs) {
        SCOPED_TRACE(run);
        // The run printed the shown lines of every block of it, and more between them.
        std::string written = "a line before\n";
        std::vector<std::string> lines;
        const DocBlock* last_block = nullptr;
        for (const auto& b : blocks) {
            if (test::pages::bench_marker_run(b) != run) continue;
            std::istringstream in(b.text);
            for (std::string l; std::getline(in, l);)
                if (!trim(l).empty() && trim(l) != "...") lines.push_back(l), written += l + "\nanother line\n";
            last_block = &b;
        }
        ASSERT_FALSE(lines.empty());
        int shown = 0;
        EXPECT_TRUE(test::pages::bench_output_missing(kDocsTop, run, written, shown).empty());
        EXPECT_GE(shown, 1);
        // The last line's last figure printed otherwise: that line of the last block is named.
        const std::string& last = lines.back();
        const auto d = test::pages::decimals(last);
        if (!d.empty()) {
            std::string changed = last;
            const std::size_t figure = changed.rfind(d.back().substr(0, d.back().find('e')));
            ASSERT_NE(figure, std::string::npos);
            changed.replace(figure, 1, changed[figure] == '9' ? "1" : "9");
            std::string other = written;
            other.replace(other.rfind(last), last.size(), changed);
            const auto missing = test::pages::bench_output_missing(kDocsTop, run, other, shown);
            ASSERT_EQ(missing.size(), 1u);
            EXPECT_NE(missing[0].find(last_block->page + ":" + std::to_string(last_block->line)), std::string::npos)
                << missing[0];
            EXPECT_NE(missing[0].find(last), std::string::npos) << missing[0];
        }
        // The first shown line not printed at all: a block that shows it names it.
        std::string without;
        for (const auto& l : lines)
            if (l != lines.front()) without += l + "\n";
        const auto missing = test::pages::bench_output_missing(kDocsTop, run, without, shown);
        ASSERT_FALSE(missing.empty());
        EXPECT_NE(missing[0].find(lines.front()), std::string::npos) << missing[0];
    }
}

// One run of each example shown, against every transcript of it in the pages.
class DocsTranscriptE2E : public ::testing::TestWithParam<std::string> {};

TEST_P(DocsTranscriptE2E, IsWhatTheExampleWrites) {
    const std::string name = GetParam();
    ASSERT_TRUE(has_run(name)) << name << " has nothing to run";
    const ExampleRun run = run_example(name);
    ASSERT_FALSE(run.result.timed_out);
    for (const auto& b : doc_blocks()) {
        if (b.marker.rfind("output:", 0) != 0) continue;
        auto w = words(b.marker.substr(7));
        if (w.empty() || w[0] != name) continue;
        SCOPED_TRACE(b.page + ":" + std::to_string(b.line) + " " + b.marker);
        if (w.back().rfind("status=", 0) == 0) {
            EXPECT_EQ(std::to_string(run.result.status), w.back().substr(7)) << "the exit status";
            w.pop_back();
        }
        std::string written = run.result.out;
        if (w.size() > 1 && w[1] == "stderr") {
            written = run.result.err;
        } else if (w.size() > 1) {
            ASSERT_EQ(run.files.count(w[1]), 1u) << "the run writes no " << w[1];
            written = run.files.at(w[1]);
        }
        EXPECT_EQ(missing_line(b.text, written), "")
            << "the line above is not written; exit status " << run.result.status << ", output:\n"
            << run.result.out.substr(0, 2000) << run.result.err.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DocsTranscriptE2E, ::testing::ValuesIn(examples_shown()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// Commands: the scripts exist and run, the examples they name have something to run, the
// build targets exist.
TEST(DocsE2E, CommandsNameWhatExists) {
    const std::regex script(R"((scripts/[A-Za-z0-9_.-]+))");
    const std::regex example(R"(run-example\.sh +([a-z][a-z0-9-]+))");
    const std::regex target(R"(--target +([A-Za-z0-9_ ]+))");
    std::string cmake_lists;
    for (const auto& e : fs::recursive_directory_iterator(kDocsTop))
        if (e.path().filename() == "CMakeLists.txt" && e.path().string().find("/build") == std::string::npos)
            cmake_lists += test::read_file(e.path());
    for (const auto& b : doc_blocks()) {
        if (b.tag != "sh") continue;
        SCOPED_TRACE(b.page + ":" + std::to_string(b.line));
        for (auto it = std::sregex_iterator(b.text.begin(), b.text.end(), script); it != std::sregex_iterator(); ++it) {
            const fs::path p = kDocsTop / (*it)[1].str();
            EXPECT_TRUE(fs::exists(p)) << p;
            EXPECT_NE(fs::status(p).permissions() & fs::perms::owner_exec, fs::perms::none) << p;
        }
        for (auto it = std::sregex_iterator(b.text.begin(), b.text.end(), example); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(has_run((*it)[1].str())) << (*it)[1];
        for (auto it = std::sregex_iterator(b.text.begin(), b.text.end(), target); it != std::sregex_iterator(); ++it)
            for (const auto& t : words((*it)[1]))
                EXPECT_NE(cmake_lists.find("(" + t + " "), std::string::npos) << "no target " << t;
    }
}

// The sessions shown as commands run in a copy of the top folder's layout: `examples/` and the
// built programs in `build/src/<program>/`.
TEST(DocsE2E, SessionsRunAsTheyStand) {
    int sessions = 0;
    for (const auto& b : doc_blocks()) {
        if (b.tag != "sh" || b.marker != "run") continue;
        SCOPED_TRACE(b.page + ":" + std::to_string(b.line));
        test::TempDir top;
        fs::create_directory_symlink(kDocsTop / "examples", "examples");
        const std::pair<std::string, std::string> programs[] = {
            {"narvel", test::narvel_exe()}, {"bostra", test::bostra_exe()}, {"quenby", test::quenby_exe()}};
        for (const auto& [program, exe] : programs) {
            fs::create_directories("build/src/" + program);
            fs::create_symlink(exe, "build/src/" + program + "/" + program);
        }
        test::write_file("session.sh", b.text);
        const int status = std::system("bash -eu session.sh >session.out 2>&1 </dev/null");
        EXPECT_EQ(status, 0) << test::read_file("session.out");
        ++sessions;
    }
    EXPECT_GE(sessions, 2);
}

// The share of the pixels of two pictures that differ by more than a shade in some colour (1
// when their sizes differ): rendering may move an edge by a pixel, not change the picture.
double differing_share(const test::Page& a, const test::Page& b) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return 1;
    std::size_t differ = 0;
    for (std::size_t k = 0; k < a.rgb.size(); k += 3)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[k + c]) - int(b.rgb[k + c])) > 8) {
                ++differ;
                break;
            }
    return double(differ) / (double(a.width) * a.height);
}

// The examples that draw pictures the pages show, and the names of those pictures: the
// example narvel-NAME draws docs/pictures/NAME-<picture>.png. narvel-lshape is the README's
// first command.
struct PictureExample {
    std::string example;
    std::vector<std::string> pictures;
};

void PrintTo(const PictureExample& p, std::ostream* os) { *os << p.example; }

const std::vector<PictureExample> kPictureExamples = {
    {"narvel-lshape", {"error", "mesh", "solution"}},
    {"narvel-square", {"mesh"}},
    {"narvel-refine", {"mesh"}},
    {"narvel-scatter", {"computed", "exact"}},
};

// Every picture of the README's table of examples is one that its example draws.
TEST(DocsE2E, TheExamplesTableShowsOnlyPicturesTheExamplesDraw) {
    const std::string readme = test::read_file(kDocsTop / "README.md");
    const std::regex row(R"(\| `([a-z0-9-]+)`[^\n]*<img src="docs/pictures/([a-z0-9-]+)\.png")");
    int shown = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string example = (*it)[1], picture = (*it)[2];
        SCOPED_TRACE(example + " shows " + picture);
        const auto e = std::find_if(kPictureExamples.begin(), kPictureExamples.end(),
                                    [&](const PictureExample& p) { return p.example == example; });
        ASSERT_NE(e, kPictureExamples.end()) << "an example that draws no picture";
        const std::string prefix = example.substr(example.find('-') + 1);
        ASSERT_EQ(picture.rfind(prefix + "-", 0), 0u);
        EXPECT_NE(std::find(e->pictures.begin(), e->pictures.end(), picture.substr(prefix.size() + 1)), e->pictures.end());
        ++shown;
    }
    EXPECT_GE(shown, 2);
}

// scripts/run-example.sh as the README runs it (with the built program): every picture the
// example is known to draw is written, rendered, and looks like the one in docs/pictures.
class DocsPictureE2E : public ::testing::TestWithParam<PictureExample> {};

TEST_P(DocsPictureE2E, RunExampleDrawsThePicturesOfTheDocs) {
    const PictureExample& p = GetParam();
    test::TempDir dir;
    const std::string cmd = "PROGRAM='" + test::narvel_exe() + "' RUNS='" + dir.path().string() + "' '" +
                            (kDocsTop / "scripts/run-example.sh").string() + "' " + p.example + " >made.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << test::read_file("made.txt");
    const std::string made = test::read_file("made.txt");
    const std::string prefix = p.example.substr(p.example.find('-') + 1);
    for (const auto& name : p.pictures) {
        SCOPED_TRACE(name);
        const fs::path png = dir.path() / p.example / (name + ".png");
        EXPECT_NE(made.find(png.string()), std::string::npos) << "not listed among the pictures:\n" << made;
        std::string err;
        const test::Page drawn = test::read_png(png.string(), &err);
        ASSERT_GT(drawn.width, 0) << err;
        const test::Page shown = test::read_png((kDocsTop / "docs/pictures" / (prefix + "-" + name + ".png")).string(), &err);
        ASSERT_GT(shown.width, 0) << err;
        EXPECT_EQ(drawn.width, shown.width);
        EXPECT_EQ(drawn.height, shown.height);
        EXPECT_LE(differing_share(drawn, shown), 0.01);
        // A picture, not an empty page: the drawing covers a good part of the window.
        test::Page blank = drawn;
        std::fill(blank.rgb.begin(), blank.rgb.end(), 255);
        EXPECT_GE(differing_share(drawn, blank), 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, DocsPictureE2E, ::testing::ValuesIn(kPictureExamples),
                         [](const ::testing::TestParamInfo<PictureExample>& info) {
                             std::string n = info.param.example;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// The flow example's pictures that docs/bostra.md shows are those scripts/display-pictures.sh
// draws from the example's gallery deck: each is drawn again and looks like the committed one
// (the plot's stamp, the date and the host, differs from day to day and machine to machine).
TEST(DocsE2E, DisplayPicturesScriptMakesTheFlowPicturesThePageShows) {
    test::TempDir dir;
    const std::string cmd = "PROGRAM='" + test::bostra_exe() + "' RUNS='" + dir.path().string() + "' OUT='" +
                            (dir.path() / "pictures").string() + "' '" +
                            (kDocsTop / "scripts/display-pictures.sh").string() + "' >made.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << test::read_file("made.txt");
    const std::string page = test::read_file(kDocsTop / "docs/bostra.md");
    const std::regex shown(R"(\]\(\.\./examples/bostra-flow/([a-z]+)\.png\))");
    int pictures = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), shown); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        SCOPED_TRACE(name);
        std::string err;
        const test::Page drawn = test::read_png((dir.path() / "pictures" / (name + ".png")).string(), &err);
        ASSERT_GT(drawn.width, 0) << err;
        const test::Page committed = test::read_png((kDocsTop / "examples/bostra-flow" / (name + ".png")).string(), &err);
        ASSERT_GT(committed.width, 0) << err;
        EXPECT_LE(differing_share(drawn, committed), 0.01);
        ++pictures;
    }
    EXPECT_EQ(pictures, 6);
}

// Every picture the pages show is committed, and the pictures' script runs: a smoke run on the
// refinement example only (one picture), to stay short (the pictures exist and are PNG files; their pixels are
// not compared).
TEST(DocsE2E, PicturesScriptMakesThePicturesThePagesShow) {
    test::TempDir dir;
    const std::string cmd = "ONLY=refine NARVEL='" + test::narvel_exe() + "' '" +
                            (kDocsTop / "scripts/pictures.sh").string() + "' '" + (dir.path() / "pictures").string() +
                            "' >made.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << test::read_file("made.txt");
    const std::regex shown(R"(\]\((?:\.\./)?docs/pictures/([a-z0-9-]+\.png)\)|\]\(pictures/([a-z0-9-]+\.png)\))");
    int pictures = 0;
    for (const auto& page : doc_pages()) {
        const std::string text = test::read_file(page);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), shown); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            const fs::path committed = kDocsTop / "docs/pictures" / name;
            ASSERT_TRUE(fs::exists(committed)) << page << " shows " << name << ", which is not in docs/pictures";
            EXPECT_EQ(test::read_file(committed).substr(1, 3), "PNG") << name;
            // narvel's examples' pictures come from scripts/pictures.sh; those of the picture
            // tests from scripts/PREFIX-pictures.sh.
            const std::string prefix = name.substr(0, name.find('-'));
            const fs::path own = kDocsTop / "scripts" / (prefix + "-pictures.sh");
            if (fs::exists(own)) {
                const std::string stem = name.substr(prefix.size() + 1, name.size() - prefix.size() - 5);
                EXPECT_NE(test::read_file(own).find(stem), std::string::npos) << name << " is not made by " << own;
            } else {
                EXPECT_NE(test::read_file(kDocsTop / "scripts/pictures.sh").find("picture narvel-" + prefix + " " + prefix + " "),
                          std::string::npos)
                    << name << " is not made by scripts/pictures.sh";
            }
            if (name.rfind("refine-", 0) == 0) {
                const fs::path made = dir.path() / "pictures" / name;
                ASSERT_TRUE(fs::exists(made)) << name << " was not made again";
                EXPECT_EQ(test::read_file(made).substr(1, 3), "PNG") << name;
            }
            ++pictures;
        }
    }
    EXPECT_GT(pictures, 3);
}

}  // namespace

}  // namespace docs_e2e
