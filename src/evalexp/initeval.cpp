// initeval: the fifteen system variables; the evaluator's services installed for the reader.
#include <array>
#include <string_view>

#include "evalexp/evalexp.hpp"
#include "evalexp/tables.hpp"
#include "ffld/services.hpp"

namespace evalexp {

void initeval() {
    static constexpr std::array<std::string_view, 15> kSystem{"NEL",   "X",     "Y",     "U1",    "U2",
                                                              "U3",    "U4",    "DU1DX", "DU2DX", "DU3DX",
                                                              "DU4DX", "DU1DY", "DU2DY", "DU3DY", "DU4DY"};
    ExprText blank;
    (void)eval(1, blank, &calc1b.IRPN(1, 1), calc1b.NRPN(1));
    clac1c.nsysvar = static_cast<int>(kSystem.size());
    // Each system variable is stored expression i and enters its name as variable i.
    for (int i = 1; i <= clac1c.nsysvar; ++i) {
        calc1a.TEXT(i) = kSystem[static_cast<std::size_t>(i - 1)];
        (void)eval(0, calc1a.TEXT(i), &calc1b.IRPN(1, i), calc1b.NRPN(i));
    }
    clac1c.nusrfl = clac1c.nsysvar;
}

void install_services() {
    auto& s = ffld::eval_services();
    s.eval = eval;
    s.evpack = evpack;
    s.reval = reval;
}

}  // namespace evalexp
