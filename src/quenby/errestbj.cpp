// errestbj: quenby's error of every active element of the flow solution, traced with the
// number of active elements, the loop count, the element and the error.
#include "bostra/menus/usertg0/element_errors.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void errestbj_trace(int NRELEM, int IEL, int NEL, double ERROR) {
    rt::term_write(rt::fmt::free("nrelem,iel,nel,error = ", NRELEM, IEL, NEL, ERROR));
}

}  // namespace

void errestbj(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> W) {
    element_errors(UOLD, UNEW, W, errestbj_trace);
}

}  // namespace bostra
