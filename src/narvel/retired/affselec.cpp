// affselec: the positions of an element's shape functions among those of the master element.
#include "gutil/trace.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/retired/affine.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

// Lists positions in the element's own local order: the loop limits come from the element's
// orders, the block strides from MAXP, so functions the element lacks are skipped. No order may
// exceed MAXP, or positions would run into the next block. At MAXP = 4 the quadrilateral's E
// blocks hold 20, 16, 12 and 12 functions, 60 in all.
void affselec(std::string_view TYPE, int MAXP, rt::fvec<const int> NORDER, rt::fvec<int> IPERME,
              rt::fvec<int> IPERMP) {
    const gutil::Trace t(gutil::routine<"affselec">, "AFFSELEC");
    const int M = MAXP;
    const bool quad = TYPE.substr(0, 5) == "quadr";
    int ne = 0, np = 0;
    auto e = [&](int pos) { IPERME(++ne) = pos; };
    auto p = [&](int pos) { IPERMP(++np) = pos; };
    t.value("MAXP", MAXP).array("NORDER", NORDER, 1, quad ? 5 : 4);
    if (quad) {
        int h = 0, v = 0;
        decode(NORDER(5), h, v);
        t.value("NORDH", h).value("NORDV", v);
        for (int s = 1; s <= 4; ++s)
            for (int k = 1; k <= NORDER(s) + 1; ++k) e((s - 1) * (M + 1) + k);
        for (int s = 1; s <= 4; ++s)
            for (int k = 1; k <= (s % 2 == 1 ? h : v); ++k) e(4 * (M + 1) + (s - 1) * M + k);
        // The stride is M although only v entries are taken per i: with M = 4, h = 2 and v = 3 the
        // positions are 37, 38 and 39, and 40 is skipped.
        for (int i = 2; i <= h; ++i)
            for (int j = 2; j <= v + 1; ++j) e(4 * (M + 1) + 4 * M + (i - 2) * M + (j - 1));
        for (int i = 2; i <= h + 1; ++i)
            for (int j = 2; j <= v; ++j) e(4 * (M + 1) + 4 * M + (M - 1) * M + (i - 2) * (M - 1) + (j - 1));
        for (int k = 1; k <= 4; ++k) p(k);
        for (int s = 1; s <= 4; ++s)
            for (int k = 1; k <= NORDER(s); ++k) p(4 + (s - 1) * M + k);
        for (int i = 2; i <= h + 1; ++i)
            for (int j = 2; j <= v + 1; ++j) p(4 + 4 * M + (i - 2) * M + (j - 1));
    } else {
        const int pm = NORDER(4);
        for (int s = 1; s <= 3; ++s)
            for (int k = 1; k <= NORDER(s) + 1; ++k) e((s - 1) * (M + 1) + k);
        for (int s = 1; s <= 3; ++s)
            for (int k = 1; k <= pm - 1; ++k) e(3 * (M + 1) + (s - 1) * (M - 1) + k);
        // No stride here: a triangle's interior functions of lower order are taken as the leading
        // ones of the master's, so pm = 3 takes the first 2 of 6.
        for (int k = 1; k <= (pm - 1) * (pm - 2); ++k) e(3 * (M + 1) + 3 * (M - 1) + k);
        for (int k = 1; k <= 3; ++k) p(k);
        for (int s = 1; s <= 3; ++s)
            for (int k = 1; k <= NORDER(s); ++k) p(3 + (s - 1) * M + k);
        for (int k = 1; k <= pm * (pm - 1) / 2; ++k) p(3 + 3 * M + k);
    }
    t.value("NR", ne).array("IPERME", IPERME, 1, ne).value("NR", np).array("IPERMP", IPERMP, 1, np).stop();
}

}  // namespace narvel
