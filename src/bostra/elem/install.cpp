// install_elem_services: the element library's entries: the value hooks, and the element
// matrices, which end the run with a message while the library is not built.
#include <string>
#include <string_view>

#include "bostra/commons/elem_services.hpp"
#include "bostra/elem/elem.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

[[noreturn]] void not_built(std::string_view NAME) {
    const std::string line = " " + std::string(NAME) + ": THE ELEMENT LIBRARY IS NOT BUILT YET";
    rt::fail_in(NAME, {line});
}

}  // namespace

void install_elem_services() {
    auto& s = elem_services();
    s.melem = [](int, rt::fvec<const int>, int, rt::fmat<const double>, int, rt::fmat<double>, rt::fvec<double>) {
        not_built("MELEM");
    };
    s.bcelem = [](int, rt::fvec<const int>, int, rt::fmat<const double>, int, rt::fmat<double>, rt::fvec<double>) {
        not_built("BCELEM");
    };
    s.user1 = user1;
    s.user2 = user2;
    s.user3 = user3;
    s.user4 = user4;
    s.user5 = user5;
    s.user7 = user7;
}

}  // namespace bostra
