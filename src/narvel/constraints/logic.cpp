// logic: the modified element of the scalar unknowns, by element type.
#include "narvel/constraints/logic.hpp"

#include "narvel/mesh_data/data_structure2D.hpp"

namespace narvel {

void logic(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2, int& NMSID, int& NOD3,
           int& NDOF3, rt::fvec<int> NRCON, rt::fmat<int> NAC, rt::fmat<double> CONSTR) {
    const auto& type = data_structure2D.ELEMS(NEL).type;
    // Both branches take the same argument list, so callers need not know the element's shape;
    // NOD1 to CONSTR are filled by the routine chosen.
    if (type == "trian") logict(NEL, NOD1, NVERT, NOD2, NDOF2, NMSID, NOD3, NDOF3, NRCON, NAC, CONSTR);
    else if (type == "quadr") logicq(NEL, NOD1, NVERT, NOD2, NDOF2, NMSID, NOD3, NDOF3, NRCON, NAC, CONSTR);
}

// The views let the results go straight into M's own arrays. Nothing is cleared here, so a reused
// M keeps its old contents when the type matches neither branch.
void logic(int NEL, ModifiedElement& M) {
    logic(NEL, M.NOD1.view(), M.NVERT, M.NOD2.view(), M.NDOF2.view(), M.NMSID, M.NOD3, M.NDOF3, M.NRCON.view(),
          M.NAC.view(), M.CONSTR.view());
}

}  // namespace narvel
