// submesh2: reconciles the side points of neighbouring initial elements. Along a shared side
// an element's own point between two consecutive common points is kept when it is the only
// one there or the midpoint of the two; every other one becomes a forbidden point (negated),
// which the next quartering pass refuses to create.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The side of the neighbouring initial element that faces side s.
constexpr int kSubmesh2Ia[4] = {3, 4, 1, 2};

void kSubmesh2Lists(const gutil::Trace& t, std::string_view label, rt::fvec<const int> ND, rt::fmat<const int> L) {
    if (!t) return;
    rt::units().write_line(rt::kTerminalOut, rt::fmt::free(label));
    t.array("NB", ND);
    for (int s = 1; s <= 4; ++s) t.matrix("B", L, 1, ND(s), s, s);
}

// Marks the own list B(1..NB) against the neighbour's list C(1..NC), both increasing.
void kSubmesh2Merge(rt::fvec<int> B, int NB, const int* C, int NC) {
    int i = 1, j = 1, prev = 0;
    auto c_at = [&](int k) { return k >= 1 && k <= NC ? C[k - 1] : -1; };
    for (;;) {
        ++i;
        ++j;
        if (i > NB || j > NC) break;
        const int a = B(i), c = C[j - 1];
        if (a == c) {
            prev = a;
        } else if (a > c) {
            if (c_at(j + 1) == a) {
                j = j + 1;
            } else {
                while (j < NC && C[j - 1] < a) ++j;
                if (C[j - 1] != a) --j;  // a is no point of the neighbour: compare its next one again
            }
            prev = a;
        } else {
            if (i + 1 <= NB && B(i + 1) == c) {
                i = i + 1;
            } else {
                while (i <= NB && B(i) < c) {
                    if (B(i) != (prev + c) / 2) B(i) = -B(i);
                    ++i;
                }
                if (i > NB || B(i) != c) --i;  // c is no own point: compare the next own one again
            }
            prev = c;
        }
    }
}

}  // namespace

void submesh2(int IUNIT) {
    auto& w = csubwk;
    for (int NELINIT = 1; NELINIT <= cdata.nrelin; ++NELINIT) {
        const gutil::Trace t(gutil::routine<"submesh2">, "SUBMESH2");
        subrec_read(IUNIT, NELINIT, w.ND0OLD.view(), w.LISTOLD.view());
        kSubmesh2Lists(t, "INFORMATION INITIALLY READ...", w.ND0OLD.view(), w.LISTOLD.view());
        for (int s = 1; s <= 4; ++s) {
            const int NE = cneig.NEIG(s, NELINIT);
            if (NE <= 0) continue;
            subrec_read(IUNIT, NE, w.ND0NEW.view(), w.LISTNEW.view());
            const int side = kSubmesh2Ia[s - 1];
            const int NC = w.ND0NEW(side);
            int C[kMaxSidePoints];
            for (int k = 1; k <= NC; ++k) C[k - 1] = w.LISTNEW(k, side) < 0 ? -w.LISTNEW(k, side) : w.LISTNEW(k, side);
            rt::fvec<int> B(&w.LISTOLD(1, s), kMaxSidePoints);
            if (t) {
                t.value("IS", s).value("NEIG", NE);
                rt::units().write_line(rt::kTerminalOut, rt::fmt::free("BEFORE..."));
                t.array("B", rt::fvec<const int>(B.data(), w.ND0OLD(s))).array("C", rt::fvec<const int>(C, NC));
            }
            kSubmesh2Merge(B, w.ND0OLD(s), C, NC);
            if (t) {
                rt::units().write_line(rt::kTerminalOut, rt::fmt::free("AFTER..."));
                t.array("B", rt::fvec<const int>(B.data(), w.ND0OLD(s))).array("C", rt::fvec<const int>(C, NC));
            }
        }
        subrec_write(IUNIT, NELINIT, w.ND0OLD.view(), w.LISTOLD.view());
        kSubmesh2Lists(t, "WRITTING IN SUBMESH2...", w.ND0OLD.view(), w.LISTOLD.view());
    }
}

}  // namespace bostra
