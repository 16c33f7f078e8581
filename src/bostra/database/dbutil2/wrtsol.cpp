// wrtsol: the solution of every active element, element vector by element vector, into the
// error listing: the old solution, and the new one as well while the node routines fill both.
#include <string>

#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void wrtsol_line(std::string_view text) { rt::units().write_line(ffld::cinout.IERRL, text); }

// One write of "(1x,(6e15.6))": six values a line; the lines after the first start without
// the blank (the format starts again at its inner group).
void values(const double* v, int n) {
    std::string out = " ";
    for (int i = 0; i < n; ++i) {
        if (i > 0 && i % 6 == 0) {
            wrtsol_line(out);
            out.clear();
        }
        out += rt::fmt::E(v[i], 15, 6);
    }
    wrtsol_line(out);
}

void element_solution(int NEL, rt::fmat<double> U) {
    for (int k = 1; k <= ceqsys.NREQNS; ++k) {
        wrtsol_line("   " + rt::fmt::I(k, 1) + " COMPONENT :");
        int NDOF = 0;
        rt::Arr1<int, 9> LOC;
        rt::Arr1<double, kMaxElementDofs> UE;
        solelm(NEL, NDOF, LOC, UE, rt::fvec<const double>(&U(1, k), U.ld()));
        values(UE.data(), 4);
        int first = 5;
        for (int j = 5; j <= 9; ++j) {
            if (LOC(j) != 0) values(&UE(first), LOC(j));
            first += LOC(j);
        }
    }
}

}  // namespace

void wrtsol(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    int NEL = 0;
    for (int e = 1; e <= cdata.NRELEM; ++e) {
        NEL = nelcon(NEL);
        wrtsol_line("");
        wrtsol_line("");
        wrtsol_line("   SOLUTION IN ELEMENT #" + rt::fmt::I(NEL, 4));
        wrtsol_line("     THE OLD SOLUTION = ");
        element_solution(NEL, UOLD);
        if (cdec.IDEC == 1) {
            wrtsol_line("     THE NEW SOLUTION = ");
            element_solution(NEL, UNEW);
        }
    }
}

}  // namespace bostra
