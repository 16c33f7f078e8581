// zlinvpx, zuinvx: substitutions with a real factor and a complex right-hand side.
#include <utility>

#include "narvel/complex_solvers/zsolve.hpp"
#include "runtime/farray.hpp"

namespace narvel {

void zlinvpx(rt::fmat<const double> A, rt::fvec<zreal> B, int N, rt::fvec<const int> IPVT) {
    for (int I = 1; I <= N - 1; ++I) {
        std::swap(B(I), B(IPVT(I)));
        for (int J = I + 1; J <= N; ++J) B(J) -= A(J, I) * B(I);
    }
}

void zuinvx(rt::fmat<const double> A, rt::fvec<zreal> B, int N) {
    if (N <= 0) return;
    B(N) /= A(N, N);
    for (int I = N - 1; I >= 1; --I) {
        zreal s = B(I);
        for (int J = I + 1; J <= N; ++J) s -= A(I, J) * B(J);
        B(I) = s / A(I, I);
    }
}

}  // namespace narvel
