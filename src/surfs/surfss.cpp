// The solution entry point and the complete solution.
#include <string>

#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "surfs/passes.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

namespace surfs {

namespace {
void storage_line(const char* label, long v) { out(std::string(label) + rt::fmt::I(v, 7)); }
}  // namespace

// Sizes the work array from the widths MFW and MDOF that surfsp left in surfc2, opens the tapes,
// then runs the elimination and, if it succeeds, the back substitution. The prefront must
// therefore have run for the same element lists.
template <class T>
void complt(T* A, const Callbacks<T>& cb) {
    namespace f = rt::fmt;
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    c1.NEGPIV = c1.POSPIV = 0;
    c1.IERR = ierr::ok;
    const bool sym = c1.ISYM == 1 || c1.ISYM == 4;
    const long mfw = c2.MFW, mdof = c2.MDOF, nrhs = c1.NRHS, ia = c1.IASSEM;
    // A symmetric front is a packed triangle, an unsymmetric one a full square: with MFW 4 that is
    // 10 words against 16.
    const long mkf = sym ? mfw * (mfw + 1) / 2 : mfw * mfw;
    // IASSEM scales the whole element area, right-hand sides included. With IASSEM 1, MDOF 3 and
    // one right-hand side it takes 6 + 3 = 9 words when symmetric and 3 * 4 = 12 otherwise.
    const long melem = sym ? ia * (mdof * (mdof + 1) / 2 + mdof * nrhs) : ia * mdof * (mdof + nrhs);
    const long mfwr = mkf + mfw * nrhs;
    const long mw = melem + mfwr;
    // The buffer gets whatever the other areas leave of MA, so this is negative when MA is too
    // small; the tests below use this long value, not the stored word.
    const long mbuf = static_cast<long>(c1.MA) - overhead() - mw;
    c2.MKF = word(mkf);
    c2.MELEM = word(melem);
    c2.MFWR = word(mfwr);
    c2.MW = word(mw);
    c2.MBUF = word(mbuf);
    // ISYM 3 and 4 each keep their sizes in a slot of their own, so a solution of one kind does
    // not overwrite those of the other.
    if (c1.ISYM == 3 || c1.ISYM == 4) {
        const int s = c1.ISYM == 3 ? 0 : 1;
        c2.MBUFSV[s] = c2.MBUF;
        c2.MWSV[s] = c2.MW;
        c2.NRHSSV[s] = c1.NRHS;
    }
    // A least size of 0 or below turns this test off.
    if (const int least = rt::profile().frontal.min_buffer; least > 0 && mbuf < least) {
        const std::string message = "COMPLT:TOO LITTLE BUFFER !! MBUF = " + std::to_string(mbuf);
        const std::string_view setting = rt::profile().frontal.work_setting;
        if (setting.empty()) rt::fail_run(message);
        // The buffer takes what the work array has beyond the fixed areas: it reaches the
        // least, and holds one equation record of the widest front, with that much more.
        const long record = mfw + nrhs + (c1.ISYM == 3 ? mfw : 0);
        // MA - mbuf is what the fixed areas take. With MA 1000, mbuf 100, a least size of 300 and
        // a record of 50, the answer is 900 + 300 = 1200.
        const long enough = static_cast<long>(c1.MA) - mbuf + (record > least ? record : least);
        rt::fail_run({message, "COMPLT: SET " + std::string(setting) + " TO AT LEAST " + std::to_string(enough) +
                                   " (NOW " + std::to_string(c1.MA) + ")"});
    }
    // OPEN takes the longest record to come in len, here the whole buffer, and does not use irec.
    // The units follow ISYM, which must be set by now.
    int irec = 0, len = c2.MBUF, err = 0;
    zdirio<T>("U", "OPEN", irec, len, rt::fvec<T>(), err);
    if (err == 0 && c1.ISYM == 3) {
        len = c2.MBUF;
        zdirio<T>("L", "OPEN", irec, len, rt::fvec<T>(), err);
    }
    c1.IERR = err * ierr::tape_scale;
    if (c1.IERR != ierr::ok) return;
    if (c1.IPRTIM == 1) {
        out("");
        out("");
        out(sym ? "SYMMETRIC FORWARD ELIMINATION" : "UNSYMMETRIC FORWARD ELIMINATION");
        if (c1.ISYM == 1 || c1.ISYM == 2) out("RESOLUTION INACTIVATED");
        storage_line("            OVER HEAD:", overhead());
        storage_line("              ELEMENT:", melem);
        storage_line("                FRONT:", mfwr);
        storage_line("               BUFFER:", mbuf);
        storage_line("        TOTAL STORAGE:", c1.MA);
    }
    // One equation record of the widest front must fit; with ISYM 3 the multipliers of one
    // elimination share the buffer, so a second front width is needed beside it.
    const long need = mfw + nrhs + (c1.ISYM == 3 ? mfw : 0);
    // With MFW 50 and two right-hand sides the buffer needs 52 words, or 102 with ISYM 3. Each
    // word added to MA goes to the buffer, so the shortfall is added to MA in the message.
    if (mbuf < need) {
        c1.IERR = ierr::short_buffer;
        out("ERROR IN SURFS: NOT ENOUGH ROOM IN BUFFER");
        out("MINIMUM SIZE OF WORK ARRAY  = " + f::I(c1.MA + need - mbuf, 7));
        return;
    }
    Areas<T> w = head_areas(A);
    w.AF = w.AE + c2.MELEM;
    w.AB = w.AF + c2.MFWR;
    if (c1.IPFSST() == 1) {
        out("COMPLT: NUMELM,MLDEST,MDOF,NRHS,MELEM,MKF,MFWR");
        out_ints({c1.NUMELM, c2.MLDEST, c2.MDOF, c1.NRHS, c2.MELEM, c2.MKF, c2.MFWR}, 8);
        out("COMPLT: MBUF,MA,MW,ia1,ial,iam,ian,iae,iaf,iab");
        // Pointer differences plus one give positions in A counted from 1.
        out_ints({c2.MBUF, c1.MA, c2.MW, w.A1 - A + 1, w.AL - A + 1, w.AM - A + 1, w.AN - A + 1, w.AE - A + 1,
                  w.AF - A + 1, w.AB - A + 1},
                 8);
    }
    solver_trace("complt", "COMPLT").value("MBUF", c2.MBUF).value("MW", c2.MW);
    // No clock is read (the system's timer routine is a placeholder): the times printed are 0.
    const double t0 = 0.0, t1 = 0.0;
    frwcp(w, cb);
    if (c1.IPRTIM == 1) {
        out("TIME IN FORWARD ELIMINATION:" + f::F(t1 - t0, 10, 3));
        const long dumps = static_cast<long>(c2.IFU) * c2.NDUMP + c2.IFL;
        if (dumps != 0) out("BUFFER DUMPS:" + f::I(dumps, 8));
    }
    // Without right-hand sides the work ends with the elimination.
    if (c1.IERR == ierr::ok && c1.NRHS > 0) {
        bckwrd(w, w.AB, w.AB, cb);
        if (c1.IPRTIM == 1) out("TIME IN BACK SUBSTITUTION:" + f::F(t1 - t0, 12, 5));
    }
}

template <class T>
void surfss(rt::fvec<T> Av, const Callbacks<T>& cb) {
    auto& c1 = surfc1;
    // A negative size marks a view without a known length, which cannot be checked.
    if (Av.size() >= 0) FE2D_CHECK_INDEX("surfss A", static_cast<long>(c1.MA), 0L, Av.size());
    T* A = Av.data();
    if (c1.IPFSS1() == 1) {
        out("SURFSS:  ISYM,NUMELM,IRESOL,NRHS,MA,IWRT,IASSEM,NFSOUT,NICMUL");
        out_ints({c1.ISYM, c1.NUMELM, c1.IRESOL, c1.NRHS, c1.MA, c1.IWRT, c1.IASSEM, c1.NFSOUT, c1.NICMUL}, 8);
    }
    solver_trace("surfss", "SURFSS").value("ISYM", c1.ISYM).value("IRESOL", c1.IRESOL);
    // The session must be a named object that outlives the passes: its destructor writes what the
    // caches still hold to the files and releases them.
    const TapeSession session;
    if (c1.IRESOL == 0)
        complt(A, cb);
    else if (c1.IRESOL == 1)
        resol(A, cb);
}

template void complt<double>(double*, const Callbacks<double>&);
template void complt<std::complex<double>>(std::complex<double>*, const Callbacks<std::complex<double>>&);
template void surfss<double>(rt::fvec<double>, const Callbacks<double>&);
template void surfss<std::complex<double>>(rt::fvec<std::complex<double>>, const Callbacks<std::complex<double>>&);

}  // namespace surfs
