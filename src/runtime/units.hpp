// The file-unit table: every file of a run is reached through a unit number, as the system
// numbers them. A unit is a sequential formatted text file, a sequential unformatted file,
// or a direct-access unformatted file of fixed record length; any of them may be a scratch
// file deleted when it is closed. Units 5 (terminal input), 6 (terminal output) and 0
// (standard error) are always connected; tests redirect them with TerminalRedirect.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

inline constexpr int kTerminalIn = 5;
inline constexpr int kTerminalOut = 6;
inline constexpr int kStdErr = 0;

enum class Form { formatted, unformatted };
enum class Access { sequential, direct };
// unknown: open an existing file or create it; old: the file must exist; new_: it must not;
// replace: create it empty; scratch: a nameless file deleted at close.
enum class Status { unknown, old, new_, replace, scratch };
enum class Action { readwrite, read };

struct OpenSpec {
    std::string path;
    Form form = Form::formatted;
    Access access = Access::sequential;
    Status status = Status::unknown;
    Action action = Action::readwrite;
    std::size_t recl = 0;  // record length in bytes, direct access only
};

enum class IoStat { ok, eof, error };

class Unit;

class Units {
public:
    Units();
    ~Units();
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    // Connects UNIT to a file; a file already connected to UNIT is closed first.
    // Returns false (and a message in *ERR) when the file cannot be opened.
    bool open(int unit, const OpenSpec& spec, std::string* err = nullptr);
    // Disconnects UNIT; a scratch file is deleted, as is any file when DELETE is set.
    void close(int unit, bool delete_file = false);
    bool is_open(int unit) const;
    // The path of the file connected to UNIT (empty for the terminal and scratch files).
    std::string path(int unit) const;

    // Sequential formatted: one text line without its line end.
    IoStat read_line(int unit, std::string& line);
    void write_line(int unit, std::string_view line);
    // Back to the first record (the next write truncates the file there).
    void rewind(int unit);

    // Sequential unformatted: one record per call.
    void write_unformatted(int unit, std::span<const std::byte> rec);
    IoStat read_unformatted(int unit, std::vector<std::byte>& rec);

    // Direct access: record REC (from 1) at byte offset (REC - 1) * recl. A record shorter
    // than recl is padded with zero bytes; reading a record never written is an error.
    bool write_record(int unit, long rec, std::span<const std::byte> data);
    IoStat read_record(int unit, long rec, std::span<std::byte> data);
    std::size_t record_length(int unit) const;

    void flush(int unit);
    void flush_all();
    // Closes every unit except the terminal units (which are flushed).
    void close_all();

    // The streams behind the terminal units.
    std::istream& terminal_in();
    std::ostream& terminal_out();
    void set_terminal(std::istream* in, std::ostream* out);

private:
    Unit& get(int unit, const char* op);
    const Unit* find(int unit) const;
    std::map<int, std::unique_ptr<Unit>> units_;
    std::istream* in_;
    std::ostream* out_;
};

// The unit table of the run.
Units& units();

// Redirects the terminal units to strings for the lifetime of the object (tests).
class TerminalRedirect {
public:
    explicit TerminalRedirect(std::string input = {});
    ~TerminalRedirect();
    TerminalRedirect(const TerminalRedirect&) = delete;
    TerminalRedirect& operator=(const TerminalRedirect&) = delete;
    std::string output() const;
    void clear_output();
    void feed(std::string_view more);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Terminal helpers.
void term_write(std::string_view line);
// Reads one line from the terminal after flushing every output; false at end of input.
bool term_read(std::string& line);

}  // namespace rt
