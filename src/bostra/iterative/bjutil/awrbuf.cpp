// The factor stream of the block-Jacobi sweep: items appended to the buffer of cbuff3 and read
// back in the same order. A full buffer goes to unit 13 as one direct-access record when the
// next value arrives or when the stream ends; a stream that never filled the buffer is read
// back from memory and never touches the file.
//
// A record that leaves the buffer is kept in memory while the stream's records up to it fit in
// the limit of cbuffmem, and is read back from there without a copy; only the records beyond
// the limit go to the scratch file. The records written, their numbers and the messages are
// those of the file alone.
//
// Unit 13 is opened as a scratch file when the first record of a run has to be written, with
// records of LENBUF * 8 + 1 bytes; a stream begun with another LENBUF opens it afresh (the
// records of an earlier stream are never read again). Every record is written through to the
// file at once, so that a failed write (a full disk, a file-size limit) ends the run where it
// happens instead of leaving a short record for a later sweep to read.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <span>
#include <string>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

std::size_t kAwrbufRecl(int lenbuf) { return static_cast<std::size_t>(lenbuf) * 8 + 1; }

std::span<std::byte> kAwrbufBytes(int lenbuf) {
    return std::span<std::byte>(reinterpret_cast<std::byte*>(cbuff3.BUF.data()), static_cast<std::size_t>(lenbuf) * 8);
}

// The single-precision value V as the short decimal it stands for (0.8, not 0.800000011920929).
double kAwrbufSingle(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

void kAwrbufOpen(int lenbuf) {
    rt::Units& u = rt::units();
    if (u.is_open(kFactorUnit) && u.record_length(kFactorUnit) == kAwrbufRecl(lenbuf)) return;
    rt::OpenSpec spec;
    spec.form = rt::Form::unformatted;
    spec.access = rt::Access::direct;
    spec.status = rt::Status::scratch;
    spec.recl = kAwrbufRecl(lenbuf);
    spec.caller_reports = true;
    std::string err;
    if (!u.open(kFactorUnit, spec, &err))
        rt::fail_run(" FACTOR STREAM: CANNOT OPEN ITS SCRATCH FILE ON UNIT 13: " + err);
}

// Whether record REC of LENBUF words is one the memory holds.
bool kAwrbufInMemory(int lenbuf, int rec) { return static_cast<long>(rec) * lenbuf <= cbuffmem.LIMIT; }

void kAwrbufPut(int lenbuf) {
    const int rec0 = cbuff3.IREC;
    if (kAwrbufInMemory(lenbuf, rec0)) {
        auto& m = cbuffmem;
        if (m.LEN != lenbuf) {
            m.RECS.clear();
            m.LEN = lenbuf;
        }
        const std::size_t end = static_cast<std::size_t>(rec0) * static_cast<std::size_t>(lenbuf);
        if (m.RECS.size() < end) m.RECS.resize(std::max(end, 2 * m.RECS.size()));
        std::copy_n(cbuff3.BUF.data(), lenbuf, m.RECS.data() + (end - static_cast<std::size_t>(lenbuf)));
        m.NREC = rec0;
        cbuff3.IREC = rec0 + 1;
        cbuff3.IPOS = 1;
        return;
    }
    kAwrbufOpen(lenbuf);
    rt::Units& u = rt::units();
    const int rec = cbuff3.IREC;
    if (!u.write_record(kFactorUnit, rec, kAwrbufBytes(lenbuf)) || !u.flush(kFactorUnit))
        rt::fail_run(" FACTOR STREAM: RECORD " + std::to_string(rec) +
                     " COULD NOT BE WRITTEN ON ITS SCRATCH FILE (UNIT 13) - RUN ENDED");
    cbuff3.IREC = rec + 1;
    cbuff3.IPOS = 1;
}

void kAwrbufGet(int lenbuf) {
    const int rec = cbuff3.IREC;
    const auto& m = cbuffmem;
    if (kAwrbufInMemory(lenbuf, rec) && m.LEN == lenbuf && rec <= m.NREC) {
        cbuffmem.WIN = m.RECS.data() + static_cast<std::size_t>(rec - 1) * static_cast<std::size_t>(lenbuf);
        cbuff3.IREC = rec + 1;
        cbuff3.IPOS = 1;
        return;
    }
    cbuffmem.WIN = cbuff3.BUF.data();
    rt::Units& u = rt::units();
    if (!u.is_open(kFactorUnit) || u.record_length(kFactorUnit) != kAwrbufRecl(lenbuf) ||
        u.read_record(kFactorUnit, rec, kAwrbufBytes(lenbuf)) != rt::IoStat::ok)
        rt::fail_run(" FACTOR STREAM: RECORD " + std::to_string(rec) +
                     " COULD NOT BE READ FROM ITS SCRATCH FILE (UNIT 13) - RUN ENDED");
    cbuff3.IREC = rec + 1;
    cbuff3.IPOS = 1;
}

// An item must fit in the buffer: the stream changes records at most once within an item.
void kAwrbufCheck(int lenbuf, long count) {
    if (lenbuf > kMaxLenbuf) rt::fail_run(rt::fmt::free("BJACOBI: LENBUF TOO BIG: ", lenbuf));
    if (count > lenbuf) rt::fail_run(rt::fmt::free("BJACOBI: LENBUF TOO SMALL: ", lenbuf, count));
}

// Appends the M x N item whose value (i, j) is VAL(i, j); ROUTINE names the writer.
template <class V>
void kAwrbufWrite(const char* routine, int M, int N, V val) {
    const int lenbuf = cbuff31.LENBUF;
    const long count = static_cast<long>(M > 0 ? M : 0) * (N > 0 ? N : 0);
    kAwrbufCheck(lenbuf, count);
    long g = static_cast<long>(lenbuf) - cbuff3.IPOS + 1;
    if (g == 0) {
        rt::units().write_line(rt::kTerminalOut, rt::fmt::free(routine, ": WRITE ON DISC, I,Mb=", cbuff3.IREC,
                                                                kAwrbufSingle(0.008f * static_cast<float>(lenbuf))));
        kAwrbufPut(lenbuf);
        g = lenbuf;
    }
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= M; ++i) {
            if (g == 0) {  // the item goes on in a fresh buffer
                kAwrbufPut(lenbuf);
                g = lenbuf;
            }
            cbuff3.BUF(cbuff3.IPOS) = val(i, j);
            ++cbuff3.IPOS;
            --g;
        }
}

// Takes the next M x N item, handing value (i, j) to TAKE(i, j, value).
template <class T>
void kAwrbufRead(int M, int N, T take) {
    const int lenbuf = cbuff31.LENBUF;
    const long count = static_cast<long>(M > 0 ? M : 0) * (N > 0 ? N : 0);
    kAwrbufCheck(lenbuf, count);
    if (cbuffmem.WIN == nullptr) cbuffmem.WIN = cbuff3.BUF.data();
    long g = static_cast<long>(lenbuf) - cbuff3.IPOS + 1;
    if (g == 0) {
        kAwrbufGet(lenbuf);
        g = lenbuf;
    }
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= M; ++i) {
            if (g == 0) {
                kAwrbufGet(lenbuf);
                g = lenbuf;
            }
            take(i, j, cbuffmem.WIN[cbuff3.IPOS - 1]);
            ++cbuff3.IPOS;
            --g;
        }
}

}  // namespace

void awrbuf1m() {
    cbuff3.IPOS = 1;
    cbuff3.IREC = 1;
    cbuffmem.STREAMS += 1;
}

void awrbuf1p(rt::fvec<const int> IA, int LDA, int M, int N) {
    kAwrbufWrite("AWRBUF1P", M, N, [&](int i, int j) {
        return static_cast<double>(static_cast<float>(IA(static_cast<long>(j - 1) * LDA + i)));
    });
}

void awrbuf2p(rt::fvec<const double> A, int LDA, int M, int N) {
    kAwrbufWrite("AWRBUF2P", M, N, [&](int i, int j) { return A(static_cast<long>(j - 1) * LDA + i); });
}

void awrbuf0(int& NWRITE) {
    NWRITE = cbuff3.IREC - 1;
    rt::Units& u = rt::units();
    u.write_line(rt::kTerminalOut, " AWRBUF0:  ");
    u.write_line(rt::kTerminalOut, rt::fmt::free("AWRBUF0: NWRITE,ICONT= ", NWRITE, cbuff3.IPOS));
    u.write_line(rt::kTerminalOut, " AWRBUF0:  ");
    if (cbuff3.IREC == 1) return;
    kAwrbufPut(cbuff31.LENBUF);
}

void arebuf1m() {
    cbuff3.IPOS = 1;
    cbuffmem.WIN = cbuff3.BUF.data();
    if (cbuff3.IREC == 1) return;
    cbuff3.IREC = 1;
    kAwrbufGet(cbuff31.LENBUF);
}

void arebuf1p(rt::fvec<int> IA, int LDA, int M, int N) {
    kAwrbufRead(M, N, [&](int i, int j, double v) { IA(static_cast<long>(j - 1) * LDA + i) = static_cast<int>(v); });
}

void arebuf2p(rt::fvec<double> A, int LDA, int M, int N) {
    kAwrbufRead(M, N, [&](int i, int j, double v) { A(static_cast<long>(j - 1) * LDA + i) = v; });
}

const double* arebuf2v(rt::fvec<double> SCRATCH, int COUNT) {
    const int lenbuf = cbuff31.LENBUF;
    const long count = COUNT > 0 ? COUNT : 0;
    kAwrbufCheck(lenbuf, count);
    if (cbuffmem.WIN == nullptr) cbuffmem.WIN = cbuff3.BUF.data();
    long g = static_cast<long>(lenbuf) - cbuff3.IPOS + 1;
    if (g == 0 && count > 0) {
        kAwrbufGet(lenbuf);
        g = lenbuf;
    }
    if (g >= count) {
        const double* at = cbuffmem.WIN + (cbuff3.IPOS - 1);
        cbuff3.IPOS += static_cast<int>(count);
        return at;
    }
    arebuf2p(SCRATCH, static_cast<int>(count), static_cast<int>(count), 1);
    return SCRATCH.data();
}

}  // namespace bostra
