// user1 .. user8: the values the node routines give new and changed nodes, so that a refined
// or enriched mesh carries the current solution over.
#include <algorithm>
#include <cmath>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/elem/elem.hpp"

namespace bostra {

namespace {

// The value at the first location of NODE's chain.
double first_value(int NODE, rt::fvec<const double> U) { return U(cnode.NADRES(NODE)); }

// The N values of NODE along its chain into W(1..N).
void chain_values(int NODE, int N, rt::fvec<double> W, rt::fvec<const double> U) {
    int L = cnode.NADRES(NODE);
    for (int i = 1; i <= N && L != 0; ++i, L = cnu.NU(L)) W(i) = U(L);
}

// The side of the square that holds N values.
int square_side(int N) { return static_cast<int>(std::sqrt(N + 0.01)); }

}  // namespace

void user1(int NODE1, int NODE2, int NORD, rt::fvec<double> V, rt::fvec<const double> U) {
    if (NORD == 1) {
        V(1) = 0.5 * (first_value(NODE1, U) + first_value(NODE2, U));
        return;
    }
    for (int i = 1; i <= NORD - 1; ++i) V(i) = 0.0;
}

void user2(rt::fvec<const int> NODES, int NORD, rt::fvec<double> V, rt::fvec<const double> U) {
    if (NORD == 1) {
        double s = 0.0;
        for (int k = 1; k <= 4; ++k) s += first_value(NODES(k), U);
        V(1) = s / 4;
        return;
    }
    for (int i = 1; i <= (NORD - 1) * (NORD - 1); ++i) V(i) = 0.0;
}

void user3(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U) {
    chain_values(NODE, NOLD, V, U);
    for (int i = NOLD + 1; i <= NNEW; ++i) V(i) = 0.0;
}

void user4(int NODE, int NOLD, int NNEW, rt::fvec<double> V, rt::fvec<const double> U) {
    rt::Arr2<double, 10, 10> W;
    const int m0 = square_side(NOLD), m1 = square_side(NNEW);
    int L = cnode.NADRES(NODE);
    for (int j = 1; j <= m0; ++j)
        for (int i = 1; i <= m0 && L != 0; ++i, L = cnu.NU(L)) W(i, j) = U(L);
    for (int j = 1; j <= m1; ++j)
        for (int i = 1; i <= m1; ++i) V((j - 1) * m1 + i) = W(i, j);
}

void user5(int NOD, int N, int NOD1, int NOD2, double& UM, rt::fvec<double> V1, rt::fvec<double> V2,
           rt::fvec<const double> U) {
    rt::Arr1<double, 10> W;
    chain_values(NOD, N, W.view(), U);
    UM = 0.5 * (first_value(NOD1, U) + first_value(NOD2, U));
    for (int i = 1; i <= N; ++i) UM += crrr.RRR(i + 1, 1, 1) * W(i);
    for (int i = 1; i <= N; ++i) {
        V1(i) = 0.0;
        V2(i) = 0.0;
        for (int j = i; j <= N; ++j) {
            V1(i) += crrr.RRR(j + 1, i + 1, 1) * W(j);
            V2(i) += crrr.RRR(j + 1, i + 1, 2) * W(j);
        }
    }
}

void user7(int /*NM*/, int N1, int N2, int NDOF, rt::fvec<double> W, rt::fvec<const double> U) {
    // Each half's values are the restriction of the whole side's: A(k) = sum over m >= k of
    // RRR(m + 1, k + 1, h) W(m). Solved from the highest degree down with the values already
    // found, the two halves averaged at every degree.
    rt::Arr1<double, 10> A1, A2;
    chain_values(N1, NDOF, A1.view(), U);
    chain_values(N2, NDOF, A2.view(), U);
    for (int k = NDOF; k >= 1; --k) {
        double a1 = A1(k), a2 = A2(k);
        for (int m = k + 1; m <= NDOF; ++m) {
            a1 -= crrr.RRR(m + 1, k + 1, 1) * W(m);
            a2 -= crrr.RRR(m + 1, k + 1, 2) * W(m);
        }
        W(k) = 0.5 * (a1 / crrr.RRR(k + 1, k + 1, 1) + a2 / crrr.RRR(k + 1, k + 1, 2));
    }
}

void user6(rt::fvec<const int> NODES, rt::fvec<const int> NORD, double& UMID, rt::fmat<double> USIDE,
           rt::fmat<double> UINT, rt::fvec<const double> U) {
    const auto& R = crrr.RRR;
    const int p = NORD(9), n = p - 1;
    // The coefficients of the four sides, S(q, s), and of the middle node, B(b, a).
    rt::Arr2<double, 10, 4> S;
    rt::Arr1<int, 4> ns;
    for (int s = 1; s <= 4; ++s) {
        ns(s) = std::max(NORD(4 + s) - 1, 0);
        chain_values(NODES(4 + s), ns(s), S.view().col(s), U);
    }
    rt::Arr2<double, 10, 10> B;
    if (n >= 1) {
        int L = cnode.NADRES(NODES(9));
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n && L != 0; ++b, L = cnu.NU(L)) B(b, a) = U(L);
    }

    // The centre.
    UMID = 0;
    for (int v = 1; v <= 4; ++v) UMID += first_value(NODES(v), U);
    UMID /= 4;
    for (int s = 1; s <= 4; ++s)
        for (int q = 1; q <= ns(s); ++q) UMID += 0.5 * R(q + 1, 1, 1) * S(q, s);
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b) UMID += R(a + 1, 1, 1) * B(b, a) * R(b + 1, 1, 1);

    // The four interior half sides: 1 and 3 the halves of xi = 0 (eta halves 1 and 2), 2 and 4
    // the halves of eta = 0 (xi halves 2 and 1).
    for (int h = 1; h <= 4; ++h) {
        const bool on_xi0 = h == 1 || h == 3;
        const int k = h == 1 || h == 4 ? 1 : 2;
        const int sa = on_xi0 ? 2 : 1, sb = on_xi0 ? 4 : 3;  // the sides that cross the line
        for (int m = 1; m <= n; ++m) {
            double v = 0;
            for (int q = m; q <= ns(sa); ++q) v += 0.5 * R(q + 1, m + 1, k) * S(q, sa);
            for (int q = m; q <= ns(sb); ++q) v += 0.5 * R(q + 1, m + 1, k) * S(q, sb);
            for (int a = 1; a <= n; ++a)
                for (int b = 1; b <= n; ++b) {
                    if (on_xi0 && a >= m) v += R(a + 1, m + 1, k) * B(b, a) * R(b + 1, 1, 1);
                    if (!on_xi0 && b >= m) v += R(a + 1, 1, 1) * B(b, a) * R(b + 1, m + 1, k);
                }
            USIDE(m, h) = v;
        }
    }

    // The middle nodes of the four sons, counter-clockwise from the lower left.
    for (int son = 1; son <= 4; ++son) {
        const int kx = son == 1 || son == 4 ? 1 : 2, ke = son <= 2 ? 1 : 2;
        int c = 0;
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n; ++b) {
                double v = 0;
                for (int q = a; q <= n; ++q)
                    for (int r = b; r <= n; ++r) v += R(q + 1, a + 1, ke) * B(r, q) * R(r + 1, b + 1, kx);
                UINT(++c, son) = v;
            }
    }
}

void user8(rt::fvec<const int> NODES, int p, rt::fvec<double> V, rt::fvec<const double> U) {
    const auto& R = crrr.RRR;
    const int n = p - 1;
    // The sons' coefficients T(b, a, son), read along the four chains in step.
    rt::Arr3<double, 10, 10, 4> T;
    for (int son = 1; son <= 4; ++son) {
        int L = cnode.NADRES(NODES(son));
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n && L != 0; ++b, L = cnu.NU(L)) T(b, a, son) = U(L);
    }
    // From the highest indices down, each son's equation solved with the coefficients already
    // found, averaged over the four sons.
    for (int a = n; a >= 1; --a)
        for (int b = n; b >= 1; --b) {
            double sum = 0;
            for (int son = 1; son <= 4; ++son) {
                const int kx = son == 1 || son == 4 ? 1 : 2, ke = son <= 2 ? 1 : 2;
                double E = T(b, a, son);
                for (int a2 = a; a2 <= n; ++a2)
                    for (int b2 = b; b2 <= n; ++b2) {
                        if (a2 == a && b2 == b) continue;
                        E -= R(a2 + 1, a + 1, ke) * V(b2 + (a2 - 1) * n) * R(b2 + 1, b + 1, kx);
                    }
                sum += E / (R(b + 1, b + 1, kx) * R(a + 1, a + 1, ke));
            }
            V(b + (a - 1) * n) = sum / 4;
        }
}

}  // namespace bostra
