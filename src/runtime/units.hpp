// The file-unit table: every file of a run is reached through a unit number, as the system
// numbers them. A unit is a sequential formatted text file, a sequential unformatted file,
// or a direct-access unformatted file of fixed record length; any of them may be a scratch
// file deleted when it is closed. Units 5 (terminal input), 6 (terminal output) and 0
// (standard error) are always connected; tests redirect them with TerminalRedirect.
//
// Output is never lost silently: the first write, flush or close that fails on a unit (a full
// disk, a file-size limit, a closed pipe or standard output) writes one message naming the
// file on standard error, and the run ends with status 1 at the latest when it ends
// (rt::run_main asks failed()).
//
// Opening never waits: a named file must be a regular file. A named pipe, a device, a socket
// or a folder is refused at the open, with the reason, before anything could block on it.
//
// Text (files and the terminal alike) is cut into lines by the rule of textlines.hpp: LF, CR LF
// and a CR alone each end a line, and a UTF-8 byte order mark at the very start of a file (or
// of the terminal's input) is not read.
//
// Input never makes a reader spin: a text line longer than kMaxLine characters (a file that
// never ends, such as a link to /dev/zero, or one without line ends) is not read on. The
// file is reported once, by name, as unreadable, and every later read of it is an error.
//
// A line of a file holding a control character (a byte below 32 other than tab, or DEL; a
// carriage return ends its line) is not text: the read refuses it (IoStat::refused) and the reader says so with
// refusal(), which names the file, the line and the character's code, then does what it does
// with any line it refuses. Bytes from 128 up (UTF-8 text) are taken. The terminal's lines are
// taken as typed.
//
// A program whose answers all come through one asker says so in its profile (Profile::Reads):
// a read of the terminal's input or of its script of answers that the asker is not making then
// ends the run with status 1 ("*** INTERNAL ERROR: THE TERMINAL INPUT WAS READ OUTSIDE THE
// PROGRAM'S ASKER"), whatever road it takes: read_line, a ListIn of the unit, or the stream
// itself (terminal_in(), std::cin), which reads through a guard.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ios>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/textlines.hpp"

namespace rt {

inline constexpr int kTerminalIn = 5;
inline constexpr int kTerminalOut = 6;
inline constexpr int kStdErr = 0;

enum class Form { formatted, unformatted };
enum class Access { sequential, direct };
// unknown: open an existing file or create it; old: the file must exist; new_: it must not;
// replace: create it empty; scratch: a nameless file deleted at close.
enum class Status { unknown, old, new_, replace, scratch };
// read: the file is opened for reading only (with status unknown a missing file is created
// empty, but the file is still never opened for writing).
enum class Action { readwrite, read };

struct OpenSpec {
    std::string path;
    Form form = Form::formatted;
    Access access = Access::sequential;
    Status status = Status::unknown;
    Action action = Action::readwrite;
    std::size_t recl = 0;  // record length in bytes, direct access only
    // The caller checks every write and the close of this unit and handles a failure itself:
    // a failed write is neither reported on standard error nor counted as a failed run.
    bool caller_reports = false;
    // The size in bytes of the stream's buffer, 0 for the C library's own (a few KB). A file
    // written in one pass (a dump) takes a large one, so that its output reaches the system in
    // few writes; records written one after the other are gathered into it whole.
    std::size_t buffer = 0;
};

// refused: a line of a file that holds a control character (see refusal()); the next read
// goes on with the line after it.
enum class IoStat { ok, eof, error, refused };

class Unit;

// The guard of a terminal stream: hands every read and write on to the stream's own buffer,
// and ends the run on a read that the program's profile refuses (units.hpp, top).
class GuardedInput : public std::streambuf {
public:
    std::streambuf* inner = nullptr;
    std::ios_base::iostate old_exceptions{};

protected:
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    std::streamsize showmanyc() override;
    int_type pbackfail(int_type c) override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    int sync() override;
};

class Units {
public:
    Units();
    ~Units();
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    // Connects UNIT to a file; a file already connected to UNIT is closed first.
    // Returns false (and "path: reason" in *ERR) when the file cannot be opened or is not a
    // regular file.
    bool open(int unit, const OpenSpec& spec, std::string* err = nullptr);
    // Disconnects UNIT; a scratch file is deleted, as is any file when DELETE is set. False
    // when the file's last output could not be written.
    bool close(int unit, bool delete_file = false);
    bool is_open(int unit) const;
    // The path of the file connected to UNIT (empty for the terminal and scratch files).
    std::string path(int unit) const;

    // Sequential formatted: one text line without its line end, counted from 1 since the open
    // or the last rewind (a line ended by a CR alone counts as one). A line longer than
    // kMaxLine makes the unit unreadable: error now and for every later read. A line of a file
    // that holds a control character is refused (LINE is then empty).
    IoStat read_line(int unit, std::string& line);
    // Why the last line read from UNIT was refused: "LINE 3 OF decks/p.com HOLDS A CONTROL
    // CHARACTER (CODE 0)"; empty when it was not.
    std::string refusal(int unit) const;
    // The number of text lines read from UNIT since it was opened or rewound: the line number
    // of the line read last (0 for a unit that is not a sequential text file). For the
    // terminal's input: the lines read from it since the run began (or it was redirected).
    long lines_read(int unit) const;
    // True once a line too long to read was met on UNIT.
    bool unreadable(int unit) const;
    // False when the line could not be written (reported once per unit).
    bool write_line(int unit, std::string_view line);
    // Several lines at once: TEXT holds each with its line end ('\n'). The same as writing
    // them one by one with write_line.
    bool write_lines(int unit, std::string_view text);
    // Back to the first record (the next write truncates the file there).
    void rewind(int unit);

    // Sequential unformatted: one record per call.
    bool write_unformatted(int unit, std::span<const std::byte> rec);
    IoStat read_unformatted(int unit, std::vector<std::byte>& rec);

    // Direct access: record REC (from 1) at byte offset (REC - 1) * recl. A record shorter
    // than recl is padded with zero bytes; reading a record never written is an error.
    // Records written in order of their numbers go to the stream's buffer one after the other.
    bool write_record(int unit, long rec, std::span<const std::byte> data);
    IoStat read_record(int unit, long rec, std::span<std::byte> data);
    std::size_t record_length(int unit) const;

    // False when buffered output could not be written.
    bool flush(int unit);
    bool flush_all();
    // Closes every unit except the terminal units (which are flushed).
    bool close_all();

    // True once any output of the run could not be written; clear_failures() forgets it
    // (and the units' once-only messages), for the start of a new run.
    bool failed() const { return failed_; }
    void clear_failures();
    // Records that output on UNIT failed with errno ERR: the first time for that unit, a
    // message naming its file goes to standard error.
    void output_failed(int unit, int err);

    // True when the program's profile refuses a read of UNIT now: its reads belong to the
    // program's asker, which is not reading (units.hpp, top).
    static bool read_refused(int unit);
    // Puts std::cin and the terminal's input stream behind the guard (once).
    void guard_streams();

    // The streams behind the terminal units.
    std::istream& terminal_in();
    std::ostream& terminal_out();
    // Another terminal: LINES lines count as read from it already.
    void set_terminal(std::istream* in, std::ostream* out, long lines = 0);
    // True when the terminal's input is typed by a user: the process's standard input is a
    // terminal device. A script, a pipe or a file on standard input is not typed: an answer
    // that it gives and that is refused cannot be given again by the one who wrote it.
    bool terminal_typed() const { return typed_; }
    // Tests: takes the terminal's input as typed, or not.
    void set_terminal_typed(bool yes) { typed_ = yes; }
    // The line read last from the terminal, as read (for a message that places an answer).
    const std::string& terminal_line() const { return terminal_line_; }

private:
    Unit& get(int unit, const char* op);
    const Unit* find(int unit) const;
    int flush_unit(Unit& u);  // 0, or the errno of a failed flush
    // Writes TEXT (LINE_END: and a line end) to the formatted sequential unit U.
    bool write_text(Unit& u, int unit, std::string_view text, bool line_end);
    // Marks U unreadable after a line too long to read; the first time, a message naming its
    // file goes to the terminal.
    void input_unreadable(Unit& u, int unit);
    std::map<int, std::unique_ptr<Unit>> units_;
    std::istream* in_;
    std::ostream* out_;
    bool typed_ = false;
    bool failed_ = false;
    std::string terminal_line_;
    GuardedInput cin_guard_;   // std::cin's, once guard_streams() ran
    GuardedInput term_guard_;  // the terminal's input stream when it is not std::cin
};

// Ends the run: UNIT was read outside the program's asker.
[[noreturn]] void read_outside_asker(int unit);

// The code of the first control character of LINE (a byte below 32 other than tab and
// carriage return, or 127), or -1 when it holds none.
int control_character(std::string_view line);

// Why the file PATH could not be opened as a file of the unit table: "is a directory", "is a
// named pipe, not a regular file", ...; empty when PATH is a regular file or does not exist.
std::string regular_file_fault(const std::string& path);

// The unit table of the run.
inline Units cunits;
inline Units& units() { return cunits; }

// Redirects the terminal units to strings for the lifetime of the object (tests); the
// terminal before it, with its line count and whether it is typed, comes back after it.
class TerminalRedirect {
public:
    explicit TerminalRedirect(std::string input = {});
    ~TerminalRedirect();
    TerminalRedirect(const TerminalRedirect&) = delete;
    TerminalRedirect& operator=(const TerminalRedirect&) = delete;
    std::string output() const;
    void clear_output();
    void feed(std::string_view more);
    // Takes the redirected input as typed at a terminal (it is not, by default).
    void typed(bool yes = true);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The lines written on the terminal since the program last began to read a card of its
// input: what the run said while it handled that card. A stop of the run copies them into its
// error listing, so that the listing holds the reason of the stop (a word where a number was
// asked, a missing answer, a table that ran out) and not only the name of the routine that
// stopped. Only the last kTermlogLines are kept. Lines that are not a reason (the prompts of
// the halts, messages already written to the listing) are written with QUIET above 0.
inline constexpr std::size_t kTermlogLines = 20;
struct Ctermlog {
    std::vector<std::string> LINES;
    int QUIET = 0;
};
inline Ctermlog ctermlog;

// Forgets the lines written so far (a new card is being read).
inline void termlog_clear() { ctermlog.LINES.clear(); }

// Writes on the terminal without keeping the lines, while the object lives.
class TermlogQuiet {
public:
    TermlogQuiet() { ++ctermlog.QUIET; }
    ~TermlogQuiet() { --ctermlog.QUIET; }
    TermlogQuiet(const TermlogQuiet&) = delete;
    TermlogQuiet& operator=(const TermlogQuiet&) = delete;
};

// Terminal helpers.
void term_write(std::string_view line);
// Reads one line from the terminal after flushing every output; false at end of input.
bool term_read(std::string& line);

}  // namespace rt
