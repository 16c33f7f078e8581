// The request routine of the solver's scratch tapes.
#include <fcntl.h>
#include <sys/uio.h>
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

void close_slot(int slot) {
    auto& t = tapes;
    if (t.fd[slot] >= 0) ::close(t.fd[slot]);
    t.fd[slot] = -1;
    t.recl[slot] = 0;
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
// system writes part of them); false (STATUS = errno, or -1) on a failure.
bool put(int fd, iovec* iov, int n, long offset, int& status) {
    while (n > 0) {
        const ssize_t w = ::pwritev(fd, iov, n, offset);
        if (w <= 0) {
            status = w < 0 ? errno : -1;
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

template <class T>
double real_of(const T& v) {
    if constexpr (std::is_same_v<T, double>)
        return v;
    else
        return v.real();
}

}  // namespace

Tapes::~Tapes() {
    for (int f : fd)
        if (f >= 0) ::close(f);
}

void close_all_tapes() {
    for (int s = 0; s < 9; ++s) {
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
    const std::string cmd(rt::trim(COMMND));
    const int t = tape_index(UNNAME);
    const int slot = t < 0 ? -1 : t + set_offset();
    const int unit = slot < 0 ? 0 : tapes.lbuf[slot];
    const bool known = cmd == "OPEN" || cmd == "WRITE" || cmd == "READ" || cmd == "CLOSE";
    if (slot < 0 || !known) {
        IERR = ierr::tape_request;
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
            ok = put(tapes.fd[slot], iov, LEN > 0 ? 2 : 1, (irecp - 1) * recl, status);
        }
        if (!ok) {
            IERR = ierr::tape_write;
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
            const long got = get(fd, iov, want > 0 ? 2 : 1, (irecp - 1) * recl);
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
        out(rt::fmt::X(10) + f::A(std::string(UNNAME), 2) + f::A(cmd, 6) + f::I(unit, 8) + f::I(IREC, 8) +
            f::I(LEN, 8) + f::I(irecp, 8) + f::I(tapes.nbuf[slot], 8) + f::I(tapes.lenf[slot], 8));
    }
}

template void zdirio<double>(std::string_view, std::string_view, int&, int&, rt::fvec<double>, int&);
template void zdirio<std::complex<double>>(std::string_view, std::string_view, int&, int&,
                                           rt::fvec<std::complex<double>>, int&);

}  // namespace surfs
