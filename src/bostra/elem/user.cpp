// user1 .. user5: the values the node routines give new and changed nodes, so that a refined
// or enriched mesh carries the current solution over.
#include <cmath>

#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_services.hpp"
#include "bostra/elem/elem.hpp"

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
    // RRR(m + 1, k + 1, h) W(m). Solved from the highest degree down, each half on its own.
    rt::Arr1<double, 10> A1, A2;
    chain_values(N1, NDOF, A1.view(), U);
    chain_values(N2, NDOF, A2.view(), U);
    for (int k = NDOF; k >= 1; --k) {
        for (int m = k + 1; m <= NDOF; ++m) {
            A1(k) -= A1(m) * crrr.RRR(m + 1, k + 1, 1);
            A2(k) -= A2(m) * crrr.RRR(m + 1, k + 1, 2);
        }
        A1(k) /= crrr.RRR(k + 1, k + 1, 1);
        A2(k) /= crrr.RRR(k + 1, k + 1, 2);
    }
    for (int k = 1; k <= NDOF; ++k) W(k) = 0.5 * (A1(k) + A2(k));
}

}  // namespace bostra
