// h- and p-refinement.
#pragma once

namespace narvel {

// The interactive refinement menu (keyword REFINE).
void mesh();

}  // namespace narvel
