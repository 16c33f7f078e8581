// logicinfem, cinfelemem and soloutinf: the infinite elements in the Maxwell solve. The ring
// of infinite elements is not built; an element order that reaches one stops the run.
#include "narvel/infinite/infinite.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

[[noreturn]] void not_built(const char* who, int NEL) {
    rt::fail_run({rt::fmt::free(who, ": INFINITE ELEMENT", -NEL),
                  "THE INFINITE ELEMENTS ARE NOT BUILT: THIS MESH CANNOT BE SOLVED"});
}

}  // namespace

void logicinfem(int NEL, rt::fvec<int>, int&, rt::fvec<int>, rt::fvec<int>, rt::fvec<int>, int&, int&, int&, int&,
                int&, int&) {
    not_built("LOGICINFEM", NEL);
}

void cinfelemem(int NEL, rt::fvec<std::complex<double>>, rt::fvec<std::complex<double>>) {
    not_built("CINFELEMEM", NEL);
}

void soloutinf(int NEL, int, rt::fvec<const std::complex<double>>) { not_built("SOLOUTINF", NEL); }

}  // namespace narvel
