// userf: the value of a user variable at a point of the flow.
#include <algorithm>

#include "evalexp/evalexp.hpp"
#include "evalexp/tables.hpp"
#include "ffld/messages.hpp"
#include "runtime/units.hpp"

namespace evalexp {

// Loads the values at one point into the variable table, runs the stored user expressions in order
// and returns variable ICASE. The table is shared, so what is written here stays after the call.
double userf(int NEL, double X, double Y, rt::fvec<const double> U, rt::fvec<const double> DUDX,
             rt::fvec<const double> DUDY, int ICASE) {
    if (ICASE > clac1c.nusrfl || ICASE < 0 || ICASE > kMaxNames) {
        rt::term_write("STOP 6666");
        ffld::sstop(0, "USERF");
    }
    b1.VARVAL(1) = static_cast<double>(NEL);
    b1.VARVAL(2) = X;
    b1.VARVAL(3) = Y;
    int neq = std::clamp(problem_services().nreqns(), 0, 4);
    // Each group has four slots: with two equations U fills 4 and 5, DUDX 8 and 9, DUDY 12 and 13.
    for (int i = 1; i <= neq; ++i) {
        b1.VARVAL(3 + i) = U(i);
        b1.VARVAL(7 + i) = DUDX(i);
        b1.VARVAL(11 + i) = DUDY(i);
    }
    int last = std::min(clac1c.nusrfl, kMaxStored);
    // Starts after the first nsysvar expressions and skips those with no compiled tokens.
    for (int k = clac1c.nsysvar + 1; k <= last; ++k)
        if (calc1b.NRPN(k) > 0) (void)eval(3, calc1a.TEXT(k), &calc1b.IRPN(1, k), calc1b.NRPN(k));
    return b1.VARVAL(ICASE);
}

}  // namespace evalexp
