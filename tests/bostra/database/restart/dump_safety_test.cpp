// RECOVER refuses a file that is not a whole dump of this data base, and SAVE that cannot
// write its file keeps the earlier one: in every case a message names the file, nothing in
// memory changes, the dump unit is closed, and a later SAVE writes what one before the
// attempt wrote.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "dump_fixture.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

using namespace bostra;  // NOLINT: the blocks by their names
using test::has;

constexpr int kSafetyText = 1, kSafetyBinary = 0;

struct DumpSafety : ::testing::Test {
    std::unique_ptr<test::Project> project;
    std::unique_ptr<rt::TerminalRedirect> term;
    test::BostraMesh mesh = test::BostraMesh::rectangle(1, 1);
    void SetUp() override {
        project = std::make_unique<test::Project>("case1");
        // Every error line waits for "go" at the help prompt.
        term = std::make_unique<rt::TerminalRedirect>(test::go_lines(500));
        bostra::reset_run_state();
        test::reset_dump_blocks();
        ceqsys.MAXNREQNS = 4;
        mesh = test::BostraMesh::rectangle(3, 2, {2, 2, 5, 9});
        mesh.hand_over();
        std::mt19937 rng(9);
        mesh.refine_randomly(rng, 8);
        test::fill_dump_values(rng);
    }
    void TearDown() override {
        term.reset();
        project.reset();
    }
    static bool save(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
    static bool recover(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
    std::string said() {
        const std::string s = term->output();
        term->clear_output();
        return s;
    }
};

std::string cut(const std::string& s, std::size_t n) { return s.substr(0, n); }

// The dump S (unformatted) with item I (from 1) replaced by V.
std::string with_item(std::string s, long I, double v) {
    std::memcpy(s.data() + 8 * (I - 1), &v, 8);
    return s;
}

// The text dump S with item I (from 1) replaced by V: four items of 22 characters a line,
// after one blank.
std::string with_text_item(std::string s, long I, double v) {
    const std::size_t line = s.find('\n') + 1;
    s.replace(line * static_cast<std::size_t>((I - 1) / 4) + 1 + 22 * static_cast<std::size_t>((I - 1) % 4), 22,
              bostra::dump_e22(v));
    return s;
}

// Items 13 and 14 of every dump: TIME and DT.
constexpr long kTimeItem = 13, kDtItem = 14;

// Item number (from 1) of the first nickname of part 12, from the table of parts.
long first_nickname_item() {
    const long M = ceqsys.MAXNREQNS, nrelin = cdata.nrelin;
    return 10 + 2 + 2 + M * M + 1 + 5 + nrelin + 5 * 7750 + 4 * nrelin + 3 + 8000 + 1;
}

TEST_F(DumpSafety, RecoverRefusesEveryBadFileAndChangesNothing) {
    ASSERT_TRUE(save("data/GOOD", kSafetyBinary));
    ASSERT_TRUE(save("data/GOODTXT", kSafetyText));
    ASSERT_TRUE(save("data/BEFORE", kSafetyBinary));
    const std::string good = test::read_file("data/GOOD"), txt = test::read_file("data/GOODTXT");
    const std::string before = test::read_file("data/BEFORE");
    ASSERT_GT(good.size(), 2048u * 20);
    std::mt19937 rng(1);
    std::string noise(60000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    // The first location link of part 12: after the first element's nicknames, the first
    // node's x, y and its M pairs of values.
    const long nick = first_nickname_item();
    const long link = nick + 9 + 2 + 2 * ceqsys.MAXNREQNS;
    std::string h1 = txt;
    h1.replace(h1.find("0.32000000000000E+05"), 20, "0.31999000000000E+05");
    const std::size_t line = txt.find('\n') + 1;

    const struct {
        const char* name;
        int form;
        std::function<std::string()> file;  // nullptr: no file at all
        const char* message;
    } cases[] = {
        {"missing file", kSafetyBinary, nullptr, "CANNOT OPEN"},
        {"empty file", kSafetyBinary, [] { return std::string(); }, "the file ends within record 1"},
        {"empty text file", kSafetyText, [] { return std::string(); }, "the file ends within record 1"},
        {"cut in the header", kSafetyBinary, [&] { return cut(good, 40); }, "the file ends within record 1"},
        {"cut at a record end", kSafetyBinary, [&] { return cut(good, 2048 * 7); }, "the file ends within record 8"},
        {"cut mid-record", kSafetyBinary, [&] { return cut(good, 2048 * 19 + 1001); }, "the file ends within record 20"},
        {"cut in part 12", kSafetyBinary, [&] { return cut(good, static_cast<std::size_t>(8 * (nick + 40))); }, "the file ends"},
        {"last bytes cut", kSafetyBinary, [&] { return cut(good, good.size() - 3); }, "the file ends"},
        {"text cut mid-line", kSafetyText, [&] { return cut(txt, line * 64 * 3 + 30); }, "the file ends within record 4"},
        {"text cut at a line end", kSafetyText, [&] { return cut(txt, line * 100); }, "the file ends within record 2"},
        {"text cut mid-number", kSafetyText, [&] { return cut(txt, line * 64 * 5 + 1 + 22 + 10); }, "the file ends within record 6"},
        {"random bytes", kSafetyBinary, [&] { return noise; }, "RECOVER REFUSED"},
        {"random bytes as text", kSafetyText, [&] { return noise; }, "RECOVER REFUSED"},
        {"unformatted read as text", kSafetyText, [&] { return good; }, "not a number"},
        {"text read unformatted", kSafetyBinary, [&] { return txt; }, "does not begin as a dump does"},
        {"H1 changed", kSafetyText, [&] { return h1; }, "does not begin as a dump does"},
        {"600 initial elements", kSafetyBinary, [&] { return with_item(good, 3, 600); }, "TOO BIG DATA FOR YOUR SYSTEM"},
        {"ninth limit above ICOLU", kSafetyBinary, [&] { return with_item(good, 9, 8001); }, "TOO BIG DATA FOR YOUR SYSTEM"},
        {"negative count", kSafetyBinary, [&] { return with_item(good, 4, -1); }, "header item 4 is negative"},
        {"node above 8000 in part 12", kSafetyBinary, [&] { return with_item(good, nick, 800101); }, "names node 8001"},
        {"negative location link", kSafetyBinary, [&] { return with_item(good, link, -3); }, "a next location = -3"},
        {"first location outside the table", kSafetyBinary,
         [&] { return with_item(good, nick - 8000, 8001); }, "a first location = 8001"},
        {"family word outside the table", kSafetyBinary,
         [&] { return with_item(good, 10 + 2 + 2 + 16 + 1 + 5 + cdata.nrelin + 1, 99999); },
         "the father of a family = 99999"},
        {"NRELEM not what the tree holds", kSafetyBinary,
         [&] { return with_item(good, 10 + 2 + 2 + 16 + 1 + 1, cdata.NRELEM + 1); }, "active elements, not NRELEM"},
        {"a loop in the tree", kSafetyBinary,
         [&] {
             // The first-born son of son 1 of family 1 made family 1 itself.
             return with_item(good, 10 + 2 + 2 + 16 + 1 + 5 + cdata.nrelin + 2, cdata.nrelin + 1);
         },
         "family 1 is met twice"},
        {"an integer far too large", kSafetyBinary, [&] { return with_item(good, 11, 1e300); }, "is not an integer of a dump"},
        {"not a number where an integer goes", kSafetyBinary, [&] { return with_item(good, 12, std::nan("")); },
         "is not an integer of a dump"},
        // Values that no data base holds, and bytes after the last record.
        {"TIME not a number", kSafetyBinary, [&] { return with_item(good, kTimeItem, std::nan("")); },
         "TIME is not a finite number"},
        {"DT infinite", kSafetyBinary, [&] { return with_item(good, kDtItem, -HUGE_VAL); }, "DT is not a finite number"},
        {"TIME infinite, text", kSafetyText, [&] { return with_text_item(txt, kTimeItem, HUGE_VAL); },
         "TIME is not a finite number"},
        {"DT not a number, text", kSafetyText, [&] { return with_text_item(txt, kDtItem, std::nan("")); },
         "DT is not a finite number"},
        {"a coordinate not a number", kSafetyBinary, [&] { return with_item(good, nick + 9, std::nan("")); },
         "a node coordinate is not a finite number"},
        {"one byte after the last record", kSafetyBinary, [&] { return good + '\0'; }, "the file goes on after its last record"},
        {"a record after the last", kSafetyBinary, [&] { return good + good.substr(0, 2048); },
         "the file goes on after its last record"},
        {"the dump twice", kSafetyBinary, [&] { return good + good; }, "the file goes on after its last record"},
        {"a line after the last record", kSafetyText, [&] { return txt + txt.substr(0, line); },
         "the file goes on after its last record"},
        {"an empty line after the last record", kSafetyText, [&] { return txt + "\n"; },
         "the file goes on after its last record"},
        // Locations: a node's chain that meets a location twice, a first free location that a
        // node holds, a location beyond the solution arrays.
        {"a location met twice", kSafetyBinary, [&] { return with_item(good, link, cnode.NADRES(celem.nick(1, 1) / 100)); },
         "is met twice"},
        {"NPDOF in use", kSafetyBinary, [&] { return with_item(good, nick - 8000 - 3, cnode.NADRES(celem.nick(1, 1) / 100)); },
         "the first free location NPDOF"},
    };
    const auto snap = test::snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("data/X");
        if (c.file) test::write_file("data/X", c.file());
        said();
        EXPECT_FALSE(recover("data/X", c.form));
        const std::string out = said();
        EXPECT_TRUE(has(out, c.message)) << out;
        if (!has(out, "TOO BIG")) {
            EXPECT_TRUE(has(out, "data/X")) << out;
        }
        EXPECT_FALSE(rt::units().is_open(ffld::cinout.IDUMP));
        EXPECT_EQ(test::differences(*snap, *test::snapshot()), "");
        ASSERT_TRUE(save("data/AFTER", kSafetyBinary));
        EXPECT_TRUE(test::read_file("data/AFTER") == before);
    }
    // No output was lost, but the run remembers the refusals: it will end with status 1.
    EXPECT_FALSE(rt::units().failed());
    EXPECT_TRUE(rt::crunfail.FAILED);
}

// The five header limits past the first are refused like the initial elements.
TEST_F(DumpSafety, EveryHeaderLimitIsChecked) {
    ASSERT_TRUE(save("data/GOOD", kSafetyBinary));
    const std::string good = test::read_file("data/GOOD");
    const auto snap = test::snapshot();
    const double over[] = {32001, 8001, 501, 7751, 501, 8001, 8001, 160001, 8001, 51};
    for (int h = 1; h <= 10; ++h) {
        SCOPED_TRACE(h);
        test::write_file("data/X", with_item(good, h, over[h - 1]));
        EXPECT_FALSE(recover("data/X", kSafetyBinary));
        EXPECT_TRUE(has(said(), "TOO BIG DATA FOR YOUR SYSTEM"));
        EXPECT_EQ(test::differences(*snap, *test::snapshot()), "");
    }
}

// SAVE that fails keeps the earlier file byte for byte, leaves no temporary file, changes
// nothing in memory and names the file in its message; the session goes on, but the run will
// end with status 1.
TEST_F(DumpSafety, ASaveThatFailsKeepsTheEarlierFile) {
    ASSERT_TRUE(save("data/OLD", kSafetyBinary));
    const std::string old = test::read_file("data/OLD");
    std::filesystem::create_directories("data/DIR/inside");
    const auto snap = test::snapshot();
    struct Case {
        const char* name;
        const char* file;
        int form;
        rlim_t limit;  // 0: none
        const char* message;
    };
    const Case cases[] = {
        {"no data folder", "nodata/OLD", kSafetyBinary, 0, "CANNOT CREATE nodata/OLD.tmp"},
        {"file-size limit", "data/OLD", kSafetyBinary, 64 * 1024, "could not be"},
        {"file-size limit, text", "data/OLD", kSafetyText, 64 * 1024, "could not be"},
        {"file-size limit in the last record", "data/OLD", kSafetyBinary, old.size() - 100, "could not be"},
        {"the target is a folder", "data/DIR", kSafetyBinary, 0, "data/DIR is a directory; IT IS LEFT AS IT WAS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        said();
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limit) {
            rlimit small = saved;
            small.rlim_cur = c.limit;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const bool ok = save(c.file, c.form);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
        EXPECT_FALSE(ok);
        const std::string out = said();
        EXPECT_TRUE(has(out, "SAVE FAILED, FILE " + std::string(c.file) + " NOT WRITTEN")) << out;
        EXPECT_TRUE(has(out, c.message)) << out;
        EXPECT_TRUE(test::read_file("data/OLD") == old);
        EXPECT_FALSE(std::filesystem::exists(std::string(c.file) + ".tmp"));
        EXPECT_TRUE(std::filesystem::is_directory("data/DIR/inside"));
        EXPECT_FALSE(rt::units().is_open(ffld::cinout.IDUMP));
        EXPECT_EQ(test::differences(*snap, *test::snapshot()), "");
    }
    EXPECT_FALSE(rt::units().failed());
    EXPECT_TRUE(rt::crunfail.FAILED);
    // The next SAVE succeeds and replaces the file.
    ctime_.TIME += 1;
    ASSERT_TRUE(save("data/OLD", kSafetyBinary));
    EXPECT_FALSE(test::read_file("data/OLD") == old);
}

}  // namespace
