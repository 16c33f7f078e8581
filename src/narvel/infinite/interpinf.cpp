// infelnum, shapeinf and interpinf: the infinite elements in the point evaluation of the
// solution. The ring of infinite elements is not built; reaching one stops the run.
#include "narvel/infinite/interpinf.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

[[noreturn]] void not_built(const char* who, const char* what, int number) {
    rt::fail_run({rt::fmt::free(who, what, number), "THE INFINITE ELEMENTS ARE NOT BUILT"});
}

}  // namespace

int infelnum(int NEL) { not_built("INFELNUM:", " NO INFINITE ELEMENT FOR KEY", NEL); }

void shapeinf(const std::array<double, 2>&, int NORD, int&, rt::fvec<double>) {
    not_built("SHAPEINF:", " SIDE ORDER", NORD);
}

void interpinf(int NINFEL, int, const std::array<double, 2>&, rt::fvec<const std::complex<double>>,
               const std::array<double, 2>&, std::complex<double>&) {
    not_built("INTERPINF:", " RING POSITION", NINFEL);
}

}  // namespace narvel
