// The request routine of the solver's scratch tapes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "surfs/control.hpp"
#include "surfs/output.hpp"
#include "surfs/tapes.hpp"

namespace surfs {

namespace {

// The open files behind the nine tape slots.
struct TapeFiles {
    std::array<int, 9> fd{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<long, 9> recl{};
    ~TapeFiles() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void close(int slot) {
        if (fd[slot] >= 0) ::close(fd[slot]);
        fd[slot] = -1;
        recl[slot] = 0;
    }
};
TapeFiles files;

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

// Writes N bytes at OFFSET; false (and errno) on a failure.
bool put(int fd, const void* p, std::size_t n, long offset, int& status) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        ssize_t w = ::pwrite(fd, c, n, offset);
        if (w <= 0) {
            status = w < 0 ? errno : -1;
            return false;
        }
        c += w;
        n -= static_cast<std::size_t>(w);
        offset += w;
    }
    return true;
}

// Reads N bytes at OFFSET; false at a failure or at the end of the file.
bool get(int fd, void* p, std::size_t n, long offset) {
    char* c = static_cast<char*>(p);
    while (n > 0) {
        ssize_t r = ::pread(fd, c, n, offset);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<std::size_t>(r);
        offset += r;
    }
    return true;
}

template <class T>
double real_of(const T& v) {
    if constexpr (std::is_same_v<T, double>)
        return v;
    else
        return v.real();
}

}  // namespace

void close_all_tapes() {
    for (int s = 0; s < 9; ++s) {
        files.close(s);
        tapes.nbuf[s] = tapes.lenf[s] = tapes.irsave[s] = 0;
    }
}

template <class T>
void zdirio(std::string_view UNNAME, std::string_view COMMND, int& IREC, int& LEN, T* BUF, int& IERR) {
    namespace f = rt::fmt;
    constexpr long lenwrd = static_cast<long>(sizeof(T));
    const std::string cmd(rt::trim(COMMND));
    const int t = tape_index(UNNAME);
    const int slot = t < 0 ? -1 : t + set_offset();
    const int unit = slot < 0 ? 0 : tapes.lbuf[slot];
    const bool known = cmd == "OPEN" || cmd == "WRITE" || cmd == "READ" || cmd == "CLOSE";
    if (slot < 0 || !known) {
        IERR = 5;
        blank2();
        out("IO PROBLEMS: UNKNOWN COMMAND");
        out("UNNAME,COMMND,IREC,LEN,NTAPE " + std::string(UNNAME) + " " + cmd + f::I(IREC, 8) + f::I(LEN, 8) +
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
        files.close(slot);
        const std::string path = "tape" + std::to_string(unit);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            IERR = 1;
            blank2();
            out("ERROR IN OPENING DIRECT ACCESS FILE");
            out("TAPE NAME" + f::A(std::string(UNNAME), 8) + "UNIT - " + f::I(unit, 3));
            return;
        }
        if (!rt::profile().frontal.keep_tapes) ::unlink(path.c_str());  // a private scratch file
        files.fd[slot] = fd;
        files.recl[slot] = recl;
    } else if (cmd == "CLOSE") {
        files.close(slot);
        tapes.nbuf[slot] = tapes.lenf[slot] = tapes.irsave[slot] = 0;
    } else if (cmd == "WRITE") {
        const long nb = tapes.nbuf[slot], lf = tapes.lenf[slot], recl = files.recl[slot];
        const long capacity = lf + (nb - 1) * (lf + 1);
        irecp = (static_cast<long>(IREC) - 1) * nb + 1;
        int status = 0;
        bool ok = files.fd[slot] >= 0 && IREC >= 1 && LEN >= 0 && LEN <= capacity;
        if (!ok) status = -1;
        if (ok) {
            // First physical record: the length as a header word, then the first data words.
            std::vector<T> first(static_cast<std::size_t>(1 + std::min<long>(lf, LEN)));
            first[0] = T(static_cast<double>(LEN));
            std::copy(BUF, BUF + (first.size() - 1), first.begin() + 1);
            ok = put(files.fd[slot], first.data(), first.size() * sizeof(T), (irecp - 1) * recl, status);
            long done = static_cast<long>(first.size()) - 1;
            for (long p = irecp + 1; ok && done < LEN; ++p) {
                const long n = std::min(lf + 1, LEN - done);
                ok = put(files.fd[slot], BUF + done, static_cast<std::size_t>(n) * sizeof(T), (p - 1) * recl, status);
                done += n;
            }
        }
        if (!ok) {
            IERR = 2;
            blank2();
            out("ERROR IN WRITING TO DIRECT ACCESS FILE");
            out("                BUFFER - " + f::A(std::string(UNNAME), 8) + "UNIT - " + f::I(unit, 3));
            out("                RECORD - " + f::I(IREC, 5) + "LENGTH - " + f::I(LEN, 7));
            out("                IOSTAT - " + f::I(status, 6));
            return;
        }
        tapes.irsave[slot] = std::max(tapes.irsave[slot], IREC);
    } else {  // READ
        if (IREC < 0) IREC = tapes.irsave[slot];
        const long nb = tapes.nbuf[slot], lf = tapes.lenf[slot], recl = files.recl[slot];
        const long capacity = lf + (nb - 1) * (lf + 1);
        irecp = (static_cast<long>(IREC) - 1) * nb + 1;
        bool ok = files.fd[slot] >= 0 && IREC >= 1;
        T head{};
        long len = 0;
        if (ok) ok = get(files.fd[slot], &head, sizeof(T), (irecp - 1) * recl);
        if (ok) {
            const double h = real_of(head);
            ok = h >= 0 && h <= static_cast<double>(capacity) && h == static_cast<double>(static_cast<long>(h));
            len = ok ? static_cast<long>(h) : 0;
        }
        if (ok) {
            std::vector<T> first(static_cast<std::size_t>(1 + std::min(lf, len)));
            ok = get(files.fd[slot], first.data(), first.size() * sizeof(T), (irecp - 1) * recl);
            if (ok) std::copy(first.begin() + 1, first.end(), BUF);
            long done = static_cast<long>(first.size()) - 1;
            for (long p = irecp + 1; ok && done < len; ++p) {
                const long n = std::min(lf + 1, len - done);
                ok = get(files.fd[slot], BUF + done, static_cast<std::size_t>(n) * sizeof(T), (p - 1) * recl);
                done += n;
            }
        }
        if (!ok) {
            IERR = 3;
            blank2();
            out("ERROR IN READING FROM DIRECT ACCESS FILE");
            out("                BUFFER - " + std::string(rt::trim(UNNAME)) + "UNIT - " + f::I(unit, 3));
            out("                RECORD - " + f::I(IREC, 5) + "LENGTH - " + f::I(LEN, 7));
            return;
        }
        LEN = static_cast<int>(len);
    }
    IERR = 0;
    if (surfc1.IPFSZD() == 1) {
        out("ZDIRIO: Unname,Commnd,ntape,Irec,Len,irecp,nbuf(iunit),lenf(iunit)");
        out(rt::fmt::X(10) + f::A(std::string(UNNAME), 2) + f::A(cmd, 6) + f::I(unit, 8) + f::I(IREC, 8) +
            f::I(LEN, 8) + f::I(irecp, 8) + f::I(tapes.nbuf[slot], 8) + f::I(tapes.lenf[slot], 8));
    }
}

template void zdirio<double>(std::string_view, std::string_view, int&, int&, double*, int&);
template void zdirio<std::complex<double>>(std::string_view, std::string_view, int&, int&, std::complex<double>*,
                                           int&);

}  // namespace surfs
