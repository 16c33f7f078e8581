// solve3: the iterative solve of the SOLVE module. The subdomains of the current mesh are made
// (the smallest ones, K2 = L2 = 1, without the question about their display), the flow run's
// restarted GMRES over the block-Jacobi sweep solves into UNEW from its content, and the state
// reached is measured: the correction a further sweep would make, and the residual of the
// assembled element equations.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

// Subdomains the size of the elements: the patches stay small, whatever the mesh.
constexpr int kSolve3Ratio = 1;

// A solution-shaped array of the data base's leading dimension, all zero.
struct Solve3Array {
    std::vector<double> v;
    Solve3Array() : v(static_cast<std::size_t>(kMaxDofs) * 4, 0.0) {}
    rt::fmat<double> view() { return rt::fmat<double>(v.data(), kMaxDofs, 4); }
};

// The Euclidean norm of X over the unknowns (the chains of the active nodes, components
// 1..NREQNS).
double solve3_norm(rt::fmat<const double> X) {
    double S = 0;
    snrm2ds(X, S);
    return std::sqrt(S);
}

// The residual F - K U of the element equations that both solvers assemble, summed into the
// locations of the modified degrees of freedom; FNORM the norm of the load F.
double solve3_residual(rt::fmat<const double> UOLD, rt::fmat<const double> U, double& FNORM) {
    const int NRQ = ceqsys.NREQNS;
    Solve3Array R, F;
    const rt::fmat<double> r = R.view(), f = F.view();
    auto& db = dbase_services();
    auto& X = cxkyk;
    std::vector<int> locs;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = db.nelcon(NEL);
        rt::Arr1<int, 9> NICK;
        db.infnick(NEL, NICK);
        locs.clear();
        for (int j = 1; j <= 9; ++j) {
            const int node = NICK(j) / 100, n = NICK(j) - 100 * node;
            if (n <= 0) continue;
            int L = cnode.NADRES(node);
            for (int d = 1; d <= n; ++d, L = cnu.NU(L)) {
                if (L < 1 || L > kMaxDofs)
                    rt::fail_run(" SOLVE3: BROKEN DEGREE-OF-FREEDOM CHAIN OF NODE " + std::to_string(node));
                locs.push_back(L);
            }
        }
        const int NDOF = static_cast<int>(locs.size());
        if (NDOF == 0) continue;
        db.melmcon(NEL, UOLD, U, kElementSystemOrder, X.XK.view(), X.F.view(), kMaxElementDofs, X.W1.view(),
                   X.W2.view());
        for (int e = 1; e <= NRQ; ++e)
            for (int u = 1; u <= NDOF; ++u) {
                const int row = (e - 1) * NDOF + u;
                double ku = 0;
                for (int c = 1; c <= NRQ; ++c)
                    for (int w = 1; w <= NDOF; ++w)
                        ku += X.XK(row, (c - 1) * NDOF + w) * U(locs[static_cast<std::size_t>(w - 1)], c);
                const int L = locs[static_cast<std::size_t>(u - 1)];
                r(L, e) += X.F(row) - ku;
                f(L, e) += X.F(row);
            }
    }
    FNORM = solve3_norm(f);
    return solve3_norm(r);
}

double solve3_ratio(double a, double b) { return b > 0 ? a / b : a; }

}  // namespace

void solve3(int IFGS, int MAXIT, double EPS, int IPRINT, Solve3Result& R) {
    R = Solve3Result{};
    const rt::fmat<const double> UOLD = std::as_const(cuold.UOLD).view();
    const rt::fmat<double> U = cunew.UNEW.view();
    if (gmres_last_location() == 0) {
        // No unknown: nothing to solve.
        R.ICONV = 1;
        return;
    }
    make_subdomains(kSolve3Ratio, kSolve3Ratio);
    // The flow run asks for its own subdomains again on its next iterative step.
    cstep2.ISUBDOM = 0;
    // Without a buffer length from the flow run's dialogue the factors stay in memory.
    if (cbuff31.LENBUF < 1) cbuff31.LENBUF = kMaxLenbuf;

    double RATE = 0;
    int NWRITE = 0;
    solve2(2, IFGS, MAXIT, EPS, IPRINT, UOLD, U, RATE, R.ICONV, R.ITER, NWRITE);

    // One more affine sweep with the factors of this solve: the correction it makes, the
    // residual of the system GMRES solves. Of the zero solution it is the sweep's constant part.
    Solve3Array W, Z, C;
    int SWEEPS = 0, SPILLED = 0;
    bjacobi(U, W.view(), kBjMaxNodBj, 0, 1, 0, IFGS, 1, 0, UOLD, U, SWEEPS, SPILLED);
    saxpyds(W.view(), U, 1, -1);
    R.UERR = solve3_norm(W.view());
    bjacobi(Z.view(), C.view(), kBjMaxNodBj, 0, 1, 0, IFGS, 1, 0, UOLD, U, SWEEPS, SPILLED);
    // GMRES measures its reduction from the starting solution. A start that is the solution
    // already (the solution at hand, solved again) has a residual of rounding size, which no
    // cycle reduces by EPS: a residual within EPS of the zero solution's is converged too.
    if (R.ICONV != 1 && R.UERR <= EPS * solve3_norm(C.view())) R.ICONV = 1;
    R.UREL = solve3_ratio(R.UERR, solve3_norm(U));
    double FNORM = 0;
    R.RSID = solve3_residual(UOLD, U, FNORM);
    R.RSIDR = solve3_ratio(R.RSID, FNORM);
}

}  // namespace bostra
