// inidof1: an element's solution vector carried over to new orders, node by node and group by
// group (the shape functions are hierarchical inside each group).
#include <algorithm>
#include <array>
#include <complex>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// Moves the columns of an old and a new vector, each from its own running position.
struct Carry {
    rt::fmat<const zc> O;
    rt::fmat<zc> N;
    int rows = 1;
    int ko = 0, kn = 0;  // columns before the next group, old and new

    void column(int jo, int jn, bool keep) {
        for (int r = 1; r <= rows; ++r) N(r, jn) = keep ? O(r, jo) : zc{};
    }
    // A group of GO entries into GN entries.
    void group(int go, int gn) {
        go = std::max(go, 0), gn = std::max(gn, 0);
        for (int c = 1; c <= gn; ++c) column(ko + c, kn + c, c <= go);
        ko += go, kn += gn;
    }
    // A block of RO rows of LO entries into RN rows of LN entries.
    void block(int ro, int lo, int rn, int ln) {
        ro = std::max(ro, 0), lo = std::max(lo, 0), rn = std::max(rn, 0), ln = std::max(ln, 0);
        for (int r = 1; r <= rn; ++r)
            for (int c = 1; c <= ln; ++c) column(ko + (r - 1) * lo + c, kn + (r - 1) * ln + c, r <= ro && c <= lo);
        ko += ro * lo, kn += rn * ln;
    }
};

// The two lines of a refused order: the label and the numbers, three columns each.
[[noreturn]] void refuse(std::string_view what, std::initializer_list<int> values) {
    std::string line = " " + std::string(what);
    for (int v : values) line += rt::fmt::I(v, 3);
    rt::fail_run({" inidof1: ERROR !! ", line});
}

}  // namespace

void inidof1(int NEL, rt::fvec<const int> NORDOLD, rt::fvec<const int> NORDNEW, int MAXEQNS,
             rt::fmat<const std::complex<double>> ZDOFOLD, rt::fmat<std::complex<double>> ZDOFNEW) {
    const Element& el = data_structure2D.ELEMS(NEL);
    const bool tri = el.type == "trian";
    if (!tri && el.type != "quadr") rt::fail_run(rt::fmt::free("inidof1: ERROR !! ELEMS(Nel)%type = ", el.type.str()));
    const gutil::Trace trace(gutil::routine<"inidof1">, "INIDOF1", NEL);
    const int nv = tri ? 3 : 4;
    const int no = nv + 1;

    // Side orders first, so that the offsets are only taken of usable orders.
    for (int i = 1; i <= nv; ++i)
        if (NORDOLD(i) < 1 || NORDNEW(i) < 1) refuse("         i,Nordold,Nordnew = ", {i, NORDOLD(i), NORDNEW(i)});
    int ho = 0, vo = 0, hn = 0, vn = 0;
    if (!tri) {
        decode(NORDOLD(5), ho, vo);
        decode(NORDNEW(5), hn, vn);
        if (ho < 1 || vo < 1) refuse("         nordhold,nordvold = ", {ho, vo});
        if (hn < 1 || vn < 1) refuse("         nordhnew,nordvnew = ", {hn, vn});
        if (hn > ho && vn < vo) rt::fail_run(" INIDOF1: enrich in h, unrich in v not available");
        if (hn < ho && vn > vo) rt::fail_run(" INIDOF1: enrich in v, unrich in h not available");
    }

    std::array<int, 5> NAOLD{}, NANEW{};
    if (tri) {
        fdoflt(NORDOLD, rt::fvec<int>(NAOLD.data(), 4));
        fdoflt(NORDNEW, rt::fvec<int>(NANEW.data(), 4));
    } else {
        fdoflq(NORDOLD, rt::fvec<int>(NAOLD.data(), 5));
        fdoflq(NORDNEW, rt::fvec<int>(NANEW.data(), 5));
    }
    if (trace) {
        trace.value("NEL", NEL);
        trace.array("NORDOLD", NORDOLD, 1, no);
        trace.array("NORDNEW", NORDNEW, 1, no);
        trace.array("NAOLD", NAOLD, 1, no);
        trace.array("NANEW", NANEW, 1, no);
    }

    Carry c{ZDOFOLD, ZDOFNEW, MAXEQNS};
    // Vertices.
    c.group(nv, nv);

    // Sides: the E group, then the P group.
    for (int i = 1; i <= nv; ++i) {
        const int po = NORDOLD(i), pn = NORDNEW(i);
        c.ko = NAOLD[static_cast<std::size_t>(i - 1)];
        c.kn = NANEW[static_cast<std::size_t>(i - 1)];
        const int KOLD = c.ko, KNEW = c.kn;
        c.group(po + 1, pn + 1);
        c.group(po, pn);
        if (trace) {
            int NDOFOLDE = po + 1, NDOFNEWE = pn + 1, NDOFOLDP = po, NDOFNEWP = pn;
            trace.value("I", i);
            trace.value("NDOFOLDE", NDOFOLDE);
            trace.value("NDOFNEWE", NDOFNEWE);
            trace.value("NDOFOLDP", NDOFOLDP);
            trace.value("NDOFNEWP", NDOFNEWP);
            trace.value("KOLD", KOLD);
            trace.value("KNEW", KNEW);
            trace.matrix("ZDOFOLD", rt::fmat<const std::complex<double>>(&ZDOFOLD(1, KOLD + 1), ZDOFOLD.ld()), 1, MAXEQNS, 1, 2 * po + 1);
            trace.matrix("ZDOFNEW", rt::fmat<const std::complex<double>>(&ZDOFNEW(1, KNEW + 1), ZDOFNEW.ld()), 1, MAXEQNS, 1, 2 * pn + 1);
        }
    }

    // The middle node.
    c.ko = NAOLD[static_cast<std::size_t>(nv)];
    c.kn = NANEW[static_cast<std::size_t>(nv)];
    if (tri) {
        const int po = NORDOLD(4), pn = NORDNEW(4);
        for (int g = 0; g < 3; ++g) c.group(po - 1, pn - 1);
        c.group((po - 1) * (po - 2), (pn - 1) * (pn - 2));
        c.group(po * (po - 1) / 2, pn * (pn - 1) / 2);
    } else {
        c.group(ho, hn);
        c.group(vo, vn);
        c.group(ho, hn);
        c.group(vo, vn);
        c.block(ho - 1, vo, hn - 1, vn);
        c.block(ho, vo - 1, hn, vn - 1);
        c.block(ho, vo, hn, vn);
    }

    if (trace) {
        rt::term_write(rt::fmt::free("ON EXIT..."));
        int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
        celndofem(el.type.view(), NORDNEW, NRDOFG, NRDOFP, NRDOFE);
        trace.value("NRDOFE", NRDOFE);
        trace.value("NRDOFP", NRDOFP);
        trace.matrix("ZDOFNEW", rt::fmat<const std::complex<double>>(ZDOFNEW.data(), ZDOFNEW.ld()), 1, MAXEQNS, 1, c.kn);
    }
}

}  // namespace narvel
