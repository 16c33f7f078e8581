// The frontal solver's two control blocks. surfc1 is set by the caller (words 1 to 7 and 11 to
// 28) and answered by the solver (words 8 to 10); surfc2 is the solver's own state. Both are
// shared by the real and the complex solver: one solve at a time.
#pragma once

#include <array>

namespace surfs {

struct Surfc1 {
    int ISYM = 0;    // 1 symmetric, 2 unsymmetric, 3 unsymmetric kept for resolution, 4 symmetric kept
    int NUMELM = 0;  // number of elements
    int IRESOL = 0;  // 0 complete solution, 1 resolution with new right-hand sides
    int NRHS = 0;    // number of right-hand sides
    int MA = 0;      // length of the work array (integer array for surfsp, values for surfss)
    int IWRT = 0;    // printed with the control line only
    int IASSEM = 0;  // 1 the solver assembles the element arrays, 0 solin2 adds into the front
    int IERR = 0;    // error code of the last call, 0 on success
    int NEGPIV = 0;  // negative pivots of the last complete solution (-1 after a resolution)
    int POSPIV = 0;  // positive pivots of the last complete solution (-1 after a resolution)
    int IPRTIM = 0;  // 1 prints the storage table and the pass times
    int IPRPIV = 0;  // 1 prints every pivot
    int IPRDES = 0;  // 1 prints the destination codes
    int NFSOUT = 0;  // unit of the solver's messages
    int NICMUL = 100;  // multiplier of the group codes
    int W16 = 0;     // not used by the solver
    // Words 17 to 28: the debug switches, set by name from the breakpoint command loop.
    std::array<int, 12> SWITCH{};

    int& IPFSS1() { return SWITCH[0]; }  // control line of surfss
    int& IPFSST() { return SWITCH[1]; }  // storage partition and per-element header lines
    int& IPFSLH() { return SWITCH[2]; }  // element matrix
    int& IPFSRH() { return SWITCH[3]; }  // element right-hand sides
    int& IPFSLF() { return SWITCH[4]; }  // front matrix after assembly
    int& IPFSRF() { return SWITCH[5]; }  // front right-hand sides after assembly
    int& IPFSZD() { return SWITCH[6]; }  // buffer pointers at each dump and tape operation
    int& IPFSLE() { return SWITCH[7]; }  // front matrix after each elimination
    int& IPFSRE() { return SWITCH[8]; }  // front right-hand sides after each elimination
    int& IPFSBF() { return SWITCH[9]; }  // the first 40 buffer words at each dump
    int& IPFSBK() { return SWITCH[10]; } // each back-substituted unknown
    int& IPFSXX() { return SWITCH[11]; } // each element's solution handed to solout
};
inline Surfc1 surfc1;

struct Surfc2 {
    int IB = 0;      // next free word of the right-hand-side buffer (resolution)
    int IU = 0;      // next free word of the equation buffer
    int IL = 0;      // lowest word used by the multipliers (ISYM 3), counting down from MBUF
    int IFB = 0;     // records written to tape B
    int IFU = 0;     // records written to tape U
    int IFL = 0;     // records written to tape L
    int MBUF = 0;    // buffer length
    int MW = 0;      // MELEM + MFWR
    int MKF = 0;     // length of the front matrix
    int MELEM = 0;   // length of the element area
    int MFWR = 0;    // front matrix plus front right-hand sides
    int MB = 0;      // right-hand-side buffer of a resolution
    int MDOF = 0;    // largest number of unknowns of an element
    int MLDEST = 0;  // largest number of groups of an element
    int NRHSF = 0;   // right-hand sides held in each equation record (record stride)
    int NCODE = 0;   // length of the code list
    int NFW = 0;     // current front width
    int KFW = 0;     // front width after the current element was assembled
    int LFW = 0;     // front width after the previous element's eliminations
    int NDOFM = 0;   // unknowns of the current element
    int MFW = 0;     // largest front width
    int NDUMP = 0;   // 1 once the equation buffer has been written to tape U
    int LENMEM = 0;  // words of equation records left in memory when nothing went to tape
    std::array<int, 2> MBUFSV{};  // MBUF kept for ISYM 3 and 4
    std::array<int, 2> MWSV{};    // MW kept for ISYM 3 and 4
    // The number of right-hand sides held in the equation records of the last complete solution
    // with ISYM 3 and with ISYM 4: a resolution steps through those records with it, whatever
    // number of new right-hand sides it solves for.
    std::array<int, 2> NRHSSV{};
};
inline Surfc2 surfc2;

// How the forward elimination works when no print asks for the front one elimination at a
// time: blocked (the front in fixed slots, blocks of pivots, the rest of the front updated by a
// matrix product) or one unknown at a time, moving the front after each elimination. Both give
// the same records, counts and messages but for rounding; the second is kept for the prints and
// for comparison.
struct Elimination {
    bool blocked = true;
    // Blocked: each pivot eliminated at once with the update of the rest of the front deferred
    // until a few pivots have gathered (the solver's own choice); or pivots waiting in blocks,
    // the front in spare slots at the top of the buffer, or without spare slots as the front's
    // width allows (kept for comparison).
    enum class Way { deferred, blocks } way = Way::deferred;
    // Pivots gathered before a waiting block is eliminated; 0: chosen from the front's width.
    long block = 0;
};
inline Elimination elimination;

// The values of IERR.
namespace ierr {
inline constexpr int ok = 0;
inline constexpr int no_room = 1;             // prefront: integer array too small; element wider than 324
inline constexpr int zero_pivot = 2;          // a pivot of magnitude 1e-30 or less
inline constexpr int no_resolution = 3;       // resolution with ISYM 1 or 2
inline constexpr int no_rhs = 4;              // resolution with NRHS 0
inline constexpr int too_many_rhs = 5;        // resolution: right-hand-side buffer shorter than NRHS
inline constexpr int short_buffer = 6;        // buffer or work array too short
inline constexpr int bad_codes = 7;           // destination codes that do not fit the prefront
// A tape error is returned as the tape routine's code (below) times tape_scale.
inline constexpr int tape_scale = 10;
inline constexpr int tape_open = 1;
inline constexpr int tape_write = 2;
inline constexpr int tape_read = 3;
inline constexpr int tape_request = 5;
}  // namespace ierr

}  // namespace surfs
