// The file-unit table, the terminal streams and their redirection for tests.
#include "runtime/units.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "runtime/profile.hpp"
#include "runtime/stop.hpp"

namespace rt {

namespace {

// Maps unit numbers to streams and carries text lines, unformatted records and direct-access
// records over them. Three fixed entries stand for the terminal's input, its output and standard
// error; file entries come from open and leave through close. Flags kept with a unit remember what
// its last operation left, so that a change between writing and reading gets the flush, seek or
// cut it needs. Reads of the terminal and the script unit are checked against the installed
// profile, both in read_line and in the buffer placed over std::cin. Lost output is remembered for
// the whole table unless the unit's caller reports it, and run_main turns it into status 1.
std::string unit_error(const char* op, int unit, const std::string& why) {
    return std::string(op) + " on unit " + std::to_string(unit) + ": " + why;
}

// Why a file of mode MODE, not a regular file, is refused.
std::string kind_fault(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Opens PATH with FLAGS, never waiting: the open itself does not block (a named pipe without
// a writer, a device that waits for a carrier), and what it opened must be a regular file (a
// pipe, a device, a socket or a folder is refused before anything is read or written, so that
// no later read or write can wait either). Returns the descriptor, in blocking mode again, or
// -1 and the reason in WHY.
int open_regular(const std::string& path, int flags, std::string& why) {
    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of programs started later. The mode 0644 matters only
    // when FLAGS hold O_CREAT, and the umask still reduces it.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder opened for writing, or a socket, fails the open itself: say what it is.
        const int err = errno;
        // The open's error is already saved, because this stat sets errno itself when it fails. If
        // the path cannot be examined, or names a regular file, the saved error is the reason
        // given.
        struct stat st {};
        why = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? kind_fault(st.st_mode) : std::strerror(err);
        return -1;
    }
    // The descriptor is examined rather than the path, so the answer is about the file really
    // opened even if the name has been given to another file since.
    struct stat st {};
    if (::fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = kind_fault(st.st_mode);
    else if (const int fl = ::fcntl(fd, F_GETFL); fl == -1 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) == -1)
        why = std::strerror(errno);
    else return fd;
    ::close(fd);
    return -1;
}

}  // namespace

// One entry of the table. The terminal kinds leave f null, since their streams belong to Units; a
// file entry owns its stream until close or the destructor ends it.
class Unit {
public:
    enum class Kind { term_in, term_out, std_err, file };
    Kind kind = Kind::file;
    OpenSpec spec;
    FILE* f = nullptr;
    bool scratch = false;
    // When false, the next sequential write cuts the file at its position first. Reads clear it
    // even when they meet the end: the cut then removes nothing, but its seek is still needed
    // between a read and a write.
    bool at_end = true;       // sequential: the position is at the end of the file
    bool last_write = false;  // the last operation was a write (C needs a seek before a read)
    bool failed = false;      // output was lost on this unit (reported once)
    bool unreadable = false;  // a line longer than kMaxLine was met (reported once)
    long lines_read = 0;      // sequential formatted: the lines read since the open or rewind
    TextLines text;           // where the reads of the text are (its start, after a CR)
    std::string refusal;      // why the last line read was refused, empty when it was not
    // Direct access: the stream's position after the last record written, when nothing has
    // moved it since (the next record there needs no seek, which would flush the buffer); -1
    // when unknown.
    off_t next_write = -1;
    // The stream uses this memory until fclose. Both close and the destructor close the stream
    // before the members are destroyed, and that order must stay.
    std::unique_ptr<char[]> buffer;  // the stream's buffer when spec.buffer asks for one

    // Closes without reporting a failure. Units::close reports, and sets f to null afterwards so
    // that the stream is not closed a second time here.
    ~Unit() {
        if (f) std::fclose(f);
    }
};

// Returns an empty text for a regular file and also for a path that stat cannot examine, so a
// missing file is no fault here and is left for the open to report.
std::string regular_file_fault(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return kind_fault(st.st_mode);
}

Units::Units() : in_(&std::cin), out_(&std::cout), typed_(isatty(STDIN_FILENO) == 1) {
    auto mk = [this](int n, Unit::Kind k) {
        auto u = std::make_unique<Unit>();
        u->kind = k;
        units_[n] = std::move(u);
    };
    mk(kTerminalIn, Unit::Kind::term_in);
    mk(kTerminalOut, Unit::Kind::term_out);
    mk(kStdErr, Unit::Kind::std_err);
}

// A destructor must not throw, so whatever close_all raises is dropped. std::cin outlives this
// object while its guard is a member of it, hence the original buffer is put back.
Units::~Units() {
    try {
        close_all();
    } catch (...) {
    }
    if (std::cin.rdbuf() == &cin_guard_) std::cin.rdbuf(cin_guard_.inner);
}

namespace {

// Puts stream S behind guard G: its reads and writes go through G to its own buffer, and a
// refusal thrown by G leaves the stream's operation (the stream would otherwise swallow it).
void guard_stream(std::istream& s, GuardedInput& g) {
    // Guarding the same stream twice would store the guard as its own inner buffer, and the first
    // read would then call itself without end.
    if (s.rdbuf() == &g) return;
    g.inner = s.rdbuf();
    g.old_exceptions = s.exceptions();
    // rdbuf(&g) resets the stream's state, so the state is saved before and put back after. badbit
    // is left out because asking for exceptions on a stream that is already bad throws at once.
    const std::ios_base::iostate state = s.rdstate();
    s.rdbuf(&g);
    s.clear(state & ~std::ios_base::badbit);
    s.exceptions(g.old_exceptions | std::ios_base::badbit);
}

void unguard_stream(std::istream& s, GuardedInput& g) {
    if (s.rdbuf() != &g) return;
    const std::ios_base::iostate state = s.rdstate();
    // Exceptions are switched off first, because the saved state may hold badbit after a refused
    // read and putting it back would throw. The stream's old exception mask returns last.
    s.exceptions(std::ios_base::goodbit);
    s.rdbuf(g.inner);
    s.clear(state);
    s.exceptions(g.old_exceptions);
}

}  // namespace

// Looks at cprofile directly, since profile() would end the run when none is installed. With
// script 12 and an asker that is not reading, unit 12 and the terminal input are refused, while
// another file unit 13 stays open to readers.
bool Units::read_refused(int unit) {
    if (!cprofile.installed) return false;
    const Profile::Reads& r = cprofile.value.reads;
    if (r.asker_reading == nullptr || (unit != kTerminalIn && unit != r.script)) return false;
    return !r.asker_reading();
}

// path() is empty for a scratch file or an unconnected unit, so the message falls back on the unit
// number there. fail_run throws RunStop, which leaves a guarded stream because guard_stream turned
// on exceptions for badbit.
void read_outside_asker(int unit) {
    const std::string what = unit == kTerminalIn ? std::string("THE TERMINAL INPUT")
                             : units().path(unit).empty() ? "UNIT " + std::to_string(unit)
                                                          : units().path(unit);
    fail_run(" *** INTERNAL ERROR: " + what + " WAS READ OUTSIDE THE PROGRAM'S ASKER - RUN ENDED");
}

// std::cin and a redirected input each get a guard of their own, because a guard remembers a
// single inner buffer. Calling this again changes nothing.
void Units::guard_streams() {
    guard_stream(std::cin, cin_guard_);
    if (in_ != &std::cin) guard_stream(*in_, term_guard_);
}

void guard_terminal_streams() { units().guard_streams(); }

namespace {

void check_terminal_read() {
    if (Units::read_refused(kTerminalIn)) read_outside_asker(kTerminalIn);
}

}  // namespace

// sgetc leaves the byte in place while sbumpc in uflow takes it, as streambuf expects of the two.
// No get area is filled here, so the next character asks the check again.
GuardedInput::int_type GuardedInput::underflow() {
    check_terminal_read();
    return inner->sgetc();
}
GuardedInput::int_type GuardedInput::uflow() {
    check_terminal_read();
    return inner->sbumpc();
}
std::streamsize GuardedInput::xsgetn(char* s, std::streamsize n) {
    check_terminal_read();
    return inner->sgetn(s, n);
}
std::streamsize GuardedInput::showmanyc() {
    check_terminal_read();
    return inner->in_avail();
}
// Putting a character back reads nothing new and is not checked. An eof argument means stepping
// back without naming the character, hence sungetc rather than sputbackc.
GuardedInput::int_type GuardedInput::pbackfail(int_type c) {
    return traits_type::eq_int_type(c, traits_type::eof()) ? inner->sungetc()
                                                           : inner->sputbackc(traits_type::to_char_type(c));
}
// Writes pass unchecked: TerminalRedirect::feed adds its text through here when its stream is
// guarded. An eof argument carries no character to store, and not_eof reports success for it.
GuardedInput::int_type GuardedInput::overflow(int_type c) {
    return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c)
                                                           : inner->sputc(traits_type::to_char_type(c));
}
std::streamsize GuardedInput::xsputn(const char* s, std::streamsize n) { return inner->sputn(s, n); }
GuardedInput::pos_type GuardedInput::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) {
    return inner->pubseekoff(off, dir, which);
}
GuardedInput::pos_type GuardedInput::seekpos(pos_type pos, std::ios_base::openmode which) {
    return inner->pubseekpos(pos, which);
}
int GuardedInput::sync() { return inner->pubsync(); }

// Using an unconnected unit is treated as a programming error: the logic_error reaches run_main as
// an internal error unless a caller catches it.
Unit& Units::get(int unit, const char* op) {
    auto it = units_.find(unit);
    if (it == units_.end()) throw std::logic_error(unit_error(op, unit, "unit not connected"));
    return *it->second;
}

const Unit* Units::find(int unit) const {
    auto it = units_.find(unit);
    return it == units_.end() ? nullptr : it->second.get();
}

bool Units::open(int unit, const OpenSpec& spec, std::string* err) {
    auto fail = [&](const std::string& why) {
        if (err) *err = spec.path + ": " + why;
        return false;
    };
    if (unit == kTerminalIn || unit == kTerminalOut || unit == kStdErr)
        return fail("unit " + std::to_string(unit) + " is reserved for the terminal");
    // The offset of a direct record is (rec - 1) * recl, so a length of 0 would put all records at
    // offset 0.
    if (spec.access == Access::direct && spec.recl == 0) return fail("direct access needs a record length");
    // The old connection goes only after the checks above have passed. A failure from here on
    // leaves the unit unconnected, with the earlier file already closed.
    close(unit);

    auto u = std::make_unique<Unit>();
    u->spec = spec;
    if (spec.status == Status::scratch) {
        // tmpfile gives a file that disappears when it is closed, which is why close never removes
        // a scratch file by path. The action and path in SPEC play no part here.
        u->f = std::tmpfile();
        if (!u->f) return fail(std::strerror(errno));
        u->scratch = true;
    } else if (spec.action == Action::read) {
        // Read only; with status unknown a missing file is created (empty), never truncated.
        if (spec.status == Status::new_ || spec.status == Status::replace)
            return fail("a file opened for reading cannot be created empty");
        const int flags = O_RDONLY | (spec.status == Status::old ? 0 : O_CREAT);
        std::string why;
        const int fd = open_regular(spec.path, flags, why);
        if (fd < 0) return fail(why);
        u->f = ::fdopen(fd, "rb");
        if (!u->f) {
            ::close(fd);
            return fail(std::strerror(errno));
        }
    } else {
        int flags = O_RDWR;
        // new_ fails on an existing file through O_EXCL, replace empties it, old requires it to
        // exist, and the default creates it when missing but keeps what it holds.
        switch (spec.status) {
            case Status::old: break;
            case Status::new_: flags |= O_CREAT | O_EXCL; break;
            case Status::replace: flags |= O_CREAT | O_TRUNC; break;
            default: flags |= O_CREAT; break;
        }
        std::string why;
        const int fd = open_regular(spec.path, flags, why);
        if (fd < 0) return fail(why);
        // The mode r+b neither creates nor empties the file; the open flags have already settled
        // both.
        u->f = ::fdopen(fd, "r+b");
        if (!u->f) {
            ::close(fd);
            return fail(std::strerror(errno));
        }
    }
    // setvbuf must come before the first read or write on the stream, so the buffer is given right
    // after the open.
    if (spec.buffer > 0) {
        u->buffer = std::make_unique<char[]>(spec.buffer);
        std::setvbuf(u->f, u->buffer.get(), _IOFBF, spec.buffer);
    }
    struct stat st {};
    // The position starts at 0, so only an empty file begins at its end. A file of 120 bytes has
    // at_end false, and a sequential write as its first operation cuts it to 0 bytes before
    // writing.
    u->at_end = !(::fstat(fileno(u->f), &st) == 0 && st.st_size > 0);
    units_[unit] = std::move(u);
    return true;
}

bool Units::close(int unit, bool delete_file) {
    auto it = units_.find(unit);
    if (it == units_.end()) return true;
    Unit& u = *it->second;
    if (u.kind != Unit::Kind::file) return flush(unit);
    // The path and the scratch flag are copied because erasing the entry destroys u, and the
    // removal below still needs them.
    std::string path = u.spec.path;
    bool scratch = u.scratch;
    errno = 0;
    // fclose writes out what is still buffered, so lost output may show up only here. The report
    // comes before the erase because output_failed looks the unit up for its name and flags.
    const bool written = std::fclose(u.f) == 0;
    if (!written) output_failed(unit, errno ? errno : EIO);
    u.f = nullptr;
    units_.erase(it);
    if (delete_file && !scratch && !path.empty()) std::remove(path.c_str());
    return written;
}

// With caller_reports only the unit is marked: no message, and the run's status is untouched.
// Otherwise the table's failure is set each time, but the message appears once per unit. A unit no
// longer in the table counts as a failure without a message.
void Units::output_failed(int unit, int err) {
    auto it = units_.find(unit);
    if (it != units_.end() && it->second->spec.caller_reports) {
        it->second->failed = true;
        return;
    }
    failed_ = true;
    if (it == units_.end() || it->second->failed) return;
    Unit& u = *it->second;
    u.failed = true;
    std::string what;
    switch (u.kind) {
        case Unit::Kind::term_out: what = "STANDARD OUTPUT"; break;
        case Unit::Kind::std_err: return;  // nowhere left to say it
        default:
            what = u.scratch || u.spec.path.empty() ? "SCRATCH FILE ON UNIT " + std::to_string(unit)
                                                     : "FILE " + u.spec.path;
    }
    // Goes straight to the C stream, because write_line on standard error first flushes the
    // terminal output, which may be the very unit that failed.
    std::fprintf(stderr, " *** UNABLE TO WRITE %s: %s\n", what.c_str(), std::strerror(err));
    std::fflush(stderr);
}

void Units::clear_failures() {
    failed_ = false;
    for (auto& [n, u] : units_) u->failed = false;
}

bool Units::is_open(int unit) const { return find(unit) != nullptr; }

std::string Units::path(int unit) const {
    const Unit* u = find(unit);
    if (!u || u->kind != Unit::Kind::file || u->scratch) return {};
    return u->spec.path;
}

std::size_t Units::record_length(int unit) const {
    const Unit* u = find(unit);
    return u ? u->spec.recl : 0;
}

long Units::lines_read(int unit) const {
    const Unit* u = find(unit);
    return u ? u->lines_read : 0;
}

bool Units::unreadable(int unit) const {
    const Unit* u = find(unit);
    return u && u->unreadable;
}

// Returns the code of the first control character other than tab and CR, or -1. A zero byte gives
// 0, so callers must test for >= 0. The unsigned conversion lets UTF-8 bytes pass: 0xC3 is 195,
// while as a signed char it would be -61 and count as below 32.
int control_character(std::string_view line) {
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 32 && c != '\t' && c != '\r') || c == 127) return c;
    }
    return -1;
}

std::string Units::refusal(int unit) const {
    const Unit* u = find(unit);
    return u ? u->refusal : std::string();
}

// The message appears once, and read_line then answers error for this unit without reading. The
// flag outlives a rewind; a new open clears it, as set_terminal does for the terminal input.
void Units::input_unreadable(Unit& u, int unit) {
    if (u.unreadable) return;
    u.unreadable = true;
    std::string what = u.kind == Unit::Kind::term_in ? std::string("TERMINAL INPUT")
                       : u.scratch || u.spec.path.empty() ? "SCRATCH FILE ON UNIT " + std::to_string(unit)
                                                          : "FILE " + u.spec.path;
    write_line(kTerminalOut,
               " *** UNABLE TO READ " + what + ": A LINE LONGER THAN " + std::to_string(kMaxLine) + " CHARACTERS");
}

IoStat Units::read_line(int unit, std::string& line) {
    if (read_refused(unit)) read_outside_asker(unit);
    Unit& u = get(unit, "read");
    if (u.unreadable) {
        line.clear();
        return IoStat::error;
    }
    switch (u.kind) {
        case Unit::Kind::term_in: {
            std::istream& in = *in_;
            // A read that the guard refused left the stream bad; the stream itself is sound.
            if (in.bad()) in.clear(in.rdstate() & ~std::ios_base::badbit);
            const TextLines::Got s = u.text.next([&in] { return in.get(); }, line);
            // Meeting the end through get() sets failbit too; only eofbit is kept. Later reads
            // still find the end until the state is cleared, as TerminalRedirect::feed does.
            if (s == TextLines::Got::end) in.clear(std::ios::eofbit);
            if (s == TextLines::Got::too_long) {
                line.clear();
                input_unreadable(u, unit);
                return IoStat::error;
            }
            if (s != TextLines::Got::line) return IoStat::eof;
            ++u.lines_read;
            terminal_line_ = line;
            return IoStat::ok;
        }
        case Unit::Kind::file: {
            if (u.spec.form != Form::formatted || u.spec.access != Access::sequential) return IoStat::error;
            // C requires a positioning call between a write and a read on one stream. write_text
            // has cut away whatever followed, so this read normally finds the end of the file.
            if (u.last_write) {
                flush(unit);
                std::fseek(u.f, 0, SEEK_CUR);
                u.last_write = false;
            }
            u.refusal.clear();
            const TextLines::Got s = u.text.next([&u] { return std::getc(u.f); }, line);
            // getc returns EOF for a read error as well as for the end, so ferror is asked before
            // the result is used; otherwise a failing disk would look like a short file.
            if (std::ferror(u.f)) {
                std::clearerr(u.f);
                return IoStat::error;
            }
            u.at_end = false;
            if (s == TextLines::Got::too_long) {
                line.clear();
                input_unreadable(u, unit);
                return IoStat::error;
            }
            if (s != TextLines::Got::line) return IoStat::eof;
            ++u.lines_read;
            // The refused line has been read and counted, so the reason names its number and the
            // next call goes on with the line after it. Terminal input is not checked here.
            if (const int code = control_character(line); code >= 0) {
                const std::string name = u.scratch || u.spec.path.empty() ? "UNIT " + std::to_string(unit) : u.spec.path;
                u.refusal = "LINE " + std::to_string(u.lines_read) + " OF " + name +
                            " HOLDS A CONTROL CHARACTER (CODE " + std::to_string(code) + ")";
                line.clear();
                return IoStat::refused;
            }
            return IoStat::ok;
        }
        default: return IoStat::error;
    }
}

bool Units::write_line(int unit, std::string_view line) {
    Unit& u = get(unit, "write");
    switch (u.kind) {
        case Unit::Kind::term_out:
            // The log keeps the latest kTermlogLines lines by dropping the oldest, and takes none
            // while QUIET is set.
            if (ctermlog.QUIET == 0) {
                auto& kept = ctermlog.LINES;
                if (kept.size() >= kTermlogLines) kept.erase(kept.begin());
                kept.emplace_back(line);
            }
            // A stream can fail without setting errno, so it is cleared first; if it is still 0
            // after a failure, EIO is reported.
            errno = 0;
            *out_ << line << '\n';
            if (!*out_) output_failed(unit, errno ? errno : EIO);
            return static_cast<bool>(*out_);
        case Unit::Kind::std_err:
            flush(kTerminalOut);
            errno = 0;
            std::cerr << line << '\n';
            if (!std::cerr) output_failed(unit, errno ? errno : EIO);
            return static_cast<bool>(std::cerr);
        case Unit::Kind::term_in: throw std::logic_error(unit_error("write", unit, "terminal input"));
        case Unit::Kind::file: break;
    }
    return write_text(u, unit, line, true);
}

// A file gets TEXT exactly as it stands, with no line end added. For a\nb a file ends in b without
// a line end, while the terminal units write two complete lines.
bool Units::write_lines(int unit, std::string_view text) {
    Unit& u = get(unit, "write");
    if (u.kind != Unit::Kind::file) {
        // The terminal units write line by line.
        bool ok = true;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            // The write stands before && so that the remaining lines are still attempted after one
            // has failed.
            ok = write_line(unit, text.substr(0, end)) && ok;
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
        return ok;
    }
    return write_text(u, unit, text, false);
}

bool Units::write_text(Unit& u, int unit, std::string_view text, bool line_end) {
    if (u.spec.form != Form::formatted || u.spec.access != Access::sequential)
        throw std::logic_error(unit_error("write", unit, "not a formatted sequential file"));
    if (!u.at_end) {
        // A sequential write makes the written record the last one of the file.
        flush(unit);
        // ftruncate works on the descriptor, so the stream is flushed before and repositioned
        // after. In a file of the lines A, B and C, reading A leaves the position at 2; writing X
        // then leaves the lines A and X.
        off_t pos = ftello(u.f);
        if (pos >= 0 && ftruncate(fileno(u.f), pos) == 0) fseeko(u.f, pos, SEEK_SET);
        u.at_end = true;
    }
    errno = 0;
    const bool ok =
        std::fwrite(text.data(), 1, text.size(), u.f) == text.size() && (!line_end || std::fputc('\n', u.f) != EOF);
    u.last_write = true;
    u.text.moved();
    if (!ok) output_failed(unit, errno ? errno : EIO);
    return ok;
}

void Units::rewind(int unit) {
    Unit& u = get(unit, "rewind");
    if (u.kind != Unit::Kind::file) return;
    // The flush comes first so that a failure to write buffered text is reported, and so that the
    // size taken by fstat below includes that text.
    flush(unit);
    std::rewind(u.f);
    u.next_write = -1;
    u.lines_read = 0;
    u.text.restart();
    u.refusal.clear();
    struct stat st {};
    u.at_end = !(::fstat(fileno(u.f), &st) == 0 && st.st_size > 0);
    u.last_write = false;
}

bool Units::write_unformatted(int unit, std::span<const std::byte> rec) {
    Unit& u = get(unit, "write");
    if (u.kind != Unit::Kind::file || u.spec.form != Form::unformatted || u.spec.access != Access::sequential)
        throw std::logic_error(unit_error("write", unit, "not an unformatted sequential file"));
    if (!u.at_end) {
        flush(unit);
        off_t pos = ftello(u.f);
        if (pos >= 0 && ftruncate(fileno(u.f), pos) == 0) fseeko(u.f, pos, SEEK_SET);
        u.at_end = true;
    }
    // A record is framed by its length, as 8 bytes before and after the data, so 10 bytes of data
    // take 26 in the file. An empty record is just the two lengths.
    std::uint64_t n = rec.size();
    errno = 0;
    bool ok = std::fwrite(&n, sizeof n, 1, u.f) == 1;
    if (ok && !rec.empty()) ok = std::fwrite(rec.data(), 1, rec.size(), u.f) == rec.size();
    ok = ok && std::fwrite(&n, sizeof n, 1, u.f) == 1;
    u.last_write = true;
    if (!ok) output_failed(unit, errno ? errno : EIO);
    return ok;
}

IoStat Units::read_unformatted(int unit, std::vector<std::byte>& rec) {
    Unit& u = get(unit, "read");
    if (u.kind != Unit::Kind::file || u.spec.form != Form::unformatted || u.spec.access != Access::sequential)
        return IoStat::error;
    if (u.last_write) {
        flush(unit);
        std::fseek(u.f, 0, SEEK_CUR);
        u.last_write = false;
    }
    u.at_end = false;
    std::uint64_t n = 0, m = 0;
    if (std::fread(&n, sizeof n, 1, u.f) != 1) return std::feof(u.f) ? IoStat::eof : IoStat::error;
    struct stat st {};
    // The length is compared with the file's size before the resize, so a damaged length cannot
    // ask for a huge block of memory. On an error REC may already be resized or partly filled.
    if (::fstat(fileno(u.f), &st) != 0 || n > static_cast<std::uint64_t>(st.st_size)) return IoStat::error;
    rec.resize(n);
    if (n > 0 && std::fread(rec.data(), 1, n, u.f) != n) return IoStat::error;
    // The closing length must repeat the opening one; a difference shows that the data is cut
    // short or was not written as such records.
    if (std::fread(&m, sizeof m, 1, u.f) != 1 || m != n) return IoStat::error;
    return IoStat::ok;
}

bool Units::write_record(int unit, long rec, std::span<const std::byte> data) {
    Unit& u = get(unit, "write");
    if (u.kind != Unit::Kind::file || u.spec.access != Access::direct) return false;
    if (rec < 1 || data.size() > u.spec.recl) return false;
    off_t off = static_cast<off_t>(rec - 1) * static_cast<off_t>(u.spec.recl);
    // With recl 100, record 3 starts at 200 and leaves next_write at 300, so record 4 follows
    // without a seek. A read sets next_write to -1, which forces the seek C requires before the
    // next write.
    if (off != u.next_write) {
        u.next_write = -1;
        if (fseeko(u.f, off, SEEK_SET) != 0) return false;
    }
    errno = 0;
    if (std::fwrite(data.data(), 1, data.size(), u.f) != data.size()) {
        u.next_write = -1;
        output_failed(unit, errno ? errno : EIO);
        return false;
    }
    std::size_t pad = u.spec.recl - data.size();
    static constexpr std::byte zeros[4096] = {};
    // Short data is filled with zeros to the full record length in pieces of at most 4096 bytes:
    // 9000 missing bytes go out as 4096, 4096 and 808.
    while (pad > 0) {
        std::size_t k = pad < sizeof zeros ? pad : sizeof zeros;
        if (std::fwrite(zeros, 1, k, u.f) != k) {
            u.next_write = -1;
            output_failed(unit, errno ? errno : EIO);
            return false;
        }
        pad -= k;
    }
    u.last_write = true;
    u.next_write = off + static_cast<off_t>(u.spec.recl);
    return true;
}

IoStat Units::read_record(int unit, long rec, std::span<std::byte> data) {
    Unit& u = get(unit, "read");
    if (u.kind != Unit::Kind::file || u.spec.access != Access::direct) return IoStat::error;
    if (rec < 1 || data.size() > u.spec.recl) return IoStat::error;
    off_t off = static_cast<off_t>(rec - 1) * static_cast<off_t>(u.spec.recl);
    if (u.last_write) {
        flush(unit);
        u.last_write = false;
    }
    // The stream moves (and a write after a read needs a seek of its own).
    u.next_write = -1;
    if (fseeko(u.f, off, SEEK_SET) != 0) return IoStat::error;
    std::size_t got = std::fread(data.data(), 1, data.size(), u.f);
    // DATA may be shorter than the record, and then only its first bytes are read. A record beyond
    // the end of the file gives error, not eof.
    if (got != data.size()) {
        std::clearerr(u.f);
        return IoStat::error;
    }
    return IoStat::ok;
}

// Returns 0 or an errno value and reports nothing itself; flush passes the value to output_failed.
int Units::flush_unit(Unit& u) {
    auto error = [] { return errno ? errno : EIO; };
    errno = 0;
    switch (u.kind) {
        case Unit::Kind::term_out:
            out_->flush();
            if (!*out_) return error();
            // Standard output goes through the C stream: its own buffer must reach the file.
            if (out_ == &std::cout && std::fflush(stdout) != 0) return error();
            return 0;
        case Unit::Kind::std_err: std::cerr.flush(); return std::cerr ? 0 : error();
        case Unit::Kind::file: return std::fflush(u.f) == 0 ? 0 : error();
        default: return 0;
    }
}

bool Units::flush(int unit) {
    auto it = units_.find(unit);
    if (it == units_.end()) return true;
    // Standard error is tied to standard output, which it flushes first: flush that here, so
    // that a failure there is reported with its own cause.
    if (it->second->kind == Unit::Kind::std_err) flush(kTerminalOut);
    if (const int err = flush_unit(*it->second); err != 0) {
        output_failed(unit, err);
        return false;
    }
    return true;
}

bool Units::flush_all() {
    bool ok = true;
    for (auto& [n, u] : units_) ok = flush(n) && ok;
    return ok;
}

bool Units::close_all() {
    // The numbers are gathered first because close erases entries from the table, which would
    // upset a loop running over it. The terminal units stay connected and are only flushed.
    std::vector<int> open_units;
    for (auto& [n, u] : units_)
        if (u->kind == Unit::Kind::file) open_units.push_back(n);
    bool ok = true;
    for (int n : open_units) ok = close(n) && ok;
    return flush_all() && ok;
}

std::istream& Units::terminal_in() { return *in_; }
std::ostream& Units::terminal_out() { return *out_; }
// A null stream means the standard one. LINES sets the count from which lines_read goes on, so
// that ending a redirection restores the count of the earlier terminal.
void Units::set_terminal(std::istream* in, std::ostream* out, long lines) {
    out_->flush();
    // A redirected input leaves the guard with the terminal; the new one takes it when
    // std::cin has it (a program whose profile names an asker).
    const bool guarded = std::cin.rdbuf() == &cin_guard_;
    if (in_ != &std::cin) unguard_stream(*in_, term_guard_);
    // Another terminal stream: what was met on the old one says nothing of it.
    if (auto it = units_.find(kTerminalIn); it != units_.end()) {
        it->second->unreadable = false;
        it->second->text.restart();
        it->second->lines_read = lines;
    }
    terminal_line_.clear();
    in_ = in ? in : &std::cin;
    out_ = out ? out : &std::cout;
    if (guarded && in_ != &std::cin) guard_stream(*in_, term_guard_);
    // Only the process's own standard input can be typed at a terminal.
    typed_ = in_ == &std::cin && isatty(STDIN_FILENO) == 1;
}

struct TerminalRedirect::Impl {
    std::stringstream in;
    std::ostringstream out;
    std::istream* old_in = nullptr;
    std::ostream* old_out = nullptr;
    bool old_typed = false;
    long old_lines = 0;
};

TerminalRedirect::TerminalRedirect(std::string input) : impl_(std::make_unique<Impl>()) {
    impl_->in.str(std::move(input));
    // The old streams, typed flag and line count are taken before set_terminal, which overwrites
    // them all.
    impl_->old_in = &units().terminal_in();
    impl_->old_out = &units().terminal_out();
    impl_->old_typed = units().terminal_typed();
    impl_->old_lines = units().lines_read(kTerminalIn);
    units().set_terminal(&impl_->in, &impl_->out);
    // Nothing has been written on the new terminal.
    termlog_clear();
}

// The typed flag is restored last because set_terminal works it out anew. Nested redirections must
// end in the reverse order of their start, since each puts back what it found.
TerminalRedirect::~TerminalRedirect() {
    units().set_terminal(impl_->old_in, impl_->old_out, impl_->old_lines);
    units().set_terminal_typed(impl_->old_typed);
}

void TerminalRedirect::typed(bool yes) { units().set_terminal_typed(yes); }

std::string TerminalRedirect::output() const { return impl_->out.str(); }
void TerminalRedirect::clear_output() { impl_->out.str(""); }
void TerminalRedirect::feed(std::string_view more) {
    // A stream that has met its end accepts no writing, so its state is cleared first. The text
    // goes on at the end while the read position stays, and the next read finds the new lines.
    impl_->in.clear();
    impl_->in.seekp(0, std::ios::end);
    impl_->in << more;
}

void term_write(std::string_view line) { units().write_line(kTerminalOut, line); }

bool term_read(std::string& line) {
    // Pending output is flushed before the read waits, so that a prompt is visible by then. The
    // result is false at the end of input and also for an unreadable line.
    units().flush_all();
    return units().read_line(kTerminalIn, line) == IoStat::ok;
}

}  // namespace rt
