// testcons: the skin-friction monitor on the wall beyond x = 1.44, printed after every step.
#include <algorithm>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"

namespace bostra {

namespace {

constexpr double kTestconsX = static_cast<double>(1.44f);  // where the monitored wall begins
// The sine and minus the cosine of 24 degrees, as single-precision constants.
constexpr double kTestconsC = 0.4067366421222687, kTestconsS = -0.9135454893112183;

}  // namespace

// Walks the active elements in nelcon order, starting from 0, and evaluates those on the monitored
// wall at one point each. Shared cpreso fields are overwritten on the way, and ctestcons carries
// the maximum to the next call, so an extra call within a step changes the next DIFFSTRESS.
void testcons(rt::fmat<const double> UNEW, double& DIFFSTRESS, double& STRESSMAX) {
    // Starting from 0 also sets a floor: if -2 TAUW is negative everywhere, the result stays 0.
    STRESSMAX = 0;
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        rt::Arr1<int, 8> IBC;
        decod2(NEL, 4, IBC.view());
        if (IBC(5) != 2) continue;
        rt::Arr2<double, 2, 9> XNOD;
        nodcor(NEL, XNOD.view());
        // Only the first vertex decides, so an element straddling 1.44 is skipped when that vertex
        // lies before it.
        if (XNOD(1, 1) < kTestconsX) continue;

        // The element's own expansion at the middle of side 1 (its real orders).
        int ROW = 0;
        findno(NEL, ROW);
        rt::Arr1<int, 9> NORD;
        for (int j = 1; j <= 9; ++j) {
            int node = 0, order = 0;
            gutil::decode(celem.nick(j, ROW), node, order);
            // Orders can be stored with a sign; the shape functions get the magnitude.
            NORD(j) = std::abs(order);
        }
        cpreso.NEL = NEL;
        for (int k = 1; k <= 4; ++k) solelm(NEL, cpreso.NDOF, cpreso.LOC, cpreso.uelnew.view().col(k), UNEW.col(k));
        const int NDOF = cpreso.NDOF;
        const double xi = 0, eta = -1;
        double XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ;
        bjcbian(std::as_const(XNOD).view(), xi, eta, XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ);
        rt::Arr1<double, kMaxElementDofs> PHI, PXI, PETA, PX, PY;
        shape2(std::as_const(NORD).view(), xi, eta, PHI.view());
        dshap2(std::as_const(NORD).view(), xi, eta, PXI.view(), PETA.view());
        for (int i = 1; i <= NDOF; ++i) {
            // Chain rule: the stresses need x and y derivatives, while dshap2 gives them in xi and
            // eta.
            PX(i) = PXI(i) * XIX + PETA(i) * ETAX;
            PY(i) = PXI(i) * XIY + PETA(i) * ETAY;
        }
        rt::Arr1<double, 4> CVECT, CVECTX, CVECTY;
        solevalu(4, NDOF, std::as_const(cpreso.uelnew).view(), std::as_const(PHI).view(), std::as_const(PX).view(),
                 std::as_const(PY).view(), CVECT.view(), CVECTX.view(), CVECTY.view());

        const double T = temperature(std::as_const(CVECT).view());
        double RMU = 0, RLAM = 0;
        getvisc(T, RMU, RLAM);
        double TAUXX = 0, TAUYY = 0, TAUXY = 0;
        stresses(std::as_const(CVECT).view(), std::as_const(CVECTX).view(), std::as_const(CVECTY).view(), RLAM, RMU,
                 TAUXX, TAUYY, TAUXY);
        // Stress tensor times the fixed wall normal (C, S); the next line projects this traction
        // on the tangent (-S, C). With TAUXY = 1 alone, t1 = -0.914, t2 = 0.407 and TAUW = -0.669,
        // contributing 1.338. The element's own side direction is not used.
        const double t1 = TAUXX * kTestconsC + TAUXY * kTestconsS, t2 = TAUXY * kTestconsC + TAUYY * kTestconsS;
        const double TAUW = -kTestconsS * t1 + kTestconsC * t2;
        STRESSMAX = std::max(STRESSMAX, -2 * TAUW);

        gutil::Trace(gutil::routine<"testcons">, "TESTCONS", NEL)
            .matrix("XY", std::as_const(XNOD).view(), 1, 2, 1, 4)
            .matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, NDOF, 1, 4)
            .array("CVECT", CVECT.view())
            .array("CVECTX", CVECTX.view())
            .array("CVECTY", CVECTY.view());
    }
    // Must precede the overwrite below; on the first call the stored value is 0, so DIFFSTRESS
    // equals STRESSMAX.
    DIFFSTRESS = STRESSMAX - ctestcons.STRESSMAX;
    ctestcons.STRESSMAX = STRESSMAX;
}

}  // namespace bostra
