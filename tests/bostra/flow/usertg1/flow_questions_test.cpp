// The EXECUTE dialogue's questions read their answers through one table of declared ranges:
// no file of the dialogue calls a number's reader itself, and every name it asks is in the
// table, which the readers then check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The files that ask the dialogue's questions, or name them for the dialogue (its store
// questions, {"prompt", "NAME"}).
const std::vector<fs::path> kDialogue = {fs::path(FE2D_SOURCE_DIR) / "src/bostra/flow/usertg1/flow_driver.cpp",
                                         fs::path(FE2D_SOURCE_DIR) / "src/bostra/flow/usertg1/matconv.cpp",
                                         fs::path(FE2D_SOURCE_DIR) / "src/bostra/flow/usertg1/navsto1.cpp",
                                         fs::path(FE2D_SOURCE_DIR) / "src/quenby/navsto1_stud.cpp"};

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return std::regex_replace(s.str(), std::regex(R"(//[^\n]*)"), "");
}

// What keeps TEXT from asking its questions through the table: a number's reader called
// directly, or a name asked that the table does not hold.
std::vector<std::string> bypasses(const std::string& TEXT) {
    std::vector<std::string> found;
    const std::regex direct(R"(\b(readi|readr|readi_range|readr_above|read_declared)\s*\()");
    for (auto it = std::sregex_iterator(TEXT.begin(), TEXT.end(), direct); it != std::sregex_iterator(); ++it)
        found.push_back("a direct call of " + (*it)[1].str());
    std::set<std::string> names;
    for (const auto& q : bostra::flow_questions()) names.insert(std::string(q.name));
    const std::regex asked(R"(\bask_flow\s*\(\s*"([A-Z0-9]+)\")");
    const std::regex named(R"re(\{\s*"[^"]*"\s*,\s*"([A-Z0-9]+)"\s*\})re");
    for (const std::regex* r : {&asked, &named})
        for (auto it = std::sregex_iterator(TEXT.begin(), TEXT.end(), *r); it != std::sregex_iterator(); ++it)
            if (!names.count((*it)[1].str())) found.push_back("a name the table does not hold: " + (*it)[1].str());
    return found;
}

TEST(FlowQuestions, TheDialogueAsksThroughTheTable) {
    int asked = 0;
    const std::regex ask(R"(\bask_flow\s*\()");
    for (const fs::path& p : kDialogue) {
        const std::string text = read(p);
        ASSERT_FALSE(text.empty()) << p;
        EXPECT_EQ(bypasses(text), std::vector<std::string>{}) << p;
        asked += static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), ask), std::sregex_iterator()));
    }
    EXPECT_GT(asked, 30);
}

// The scan catches what it is there for.
TEST(FlowQuestions, TheScanCatchesABypass) {
    for (const char* text : {"ffld::readr(\"CFL\", CFL);", "ffld::readr_above(\"RMACH\", c.RMACH, 0);",
                             "using ffld::readi; readi (\"IAVE\", IAVE);", "ffld::read_declared(\"X\", d);",
                             "ask_flow(\"NEWQ\", x);", "d.store = {\"STORE NEW MESH: ISTO=(1/0)\", \"ISTO\"};"})
        EXPECT_EQ(bypasses(text).size(), 1u) << text;
    EXPECT_TRUE(bypasses("ask_flow(\"CFL\", CFL); ffld::readc(\"PROBLEM\", P); ffld::readi0(a);").empty());
}

// The ranges the dialogue keeps, and a name that is not in the table ends the run.
TEST(FlowQuestions, TheTableDeclaresTheRanges) {
    struct Want {
        const char* name;
        double low;
        bool open;
    };
    for (const Want w : {Want{"REYNOLD", 0, true}, Want{"RMACH", 0, true}, Want{"THETAINF", 0, true}, Want{"THETABOD", 0, true},
                         Want{"VISCOEFF", 0, false}, Want{"ALPHA", 0, false}}) {
        SCOPED_TRACE(w.name);
        const ffld::Range& r = bostra::flow_question_range(w.name);
        ASSERT_TRUE(r.low.has_value());
        EXPECT_EQ(r.low->value, w.low);
        EXPECT_EQ(r.low->open, w.open);
        EXPECT_FALSE(r.high.has_value());
    }
    const ffld::Range& isupg = bostra::flow_question_range("ISUPG");
    ASSERT_TRUE(isupg.low && isupg.high);
    EXPECT_EQ(isupg.low->value, 0);
    EXPECT_EQ(isupg.high->value, 4);
    EXPECT_FALSE(bostra::flow_question_range("CFL").low.has_value());
    EXPECT_THROW((void)bostra::flow_question_range("NOSUCH"), rt::RunStop);
}

}  // namespace

}  // namespace flow_questions_test
