// execute: the EXECUTE command of the module menu, the flow run.
#include "bostra/flow/usertg1/usertg1.hpp"

namespace bostra {

void execute(rt::fmat<double> UOLD, rt::fmat<double> UNEW) { navsto1_stud(UOLD, UNEW); }

}  // namespace bostra
