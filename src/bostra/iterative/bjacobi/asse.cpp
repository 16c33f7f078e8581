// asse and bjelem: the patch matrix, load and coupling block from constrained element matrices.
#include <algorithm>
#include <cstddef>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

void bjelem(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int NCXK0, rt::fmat<double> XKEL,
            rt::fvec<double> RHEL) {
    if (NCXK0 > kMaxElementDofs) rt::fail_run(rt::fmt::free("BJELEM: NCXK0 TOO BIG"));
    // The constrained element writes NREQNS times its degrees of freedom into the area: refuse
    // an element it would overrun (degrees of freedom beyond the vertices, or too many).
    rt::Arr1<int, 9> NICK;
    dbase_services().infnick(NEL, NICK);
    int NDOFS = 0, beyond = 0;
    for (int k = 1; k <= 9; ++k) {
        const int node = NICK(k) / 100;
        const int loc = NICK(k) - 100 * node;
        if (loc <= 0) continue;
        NDOFS += loc;
        if (k > 4 || loc > 1) beyond = 1;
    }
    if (beyond != 0 || ceqsys.NREQNS * NDOFS > NCXK0)
        rt::fail_run(rt::fmt::free("BJELEM: ELEMENT", NEL, " HAS", NDOFS,
                                   " DEGREES OF FREEDOM PER COMPONENT - THE PATCHES TAKE ONE PER VERTEX ONLY - STOP"));
    dbase_services().melmcon(NEL, UOLD, UNEW, NCXK0, XKEL, RHEL, kMaxElementDofs, csolve21.W1.view(), csolve21.W2);
}

void asse(const Bjpatch& P, int MAXNODBJ, int MAXELNOD, int NREQNS, int NDOFTOT, int NDOFINTOT,
          rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, rt::fvec<double> XK, rt::fvec<double> RH,
          rt::fvec<double> XKRHUIJ) {
    if (MAXELNOD < MAXNODBJ) rt::fail_run(rt::fmt::free("ASSE: MAXELNOD TOO BIG"));
    if (NDOFTOT > kBjMaxDof) rt::fail_run(rt::fmt::free("ASSE: NDOFTOT TOO BIG"));
    if (static_cast<long>(NDOFTOT) * NDOFINTOT > static_cast<long>(kBjMaxDof) * kBjMaxDofIn)
        rt::fail_run(rt::fmt::free("ASSE: NDOFINTOT TOO BIG"));

    const rt::fmat<double> K(XK.data(), NDOFTOT > 0 ? NDOFTOT : 1, NDOFTOT);
    const rt::fmat<double> KI(XKRHUIJ.data(), NDOFTOT > 0 ? NDOFTOT : 1, NDOFINTOT);
    for (int i = 1; i <= NDOFTOT; ++i) {
        RH(i) = 0;
        for (int j = 1; j <= NDOFTOT; ++j) K(i, j) = 0;
        for (int j = 1; j <= NDOFINTOT; ++j) KI(i, j) = 0;
    }
    const int NDOFAC = P.NDOFAC, NDOFIN = P.NDOFIN;
    auto& w = csolve21;
    const rt::fmat<double> XKEL = w.XKEL.view();
    for (int l = 1; l <= P.NREL0; ++l) {
        const int NEL = P.NELS0(l);
        int NDOFS = 0;
        for (int s = 1; s <= MAXNODBJ; ++s) NDOFS += P.LOCS(s, l) > 0 ? P.LOCS(s, l) : 0;
        const int NDOFEL = NREQNS * NDOFS;
        const int NAN_ = NDOFEL * NDOFEL + NDOFEL;
        if (NAN_ > kBjRecord) rt::fail_run(rt::fmt::free("ASSE: NAN TOO BIG", NAN_, kBjRecord));

        // The element's record of this pass, or its matrix computed and kept.
        auto& c = cbjstore;
        const std::size_t key = static_cast<std::size_t>(NEL > 0 ? NEL : 0);
        if (c.WHEN.size() <= key) {
            c.WHEN.resize(key + 1, 0);
            c.AT.resize(key + 1, 0);
        }
        if (c.WHEN[key] == c.PASS && c.PASS != 0) {
            const double* rec = c.RECS.data() + c.AT[key];
            int k = 0;
            for (int j = 1; j <= NDOFEL; ++j)
                for (int i = 1; i <= NDOFEL; ++i) XKEL(i, j) = rec[k++];
            for (int i = 1; i <= NDOFEL; ++i) w.RHEL(i) = rec[k++];
        } else {
            bjelem(NEL, UOLD, UNEW, kBjNcxk0, XKEL, w.RHEL);
            if (c.RECS.size() < static_cast<std::size_t>(c.USED + NAN_))
                c.RECS.resize(std::max<std::size_t>(static_cast<std::size_t>(c.USED + NAN_), 2 * c.RECS.size()));
            double* rec = c.RECS.data() + c.USED;
            int k = 0;
            for (int j = 1; j <= NDOFEL; ++j)
                for (int i = 1; i <= NDOFEL; ++i) rec[k++] = XKEL(i, j);
            for (int i = 1; i <= NDOFEL; ++i) rec[k++] = w.RHEL(i);
            c.WHEN[key] = c.PASS;
            c.AT[key] = c.USED;
            c.USED += NAN_;
        }

        // The element's degrees of freedom of one component in its order (slot by slot), each
        // with its place in the patch numbering: active (index from 1) or inactive (index from
        // 1, negated). Each entry of the element matrix goes to one place of the patch arrays.
        int place[kBjNcxk0 + 1] = {};
        int n = 0;
        for (int s = 1; s <= MAXNODBJ; ++s)
            for (int d = 1; d <= P.LOCS(s, l); ++d)
                place[++n] = P.LNODS(s, l) >= 0 ? P.IANODLOC(s, l) + d - 1 : -(P.INNODLOC(s, l) + d - 1);
        for (int ic = 1; ic <= NREQNS; ++ic)
            for (int jc = 1; jc <= NREQNS; ++jc)
                for (int a = 1; a <= n; ++a) {
                    const int srow = (ic - 1) * NDOFS + a;
                    const int scol = (jc - 1) * NDOFS + a;
                    if (place[a] > 0) {
                        const int ra = (ic - 1) * NDOFAC + place[a];
                        if (ic == jc) RH(ra) += w.RHEL(srow);
                        for (int b = 1; b <= n; ++b)
                            if (place[b] > 0) K(ra, (jc - 1) * NDOFAC + place[b]) += XKEL(srow, (jc - 1) * NDOFS + b);
                    } else {
                        const int ci = (jc - 1) * NDOFIN - place[a];
                        for (int b = 1; b <= n; ++b)
                            if (place[b] > 0) KI((ic - 1) * NDOFAC + place[b], ci) -= XKEL((ic - 1) * NDOFS + b, scol);
                    }
                }
    }
}

}  // namespace bostra
