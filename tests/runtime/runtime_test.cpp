// Tests of the runtime: formats, fixed texts, array views, units, halts, stops and list reading.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/halt.hpp"
#include "runtime/listread.hpp"
#include "runtime/profile.hpp"
#include "runtime/service.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace fs = std::filesystem;

// Expected texts were produced by a Fortran compiler's formatted output for the same edits.
TEST(Format, EditDescriptorsMatchFortranOutput) {
    using namespace rt::fmt;
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {E(3.5, 13, 5, 1), "  3.50000E+00"},
        {E(1.0e7, 13, 5, 1), "  1.00000E+07"},
        {E(-1.234567e-100, 13, 5, 1), " -1.23457-100"},
        {E(3.5, 12, 4), "  0.3500E+01"},
        {E(3.5, 10, 4), "0.3500E+01"},
        {E(1.5e10, 12, 5, 0, 3), "0.15000E+011"},
        {E(9.9996, 12, 3, 1), "   1.000E+01"},
        {D(-5.0, 25, 15), "   -0.500000000000000D+01"},
        {D(0.0, 25, 15), "    0.000000000000000D+00"},
        {D(1.0e-120, 25, 15), "    0.100000000000000-119"},
        {G(3.5, 15, 6, 1), "    3.50000    "},
        {G(0.0, 15, 6, 1), "    0.00000    "},
        {G(1.0e-5, 15, 6, 1), "   1.000000E-05"},
        {G(1234567.0, 15, 6, 1), "   1.234567E+06"},
        {G(999999.6, 15, 6, 1), "   9.999996E+05"},
        {G(0.1, 15, 6, 1), "   0.100000    "},
        {G(-0.09999999, 15, 6, 1), "  -0.100000    "},
        {G(12.5, 12, 4), "   12.50    "},
        {F(-0.0004, 8, 3), "  -0.000"},
        {F(0.5, 4, 2), "0.50"},
        {F(0.5, 3, 2), ".50"},
        {F(123456.0, 5, 1), "*****"},
        {I(-12, 4), " -12"},
        {I(1234, 3), "***"},
        {I(7, 5, 3), "  007"},
        {A("ab", 5), "   ab"},
        {A("abcd", 2), "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, FreeFormatLine) {
    using rt::fmt::free;
    EXPECT_EQ(free("NAME", " = ", 2.5), " NAME = 2.5");
    EXPECT_EQ(free("NEL = ", 7), " NEL = 7");
    EXPECT_EQ(free(1, 2, 3.0), " 1 2 3.0");
    EXPECT_EQ(free(1.0e-10, -2.0e20), " 1.0E-10 -2.0E+20");
    EXPECT_EQ(free(std::complex<double>(1.5, -2)), " (1.5,-2.0)");
    EXPECT_EQ(free("core trap"), " core trap");
    EXPECT_EQ(rt::fmt::real(0.1), "0.1");
}

TEST(FText, PadsCutsAndComparesAsPaddedText) {
    rt::FText<8> w("ABC");
    EXPECT_EQ(w.view(), "ABC     ");
    EXPECT_TRUE(w == "ABC");
    EXPECT_TRUE(w == "ABC        ");
    EXPECT_FALSE(w == "AB");
    w = "ABCDEFGHIJ";
    EXPECT_EQ(w.str(), "ABCDEFGH");
    EXPECT_EQ(w(1), 'A');
    EXPECT_EQ(w.sub(2, 4), "BCD");
    w.put(7, "XYZ");
    EXPECT_EQ(w.str(), "ABCDEFXY");
    rt::FText<4> blank;
    EXPECT_TRUE(blank.blank());
    EXPECT_EQ(blank.len_trim(), 0u);
    EXPECT_EQ(rt::fpad("abc", 5), "abc  ");
    EXPECT_EQ(rt::trim("  a b  "), "a b");
}

TEST(FArray, OneBasedColumnMajor) {
    std::array<double, 6> store{1, 2, 3, 4, 5, 6};
    rt::fmat<double> a(store.data(), 2, 3);
    EXPECT_EQ(a(1, 1), 1);
    EXPECT_EQ(a(2, 1), 2);
    EXPECT_EQ(a(1, 2), 3);
    EXPECT_EQ(a(2, 3), 6);
    EXPECT_EQ(a.col(2)(2), 4);
    rt::fvec<double> v(store);
    EXPECT_EQ(v(6), 6);
    EXPECT_EQ(v.from(3)(1), 3);
    EXPECT_EQ(v.from(3).size(), 4);
    rt::Arr2<int, 3, 2> m;
    m(3, 2) = 9;
    EXPECT_EQ(m.a[5], 9);
    rt::Arr1<int, 4> b;
    b(4) = 7;
    EXPECT_EQ(b.a[3], 7);
    rt::Vec1<int> g(3, 1);
    g(3) = 5;
    EXPECT_EQ(g.std()[2], 5);
    rt::Arr3<int, 3, 4, 2> t;
    t(2, 3, 2) = 8;
    EXPECT_EQ(t.a[(2 - 1) + 3 * ((3 - 1) + 4 * (2 - 1))], 8);
    EXPECT_EQ(t.view()(2, 3, 2), 8);
    // Const owners give const views over the same storage, with their extents.
    const auto& cm = m;
    const auto& ct = t;
    const auto& cb = b;
    const auto& cg = g;
    static_assert(std::is_same_v<decltype(cm.view()), rt::fmat<const int>>);
    static_assert(std::is_same_v<decltype(ct.view()), rt::farr3<const int>>);
    EXPECT_EQ(cm.view()(3, 2), 9);
    EXPECT_EQ(cm.view().ncol(), 2);
    EXPECT_EQ(ct.view()(2, 3, 2), 8);
    EXPECT_EQ(cb.view()(4), 7);
    EXPECT_EQ(cb.view().size(), 4);
    EXPECT_EQ(cg.view()(3), 5);
    rt::Arr4<int, 3, 4, 2, 5> q;
    q(2, 3, 2, 4) = 6;
    EXPECT_EQ(q.a[(2 - 1) + 3 * ((3 - 1) + 4 * ((2 - 1) + 2 * (4 - 1)))], 6);
}

#ifdef FE2D_BOUNDS_CHECK
TEST(FArrayDeathTest, OutOfBoundsIsCaught) {
    rt::Arr1<int, 4> b;
    EXPECT_DEATH(b(5) = 1, "array bounds");
    EXPECT_DEATH(b(0) = 1, "array bounds");
    const rt::Arr2<int, 3, 2> m{};
    EXPECT_DEATH((void)m.view()(1, 3), "array bounds");
    // The fixed text's columns are checked like the arrays.
    rt::Text8 w("ABCDEFGH");
    const rt::Text8& cw = w;
    EXPECT_DEATH(w(9) = 'X', "array bounds");
    EXPECT_DEATH((void)cw(0), "array bounds");
}
#endif

class UnitsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    void TearDown() override { rt::units().close_all(); }
};

TEST_F(UnitsTest, SequentialWriteTruncatesAfterTheWrittenRecord) {
    auto& u = rt::units();
    rt::OpenSpec spec{"seq.txt"};
    ASSERT_TRUE(u.open(30, spec));
    u.write_line(30, "one");
    u.write_line(30, "two");
    u.write_line(30, "three");
    u.rewind(30);
    std::string line;
    ASSERT_EQ(u.read_line(30, line), rt::IoStat::ok);
    EXPECT_EQ(line, "one");
    u.write_line(30, "TWO");
    u.close(30);
    EXPECT_EQ(test::read_file("seq.txt"), "one\nTWO\n");
    // Reopened with status unknown: the old contents are there to read and are overwritten
    // from the start by writes.
    ASSERT_TRUE(u.open(30, spec));
    u.write_line(30, "x");
    u.close(30);
    EXPECT_EQ(test::read_file("seq.txt"), "x\n");
}

TEST_F(UnitsTest, ReadsLinesWithoutLineEndsAndReportsEnd) {
    test::write_file("in.txt", "a\r\nb\nlast");
    auto& u = rt::units();
    ASSERT_TRUE(u.open(10, rt::OpenSpec{"in.txt", rt::Form::formatted, rt::Access::sequential, rt::Status::old,
                                        rt::Action::read}));
    std::string line;
    std::vector<std::string> got;
    while (u.read_line(10, line) == rt::IoStat::ok) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "last"}));
    EXPECT_EQ(u.read_line(10, line), rt::IoStat::eof);
}

// Where lines end: LF, CR LF (one line end) and a CR alone; a UTF-8 byte order mark only at the
// very start of the text is not read. The same cuts from a file, the terminal and a text.
TEST_F(UnitsTest, LinesEndAtLfCrLfOrALoneCrAndAByteOrderMarkAtTheStartIsSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"mark alone", bom, {}},
        {"mark and LF", bom + "\n", {""}},
        {"mark and CR", bom + "\r", {""}},
        {"mark, CR-only lines", bom + "A\rB\rC", {"A", "B", "C"}},
        {"mark, CR LF lines", bom + "A\r\nB\r\n", {"A", "B"}},
        {"CR at the end", "a\rb\r", {"a", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR", "a\n\rb", {"a", "", "b"}},
        {"empty lines of each end", "\n\r\n\r", {"", "", ""}},
        {"a lone EF byte", "\xEF", {"\xEF"}},
        {"EF BB, then a line end", "\xEF\xBB\nx", {"\xEF\xBB", "x"}},
        {"EF BB, then text", "\xEF\xBBX\r", {"\xEF\xBBX"}},
        {"only the first of two marks", bom + bom + "A", {bom + "A"}},
        {"a mark after the start is text", "A\n" + bom + "B\n", {"A", bom + "B"}},
        {"a mark after a CR is text", "\r" + bom, {"", bom}},
    };
    auto& u = rt::units();
    const rt::OpenSpec in{"in.txt", rt::Form::formatted, rt::Access::sequential, rt::Status::old, rt::Action::read};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        std::vector<std::string> got;
        // A file, read twice: a rewind starts the text again.
        test::write_file("in.txt", c.text);
        ASSERT_TRUE(u.open(10, in));
        for (int pass = 1; pass <= 2; ++pass) {
            got.clear();
            while (u.read_line(10, line) == rt::IoStat::ok) got.push_back(line);
            EXPECT_EQ(got, c.lines) << "file, pass " << pass;
            EXPECT_EQ(u.read_line(10, line), rt::IoStat::eof);
            u.rewind(10);
        }
        u.close(10);
        // The terminal.
        {
            rt::TerminalRedirect term(c.text);
            got.clear();
            while (rt::term_read(line)) got.push_back(line);
            EXPECT_EQ(got, c.lines) << "terminal";
        }
        // A text in memory.
        rt::TextLineCursor cursor(c.text);
        got.clear();
        while (cursor.next(line)) got.push_back(line);
        EXPECT_EQ(got, c.lines) << "text";
    }
    // The line numbers of the refusals count lines ended by a CR alone.
    test::write_file("in.txt", bom + "one\rtwo\r\nthree\x01\rfour\r\x02\n");
    ASSERT_TRUE(u.open(10, in));
    std::string line;
    std::vector<std::string> seen;
    for (rt::IoStat st; (st = u.read_line(10, line)) != rt::IoStat::eof;)
        seen.push_back(st == rt::IoStat::refused ? u.refusal(10) : line);
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "LINE 3 OF in.txt HOLDS A CONTROL CHARACTER (CODE 1)",
                                              "four", "LINE 5 OF in.txt HOLDS A CONTROL CHARACTER (CODE 2)"}));
    u.close(10);
    // A list-directed read of values over CR-only lines.
    int a = 0, b = 0;
    double x = 0;
    EXPECT_TRUE(rt::list_read_text(bom + "1\r\r2\r3.5", a, b, x));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(x, 3.5);
}

// At the terminal a CR ends the line at once: the read does not wait for the next byte, and an
// LF that comes after it, typed later, belongs to the same line end.
TEST(Terminal, ACrEndsTheLineAtOnceAndTheLfAfterItIsPartOfItsLineEnd) {
    rt::TerminalRedirect term("first\r");
    std::string line;
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "first");
    EXPECT_FALSE(rt::term_read(line));
    term.feed("\nsecond\r\r\n");
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "second");
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(rt::term_read(line));
}

// A line is read up to rt::kMaxLine characters. A longer one (a file without line ends, or one
// that never ends) makes the file unreadable: reported once by name, an error now and for
// every later read, and never read on.
TEST_F(UnitsTest, ALineBeyondTheLimitMakesTheFileUnreadable) {
    auto& u = rt::units();
    const rt::OpenSpec in{"", rt::Form::formatted, rt::Access::sequential, rt::Status::old, rt::Action::read};
    auto open_in = [&](const std::string& path) {
        rt::OpenSpec s = in;
        s.path = path;
        return u.open(10, s);
    };
    const std::string longest(rt::kMaxLine, 'x');
    test::write_file("ok.txt", longest + "\r\nnext\n" + longest);
    test::write_file("long.txt", "first\n" + longest + "y\nafter\n");
    // Neither a byte order mark nor a CR counts in the line's length.
    test::write_file("ok_cr.txt", "\xEF\xBB\xBF" + longest + "\rnext\r" + longest + "\r");
    test::write_file("long_cr.txt", "first\r" + longest + "y\rafter\r");
    test::write_file("noend.txt", std::string(3 * rt::kMaxLine, 'z'));
    struct Case {
        const char* path;
        std::vector<rt::IoStat> reads;
        const char* message;
    };
    const std::string too_long = " A LINE LONGER THAN " + std::to_string(rt::kMaxLine) + " CHARACTERS\n";
    const Case cases[] = {
        {"ok.txt", {rt::IoStat::ok, rt::IoStat::ok, rt::IoStat::ok, rt::IoStat::eof}, ""},
        {"long.txt", {rt::IoStat::ok, rt::IoStat::error, rt::IoStat::error}, "FILE long.txt:"},
        {"ok_cr.txt", {rt::IoStat::ok, rt::IoStat::ok, rt::IoStat::ok, rt::IoStat::eof}, ""},
        {"long_cr.txt", {rt::IoStat::ok, rt::IoStat::error, rt::IoStat::error}, "FILE long_cr.txt:"},
        {"noend.txt", {rt::IoStat::error, rt::IoStat::error}, "FILE noend.txt:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        rt::TerminalRedirect term;
        ASSERT_TRUE(open_in(c.path));
        std::string line;
        for (rt::IoStat want : c.reads) EXPECT_EQ(u.read_line(10, line), want);
        EXPECT_EQ(u.unreadable(10), *c.message != 0);
        EXPECT_EQ(term.output(), *c.message ? " *** UNABLE TO READ " + std::string(c.message) + too_long : "");
        u.close(10);
    }
    // The terminal the same way; another terminal stream starts afresh.
    {
        rt::TerminalRedirect term(longest + "z");
        std::string line;
        EXPECT_FALSE(rt::term_read(line));
        EXPECT_FALSE(rt::term_read(line));
        EXPECT_EQ(term.output(), " *** UNABLE TO READ TERMINAL INPUT:" + too_long);
    }
    rt::TerminalRedirect term("fine\n");
    std::string line;
    EXPECT_TRUE(rt::term_read(line));
}

// A line of a file holding a control character is refused with the file, its line and the
// character's code, and the next read goes on with the line after it. Tab and bytes from 128 up
// (UTF-8 text) are text; DEL is not (a carriage return ends a line before it could be looked
// at). The terminal's lines are taken as typed.
TEST_F(UnitsTest, ALineWithAControlCharacterIsRefusedNamingFileLineAndCode) {
    struct Case {
        std::string text;
        int code;  // -1: none
    };
    const Case cases[] = {
        {std::string("GEO\0METRY", 9), 0}, {"A\x01", 1},       {"\x08", 8},
        {"\x1b[2J", 27},                   {"DEL\x7f", 127},   {"tab\there", -1},   {"cr\rin", -1},
        {"caf\xc3\xa9 \xff", -1},         {"\x1f", 31},       {"\x0c", 12},        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rt::control_character(c.text), c.code);
    }
    auto& u = rt::units();
    // Each bad line once, counted from 1 whatever was refused before it; CRLF line ends kept.
    test::write_file("deck.com", "first\r\nGEO" + std::string(1, '\0') + "METRY\r\n# caf\xc3\xa9\tok\n\x1b\x7f\nlast");
    const rt::OpenSpec in{"deck.com", rt::Form::formatted, rt::Access::sequential, rt::Status::old, rt::Action::read};
    rt::TerminalRedirect term;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1) {
            ASSERT_TRUE(u.open(10, in));
        } else {
            u.rewind(10);  // counts again from the first line
        }
        std::string line;
        EXPECT_EQ(u.read_line(10, line), rt::IoStat::ok);
        EXPECT_EQ(line, "first");
        EXPECT_EQ(u.refusal(10), "");
        EXPECT_EQ(u.read_line(10, line), rt::IoStat::refused);
        EXPECT_EQ(line, "");
        EXPECT_EQ(u.refusal(10), "LINE 2 OF deck.com HOLDS A CONTROL CHARACTER (CODE 0)");
        EXPECT_EQ(u.read_line(10, line), rt::IoStat::ok);
        EXPECT_EQ(line, "# caf\xc3\xa9\tok");
        EXPECT_EQ(u.refusal(10), "");
        EXPECT_EQ(u.read_line(10, line), rt::IoStat::refused);
        EXPECT_EQ(u.refusal(10), "LINE 4 OF deck.com HOLDS A CONTROL CHARACTER (CODE 27)");
        EXPECT_EQ(u.read_line(10, line), rt::IoStat::ok);
        EXPECT_EQ(line, "last");
        EXPECT_EQ(u.read_line(10, line), rt::IoStat::eof);
        EXPECT_FALSE(u.unreadable(10));
    }
    u.close(10);
    // The reader says it, not the unit table.
    EXPECT_EQ(term.output(), "");
    // A list-directed read gives the same reason.
    test::write_file("values.txt", std::string("1 2\n3 \0 4\n", 10));
    ASSERT_TRUE(u.open(10, rt::OpenSpec{"values.txt", rt::Form::formatted, rt::Access::sequential, rt::Status::old,
                                        rt::Action::read}));
    int a = 0, b = 0, x = 0;
    EXPECT_TRUE(rt::list_read(10, a, b));
    const rt::ReadResult r = rt::list_read(10, x);
    EXPECT_EQ(r.stat, rt::IoStat::refused);
    EXPECT_EQ(r.detail, "LINE 2 OF values.txt HOLDS A CONTROL CHARACTER (CODE 0)");
    u.close(10);
    // The terminal's lines are not checked.
    rt::TerminalRedirect typed(std::string("A\x01B\n", 4));
    std::string line;
    EXPECT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "A\x01B");
}

// A file opened for reading is never written: with status unknown a missing one is created
// empty; with status old it must exist; a folder is refused.
TEST_F(UnitsTest, ReadOnlyOpens) {
    auto& u = rt::units();
    rt::OpenSpec spec{"deck.com", rt::Form::formatted, rt::Access::sequential, rt::Status::unknown, rt::Action::read};
    ASSERT_TRUE(u.open(10, spec));
    EXPECT_TRUE(fs::exists("deck.com"));
    u.close(10);
    spec.status = rt::Status::old;
    std::string err;
    spec.path = "absent";
    EXPECT_FALSE(u.open(10, spec, &err));
    EXPECT_EQ(err, "absent: " + std::string(std::strerror(ENOENT)));
    EXPECT_FALSE(fs::exists("absent"));
    fs::create_directories("folder");
    spec.path = "folder";
    EXPECT_FALSE(u.open(10, spec, &err));
    EXPECT_EQ(err, "folder: is a directory");
}

TEST_F(UnitsTest, OpenFailuresAreReported) {
    auto& u = rt::units();
    std::string err;
    EXPECT_FALSE(u.open(11, rt::OpenSpec{"missing.txt", rt::Form::formatted, rt::Access::sequential,
                                         rt::Status::old},
                        &err));
    EXPECT_NE(err.find("missing.txt"), std::string::npos);
    EXPECT_FALSE(u.open(11, rt::OpenSpec{"nodir/x.txt"}, &err));
    EXPECT_FALSE(u.open(rt::kTerminalIn, rt::OpenSpec{"x"}, &err));
    EXPECT_FALSE(u.is_open(11));
}

// Only a regular file is opened: a named pipe (with nobody at its other end), a device, a
// socket or a folder is refused at once, with what it is, in every form and status; nothing
// is created or changed in its place. A link to a regular file is a regular file.
TEST_F(UnitsTest, OnlyRegularFilesAreOpenedAndNothingWaits) {
    auto& u = rt::units();
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    fs::create_directories("folder");
    fs::create_symlink("/dev/null", "null");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, "sock");
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    test::write_file("plain", "text\n");
    fs::create_symlink("plain", "link");
    struct Path {
        const char* path;
        const char* why;  // empty: opened
    };
    const Path paths[] = {{"pipe", "is a named pipe, not a regular file"},
                          {"null", "is a device, not a regular file"},
                          {"/dev/zero", "is a device, not a regular file"},
                          {"sock", "is a socket, not a regular file"},
                          {"folder", "is a directory"},
                          {"link", ""}};
    const rt::OpenSpec specs[] = {
        {"", rt::Form::formatted, rt::Access::sequential, rt::Status::old, rt::Action::read},
        {"", rt::Form::formatted, rt::Access::sequential, rt::Status::unknown, rt::Action::read},
        {"", rt::Form::formatted, rt::Access::sequential, rt::Status::unknown},
        {"", rt::Form::formatted, rt::Access::sequential, rt::Status::replace},
        {"", rt::Form::unformatted, rt::Access::direct, rt::Status::old, rt::Action::read, 2048},
        {"", rt::Form::unformatted, rt::Access::sequential, rt::Status::old},
    };
    for (const auto& p : paths) {
        for (const auto& spec0 : specs) {
            SCOPED_TRACE(std::string(p.path) + " status " + std::to_string(static_cast<int>(spec0.status)));
            rt::OpenSpec spec = spec0;
            spec.path = p.path;
            std::string err;
            const bool opened = u.open(12, spec, &err);
            EXPECT_EQ(opened, *p.why == 0);
            if (*p.why) {
                EXPECT_EQ(err, std::string(p.path) + ": " + p.why);
                EXPECT_FALSE(u.is_open(12));
                EXPECT_EQ(rt::regular_file_fault(p.path), p.why);
            }
            u.close(12);
        }
    }
    // The pipe is still a pipe, and the file behind the link still a regular file.
    EXPECT_TRUE(fs::is_fifo("pipe"));
    EXPECT_TRUE(fs::is_regular_file("plain"));
    EXPECT_EQ(rt::regular_file_fault("plain"), "");
    EXPECT_EQ(rt::regular_file_fault("absent"), "");
    ::close(sock);
    // What was opened reads and writes as ever: the open left the blocking mode of its file.
    ASSERT_TRUE(u.open(12, rt::OpenSpec{"plain"}));
    EXPECT_TRUE(u.write_line(12, "again"));
    u.rewind(12);
    std::string line;
    EXPECT_EQ(u.read_line(12, line), rt::IoStat::ok);
    EXPECT_EQ(line, "again");
}

TEST_F(UnitsTest, DirectAccessRecordsAnyOrder) {
    auto& u = rt::units();
    rt::OpenSpec spec{"for50", rt::Form::unformatted, rt::Access::direct, rt::Status::unknown,
                      rt::Action::readwrite, 256};
    ASSERT_TRUE(u.open(50, spec));
    auto bytes = [](std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); };
    ASSERT_TRUE(u.write_record(50, 3, bytes("third")));
    ASSERT_TRUE(u.write_record(50, 1, bytes("first")));
    EXPECT_FALSE(u.write_record(50, 0, bytes("bad")));
    std::array<std::byte, 256> rec{};
    ASSERT_EQ(u.read_record(50, 3, rec), rt::IoStat::ok);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()), 5), "third");
    EXPECT_EQ(rec[5], std::byte{0});
    EXPECT_EQ(u.read_record(50, 4, rec), rt::IoStat::error);
    u.close(50);
    EXPECT_EQ(fs::file_size("for50"), 3u * 256u);
}

// Records written one after the other go to the stream's buffer without a seek each; a record
// out of order, a read between writes and the close still leave every record where it belongs,
// with a buffer of the C library's size or a large one.
TEST_F(UnitsTest, DirectRecordsInAndOutOfOrderWithEveryBuffer) {
    auto& u = rt::units();
    for (std::size_t buffer : {std::size_t{0}, std::size_t{24}, std::size_t{1} << 16}) {
        rt::OpenSpec spec{"for51", rt::Form::unformatted, rt::Access::direct, rt::Status::replace,
                          rt::Action::readwrite, 8};
        spec.buffer = buffer;
        ASSERT_TRUE(u.open(51, spec));
        std::string want(12 * 8, '\0');
        auto put = [&](long rec, char c, std::size_t n = 8) {
            const std::string data(n, c);
            ASSERT_TRUE(u.write_record(51, rec, std::as_bytes(std::span(data.data(), n))));
            want.replace(static_cast<std::size_t>(rec - 1) * 8, 8, data + std::string(8 - n, '\0'));
        };
        for (long r = 1; r <= 10; ++r) put(r, static_cast<char>('a' + r));
        put(3, 'X', 5);
        std::array<std::byte, 8> rec{};
        ASSERT_EQ(u.read_record(51, 2, rec), rt::IoStat::ok);
        EXPECT_EQ(rec[0], std::byte{'c'}) << buffer;
        put(12, 'Z');
        put(4, 'Y');
        put(5, 'W');
        put(11, 'V', 3);
        ASSERT_EQ(u.read_record(51, 12, rec), rt::IoStat::ok);
        EXPECT_EQ(rec[7], std::byte{'Z'}) << buffer;
        ASSERT_TRUE(u.close(51));
        EXPECT_EQ(test::read_file("for51"), want) << buffer;
    }
}

// Several lines at once are the same as the lines one by one, on a file (where a write after a
// read ends the file there) and on the terminal.
TEST_F(UnitsTest, WriteLinesIsWriteLineLineByLine) {
    auto& u = rt::units();
    ASSERT_TRUE(u.open(30, rt::OpenSpec{"lines.txt"}));
    u.write_lines(30, "one\ntwo\nthree\n");
    u.rewind(30);
    std::string line;
    ASSERT_EQ(u.read_line(30, line), rt::IoStat::ok);
    EXPECT_TRUE(u.write_lines(30, "TWO\n \n"));
    u.write_line(30, "end");
    u.close(30);
    EXPECT_EQ(test::read_file("lines.txt"), "one\nTWO\n \nend\n");
    rt::TerminalRedirect term;
    EXPECT_TRUE(u.write_lines(rt::kTerminalOut, "a\nb\n"));
    EXPECT_EQ(term.output(), "a\nb\n");
}

TEST_F(UnitsTest, UnformattedSequentialRoundTrip) {
    auto& u = rt::units();
    ASSERT_TRUE(u.open(11, rt::OpenSpec{"front", rt::Form::unformatted}));
    std::vector<std::byte> a(10, std::byte{7}), b;
    u.write_unformatted(11, a);
    u.write_unformatted(11, std::vector<std::byte>{});
    u.rewind(11);
    ASSERT_EQ(u.read_unformatted(11, b), rt::IoStat::ok);
    EXPECT_EQ(b, a);
    ASSERT_EQ(u.read_unformatted(11, b), rt::IoStat::ok);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(u.read_unformatted(11, b), rt::IoStat::eof);
}

TEST_F(UnitsTest, ScratchFileVanishesAndDeleteOnClose) {
    auto& u = rt::units();
    ASSERT_TRUE(u.open(40, rt::OpenSpec{"", rt::Form::formatted, rt::Access::sequential, rt::Status::scratch}));
    u.write_line(40, "tmp");
    u.rewind(40);
    std::string line;
    ASSERT_EQ(u.read_line(40, line), rt::IoStat::ok);
    EXPECT_EQ(line, "tmp");
    u.close(40);
    ASSERT_TRUE(u.open(41, rt::OpenSpec{"gone.txt"}));
    u.close(41, true);
    EXPECT_FALSE(fs::exists("gone.txt"));
}

TEST(Terminal, RedirectFeedsInputAndCapturesOutput) {
    rt::TerminalRedirect term("first\nsecond\n");
    std::string line;
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "first");
    rt::term_write("hello");
    EXPECT_EQ(term.output(), "hello\n");
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_FALSE(rt::term_read(line));
    term.feed("more\n");
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "more");
}

// The terminal's lines are counted for the messages that place an answer; a redirected
// terminal is a script, not typed, unless a test says so, and the terminal before it comes
// back with its count and its kind.
TEST(Terminal, LinesAreCountedAndARedirectIsNotTyped) {
    rt::TerminalRedirect outer("a\nb\n");
    EXPECT_FALSE(rt::units().terminal_typed());
    outer.typed();
    std::string line;
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 1);
    {
        rt::TerminalRedirect inner("x\r\ny\rz\n");
        EXPECT_FALSE(rt::units().terminal_typed());
        while (rt::term_read(line)) {
        }
        EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 3);
    }
    EXPECT_TRUE(rt::units().terminal_typed());
    EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 1);
    ASSERT_TRUE(rt::term_read(line));
    EXPECT_EQ(line, "b");
    EXPECT_EQ(rt::units().lines_read(rt::kTerminalIn), 2);
}

TEST(Halt, GoResumesOtherAnswersAndEndOfInputStop) {
    {
        rt::TerminalRedirect term(" GO \n");
        EXPECT_NO_THROW(rt::halt_go("PAUSE"));
        EXPECT_EQ(term.output(), "PAUSE\n");
    }
    {
        // Any other answer ends the run and says why.
        rt::TerminalRedirect term("stop\n");
        EXPECT_EQ(test::stop_status([] { rt::halt_go("PAUSE"); }), 1);
        EXPECT_EQ(term.output(), "PAUSE\n *** RUN ENDED: THE HALT WAS ANSWERED 'stop', NOT go\n");
    }
    {
        // The halt whose answer decides needs one: the end of the input ends the run.
        rt::TerminalRedirect term("");
        EXPECT_EQ(test::stop_status([] { rt::halt_go("PAUSE"); }), 1);
        EXPECT_EQ(term.output(), "PAUSE\n" + std::string(rt::kEndOfTerminalInput) + "\n");
    }
    {
        // The program's pause prompt comes from its profile.
        const rt::Cprofile before = rt::cprofile;
        rt::Profile p;
        p.pause_prompt = "wait here";
        rt::install_profile(p);
        rt::TerminalRedirect term("x\n");
        rt::halt_pause();
        EXPECT_EQ(term.output(), "wait here\n");
        rt::cprofile = before;
    }
}

// A pause that any line ends has nothing to wait for at the end of the terminal's input: it
// goes on, as many times as it is met, and the end stays for the next read that needs an
// answer, which still ends the run with status 1.
TEST(Halt, APauseAtTheEndOfTheInputGoesOnAndTheNextQuestionStops) {
    const rt::Cprofile before = rt::cprofile;
    rt::Profile p;
    p.pause_prompt = "pause - type anything";
    rt::install_profile(p);
    for (const char* input : {"", "one line\n", "no line end"}) {
        SCOPED_TRACE(input);
        rt::TerminalRedirect term(input);
        if (input[0] == 'o') rt::halt_any("first");  // takes the one line
        EXPECT_NO_THROW(rt::halt_any("pause - type anything"));
        EXPECT_NO_THROW(rt::halt_pause());
        EXPECT_NO_THROW(rt::halt_any("again"));
        EXPECT_EQ(test::stop_status([] { rt::halt_go("PAUSE"); }), 1);
        EXPECT_NE(term.output().find(rt::kEndOfTerminalInput), std::string::npos) << term.output();
    }
    rt::cprofile = before;
}

// The closing report a profile asks for, recorded.
std::string closing_reports;

TEST(Stops, FailInWritesItsLinesThenTheProgramsClosingReport) {
    const rt::Cprofile before = rt::cprofile;
    for (bool with_report : {false, true}) {
        rt::Profile p;
        if (with_report) p.closing_report = [](std::string_view routine) { closing_reports += std::string(routine) + ";"; };
        rt::install_profile(p);
        closing_reports.clear();
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { rt::fail_in("TRI", {"", "first", "second"}); }), 1);
        EXPECT_EQ(term.output(), "\nfirst\nsecond\n");
        EXPECT_EQ(closing_reports, with_report ? "TRI;" : "");
    }
    rt::cprofile = before;
}

// fail_run writes its lines in order on the terminal and nothing else, whatever profile runs
// (no closing report), and ends the run with status 1.
TEST(Stops, FailRunWritesItsLinesAndNoClosingReport) {
    const rt::Cprofile before = rt::cprofile;
    rt::Profile p;
    p.closing_report = [](std::string_view routine) { closing_reports += std::string(routine) + ";"; };
    rt::install_profile(p);
    closing_reports.clear();
    const std::vector<std::string> collected = {" first fault", " second fault"};
    const struct {
        std::function<void()> stop;
        std::string written;
    } cases[] = {
        {[] { rt::fail_run(" ONE LINE"); }, " ONE LINE\n"},
        {[] { rt::fail_run({"HEAD", "", " TAIL"}); }, "HEAD\n\n TAIL\n"},
        {[&collected] { rt::fail_run(collected); }, " first fault\n second fault\n"},
    };
    for (const auto& c : cases) {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(c.stop), 1);
        EXPECT_EQ(term.output(), c.written);
    }
    EXPECT_EQ(closing_reports, "");
    rt::cprofile = before;
}

// A judgement of what the run leaves, as a program installs one: its answer, and a line on the
// terminal for every time it is asked.
bool judgement_answer = true;
bool record_judgement() {
    rt::term_write(" JUDGED");
    return judgement_answer;
}

// Every stop asks the judgement of what the run leaves once, after the stop's own lines and
// before its report; a judgement that finds it no result fails the run whatever status the
// stop asked for (run_main gives 1), and with none installed nothing is asked. The stops are
// generated from the one routine's callers: stop_run, the three fail_run forms, fail_in, the
// halts and the missing entries that end on them, and a program body that returns.
TEST(Stops, EveryStopAsksTheJudgementOfWhatTheRunLeavesOnceBeforeItsReport) {
    const rt::Cprofile before = rt::cprofile;
    rt::Profile p;
    p.closing_report = [](std::string_view) { rt::term_write(" REPORT"); };
    p.failure_report = [] { rt::term_write(" REPORT"); };
    rt::install_profile(p);
    const std::vector<std::string> lines = {" A", " B"};
    struct Case {
        const char* what;
        std::function<void()> stop;
        int status;
        std::string written;  // the stop's own lines
        bool report;
    };
    const Case cases[] = {
        {"stop_run(0)", [] { rt::stop_run(0); }, 0, "", false},
        {"stop_run(1)", [] { rt::stop_run(1, "why"); }, 1, "", false},
        {"fail_run, one line", [] { rt::fail_run(" ONE"); }, 1, " ONE\n", true},
        {"fail_run, lines", [] { rt::fail_run({" A", " B"}); }, 1, " A\n B\n", true},
        {"fail_run, collected lines", [&lines] { rt::fail_run(lines); }, 1, " A\n B\n", true},
        {"fail_in", [] { rt::fail_in("TRI", {" A"}); }, 1, " A\n", true},
        {"a service nobody installed", [] { rt::service_missing("x"); }, 1, " *** SERVICE NOT INSTALLED: x\n", true},
        {"end_run", [] { rt::end_run([](bool sound) { return sound ? 3 : 4; }, "why"); }, -1, "", false},
    };
    for (const bool answer : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (answer ? ", sound" : ", no result"));
            judgement_answer = answer;
            rt::run_end().judge = record_judgement;
            rt::crunfail = {};
            rt::TerminalRedirect term;
            const int status = test::stop_status(c.stop);
            EXPECT_EQ(status, c.status >= 0 ? c.status : answer ? 3 : 4);
            EXPECT_EQ(term.output(), c.written + " JUDGED\n" + (c.report ? " REPORT\n" : ""));
            EXPECT_EQ(rt::crunfail.FAILED, !answer);
        }
    // Nothing installed: nothing asked, nothing failed.
    rt::run_end().judge = nullptr;
    rt::crunfail = {};
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { rt::stop_run(0); }), 0);
        EXPECT_EQ(term.output(), "");
        EXPECT_FALSE(rt::crunfail.FAILED);
    }
    // A whole run: a normal end, or a body that returns, that leaves no result ends with status
    // 1; a body that ends on an internal error is judged too, whatever the type of what it
    // throws, and so is one whose judgement itself throws.
    rt::run_end().judge = record_judgement;
    {
        rt::TerminalRedirect term;
        judgement_answer = false;
        EXPECT_EQ(rt::run_main([] { rt::stop_run(0); }), 1);
        EXPECT_EQ(rt::run_main([] {}), 1);
        judgement_answer = true;
        EXPECT_EQ(rt::run_main([] { rt::stop_run(0); }), 0);
        EXPECT_EQ(rt::run_main([] {}), 0);
        EXPECT_EQ(term.output(), " JUDGED\n JUDGED\n JUDGED\n JUDGED\n");
        struct Odd {};
        const std::function<void()> errors[] = {[] { throw std::runtime_error("boom"); }, [] { throw 42; },
                                                [] { throw Odd{}; }};
        const char* const said[] = {"internal error: boom\n", "internal error: an exception that is no std::exception\n",
                                    "internal error: an exception that is no std::exception\n"};
        for (std::size_t k = 0; k < std::size(errors); ++k) {
            SCOPED_TRACE(k);
            term.clear_output();
            testing::internal::CaptureStderr();
            EXPECT_EQ(rt::run_main(errors[k]), 1);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), said[k]);
            EXPECT_EQ(term.output(), " JUDGED\n");
        }
        rt::run_end().judge = [] () -> bool { throw 7; };
        testing::internal::CaptureStderr();
        EXPECT_EQ(rt::run_main([] {}), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "internal error: an exception that is no std::exception\n");
    }
    rt::run_end().judge = nullptr;
    judgement_answer = true;
    rt::crunfail = {};
    rt::cprofile = before;
}

namespace {

// The lines of the sources under src/ that FOUND takes, comments left out, as "file:line: text"
// (the file relative to src/); FILES counts the sources read.
std::vector<std::string> source_lines(const std::function<bool(const std::string& file, const std::string& line)>& FOUND,
                                      int& FILES) {
    const std::filesystem::path src = std::filesystem::path(FE2D_SOURCE_DIR) / "src";
    std::vector<std::string> found;
    FILES = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".hpp" && ext != ".cpp")) continue;
        ++FILES;
        const std::string rel = std::filesystem::relative(e.path(), src).generic_string();
        std::ifstream in(e.path());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (const auto c = line.find("//"); c != std::string::npos) line.erase(c);
            if (FOUND(rel, line)) found.push_back(rel + ":" + std::to_string(n) + ": " + line);
        }
    }
    return found;
}

}  // namespace

// Nothing ends the run but the one routine: no source constructs or catches a RunStop but
// stop.cpp's end_run and run_main, and none calls exit, abort or terminate (but the bounds
// check of the arrays, a debugging build's crash). Comments are left out of the scan.
TEST(Stops, NothingEndsTheRunButTheOneRoutine) {
    const std::regex bypass(R"(\bRunStop\b|\b(std::)?(exit|_Exit|_exit|quick_exit|abort|terminate)\s*\()");
    int files = 0;
    const std::vector<std::string> found = source_lines(
        [&](const std::string& rel, const std::string& line) {
            const bool maybe = line.find("RunStop") != std::string::npos || line.find("exit") != std::string::npos ||
                               line.find("abort") != std::string::npos || line.find("terminate") != std::string::npos;
            if (!maybe || !std::regex_search(line, bypass)) return false;
            if (rel == "runtime/stop.hpp" || rel == "runtime/stop.cpp") return false;
            return !(rel == "runtime/farray.hpp" && line.find("std::abort();") != std::string::npos);
        },
        files);
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    // In stop.cpp itself, RunStop is thrown at one place, in end_run.
    std::ifstream in(std::filesystem::path(FE2D_SOURCE_DIR) / "src" / "runtime" / "stop.cpp");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(test::count_of(text, "throw RunStop("), 1);
    const auto at = text.find("throw RunStop("), body = text.rfind("void end_run(", at);
    EXPECT_NE(body, std::string::npos);
    EXPECT_EQ(text.find("\n}\n", body) > at, true);
}

// Nothing reads standard input but the runtime's unit table, whose guard (Profile::Reads) keeps
// the terminal for the program's asker: no source names C's reads of a stream (scanf, fgets,
// getchar, fgetc, fread and the like, which the guard of the C++ streams would not see), stdin,
// std::cin, the input's descriptor (STDIN_FILENO, fdopen(0, ...)) or its paths (/dev/stdin,
// /dev/tty), nor a system read of a descriptor (read, pread, readv, ...) whatever the descriptor
// is called: a descriptor named by a macro (KEYBOARD_FD) is the input's as well as 0 is. A system
// read is one written with the global scope (::read) anywhere, or called unqualified in a file
// that includes the system's headers (a call of a member or a routine of another scope is
// written with '.', '->' or its scope). Every mention counts, a call or not; comments are left
// out of the scan. The solver's scratch tapes read their records at offsets from the descriptors
// they opened themselves, with one vectored read.
// The guard's judgement of the lines of the sources, file by file in order (a file's includes
// come before its reads).
struct StdinGuard {
    const std::regex bypass{
        R"(\b(std::)?(scanf|vscanf|fscanf|vfscanf|getchar|getchar_unlocked|gets|fgets|fgetc|getc|getc_unlocked|fread|)"
        R"(getline|getdelim|getwchar|fgetwc|fgetws|getwc)\b|\bstdin\b|\bSTDIN_FILENO\b|\bstd::w?cin\b|)"
        R"(\b(fdopen|dup|dup2|dup3)\s*\(\s*0\b|/dev/stdin|/dev/fd/0|/proc/self/fd/0|/dev/tty)"};
    static constexpr const char* kHints[] = {"scanf", "getc", "gets", "fread", "getline", "getdelim", "getw", "stdin", "STDIN",
                                            "cin",   "dup",  "fdopen", "/dev/", "/proc/"};
    // The system's reads of a descriptor, and the headers that declare them.
    const std::regex system_read{R"(\b(read|pread|pread64|readv|preadv|preadv64|preadv2|recv|recvfrom|recvmsg)\b)"};
    const std::regex system_headers{R"(#\s*include\s*<(unistd\.h|sys/uio\.h|sys/socket\.h|fcntl\.h|sys/syscall\.h)>)"};
    // The unit table and the one line rule it reads lines by.
    const std::set<std::string> unit_table = {"runtime/units.hpp", "runtime/units.cpp", "runtime/textlines.hpp"};
    // The solver's scratch tapes: their one read.
    const std::map<std::string, int> allowed_reads = {{"surfs/zdirio.cpp", 1}};
    std::map<std::string, int> reads;  // the system reads seen, by file
    std::set<std::string> system_files;

    // Whether LINE of file REL reads standard input, or may (a system read of any descriptor).
    bool flags(const std::string& rel, const std::string& line) {
        if (unit_table.count(rel)) return false;
        if (line.find("include") != std::string::npos && std::regex_search(line, system_headers)) system_files.insert(rel);
        if (line.find("syscall") != std::string::npos && std::regex_search(line, std::regex(R"(\bsyscall\b)"))) return true;
        bool system = false;
        if (line.find("read") != std::string::npos || line.find("recv") != std::string::npos)
            for (auto it = std::sregex_iterator(line.begin(), line.end(), system_read); it != std::sregex_iterator(); ++it) {
                std::size_t at = static_cast<std::size_t>(it->position());
                while (at > 0 && line[at - 1] == ' ') --at;
                // "::read" with nothing before the scope is the system's, a call or a mention.
                const bool global = at >= 2 && line.compare(at - 2, 2, "::") == 0 &&
                                    (at < 3 || !(std::isalnum(static_cast<unsigned char>(line[at - 3])) || line[at - 3] == '_'));
                // "x.read(", "p->read(", "menu::read(" are another scope's.
                const bool scoped = at >= 1 && (line[at - 1] == '.' || line[at - 1] == '>' || line[at - 1] == ':');
                std::size_t after = static_cast<std::size_t>(it->position() + it->length());
                while (after < line.size() && line[after] == ' ') ++after;
                const bool call = after < line.size() && line[after] == '(';
                if (global || (!scoped && call && system_files.contains(rel))) {
                    system = true;
                    ++reads[rel];
                }
            }
        if (system) {
            const auto a = allowed_reads.find(rel);
            if (a == allowed_reads.end() || reads[rel] > a->second) return true;
        }
        // Only a line that holds one of these can match (the expression is slow on every line).
        const bool maybe = std::any_of(std::begin(kHints), std::end(kHints), [&](const char* h) { return line.find(h) != std::string::npos; });
        return maybe && std::regex_search(line, bypass);
    }
};

TEST(Reads, NothingReadsStandardInputButTheUnitTable) {
    StdinGuard guard;
    int files = 0;
    const std::vector<std::string> found =
        source_lines([&](const std::string& rel, const std::string& line) { return guard.flags(rel, line); }, files);
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    // The allowed read is still there (else the allowance goes).
    for (const auto& [file, n] : guard.allowed_reads) EXPECT_EQ(guard.reads[file], n) << file;
}

// The guard catches a read of standard input however its descriptor is written, and leaves the
// reads of other scopes alone.
TEST(Reads, TheGuardCatchesAReadOfAnyDescriptor) {
    struct Case {
        std::vector<std::string> lines;  // of one file, bostra/menus/main/keys.cpp
        bool flagged;
    };
    const std::string posix = "#include <unistd.h>";
    const Case cases[] = {
        {{"#define KEYBOARD_FD 0", "const auto n = ::read(KEYBOARD_FD, buf, 1);"}, true},
        {{"ssize_t n = :: pread (fd, buf, 1, 0);"}, true},
        {{"auto r = &::readv;"}, true},
        {{posix, "return read(KEYBOARD_FD, &c, 1);"}, true},
        {{posix, "n = readv(k, iov, 2);"}, true},
        {{"long r = syscall(SYS_read, 0, buf, 1);"}, true},
        {{"char c = std::getchar();"}, true},
        {{"if (std::fgets(buf, 80, stdin)) {}"}, true},
        {{"std::string s; std::cin >> s;"}, true},
        {{"FILE* f = fdopen(0, \"r\");"}, true},
        // Another scope's read, or one the file declares itself without the system's headers.
        {{posix, "in.read(buf, 80);", "p->read(v);", "menu::read(6, Numbers::finite);"}, false},
        {{"bool read(Settings& S, Request& R);", "if (read(S, R)) return;"}, false},
        {{"// ::read(0, buf, 1) in a comment"}, false},
    };
    for (const Case& c : cases) {
        StdinGuard guard;
        bool flagged = false;
        for (std::string line : c.lines) {
            if (const auto k = line.find("//"); k != std::string::npos) line.erase(k);
            flagged = guard.flags("bostra/menus/main/keys.cpp", line) || flagged;
        }
        EXPECT_EQ(flagged, c.flagged) << ::testing::PrintToString(c.lines);
    }
    // The scratch tapes' one read passes, a second one there does not.
    StdinGuard guard;
    EXPECT_FALSE(guard.flags("surfs/zdirio.cpp", "const ssize_t r = ::preadv(fd, iov, n, offset);"));
    EXPECT_TRUE(guard.flags("surfs/zdirio.cpp", "const ssize_t k = ::read(0, b, 1);"));
}

// The same at the level of the libraries, whatever a source calls the reads (a macro, a pointer
// or an alias of the system's routine): no library but the runtime's (the unit table) refers to
// the system's reads of a descriptor, to C's reads of a stream or to stdin and std::cin, and the
// solver's (surfs) only to the vectored read of its scratch tapes. The names each library refers
// to without defining them are nm's.
TEST(Reads, NoLibraryButTheUnitTablesRefersToTheSystemsReads) {
    const std::set<std::string> reads = {
        "read", "pread", "pread64", "readv", "preadv", "preadv64", "preadv2", "preadv64v2", "__read_chk", "__pread_chk",
        "__pread64_chk", "syscall", "recv", "recvfrom", "recvmsg", "__recv_chk", "stdin", "fdopen", "dup", "dup2", "dup3",
        "scanf", "vscanf", "fscanf", "vfscanf", "__isoc99_scanf", "__isoc99_vscanf", "__isoc99_fscanf",
        "__isoc99_vfscanf", "__isoc23_scanf", "__isoc23_fscanf", "__isoc23_vfscanf", "getchar", "getchar_unlocked",
        "getc", "getc_unlocked", "_IO_getc", "fgetc", "fgetc_unlocked", "fgets", "fgets_unlocked", "__fgets_chk", "gets",
        "fread", "fread_unlocked", "__fread_chk", "getline", "getdelim", "__getdelim", "getwchar", "fgetwc", "fgetws",
        "getwc", "_ZSt3cin", "_ZSt4wcin"};
    const std::map<std::string, std::set<std::string>> allowed = {
        {"libruntime.a", {"fread", "getc", "fdopen", "_ZSt3cin"}},
        {"libsurfs.a", {"preadv", "preadv64"}},
    };
    std::vector<std::string> archives;
    const std::string all = FE2D_ARCHIVES;
    for (std::size_t at = 0; at <= all.size();) {
        const auto bar = all.find('|', at);
        const auto end = bar == std::string::npos ? all.size() : bar;
        if (end > at) archives.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GT(archives.size(), 50u);
    std::string cmd = "nm -A -u";
    for (const std::string& a : archives) cmd += " '" + a + "'";
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> found;
    int lines = 0;
    std::array<char, 4096> buf{};
    std::string line;
    while (fgets(buf.data(), static_cast<int>(buf.size()), p) != nullptr) {
        line += buf.data();
        if (line.back() != '\n') continue;
        line.pop_back();
        ++lines;
        // "<archive>:<member>:                 U <name>"
        const auto u = line.rfind(" U ");
        if (u != std::string::npos) {
            const std::string name = line.substr(u + 3);
            const std::string archive = std::filesystem::path(line.substr(0, line.find(':'))).filename().string();
            const auto a = allowed.find(archive);
            if (reads.contains(name) && (a == allowed.end() || !a->second.contains(name))) found.push_back(archive + ": " + name);
        }
        line.clear();
    }
    EXPECT_EQ(pclose(p), 0) << "nm failed";
    EXPECT_GT(lines, 1000);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

// Every program's main is one run of run_main: nothing before it but the start-up that runs the
// program again in a new process image (narvel's one_thread_pool, whose run is such a run too),
// nothing after it, so that every way out of every program, an exception of any type among
// them, reaches the judgement of what the run leaves.
TEST(Stops, EveryProgramsMainIsOneRunOfRunMain) {
    const std::filesystem::path src = std::filesystem::path(FE2D_SOURCE_DIR) / "src";
    const std::vector<std::string> before_allowed = {"", "linalg::one_thread_pool(argv);"};
    int mains = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::string text;
        for (std::string line; std::getline(in, line);) {
            if (const auto c = line.find("//"); c != std::string::npos) line.erase(c);
            text += line + "\n";
        }
        if (text.find("main") == std::string::npos) continue;
        const std::regex head(R"(\bint\s+main\s*\()");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it) {
            ++mains;
            const std::string rel = std::filesystem::relative(e.path(), src).string();
            SCOPED_TRACE(rel);
            const auto open = text.find('{', static_cast<std::size_t>(it->position()));
            const auto close = text.find("\n}\n", open);
            ASSERT_NE(close, std::string::npos);
            const std::string body = text.substr(open + 1, close - open - 1);
            const auto call = body.find("return rt::run_main(");
            ASSERT_NE(call, std::string::npos) << body;
            std::string before = body.substr(0, call);
            before.erase(0, before.find_first_not_of(" \n"));
            before.erase(before.find_last_not_of(" \n") + 1);
            EXPECT_NE(std::find(before_allowed.begin(), before_allowed.end(), before), before_allowed.end()) << before;
            const auto end = body.rfind("});");
            ASSERT_NE(end, std::string::npos);
            EXPECT_GT(end, call);
            EXPECT_EQ(body.find_first_not_of(" \n", end + 3), std::string::npos) << body.substr(end);
        }
    }
    EXPECT_GE(mains, 2);  // bostra's (quenby's too) and narvel's
}

// Output that cannot be written: a file beyond the file-size limit, which refuses every write
// as a full disk does. The first failure on a unit is reported once, naming the file, and
// fails the run.
class LostOutput : public ::testing::Test {
protected:
    void TearDown() override {
        rt::units().close_all();
        rt::units().clear_failures();
    }
    test::TempDir dir;
};

// A file-size limit of BYTES (SIGXFSZ ignored) while the object lives.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

private:
    rlimit old_{};
    void (*handler_)(int);
};

// (The limit holds for the file that captures standard error too: it is never small.)
TEST_F(LostOutput, AWriteThatFailsIsReportedOnceAndFailsTheRun) {
    SizeLimit limit(4096);
    testing::internal::CaptureStderr();
    const int status = rt::run_main([] {
        ASSERT_TRUE(rt::units().open(30, rt::OpenSpec{"full.txt"}));
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 3; ++i) rt::units().write_line(30, std::string(2000, 'a'));
            rt::units().flush(30);
        }
        EXPECT_TRUE(rt::units().failed());
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, " *** UNABLE TO WRITE FILE full.txt: " + std::string(std::strerror(EFBIG)) + "\n");
}

// A unit whose caller checks its writes itself: the failure shows in the return values of
// the writes and of the close, nothing goes to standard error, and the run has not failed.
TEST_F(LostOutput, AUnitWhoseCallerReportsLeavesTheRunAlone) {
    SizeLimit limit(4096);
    testing::internal::CaptureStderr();
    rt::OpenSpec spec{"full.dat", rt::Form::unformatted, rt::Access::direct, rt::Status::unknown};
    spec.recl = 2048;
    spec.caller_reports = true;
    ASSERT_TRUE(rt::units().open(30, spec));
    const std::vector<std::byte> rec(2048, std::byte{1});
    bool all_written = true;
    for (int r = 1; r <= 8; ++r) all_written = rt::units().write_record(30, r, rec) && all_written;
    const bool closed = rt::units().close(30);
    EXPECT_FALSE(all_written && closed);
    EXPECT_FALSE(rt::units().failed());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LostOutput, AFileSizeLimitIsReportedAndFailsEvenANormalEnd) {
    std::string err;
    int status = 0;
    {
        SizeLimit limit(4096);
        testing::internal::CaptureStderr();
        status = rt::run_main([] {
            ASSERT_TRUE(rt::units().open(31, rt::OpenSpec{"big.txt"}));
            for (int i = 0; i < 200; ++i) rt::units().write_line(31, std::string(79, 'x'));
            rt::stop_run(rt::kStatusOk, "normal end");
        });
        err = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, " *** UNABLE TO WRITE FILE big.txt: " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_LE(std::filesystem::file_size("big.txt"), 4096u);
}

TEST_F(LostOutput, DirectAccessFilesAreReportedToo) {
    SizeLimit limit(4096);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rt::units().open(32, rt::OpenSpec{"full.dat", rt::Form::unformatted, rt::Access::direct,
                                                  rt::Status::unknown, rt::Action::readwrite, 8}));
    const std::array<std::byte, 8> rec{};
    rt::units().write_record(32, 1000, rec);
    EXPECT_FALSE(rt::units().close(32));
    EXPECT_TRUE(rt::units().failed());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " *** UNABLE TO WRITE FILE full.dat: " + std::string(std::strerror(EFBIG)) + "\n");
}

TEST(RunMain, StatusOfStopsAndErrors) {
    EXPECT_EQ(rt::run_main([] {}), 0);
    // A failure the run went on after fails a normal end, and only the run that met it.
    EXPECT_EQ(rt::run_main([] { rt::note_failure(); }), 1);
    EXPECT_EQ(rt::run_main([] {
                  rt::note_failure();
                  rt::stop_run(0);
              }),
              1);
    EXPECT_EQ(rt::run_main([] {}), 0);
    EXPECT_EQ(rt::run_main([] { rt::stop_run(0); }), 0);
    EXPECT_EQ(rt::run_main([] { rt::stop_run(1); }), 1);
    rt::TerminalRedirect term;
    EXPECT_EQ(rt::run_main([] { throw std::runtime_error("boom"); }), 1);
}

TEST(ListRead, ValuesSpanLinesAndEachReadStartsANewLine) {
    int n = 0;
    double x = 0, y = 0;
    std::complex<double> z;
    std::string w;
    EXPECT_TRUE(rt::list_read_text("3, 2.5\n  -1.5d-3 (1.0, -2)\n'A B'", n, x, y, z, w));
    EXPECT_EQ(n, 3);
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_DOUBLE_EQ(y, -1.5e-3);
    EXPECT_EQ(z, std::complex<double>(1, -2));
    EXPECT_EQ(w, "A B");

    // A unit read ignores the rest of its last line.
    test::TempDir dir;
    test::write_file("vals.txt", "1 2 99\n3\n");
    ASSERT_TRUE(rt::units().open(12, rt::OpenSpec{"vals.txt"}));
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(rt::list_read(12, a, b));
    EXPECT_TRUE(rt::list_read(12, c));
    EXPECT_EQ(c, 3);
    auto r = rt::list_read(12, c);
    EXPECT_EQ(r.stat, rt::IoStat::eof);
    rt::units().close(12);
}

TEST(ListRead, RefusesMalformedValues) {
    struct Case {
        const char* text;
        const char* detail;
    };
    const Case cases[] = {
        {"1,,2", "missing between commas"}, {"1 2.5", "expected an integer"}, {"1 x", "expected an integer"},
        {"3*0", "repeat counts"},           {"1 /", "unexpected '/'"},          {"1 99999999999", "out of range"},
        {"1 2", "end of file"},
        // What cannot be shown on a terminal (escape sequences, other control bytes of a binary
        // file) is shown as '?'.
        {"1 \x1b[2Jx\x07\x7f", "found '?[2Jx?" "?'"},
    };
    for (const auto& c : cases) {
        int a = 0, b = 0, d = 0;
        auto r = rt::list_read_text(c.text, a, b, d);
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.detail.find(c.detail), std::string::npos) << c.text << ": " << r.detail;
    }
    double x = 0;
    for (const char* t : {"1.5.2", "E5", "1.0E", "--1", "inf", "."}) EXPECT_FALSE(rt::list_read_text(t, x)) << t;
    for (const char* t : {"5.", ".5", "+5", "1E5", "2d0"}) EXPECT_TRUE(rt::list_read_text(t, x)) << t;
}

// With empty values kept, a missing value between commas, a '/' and an empty line keep the
// values shown; the same texts are refused or skipped by an ordinary read. Each read from the
// terminal starts on a new line.
TEST(ListRead, EmptyValuesKeepTheShownValuesWhenAsked) {
    struct Case {
        const char* terminal;
        double a, b, c;
    };
    const Case cases[] = {
        {"\n", 1, 2, 3},                  // Enter alone keeps all three
        {",,9\n", 1, 2, 9},               // leading empty values
        {"7,,9\n", 7, 2, 9},              // an empty value between two
        {"7 /\n", 7, 2, 3},               // '/' ends the read
        {"7\n\n", 7, 2, 3},              // an empty line ends it after the first value
        {"7,\n8 9\n", 7, 8, 9},          // a trailing comma continues on the next line
        {"  \t\n4 5 6\n", 1, 2, 3},     // a blank line is an empty line: the next one is not read
        {"7 8 9 10\n", 7, 8, 9},          // the rest of the line is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        rt::TerminalRedirect term(c.terminal);
        double a = 1, b = 2, d = 3;
        const rt::ReadResult r = rt::list_read_keeping(rt::kTerminalIn, a, b, d);
        EXPECT_TRUE(r) << r.detail;
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(d, c.c);
    }
    // The kinds are still checked, and the end of input is still the end.
    {
        rt::TerminalRedirect term("x,,1\n");
        double a = 1, b = 2, d = 3;
        EXPECT_FALSE(rt::list_read_keeping(rt::kTerminalIn, a, b, d));
    }
    {
        rt::TerminalRedirect term("");
        int n = 4;
        const rt::ReadResult r = rt::list_read_keeping(rt::kTerminalIn, n);
        EXPECT_EQ(r.stat, rt::IoStat::eof);
        EXPECT_EQ(n, 4);
    }
    {
        // Two reads in a row: the second starts on the next line.
        rt::TerminalRedirect term("5,\n\n6\n");
        int n = 0, m = 0, k = 0;
        EXPECT_TRUE(rt::list_read_keeping(rt::kTerminalIn, n, m));
        EXPECT_TRUE(rt::list_read_keeping(rt::kTerminalIn, k));
        EXPECT_EQ(n, 5);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(k, 6);
    }
    // Without the opt-in an empty line is skipped and a '/' refused, as before.
    int x = 0, y = 0;
    EXPECT_TRUE(rt::list_read_text("1\n\n2", x, y));
    EXPECT_EQ(y, 2);
    std::string w = "kept";
    rt::ListIn in([](std::string& line) {
        line = ",,";
        return true;
    });
    in.keep_empty_values();
    const rt::ReadResult e = in.get(w);
    EXPECT_TRUE(e.empty);
    EXPECT_EQ(w, "kept");
}

TEST(ListRead, FailureMessageNamesTheFileAndStops) {
    test::TempDir dir;
    test::write_file("files_input", "abc\n");
    ASSERT_TRUE(rt::units().open(10, rt::OpenSpec{"files_input"}));
    rt::TerminalRedirect term;
    int n = 0;
    EXPECT_THROW(rt::read_or_stop(10, "NUMBER OF SURFACES", n), rt::RunStop);
    EXPECT_NE(term.output().find("files_input"), std::string::npos);
    EXPECT_NE(term.output().find("NUMBER OF SURFACES"), std::string::npos);
    rt::units().close(10);
}
