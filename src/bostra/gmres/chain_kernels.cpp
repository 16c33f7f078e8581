// The vector kernels of the iterative solver over the degree-of-freedom chains of the active
// nodes (each node once; the walk takes its marks away when it ends).
#include "bostra/commons/ceqsys.hpp"
#include "bostra/dbutil2/node_walk.hpp"
#include "bostra/gmres/gmres.hpp"

namespace bostra {

void saxpyds(rt::fmat<double> X, rt::fmat<const double> Y, double A, double B) {
    const int NREQNS = ceqsys.NREQNS;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) X(L, c) = A * X(L, c) + B * Y(L, c);
    });
}

void sdotds(rt::fmat<const double> X, rt::fmat<const double> Y, double& D) {
    const int NREQNS = ceqsys.NREQNS;
    double sum = 0;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) sum += X(L, c) * Y(L, c);
    });
    D = sum;
}

void smultds(rt::fmat<double> X, double A) {
    const int NREQNS = ceqsys.NREQNS;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) X(L, c) = A * X(L, c);
    });
}

void snrm2ds(rt::fmat<const double> X, double& S) {
    const int NREQNS = ceqsys.NREQNS;
    double sum = 0;
    walk_locations([&](int L) {
        for (int c = 1; c <= NREQNS; ++c) sum += X(L, c) * X(L, c);
    });
    S = sum;
}

int gmres_last_location() {
    int LMAX = 0;
    walk_locations([&](int L) {
        if (L > LMAX) LMAX = L;
    });
    return LMAX;
}

}  // namespace bostra
