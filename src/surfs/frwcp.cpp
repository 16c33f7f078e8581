// Forward elimination of a complete solution.
#include <string>

#include "surfs/passes.hpp"
#include "surfs/tapes.hpp"

namespace surfs {

namespace {

DbgSlot dbg_frwcp;

template <class T>
void first40(const char* title, const T* v, long n) {
    out(title);
    out_values(v, std::min<long>(40, std::max<long>(n, 0)));
}

// Writes the equation buffer (and for ISYM 3 the multipliers) to the tapes; false on an error.
template <class T>
bool dump(T* B) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    if (c1.IPFSZD() == 1)
        out("FRWCP: IFU,IFL,IL,IU,MBUF" + rt::fmt::I(c2.IFU, 8) + rt::fmt::I(c2.IFL, 8) + rt::fmt::I(c2.IL, 8) +
            rt::fmt::I(c2.IU, 8) + rt::fmt::I(c2.MBUF, 8));
    if (c1.IPFSBF() == 1) {
        first40("FRWCP: First 40 items in Buf:", B, c2.IU - 1);
        if (c1.ISYM == 3) first40("FRWCP: First 40 items in Buf(IL+1):", B + c2.IL, c2.MBUF - c2.IL);
    }
    int err = 0;
    c2.IFU += 1;
    int len = c2.IU - 1;
    zdirio<T>("U", "WRITE", c2.IFU, len, B, err);
    c2.NDUMP = 1;
    c2.IU = 1;
    if (err == 0 && c1.ISYM == 3) {
        c2.IFL += 1;
        len = c2.MBUF - c2.IL;
        zdirio<T>("L", "WRITE", c2.IFL, len, B + c2.IL, err);
        c2.IL = c2.MBUF;
    }
    if (err != 0) {
        c1.IERR = err * 10;
        return false;
    }
    return true;
}

template <class T>
void front_trace(const char* title, const T* F, long n) {
    out(title);
    out_values(F, n);
}

}  // namespace

template <class T>
void frwcp(const Areas<T>& w, const Callbacks<T>& cb) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    const bool sym = c1.ISYM == 1 || c1.ISYM == 4;
    const int NRHS = c1.NRHS;
    const long MFW = c2.MFW;
    T* F = w.AF;
    T* FR = w.AF + c2.MKF;
    T* B = w.AB;
    const bool trace = dbg_on(dbg_frwcp, "FRWCP");
    c2.IFU = c2.IFL = 0;
    c2.IU = 1;
    c2.IL = c2.MBUF;
    c2.NRHSF = NRHS;
    c2.NFW = c2.LFW = c2.NDUMP = c2.LENMEM = 0;
    if (trace) dbg_int("FRWCP", "NUMELM", c1.NUMELM);
    for (int k = 1; k <= c1.NUMELM; ++k) {
        int NNOD = 0;
        cb.solin1(k, NNOD, w.AL);
        if (NNOD == 0) {
            w.A1[k - 1] = T(static_cast<double>(c2.LFW));
            continue;
        }
        int NE = 0, NFWEL = 0;
        if (!dest(NNOD, w.AL, NE, w.AM, w.AN, NFWEL)) return;
        const int NDOFM = c2.NDOFM;
        c2.NFW = std::max(NFWEL, c2.LFW);
        c2.KFW = c2.NFW;
        const long KFW = c2.KFW, LFW = c2.LFW;
        const long mke = c1.IASSEM == 1 ? (sym ? static_cast<long>(NDOFM) * (NDOFM + 1) / 2 : static_cast<long>(NDOFM) * NDOFM)
                                        : c2.MKF;
        if (on_for(c1.IPFSST(), k)) {
            out("FRWCP: iel,NRHS,NDOFM,NFW,KFW,LFW,NE,mke,mkf");
            out_ints({k, NRHS, NDOFM, c2.NFW, KFW, LFW, NE, mke, c2.MKF}, 8);
        }
        if (c2.NFW != LFW) {
            if (sym)
                zeros(F, LFW, c2.NFW);
            else
                zerou(F, LFW, c2.NFW);
            if (NRHS > 0) zeror(FR, MFW, NRHS, LFW, c2.NFW);
        }
        cb.solin2(k, 2, NDOFM, NRHS, w.AM, w.AE, w.AE + mke);
        if (on_for(c1.IPFSLH(), k)) front_trace("FRWCP: Elem: Element LHS", w.AE, c1.IASSEM == 1 ? mke : 0);
        if (on_for(c1.IPFSRH(), k))
            front_trace("FRWCP: Elem: Element RHS", w.AE + mke, c1.IASSEM == 1 ? static_cast<long>(NDOFM) * NRHS : 0);
        if (c1.IASSEM == 1) {
            for (int i = 0; i < NDOFM; ++i)
                if (Scalar<T>::re(w.AM[i]) < 0) w.AM[i] = -w.AM[i];
            if (NDOFM > 324) {
                c1.IERR = 1;
                out(std::string("THE TEMP ARRAY: ntemp MUST ") + (sym ? "BE INCREASED IN SYMASM" : "BE INCREASED IN UNSASM"));
                return;
            }
            if (sym)
                symasm(w.AM, NDOFM, w.AE, F);
            else
                unsasm(w.AM, NDOFM, w.AE, F, KFW);
            if (NRHS > 0) semrhs(w.AM, NDOFM, NRHS, w.AE + mke, FR, MFW);
        }
        if (on_for(c1.IPFSLF(), k))
            front_trace("FRWCP: Frnt: Assembled LHS", F, sym ? KFW * (KFW + 1) / 2 : KFW * KFW);
        if (on_for(c1.IPFSRF(), k)) front_trace("FRWCP: Frnt: Assembled RHS", FR, MFW * NRHS);
        for (int m = 1; m <= NE; ++m) {
            const long ID = ival(w.AN[m - 1]);
            const long NFW = c2.NFW;
            if (c2.IU + NFW + NRHS - 1 >= c2.IL - NFW * (c1.ISYM == 3 ? 1 : 0) + 1)
                if (!dump(B)) return;
            T* R = B + c2.IU - 1;
            if (sym)
                symelm(k, ID, NFW, F, R);
            else
                unselm(k, ID, NFW, KFW, F, R);
            c2.IU += static_cast<int>(NFW + NRHS);
            if (c1.IERR == 2) {
                out("ERROR IN FRWCP: ZERO PIVOT IN ELEMENT:" + rt::fmt::I(k, 4));
                return;
            }
            if (NRHS > 0) {
                if (sym)
                    elmrhs(ID, NFW, NRHS, FR, MFW, R + NFW, [R](long p) { return R[p - 1]; });
                else
                    elmrhs(ID, NFW, NRHS, FR, MFW, R + NFW,
                           [F, ID, NFW, KFW](long p) { return F[((p < ID ? p : p - 1) - 1) * KFW + NFW - 1]; });
            }
            if (c1.ISYM == 3) {
                const long n = std::max<long>(NFW - 1, 1);
                for (long q = 1; q <= n; ++q) {
                    B[c2.IL - 1] = NFW == 1 ? T(0.0) : F[(q - 1) * KFW + NFW - 1];
                    c2.IL -= 1;
                }
            }
            c2.NFW -= 1;
            if (trace) {
                dbg_int("FRWCP", "IEL", k);
                dbg_int("FRWCP", "NE", NE);
                dbg_int("FRWCP", "IE", m);
                dbg_int("FRWCP", "NEWU", c2.IU);
                dbg_int("FRWCP", "NEWL", c2.IL);
            }
            if (on_for(c1.IPFSLE(), k)) {
                out("FRWCP: iel,Andest(ie):" + rt::fmt::I(k, 8) + rt::fmt::I(ID, 8));
                front_trace("Frnt: Eliminated LHS", F, sym ? static_cast<long>(c2.NFW) * (c2.NFW + 1) / 2 : KFW * c2.NFW);
            }
            if (on_for(c1.IPFSRE(), k)) {
                out("FRWCP:  iel,Andest(ie):" + rt::fmt::I(k, 8) + rt::fmt::I(ID, 8));
                front_trace("Frnt: Eliminated RHS", FR, MFW * NRHS);
            }
        }
        c2.LFW = c2.NFW;
        w.A1[k - 1] = T(static_cast<double>(c2.NFW));
        if (!sym && NE > 0) repack(F, KFW, c2.NFW);
    }
    // The last buffer: kept in memory when it is the only one of an ISYM 1 or 2 solution.
    c2.IFU += 1;
    int err = 0;
    if (c2.IFU > 1 || c1.ISYM == 3 || c1.ISYM == 4) {
        c2.NDUMP = 1;
        int len = c2.IU - 1;
        zdirio<T>("U", "WRITE", c2.IFU, len, B, err);
    } else {
        c2.LENMEM = c2.IU - 1;
    }
    if (err == 0 && c1.ISYM == 3) {
        int rec = c2.IFL + 1;
        int len = c2.MBUF - c2.IL;
        zdirio<T>("L", "WRITE", rec, len, B + c2.IL, err);
    }
    if (c1.IPFSBF() == 1) {
        first40("FRWCP: First 40 items in Buf: ", B, c2.IU - 1);
        if (c1.ISYM == 3) first40("FRWCP: First 40 items in Buf(il+1):", B + c2.IL, c2.MBUF - c2.IL);
    }
    if (err != 0) c1.IERR = err * 10;
}

template void frwcp<double>(const Areas<double>&, const Callbacks<double>&);
template void frwcp<std::complex<double>>(const Areas<std::complex<double>>&,
                                          const Callbacks<std::complex<double>>&);

}  // namespace surfs
