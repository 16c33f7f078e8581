// The plot stamp: its texts as the plot layer's recording of mtext shows them.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/units.hpp"
#include "window_fixture.hpp"

namespace {

// Sets or removes UNAME for the life of the object, and puts the old value back.
class Uname {
public:
    explicit Uname(const char* value) {
        if (const char* v = std::getenv("UNAME")) old_ = v;
        set(value);
    }
    ~Uname() { set(old_ ? old_->c_str() : nullptr); }
    static void set(const char* value) {
        if (value != nullptr)
            setenv("UNAME", value, 1);
        else
            unsetenv("UNAME");
    }

private:
    std::optional<std::string> old_;
};

struct Stamp {
    std::string date, user, host;
};

// Runs identify and takes its stamp apart: it must be one mtext of 36 characters at (20, 90).
Stamp stamp() {
    test::start_recording();
    bostra::identify();
    const auto& calls = test::recorded();
    EXPECT_EQ(calls.size(), 2u);
    if (calls.size() != 2u) return {};
    EXPECT_EQ(calls[0].name, "mmovt");
    EXPECT_EQ(calls[0].args, (std::vector<double>{20, 90}));
    EXPECT_EQ(calls[1].name, "mtext");
    const std::string t = calls[1].text;
    EXPECT_EQ(t.size(), 36u);
    return {t.substr(0, 12), t.substr(12, 12), t.substr(24, 12)};
}

std::string pad12(std::string s) {
    s.resize(12, ' ');
    return s;
}

// The output of a shell command, without its line end.
std::string command_output(const char* cmd) {
    std::string out;
    if (FILE* f = popen(cmd, "r")) {
        std::array<char, 256> buf{};
        while (fgets(buf.data(), buf.size(), f)) out += buf.data();
        pclose(f);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

struct Identify : ::testing::Test {
    void SetUp() override { test::reset_window_blocks(); }
    void TearDown() override { test::reset_window_blocks(); }
    test::TempDir dir;
    rt::TerminalRedirect term;
};

TEST_F(Identify, TheUserNameIsItsFirstWordCutTo12AndIsKeptForTheRun) {
    {
        Uname u("ABCDEFGHIJKLMNOP");
        EXPECT_EQ(stamp().user, "ABCDEFGHIJKL");
    }
    bostra::cident = {};
    {
        Uname u("two words");
        EXPECT_EQ(stamp().user, pad12("two"));
    }
    // The name read at the first stamp stays when UNAME goes away or changes.
    Uname gone(nullptr);
    EXPECT_EQ(stamp().user, pad12("two"));
    Uname::set("other");
    EXPECT_EQ(stamp().user, pad12("two"));
    EXPECT_EQ(term.output(), "");
    // The texts come from system calls: no scratch file is written.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

TEST_F(Identify, WithoutUnameTheRequestIsShownAndTheStampGoesOnBlank) {
    const std::string request =
        " -------------------------------------------\n"
        " | please, type: export UNAME=your_surname |\n"
        " | and:    restart program                 |\n"
        " -------------------------------------------\n";
    for (const char* missing : {static_cast<const char*>(nullptr), "", "   "}) {
        SCOPED_TRACE(missing ? std::string("'") + missing + "'" : "unset");
        bostra::cident = {};
        term.clear_output();
        Uname u(missing);
        const Stamp s = stamp();
        EXPECT_EQ(s.user, pad12(""));
        EXPECT_FALSE(s.date.find_first_not_of(' ') == std::string::npos);
        EXPECT_EQ(term.output(), request);
        // Asked again at the next stamp while UNAME is unset; read once it is set.
        EXPECT_EQ(stamp().user, pad12(""));
        EXPECT_EQ(term.output(), request + request);
        Uname::set("Smith");
        EXPECT_EQ(stamp().user, pad12("Smith"));
        Uname::set(missing);
        EXPECT_EQ(stamp().user, pad12("Smith"));
        EXPECT_EQ(term.output(), request + request);
    }
}

TEST_F(Identify, TheDateIsTodaysAndTheHostIsThisMachine) {
    Uname u("Smith");
    const std::string before = command_output("date +%Y-%m-%d");
    const Stamp s = stamp();
    const std::string after = command_output("date +%Y-%m-%d");
    ASSERT_EQ(before.size(), 10u) << "date +%Y-%m-%d: " << before;
    EXPECT_TRUE(s.date == pad12(before) || s.date == pad12(after)) << s.date;

    std::array<char, 256> host{};
    ASSERT_EQ(gethostname(host.data(), host.size() - 1), 0);
    EXPECT_EQ(s.host, pad12(std::string(host.data()).substr(0, 12)));
}

TEST_F(Identify, ALongHostNameIsCutTo12) {
    // The host name of a private UTS namespace in a child process, which reports its stamp.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string out = "SKIP";
        const std::string name = "twenty-characters-nm";
        if (unshare(CLONE_NEWUTS) == 0 && sethostname(name.data(), name.size()) == 0) {
            setenv("UNAME", "Smith", 1);
            bostra::cident = {};
            bostra::cplotrec = {};
            bostra::cplotrec.on = true;
            bostra::identify();
            out = bostra::cplotrec.calls.back().text;
        }
        const ssize_t n = write(fds[1], out.data(), out.size());
        _exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string got;
    std::array<char, 128> buf{};
    for (ssize_t n; (n = read(fds[0], buf.data(), buf.size())) > 0;) got.append(buf.data(), static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (got == "SKIP") GTEST_SKIP() << "no private host name here (unshare needs CAP_SYS_ADMIN)";
    ASSERT_EQ(got.size(), 36u);
    EXPECT_EQ(got.substr(24, 12), "twenty-chara");
    EXPECT_EQ(got.substr(12, 12), pad12("Smith"));
}

}  // namespace
