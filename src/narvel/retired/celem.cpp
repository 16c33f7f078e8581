// celem, elem, bcmod: the scalar predecessor of the Maxwell element assembly.
#include <array>
#include <complex>
#include <vector>

#include "narvel/constraints/logic.hpp"
#include "narvel/retired/retired.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/retired/work.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;


}  // namespace

// The empty body leaves ZALOC and ZBLOC as celem cleared them, so the assembly loop below adds up
// zeros.
void elem(int, int, rt::fmat<zc>, rt::fvec<zc>) {}

void bcmod(int, rt::fvec<const int>, int, rt::fvec<const int>, rt::fvec<const int>, int, int, int, rt::fvec<double>,
           rt::fvec<double>) {}

// The modified element from logic sets the sizes, and the local system is then folded into BL and
// AL through its constraint rows. The node lists are written before the length check, which covers
// AL and BL only.
void celem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
           int& NDOF3, rt::fvec<double> AL, rt::fvec<double> BL) {
    ModifiedElement& M = celem_work.M;
    logic(NEL, M);
    // At least one equation per dof, so the local arrays and NEQ do not shrink to nothing while
    // NREQNS is still unset.
    const int NREQNS = data_structure2D.NREQNS > 0 ? data_structure2D.NREQNS : 1;
    const int MAXDOF = kMaxLocalDofs * NREQNS;
    celem_work.ZALOC.assign(static_cast<std::size_t>(MAXDOF) * MAXDOF, zc(0.0));
    celem_work.ZBLOC.assign(static_cast<std::size_t>(MAXDOF), zc(0.0));
    const rt::fmat<zc> ZALOC(celem_work.ZALOC.data(), MAXDOF, MAXDOF);
    const rt::fvec<zc> ZBLOC(celem_work.ZBLOC);
    elem(NEL, MAXDOF, ZALOC, ZBLOC);
    std::array<int, 5> NORDER{};
    findap(NEL, NORDER);
    int NRDOF = 0;
    celndof(data_structure2D.ELEMS(NEL).type.view(), NORDER, NRDOF);

    NVERT = M.NVERT;
    NMSID = M.NMSID;
    NOD3 = M.NOD3;
    NDOF3 = M.NDOF3;
    // A vertex carries one modified dof, while the mid-side and middle nodes carry the counts
    // logic gives them.
    int nmod = M.NVERT + M.NDOF3;
    for (int i = 1; i <= M.NVERT; ++i) NOD1(i) = M.NOD1(i);
    for (int i = 1; i <= M.NMSID; ++i) {
        NOD2(i) = M.NOD2(i);
        NDOF2(i) = M.NDOF2(i);
        nmod += M.NDOF2(i);
    }
    // Computed in long because the packed length grows with the square of NEQ; NEQ = 12 gives NAL
    // = 78.
    const long NEQ = static_cast<long>(nmod) * NREQNS;
    const long NAL = NEQ * (NEQ + 1) / 2;
    // A view with a negative size() passes unchecked.
    if (NRDOF > kMaxLocalDofs || (AL.size() >= 0 && AL.size() < NAL) || (BL.size() >= 0 && BL.size() < NEQ))
        rt::fail_run(rt::fmt::free("CELEM: ELEMENT", NEL, " NEEDS", NEQ, " LOAD AND", NAL,
                                   " MATRIX ENTRIES, MORE THAN THE ARRAYS HOLD"));
    for (long i = 1; i <= NEQ; ++i) BL(i) = 0.0;
    for (long i = 1; i <= NAL; ++i) AL(i) = 0.0;
    // Local dof k spreads over its NRCON(k) modified dofs NAC(m, k) with weights CONSTR(m, k): the
    // load takes one weight, the matrix the product of two.
    for (int k = 1; k <= NRDOF; ++k)
        for (int m = 1; m <= M.NRCON(k); ++m) {
            const int a = M.NAC(m, k);
            const double ca = M.CONSTR(m, k);
            for (int e = 1; e <= NREQNS; ++e) {
                const long I = static_cast<long>(a - 1) * NREQNS + e;
                BL(I) += ca * ZBLOC((k - 1) * NREQNS + e).real();
                for (int l = 1; l <= NRDOF; ++l)
                    for (int n = 1; n <= M.NRCON(l); ++n)
                        for (int e2 = 1; e2 <= NREQNS; ++e2) {
                            const long J = static_cast<long>(M.NAC(n, l) - 1) * NREQNS + e2;
                            // The loops visit both (I, J) and (J, I), so the lower half is dropped
                            // and only the packed upper triangle is summed. Entry (2, 3) goes to 2
                            // + 3*2/2 = 5.
                            if (I > J) continue;
                            AL(I + J * (J - 1) / 2) +=
                                ca * M.CONSTR(n, l) * ZALOC((k - 1) * NREQNS + e, (l - 1) * NREQNS + e2).real();
                        }
            }
        }
    bcmod(NEL, rt::fvec<const int>(NOD1.data(), NOD1.size()), NVERT, rt::fvec<const int>(NOD2.data(), NOD2.size()),
          rt::fvec<const int>(NDOF2.data(), NDOF2.size()), NMSID, NOD3, NDOF3, AL, BL);
}

}  // namespace narvel
