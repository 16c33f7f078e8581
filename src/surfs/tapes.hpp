// The solver's scratch tapes U (equation records), B (pivot right-hand sides of a resolution)
// and L (multipliers), reached only through zdirio. A tape holds numbered logical records of
// any length up to the length given at its open; each logical record takes a fixed number of
// physical records of a direct-access file, so any record can be read again by its number.
//
// The files are "tape<unit>" in the working directory. bostra's are private scratch files,
// removed as soon as they are opened (the open file stays usable); narvel's stay after the run.
// The tapes are the solver's own objects, not units of the run's unit table.
#pragma once

#include <array>
#include <complex>
#include <memory>
#include <string_view>

#include "runtime/farray.hpp"

namespace surfs {

// While a solve runs, its tapes are the solver's alone: their bytes then pass through a cache of
// Tapes::cache_bytes per tape (kTapeCacheBytes unless changed between solves), a window of the
// file that gathers the records written into large writes and serves the records read back from
// large reads (reading backwards as the back substitution does). Records longer than the cache
// go to the file directly. The files end up byte for byte as unbuffered writes leave them.
inline constexpr long kTapeCacheBytes = 2L << 20;
struct TapeCache {
    std::unique_ptr<char[]> data;          // cache_bytes, allocated when first used
    long start = 0, end = 0;               // the bytes [start, end) of the file it holds
    long dirty_from = 0, dirty_to = 0;     // those not yet written to the file (none when equal)
    int dirty_rec = 0, dirty_len = 0;      // the first record among them, for a failure's message
    long word = 8;                         // bytes of a word of the records
};

struct Tapes {
    // Units in the order U, B, L for ISYM 1-2, then ISYM 3, then ISYM 4.
    std::array<int, 9> lbuf{19, 18, 20, 21, 22, 23, 24, 25, 26};
    std::array<int, 9> nbuf{};    // physical records per logical record
    std::array<int, 9> lenf{};    // data words in the first physical record
    std::array<int, 9> irsave{};  // highest logical record written since the open
    // The open file behind each slot (-1: none) and its physical record length in bytes.
    std::array<int, 9> fd{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<long, 9> recl{};
    // While a solve runs (session > 0): the caches and the files' sizes counting what they hold.
    int session = 0;
    long cache_bytes = kTapeCacheBytes;  // 0: every record goes to the file at once
    std::array<TapeCache, 9> cache;
    std::array<long, 9> size{};
    Tapes() = default;
    Tapes(const Tapes&) = delete;
    Tapes& operator=(const Tapes&) = delete;
    ~Tapes();
};
// The tape table of the run; close_all_tapes() returns it to its state at start-up.
inline Tapes tapes;

inline constexpr int kMaxRecordBytes = 10000;  // longest physical record

// One request on tape UNNAME ("U", "B" or "L"; the set of units follows ISYM of surfc1):
// "OPEN" (LEN = longest record to come), "WRITE" (BUF(1..LEN) as record IREC), "READ" (record
// IREC into BUF, its length into LEN; IREC < 0 reads the highest record written and sets IREC),
// "CLOSE". IERR: 0, 1 open failed, 2 write failed, 3 read failed (or the record does not fit
// BUF), 5 unknown request or tape. BUF carries its length; a WRITE longer than BUF is refused.
template <class T>
void zdirio(std::string_view UNNAME, std::string_view COMMND, int& IREC, int& LEN, rt::fvec<T> BUF, int& IERR);

// Closes every tape (bostra's scratch files vanish with them) and forgets their records.
void close_all_tapes();

// The tapes of one solve, for its lifetime: records written are gathered in the caches, records
// read come from them; at its end what they hold is written to the files and they are dropped.
struct TapeSession {
    TapeSession();
    ~TapeSession();
    TapeSession(const TapeSession&) = delete;
    TapeSession& operator=(const TapeSession&) = delete;
};

// Writes what the caches hold to the files: 0, or 2 with the message of the first failed write
// (naming the first record that did not reach its file); the other tapes are left as they are.
int flush_tapes();

extern template void zdirio<double>(std::string_view, std::string_view, int&, int&, rt::fvec<double>, int&);
extern template void zdirio<std::complex<double>>(std::string_view, std::string_view, int&, int&,
                                                  rt::fvec<std::complex<double>>, int&);

}  // namespace surfs
