// elem_point: the map and the shape functions at one point of an element integral.
#include "bostra/flow/elem/elem_point.hpp"

#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"

namespace bostra {

// Each call overwrites celsize1 and celsize2, so they describe only the latest point; N must equal
// the function count that NORD implies, since dshap2 and shape2 fill their arrays by NORD alone.
void elem_point(rt::fvec<const int> NORD, int N, rt::fmat<const double> XNOD, double xi, double eta, double& XA,
                double& YA, double& DETJ, rt::fvec<double> PHI, rt::fvec<double> PHIX, rt::fvec<double> PHIY) {
    bjcbian(XNOD, xi, eta, celsize1.BXX, celsize1.BXY, celsize1.BYX, celsize1.BYY, XA, YA, celsize2.XIX, celsize2.XIY,
            celsize2.ETAX, celsize2.ETAY, DETJ);
    rt::Arr1<double, kMaxElementDofs> PXI, PETA;
    dshap2(NORD, xi, eta, PXI, PETA);
    shape2(NORD, xi, eta, PHI);
    const double XIX = celsize2.XIX, XIY = celsize2.XIY, ETAX = celsize2.ETAX, ETAY = celsize2.ETAY;
    // Chain rule from reference to physical derivatives: on an axis-aligned element 4 wide, dx/dxi
    // = 2, so XIX = 0.5, ETAX = 0 and PHIX is half of PXI.
    for (int l = 1; l <= N; ++l) {
        PHIX(l) = XIX * PXI(l) + ETAX * PETA(l);
        PHIY(l) = XIY * PXI(l) + ETAY * PETA(l);
    }
}

}  // namespace bostra
