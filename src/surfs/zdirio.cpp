// The request routine of the solver's scratch tapes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "surfs/control.hpp"
#include "surfs/output.hpp"
#include "surfs/tapes.hpp"

namespace surfs {

namespace {

void drop_cache(int slot) {
    auto& c = tapes.cache[static_cast<std::size_t>(slot)];
    c.start = c.end = c.dirty_from = c.dirty_to = 0;
}

void close_slot(int slot) {
    auto& t = tapes;
    if (t.fd[slot] >= 0) ::close(t.fd[slot]);
    t.fd[slot] = -1;
    t.recl[slot] = 0;
    t.size[slot] = 0;
    drop_cache(slot);
}

int tape_index(std::string_view name) {
    name = rt::trim(name);
    if (name == "U") return 0;
    if (name == "B") return 1;
    if (name == "L") return 2;
    return -1;
}

int set_offset() {
    if (surfc1.ISYM == 3) return 3;
    if (surfc1.ISYM == 4) return 6;
    return 0;
}

void blank2() {
    out("");
    out("");
}

// Drops the first DONE bytes from the N pieces IOV (after a partial transfer).
void advance(iovec*& iov, int& n, std::size_t done) {
    while (n > 0 && done >= iov->iov_len) {
        done -= iov->iov_len;
        ++iov;
        --n;
    }
    if (n > 0) {
        iov->iov_base = static_cast<char*>(iov->iov_base) + done;
        iov->iov_len -= done;
    }
}

// Writes the pieces IOV (N of them) at OFFSET with one vectored call (more only if the
// system writes part of them); false (STATUS = errno, or -1; *FAILED_AT = the first byte not
// written) on a failure.
bool put(int fd, iovec* iov, int n, long offset, int& status, long* failed_at = nullptr) {
    while (n > 0) {
        const ssize_t w = ::pwritev(fd, iov, n, offset);
        if (w <= 0) {
            status = w < 0 ? errno : -1;
            if (failed_at) *failed_at = offset;
            return false;
        }
        offset += w;
        advance(iov, n, static_cast<std::size_t>(w));
    }
    return true;
}

// Reads the pieces IOV (N of them) at OFFSET with one vectored call (more only if the system
// reads part of them), up to the end of the file; returns the bytes read, or -1 on a failure.
long get(int fd, iovec* iov, int n, long offset) {
    long got = 0;
    while (n > 0) {
        const ssize_t r = ::preadv(fd, iov, n, offset);
        if (r < 0) return -1;
        if (r == 0) break;  // the end of the file
        offset += r;
        got += r;
        advance(iov, n, static_cast<std::size_t>(r));
    }
    return got;
}

void write_failure(std::string_view name, int unit, int irec, int len, int status) {
    namespace f = rt::fmt;
    blank2();
    out("ERROR IN WRITING TO DIRECT ACCESS FILE");
    out("                BUFFER - " + f::A(std::string(name), 8) + "UNIT - " + f::I(unit, 3));
    out("                RECORD - " + f::I(irec, 5) + "LENGTH - " + f::I(len, 7));
    out("                IOSTAT - " + f::I(status, 6));
}

const char* slot_name(int slot) { return slot % 3 == 0 ? "U" : slot % 3 == 1 ? "B" : "L"; }

// Writes the bytes of the slot's cache that the file lacks; false (message written) on a failure.
// The message names the record that holds the first byte not written, as an unbuffered write of
// that record would, when the cache holds its header; the first record held back otherwise.
bool write_back(int slot) {
    auto& c = tapes.cache[static_cast<std::size_t>(slot)];
    if (c.dirty_to <= c.dirty_from) return true;
    iovec iov{c.data.get() + (c.dirty_from - c.start), static_cast<std::size_t>(c.dirty_to - c.dirty_from)};
    const long from = c.dirty_from;
    c.dirty_from = c.dirty_to = 0;
    int status = -1;
    long failed_at = from;
    if (tapes.fd[slot] >= 0 && put(tapes.fd[slot], &iov, 1, from, status, &failed_at)) return true;
    int rec = c.dirty_rec, len = c.dirty_len;
    const long record_bytes = static_cast<long>(tapes.nbuf[slot]) * tapes.recl[slot];
    // The length word of the record at index R (from 0) when the cache holds it: a real, or the
    // real part of a complex; -1 otherwise.
    auto length_word = [&](long r) {
        const long head = r * record_bytes;
        double h = -1;
        if (head >= c.start && head + static_cast<long>(sizeof h) <= c.end)
            std::memcpy(&h, c.data.get() + (head - c.start), sizeof h);
        return h >= 0 && h <= 2147483647.0 ? h : -1.0;
    };
    if (record_bytes > 0 && failed_at / record_bytes < 2147483646L) {
        long r = failed_at / record_bytes;
        double h = length_word(r);
        // A failure past the record's words (in the unused rest of its space): the record
        // itself reached the file, the next one did not.
        if (h >= 0 && failed_at >= r * record_bytes + (static_cast<long>(h) + 1) * c.word) h = length_word(++r);
        if (h >= 0) {
            rec = static_cast<int>(r + 1);
            len = static_cast<int>(h);
        }
    }
    write_failure(slot_name(slot), tapes.lbuf[slot], rec, len, status);
    return false;
}

// The same without a message, where a failure can no longer be reported (the solve that wrote
// the bytes has ended or is being left).
void write_back_quietly(int slot) {
    auto& c = tapes.cache[static_cast<std::size_t>(slot)];
    if (c.dirty_to > c.dirty_from && tapes.fd[slot] >= 0) {
        iovec iov{c.data.get() + (c.dirty_from - c.start), static_cast<std::size_t>(c.dirty_to - c.dirty_from)};
        int status = 0;
        put(tapes.fd[slot], &iov, 1, c.dirty_from, status);
    }
    c.dirty_from = c.dirty_to = 0;
}

char* cache_data(int slot) {
    auto& c = tapes.cache[static_cast<std::size_t>(slot)];
    if (!c.data) c.data.reset(new char[static_cast<std::size_t>(tapes.cache_bytes)]);
    return c.data.get();
}

// A write of the pieces IOV (N of them, BYTES together) at OFFSET, as record IREC of LEN words,
// into the slot's cache: the cache is written to the file first when the record does not
// extend its window (it lies before it, too far past it, or past bytes of the file the window
// does not hold); a record longer than the cache goes to the file directly. False on a
// failure (message written).
bool cached_put(int slot, iovec* iov, int n, long bytes, long offset, int irec, int len) {
    auto& c = tapes.cache[static_cast<std::size_t>(slot)];
    long& size = tapes.size[static_cast<std::size_t>(slot)];
    const long cap = tapes.cache_bytes;
    if (bytes > cap) {
        if (!write_back(slot)) return false;
        drop_cache(slot);
        int status = 0;
        if (!put(tapes.fd[slot], iov, n, offset, status)) {
            write_failure(slot_name(slot), tapes.lbuf[slot], irec, len, status);
            return false;
        }
        size = std::max(size, offset + bytes);
        return true;
    }
    const bool extends = c.end > c.start && offset >= c.start && offset + bytes - c.start <= cap &&
                         (offset <= c.end || c.end == size);
    if (!extends) {
        if (!write_back(slot)) return false;
        c.start = c.end = offset;
    }
    char* d = cache_data(slot);
    // Between the window's end and the record: bytes past the end of the file, zeros.
    if (offset > c.end) std::memset(d + (c.end - c.start), 0, static_cast<std::size_t>(offset - c.end));
    long at = offset - c.start;
    for (int i = 0; i < n; ++i) {
        std::memcpy(d + at, iov[i].iov_base, iov[i].iov_len);
        at += static_cast<long>(iov[i].iov_len);
    }
    c.end = std::max(c.end, offset + bytes);
    size = std::max(size, c.end);
    if (c.dirty_to <= c.dirty_from || offset < c.dirty_from) {
        if (c.dirty_to <= c.dirty_from) c.dirty_to = offset + bytes;
        c.dirty_from = offset;
        c.dirty_rec = irec;
        c.dirty_len = len;
    }
    c.dirty_to = std::max(c.dirty_to, offset + bytes);
    c.word = bytes / (static_cast<long>(len) + 1);
    return true;
}

// A read of the pieces IOV (N of them, BYTES together) at OFFSET through the slot's cache, up
// to the end of the file: the window moves to a run of the file that holds the bytes asked
// for, extending backwards when they lie before it (the back substitution reads the records
// in reverse order), forwards otherwise. Returns the bytes read, or -1 on a failure.
long cached_get(int slot, iovec* iov, int n, long bytes, long offset) {
    auto& c = tapes.cache[static_cast<std::size_t>(slot)];
    const long size = tapes.size[static_cast<std::size_t>(slot)];
    const long cap = tapes.cache_bytes;
    long last = std::min(offset + bytes, size);
    if (last <= offset) return 0;
    if (!(c.end > c.start && offset >= c.start && last <= c.end)) {
        if (!write_back(slot)) return -1;
        if (last - offset > cap) return get(tapes.fd[slot], iov, n, offset);
        long from = offset, to = std::min(size, offset + cap);
        if (c.end > c.start && offset < c.start) {
            to = last;
            from = std::max(0L, to - cap);
        }
        iovec whole{cache_data(slot), static_cast<std::size_t>(to - from)};
        const long got = get(tapes.fd[slot], &whole, 1, from);
        if (got < 0) {
            drop_cache(slot);
            return -1;
        }
        c.start = from;
        c.end = from + got;
        last = std::min(last, c.end);
        if (last <= offset) return 0;
    }
    const char* src = c.data.get() + (offset - c.start);
    long left = last - offset;
    for (int i = 0; i < n && left > 0; ++i) {
        const long m = std::min(left, static_cast<long>(iov[i].iov_len));
        std::memcpy(iov[i].iov_base, src, static_cast<std::size_t>(m));
        src += m;
        left -= m;
    }
    return last - offset;
}

template <class T>
double real_of(const T& v) {
    if constexpr (std::is_same_v<T, double>)
        return v;
    else
        return v.real();
}

}  // namespace

Tapes::~Tapes() {
    for (int s = 0; s < 9; ++s) {
        write_back_quietly(s);
        if (fd[s] >= 0) ::close(fd[s]);
    }
}

// Stops at the first failure, as the solve stops at a failed write: one message.
int flush_tapes() {
    for (int s = 0; s < 9; ++s)
        if (!write_back(s)) return ierr::tape_write;
    return ierr::ok;
}

TapeSession::TapeSession() {
    if (tapes.session++ > 0) return;
    for (int s = 0; s < 9; ++s) {
        drop_cache(s);
        struct stat st {};
        tapes.size[s] = tapes.fd[s] >= 0 && ::fstat(tapes.fd[s], &st) == 0 ? static_cast<long>(st.st_size) : 0;
    }
}

// What the passes left unwritten (only when they stopped on an error, which they reported)
// goes to the files; the caches are released.
TapeSession::~TapeSession() {
    if (--tapes.session > 0) return;
    for (int s = 0; s < 9; ++s) {
        write_back_quietly(s);
        drop_cache(s);
        tapes.cache[static_cast<std::size_t>(s)].data.reset();
    }
}

void close_all_tapes() {
    for (int s = 0; s < 9; ++s) {
        write_back_quietly(s);
        close_slot(s);
        tapes.nbuf[s] = tapes.lenf[s] = tapes.irsave[s] = 0;
    }
}

template <class T>
void zdirio(std::string_view UNNAME, std::string_view COMMND, int& IREC, int& LEN, rt::fvec<T> BUFv, int& IERR) {
    T* BUF = BUFv.data();
    const long room = BUFv.size() >= 0 ? BUFv.size() : 2147483647L;  // words BUF can hold
    namespace f = rt::fmt;
    constexpr long lenwrd = static_cast<long>(sizeof(T));
    const std::string_view cmd = rt::trim(COMMND);
    const int t = tape_index(UNNAME);
    const int slot = t < 0 ? -1 : t + set_offset();
    const int unit = slot < 0 ? 0 : tapes.lbuf[slot];
    const bool known = cmd == "OPEN" || cmd == "WRITE" || cmd == "READ" || cmd == "CLOSE";
    if (slot < 0 || !known) {
        IERR = ierr::tape_request;
        blank2();
        out("IO PROBLEMS: UNKNOWN COMMAND");
        out("UNNAME,COMMND,IREC,LEN,NTAPE " + std::string(UNNAME) + " " + std::string(cmd) + f::I(IREC, 8) + f::I(LEN, 8) +
            f::I(unit, 4));
        return;
    }
    long irecp = 0;
    if (cmd == "OPEN") {
        const long len = std::max(LEN, 0);
        long recl;
        if ((len + 1) * lenwrd < kMaxRecordBytes) {
            recl = (len + 1) * lenwrd;
            tapes.nbuf[slot] = 1;
            tapes.lenf[slot] = static_cast<int>(len);
        } else {
            recl = kMaxRecordBytes;
            tapes.nbuf[slot] = static_cast<int>((len + 1) * lenwrd / kMaxRecordBytes + 1);
            tapes.lenf[slot] = static_cast<int>(kMaxRecordBytes / lenwrd - 1);
        }
        tapes.irsave[slot] = 0;
        close_slot(slot);
        const std::string path = "tape" + std::to_string(unit);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            IERR = ierr::tape_open;
            blank2();
            out("ERROR IN OPENING DIRECT ACCESS FILE");
            out("TAPE NAME" + f::A(std::string(UNNAME), 8) + "UNIT - " + f::I(unit, 3));
            return;
        }
        if (!rt::profile().frontal.keep_tapes) ::unlink(path.c_str());  // a private scratch file
        tapes.fd[slot] = fd;
        tapes.recl[slot] = recl;
    } else if (cmd == "CLOSE") {
        write_back_quietly(slot);
        close_slot(slot);
        tapes.nbuf[slot] = tapes.lenf[slot] = tapes.irsave[slot] = 0;
    } else if (cmd == "WRITE") {
        const long nb = tapes.nbuf[slot], lf = tapes.lenf[slot], recl = tapes.recl[slot];
        const long capacity = lf + (nb - 1) * (lf + 1);
        irecp = (static_cast<long>(IREC) - 1) * nb + 1;
        int status = 0;
        bool ok = tapes.fd[slot] >= 0 && IREC >= 1 && LEN >= 0 && LEN <= capacity && LEN <= room;
        if (!ok) status = -1;
        if (ok) {
            // The header word (the length), then the data: the physical records of a logical
            // record follow one another in the file and each but the last is full, so the
            // whole logical record is one run of bytes.
            T head = T(static_cast<double>(LEN));
            iovec iov[2] = {{&head, sizeof(T)}, {BUF, static_cast<std::size_t>(LEN) * sizeof(T)}};
            if (tapes.session > 0) {
                if (!cached_put(slot, iov, LEN > 0 ? 2 : 1, (LEN + 1) * lenwrd, (irecp - 1) * recl, IREC, LEN)) {
                    IERR = ierr::tape_write;
                    return;
                }
            } else {
                ok = put(tapes.fd[slot], iov, LEN > 0 ? 2 : 1, (irecp - 1) * recl, status);
            }
        }
        if (!ok) {
            IERR = ierr::tape_write;
            write_failure(UNNAME, unit, IREC, LEN, status);
            return;
        }
        tapes.irsave[slot] = std::max(tapes.irsave[slot], IREC);
    } else {  // READ
        if (IREC < 0) IREC = tapes.irsave[slot];
        const long nb = tapes.nbuf[slot], lf = tapes.lenf[slot], recl = tapes.recl[slot];
        const long capacity = lf + (nb - 1) * (lf + 1);
        irecp = (static_cast<long>(IREC) - 1) * nb + 1;
        const int fd = tapes.fd[slot];
        bool ok = fd >= 0 && IREC >= 1;
        long len = 0;
        // The header and as many data words as the logical record and BUF can hold, in one
        // vectored read: the physical records of a logical record follow one another in the file
        // and each but the last is full, so the record is one run of bytes. What is read past its
        // length (the unused rest of its physical records) is not part of the record.
        T head{};
        if (ok) {
            const long want = std::min(capacity, room);
            iovec iov[2] = {{&head, sizeof(T)}, {BUF, static_cast<std::size_t>(want) * sizeof(T)}};
            const long got = tapes.session > 0 ? cached_get(slot, iov, want > 0 ? 2 : 1, (want + 1) * lenwrd, (irecp - 1) * recl)
                                               : get(fd, iov, want > 0 ? 2 : 1, (irecp - 1) * recl);
            ok = got >= lenwrd;
            if (ok) {
                const double h = real_of(head);
                ok = h >= 0 && h <= static_cast<double>(want) && h == static_cast<double>(static_cast<long>(h));
                len = ok ? static_cast<long>(h) : 0;
                ok = ok && got >= (len + 1) * lenwrd;  // the file holds the whole record
            }
        }
        if (!ok) {
            IERR = ierr::tape_read;
            blank2();
            out("ERROR IN READING FROM DIRECT ACCESS FILE");
            out("                BUFFER - " + std::string(rt::trim(UNNAME)) + "UNIT - " + f::I(unit, 3));
            out("                RECORD - " + f::I(IREC, 5) + "LENGTH - " + f::I(LEN, 7));
            return;
        }
        LEN = static_cast<int>(len);
    }
    IERR = ierr::ok;
    if (surfc1.IPFSZD() == 1) {
        out("ZDIRIO: Unname,Commnd,ntape,Irec,Len,irecp,nbuf(iunit),lenf(iunit)");
        out(rt::fmt::X(10) + f::A(std::string(UNNAME), 2) + f::A(std::string(cmd), 6) + f::I(unit, 8) + f::I(IREC, 8) +
            f::I(LEN, 8) + f::I(irecp, 8) + f::I(tapes.nbuf[slot], 8) + f::I(tapes.lenf[slot], 8));
    }
}

template void zdirio<double>(std::string_view, std::string_view, int&, int&, rt::fvec<double>, int&);
template void zdirio<std::complex<double>>(std::string_view, std::string_view, int&, int&,
                                           rt::fvec<std::complex<double>>, int&);

}  // namespace surfs
