// Reader of one triangular prism of the geometry section.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

// Appends one prism to the integer data through the running index ig: the label, then five side
// numbers, six entries in all, with an echo of both records. No reals belong to it.
void readbt(int label, int& ig, int& /*rg*/) {
    constexpr std::string_view kMaxig = "TOO SMALL MAXIG !!";
    geomio::store_int(label, ig, kMaxig);
    geomio::echo(geomio::line("TRIANGULAR PRISM LABEL = ", &label, 1));
    int sides[5] = {};
    geomio::read_ints(sides, 5, "the prism sides");
    geomio::echo(geomio::line("PRISM SIDES = ", sides, 5));
    for (int s : sides) geomio::store_int(s, ig, kMaxig);
    // Tested last, so the sides are already read and stored when a label of 2 or more is refused;
    // 1, 0 and negative labels pass.
    if (label >= 2) {
        geomio::term(rt::fmt::free("ERROR IN READBT ! LABEL = ", label));
        geomio::stop("ERROR IN READBT ! LABEL");
    }
}

}  // namespace narvel
