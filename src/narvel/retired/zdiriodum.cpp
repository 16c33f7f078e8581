// zdiriodum: the in-core twin of the frontal solver's tape routine.
#include <algorithm>
#include <string>

#include "narvel/retired/retired.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/units.hpp"
#include "surfs/control.hpp"
#include "surfs/output.hpp"

namespace narvel {

namespace {

// Keeps the record bookkeeping of direct-access tapes without moving any data words. A name and
// the symmetry flag select a tape number, which indexes the counters NBUF, LENF and IRSAVE and
// gives the unit. OPEN sets the record layout that later WRITE and READ calls need to work out
// physical records, and CLOSE zeroes it. IERR reports the outcome.
constexpr long kWordBytes = 16;       // one complex word
constexpr long kMaxRecordBytes = 10000;

int tape_of(std::string_view NAME) {
    const std::string_view n = rt::trim(NAME);
    // The symmetry flag shifts the three names to their own tapes: "B" is tape 2 by default, 5 for
    // ISYM 3 and 8 for ISYM 4. Zero means an unknown name.
    const int base = surfs::surfc1.ISYM == 3 ? 3 : surfs::surfc1.ISYM == 4 ? 6 : 0;
    if (n == "U") return base + 1;
    if (n == "B") return base + 2;
    if (n == "L") return base + 3;
    return 0;
}

// The last physical record that a transfer of LEN words as logical record IREC would use.
long last_physical(int t, int IREC, int LEN) {
    const long nb = czdirio1.NBUF(t), lf = czdirio1.LENF(t);
    long n = 1;
    const long rest = static_cast<long>(LEN) - lf;  // words past the first physical record
    // Rounds up. With lf = 624 and LEN = 1500, rest is 876 and (876 + 624) / 625 gives 2, so three
    // physical records are used.
    if (rest > 0) n += (rest + lf) / (lf + 1);      // each further one carries lf + 1
    return (static_cast<long>(IREC) - 1) * nb + n;
}

}  // namespace

void zdiriodum(std::string_view NAME, std::string_view COMMAND, int& IREC, int& LEN,
               rt::fvec<std::complex<double>> /*DATA*/, int& IERR) {
    namespace f = rt::fmt;
    const std::string cmd(rt::trim(COMMAND));
    const int t = tape_of(NAME);
    // Tape 0 has no entry in LBUF, so an unknown name gets unit 0 for the message below.
    const int unit = t > 0 ? Czdirio1::LBUF[static_cast<std::size_t>(t - 1)] : 0;
    const bool known = cmd == "OPEN" || cmd == "WRITE" || cmd == "READ" || cmd == "CLOSE";
    if (t == 0 || !known) {
        IERR = surfs::ierr::tape_request;
        surfs::out("");
        surfs::out("");
        surfs::out("IO PROBLEMS: UNKNOWN COMMAND");
        surfs::out("UNNAME,COMMND,IREC,LEN,NTAPE " + std::string(rt::trim(NAME)) + " " + cmd + f::I(IREC, 8) +
                   f::I(LEN, 8) + f::I(unit, 4));
        return;
    }
    long irecp = 0;
    if (cmd == "OPEN") {
        // A negative length is taken as an empty record: the record length stays positive.
        const long bytes = std::max(LEN, 0) * kWordBytes + kWordBytes;
        long recl = bytes;
        if (bytes < kMaxRecordBytes) {
            czdirio1.NBUF(t) = 1;
            czdirio1.LENF(t) = std::max(LEN, 0);
        } else {
            // One word beyond LEN is counted: LEN = 1500 makes 24016 bytes, hence 3 physical
            // records per logical one, each of 625 words.
            czdirio1.NBUF(t) = static_cast<int>(bytes / kMaxRecordBytes + 1);
            czdirio1.LENF(t) = static_cast<int>(kMaxRecordBytes / kWordBytes - 1);
            recl = kMaxRecordBytes;
        }
        czdirio1.IRSAVE(t) = 0;
        rt::units().close(unit);
        rt::OpenSpec spec{.path = "tape" + std::to_string(unit),
                          .form = rt::Form::unformatted,
                          .access = rt::Access::direct,
                          .status = rt::Status::unknown,
                          .recl = static_cast<std::size_t>(recl)};
        if (!rt::units().open(unit, spec)) {
            IERR = surfs::ierr::tape_open;
            surfs::out("");
            surfs::out("");
            surfs::out("ERROR IN OPENING DIRECT ACCESS FILE");
            surfs::out("TAPE NAME" + f::A(std::string(rt::trim(NAME)), 8) + "UNIT - " + f::I(unit, 3));
            return;
        }
    } else if (cmd == "WRITE") {
        // IRSAVE keeps the highest record written since OPEN, not the latest one.
        czdirio1.IRSAVE(t) = std::max(czdirio1.IRSAVE(t), IREC);
        czdirio2.ZLEN(unit) = std::complex<double>(LEN, 0.0);
        irecp = last_physical(t, IREC, LEN);
    } else if (cmd == "READ") {
        // A negative IREC asks for that highest record. The caller's IREC and LEN are both
        // overwritten, LEN with the length stored by the unit's latest WRITE.
        if (IREC < 0) IREC = czdirio1.IRSAVE(t);
        LEN = static_cast<int>(czdirio2.ZLEN(unit).real());
        irecp = last_physical(t, IREC, LEN);
    } else {  // CLOSE
        rt::units().close(unit);
        czdirio1.IRSAVE(t) = czdirio1.NBUF(t) = czdirio1.LENF(t) = 0;
    }
    IERR = surfs::ierr::ok;
    // Trace output, reached only on success; irecp stays 0 for OPEN and CLOSE.
    if (surfs::surfc1.IPFSZD() == 1) {
        surfs::out(" ZDIRIO: Unname,Commnd,ntape,Irec,Len,irecp,nbuf(iunit),lenf(iunit)");
        surfs::out(f::X(10) + f::A(std::string(rt::trim(NAME)), 2) + f::A(cmd, 6) + f::I(unit, 8) + f::I(IREC, 8) +
                   f::I(LEN, 8) + f::I(irecp, 8) + f::I(czdirio1.NBUF(t), 8) + f::I(czdirio1.LENF(t), 8));
    }
}

}  // namespace narvel
