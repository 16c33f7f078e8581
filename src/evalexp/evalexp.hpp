// The expression evaluator of bostra: named variables computed from arithmetic and logical
// expressions. A card field written as an expression is replaced by its value, lines typed
// in EVAL mode or read from an EVAL file are stored expressions that define variables, and
// the plots ask for user variables at a point of the flow (userf).
#pragma once

#include <string_view>

#include "evalexp/blocks.hpp"
#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace evalexp {

// MODE 1: reset the name tables, return 0. MODE 2: compile TEXT into IRPN/NRPN, return 0.
// MODE 3: evaluate IRPN/NRPN (TEXT unused). Any other MODE: compile, then evaluate and return
// the value. Compiling rewrites TEXT in place (blanks removed, "**" turned into "^"). IRPN
// has room for kMaxTokens codes. A refused text gets NRPN = 0 and evstat.IREFUS = 1.
double eval(int MODE, ExprText& TEXT, int* IRPN, int& NRPN);

// Sets up the tables and the 15 system variables NEL, X, Y, U1..U4, DU1DX..DU4DX, DU1DY..DU4DY.
void initeval();

// Stores, compiles and evaluates one EVAL-mode line (a leading "?" shows the value instead of
// logging the line). A line that is just END ends EVAL input.
void evpack(std::string_view LINE);

// The EVAL command of the card just read: EVAL,<name> makes decks/<name>.eva the input (IN
// becomes the include/EVAL unit); EVAL alone takes the rest of the file open on that unit as
// stored expressions.
void reval(int& IN);

// The value of variable ICASE at a point: element NEL, coordinates X, Y, solution U and its
// derivatives DUDX, DUDY (NREQNS components each), after the user's stored expressions have
// been evaluated again.
double userf(int NEL, double X, double Y, rt::fvec<const double> U, rt::fvec<const double> DUDX,
             rt::fvec<const double> DUDY, int ICASE);

// The number of the variable named by the first LEN characters of NAME (trailing blanks
// dropped; the name and its length must match), as userf takes it; 0 when there is none.
int ifcompo(std::string_view NAME, int LEN);

// Installs eval, evpack and reval into the card reader's services.
void install_services();

// What the evaluator reads of the problem being solved; the program installs it.
struct ProblemServices {
    // The number of equations of the problem (the components of U that userf takes, at most 4).
    rt::Service<int()> nreqns{"evalexp::problem_services().nreqns"};

    template <class F>
    void each(F&& f) {
        f(nreqns);
    }
};
inline ProblemServices cproblem_services;
inline ProblemServices& problem_services() { return cproblem_services; }

}  // namespace evalexp
