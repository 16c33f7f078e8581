// convrate: the element errors against the reference copy, their totals and their displays.
#include <array>
#include <cmath>
#include <complex>
#include <new>
#include <vector>

#include "ffld/readers.hpp"
#include "narvel/adaptivity/convergence.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Measures, element by element, how far a chosen solution is from a reference copy of the current
// one, then prints totals and offers displays. The copy must be filled before the user picks the
// comparison, because solving again or clearing changes what it is compared with. The answer is
// also passed to errtrue as its mode, and the errors are kept in traversal order for the displays.
void convrate() {
    using zc = std::complex<double>;
    const int NRELES = data_structure2D.NRELES;

    // 1. The element errors.
    std::vector<double> ERR1, ERR2;
    int IS1 = 0, IS2 = 0;
    try {
        // A negative count is taken as 0, as the cast would turn it into a huge size.
        ERR1.assign(static_cast<std::size_t>(NRELES > 0 ? NRELES : 0), 0.0);
    } catch (const std::bad_alloc&) {
        IS1 = 1;
    }
    // Tried even if the first allocation failed, so that the message reports both outcomes.
    try {
        ERR2.assign(static_cast<std::size_t>(NRELES > 0 ? NRELES : 0), 0.0);
    } catch (const std::bad_alloc&) {
        IS2 = 1;
    }
    if (IS1 != 0 || IS2 != 0) rt::fail_run(rt::fmt::free("CONVRATE: NOT allocated=", IS1, IS2));

    // 2. The current solution into the reference copy.
    const rt::fvec<zc> copy(csolv1.ZSOLV.data(), static_cast<long>(csolv1.ZSOLV.size()));
    esnadres();
    scopybj1(copy, 1, 1);

    // 3. What the copy is compared with.
    int MODE = 0;
    rt::term_write(" EXACT SOLUTION BY: SET 0, SOLVE, exactEM, IWS=0/1/2");
    ffld::readi("IWS", MODE);
    if (MODE == 1) {
        solve1();
        int IWS = 0;
        rt::term_write(" DISPLAY ZWORK-DS, IWS=0/1 ?");
        ffld::readi("IWS", IWS);
        if (IWS == 1) {
            scopybj1(copy, 1, 1);
            dumpsin();
            saxpybj1(copy, 1, 1, -1.0, 1.0);
            postldem();
            saxpybj1(copy, 1, 1, 1.0, 1.0);
            // The run ends here, so the error loop is reached after a new solve only if the
            // display was declined.
            rt::stop_run(rt::kStatusOk, "convrate: the difference has been shown");
        }
    } else if (MODE == 0) {
        setzbj(copy, 1);
    }

    // 4-5. The element errors and their totals; ERRLIN over the elements of horizontal order 1.
    double S1 = 0.0, S2 = 0.0, L1 = 0.0, L2 = 0.0;
    int NEL = 0;
    std::array<int, 5> NORDER{};
    for (int IEL = 1; IEL <= NRELES; ++IEL) {
        // The traversal starts from NEL = 0 and each call moves on from the previous element, so
        // IEL is a position and NEL the element number.
        nelcon(NEL, NEL);
        NORDER = {};
        findap(NEL, NORDER);
        // The middle code is 10 NH + NV: 23 gives NH = 2.
        const int NH = NORDER[4] / 10;
        double& e1 = ERR1[static_cast<std::size_t>(IEL - 1)];
        double& e2 = ERR2[static_cast<std::size_t>(IEL - 1)];
        errtrue(MODE, NEL, e1, e2);
        rt::term_write(rt::fmt::free("IEL,NEL,ERR1,ERR2=", IEL, NEL, e1, e2));
        // Norms combine through their squares: element errors 3 and 4 give a total of 5.
        S1 += e1 * e1;
        S2 += e2 * e2;
        if (NH == 1) {
            L1 += e1 * e1;
            L2 += e2 * e2;
        }
    }
    rt::term_write(rt::fmt::free("ERROR1,ERROR2=", std::sqrt(S1), std::sqrt(S2)));
    rt::term_write(rt::fmt::free("ERRLIN1,ERRLIN2=", std::sqrt(L1), std::sqrt(L2)));

    // 6. The displays.
    for (;;) {
        // Reset on each pass, so an earlier choice does not carry over; answers other than 0, 1
        // and 2 just ask again.
        int IWS = 0;
        rt::term_write(" DISPLAY ERROR IWS=0/1/2 ?");
        ffld::readi("IWS", IWS);
        if (IWS == 0) break;
        if (IWS == 1) diserr(ERR1);
        if (IWS == 2) diserr(ERR2);
    }
    // 7. ERR1 and ERR2 are released here.
}

}  // namespace narvel
