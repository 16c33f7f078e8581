// solelmem: the local solution of an element from its actual nodes' stored values.
#include "narvel/element_solution/solelmem.hpp"

#include "narvel/element_solution/solelmem_detail.hpp"

namespace narvel {

void solelmem(int NEL, rt::fvec<std::complex<double>> ZSOL) {
    const auto& NODES = data_structure2D.NODES;
    solelmem_detail::gather(
        NEL, gutil::routine<"solelmem">, "SOLELM", solelmem_detail::solelmem_work, [&](int nod, int k) { return NODES(nod).zdofs(1, k); }, ZSOL);
}

}  // namespace narvel
