// solelm0, elmcon0, elmcon20: the rule of the constrained approximation on short vectors of
// element values, forward (from the constraining functions to the element) and transposed
// (from element loads to the constraining functions). Positions outside the vector are
// skipped: the estimator hands over the four vertex values, while the constraint record
// also lists the element's mid-side and middle positions.
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/estimators/errest/errest.hpp"

namespace bostra {

namespace {

// The coefficient set of the half side from corner J to hanging vertex H; 0 when the two are
// not the ends of one side.
int kCmapHalf(int J, int H) { return J >= 1 && J <= 4 && H >= 1 && H <= 4 ? IT0(J, H) : 0; }

bool kCmapIn(int p, int NDOF) { return p >= 1 && p <= NDOF; }

// UC(C(i)) += U(C(j)) RRR(j, i, IT) for i, j = 1 .. NC.
void kCmapForward(rt::fvec<const double> U, int NDOF, rt::fvec<const int> C, int NC, int IT, rt::fvec<double> UC) {
    if (IT == 0) return;
    for (int i = 1; i <= NC; ++i) {
        if (!kCmapIn(C(i), NDOF)) continue;
        for (int j = 1; j <= NC; ++j)
            if (kCmapIn(C(j), NDOF)) UC(C(i)) += U(C(j)) * crrr.RRR(j, i, IT);
    }
}

// FC(C(j)) += F(C(i)) RRR(j, i, IT) for i = 1 .. NC, j = i .. NC.
void kCmapTransposed(rt::fvec<const double> F, int NDOF, rt::fvec<const int> C, int NC, int IT, rt::fvec<double> FC) {
    if (IT == 0) return;
    for (int i = 1; i <= NC; ++i) {
        if (!kCmapIn(C(i), NDOF)) continue;
        for (int j = i; j <= NC; ++j)
            if (kCmapIn(C(j), NDOF)) FC(C(j)) += F(C(i)) * crrr.RRR(j, i, IT);
    }
}

// FC = F (KCONS 0) or FC = 0 with the free positions copied.
bool kCmapStart(int NDOF, rt::fvec<const double> F, rt::fvec<double> FC, int KCONS, rt::fvec<const int> LDOFFR,
                int NDOFFR) {
    if (KCONS == 0) {
        for (int p = 1; p <= NDOF; ++p) FC(p) = F(p);
        return false;
    }
    for (int p = 1; p <= NDOF; ++p) FC(p) = 0.0;
    for (int f = 1; f <= NDOFFR; ++f)
        if (kCmapIn(LDOFFR(f), NDOF)) FC(LDOFFR(f)) = F(LDOFFR(f));
    return true;
}

// FC(J) = F(J) + 0.5 F(H) (or FC(J) += 0.5 F(H) when ADD).
void kCmapCorner(int NDOF, rt::fvec<const double> F, rt::fvec<double> FC, int J, int H, bool ADD) {
    if (!kCmapIn(J, NDOF)) return;
    const double half = kCmapIn(H, NDOF) ? 0.5 * F(H) : 0.0;
    FC(J) = (ADD ? FC(J) : F(J)) + half;
}

}  // namespace

void solelm0(rt::fvec<const double> U, int NDOF, int KCONS, rt::fvec<const int> LCORN, int LHANG1, int LHANG2,
             rt::fvec<const int> LDOFFR, int NDOFFR, rt::fvec<const int> LDOFS1, int NDOFS1,
             rt::fvec<const int> LDOFS2, int NDOFS2, rt::fvec<double> UC) {
    if (!kCmapStart(NDOF, U, UC, KCONS, LDOFFR, NDOFFR)) return;
    auto side = [&](int J, int H, rt::fvec<const int> C, int NC) {
        if (kCmapIn(J, NDOF)) {
            UC(J) = U(J);
            if (kCmapIn(H, NDOF)) UC(H) = 0.5 * U(J);
        }
        kCmapForward(U, NDOF, C, NC, kCmapHalf(J, H), UC);
    };
    side(LCORN(1), LHANG1, LDOFS1, NDOFS1);
    if (KCONS != 1) side(LCORN(2), LHANG2, LDOFS2, NDOFS2);
}

void elmcon0(int NDOF, rt::fvec<const double> F, rt::fvec<double> FC, int KCONS, rt::fvec<const int> LCORN,
             int LHANG1, int LHANG2, rt::fvec<const int> LDOFFR, int NDOFFR, rt::fvec<const int> LDOFS1, int NDOFS1,
             rt::fvec<const int> LDOFS2, int NDOFS2) {
    if (!kCmapStart(NDOF, F, FC, KCONS, LDOFFR, NDOFFR)) return;
    const int J = LCORN(1);
    kCmapCorner(NDOF, F, FC, J, LHANG1, false);
    kCmapTransposed(F, NDOF, LDOFS1, NDOFS1, kCmapHalf(J, LHANG1), FC);
    if (KCONS == 1) return;
    // The second side hangs from the same corner.
    kCmapCorner(NDOF, F, FC, J, LHANG2, true);
    kCmapTransposed(F, NDOF, LDOFS2, NDOFS2, kCmapHalf(J, LHANG2), FC);
}

void elmcon20(int NDOF, rt::fvec<const double> F, rt::fvec<double> FC, int KCONS, rt::fvec<const int> LCORN,
              int LHANG1, int LHANG2, rt::fvec<const int> LDOFFR, int NDOFFR, rt::fvec<const int> LDOFS1, int NDOFS1,
              rt::fvec<const int> LDOFS2, int NDOFS2) {
    if (!kCmapStart(NDOF, F, FC, KCONS, LDOFFR, NDOFFR)) return;
    kCmapCorner(NDOF, F, FC, LCORN(1), LHANG1, false);
    kCmapCorner(NDOF, F, FC, LCORN(2), LHANG2, false);
    kCmapTransposed(F, NDOF, LDOFS1, NDOFS1, kCmapHalf(LCORN(1), LHANG1), FC);
    kCmapTransposed(F, NDOF, LDOFS2, NDOFS2, kCmapHalf(LCORN(2), LHANG2), FC);
}

}  // namespace bostra
