// Error estimation and adaptivity.
#pragma once

namespace narvel {

// One adaptive step (keyword ADAPT).
void adapt();

}  // namespace narvel
