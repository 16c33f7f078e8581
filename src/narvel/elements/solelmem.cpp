// solelmem: the local solution of an element from its actual nodes' stored values.
#include "narvel/elements/solelmem.hpp"

#include "narvel/elements/solelmem_detail.hpp"

namespace narvel {

namespace {
solelmem_detail::Work work;
}  // namespace

void solelmem(int NEL, rt::fvec<std::complex<double>> ZSOL) {
    const auto& NODES = data_structure2D.NODES;
    solelmem_detail::gather(
        NEL, "solelmem", "SOLELM", work, [&NODES](int nod, int k) { return NODES(nod).zdofs(1, k); }, ZSOL);
}

}  // namespace narvel
