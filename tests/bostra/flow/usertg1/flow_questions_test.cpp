// The EXECUTE dialogue's questions read their answers through one table of declarations: no
// file of the flow folders reads a card's field itself, and every name it asks is in the
// table, which the readers then check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/flow/usertg1/flow_questions.hpp"
#include "runtime/stop.hpp"

namespace flow_questions_test {

namespace {

namespace fs = std::filesystem;

// The folders of the flow run: its element routines, its solver driver, its dialogue and steps,
// and quenby's own versions of some of them.
const std::vector<fs::path> kFlowFolders = {fs::path(FE2D_SOURCE_DIR) / "src/bostra/flow",
                                            fs::path(FE2D_SOURCE_DIR) / "src/quenby"};

// Every way a routine reads a field of a card: the lookup and the field queries, the readers,
// the card blocks themselves, and the conversions of a text into a number.
const std::vector<std::string> kFieldReads = {
    "findop",      "chkfld",       "card_value",  "card_word",   "card_type",   "card_nfield", "read_answer_card",
    "ffldin",      "readi",        "readr",       "readc",       "readi0",      "readi_range", "readr_above",
    "read_declared", "iodata",     "iodatc",      "cfieldtext",  "menu",        "stod",        "stof",
    "stold",       "stoi",         "stol",        "stoll",       "atof",        "atoi",        "atol",
    "strtod",      "strtof",       "strtol",      "sscanf",      "from_chars",  "istringstream"};

// The files of those folders that read fields themselves, what they may use, and why.
struct Allowed {
    std::string file;  // relative to the source folder
    std::set<std::string> reads;
    std::string why;
};
const std::vector<Allowed> kAllowed = {
    {"src/bostra/flow/usertg1/flow_questions.cpp", {"read_declared"}, "the table: its one call of the readers"},
    {"src/bostra/flow/usertg1/flow_menu.cpp", {"card_type", "iodati", "menu"},
     "the post-processing menu: commands and their options, read by the menu layer, not answers"},
    {"src/bostra/flow/usertg1/postldem_menu.cpp", {"card_type", "iodati", "menu"},
     "the post-processing menu's level: its commands, as in flow_menu.cpp"},
};

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    // Comments name the readers without calling them.
    std::string t = std::regex_replace(s.str(), std::regex(R"(//[^\n]*)"), "");
    return std::regex_replace(t, std::regex(R"(/\*[\s\S]*?\*/)"), "");
}

// Every mention of a field read in TEXT (a word of kFieldReads, however it is spelt around it),
// except those ALLOWED.
std::vector<std::string> field_reads(const std::string& TEXT, const std::set<std::string>& ALLOWED = {}) {
    std::vector<std::string> found;
    // The menu layer's readers are counted by their namespace: "menu" alone is a common name.
    static const std::regex word(R"([A-Za-z_][A-Za-z_0-9]*(\s*::)?)");
    for (auto it = std::sregex_iterator(TEXT.begin(), TEXT.end(), word); it != std::sregex_iterator(); ++it) {
        const std::string w = std::regex_replace(it->str(), std::regex(R"(\s*::$)"), "");
        if (w == "menu" && !(*it)[1].matched) continue;
        if (std::find(kFieldReads.begin(), kFieldReads.end(), w) != kFieldReads.end() && !ALLOWED.count(w))
            found.push_back("a read of a card's field: " + w);
    }
    return found;
}

// The names TEXT asks that the table does not hold: ask_flow("NAME", ...), a question named for
// the dialogue ({"prompt", "NAME"}), or a bare number's question ({"prompt", ""}, declared
// under its prompt).
std::vector<std::string> undeclared(const std::string& TEXT) {
    std::vector<std::string> found;
    std::set<std::string> names;
    for (const auto& q : bostra::flow_questions()) names.insert(std::string(q.name));
    const std::regex asked(R"(\bask_flow\s*\(\s*"([^"]+)\")");
    // A question's prompt holds a '?' or an '=' (a pair of other words is no question).
    const std::regex named(R"re(\{\s*"([^"]*[?=][^"]*)"\s*,\s*"([A-Z0-9]*)"\s*\})re");
    for (auto it = std::sregex_iterator(TEXT.begin(), TEXT.end(), asked); it != std::sregex_iterator(); ++it)
        if (!names.count((*it)[1].str())) found.push_back("a name the table does not hold: " + (*it)[1].str());
    for (auto it = std::sregex_iterator(TEXT.begin(), TEXT.end(), named); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[2].str().empty() ? (*it)[1].str() : (*it)[2].str();
        if (!names.count(name)) found.push_back("a name the table does not hold: " + name);
    }
    return found;
}

std::vector<std::string> bypasses(const std::string& TEXT, const std::set<std::string>& ALLOWED = {}) {
    std::vector<std::string> found = field_reads(TEXT, ALLOWED);
    const std::vector<std::string> names = undeclared(TEXT);
    found.insert(found.end(), names.begin(), names.end());
    return found;
}

TEST(FlowQuestions, TheFlowFoldersAskThroughTheTable) {
    int files = 0, asked = 0;
    std::set<std::string> allowed_seen;
    const std::regex ask(R"(\bask_flow\s*\()");
    for (const fs::path& folder : kFlowFolders) {
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".hpp") continue;
            const std::string rel = fs::relative(e.path(), FE2D_SOURCE_DIR).generic_string();
            std::set<std::string> may;
            for (const Allowed& a : kAllowed)
                if (a.file == rel) may = a.reads, allowed_seen.insert(rel);
            const std::string text = read(e.path());
            EXPECT_EQ(bypasses(text, may), std::vector<std::string>{}) << rel;
            asked += static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), ask), std::sregex_iterator()));
            ++files;
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_GT(asked, 40);
    // An entry of the allow-list names a file that exists.
    EXPECT_EQ(allowed_seen.size(), kAllowed.size());
}

// The scan catches what it is there for, however the read is spelt.
TEST(FlowQuestions, TheScanCatchesABypass) {
    for (const char* text : {"ffld::readr(\"CFL\", CFL);", "ffld::readr_above(\"RMACH\", c.RMACH, 0);",
                             "using ffld::readi; readi (\"IAVE\", IAVE);", "ffld::read_declared(\"X\", d);",
                             "ffld::readi0(a);", "ffld::readc(\"PROBLEM\", P, ffld::Empty::blank);",
                             "auto v = ffld::card_value(next);", "const auto w = ffld::card_word(2);",
                             "ffld::findop(\"RMACH\", n, next);", "c.RMACH = ffld::iodata.VALUE(2);",
                             "double x = std::stod(text);", "x = atof(s.c_str());", "x = std::strtod(p, &end);",
                             "auto read = &ffld::readr; read(\"CFL\", CFL);", "ask_flow(\"NEWQ\", x);",
                             "d.store = {\"STORE NEW MESH: ISTO=(1/0)\", \"ISTO\"};",
                             "d.store = {\"KEEP IT? 0/1\", \"\"};"})
        EXPECT_GE(bypasses(text).size(), 1u) << text;
    EXPECT_EQ(bypasses("const int k = menu::int_value(next); d.menu = f;").size(), 1u);
    EXPECT_TRUE(bypasses("ask_flow(\"CFL\", CFL); ask_flow(\"STORE NEW MESH? 0/1\", a); "
                         "d.store = {\"STORE NEW MESH? 0/1\", \"\"}; d.s = {\"STORE NEW MESH: IST=(1/0)\", \"IST\"};")
                    .empty());
    // An allowed read is allowed only where the allow-list says.
    EXPECT_TRUE(bypasses("ffld::card_type(next)", {"card_type"}).empty());
    EXPECT_EQ(bypasses("ffld::card_value(next)", {"card_type"}).size(), 1u);
}

// What the table declares of the questions whose values the flow checks, and a name that is not
// in the table ends the run.
TEST(FlowQuestions, TheTableDeclaresWhatEachAnswerTakes) {
    struct Want {
        const char* name;
        double low;
        bool open;
    };
    for (const Want w : {Want{"REYNOLD", 0, true}, Want{"RMACH", 0, true}, Want{"THETAINF", 0, true}, Want{"THETABOD", 0, true},
                         Want{"VISCOEFF", 0, false}, Want{"ALPHA", 0, false}}) {
        SCOPED_TRACE(w.name);
        const ffld::Range& r = bostra::flow_question(w.name).range;
        ASSERT_TRUE(r.low.has_value());
        EXPECT_EQ(r.low->value, w.low);
        EXPECT_EQ(r.low->open, w.open);
        EXPECT_FALSE(r.high.has_value());
    }
    const ffld::Range& isupg = bostra::flow_question("ISUPG").range;
    ASSERT_TRUE(isupg.low && isupg.high);
    EXPECT_EQ(isupg.low->value, 0);
    EXPECT_EQ(isupg.high->value, 4);
    EXPECT_FALSE(bostra::flow_question("CFL").range.low.has_value());
    // The solver's options, and what any other value does.
    const ffld::Declared& isolver = bostra::flow_question("ISOLVER");
    EXPECT_EQ(std::vector<int>(isolver.options.values.begin(), isolver.options.values.end()), (std::vector<int>{1, 2}));
    EXPECT_EQ(isolver.options.otherwise, "SOLVES NOTHING: EVERY STEP KEEPS THE OLD STATE");
    // The label may be empty; the yes/no answers are bare numbers, declared under their prompts.
    EXPECT_EQ(bostra::flow_question("PROBLEM").empty, ffld::Empty::blank);
    for (const char* prompt : {"STORE NEW MESH? 0/1", "DISPLAY ERRORS ? 0/1", "DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1"})
        EXPECT_EQ(bostra::flow_question(prompt).kind, ffld::ValueKind::bare) << prompt;
    EXPECT_THROW((void)bostra::flow_question("NOSUCH"), rt::RunStop);
    // Each name once.
    std::map<std::string, int> seen;
    for (const auto& q : bostra::flow_questions()) EXPECT_EQ(++seen[std::string(q.name)], 1) << q.name;
}

}  // namespace

}  // namespace flow_questions_test
