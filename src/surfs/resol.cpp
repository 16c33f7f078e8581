// Resolution: new right-hand sides solved with the factors that a complete solution with
// ISYM 3 or 4 left on the tapes.
#include <string>

#include "surfs/passes.hpp"
#include "surfs/tapes.hpp"

namespace surfs {

// Repeats the forward elimination on right-hand sides alone: an element's loads go into the front
// FR, then each of its NE eliminations takes one stored equation from UB, passes FR through elmrhs
// and fills NRHS words of BB. UB is refilled from tape L (ISYM 3) or U (ISYM 4), and BB goes to
// tape B. Elements must come in the order of the factorisation, since the records are read in
// sequence.
template <class T>
void frwrs(const Areas<T>& w, T* BB, T* UB, const Callbacks<T>& cb) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    const int NRHS = c1.NRHS;
    const long MFW = c2.MFW;
    T* FR = w.AF;
    const bool isym4 = c1.ISYM == 4;
    const auto trace = solver_trace("frwrs", "FRWRS");
    c2.IB = 1;
    c2.IFL = c2.IFB = 0;
    if (isym4) c2.IFU = 0;
    c2.NFW = c2.LFW = c2.LENMEM = 0;
    c2.NDUMP = 1;
    c2.NRHSF = c2.NRHSSV[isym4 ? 1 : 0];
    // Start values that make the first elimination read a record: ISYM 4 moves upwards and refills
    // when loaded < rpos, ISYM 3 moves downwards and refills when rpos < loaded.
    long rpos = isym4 ? c2.MBUF : 1;
    long loaded = isym4 ? 0 : c2.MBUF;
    auto fail = [&](int err) { c1.IERR = err * ierr::tape_scale; };
    for (int k = 1; k <= c1.NUMELM; ++k) {
        int NE = 0;
        const int go = start_element(w, cb, k, NE);
        if (go < 0) return;
        if (go == 0) continue;
        const int NDOFM = c2.NDOFM;
        if (on_for(c1.IPFSST(), k)) {
            out("FRWRS: iel,NRHS,NDOFM,NFW,LFW,NE");
            out_ints({k, NRHS, NDOFM, c2.NFW, c2.LFW, NE}, 8);
        }
        zeror(FR, MFW, NRHS, c2.LFW, c2.NFW);
        // With IASSEM 0 resol gives AE no room, so AE and FR are the same address and solin2 works
        // on the front itself, hence the leading dimension MFW.
        cb.solin2(k, 1, NDOFM, NRHS, rt::fvec<const T>(w.AM, NDOFM), rt::fvec<T>(w.AE, 0),
                 rt::fmat<T>(w.AE, c1.IASSEM == 1 ? NDOFM : MFW, NRHS));
        if (on_for(c1.IPFSRH(), k)) {
            out("FRWRS: Elem: Element RHS");
            out_values(w.AE, c1.IASSEM == 1 ? static_cast<long>(NDOFM) * NRHS : 0);
        }
        if (c1.IASSEM == 1) {
            // solin2 has already seen the signed codes; semrhs gets plain positions.
            for (int i = 0; i < NDOFM; ++i)
                if (Scalar<T>::re(w.AM[i]) < 0) w.AM[i] = -w.AM[i];
            semrhs(w.AM, NDOFM, NRHS, w.AE, FR, MFW);
        }
        if (on_for(c1.IPFSRF(), k)) {
            out("FRWRS: Frnt: Assembled RHS");
            out_values(FR, MFW * NRHS);
        }
        for (int m = 1; m <= NE; ++m) {
            const long ID = ival(w.AN[m - 1]);
            // Taken before the decrement below, because the step through UB depends on this
            // equation's width.
            const long NFW = c2.NFW;
            int err = 0;
            // The NRHS values of an equation are not split over two records: with MB 10 and NRHS
            // 4, IB 9 would need 12 words, so the 8 filled ones are written first.
            if (c2.MB < c2.IB + NRHS - 1) {
                if (c1.IPFSBF() == 1) first40("FRWCP: First 40 items in Bbuf:", BB, c2.IB - 1);
                c2.IFB += 1;
                int len = c2.IB - 1;
                zdirio<T>("B", "WRITE", c2.IFB, len, rt::fvec<T>(BB, c2.MB), err);
                c2.IB = 1;
                if (err != 0) return fail(err);
            }
            if (isym4 && loaded < rpos) {
                c2.IFU += 1;
                int len = 0;
                zdirio<T>("U", "READ", c2.IFU, len, rt::fvec<T>(UB, c2.MBUF), err);
                if (err != 0) return fail(err);
                rpos = 1;
                loaded = len;
                if (c1.IPFSBF() == 1) first40("FRWCP: First 40 items in Buf: ", UB, len);
            } else if (!isym4 && rpos < loaded) {
                c2.IFL += 1;
                int len = 0;
                zdirio<T>("L", "READ", c2.IFL, len, rt::fvec<T>(UB, c2.MBUF), err);
                if (err != 0) return fail(err);
                rpos = len;
                loaded = 1;
                if (c1.IPFSBF() == 1) first40("FRWCP: First 40 items in Buf: ", UB, len);
            }
            T* out_rhs = BB + c2.IB - 1;
            if (isym4) {
                const T* R = UB + rpos - 1;
                elmrhs(ID, NFW, NRHS, FR, MFW, out_rhs, [R](long p) { return R[p - 1]; });
            } else {
                const T* L = UB + rpos - 1;  // multipliers downwards, in front order after the elimination
                // The list has no multiplier for ID itself: with ID 3, p = 1, 2, 4, 5 read L[0],
                // L[-1], L[-2], L[-3].
                elmrhs(ID, NFW, NRHS, FR, MFW, out_rhs, [L, ID](long p) { return *(L - ((p < ID ? p : p - 1) - 1)); });
            }
            if (on_for(c1.IPFSRE(), k)) {
                out("FRWRS:  iel,Andest(ie):" + rt::fmt::I(k, 8) + rt::fmt::I(ID, 8));
                out("Frnt: Eliminated RHS");
                out_values(FR, MFW * NRHS);
            }
            c2.IB += NRHS;
            // An equation in U takes NFW coefficients and NRHSF further values, so widths 5 and 2
            // move rpos from 1 to 8. In L it takes NFW - 1 multipliers, but still one word when
            // the front has width 1.
            if (isym4)
                rpos += NFW + c2.NRHSF;
            else
                rpos -= std::max<long>(NFW - 1, 1);
            c2.NFW -= 1;
        }
        if (trace) trace.value("IEL", k).value("IFU", c2.IFU).value("IFB", c2.IFB).value("IB", c2.IB);
        c2.LFW = c2.NFW;
        // start_element fills the same word for a skipped element, so a completed pass leaves a
        // front width for each element.
        w.A1[k - 1] = T(static_cast<double>(c2.NFW));
    }
    // The remainder is written even if BB never filled up, so tape B gets at least one record.
    c2.IFB += 1;
    int len = c2.IB - 1, err = 0;
    if (c1.IPFSBF() == 1) first40("FRWRS: First 40 items in Bbuf: ", BB, len);
    zdirio<T>("B", "WRITE", c2.IFB, len, rt::fvec<T>(BB, c2.MB), err);
    c2.IB = 1;
    if (err == 0) err = flush_tapes();
    if (err != 0) fail(err);
}

template <class T>
void resol(T* A, const Callbacks<T>& cb) {
    namespace f = rt::fmt;
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    c1.NEGPIV = c1.POSPIV = -1;
    c2.IFU = c2.IFL = -1;
    c1.IERR = ierr::ok;
    c2.IFB = 0;
    if (c1.ISYM != 3 && c1.ISYM != 4) {
        c1.IERR = ierr::no_resolution;
        out("ERROR IN SURFS: ATTEMPTED RESOLUTION WITH RESOLUTION INACTIVATED (IE: ISYM=2 OR 1)");
        return;
    }
    if (c1.NRHS == 0) {
        c1.IERR = ierr::no_rhs;
        out("ERROR IN SURFS: ATTEMPTED RESOLUTION WITH 0 RHS");
        return;
    }
    const int s = c1.ISYM == 3 ? 0 : 1;
    c2.MBUF = c2.MBUFSV[s];
    c2.MW = c2.MWSV[s];
    // MA must cover the areas laid out below: the overhead, MW words shared by element loads,
    // front and BB, and MBUF words for UB.
    if (static_cast<long>(c1.MA) < overhead() + c2.MBUF + c2.MW) {
        c1.IERR = ierr::short_buffer;
        out("ERROR IN SURFS: ATTEMPTED RESOLUTION WITH LESS WORKSPACE THAN WAS PREVIOUSLY ALLOCATED");
        return;
    }
    const long mdof = c2.MDOF, mfw = c2.MFW, nrhs = c1.NRHS;
    c2.MELEM = word(c1.IASSEM * mdof * nrhs);
    c2.MFWR = word(mfw * nrhs);
    // BB gets what is left of MW, so more right-hand sides shrink it: MW 1000, MDOF 20, MFW 50,
    // NRHS 4 and IASSEM 1 give 1000 - 80 - 200 = 720.
    c2.MB = word(static_cast<long>(c2.MW) - c2.MELEM - c2.MFWR);
    int irec = 0, len = c2.MB, err = 0;
    zdirio<T>("B", "OPEN", irec, len, rt::fvec<T>(), err);
    if (err != 0) {
        c1.IERR = err * ierr::tape_scale;
        return;
    }
    // BB must hold at least one equation's NRHS values, or writing it out in frwrs could not make
    // room for the next.
    if (c2.MB < c1.NRHS) {
        c1.IERR = ierr::too_many_rhs;
        out("ERROR: TOO MANY RHS");
        out("MAXIMUM NUMBER OF RHS =" + f::I(std::max(c2.MB, 0), 2));
        return;
    }
    Areas<T> w = head_areas(A);
    w.AF = w.AE + c2.MELEM;
    T* ABR = w.AF + c2.MFWR;
    T* ABF = ABR + c2.MB;
    w.AB = ABF;
    solver_trace("resol", "RESOL")
        .value("MELEM", c2.MELEM)
        .value("MFWR", c2.MFWR)
        .value("MB", c2.MB)
        .value("IABR", static_cast<int>(ABR - A + 1))
        .value("IABF", static_cast<int>(ABF - A + 1));
    // No clock is read (the system's timer routine is a placeholder): the times printed are 0.
    const double t0 = 0.0, t1 = 0.0;
    frwrs(w, ABR, ABF, cb);
    if (c1.IPRTIM == 1) {
        out("TIME IN FORWARD ELIMINATION:" + f::F(t1 - t0, 10, 3));
        if (c2.IFB > 0) out("RHS BUFFER DUMPS:" + f::I(c2.IFB, 8));
    }
    // After a failed forward pass the reduced right-hand sides are incomplete, so back
    // substitution is not started.
    if (c1.IERR != ierr::ok) return;
    bckwrd(w, ABR, ABF, cb);
    if (c1.IPRTIM == 1) out("TIME IN BACK SUBSTITUTION:" + f::F(t1 - t0, 10, 3));
}

template void resol<double>(double*, const Callbacks<double>&);
template void resol<std::complex<double>>(std::complex<double>*, const Callbacks<std::complex<double>>&);

}  // namespace surfs
