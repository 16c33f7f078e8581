// solelmem0: the local solution of an element from a nodal vector of the convergence study.
#include <cstdlib>

#include "narvel/element_solution/solelmem.hpp"

#include "narvel/element_solution/solelmem_detail.hpp"

namespace narvel {

void solelmem0(int NEL, rt::fvec<std::complex<double>> ZSOL) {
    const auto value = [](int nod, int k) {
        // Node nod's values start at position p of the vector. A node without values in it
        // (address 0: the reference copy that nobody filled) contributes zeros; any other
        // address must lie inside the vector.
        const int code = nod <= static_cast<int>(cnadres.NADRES.size()) ? cnadres.NADRES(nod) : 0;
        if (code == 0) return std::complex<double>(0.0, 0.0);
        const int p = std::abs(code) / 1000;
        const long at = static_cast<long>(p) + k - 1;
        if (p < 1 || at > static_cast<long>(csolv1.ZSOLV.size()))
            rt::fail_run(rt::fmt::free("SOLELM0: NODE", nod, " HAS NO PLACE IN THE NODAL VECTOR: NADRES =", code));
        return csolv1.ZSOLV[static_cast<std::size_t>(at - 1)];
    };
    solelmem_detail::gather(NEL, gutil::routine<"solelmem0">, "SOLELM0", solelmem_detail::solelmem0_work, value, ZSOL);
}

}  // namespace narvel
