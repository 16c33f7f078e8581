// The stand-ins for the routines a problem provides (setbcs1, setparam1, ...).
#include "bostra/display/wrfake/wrfake.hpp"

#include <string_view>

#include "ffld/messages.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The line that names the stand-in, then the operator pause.
void announce(std::string_view text) {
    rt::term_write(text);
    ffld::pause_();
}

}  // namespace

void setbcs1() { announce("IN fake SETBCS1"); }
void setbcs2() { announce("IN fake SETBCS2"); }
void setparam1() { announce("IN fake SETPARAM1"); }
void setparam2() { announce("IN fake SETPARAM2"); }
void adapt() { announce("IN FAKE ADAPT"); }
void xgsave(int /*IX1*/, int /*IY1*/, int /*IX2*/, int /*IY2*/) { announce("IN FAKE XGSAVE"); }
void xgrest(int /*IX1*/, int /*IY1*/, int /*IX2*/, int /*IY2*/) { announce("IN FAKE XGREST"); }
void pickest(rt::fmat<double> /*U*/, int /*LDU*/) { announce("IN FAKE PICKEST"); }
void pfactor(double /*F*/) { announce("IN FAKE PFACTOR"); }
void fake0001() {}

}  // namespace bostra
