// faminf: the family of a son and its son number, from the element number alone.
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"

namespace bostra {

void faminf(int NEL, int& NRF, int& NRS) {
    NRF = (NEL - cdata.nrelin - 1) / 2 + 1;
    NRS = NEL - cdata.nrelin - 2 * (NRF - 1);
}

}  // namespace bostra
