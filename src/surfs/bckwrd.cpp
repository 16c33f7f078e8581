// Back substitution: the eliminated equations are read back in reverse order, each unknown is
// solved again and the front re-expanded, and every element's solution goes to solout.
#include <string>

#include "surfs/passes.hpp"
#include "surfs/tapes.hpp"

namespace surfs {

namespace {

// Leaves the zdirio code in the shared surfc1.IERR, multiplied by tape_scale. Both callers drop
// the false result and return on their own.
template <class T>
bool read_error(int err) {
    surfc1.IERR = err * ierr::tape_scale;
    return false;
}
}  // namespace

// UB and BB are used up from their last entry towards the first: IUU and IB are 1-based starts
// that fall with each equation until a read sets them again. Nothing is returned, so a failed read
// shows only in surfc1.IERR.
template <class T>
void bckwrd(const Areas<T>& w, T* BB, T* UB, const Callbacks<T>& cb) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    const bool sym = c1.ISYM == 1 || c1.ISYM == 4;
    const bool resolution = c1.IRESOL == 1;
    const int NRHS = c1.NRHS;
    const long MFW = c2.MFW;
    T* S = w.AF;  // the front solution
    const auto trace = solver_trace("bckwrd", "BCKWRD");
    const auto trace_sol = solver_trace("elmsol", "ELMSOL");
    c2.IB = 0;
    const int ifu0 = c2.IFU, ifb0 = c2.IFB;
    // The counters are lowered before a record is read, so starting one higher makes the first
    // read ask for the saved number.
    c2.IFU += 1;
    c2.IFB += 1;
    long IUU = 1;
    for (int k = c1.NUMELM; k >= 1; --k) {
        int NNOD = 0;
        cb.solin1(k, NNOD, rt::fvec<T>(w.AL, c2.MLDEST));
        // An element without nodes takes nothing from the buffers and gets no solout call.
        if (NNOD == 0) continue;
        int NE = 0, NFWEL = 0;
        if (!dest(NNOD, w.AL, NE, w.AM, w.AN, NFWEL)) return;
        const int NDOFM = c2.NDOFM;
        long NFW = NFWEL;
        // A1[k - 2] is the 0-based entry of element k - 1. It is a lower bound on the front width
        // when this element's own destinations reach less far; element 1 has no predecessor and
        // uses NFWEL alone.
        if (k > 1) {
            c2.LFW = static_cast<int>(ival(w.A1[k - 2]));
            NFW = std::max<long>(NFW, c2.LFW);
        }
        // Length of the equation taken first: with width 10 and NE = 3, the loop meets lengths 8,
        // 9 and 10.
        NFW = NFW - NE + 1;
        if (on_for(c1.IPFSST(), k)) {
            out("BCKWRD: jel,NRHS,NDOFM,NFW,LFW,NE");
            out_ints({k, NRHS, NDOFM, NFW, c2.LFW, NE}, 8);
        }
        for (int m = NE; m >= 1; --m) {
            const long ID = ival(w.AN[m - 1]);
            if (IUU <= 1) {
                c2.IFU -= 1;
                if (resolution || c2.NDUMP == 1) {
                    int len = 0, err = 0;
                    zdirio<T>("U", "READ", c2.IFU, len, rt::fvec<T>(UB, c2.MBUF), err);
                    if (err != 0) {
                        read_error<T>(err);
                        return;
                    }
                    IUU = len + 1;
                } else {
                    // Nothing is read here: UB is used as it stands, up to entry LENMEM.
                    IUU = c2.LENMEM + 1;
                }
            }
            // An equation is NFW coefficients followed by NRHSF right-hand values. With 30
            // entries, NFW = 8 and NRHSF = 2, IUU falls from 31 to 21: coefficients at 21 to 28,
            // right-hand values at 29 and 30.
            const long iuuold = IUU - 1;
            IUU -= NFW + c2.NRHSF;
            if (IUU < 1) {  // a record shorter than the destination codes say
                c1.IERR = ierr::tape_read * ierr::tape_scale;
                out("");
                out("");
                out("ERROR IN READING FROM DIRECT ACCESS FILE");
                return;
            }
            const T* R = UB + IUU - 1;
            const T* rhs;
            if (resolution) {
                if (c2.IB < 1) {
                    c2.IFB -= 1;
                    int len = 0, err = 0;
                    zdirio<T>("B", "READ", c2.IFB, len, rt::fvec<T>(BB, c2.MB), err);
                    if (err != 0) {
                        read_error<T>(err);
                        return;
                    }
                    // With len = 6 and NRHS = 2, IB takes the values 5, 3 and 1; the following -1
                    // triggers the next read.
                    c2.IB = len - NRHS + 1;
                }
                rhs = BB + c2.IB - 1;
                c2.IB -= NRHS;
            } else {
                rhs = R + NFW;
            }
            if (on_for(c1.IPFSBK(), k)) {
                out("BCKWRD: jel,ie,Andest(j)" + rt::fmt::I(k, 8) + rt::fmt::I(m, 8) + rt::fmt::I(ID, 8));
                out("BCKWRD: (Ubuf(i),i=iuu,iuuold)");
                out_values(R, iuuold - IUU + 1);
                out(resolution ? "BCKWRD: (Bbuf(IB+i),i=1,NRHS)" : "BCKWRD: (Ubuf(n+i),i=1,NRHS)");
                out_values(rhs, NRHS);
            }
            if (trace)
                trace.value("IFU", c2.IFU)
                    .value("IFB", c2.IFB)
                    .value("IUU", static_cast<int>(IUU))
                    .value("IB", c2.IB)
                    .value("ANDEST", static_cast<int>(ID));
            elmsol(ID, NFW, sym, R, rhs, NRHS, S, MFW);
            if (trace_sol) trace_sol.array("BUF", rt::fvec<const T>(R, NFW)).array("FRNT", rt::fvec<const T>(S, NFW));
            NFW += 1;
        }
        if (c1.IASSEM == 1) {
            T* E = w.AE;
            for (long c = 0; c < NRHS; ++c)
                for (long i = 0; i < NDOFM; ++i) {
                    // The sign of the code is dropped and its size is a 1-based front row. With
                    // NDOFM = 3 and MFW = 10, code -4 at i = 0, c = 1 copies S[13] to E[3].
                    long p = ival(w.AM[i]);
                    if (p < 0) p = -p;
                    E[c * NDOFM + i] = S[c * MFW + p - 1];
                }
            if (on_for(c1.IPFSXX(), k)) {
                out("BCKWRD: (Elem(i),i=1,lenx)");
                out_values(E, static_cast<long>(NDOFM) * NRHS);
            }
            cb.solout(k, NDOFM, NRHS, rt::fvec<const T>(w.AM, NDOFM), rt::fmat<const T>(E, NDOFM, NRHS));
        } else {
            if (on_for(c1.IPFSXX(), k)) {
                out("BCKWRD: (Elem(i),i=1,lenx)");
                out_values(S, MFW * NRHS);
            }
            // The whole front is handed over, MFW rows to a column, so solout has to find the
            // element's rows through the codes in AM.
            cb.solout(k, NDOFM, NRHS, rt::fvec<const T>(w.AM, NDOFM), rt::fmat<const T>(S, MFW, NRHS));
        }
    }
    c2.IFU = ifu0;
    c2.IFB = ifb0;
}

// The template body is visible only in this source file, so another T needs its own instantiation
// here to link.
template void bckwrd<double>(const Areas<double>&, double*, double*, const Callbacks<double>&);
template void bckwrd<std::complex<double>>(const Areas<std::complex<double>>&, std::complex<double>*,
                                           std::complex<double>*, const Callbacks<std::complex<double>>&);

}  // namespace surfs
