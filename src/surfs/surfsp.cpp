// The prefront: destination codes, front widths and the sizes of a solution.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "surfs/output.hpp"
#include "surfs/surfs.hpp"

namespace surfs {

namespace {

// Builds the destination codes IDES of the code list ICODE, element after element, hands
// each element's codes to preout, and sets MDOF and MFW. IPAIR is scratch for the pairs
// (position, ndof) of the groups that leave the front at the current element. NEQ returns
// the number of unknowns.
//
// The next occurrence of every list entry comes from one backward pass over the list (a table
// from code to the nearest later entry). A group's position is one more than the unknowns of
// the groups in the front that entered it before, so the positions come from a Fenwick tree of
// the groups' unknowns over the list entries where they entered: a group that leaves subtracts
// its unknowns there, and no later position has to be revised. The prefront costs time
// N log N in the list length N.
template <class T>
void desvec(const int* IN, const int* ICODE, int* IDES, int* IPAIR, int& NEQ, const Callbacks<T>& cb) {
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    const long NCODE = c2.NCODE;
    const int mul = c1.NICMUL;
    c2.MDOF = 0;
    c2.MFW = 0;
    NEQ = 0;
    std::fill(IDES, IDES + NCODE, 0);

    std::vector<long> next(static_cast<std::size_t>(NCODE), -1);
    {
        std::unordered_map<int, long> later;
        later.reserve(static_cast<std::size_t>(NCODE));
        for (long i = NCODE - 1; i >= 0; --i) {
            auto [it, fresh] = later.try_emplace(ICODE[i], i);
            if (!fresh) {
                next[static_cast<std::size_t>(i)] = it->second;
                it->second = i;
            }
        }
    }
    // entered[i]: the list entry where the group of entry i entered the front (-1: not yet).
    std::vector<long> entered(static_cast<std::size_t>(NCODE), -1);
    std::vector<long> tree(static_cast<std::size_t>(NCODE) + 1, 0);  // Fenwick, 1-based
    auto add = [&tree, NCODE](long i, long v) {
        for (++i; i <= NCODE; i += i & -i) tree[static_cast<std::size_t>(i)] += v;
    };
    auto before = [&tree](long i) {  // the unknowns of the groups that entered at entries < i
        long s = 0;
        for (; i > 0; i -= i & -i) s += tree[static_cast<std::size_t>(i)];
        return s;
    };

    long nextfree = 1, start = 0;
    for (int k = 1; k <= c1.NUMELM; ++k) {
        const int n = IN[k - 1];
        if (n <= 0) continue;
        long ndofel = 0, leaving = 0;
        int npair = 0;
        for (long i = start; i < start + n; ++i) {
            const long ndof = ICODE[i] % mul;
            ndofel += ndof;
            long position;
            int infront;
            long& from = entered[static_cast<std::size_t>(i)];
            if (from < 0) {
                position = nextfree;
                nextfree += ndof;
                c2.MFW = static_cast<int>(std::max<long>(c2.MFW, position + ndof - 1));
                infront = 0;
                from = i;
                add(i, ndof);
            } else {
                position = before(from) + 1;
                infront = 1;
            }
            IDES[i] = static_cast<int>((position * mul + ndof) * 10 + infront);
            const long m = next[static_cast<std::size_t>(i)];
            if (m >= 0) {
                entered[static_cast<std::size_t>(m)] = from;
            } else {
                IDES[i] += 2;
                IPAIR[2 * npair] = static_cast<int>(position);
                IPAIR[2 * npair + 1] = static_cast<int>(ndof);
                ++npair;
                leaving += ndof;
            }
        }
        NEQ += static_cast<int>(leaving);
        c2.MDOF = static_cast<int>(std::max<long>(c2.MDOF, ndofel));
        if (leaving > 0 && k < c1.NUMELM) {
            // The front closes the gaps of the leaving groups: later positions move down.
            nextfree -= leaving;
            for (long i = start; i < start + n; ++i)
                if (next[static_cast<std::size_t>(i)] < 0) add(entered[static_cast<std::size_t>(i)], -(ICODE[i] % mul));
        }
        if (cb.preout) cb.preout(k, n, rt::fvec<const int>(IDES + start, n));
        if (c1.IPRDES == 1) {
            out("DESVEC: iel,nnod" + rt::fmt::I(k, 8) + rt::fmt::I(n, 8) + "  (Ibb(ips+i),i=1,n)");
            out_ints(std::vector<long>(IDES + start, IDES + start + n), 8);
        }
        start += n;
    }
}

}  // namespace

template <class T>
void surfsp(rt::fvec<const int> INv, rt::fvec<int> IAv, int& MINSYM, int& MINUNS, int& MINRHS, const Callbacks<T>& cb) {
    namespace f = rt::fmt;
    auto& c1 = surfc1;
    auto& c2 = surfc2;
    if (INv.size() >= 0) FE2D_CHECK_INDEX("surfsp IN", static_cast<long>(c1.NUMELM), 0L, INv.size());
    if (IAv.size() >= 0) FE2D_CHECK_INDEX("surfsp IA", static_cast<long>(c1.MA), 0L, IAv.size());
    const int* IN = INv.data();
    int* IA = IAv.data();
    c1.IERR = ierr::ok;
    long mldest = 0, ncode = 0;
    for (int k = 0; k < c1.NUMELM; ++k) {
        mldest = std::max<long>(mldest, IN[k]);
        ncode += std::max(IN[k], 0);
    }
    c2.MLDEST = static_cast<int>(mldest);
    c2.NCODE = static_cast<int>(ncode);
    if (static_cast<long>(c1.MA) < 2 * (mldest + ncode)) {
        out("");
        out("");
        out("ERROR IN SURFSP: NOT ENOUGH ROOM IN ARRAY IA");
        out(f::X(5) + "STORAGE REQUIRED " + f::I(2 * (mldest + ncode), 7));
        out(f::X(5) + "STORAGE AVAILABLE " + f::I(c1.MA, 7));
        c1.IERR = ierr::no_room;
        return;
    }
    int NEQ = 0;
    // No clock is read (the system's timer routine is a placeholder): the time printed is 0.
    const double t0 = 0.0, t1 = 0.0;
    desvec<T>(IN, IA, IA + ncode, IA + 2 * ncode, NEQ, cb);

    const long mdof = c2.MDOF, mfw = c2.MFW, ia = c1.IASSEM;
    const long overhead = c1.NUMELM + mldest + 2 * mdof;
    auto clamp = [](long v) { return static_cast<int>(std::min<long>(v, 2147483647L)); };
    MINRHS = clamp(ia * mdof + mfw + 1);
    MINSYM = clamp(overhead + ia * mdof * (mdof + 1) / 2 + mfw * (mfw + 1) / 2 + mfw);
    MINUNS = clamp(overhead + ia * mdof * mdof + mfw * mfw + mfw);

    if (rt::profile().frontal.report_prefront) {
        out(f::free("COMPLETED PREFRONT "));
        out(f::free("MAXIMUM FRONT WIDTH =  ", c2.MFW));
        out(f::free("MAXIMUM ELEMENT DOF =  ", c2.MDOF));
        out(f::free("MAXIMUM ELEMENT DESTINATION VECTORS =  ", c2.MLDEST));
        if (c1.ISYM == 1 || c1.ISYM == 4)
            out(f::free("SYMMETRIC PROBLEM MIN. STORAGE =  ", MINSYM, " + ", MINRHS, "*NRHS "));
        else
            out(f::free("UNSYMMETRIC PROBLEM MIN. STORAGE =  ", MINUNS, " + ", MINRHS, "*NRHS"));
        out(f::free("TIME IN PREFRONT =   ", t1 - t0));
    }
}

template void surfsp<double>(rt::fvec<const int>, rt::fvec<int>, int&, int&, int&, const Callbacks<double>&);
template void surfsp<std::complex<double>>(rt::fvec<const int>, rt::fvec<int>, int&, int&, int&,
                                           const Callbacks<std::complex<double>>&);

}  // namespace surfs
