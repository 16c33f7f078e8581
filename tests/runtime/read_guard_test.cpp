// The guard of the reads that belong to a program's asker (Profile::Reads): while a profile
// names an asker, every road to the terminal's input and to the script unit ends the run unless
// the asker is reading (the unit table's read_line, a list read of the unit, the stream behind
// terminal_in(), std::cin, term_read); the halts read through the asker; and a profile that
// names none (bostra's) reads as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/halt.hpp"
#include "runtime/listread.hpp"
#include "runtime/profile.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

namespace read_guard_test {

namespace {

// A stand-in for a program's asker: reading while a Reading lives.
int fake_depth = 0;
struct Reading {
    Reading() { ++fake_depth; }
    ~Reading() { --fake_depth; }
};
bool fake_reading() { return fake_depth > 0; }
bool fake_halt_line(std::string& line) {
    const Reading r;
    return rt::term_read(line);
}

constexpr int kScript = 20;
const std::string kTerminalRefused =
    " *** INTERNAL ERROR: THE TERMINAL INPUT WAS READ OUTSIDE THE PROGRAM'S ASKER - RUN ENDED\n";

class ReadGuard : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Profile p;
        p.pause_prompt = "PAUSE";
        p.reads.asker_reading = fake_reading;
        p.reads.script = kScript;
        p.reads.halt_line = fake_halt_line;
        rt::install_profile(p);
    }
    void TearDown() override {
        rt::cprofile = before_;
        rt::units().close(kScript);
        rt::units().close(kScript + 1);
    }
    const rt::Cprofile before_ = rt::cprofile;
};

// The roads a read of UNIT could take outside the asker.
std::vector<std::pair<std::string, std::function<void()>>> roads(int unit) {
    std::vector<std::pair<std::string, std::function<void()>>> r = {
        {"read_line", [unit] {
             std::string s;
             (void)rt::units().read_line(unit, s);
         }},
        {"list_read of a unit held in a variable", [unit] {
             int v = 0;
             (void)rt::list_read(unit, v);
         }},
        {"a ListIn", [unit] {
             rt::ListIn in(unit);
             double v = 0;
             (void)in.get(v);
         }},
    };
    if (unit == rt::kTerminalIn) {
        r.push_back({"std::getline of terminal_in()", [] {
                         std::string s;
                         std::getline(rt::units().terminal_in(), s);
                     }});
        r.push_back({"terminal_in().get()", [] { (void)rt::units().terminal_in().get(); }});
        r.push_back({"operator>> of terminal_in()", [] {
                         std::string s;
                         rt::units().terminal_in() >> s;
                     }});
        r.push_back({"std::getline of std::cin", [] {
                         std::string s;
                         std::getline(std::cin, s);
                     }});
        r.push_back({"term_read", [] {
                         std::string s;
                         (void)rt::term_read(s);
                     }});
    }
    return r;
}

TEST_F(ReadGuard, EveryRoadToTheTerminalIsRefusedOutsideTheAsker) {
    for (const auto& [name, read] : roads(rt::kTerminalIn)) {
        SCOPED_TRACE(name);
        rt::TerminalRedirect term("4.0\nMESH\n");
        EXPECT_EQ(test::stop_status(read), 1);
        EXPECT_EQ(term.output(), kTerminalRefused);
        // Nothing was read: the asker reads the first line.
        const Reading r;
        std::string line;
        ASSERT_EQ(rt::units().read_line(rt::kTerminalIn, line), rt::IoStat::ok);
        EXPECT_EQ(line, "4.0");
        std::getline(rt::units().terminal_in(), line);
        EXPECT_EQ(line, "MESH");
    }
}

TEST_F(ReadGuard, EveryRoadToTheScriptIsRefusedOutsideTheAsker) {
    test::TempDir dir;
    test::write_file("script", "NRBREAKS=0\n");
    test::write_file("other", "1.5\n");
    for (const auto& [name, read] : roads(kScript)) {
        SCOPED_TRACE(name);
        rt::TerminalRedirect term;
        ASSERT_TRUE(rt::units().open(kScript, rt::OpenSpec{"script", rt::Form::formatted, rt::Access::sequential,
                                                           rt::Status::old, rt::Action::read}));
        EXPECT_EQ(test::stop_status(read), 1);
        EXPECT_EQ(term.output(), " *** INTERNAL ERROR: script WAS READ OUTSIDE THE PROGRAM'S ASKER - RUN ENDED\n");
        EXPECT_EQ(rt::units().lines_read(kScript), 0);
        const Reading r;
        std::string line;
        ASSERT_EQ(rt::units().read_line(kScript, line), rt::IoStat::ok);
        EXPECT_EQ(line, "NRBREAKS=0");
    }
    // Another unit is no script.
    ASSERT_TRUE(rt::units().open(kScript + 1, rt::OpenSpec{"other"}));
    double v = 0;
    EXPECT_TRUE(rt::list_read(kScript + 1, v));
    EXPECT_EQ(v, 1.5);
}

// The halts take their line through the asker; a typed terminal's redirect keeps the guard and
// still takes what a test feeds it.
TEST_F(ReadGuard, TheHaltsReadThroughTheAsker) {
    rt::TerminalRedirect term("go on\ngo\n");
    term.typed();
    rt::halt_any(" type a line");
    rt::halt_go(" type go");
    EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 2);
    term.feed("more\n");
    EXPECT_EQ(test::stop_status([] { (void)rt::units().terminal_in().get(); }), 1);
    rt::halt_pause();
    EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 3);
}

// A profile that names no asker (bostra's readers): every road reads, std::cin's included (here
// after a profile with an asker had put it behind the guard).
TEST_F(ReadGuard, WithoutAnAskerEveryRoadReads) {
    rt::Profile open;
    rt::install_profile(open);
    rt::TerminalRedirect term("1\n2\n3 4\n5\nsix\n");
    std::string line;
    EXPECT_EQ(rt::units().read_line(rt::kTerminalIn, line), rt::IoStat::ok);
    int a = 0;
    EXPECT_TRUE(rt::list_read(rt::kTerminalIn, a));
    EXPECT_EQ(a, 2);
    std::getline(rt::units().terminal_in(), line);
    EXPECT_EQ(line, "3 4");
    EXPECT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "5");
    rt::units().terminal_in() >> line;
    EXPECT_EQ(line, "six");
    EXPECT_EQ(term.output(), "");
}

}  // namespace

}  // namespace read_guard_test
