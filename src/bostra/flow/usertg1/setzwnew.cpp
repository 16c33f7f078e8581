// setzwnew: wall values in a solution array, with the pressure kept.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg1/wall_vertices.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

namespace {

// Takes the marks of setzwnew's node walk away, also when the walk is left by a stop.
struct SetzwnewUnmark {
    SetzwnewUnmark() = default;
    SetzwnewUnmark(const SetzwnewUnmark&) = delete;
    SetzwnewUnmark& operator=(const SetzwnewUnmark&) = delete;
    ~SetzwnewUnmark() {
        for (int i = 1; i <= kMaxNodes; ++i)
            if (cnode.NADRES(i) < 0) cnode.NADRES(i) = -cnode.NADRES(i);
    }
};

}  // namespace

void setzwnew(rt::fmat<double> U) {
    double TWALL = 0, unused = 0;
    solwall(1, TWALL, unused);
    const double Tf = cmat21.W(2);
    const SetzwnewUnmark unmark;
    walk_wall_vertices([&](int NOD) {
        // A node met before (marked by its negated first location) is done.
        if (cnode.NADRES(NOD) < 0) return;
        // Gas at rest at the wall temperature: the internal energy per unit volume, and with it
        // the pressure, stays; the density takes the wall temperature.
        for (int L = cnode.NADRES(NOD); L != 0; L = cnu.NU(L)) {
            const double rho = U(L, 1);
            const double e = U(L, 4) - (U(L, 2) * U(L, 2) + U(L, 3) * U(L, 3)) / (2 * rho);
            const double T = Tf * e / rho;
            U(L, 1) = rho * T / TWALL;
            U(L, 2) = U(L, 3) = 0;
            U(L, 4) = e;
        }
        cnode.NADRES(NOD) = -cnode.NADRES(NOD);
    });
}

}  // namespace bostra
